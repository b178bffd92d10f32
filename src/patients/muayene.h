#pragma once

#include "patients/chain_editor.h"

// "Muayene Bilgileri": one examination of the open patient, with its next check-up.
class TFrm_Muayene : public patients::ChainEditor {
    Q_OBJECT
  public:
    explicit TFrm_Muayene(QWidget* parent = nullptr);
};
