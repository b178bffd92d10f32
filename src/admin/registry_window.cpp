/*
 * Base dialog for the registry's list-and-edit windows: build turns a RegistryWindowLayout into a
 * list tab, whose grid shows the source, and an edit tab, whose property list is bound to the same
 * source, plus a shared Kapat button. The window is either browsing or editing: subclasses call
 * startEditing once the row is placed, and their save and discard call toBrowsing only on success.
 * build must run before the window is shown, because showEvent and both state switches use the
 * pointers it sets.
 */
#include "admin/registry_window.h"

#include "data/registry_module.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

RegistryWindow::RegistryWindow(QWidget* parent)
    : QDialog(parent), registry_(*TFrm_DataModule_Firma::instance()) {}

// Runs before Qt deletes the child widgets, so properties_ still exists here; it is detached from
// its source before the table closes. The null checks cover a window whose build never ran.
RegistryWindow::~RegistryWindow() {
    if (properties_)
        properties_->setSource(nullptr);
    if (table_)
        table_->close();
}

void RegistryWindow::build(const RegistryWindowLayout& shape) {
    setObjectName(shape.name);
    setWindowTitle(shape.title);
    table_ = shape.table;
    // The table is opened before the grid and the property list are attached to its source.
    table_->open();
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    auto* listPage = new QWidget(pages_);
    listPage_ = listPage;
    auto* listLayout = new QVBoxLayout(listPage);
    // The first column holds the icon; the key it sits on is never shown.
    const QString key = QStringLiteral("ID");
    // The ID column is put in front of the layout's columns: three layout columns give a grid of
    // four.
    grid_ =
        makeListGrid(*shape.source, QList<GridColumn>{{key, QString(), DataGrid::Left, 28}} + shape.columns,
                     key, listPage);
    styleAdminList(grid_, key, shape.rowIcon);
    listLayout->addWidget(grid_, 1);
    listLayout->addLayout(makeButtonRow(listPage, shape.listButtons));
    pages_->addTab(listPage, style()->standardIcon(QStyle::SP_FileDialogListView), shape.listCaption);

    auto* editPage = new QWidget(pages_);
    auto* editLayout = new QVBoxLayout(editPage);
    properties_ = new bound::PropertyList(editPage);
    properties_->setObjectName(QStringLiteral("properties"));
    properties_->setProperties(shape.properties);
    properties_->setSource(shape.source);
    properties_->setReadOnly(false);
    editLayout->addWidget(properties_, 1);
    if (!shape.note.isEmpty()) {
        auto* note = new QLabel(shape.note, editPage);
        note->setObjectName(QStringLiteral("note"));
        editLayout->addWidget(note);
    }
    editLayout->addLayout(makeButtonRow(
        editPage, {{QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), [this] { save(); }},
                   {QStringLiteral("Vazgeç"), QStringLiteral("btnVazgec"), [this] { cancelEditing(); }}}));
    // The buttons are found by the object names the row was just built with; browsing and editing
    // enable and disable them.
    save_ = editPage->findChild<QPushButton*>(QStringLiteral("btnKaydet"));
    discard_ = editPage->findChild<QPushButton*>(QStringLiteral("btnVazgec"));
    pages_->addTab(editPage, style()->standardIcon(QStyle::SP_FileDialogDetailedView), shape.editCaption);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    close_ = makeButton(QStringLiteral("Kapat"), QStringLiteral("btnKapat"), this);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // The window opens browsing: list tab shown, edit controls disabled.
    toBrowsing();
    resize(shape.size);
    modal::makeFixedDialog(this);
}

void RegistryWindow::reject() {
    // Closing while editing asks first; a no leaves the window open and the edit intact.
    if (editing_) {
        if (!msg::askYesNo(this, QStringLiteral("Uyarı"),
                           QStringLiteral("İşlemleri kaydetmeden çıkmak istiyor musunuz?")))
            return;
        cancelEditing();
        // A subclass discard that fails returns before toBrowsing, so editing_ is still true.
        if (editing_)
            return; // the discard failed and said why; the change is still there to save
    }
    QDialog::reject();
}

// What an open editor holds is dropped, not written into the row the discard has just put back.
void RegistryWindow::cancelEditing() {
    // Dropping first keeps the editor's uncommitted text from reaching the row that discard
    // restores.
    properties_->dropEditing();
    discard();
}

void RegistryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the grid's middle band, where the named columns sit.
    grid_->bandView(DataGrid::Middle)->setFocus();
}

// The list page is disabled so the current row cannot move while it is edited, and Kapat is
// disabled; Esc still goes through reject's question. editRow(0) opens the first property's
// editor.
void RegistryWindow::startEditing() {
    editing_ = true;
    listPage_->setEnabled(false);
    pages_->setCurrentIndex(1);
    properties_->setEnabled(true);
    save_->setEnabled(true);
    discard_->setEnabled(true);
    close_->setEnabled(false);
    properties_->editRow(0);
}

// The reverse of startEditing, ending on the list tab.
void RegistryWindow::toBrowsing() {
    editing_ = false;
    listPage_->setEnabled(true);
    properties_->setEnabled(false);
    save_->setEnabled(false);
    discard_->setEnabled(false);
    close_->setEnabled(true);
    pages_->setCurrentIndex(0);
}
