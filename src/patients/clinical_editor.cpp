/*
 * Shared base of the clinical record windows. The constructor makes the dialog leave the
 * transaction to the caller and show record information. It opens any listed datasets that were
 * closed and remembers them, so the destructor closes just those. It also wires the
 * record-information request, the staff "..." button and the initial focus. Catalogue additions
 * check rights and the view-only state in mayAddEntry, then start an appended row in beginEntry
 * before the entry window is shown.
 */
#include "patients/clinical_editor.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "patients/clinical_kind.h"
#include "patients/kayit_bilgisi.h"
#include "session/rights.h"
#include "session/session.h"
#include "widgets/bound_editors.h"

#include <QToolButton>

namespace patients {

namespace {

// Overrides both fields whatever the caller put in Setup.
RecordDialog::Setup leftToCaller(RecordDialog::Setup setup) {
    setup.policy = RecordDialog::TransactionPolicy::LeftToCaller;
    setup.recordInfo = true;
    return setup;
}

} // namespace

ClinicalEditor::ClinicalEditor(Setup setup, QWidget* parent)
    : RecordDialog(leftToCaller(setup.dialog), parent) {
    // A list another window already has open stays open for it.
    for (data::Dataset* list : std::as_const(setup.lists)) {
        if (!list->isOpen()) {
            list->open();
            opened_ << list;
        }
    }
    const std::optional<ClinicalKind> kind = clinicalKindOf(*setup.dialog.dataset);
    Q_ASSERT(kind);
    // With assertions off, a dataset that matches no clinical kind gets RecordInfo::None.
    const session::RecordInfo info = kind ? kind->recordInfo : session::RecordInfo::None;
    connect(this, &RecordDialog::recordInfoRequested, this, [this, info] {
        // The source is set again on each request, before the window is constructed.
        session::Kayit_Bilgisi_Kaynagi.set(info);
        TFrm_Kayit_Bilgisi window(this);
        modal::run(window);
    });
    // Every staff field adds a staff member through its "...".
    if (auto* staff = qobject_cast<bound::LookupEdit*>(editor(QStringLiteral("PERSONEL_ID")));
        staff && staff->button())
        onAddButton<TFrm_Personel_Tanim>(QStringLiteral("PERSONEL_ID"),
                                         TFrm_DataModule::instance()->Tbl_Personel);
    // Focus starts on the date field when the form has one; otherwise it stays where RecordDialog
    // left it.
    if (QWidget* date = editor(QStringLiteral("TARIH")))
        date->setFocus();
}

ClinicalEditor::~ClinicalEditor() {
    for (data::Dataset* list : std::as_const(opened_))
        list->close();
}

void ClinicalEditor::onButton(const QString& field, std::function<void()> action) {
    auto* lookup = qobject_cast<bound::LookupEdit*>(editor(field));
    Q_ASSERT(lookup && lookup->button());
    connect(lookup, &bound::LookupEdit::buttonClicked, this, std::move(action));
}

bool ClinicalEditor::mayAddEntry(QWidget* parent) {
    // The view-only test comes first, so checkRight is not called at all in a view-only card.
    return !session::viewOnlyCardOpen() && session::checkRight(parent, QStringLiteral("EKLE"));
}

void ClinicalEditor::disableInViewOnlyCard(const QString& field) {
    if (auto* lookup = qobject_cast<bound::LookupEdit*>(editor(field)); lookup && lookup->button())
        lookup->button()->setEnabled(!session::viewOnlyCardOpen());
}

// The catalogue is opened only when it is closed, and it is never closed here again.
void ClinicalEditor::beginEntry(data::Dataset& catalogue) {
    if (!catalogue.isOpen())
        catalogue.open();
    catalogue.append();
}

form::Row staffRow(const QString& caption, bool sameLine) {
    TFrm_DataModule& m = *TFrm_DataModule::instance();
    return {.caption = caption,
            .field = QStringLiteral("PERSONEL_ID"),
            .editor = form::Editor::Lookup,
            .lookup = {&m.Ds_Lkp_Personel, QStringLiteral("ADI_SOYADI"), QStringLiteral("ID"), true},
            .sameLine = sameLine};
}

} // namespace patients
