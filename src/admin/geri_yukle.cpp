/*
 * Lists the signed-in company's backups in one folder and restores the chosen one either as a new
 * company or in place of the company's database. reread fills backups_ and mirrors it row for row
 * into model_, which the grid shows, and chosen maps the grid's current row back into backups_.
 * Both restore actions run through restoring, which turns a BackupError or DbError into a message
 * and a false result. restoreInPlace sets restoredInPlace_ and accepts, and openRestoreWindow
 * reads that flag once the window is gone to decide whether to call endProgram.
 */
#include "admin/geri_yukle.h"

#include "backup/backup_error.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// These names go onto the model's columns as UserRole header data and into setColumns, so the two
// must match.
const QString kDate = QStringLiteral("TARIH");
const QString kSize = QStringLiteral("BOYUT");
const QString kVerified = QStringLiteral("DOGRULANDI");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// Turkish locale, one decimal, base 1024: 1536 bytes show as 1,5 of a kilobyte unit, with the
// Turkish decimal comma.
QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// company_ is the registry's current FIRMA_KODU at construction and stays fixed for the window's
// life; both the listing and the in-place restore use it.
TFrm_Geri_Yukle::TFrm_Geri_Yukle(const QString& folder, QWidget* parent)
    : QDialog(parent), folder_(folder),
      company_(
          TFrm_DataModule_Firma::instance()->Tbl_Firmalar.value(QStringLiteral("FIRMA_KODU")).toString()) {
    setObjectName(QStringLiteral("TFrm_Geri_Yukle"));
    setWindowTitle(QStringLiteral("Geri Yükle"));
    auto* layout = new QVBoxLayout(this);
    auto* where =
        new QLabel(QStringLiteral("%1 firmasının %2 klasöründeki yedekleri").arg(company_, folder_), this);
    where->setObjectName(QStringLiteral("lblKlasor"));
    layout->addWidget(where);

    model_.setColumnCount(3);
    const QStringList fields{kDate, kSize, kVerified};
    for (int c = 0; c < fields.size(); ++c)
        model_.setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdYedekler"));
    grid_->setModel(&model_);
    grid_->setColumns({{kDate, QStringLiteral("Tarih"), DataGrid::Middle, 160},
                       {kSize, QStringLiteral("Boyut"), DataGrid::Middle, 100, -1, Qt::AlignRight},
                       {kVerified, QStringLiteral("Doğrulandı"), DataGrid::Middle, 90}});
    grid_->setFilterRowVisible(false);
    grid_->setAlternatingRows(true);
    layout->addWidget(grid_, 1);

    auto* form = new QFormLayout;
    newCode_ = new QLineEdit(this);
    newCode_->setObjectName(QStringLiteral("edtYeniFirmaKodu"));
    newTitle_ = new QLineEdit(this);
    newTitle_->setObjectName(QStringLiteral("edtYeniFirmaUnvani"));
    form->addRow(QStringLiteral("Yeni Firma Kodu"), newCode_);
    form->addRow(QStringLiteral("Yeni Firma Ünvanı"), newTitle_);
    layout->addLayout(form);
    layout->addLayout(makeButtonRow(
        this,
        {{QStringLiteral("Yeni Firma Olarak Geri Yükle"), QStringLiteral("btnYeniFirma"),
          [this] { restoreAsNewCompany(); }},
         {QStringLiteral("Yerine Geri Yükle"), QStringLiteral("btnYerine"), [this] { restoreInPlace(); }},
         {QStringLiteral("Kapat"), QStringLiteral("btnKapat"), [this] { accept(); }}}));
    // The list is filled before the first show.
    reread();
    resize(520, 420);
    modal::makeFixedDialog(this);
}

// Rows are rebuilt in backups_ order after the old ones are dropped, so model row i is
// backups_[i], which chosen relies on.
void TFrm_Geri_Yukle::reread() {
    backups_ = backup::listBackups(folder_, company_);
    model_.setRowCount(0);
    for (const backup::BackupFile& f : backups_) {
        QList<QStandardItem*> row{
            new QStandardItem(f.moment.toString(kDateFormat)), new QStandardItem(sizeText(f.size)),
            new QStandardItem(f.verification.verified ? QStringLiteral("Evet") : QStringLiteral("Hayır"))};
        model_.appendRow(row);
    }
}

