/*
 * Creates and maintains the databases of a data folder: the registry FIRMA.FDB, the blank template
 * Bos_Data/DATA.FDB, and company databases named by time. It also provides helpers for their
 * paths, removal, users and generators. createDataFolder runs its steps in order: the folder, both
 * databases from their schemas, the first company database, its FIRMA_TANIM row and a first user.
 * Registry rows in both FIRMA_TANIM and KULLANICI take keys from GEN_FIRMA_TANIM_ID through
 * nextId.
 */
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "settings/password_hash.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace data {

namespace {

// The part of a server path that names the folder on this machine.
QString localPart(const QString& folder) {
    // For a server path the text after the first colon is kept: host:/data gives /data.
    return fb::Connection::isServerPath(folder) ? folder.section(u':', 1) : folder;
}

// Each call advances the generator by one and returns the new value; generator steps do not roll
// back with the transaction.
qint64 nextId(fb::Transaction& tr) {
    fb::Statement gen(tr, QStringLiteral("SELECT GEN_ID(GEN_FIRMA_TANIM_ID, 1) FROM RDB$DATABASE"));
    return gen.scalar().toLongLong();
}

} // namespace

QString newDatabaseName(const QDateTime& when) {
    // Year, 24-hour hour, minutes and seconds with leading zeros.
    return when.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

QString companyDatabasePath(const QString& dataFolder, const QString& dataYol) {
    // E.g. dataYol 2024_14_05_09 gives databasePath(dataFolder, "2024_14_05_09.Fdb").
    return databasePath(dataFolder, dataYol + QStringLiteral(".Fdb"));
}

QString noticeDatabasePath(const QString& companyDatabase) {
    QString base = companyDatabase;
    const QString suffix = QFileInfo(base).suffix();
    // Only an fdb suffix, in any case, is cut with its dot: X.Fdb gives X_BILDIRIM.FDB, while
    // X.gdb gives X.gdb_BILDIRIM.FDB.
    if (suffix.compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0)
        base.chop(suffix.size() + 1);
    return base + QStringLiteral("_BILDIRIM.FDB");
}

void removeDatabase(const QString& database, const fb::Account& account) {
    // A local database is deleted as a file; a server path has to be opened and dropped through
    // the server.
    if (!fb::Connection::isServerPath(database)) {
        QFile::remove(database);
        return;
    }
    try {
        fb::Connection c;
        c.open(database, account);
        c.drop();
    } catch (const fb::DbError&) {
        // Left on the server, named by nothing.
    }
}

void addUser(const QString& registryDatabase, const fb::Account& account, const QString& userName,
             const QString& password, const QString& fullName, const QStringList& rights) {
    fb::Connection c;
    c.open(registryDatabase, account);
    fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
    fb::Statement ins(
        tr,
        QStringLiteral(
            "INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, "
            "ADI_SOYADI) "
            "VALUES (:ID, :KULLANICI_ADI, :SIFRE, :EKLE, :SIL, :DEGISTIR, :INCELE, :YONETICI, :ADI_SOYADI)"));
    // Keys come from the registry's one generator, GEN_FIRMA_TANIM_ID, which FIRMA_TANIM rows use
    // too.
    ins.setParam("ID", nextId(tr));
    ins.setParam("KULLANICI_ADI", userName);
    // Only the hash from settings::hashPassword is stored.
    ins.setParam("SIFRE", settings::hashPassword(password));
    const char* names[] = {"EKLE", "SIL", "DEGISTIR", "INCELE", "YONETICI"};
    // Rights map by position and missing ones are bound as null: {"True","False"} sets EKLE and
    // SIL and leaves DEGISTIR, INCELE and YONETICI null. Entries past the fifth are ignored.
    for (int i = 0; i < 5; ++i)
        ins.setParam(names[i], i < rights.size() ? QVariant(rights[i]) : QVariant());
    ins.setParam("ADI_SOYADI", fullName);
    ins.execute();
    tr.commit();
}

CreatedDataFolder createDataFolder(const NewDataFolder& request) {
    const QString local = localPart(request.folder);
    // mkpath makes the folder and Bos_Data in one call; for a server path only its local part is
    // made.
    if (!QDir().mkpath(local + QStringLiteral("/Bos_Data")))
        throw fb::DbError(QStringLiteral("Klasör oluşturulamadı: %1").arg(local));
    const QString registry = databasePath(request.folder, QStringLiteral("FIRMA.FDB"));
    const QString blank = databasePath(request.folder, QStringLiteral("Bos_Data/DATA.FDB"));
    // The registry and the template are each created from their own schema.
    createDatabase(registry, request.account, registrySchema());
    createDatabase(blank, request.account, clinicSchema());

    CreatedDataFolder out;
    out.dataYol = newDatabaseName(QDateTime::currentDateTime());
    out.companyDatabase = companyDatabasePath(request.folder, out.dataYol);
    const QString target = localPart(out.companyDatabase);
    if (fb::Connection::isServerPath(request.folder)) {
        // The server owns its files; a fresh database from the same DDL is the same as a copy.
        createDatabase(out.companyDatabase, request.account, clinicSchema());
    } else if (!QFile::copy(localPart(blank), target)) {
        throw fb::DbError(QStringLiteral("Veri tabanı kopyalanamadı: %1").arg(target));
    }

    // The FIRMA_TANIM row is committed and the connection closed before addUser opens its own
    // connection to the registry.
    fb::Connection c;
    c.open(registry, request.account);
    fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
    fb::Statement company(tr, QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                             "VALUES (:ID, :FIRMA_KODU, :UNVANI, :DATA_YOL)"));
    company.setParam("ID", nextId(tr));
    company.setParam("FIRMA_KODU", request.companyCode);
    company.setParam("UNVANI", request.companyTitle);
    company.setParam("DATA_YOL", out.dataYol);
    company.execute();
    tr.commit();
    c.close();
    // The first user gets all five rights.
    addUser(registry, request.account, request.userName, request.password, request.fullName,
            {"True", "True", "True", "True", "True"});
    return out;
}

