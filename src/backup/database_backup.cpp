#include "backup/database_backup.h"
#include "backup/backup_error.h"
#include "backup/gzip_stream.h"
#include "backup/pipe_backup.h"
#include "data/data_folder.h"
#include "fb/db_error.h"
#include "fb/service.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace backup {

namespace {

// Puts a restore failure's reason under a fixed first line saying the existing database was left
// alone.
QString notRestored(const QString& reason) {
    return QStringLiteral("Yedek geri yüklenemedi; mevcut veri tabanına dokunulmadı.\n%1").arg(reason);
}

QString foreignOrDamaged(const QString& file) {
    return QStringLiteral("Dosya bozuk, eksik ya da bir veri tabanı yedeği değil: %1").arg(file);
}

} // namespace

// Any DbError counts as false, so a missing database, a refused account and an unreachable server
// look the same to the caller. Other exception types pass through.
bool databaseOpens(const QString& database, const fb::Account& account) {
    try {
        fb::Connection c;
        c.open(database, account);
        c.close();
        return true;
    } catch (const fb::DbError&) {
        return false;
    }
}

namespace {

// The engine's verbose restore says "restoring data for table X" and then "N records restored"; a
// table it says nothing about had no rows in the backup.
class RestoreLog {
  public:
    // Example: "restoring data for table PATIENTS" sets current_ to PATIENTS with 0 rows, and a
    // later "12 records restored" overwrites that with 12. A count line that comes before any
    // table line is ignored.
    void add(const QString& line) {
        static const QRegularExpression table(QStringLiteral("restoring data for table (.+)$"));
        static const QRegularExpression rows(QStringLiteral("(\\d+) records restored"));
        if (const auto m = table.match(line); m.hasMatch()) {
            current_ = m.captured(1).trimmed();
            // The zero entry keeps an announced table in the counts even when no count line
            // follows it.
            counts_[current_] = 0;
        } else if (const auto r = rows.match(line); r.hasMatch() && !current_.isEmpty()) {
            counts_[current_] = r.captured(1).toLongLong();
        }
    }
    const TableCounts& counts() const { return counts_; }

  private:
    // The table named last, to which the next count line is attributed.
    QString current_;
    TableCounts counts_;
};

// Doubles embedded quotes and wraps the name so it is used as a delimited, case-exact identifier:
// A"B becomes "A""B".
QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Every table the backup held rows for has them all, and no table has rows the backup did not hold.
void checkCounts(const TableCounts& fromBackup, const TableCounts& restored) {
    // First pass: each table the log named must exist in the restored database.
    for (auto it = fromBackup.begin(); it != fromBackup.end(); ++it) {
        if (!restored.contains(it.key()))
            throw BackupError(
                notRestored(QStringLiteral("%1 tablosu geri yüklenen veri tabanında yok.").arg(it.key())));
    }
    // Second pass: a table absent from the log is expected to be empty. Example: 5 restored rows
    // in a table the log never named fail against 0.
    for (auto it = restored.begin(); it != restored.end(); ++it) {
        const qint64 expected = fromBackup.value(it.key(), 0);
        if (it.value() != expected)
            throw BackupError(
                notRestored(QStringLiteral("%1 tablosunda yedekte %2, geri yüklenende %3 satır var.")
                                .arg(it.key())
                                .arg(expected)
                                .arg(it.value())));
    }
}

} // namespace

