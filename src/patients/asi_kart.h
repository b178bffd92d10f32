#pragma once

#include "patients/chain_editor.h"

// "Aşı Kart": one vaccination of the open patient, with its next-due follow-up.
class TFrm_Asi_Kart : public patients::ChainEditor {
    Q_OBJECT
  public:
    explicit TFrm_Asi_Kart(QWidget* parent = nullptr);
};
