#pragma once

#include "patients/treatment_editor.h"

// "Aşı Kart": one vaccination of the open patient, with its next-due follow-up.
class TFrm_Asi_Kart : public patients::TreatmentEditor {
    Q_OBJECT
  public:
    explicit TFrm_Asi_Kart(QWidget* parent = nullptr);
};
