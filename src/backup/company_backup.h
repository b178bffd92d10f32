#pragma once
#include "backup/database_backup.h"
#include "backup/verification.h"
#include <QDateTime>
#include <QList>
#include <QString>

namespace backup {

// The registry's backups are named like a company's, by this label.
inline const QString kRegistryLabel = QStringLiteral("FIRMA.FDB");

// The label as it stands in file names: characters a file name should not hold become "_".
QString fileLabel(const QString& label);

// "<label>_<yyyy-MM-dd_HH-mm-ss>.fbk.gz".
QString backupFileName(const QString& label, const QDateTime& moment);

struct BackupFile {
    QString path;
    QDateTime moment;
    qint64 size = 0;
    Verification verification;
};

// The backups of one company (or of the registry) in `folder`, newest first.
QList<BackupFile> listBackups(const QString& folder, const QString& label);

// A company's database (found by its code in the data folder's registry), or with kRegistryLabel the
// registry itself, backed up into `folder` under the moment's name and verified.
BackupFile backupCompany(const QString& dataFolder, const fb::Account& account, const QString& label,
                         const QString& folder, const QDateTime& moment, const Progress& progress = {});

// Keeps the `keep` newest verified backups of `label` and removes the older ones, verified or not;
// backups newer than the newest verified one are kept. Nothing is removed while no backup is verified.
// Files left by a backup stopped halfway go too, when older than the newest verified backup.
// Returns the files removed.
QStringList removeOldBackups(const QString& folder, const QString& label, int keep);

// The server's id of an open connection's attachment (CURRENT_CONNECTION).
qint64 attachmentId(fb::Connection& connection);

// Attachments to the database other than this check's own and the ones in `ours` (the signed-in
// program's own), as the server counts them.
int otherAttachments(const QString& database, const fb::Account& account, const QList<qint64>& ours = {});

// Restores the backup as a new company: a new database file in the data folder, named like one the
// company window makes, and a registry row with the code and title. Existing companies are untouched.
// Returns the new company's DATA_YOL.
QString restoreAsNewCompany(const QString& dataFolder, const fb::Account& account, const QString& file,
                            const QString& code, const QString& title, const Progress& progress = {});

// Restores the backup in place of the company's database: refused while anything but the attachments
// in `ours` is attached to it. The backup is restored into a new file first; only when that is complete and
// checked does the registry name it for the company, in one commit. The replaced database stays as it was,
// under its own name, beside it. The record of the notices sent to the owners goes on beside the restored
// database. Returns the replaced database's DATA_YOL.
QString restoreInPlace(const QString& dataFolder, const fb::Account& account, const QString& code,
                       const QString& file, const Progress& progress = {}, const QList<qint64>& ours = {});

} // namespace backup