// Collects the user generators first, then steps each GEN_<table>_ID generator up to the highest
// ID of its table. Generators named otherwise, and tables without an ID column, are skipped.
void raiseGeneratorsToKeys(const QString& database, const fb::Account& account) {
    fb::Connection c;
    c.open(database, account);
    fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
    QStringList generators;
    {
        fb::Statement names(tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        names.execute();
        while (names.fetch())
            generators << names.value(0).toString();
    }
    fb::Statement hasId(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                           "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = 'ID'"));
    for (const QString& generator : generators) {
        if (!generator.startsWith(QLatin1String("GEN_")) || !generator.endsWith(QLatin1String("_ID")))
            continue;
        // Strips GEN_ and _ID: GEN_MUAYENE_ID, 14 characters, gives mid(4, 7), that is MUAYENE.
        QStringList tables{generator.mid(4, generator.size() - 7)};
        if (tables[0] == QLatin1String("FIRMA_TANIM"))
            tables << QStringLiteral("KULLANICI");
        qint64 highest = 0;
        for (const QString& table : tables) {
            hasId.setParam("T", table);
            // A table without an ID column, or a generator naming no table, adds nothing to
            // highest.
            if (hasId.scalar().toInt() == 0)
                continue;
            fb::Statement max(tr, QStringLiteral("SELECT MAX(ID) FROM %1").arg(table));
            // MAX over an empty table is null, which toLongLong reads as 0.
            highest = std::max(highest, max.scalar().toLongLong());
        }
        // GEN_ID with a step takes effect at once and outside the transaction, unlike SET GENERATOR.
        fb::Statement current(tr, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator));
        const qint64 now = current.scalar().toLongLong();
        // E.g. a highest key of 120 with the generator at 100 steps it by 20; a generator already
        // past the keys is never lowered.
        if (highest > now) {
            fb::Statement step(
                tr,
                QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(highest - now));
            step.scalar();
        }
    }
    tr.commit();
    c.close();
}

} // namespace data
