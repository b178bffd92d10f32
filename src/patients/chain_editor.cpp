/*
 * Base of the editors for chained records. At construction it captures two things: the editor mode
 * the tab set for the dataset's clinical kind, and the days value the row had on opening. On
 * "Kaydet" it passes both, with the rule, to saveWithFollowUp. Derived editors may call
 * fillDaysFromCatalogue to copy a catalogue entry's repeat days into the row.
 */
#include "patients/chain_editor.h"

#include "data/dataset.h"
#include "patients/clinical_kind.h"
#include "widgets/bound_editors.h"

namespace patients {

// The days row counts from the row's TARIH and accepts no value below 0; the status row offers
// only YAPILDI or BEKLİYOR.
QList<form::Row> nextDueRows(const QString& daysCaption, const QString& daysField,
                             const QString& statusCaption, const QString& statusField) {
    return {{.caption = daysCaption,
             .field = daysField,
             .editor = form::Editor::GroupedInteger,
             .minimum = 0,
             .after = QStringLiteral("Gün Sonra Olacak."),
             .bold = true,
             .days = true,
             .daysFrom = QStringLiteral("TARIH")},
            {.caption = statusCaption,
             .field = statusField,
             .editor = form::Editor::Choice,
             .choices = {QStringLiteral("YAPILDI"), QStringLiteral("BEKLİYOR")}}};
}

namespace {

session::Opening<session::EditorMode>& modeOf(const data::Dataset& dataset) {
    const std::optional<ClinicalKind> kind = clinicalKindOf(dataset);
    Q_ASSERT(kind && kind->mode);
    return *kind->mode;
}

} // namespace

ChainEditor::ChainEditor(const Setup& setup, const ChainRule& rule, QWidget* parent)
    : ClinicalEditor(setup, parent), rule_(rule), mode_(modeOf(*rule.dataset)),
      daysAtOpening_(daysOf(rule.dataset->value(rule.daysField))) {}

void ChainEditor::writeRow() {
    saveWithFollowUp(rule_, mode_.value(), daysAtOpening_);
}

void ChainEditor::fillDaysFromCatalogue(data::Dataset& catalogue) {
    auto* pick = qobject_cast<bound::LookupEdit*>(editor(rule_.catalogueField));
    Q_ASSERT(pick);
    // The lambda holds a reference to `catalogue`, so that dataset must outlive this editor's
    // connection.
    connect(pick->link(), &bound::FieldLink::written, this, [this, &catalogue] {
        data::Dataset& ds = *rule_.dataset;
        const QVariant chosen = ds.value(rule_.catalogueField);
        if (!ds.isOpen() || chosen.isNull() || !catalogue.locate(QStringLiteral("ID"), chosen))
            return;
        ds.edit();
        ds.setValue(rule_.daysField, daysOf(catalogue.value(QStringLiteral("TEKRAR_GUN"))));
    });
}

} // namespace patients
