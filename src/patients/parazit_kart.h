#pragma once

#include "patients/chain_editor.h"

// "Parazit Kart": one parasite treatment of the open patient, with its next-due follow-up.
class TFrm_Parazit_Kart : public patients::ChainEditor {
    Q_OBJECT
  public:
    explicit TFrm_Parazit_Kart(QWidget* parent = nullptr);
};
