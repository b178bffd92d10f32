#pragma once
#include "backup/database_backup.h"
#include <QDateTime>
#include <QString>

namespace backup {

// What is known of a backup file: kept beside it in a small file of its own ("<file>.json").
struct Verification {
    bool verified = false;
    QDateTime at; // when it was checked
    // The backup file's size and last change then: a file changed since is no longer verified.
    qint64 size = 0;
    QDateTime modified;
    TableCounts rows; // rows per table, as restored
    QString problem;  // why it is not verified, in words
};

QString verificationPath(const QString& backupFile);

// Restores the backup into a scratch database of this machine (the engine in this process, in a
// temporary folder), checks every table's rows against what the restore read from the backup, and
// records the result beside the file. Never throws for a bad backup: the result says it.
Verification verifyBackup(const QString& backupFile, const fb::Account& account);

// The recorded verification; not verified when there is none or the file has changed since.
Verification readVerification(const QString& backupFile);

} // namespace backup
