#include "admin/geri_yukle.h"

#include "backup/backup_error.h"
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

const QString kDate = QStringLiteral("TARIH");
const QString kSize = QStringLiteral("BOYUT");
const QString kVerified = QStringLiteral("DOGRULANDI");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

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
    layout->addLayout(
        makeButtonRow(this, {{QStringLiteral("Yeni Firma Olarak Geri Yükle"), QStringLiteral("btnYeniFirma"),
                              [this] { restoreAsNewCompany(); }},
                             {QStringLiteral("Kapat"), QStringLiteral("btnKapat"), [this] { accept(); }}}));
    reread();
    resize(520, 420);
    modal::makeFixedDialog(this);
}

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

void TFrm_Geri_Yukle::restoreAsNewCompany() {
    const int row = grid_->currentSourceRow();
    if (row < 0 || row >= backups_.size()) {
        msg::info(this, QStringLiteral("Geri yüklenecek yedeği seçiniz."));
        return;
    }
    const QString code = newCode_->text().trimmed();
    if (code.isEmpty()) {
        msg::info(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
        newCode_->setFocus();
        return;
    }
    const backup::BackupFile& f = backups_[row];
    if (!f.verification.verified &&
        !msg::askYesNo(this, QStringLiteral("Dikkat"),
                       QStringLiteral("%1 tarihli yedek doğrulanmamış. Yine de geri yüklensin mi?")
                           .arg(f.moment.toString(kDateFormat))))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        backup::restoreAsNewCompany(session::appSettings().dataFolder(), session::account(), f.path, code,
                                    newTitle_->text().trimmed());
    } catch (const backup::BackupError& e) {
        QApplication::restoreOverrideCursor();
        msg::error(this, QStringLiteral("Geri yükleme yapılamadı."), e.text());
        return;
    } catch (const fb::DbError& e) {
        QApplication::restoreOverrideCursor();
        msg::error(this, QStringLiteral("Geri yükleme yapılamadı."), e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    newCode_->clear();
    newTitle_->clear();
    msg::info(this,
              QStringLiteral("%1 tarihli yedek %2 kodlu yeni firma olarak geri yüklendi; program yeniden "
                             "açıldığında girişte seçilebilir.")
                  .arg(f.moment.toString(kDateFormat), code));
}

namespace admin {

void openRestoreWindow(QWidget* parent) {
    const QString folder = filedlg::folderName(parent, QStringLiteral("Yedeklerin Bulunduğu Klasör"));
    if (folder.isEmpty())
        return;
    TFrm_Geri_Yukle window(folder, parent);
    modal::run(window);
}

} // namespace admin
