/*
 * Edits a name-only catalogue in place in a one-column grid. The constructor builds the grid from
 * a Definition. CellDelegate opens editors only where mayEdit allows and hands Enter back to the
 * window, and eventFilter turns keys on the view and its editors into handleKey calls. Rows are
 * added through beginRow and deleted through removeRow, and nothing is final until save commits
 * Tr_Diger with commitRetaining; reject cancels and rolls it back. added_ links adding and
 * editing: rows begun here may be renamed without DEGISTIR.
 */
#include "catalogues/catalogue_grid_window.h"

#include "catalogues/catalogue_grid.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "session/rights.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/grid_delegate.h"
#include "widgets/modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

// Filled by position by the factories below. Both flags default to false, so tipi() with one
// trailing true sets only keyboardRows, and muayeneSekli() passes false before headerSort.
struct CatalogueGridWindow::Definition {
    const char* name;
    QString caption;
    data::Dataset& dataset;
    data::DataSource& source;
    QString field;
    QString columnCaption;
    bool keyboardRows = false; // insert, append and delete from the keyboard, unchecked
    bool headerSort = false;
};

namespace {

using Definition = CatalogueGridWindow::Definition;

constexpr QSize kWindowSize(380, 420);

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Writes a cell only when its text was changed, so moving through rows does not edit them, and
// lets the window see the keys typed into the cell. Enter in a cell is the window's: it writes the
// cell and moves on once (the standard handling would close the editor and move a second time).
class CellDelegate : public GridDelegate {
  public:
    CellDelegate(QObject* keys, std::function<void()> onEnter,
                 std::function<bool(const QModelIndex&)> editable, QObject* parent)
        : GridDelegate(parent), keys_(keys), onEnter_(std::move(onEnter)), editable_(std::move(editable)) {}

    // A Return or Enter press in an editor first writes the editor's text, then runs onEnter_ (the
    // window moving one row down), and is swallowed so it is not handled a second time.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            if (auto* editor = qobject_cast<QWidget*>(object))
                emit commitData(editor);
            onEnter_();
            return true;
        }
        return GridDelegate::eventFilter(object, event);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Returning no editor leaves the cell read-only. editable_ is asked on each open, so a row
        // becomes editable as soon as its key is in added_.
        if (!editable_(index))
            return nullptr;
        QWidget* editor = GridDelegate::createEditor(parent, option, index);
        // The window also filters the editor's keys, so Insert, Down and Ctrl+Delete still reach
        // handleKey while a cell is being typed into.
        editor->installEventFilter(keys_);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // isModified stays false until the user types, so an editor opened just by moving onto a
        // row writes nothing; editors other than line edits are always written.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        GridDelegate::setModelData(editor, model, index);
    }

  private:
    QObject* keys_;
    std::function<void()> onEnter_;
    std::function<bool(const QModelIndex&)> editable_;
};

} // namespace

// viewOnly_ is read once here, so the window keeps the mode it was opened in.
CatalogueGridWindow::CatalogueGridWindow(const Definition& definition, QWidget* parent)
    : QDialog(parent), dataset_(definition.dataset), field_(definition.field),
      keyboardRows_(definition.keyboardRows), viewOnly_(session::viewOnlyCardOpen()) {
    setObjectName(QString::fromLatin1(definition.name));
    setWindowTitle(definition.caption);
    if (!dataset_.isOpen())
        dataset_.open();
    grid_ = catalogue::makeGrid(definition.source, {{definition.field, definition.columnCaption}}, this);
    grid_->setHeaderSorting(definition.headerSort);

    QTableView* v = view();
    // mayEdit is given the dataset row behind the view row, because the two may differ when the
    // grid is sorted.
    v->setItemDelegate(new CellDelegate(
        this, [this] { handleKey(Qt::Key_Return, {}); },
        [this](const QModelIndex& index) { return mayEdit(grid_->sourceRowOf(index.row())); }, v));
    v->setEditTriggers(QAbstractItemView::AllEditTriggers); // the focused cell is always being edited
    v->setTabKeyNavigation(true);
    // Key presses on the view itself reach eventFilter through this filter; those in editors reach
    // it through the filter createEditor installs.
    v->installEventFilter(this);

    auto* page = new QVBoxLayout(this);
    page->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = makeButton(QStringLiteral("Kayıt Ekle"), QStringLiteral("btnKayitEkle"), this);
    QPushButton* remove = makeButton(QStringLiteral("Kayıt Sil"), QStringLiteral("btnKayitSil"), this);
    QPushButton* save = makeButton(QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), this);
    QPushButton* cancel = makeButton(QStringLiteral("İptal"), QStringLiteral("btnIptal"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    page->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CatalogueGridWindow::addRow);
    connect(remove, &QPushButton::clicked, this, &CatalogueGridWindow::removeRow);
    connect(save, &QPushButton::clicked, this, &CatalogueGridWindow::save);
    connect(cancel, &QPushButton::clicked, this, &CatalogueGridWindow::reject);
    for (QPushButton* writes : {add, remove, save})
        writes->setEnabled(!viewOnly_);

    resize(kWindowSize);
    modal::makeFixedDialog(this);
    modal::ignoreEscape(this);
}

