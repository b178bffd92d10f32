#pragma once

#include "patients/clinical_editor.h"

// "Operasyon Kayıt Bilgisi": one operation of the open patient.
class TFrm_Operasyon_Kart : public patients::ClinicalEditor {
    Q_OBJECT
  public:
    explicit TFrm_Operasyon_Kart(QWidget* parent = nullptr);
};
