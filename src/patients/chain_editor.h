#pragma once

#include "patients/clinical_editor.h"
#include "patients/next_due_chain.h"

namespace patients {

// The two rows a chained record ends with: the days between their labels, and the status.
QList<form::Row> nextDueRows(const QString& daysCaption, const QString& daysField,
                             const QString& statusCaption, const QString& statusField);

// The editors of chained records (examination, vaccination, parasite treatment): "Kaydet" writes
// the row with its follow-up as the opening mode and the days at opening require.
class ChainEditor : public ClinicalEditor {
    Q_OBJECT
  public:
    // The opening mode is read from `modeFlag`, which the card sets before and clears after.
    ChainEditor(const Setup& setup, const ChainRule& rule, const int* modeFlag, QWidget* parent = nullptr);

    int mode() const { return mode_; }
    int daysAtOpening() const { return daysAtOpening_; }

  protected:
    void writeRow() override;
    // Picking a catalogue entry fills the days with its repeat days (empty: 0), over what was typed.
    void fillDaysFromCatalogue(data::Dataset& catalogue);

  private:
    ChainRule rule_;
    int mode_;
    int daysAtOpening_;
};

} // namespace patients
