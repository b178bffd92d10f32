/*
 * Backs up, lists, prunes and restores company databases, each found through the FIRMA_TANIM table
 * of the registry database FIRMA.FDB in the data folder. Backup files carry their label and moment
 * in their names, which listBackups parses back and removeOldBackups uses to keep the newest
 * verified ones. Both restores go into a fresh database named after the current second, checked
 * against files and registry rows inside the registry transaction that then records it, so the
 * registry only ever names a complete file; a failure after the restore removes the new files
 * again.
 */
#include "backup/company_backup.h"
#include "backup/backup_error.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

namespace backup {

namespace {

const QString kSuffix = QStringLiteral(".fbk.gz");
// Fixed-width and year first, so names of one label sort in time order; listBackups still sorts by
// the parsed moment.
const QString kMomentFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
// A name is free within a few seconds at most; past this something else is wrong.
constexpr int kNameAttempts = 10;

QString registryPath(const QString& dataFolder) {
    return data::databasePath(dataFolder, QStringLiteral("FIRMA.FDB"));
}

struct Company {
    qint64 id = 0;
    QString dataYol;
};

// Matches the code exactly, whereas codeTaken compares without letter case; a missing row or an
// empty DATA_YOL is refused before any path is built from it.
Company findCompany(fb::Transaction& tr, const QString& code) {
    fb::Statement st(tr,
                     QStringLiteral("SELECT ID, DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :FIRMA_KODU"));
    st.setParam("FIRMA_KODU", code);
    st.execute();
    if (!st.fetch())
        throw BackupError(QStringLiteral("%1 kodlu firma bulunamadı.").arg(code));
    Company c{st.value(0).toLongLong(), st.value(1).toString()};
    if (c.dataYol.isEmpty())
        throw BackupError(QStringLiteral("%1 kodlu firmanın veri tabanı adı boş.").arg(code));
    return c;
}

QString databaseOf(const QString& dataFolder, const fb::Account& account, const QString& label) {
    // The registry label needs no lookup, so no connection is opened for it.
    if (label == kRegistryLabel)
        return registryPath(dataFolder);
    fb::Connection c;
    c.open(registryPath(dataFolder), account);
    fb::Transaction tr(c);
    const Company company = findCompany(tr, label);
    tr.commit();
    c.close();
    return data::companyDatabasePath(dataFolder, company.dataYol);
}

// A name is taken by a file of any letter case in a local folder, or by a company row.
bool nameTaken(fb::Transaction& tr, const QString& dataFolder, const QString& name) {
    // The folder listing is done only for a local folder, since a server path cannot be listed
    // from here; the registry row count applies in both cases.
    if (!fb::Connection::isServerPath(dataFolder) &&
        !QDir(dataFolder).entryList({name + QStringLiteral(".fdb")}, QDir::Files | QDir::Hidden).isEmpty())
        return true;
    fb::Statement used(tr, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE DATA_YOL = :DATA_YOL"));
    used.setParam("DATA_YOL", name);
    return used.scalar().toInt() > 0;
}

// Restores into a database under a new company name and returns that name. A name taken meanwhile
// (on a server the restore itself refuses it) moves on to the next second's name.
QString restoreUnderNewName(fb::Transaction& tr, const QString& dataFolder, const fb::Account& account,
                            const QString& file, const Progress& progress) {
    // Example: started at 10:00:00 with the first two names taken, the third attempt restores
    // under the name for 10:00:02; if all ten are taken, the error below is thrown.
    const QDateTime now = QDateTime::currentDateTime();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = data::newDatabaseName(now.addSecs(attempt));
        if (nameTaken(tr, dataFolder, name))
            continue;
        const QString target = data::companyDatabasePath(dataFolder, name);
        restoreDatabase(file, target, account, progress);
        return name;
    }
    throw BackupError(QStringLiteral("Geri yükleme için boş bir veri tabanı adı bulunamadı."));
}

void removeRestored(const QString& dataFolder, const fb::Account& account, const QString& name) {
    const QString database = data::companyDatabasePath(dataFolder, name);
    data::removeDatabase(database, account);
    if (databaseOpens(data::noticeDatabasePath(database), account))
        data::removeDatabase(data::noticeDatabasePath(database), account);
}

// The notices sent to the owners were sent whatever the restored data says: their record goes on
// beside the restored database (copied through a backup, which also serves a server's folder).
void carryNoticeRecord(const QString& from, const QString& to, const fb::Account& account) {
    const QString record = data::noticeDatabasePath(from);
    if (!databaseOpens(record, account))
        return;
    // The scratch folder and the intermediate backup in it are deleted when scratch leaves scope,
    // on success or on a throw.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw BackupError(QStringLiteral("Geçici klasör açılamadı: %1").arg(scratch.errorString()));
    const QString file = scratch.filePath(QStringLiteral("bildirim.fbk.gz"));
    backupDatabase(record, account, file);
    restoreDatabase(file, data::noticeDatabasePath(to), account);
}

bool codeTaken(fb::Transaction& tr, const QString& code) {
    // The parameter is cast to a VARCHAR as long as the code, at least 1, so both sides compare
    // under the same collation; for example, "abc" gives VARCHAR(3).
    fb::Statement same(tr, QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE "
                                          "UPPER(FIRMA_KODU COLLATE PXW_TURK) = UPPER(CAST(:FIRMA_KODU AS "
                                          "VARCHAR(%1) CHARACTER SET WIN1254) COLLATE PXW_TURK)")
                               .arg(qMax(int(code.size()), 1)));
    same.setParam("FIRMA_KODU", code);
    return same.scalar().toInt() > 0;
}

QString inUse(const QString& code) {
    return QStringLiteral(
               "%1 kodlu firmanın veri tabanına bağlı başka bir bağlantı var. Yerine geri yükleme "
               "ancak hiçbir iş yeri o firmada çalışmıyorken yapılabilir; hiçbir şey değiştirilmedi.")
        .arg(code);
}

} // namespace

