#include "backup/scheduled_backup.h"
#include "backup/backup_error.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "fb/db_error.h"
#include <QLocale>

namespace backup {

namespace {

QString size(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

int backupAndThinOut(const QString& dataFolder, const fb::Account& account, const QStringList& labels,
                     const QString& folder, int keep, const RunReport& report,
                     const std::function<void(const QString& label)>& starting, const Progress& progress) {
    int failed = 0;
    for (const QString& label : labels) {
        if (starting)
            starting(label);
        RunStatus status{RunStatus::Running, QDateTime::currentDateTime(), {}, {}};
        writeStatus(folder, label, status);
        const auto fail = [&](const QString& why) {
            report(true, QStringLiteral("%1: %2").arg(label, why));
            status.state = RunStatus::Failed;
            status.text = why;
            ++failed;
        };
        try {
            const BackupFile f = backupCompany(dataFolder, account, label, folder, status.started, progress);
            if (f.verification.verified) {
                report(false, QStringLiteral("%1: %2, doğrulandı").arg(f.path, size(f.size)));
                for (const QString& removed : removeOldBackups(folder, label, keep))
                    report(false, QStringLiteral("%1: eski yedek silindi").arg(removed));
                status.state = RunStatus::Succeeded;
                status.text = f.path;
            } else {
                fail(QStringLiteral("%1: yedek doğrulanamadı: %2").arg(f.path, f.verification.problem));
            }
        } catch (const BackupError& e) {
            fail(e.text());
        } catch (const fb::DbError& e) {
            fail(e.text());
        }
        status.ended = QDateTime::currentDateTime();
        writeStatus(folder, label, status);
    }
    return failed;
}

} // namespace backup
