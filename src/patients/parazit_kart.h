#pragma once

#include "patients/treatment_editor.h"

// "Parazit Kart": one parasite treatment of the open patient, with its next-due follow-up.
class TFrm_Parazit_Kart : public patients::TreatmentEditor {
    Q_OBJECT
  public:
    explicit TFrm_Parazit_Kart(QWidget* parent = nullptr);
};