const backup::BackupFile* TFrm_Geri_Yukle::chosen() {
    const int row = grid_->currentSourceRow();
    // With no current row the source row is negative, and a model out of step with backups_ would
    // be past its end; both are refused with the same message.
    if (row < 0 || row >= backups_.size()) {
        msg::info(this, QStringLiteral("Geri yüklenecek yedeği seçiniz."));
        return nullptr;
    }
    const backup::BackupFile& f = backups_[row];
    // An unverified backup goes on only on a yes; a no gives null, as a missing choice does.
    if (!f.verification.verified &&
        !msg::askYesNo(this, QStringLiteral("Dikkat"),
                       QStringLiteral("%1 tarihli yedek doğrulanmamış. Yine de geri yüklensin mi?")
                           .arg(f.moment.toString(kDateFormat))))
        return nullptr;
    // The pointer into backups_ holds until the next reread, and neither restore rereads before it
    // is last used.
    return &f;
}

namespace {

// Runs a restore under the wait cursor; a refusal is said and gives false.
bool restoring(QWidget* parent, const std::function<void()>& restore) {
    // The wait cursor is restored on each of the three return paths before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        restore();
    } catch (const backup::BackupError& e) {
        QApplication::restoreOverrideCursor();
        msg::error(parent, QStringLiteral("Geri yükleme yapılamadı."), e.text());
        return false;
    } catch (const fb::DbError& e) {
        QApplication::restoreOverrideCursor();
        msg::error(parent, QStringLiteral("Geri yükleme yapılamadı."), e.text());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace

void TFrm_Geri_Yukle::restoreAsNewCompany() {
    const QString code = newCode_->text().trimmed();
    // The empty-code message comes only once a row is chosen; with no row, chosen gives its own
    // message first.
    if (grid_->currentSourceRow() >= 0 && code.isEmpty()) {
        msg::info(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
        newCode_->setFocus();
        return;
    }
    const backup::BackupFile* f = chosen();
    if (!f)
        return;
    if (!restoring(this, [&] {
            backup::restoreAsNewCompany(session::appSettings().dataFolder(), session::account(), f->path,
                                        code, newTitle_->text().trimmed());
        }))
        return;
    // The fields are cleared only after a successful restore; after a failure they stay for
    // another try.
    newCode_->clear();
    newTitle_->clear();
    msg::info(this,
              QStringLiteral("%1 tarihli yedek %2 kodlu yeni firma olarak geri yüklendi; program yeniden "
                             "açıldığında girişte seçilebilir.")
                  .arg(f->moment.toString(kDateFormat), code));
}

void TFrm_Geri_Yukle::restoreInPlace() {
    const backup::BackupFile* f = chosen();
    if (!f)
        return;
    const QString date = f->moment.toString(kDateFormat);
    if (!msg::askYesNo(
            this, QStringLiteral("Dikkat"),
            QStringLiteral("%1 firmasının veri tabanı %2 tarihli yedekle değiştirilecek; o tarihten "
                           "sonra girilen kayıtlar yeni veri tabanında olmayacak. Mevcut veri "
                           "tabanı silinmez, yanında dosya olarak kalır. Devam edilsin mi?")
                .arg(company_, date)))
        return;
    // Filled inside the lambda with the name the replaced database is kept under beside the new
    // one.
    QString old;
    // The program's own connection to the company is not another workstation: it is ended below.
    TFrm_DataModule* clinic = TFrm_DataModule::instance();
    if (!restoring(this, [&] {
            QList<qint64> ours;
            // With no clinic module, or its database closed, the list stays empty.
            if (clinic && clinic->Database.isOpen())
                ours << backup::attachmentId(clinic->Database);
            old = backup::restoreInPlace(session::appSettings().dataFolder(), session::account(), company_,
                                         f->path, {}, ours);
        }))
        return;
    // Set only after success; openRestoreWindow reads it after the window closes.
    restoredInPlace_ = true;
    msg::info(this, QStringLiteral("%1 tarihli yedek %2 firmasının yerine geri yüklendi; eski veri tabanı %3 "
                                   "adıyla yanında duruyor.\nProgram eski veri tabanıyla çalışmaya devam "
                                   "edemeyeceği için şimdi kapanacak; yeniden açıp giriş yapınız.")
                        .arg(date, company_, old));
    accept();
}

namespace admin {

void openRestoreWindow(QWidget* parent, const std::function<void()>& endProgram) {
    const QString folder = filedlg::folderName(parent, QStringLiteral("Yedeklerin Bulunduğu Klasör"));
    // An empty folder means the choice was abandoned: no window is shown.
    if (folder.isEmpty())
        return;
    bool restoredInPlace = false;
    {
        // The window lives in its own block so it is destroyed before endProgram runs; the flag is
        // copied out first.
        TFrm_Geri_Yukle window(folder, parent);
        modal::run(window);
        restoredInPlace = window.restoredInPlace();
    }
    // endProgram may be an empty function, and then nothing is called.
    if (restoredInPlace && endProgram)
        endProgram();
}

} // namespace admin
