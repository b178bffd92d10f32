#pragma once
#include "fb/connection.h"
#include <QMap>
#include <QString>
#include <functional>

namespace backup {

// Bytes of the backup stream moved so far, for a progress display.
using Progress = std::function<void(qint64 bytes)>;
// Rows per table.
using TableCounts = QMap<QString, qint64>;

// The engine's backup of `database` (a local path or "host:/path"), taken in one snapshot while
// others keep working, streamed here (from a server through its services; a local engine writes it into
// a pipe, pipe_backup.h, or streams it where no pipe can be made) and written gzip-compressed to `file`. The
// file appears under its name only when complete; returns its size. Throws BackupError.
qint64 backupDatabase(const QString& database, const fb::Account& account, const QString& file,
                      const Progress& progress = {});

// Restores `file` into the new database `target` and checks that every table holds the rows the
// restore read from the backup for it. Nothing existing is touched: a target that exists is refused.
// On any failure the new database is removed and BackupError says why (a damaged, truncated or
// foreign file in words). Returns the rows per table.
TableCounts restoreDatabase(const QString& file, const QString& target, const fb::Account& account,
                            const Progress& progress = {});

// True when the database exists and opens with the account.
bool databaseOpens(const QString& database, const fb::Account& account);

// Rows of every user table of an open database, in one transaction.
TableCounts countRows(const QString& database, const fb::Account& account);

} // namespace backup
