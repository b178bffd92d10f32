/*
 * Implements the documents tab of the patient card: a list of file paths attached to the open
 * patient, editable in place. Adding appends a row with the patient and today's date, then asks
 * for a file. If the path can be stored, its path and type are written and the row is posted;
 * otherwise the row is cancelled. The path cell's button re-chooses the current row's file the
 * same way. Opening hands the stored path to the desktop, and removing deletes the focused row and
 * re-reads the list.
 */
#include "patients/documents_tab.h"

#include "data/clinic_module.h"
#include "session/rights.h"
#include "session/today.h"
#include "widgets/bound_editors.h"
#include "widgets/data_grid.h"
#include "widgets/desktop.h"
#include "widgets/file_dialog.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"
#include "widgets/path_cell.h"

#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace patients {

namespace {

const QString kChooserTitle = QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: ");

// A path to show in a message: a very long one keeps its start and its file name.
QString shortened(const QString& path) {
    // For example, a 200-character path shows its first 80 characters, " … ", then its last 80.
    constexpr qsizetype kMost = 160;
    return path.size() <= kMost ? path : path.left(kMost / 2) + QStringLiteral(" … ") + path.right(kMost / 2);
}

} // namespace

DocumentsTab::DocumentsTab(QWidget* parent)
    : ListTab({{"Dosya Ekle", "btnDosyaEkle", [this] { addDocument(); }},
               {"Dosyayı Aç", "btnDosyaAc", [this] { openDocument(); }},
               {"Listeden Sil", "btnListedenSil", [this] { removeDocument(); }}},
              parent),
      dataset_(dm().Tbl_Dosyalar) {
    setObjectName(QStringLiteral("tabDosyalar"));
}

DataGrid* DocumentsTab::makeGrid() {
    DataGrid* grid = makeListGrid(dm().Ds_Dosyalar,
                                  {{"TARIH", "Yükleme Tarihi"},
                                   {"DOSYA_TIPI", "Dosya Tipi"},
                                   {"ACIKLAMA", "Açıklama"},
                                   {"DOSYA_YOLU", "Dosya Yolu"}},
                                  QStringLiteral("ID"), this);
    grid->setEditable(true); // the description is typed in the list
    grid->setColumnDelegate(QStringLiteral("DOSYA_YOLU"),
                            new PathCellDelegate([this] { choosePath(); }, grid));
    return grid;
}

void DocumentsTab::addDocument() {
    if (!session::checkRight(this, QStringLiteral("EKLE")))
        return;
    dataset_.append();
    dataset_.setValue(QStringLiteral("HASTA_ID"), dm().Tbl_Hasta_Karti.value(QStringLiteral("ID")));
    dataset_.setValue(QStringLiteral("TARIH"), session::today());
    const QString path = filedlg::pathName(this, kChooserTitle); // cancelled: the row stays, without a path
    if (!storable(path)) {
        // Drops the appended row, along with its patient and date.
        dataset_.cancel();
        return;
    }
    setPath(path);
    // Puts focus in the middle band's view, on the same row, in the TARIH column.
    QTableView* view = grid()->bandView(DataGrid::Middle);
    view->setFocus();
    view->setCurrentIndex(
        view->model()->index(view->currentIndex().row(), grid()->columnOf(QStringLiteral("TARIH"))));
}

void DocumentsTab::openDocument() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    // Uses the dataset's current row, not the grid's focused row as removeDocument does.
    const QString path = dataset_.value(QStringLiteral("DOSYA_YOLU")).toString();
    if (path.isEmpty()) {
        msg::info(this, QStringLiteral("Dosya Bulunamadı !"));
        return;
    }
    desktop::open(QUrl::fromLocalFile(path)); // a moved or deleted file: nothing happens, as asked
}

void DocumentsTab::removeDocument() {
    if (!session::checkRight(this, QStringLiteral("SIL")))
        return;
    if (dataset_.isEmpty()) {
        msg::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!msg::askYesNo(this, QStringLiteral("Dikkat"), QStringLiteral("Bu satırı silmek istiyor musunuz?")))
        return;
    // When the grid exists, the dataset first moves to the focused list row, so the row deleted is
    // the one selected.
    if (const DataGrid* list = madeGrid(); list && list->currentSourceRow() >= 0)
        dataset_.setCurrentRow(list->currentSourceRow());
    dataset_.remove();
    dataset_.fullRefresh();
}

void DocumentsTab::choosePath() {
    // An empty list has no row to carry a path, so nothing happens.
    if (dataset_.isEmpty())
        return;
    const QString path = filedlg::pathName(this, kChooserTitle);
    if (!storable(path))
        return; // the row keeps its path
    // edit() is called only after the path is known to fit, so a refused choice leaves the row
    // untouched.
    dataset_.edit();
    setPath(path);
}

// A path the list cannot store would leave its row unwritten, and with it every save of the card.
bool DocumentsTab::storable(const QString& path) {
    const QString why = bound::whyUnstorable(dataset_, QStringLiteral("DOSYA_YOLU"), path);
    // whyUnstorable gives empty text when the path fits; otherwise its reason is shown to the user
    // after the shortened native path.
    if (why.isEmpty())
        return true;
    msg::info(this,
              QStringLiteral("Seçilen dosyanın yolu veritabanına yazılamıyor:\n%1\n\n%2\nDosyayı, yolunda "
                             "yalnız Türkçe harfler bulunan daha kısa bir yere taşıyıp yeniden seçiniz.")
                  .arg(shortened(QDir::toNativeSeparators(path)), why));
    return false;
}

void DocumentsTab::setPath(const QString& path) {
    // An empty path or type is stored as null rather than empty text, and post() then writes the
    // row at once.
    dataset_.setValue(QStringLiteral("DOSYA_YOLU"), path.isEmpty() ? QVariant() : QVariant(path));
    const QString type = desktop::typeDescription(path);
    dataset_.setValue(QStringLiteral("DOSYA_TIPI"), type.isEmpty() ? QVariant() : QVariant(type));
    dataset_.post();
}

} // namespace patients
