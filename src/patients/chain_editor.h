#pragma once

#include "patients/clinical_editor.h"
#include "patients/next_due_chain.h"
#include "session/opening.h"

namespace patients {

// The two rows a chained record ends with: the days between their labels, and the status.
QList<form::Row> nextDueRows(const QString& daysCaption, const QString& daysField,
                             const QString& statusCaption, const QString& statusField);

// The editors of chained records (examination, vaccination, parasite treatment): "Kaydet" writes
// the row with its follow-up as the opening mode and the days at opening require.
class ChainEditor : public ClinicalEditor {
    Q_OBJECT
  public:
    // The opening mode is the one the card set for the kind of the rule's dataset.
    ChainEditor(const Setup& setup, const ChainRule& rule, QWidget* parent = nullptr);

    session::EditorMode mode() const { return mode_.value(); }
    int daysAtOpening() const { return daysAtOpening_; }

  protected:
    void writeRow() override;
    // Picking a catalogue entry fills the days with its repeat days (empty: 0), over what was typed.
    void fillDaysFromCatalogue(data::Dataset& catalogue);

  private:
    ChainRule rule_;
    session::OpeningHold<session::EditorMode> mode_;
    int daysAtOpening_;
};

} // namespace patients