qint64 backupDatabase(const QString& database, const fb::Account& account, const QString& file,
                      const Progress& progress) {
    // Refuses an existing file up front, and all writing goes to the part file, so a finished
    // backup is never overwritten.
    if (QFileInfo::exists(file))
        throw BackupError(QStringLiteral("Yedek dosyası zaten var: %1").arg(file));
    const QString part = file + QStringLiteral(".part");
    try {
        GzipWriter out(part);
        // Progress is given uncompressed bytes taken in so far, not bytes written to disk.
        const auto write = [&](const char* data, qsizetype size) {
            out.write(data, size);
            if (progress)
                progress(out.bytesIn());
        };
        // Server paths go straight to the service stream. For a local database, a false return
        // means no pipe could be made, and the service stream is used instead; if
        // backupThroughPipe throws, there is no fallback.
        if (fb::Connection::isServerPath(database) || !backupThroughPipe(database, account, write)) {
            fb::Service service(database, account);
            service.backup(database, write);
        }
        // An empty stream fails before finish, so a valid but empty gzip file is never published.
        if (out.bytesIn() == 0)
            throw BackupError(QStringLiteral("Veri tabanı yedeği boş geldi: %1").arg(database));
        out.finish();
    } catch (const fb::DbError& e) {
        // out is destroyed when the try block is left, before this handler runs, so the part file
        // is already closed when it is removed.
        QFile::remove(part);
        throw BackupError(QStringLiteral("Yedek alınamadı: %1\n%2").arg(database, e.text()));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // Only reached after finish has flushed and synced. QFile::rename also fails when a file has
    // appeared at the final name since the check.
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw BackupError(QStringLiteral("Yedek dosyası yazılamadı: %1").arg(file));
    }
    // The compressed size on disk.
    return QFileInfo(file).size();
}

TableCounts countRows(const QString& database, const fb::Account& account) {
    fb::Connection c;
    c.open(database, account);
    TableCounts out;
    {
        fb::Transaction tr(c);
        QStringList tables;
        // User tables only: system flag 0, no view BLR and relation type 0.
        fb::Statement names(tr,
                            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                           "AND COALESCE(RDB$RELATION_TYPE, 0) = 0"));
        names.execute();
        // All names are fetched before any count statement runs in the same transaction.
        while (names.fetch())
            tables << names.value(0).toString();
        for (const QString& table : tables) {
            fb::Statement count(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table)));
            out[table] = count.scalar().toLongLong();
        }
        tr.commit();
    }
    c.close();
    return out;
}

TableCounts restoreDatabase(const QString& file, const QString& target, const fb::Account& account,
                            const Progress& progress) {
    const bool server = fb::Connection::isServerPath(target);
    // A server target cannot be tested as a file, so it counts as existing when it opens. A local
    // target counts as existing when its file exists.
    if (server ? databaseOpens(target, account) : QFileInfo::exists(target))
        throw BackupError(notRestored(QStringLiteral("Hedef veri tabanı zaten var: %1").arg(target)));
    // Built outside the try, so its failure leaves the catch handlers and removeDatabase unused.
    GzipReader in(file); // a missing or unreadable file is refused before anything is made
    // Holds a read failure from inside the callback. The callback returns 0 instead of throwing
    // through the engine.
    std::optional<BackupError> streamError;
    RestoreLog log;
    try {
        fb::Service service(target, account);
        service.restore(
            target,
            [&](char* buffer, qsizetype max) -> qsizetype {
                // After a failure, later calls end the stream again without reading.
                if (streamError)
                    return 0;
                try {
                    const qsizetype n = in.read(buffer, max);
                    if (progress)
                        progress(in.compressedRead());
                    return n;
                } catch (const BackupError& e) {
                    // Ends the stream: the engine gives up by itself and the service closes cleanly.
                    streamError = e;
                    return 0;
                }
            },
            [&](const QString& line) { log.add(line); });
        // A recorded read error fails the restore even when the engine itself reported success.
        if (streamError)
            throw *streamError;
        const TableCounts restored = countRows(target, account);
        checkCounts(log.counts(), restored);
        return restored;
    } catch (const BackupError&) {
        data::removeDatabase(target, account); // only ever a target this restore made
        // A read error is reported as a damaged or foreign file, not in the reader's own words.
        if (streamError)
            throw BackupError(notRestored(foreignOrDamaged(file)));
        // Other BackupErrors, such as a count mismatch, are already worded through notRestored and
        // go up unchanged.
        throw;
    } catch (const fb::DbError& e) {
        data::removeDatabase(target, account); // only ever a target this restore made
        if (streamError)
            throw BackupError(notRestored(foreignOrDamaged(file)));
        // The engine refuses what it cannot read as a backup with words of its own: both are said.
        throw BackupError(notRestored(QStringLiteral("%1\n%2").arg(foreignOrDamaged(file), e.text())));
    }
}

} // namespace backup