QTableView* CatalogueGridWindow::view() const {
    return grid_->bandView(DataGrid::Middle);
}

// Writes the open editor through the delegate's setModelData, so unchanged text is still skipped;
// does nothing when no editor is open.
void CatalogueGridWindow::commitEditor() {
    QTableView* v = view();
    if (QWidget* editor = v->indexWidget(v->currentIndex()))
        emit v->itemDelegate()->commitData(editor);
}

// Closes the open editor without writing it, so a delete or cancel never first writes pending
// text.
void CatalogueGridWindow::dropEditor() {
    QTableView* v = view();
    if (QWidget* editor = v->indexWidget(v->currentIndex()))
        emit v->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CatalogueGridWindow::editCurrent() {
    QTableView* v = view();
    v->setFocus();
    const int column = grid_->columnOf(field_);
    const QModelIndex current = v->currentIndex();
    // No editor opens on an empty grid, without a current cell, or when columnOf gives -1 for
    // field_.
    if (!current.isValid() || column < 0)
        return;
    const QModelIndex cell = current.sibling(current.row(), column);
    if (!v->indexWidget(cell)) // moving there may have opened it already
        v->edit(cell);
}

void CatalogueGridWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    editCurrent();
}

// With DEGISTIR any row opens. Without it only rows whose ID is in added_ open, so a row added in
// this window can be named while older rows stay read-only.
bool CatalogueGridWindow::mayEdit(int sourceRow) {
    if (viewOnly_ || sourceRow < 0)
        return false;
    if (data::userHasRight(QStringLiteral("DEGISTIR")))
        return true;
    return added_.contains(dataset_.value(sourceRow, dataset_.fieldIndex(QStringLiteral("ID"))).toLongLong());
}

void CatalogueGridWindow::addRow() {
    beginRow(NewRow::Written);
}

void CatalogueGridWindow::beginRow(NewRow where) {
    if (viewOnly_ || !session::checkRight(this, QStringLiteral("EKLE")))
        return;
    // Pending text is written first, while the current row is still the row it was typed into.
    commitEditor();
    if (where == NewRow::BeforeCurrent)
        dataset_.insert();
    else
        dataset_.append(); // the last row; sorted by its new key it stays last
    // Recorded before post, so rows left unwritten by Insert or Down are in added_ as well.
    added_ << dataset_.value(QStringLiteral("ID")).toLongLong(); // drawn as the row is begun
    if (where == NewRow::Written)
        dataset_.post();
    editCurrent();
}

void CatalogueGridWindow::removeRow() {
    if (viewOnly_ || !catalogue::confirmDelete(this, dataset_))
        return;
    dropEditor();
    // The dataset is moved to the grid's row, which sorting may make differ. With no current row
    // (-1) it stays where it is.
    if (grid_->currentSourceRow() >= 0)
        dataset_.setCurrentRow(grid_->currentSourceRow());
    catalogue::removeCurrent(dataset_); // committed only by "Kaydet"
    dataset_.fullRefresh();
    view()->setFocus();
}

