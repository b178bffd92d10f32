/*
 * Runs backups per label and records each outcome with writeStatus beside the backups.
 * recordedBackup writes a running status, calls backupCompany, then rewrites the status as
 * succeeded or failed. backupAndThinOut calls it for each label, reports lines through the
 * callback, counts failures, and prunes old generations only after a verified backup.
 */
#include "backup/scheduled_backup.h"
#include "backup/backup_error.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "fb/db_error.h"
#include <QLocale>

namespace backup {

namespace {

QString size(qint64 bytes) {
    // Turkish locale, one decimal, traditional 1024-based units.
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString unverified(const BackupFile& f) {
    return QStringLiteral("%1: yedek doğrulanamadı: %2").arg(f.path, f.verification.problem);
}

} // namespace

BackupFile recordedBackup(const QString& dataFolder, const fb::Account& account, const QString& label,
                          const QString& folder, const QDateTime& moment, const Progress& progress) {
    // Recorded before the backup starts, so a run that never returns leaves the state Running.
    RunStatus status{RunStatus::Running, moment, {}, {}};
    writeStatus(folder, label, status);
    // Reuses the same status, keeping its start moment and stamping the end at recording time.
    const auto record = [&](RunStatus::State state, const QString& text) {
        status.state = state;
        status.text = text;
        status.ended = QDateTime::currentDateTime();
        writeStatus(folder, label, status);
    };
    try {
        const BackupFile f = backupCompany(dataFolder, account, label, folder, moment, progress);
        // An unverified backup is recorded as failed but returned, not thrown.
        if (f.verification.verified)
            record(RunStatus::Succeeded, f.path);
        else
            record(RunStatus::Failed, unverified(f));
        return f;
    } catch (const BackupError& e) {
        record(RunStatus::Failed, e.text());
        throw;
    } catch (const fb::DbError& e) {
        record(RunStatus::Failed, e.text());
        throw;
    }
}

int backupAndThinOut(const QString& dataFolder, const fb::Account& account, const QStringList& labels,
                     const QString& folder, int keep, const RunReport& report,
                     const std::function<void(const QString& label)>& starting, const Progress& progress) {
    int failed = 0;
    for (const QString& label : labels) {
        if (starting)
            starting(label);
        // Reports the label with the reason and counts it, so one label's failure never stops the
        // loop.
        const auto fail = [&](const QString& why) {
            report(true, QStringLiteral("%1: %2").arg(label, why));
            ++failed;
        };
        try {
            const BackupFile f =
                recordedBackup(dataFolder, account, label, folder, QDateTime::currentDateTime(), progress);
            // Skipping here keeps the older generations when the new backup is not verified.
            if (!f.verification.verified) {
                fail(unverified(f));
                continue;
            }
            report(false, QStringLiteral("%1: %2, doğrulandı").arg(f.path, size(f.size)));
            // Runs only for a verified backup, with keep as the number to retain.
            for (const QString& removed : removeOldBackups(folder, label, keep))
                report(false, QStringLiteral("%1: eski yedek silindi").arg(removed));
        } catch (const BackupError& e) {
            fail(e.text());
        } catch (const fb::DbError& e) {
            fail(e.text());
        }
    }
    return failed;
}

} // namespace backup
