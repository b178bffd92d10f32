#pragma once

#include "patients/clinical_editor.h"

// "Laboratuvar Tahlil  Kayıtları": one lab test result of the open patient, with the chosen test's
// reference values and a picture.
class TFrm_Laboratuvar_Kart : public patients::ClinicalEditor {
    Q_OBJECT
  public:
    explicit TFrm_Laboratuvar_Kart(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The reference boxes from the chosen test; left as they are when it is not among the tests.
    void showReferenceValues();
    // Writes the row, so that the picture shown is the one being edited, and shows it large.
    void showPicture();
};