void CatalogueGridWindow::save() {
    if (viewOnly_)
        return;
    // A name still in its editor is written first so applyUpdates includes it.
    commitEditor();
    dataset_.applyUpdates();
    dm().Tr_Diger.commitRetaining();
    dataset_.fullRefresh();
    QDialog::accept();
}

void CatalogueGridWindow::reject() {
    dropEditor();
    if (viewOnly_) { // nothing of its own to undo, and a view writes nothing, not even a rollback
        QDialog::reject();
        return;
    }
    // Unsent changes are dropped before the rollback; the re-read then shows the catalogue as last
    // committed.
    dataset_.cancelUpdates();
    dm().Tr_Diger.rollbackRetaining(); // rows added or deleted since the last commit come back or go
    dataset_.fullRefresh();
    QDialog::reject();
}

bool CatalogueGridWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool onView = watched == view();
    if (onView && isEnter(key->key()))
        return handleKey(key->key(), key->modifiers());
    // Enter from anything but the view is left to the delegate. Other keys are taken only where
    // keyboardRows_ is set, and keys handleKey declines pass on.
    if (keyboardRows_ && !isEnter(key->key()) && handleKey(key->key(), key->modifiers()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Enter moves to the next cell; in the window that allows it, Insert begins a row, Down on the
// last row appends one and Ctrl+Delete deletes the focused row: the same actions, with the same
// rights and question, as the buttons.
bool CatalogueGridWindow::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    QTableView* v = view();
    const QModelIndex current = v->currentIndex();
    if (isEnter(key)) {
        // On the last row the sibling is invalid, so the cell stays put, but the key is still
        // consumed.
        const QModelIndex next = current.sibling(current.row() + 1, current.column());
        if (next.isValid())
            v->setCurrentIndex(next);
        return true;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        beginRow(NewRow::BeforeCurrent);
        return true;
    }
    // On an empty grid, where rowCount() is 0, the invalid current index has row -1, so the test
    // holds and Down begins the first row.
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && current.row() == grid_->rowCount() - 1) {
        beginRow(NewRow::AtEnd);
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        removeRow();
        return true;
    }
    return false;
}

namespace {

Definition tur() {
    return {"TFrm_Hasta_Tur", "Hasta Türleri", dm().Tbl_Tur, dm().Ds_Tur, "TUR", "Hasta Türü"};
}

Definition irk() {
    return {"TFrm_Hasta_Irk", "Hasta Irkları", dm().Tbl_Irk, dm().Ds_Irk, "IRK", "Hasta Irk"};
}

Definition renk() {
    return {"TFrm_Hasta_Renk", "Hasta Renkleri", dm().Tbl_Renk, dm().Ds_Renk, "RENK", "Hasta Renk"};
}

Definition tipi() {
    return {"TFrm_Hasta_Tipi",
            "Hasta Tiplari",
            dm().Tbl_Hasta_Tipi,
            dm().Ds_Hasta_Tipi,
            "HASTA_TIPI",
            "Hasta Tipi",
            true};
}

Definition muayeneSekli() {
    return {"TFrm_Muayene_Sekli",
            "Muayene Şekli",
            dm().Tbl_Muayene_Sekli,
            dm().Ds_Muayene_Sekli,
            "MUAYENE_SEKLI",
            "Muayene Şekli",
            false,
            true};
}

} // namespace

TFrm_Hasta_Tur::TFrm_Hasta_Tur(QWidget* parent) : CatalogueGridWindow(tur(), parent) {}
TFrm_Hasta_Irk::TFrm_Hasta_Irk(QWidget* parent) : CatalogueGridWindow(irk(), parent) {}
TFrm_Hasta_Renk::TFrm_Hasta_Renk(QWidget* parent) : CatalogueGridWindow(renk(), parent) {}
TFrm_Hasta_Tipi::TFrm_Hasta_Tipi(QWidget* parent) : CatalogueGridWindow(tipi(), parent) {}
TFrm_Muayene_Sekli::TFrm_Muayene_Sekli(QWidget* parent) : CatalogueGridWindow(muayeneSekli(), parent) {}
