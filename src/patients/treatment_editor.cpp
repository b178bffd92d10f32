/*
 * Turns the differences in TreatmentNames into a full editor. setup lays out the date, the
 * catalogue lookup and the staff, then the caller's own rows, the description and the next-due
 * rows with their status in SONUC. rule builds the chain that links each follow-up through the
 * caller's previous field.
 */
#include "patients/treatment_editor.h"

#include "data/clinic_module.h"

namespace patients {

namespace {

ClinicalEditor::Setup setup(const TreatmentNames& n) {
    // The fixed head rows come first, so every treatment form opens with its date, catalogue entry
    // and staff in the same places.
    const QList<form::Row> head{{QStringLiteral("Tarih :"), QStringLiteral("TARIH"), form::Editor::Date},
                                {n.catalogueCaption,
                                 n.catalogueField,
                                 form::Editor::Lookup,
                                 {n.catalogueList, n.catalogueName, QStringLiteral("ID"), true}},
                                staffRow(QStringLiteral("Uyg. Personel :"))};
    const QList<form::Row> description{
        {QStringLiteral("Açıklama :"), QStringLiteral("ACIKLAMA"), form::Editor::Memo}};
    return {{.name = n.window,
             .caption = n.caption,
             .dataset = n.dataset,
             .fields =
                 head + n.ownRows + description +
                 nextDueRows(n.daysCaption, n.daysField, QStringLiteral("Sonuç :"), QStringLiteral("SONUC")),
             .width = 480},
            {&TFrm_DataModule::instance()->Tbl_Lkp_Personel, n.catalogue}};
}

ChainRule rule(const TreatmentNames& n) {
    // newNeedsDone is true, so a new treatment plans its follow-up only once SONUC is YAPILDI. The
    // catalogue column is copied into that follow-up.
    return {n.dataset, n.daysField, n.previousField, QStringLiteral("SONUC"), n.catalogueField, true};
}

} // namespace

TreatmentEditor::TreatmentEditor(const TreatmentNames& names, QWidget* parent)
    : ChainEditor(setup(names), rule(names), parent) {
    // Runs after the base is built, over the same catalogue passed to setup, so picking an entry
    // fills the days.
    fillDaysFromCatalogue(*names.catalogue);
}

} // namespace patients