QString fileLabel(const QString& label) {
    QString out;
    // Example: "Firma 1/A" becomes "Firma_1_A"; letters, digits, "-" and "." pass unchanged, so
    // "FIRMA.FDB" stays as it is.
    for (const QChar c : label)
        out += (c.isLetterOrNumber() || c == u'-' || c == u'.') ? c : u'_';
    return out;
}

QString backupFileName(const QString& label, const QDateTime& moment) {
    return fileLabel(label) + u'_' + moment.toString(kMomentFormat) + kSuffix;
}

QList<BackupFile> listBackups(const QString& folder, const QString& label) {
    const QString prefix = fileLabel(label) + u'_';
    QList<BackupFile> out;
    const QStringList names =
        QDir(folder).entryList({prefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The stamp is what lies between prefix and suffix; for a well-formed name it is the 19
        // characters of kMomentFormat.
        const QString stamp = name.mid(prefix.size(), name.size() - prefix.size() - kSuffix.size());
        const QDateTime moment = QDateTime::fromString(stamp, kMomentFormat);
        if (!moment.isValid())
            continue; // another label that begins with this one, or not ours
        BackupFile f;
        f.path = QDir(folder).filePath(name);
        f.moment = moment;
        f.size = QFileInfo(f.path).size();
        f.verification = readVerification(f.path);
        out << f;
    }
    std::sort(out.begin(), out.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.moment > b.moment; });
    return out;
}

BackupFile backupCompany(const QString& dataFolder, const fb::Account& account, const QString& label,
                         const QString& folder, const QDateTime& moment, const Progress& progress) {
    if (!QDir().mkpath(folder))
        throw BackupError(QStringLiteral("Yedek klasörü açılamadı: %1").arg(folder));
    BackupFile f;
    try {
        const QString database = databaseOf(dataFolder, account, label);
        f.path = QDir(folder).filePath(backupFileName(label, moment));
        f.moment = moment;
        // Only database errors from resolving and backing up are rewrapped; the verification below
        // runs outside the try, so its errors pass through unchanged.
        f.size = backupDatabase(database, account, f.path, progress);
    } catch (const fb::DbError& e) {
        throw BackupError(QStringLiteral("Yedek alınamadı: %1").arg(e.text()));
    }
    f.verification = verifyBackup(f.path, account);
    return f;
}

QStringList removeOldBackups(const QString& folder, const QString& label, int keep) {
    const QList<BackupFile> all = listBackups(folder, label);
    int verified = 0;
    QStringList removed;
    // Walking newest first, verified backups are counted until keep (at least 1) is reached; every
    // older file is then removed with its verification file. Example: keep 2 over [unverified,
    // verified, unverified, verified, x, y] removes only x and y.
    for (const BackupFile& f : all) {
        if (verified >= qMax(keep, 1)) {
            QFile::remove(verificationPath(f.path));
            if (QFile::remove(f.path))
                removed << f.path;
        } else if (f.verification.verified) {
            ++verified;
        }
    }
    // What a backup stopped halfway left behind, once a later backup is verified.
    const auto newestVerified =
        std::find_if(all.begin(), all.end(), [](const BackupFile& f) { return f.verification.verified; });
    if (newestVerified != all.end()) {
        const QString prefix = fileLabel(label) + u'_';
        const QString part = kSuffix + QStringLiteral(".part");
        // Leftovers are named "<label>_<moment>.fbk.gz.part"; only those whose moment parses and
        // is older than the newest verified backup are removed.
        for (const QString& name : QDir(folder).entryList({prefix + u'*' + part}, QDir::Files)) {
            const QDateTime moment = QDateTime::fromString(
                name.mid(prefix.size(), name.size() - prefix.size() - part.size()), kMomentFormat);
            if (moment.isValid() && moment < newestVerified->moment &&
                QFile::remove(QDir(folder).filePath(name)))
                removed << QDir(folder).filePath(name);
        }
    }
    return removed;
}

