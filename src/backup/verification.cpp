/*
 * Verifies a backup by restoring it into a temporary folder and stores the result as JSON in
 * "<backup>.json" beside it. readVerification loads that record and drops the verified mark when
 * the file's size or modification time no longer matches.
 */
#include "backup/verification.h"
#include "backup/backup_error.h"
#include "fb/db_error.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

namespace backup {

namespace {

// QSaveFile replaces the record only on a successful commit, so a failed write leaves the previous
// record in place.
void write(const QString& backupFile, const Verification& v) {
    QJsonObject rows;
    for (auto it = v.rows.begin(); it != v.rows.end(); ++it)
        rows[it.key()] = it.value();
    // The modification time is stored in milliseconds so it can be compared exactly later.
    const QJsonObject o{{"dogrulandi", v.verified}, {"zaman", v.at.toString(Qt::ISODate)},
                        {"boyut", v.size},          {"degisme", v.modified.toMSecsSinceEpoch()},
                        {"satirlar", rows},         {"sorun", v.problem}};
    QSaveFile f(verificationPath(backupFile));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit())
        throw BackupError(QStringLiteral("Doğrulama kaydı yazılamadı: %1").arg(f.fileName()));
}

} // namespace

QString verificationPath(const QString& backupFile) {
    return backupFile + QStringLiteral(".json");
}

Verification verifyBackup(const QString& backupFile, const fb::Account& account) {
    Verification v;
    const QFileInfo info(backupFile);
    // Size and modification time are taken before the restore, as the file stood when checked.
    v.size = info.size();
    v.modified = info.lastModified();
    // Removed with its contents when it goes out of scope, along with a successfully restored
    // scratch database.
    QTemporaryDir scratch;
    try {
        if (!scratch.isValid())
            throw BackupError(QStringLiteral("Geçici klasör açılamadı: %1").arg(scratch.errorString()));
        v.rows = restoreDatabase(backupFile, scratch.filePath(QStringLiteral("DOGRULAMA.FDB")), account);
        v.verified = true;
    } catch (const BackupError& e) {
        // Restore and engine errors become the problem text; other exception types pass through.
        v.problem = e.text();
    } catch (const fb::DbError& e) {
        v.problem = e.text();
    }
    v.at = QDateTime::currentDateTime();
    write(backupFile, v);
    return v;
}

Verification readVerification(const QString& backupFile) {
    Verification v;
    QFile f(verificationPath(backupFile));
    if (!f.open(QIODevice::ReadOnly)) {
        v.problem = QStringLiteral("Doğrulanmadı.");
        return v;
    }
    // Unparseable JSON gives an empty object, so every field keeps its default and verified reads
    // false.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    v.at = QDateTime::fromString(o.value("zaman").toString(), Qt::ISODate);
    // JSON numbers come back as doubles, exact up to 2^53.
    v.size = qint64(o.value("boyut").toDouble());
    v.modified = QDateTime::fromMSecsSinceEpoch(qint64(o.value("degisme").toDouble()));
    const QJsonObject rows = o.value("satirlar").toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it)
        v.rows[it.key()] = qint64(it.value().toDouble());
    v.problem = o.value("sorun").toString();
    v.verified = o.value("dogrulandi").toBool();
    const QFileInfo info(backupFile);
    // Example: recorded size 1000, file now 1004, so the record is unverified with the
    // changed-file problem. This check runs only for records marked verified.
    if (v.verified && (v.size != info.size() || v.modified != info.lastModified())) {
        v.verified = false;
        v.problem = QStringLiteral("Yedek dosyası doğrulandıktan sonra değişmiş.");
    }
    return v;
}

} // namespace backup
