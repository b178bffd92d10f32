#pragma once

#include "patients/clinical_editor.h"

// "Sarf Malzeme Kayıt Bilgisi": one material used for the open patient, with its quantity; the
// material's unit is shown beside the quantity.
class TFrm_SarfMalzeme_Kart : public patients::ClinicalEditor {
    Q_OBJECT
  public:
    explicit TFrm_SarfMalzeme_Kart(QWidget* parent = nullptr);
};