qint64 attachmentId(fb::Connection& connection) {
    fb::Transaction tr(connection);
    const qint64 id = fb::Statement(tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"))
                          .scalar()
                          .toLongLong();
    tr.commit();
    return id;
}

int otherAttachments(const QString& database, const fb::Account& account, const QList<qint64>& ours) {
    fb::Connection c;
    c.open(database, account);
    int n = 0;
    {
        fb::Transaction tr(c);
        // The check's own attachment and system attachments are left out in the query, and ids in
        // ours are left out below; whatever remains is counted.
        fb::Statement st(tr, QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE "
                                            "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                            "COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        st.execute();
        while (st.fetch())
            if (!ours.contains(st.value(0).toLongLong()))
                ++n;
        tr.commit();
    }
    c.close();
    return n;
}

QString restoreAsNewCompany(const QString& dataFolder, const fb::Account& account, const QString& file,
                            const QString& code, const QString& title, const Progress& progress) {
    if (code.trimmed().isEmpty())
        throw BackupError(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    fb::Connection c;
    c.open(registryPath(dataFolder), account);
    fb::Transaction tr(c);
    // A blank code or a code already used in any letter case is refused before anything is
    // restored, so neither error leaves files behind.
    if (codeTaken(tr, code))
        throw BackupError(QStringLiteral(
            "Bu firma kodu başka bir firmada kullanılıyor. Lütfen başka bir firma kodu giriniz."));
    const QString name = restoreUnderNewName(tr, dataFolder, account, file, progress);
    try {
        // The id is taken and the row inserted in the registry transaction that made the name
        // checks, and all of it is committed at once.
        fb::Statement gen(tr, QStringLiteral("SELECT GEN_ID(GEN_FIRMA_TANIM_ID, 1) FROM RDB$DATABASE"));
        const qint64 id = gen.scalar().toLongLong();
        fb::Statement ins(tr, QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                             "VALUES (:ID, :FIRMA_KODU, :UNVANI, :DATA_YOL)"));
        ins.setParam("ID", id);
        ins.setParam("FIRMA_KODU", code);
        ins.setParam("UNVANI", title.isEmpty() ? QVariant() : QVariant(title));
        ins.setParam("DATA_YOL", name);
        ins.execute();
        tr.commit();
    } catch (const fb::DbError&) {
        removeRestored(dataFolder, account, name);
        throw;
    }
    c.close();
    return name;
}

QString restoreInPlace(const QString& dataFolder, const fb::Account& account, const QString& code,
                       const QString& file, const Progress& progress, const QList<qint64>& ours) {
    fb::Connection c;
    c.open(registryPath(dataFolder), account);
    fb::Transaction tr(c);
    const Company company = findCompany(tr, code);
    const QString current = data::companyDatabasePath(dataFolder, company.dataYol);
    // Checked before the restore, which can take long, and again after it, because the registry
    // keeps naming the old file until the commit.
    if (otherAttachments(current, account, ours) > 0)
        throw BackupError(inUse(code));
    const QString name = restoreUnderNewName(tr, dataFolder, account, file, progress);
    try {
        carryNoticeRecord(current, data::companyDatabasePath(dataFolder, name), account);
        // Someone may have signed in while the restore ran: their work would go on in the old file.
        if (otherAttachments(current, account, ours) > 0)
            throw BackupError(inUse(code));
        fb::Statement set(tr, QStringLiteral("UPDATE FIRMA_TANIM SET DATA_YOL = :DATA_YOL WHERE ID = :ID"));
        set.setParam("DATA_YOL", name);
        set.setParam("ID", company.id);
        set.execute();
        tr.commit();
    } catch (...) {
        removeRestored(dataFolder, account, name);
        throw;
    }
    c.close();
    // The replaced database's name is returned so the caller can tell where the old data stays.
    return company.dataYol;
}

} // namespace backup
