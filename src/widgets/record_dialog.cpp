/*
 * Builds the window that edits one dataset row: an optional grid of data-aware editors from
 * form::build, then one tab per page, then the buttons row. Every editor built, top fields first
 * and then each page's in order, goes into editors_, which both setViewOnly and editor() walk.
 * save and reject end the row's pending changes and, under CommitsOwn, also the transaction, then
 * re-read the dataset before the dialog closes. Subclasses step in through writeRow and afterSave.
 */
#include "widgets/record_dialog.h"

#include "data/dataset.h"
#include "fb/transaction.h"
#include "widgets/buttons.h"
#include "widgets/enter_as_tab.h"
#include "widgets/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

RecordDialog::RecordDialog(const Setup& setup, QWidget* parent)
    : QDialog(parent), dataset_(*setup.dataset), policy_(setup.policy) {
    Q_ASSERT(setup.dataset);
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    auto* page = new QVBoxLayout(this);
    // The top grid is built when there are top fields, and also when there are no pages, so a
    // window given neither still gets a layout. It takes the vertical stretch only when no tab
    // widget is there to take it.
    if (!setup.fields.isEmpty() || setup.pages.isEmpty()) {
        auto* holder = new QWidget(this);
        auto* fields = new QGridLayout(holder);
        page->addWidget(holder, setup.pages.isEmpty() ? 1 : 0);
        editors_ = form::build(fields, dataset_, setup.fields);
    }
    if (!setup.pages.isEmpty()) {
        pages_ = new QTabWidget(this);
        pages_->setObjectName(QStringLiteral("Sayfalar"));
        for (const Page& each : setup.pages) {
            auto* tab = new QWidget(pages_);
            auto* column = new QVBoxLayout(tab);
            auto* fields = new QGridLayout;
            column->addLayout(fields, 1);
            const QList<QWidget*> editors = form::build(fields, dataset_, each.fields);
            // Links the last editor built so far to this page's first one, so Tab runs from the
            // top fields into the first tab and from each page into the next. The link is skipped
            // when either side has no editors.
            if (!editors_.isEmpty() && !editors.isEmpty())
                QWidget::setTabOrder(editors_.last(), editors.first());
            editors_ += editors;
            for (const QString& note : each.notes)
                column->addWidget(new QLabel(note, tab));
            pages_->addTab(tab, each.caption);
        }
        page->addWidget(pages_, 1);
    }

    auto* buttons = new QHBoxLayout;
    if (setup.recordInfo) {
        recordInfo_ = makeButton(QStringLiteral("Kayıt Bilgisi"), QStringLiteral("btnKayitBilgisi"), this);
        buttons->addWidget(recordInfo_);
        connect(recordInfo_, &QPushButton::clicked, this, &RecordDialog::recordInfoRequested);
    }
    buttons->addStretch(1);
    save_ = makeButton(QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), this);
    cancel_ = makeButton(QStringLiteral("İptal"), QStringLiteral("btnIptal"), this);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    page->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &RecordDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &RecordDialog::reject);

    EnterAsTab::install(this);
    // The width comes from the setup; the height comes from the size hint of the layout just
    // built.
    resize(setup.width, sizeHint().height());
    modal::makeFixedDialog(this);
    modal::ignoreEscape(this);
}

// Only enables or disables the editors and "Kaydet"; reject and save read viewOnly_ to decide
// whether they touch the dataset at all.
void RecordDialog::setViewOnly(bool on) {
    viewOnly_ = on;
    for (QWidget* editor : std::as_const(editors_))
        editor->setEnabled(!on);
    save_->setEnabled(!on);
}

// Matches either the field's own name or the name with "_lookup" appended. The first match in
// build order wins, so a top field hides a page field of the same name.
QWidget* RecordDialog::editor(const QString& field) const {
    for (QWidget* editor : editors_) {
        if (editor->objectName() == field || editor->objectName() == field + QStringLiteral("_lookup"))
            return editor;
    }
    return nullptr;
}

void RecordDialog::writeRow() {
    dataset_.applyUpdates();
}

// Steps run in order: write, commit, re-read, the afterSave hook, close. If writeRow throws,
// nothing after it runs, so the dialog stays open with the typed row.
void RecordDialog::save() {
    if (viewOnly_)
        return;
    writeRow();
    if (policy_ == TransactionPolicy::CommitsOwn)
        dataset_.transaction().commitRetaining();
    dataset_.fullRefresh(); // the list behind shows what is stored, other workstations' rows included
    afterSave();
    QDialog::accept();
}

void RecordDialog::reject() {
    // A view-only window leaves the row, the transaction and the list untouched and only closes.
    if (!viewOnly_) {
        dataset_.cancelUpdates();
        if (policy_ == TransactionPolicy::CommitsOwn)
            dataset_.transaction().rollbackRetaining(); // also drops a row the opener wrote for filling in
        dataset_.fullRefresh();
    }
    QDialog::reject();
}
