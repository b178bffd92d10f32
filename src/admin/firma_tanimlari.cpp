#include "admin/firma_tanimlari.h"

#include "data/data_folder.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include "widgets/property_list.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <cerrno>

namespace admin {

namespace {

Clock g_clock;

const Clock& clock() {
    static const Clock system = systemClock();
    return g_clock.now ? g_clock : system;
}

} // namespace

Clock systemClock() {
    return {[] { return QDateTime::currentDateTime(); },
            [] { QThread::msleep(static_cast<unsigned long>(1001 - QTime::currentTime().msec())); }};
}

namespace testing {
void setClock(const Clock& clock) {
    g_clock = clock;
}
} // namespace testing

} // namespace admin

namespace {

constexpr QSize kWindowSize(560, 560);
// A name is free within a few seconds at most; past this something else is wrong.
constexpr int kNameAttempts = 10;

const QString kCode = QStringLiteral("FIRMA_KODU");

bool databaseOpens(const QString& database) {
    try {
        fb::Connection c;
        c.open(database, session::account());
        c.close();
        return true;
    } catch (const fb::DbError&) {
        return false;
    }
}
const QString kDataYol = QStringLiteral("DATA_YOL");

} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget* parent)
    : QDialog(parent), registry_(*TFrm_DataModule_Firma::instance()), companies_(registry_.Tbl_Firma_Tanim) {
    setObjectName(QStringLiteral("TFrm_Firma_Tanimlari"));
    setWindowTitle(QStringLiteral("Firma Bilgisi"));
    companies_.open();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    auto* listPage = new QWidget(pages_);
    auto* listLayout = new QVBoxLayout(listPage);
    // The first column holds the icon; the key it sits on is never shown.
    GridColumn icon{QStringLiteral("ID"), QString(), DataGrid::Left, 28};
    grid_ = makeListGrid(registry_.Ds_Firma_Tanim,
                         {icon,
                          {kCode, QStringLiteral("Firma Kodu")},
                          {QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı")},
                          {kDataYol, QStringLiteral("Veri Tabanı Adı")}},
                         QStringLiteral("ID"), listPage);
    styleAdminList(grid_, QStringLiteral("ID"), QStyle::SP_DriveHDIcon);
    listLayout->addWidget(grid_, 1);
    listLayout->addLayout(makeButtonRow(
        listPage, {{QStringLiteral("Firma Ekle"), QStringLiteral("btnFirmaEkle"), [this] { addCompany(); }},
                   {QStringLiteral("Firma Değiştir"), QStringLiteral("btnFirmaDegistir"),
                    [this] { changeCompany(); }}}));
    pages_->addTab(listPage, style()->standardIcon(QStyle::SP_FileDialogListView),
                   QStringLiteral("Firma Listesi"));

    auto* editPage = new QWidget(pages_);
    auto* editLayout = new QVBoxLayout(editPage);
    properties_ = new bound::PropertyList(editPage);
    properties_->setObjectName(QStringLiteral("properties"));
    using Kind = bound::Property::Kind;
    const QColor blue(Qt::blue);
    auto text = [&blue](const char* caption, const char* field) {
        return bound::Property{
            QString::fromUtf8(caption), QString::fromLatin1(field), Kind::Text, true, {}, blue};
    };
    properties_->setProperties({
        {QStringLiteral("Firma Kodu"), kCode, Kind::Text, true, QColor(Qt::red), blue},
        text("Firma Ünvanı", "UNVANI"),
        text("Adresi", "ADRES_1"),
        text("Adres Devamı", "ADRES_2"),
        text("İlçe", "ILCE"),
        text("İl", "IL"),
        text("Telefon No", "TELEFON_1"),
        text("Faks No", "FAKS"),
        text("Gsm No", "GSM"),
        text("Vergi Dairesi", "VERGI_DAIRESI"),
        text("Vergi No", "VERGI_NO"),
        text("Web Adresi", "WEB_ADRESI"),
        text("E-Mail Adresi", "EMAIL_ADRESI"),
        {QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), Kind::Memo, true, {}, blue},
        // Set only by the save of a new company.
        {QStringLiteral("Veri Tabanı Adı"), kDataYol, Kind::Text, false, QColor(Qt::gray), blue},
    });
    properties_->setSource(&registry_.Ds_Firma_Tanim);
    properties_->setReadOnly(false);
    editLayout->addWidget(properties_, 1);
    auto* note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), editPage);
    note->setObjectName(QStringLiteral("note"));
    editLayout->addWidget(note);
    editLayout->addLayout(makeButtonRow(
        editPage, {{QStringLiteral("Kaydet"), QStringLiteral("btnKaydet"), [this] { save(); }},
                   {QStringLiteral("Vazgeç"), QStringLiteral("btnVazgec"), [this] { discard(); }}}));
    save_ = editPage->findChild<QPushButton*>(QStringLiteral("btnKaydet"));
    discard_ = editPage->findChild<QPushButton*>(QStringLiteral("btnVazgec"));
    pages_->addTab(editPage, style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                   QStringLiteral("Firma Tanımları"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    close_ = makeButton(QStringLiteral("Kapat"), QStringLiteral("btnKapat"), this);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    toBrowsing();
    resize(kWindowSize);
    modal::makeFixedDialog(this);
    // Escape would leave a pending change behind a window that is gone.
    modal::ignoreEscape(this);
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari() {
    properties_->setSource(nullptr);
    companies_.close();
}

void TFrm_Firma_Tanimlari::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    dataFolder_ = session::appSettings().dataFolder();
    grid_->bandView(DataGrid::Middle)->setFocus();
}

void TFrm_Firma_Tanimlari::startEditing() {
    editing_ = true;
    pages_->setCurrentIndex(1);
    properties_->setEnabled(true);
    save_->setEnabled(true);
    discard_->setEnabled(true);
    close_->setEnabled(false);
    properties_->editRow(0);
}

void TFrm_Firma_Tanimlari::toBrowsing() {
    editing_ = false;
    properties_->setEnabled(false);
    save_->setEnabled(false);
    discard_->setEnabled(false);
    close_->setEnabled(true);
    pages_->setCurrentIndex(0);
}

void TFrm_Firma_Tanimlari::reread() {
    companies_.fullRefresh();
    companies_.close();
    companies_.open();
}

void TFrm_Firma_Tanimlari::addCompany() {
    mode_ = 1;
    try {
        companies_.append(); // the key is drawn from the generator here, and not given back on "Vazgeç"
        companies_.post();
    } catch (const fb::DbError& e) {
        companies_.cancelUpdates();
        msg::dbError(this, e);
        return;
    }
    startEditing();
}

void TFrm_Firma_Tanimlari::changeCompany() {
    if (companies_.isEmpty()) {
        msg::info(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
        return;
    }
    mode_ = 2;
    if (grid_->currentSourceRow() >= 0)
        companies_.setCurrentRow(grid_->currentSourceRow());
    startEditing();
}

void TFrm_Firma_Tanimlari::save() {
    properties_->finishEditing();
    try {
        if (mode_ == 1) {
            // A refused save below leaves its copy on disk; the next save makes another, as the user saw.
            const QString name = createDatabase();
            if (name.isEmpty())
                return; // no company row that names no file
            companies_.edit();
            companies_.setValue(kDataYol, name);
            companies_.post();
        }
        if (companies_.field(kCode).isNull()) {
            msg::info(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
            properties_->editRow(0);
            return;
        }
        companies_.applyUpdates();
        registry_.IBTransaction.commitRetaining();
        reread();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e); // the change stays pending, the page open
        return;
    }
    toBrowsing();
}

void TFrm_Firma_Tanimlari::discard() {
    try {
        companies_.cancelUpdates();
        registry_.IBTransaction.rollbackRetaining();
        reread();
    } catch (const fb::DbError& e) {
        msg::dbError(this, e);
        return;
    }
    toBrowsing();
}

// A name is taken by a file of any letter case (sign-in opens ".Fdb", older copies may say ".FDB"),
// or by a company row, committed elsewhere or pending here, whose file is not in this folder.
bool TFrm_Firma_Tanimlari::nameTaken(const QString& name) {
    if (!fb::Connection::isServerPath(dataFolder_) &&
        !QDir(dataFolder_).entryList({name + QStringLiteral(".fdb")}, QDir::Files | QDir::Hidden).isEmpty())
        return true;
    fb::Statement used(registry_.IBTransaction,
                       QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE DATA_YOL = :DATA_YOL"));
    used.setParam(QStringLiteral("DATA_YOL"), name);
    return used.scalar().toInt() > 0;
}

QString TFrm_Firma_Tanimlari::createDatabase() {
    const QString failed = QStringLiteral("Yeni firmanın veri tabanı oluşturulamadı.");
    const bool server = fb::Connection::isServerPath(dataFolder_);
    const QString blank = data::databasePath(dataFolder_, QStringLiteral("Bos_Data/DATA.FDB"));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        if (attempt > 0)
            admin::clock().waitForNextSecond();
        const QString name = data::newDatabaseName(admin::clock().now());
        if (nameTaken(name))
            continue;
        const QString target = data::companyDatabasePath(dataFolder_, name);
        if (server) {
            // The server's folder is not ours to copy into: the server makes the database itself,
            // from the schema the blank database was made from.
            try {
                data::createDatabase(target, session::account(), data::clinicSchema());
            } catch (const fb::DbError& e) {
                // The server does not pass on the system's error number: a database that opens is
                // one made elsewhere within the same second.
                if (e.osError() == EEXIST || databaseOpens(target))
                    continue;
                msg::error(this, failed, e.text());
                return {};
            }
            return name;
        }
        QFile source(blank);
        if (!source.exists()) {
            msg::error(this, failed, QStringLiteral("Boş veri tabanı bulunamadı: %1").arg(blank));
            return {};
        }
        if (!source.copy(target)) {
            msg::error(this, failed, QStringLiteral("%1: %2").arg(target, source.errorString()));
            return {};
        }
        // An installation may keep the blank database read-only; the company's own must be writable.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
        return name;
    }
    msg::error(this, failed, QStringLiteral("Boş bir veri tabanı adı bulunamadı."));
    return {};
}
