#include "admin/firma_tanimlari.h"

#include "data/data_folder.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QFile>
#include <QThread>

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
    : RegistryWindow(parent), companies_(registry_.Tbl_Firma_Tanim) {
    using Kind = bound::Property::Kind;
    const QColor blue(Qt::blue);
    auto text = [&blue](const char* caption, const char* field) {
        return bound::Property{
            QString::fromUtf8(caption), QString::fromLatin1(field), Kind::Text, true, {}, blue};
    };
    build({
        QStringLiteral("TFrm_Firma_Tanimlari"),
        QStringLiteral("Firma Bilgisi"),
        QSize(560, 560),
        QStringLiteral("Firma Listesi"),
        QStringLiteral("Firma Tanımları"),
        QStyle::SP_DriveHDIcon,
        &companies_,
        &registry_.Ds_Firma_Tanim,
        {{kCode, QStringLiteral("Firma Kodu")},
         {QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı")},
         {kDataYol, QStringLiteral("Veri Tabanı Adı")}},
        {{QStringLiteral("Firma Ekle"), QStringLiteral("btnFirmaEkle"), [this] { addCompany(); }},
         {QStringLiteral("Firma Değiştir"), QStringLiteral("btnFirmaDegistir"), [this] { changeCompany(); }}},
        {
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
        },
        QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."),
    });
}

void TFrm_Firma_Tanimlari::showEvent(QShowEvent* event) {
    RegistryWindow::showEvent(event);
    dataFolder_ = session::appSettings().dataFolder();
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
    QString made; // the database this save created, until the company naming it is committed
    try {
        // The code is checked before a database is made for it, so a refused save leaves no file.
        const QString refusal = codeRefusal();
        if (!refusal.isEmpty()) {
            msg::info(this, refusal);
            properties_->editRow(0);
            return;
        }
        if (mode_ == 1) {
            made = createDatabase();
            if (made.isEmpty())
                return; // no company row that names no file
            companies_.edit();
            companies_.setValue(kDataYol, made);
        }
        companies_.applyUpdates();
        registry_.IBTransaction.commitRetaining();
        made.clear();
        reread();
    } catch (const fb::DbError& e) {
        if (!made.isEmpty())
            forgetDatabase(made);
        msg::dbError(this, e); // the change stays pending, the page open
        return;
    }
    toBrowsing();
}

// Why the code cannot be saved; empty when it can.
QString TFrm_Firma_Tanimlari::codeRefusal() {
    if (companies_.field(kCode).isNull())
        return QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.");
    if (codeTaken())
        return QStringLiteral(
            "Bu firma kodu başka bir firmada kullanılıyor. Lütfen başka bir firma kodu giriniz.");
    return {};
}

// Another company already has the code, Turkish letter case aside: sign-in would open either. A code
// kept as it was stored is not this save's to refuse.
bool TFrm_Firma_Tanimlari::codeTaken() {
    const QVariant code = companies_.value(kCode);
    fb::Transaction& transaction = registry_.IBTransaction;
    const QVariant id = companies_.value(QStringLiteral("ID"));
    fb::Statement stored(transaction, QStringLiteral("SELECT FIRMA_KODU FROM FIRMA_TANIM WHERE ID = :ID"));
    stored.setParam(QStringLiteral("ID"), id);
    if (stored.scalar() == code)
        return false;
    const int length = companies_.fieldTextLength(companies_.fieldIndex(kCode));
    fb::Statement same(transaction,
                       QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE ID <> :ID AND "
                                      "UPPER(FIRMA_KODU COLLATE PXW_TURK) = UPPER(CAST(:FIRMA_KODU AS "
                                      "VARCHAR(%1) CHARACTER SET WIN1254) COLLATE PXW_TURK)")
                           .arg(qMax(length, 1)));
    same.setParam(QStringLiteral("ID"), id);
    same.setParam(kCode, code);
    return same.scalar().toInt() > 0;
}

// A save that went no further leaves no database behind, and no row naming it.
void TFrm_Firma_Tanimlari::forgetDatabase(const QString& name) {
    try {
        companies_.edit(); // the row may already carry the name, posted before the failure
        companies_.setValue(kDataYol, QVariant());
    } catch (const fb::DbError&) {
        // Gone with its row: nothing names the database.
    }
    data::removeDatabase(data::companyDatabasePath(dataFolder_, name), session::account());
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
