#pragma once

#include "patients/clinical_editor.h"

#include <QStringList>

// "Reçete Kayıt Bilgisi": one prescribed drug of the open patient.
class TFrm_Ilac_Kart : public patients::ClinicalEditor {
    Q_OBJECT
  public:
    explicit TFrm_Ilac_Kart(QWidget* parent = nullptr);
};

namespace patients {

// The dose codes "1B" … "9B".
QStringList doseCodes();
// The usage codes "NxM", N from 1 to 8 and, within each, M from 1 to 4: "1x1", "1x2", … "8x4".
QStringList usageCodes();

} // namespace patients
