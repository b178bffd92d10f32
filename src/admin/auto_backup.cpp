/*
 * Decides at sign-in and at program end whether to back up the current company and the registry,
 * and reports failures. Sign-in checks that the folder can be made and written, reports any
 * failure recorded for each label, then backs up only when sign-in backups are set and no label's
 * status shows a start today. Both entry points go through run, which drives
 * backup::backupAndThinOut under the progress dialog; program end ignores the returned lines.
 */
#include "admin/auto_backup.h"

#include "admin/backup_progress.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "backup/scheduled_backup.h"
#include "data/registry_module.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {

// The current company's FIRMA_KODU value first, then the registry label; failures and startedOn
// both scan this same list.
QStringList labels() {
    const QString code =
        TFrm_DataModule_Firma::instance()->Tbl_Firmalar.value(QStringLiteral("FIRMA_KODU")).toString();
    return {code, backup::kRegistryLabel};
}

// Empty when no label has failure text, so the caller shows nothing; otherwise one line per
// failing label under a heading naming the folder.
QString failures(const QString& folder, const QDateTime& now) {
    QStringList out;
    for (const QString& label : labels())
        if (const QString text = backup::failureText(label, backup::readStatus(folder, label), now);
            !text.isEmpty())
            out << text;
    if (out.isEmpty())
        return {};
    return QStringLiteral("Son yedek alınamadı (yedek klasörü: %1).\n%2\nYedekleri kontrol ediniz; "
                          "sorun sürerse bilgisayarınızın yöneticisine başvurunuz.")
        .arg(QDir::toNativeSeparators(folder), out.join(u'\n'));
}

// A failure is recorded beside the backups, to be said at the next sign-in; returns the failures'
// lines, for saying now when someone is there to read them.
QStringList run(QWidget* parent, const settings::AppSettings& s) {
    BackupProgress progress(parent);
    QStringList failed;
    backup::backupAndThinOut(
        s.dataFolder(), session::account(), labels(), s.backupFolder(), s.backupKeep(),
        [&](bool failure, const QString& line) {
            // Only failure lines are kept; other lines are dropped.
            if (failure)
                failed << line;
        },
        [&](const QString& label) { progress.starting(label); }, progress.bytes());
    progress.close();
    return failed;
}

// The folder is made when missing; one that cannot be written would not even hold the record of
// the failure, so it is said at every sign-in while automatic backups are set.
bool folderUsable(const QString& folder) {
    // isDir and isWritable are still checked after mkpath, so a path that exists but is not a
    // writable folder fails.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir() && QFileInfo(folder).isWritable();
}

// Any label's last recorded start on that day counts, so a run stopped halfway today also stops
// another run.
bool startedOn(const QString& folder, const QDate& day) {
    for (const QString& label : labels())
        if (backup::readStatus(folder, label).started.date() == day)
            return true;
    return false;
}

} // namespace

void autoBackupAtSignIn(QWidget* parent, const QDateTime& now) {
    const settings::AppSettings s = session::appSettings();
    const QString folder = s.backupFolder();
    // A day-end-only setting still gets the folder check and failure report here.
    if (folder.isEmpty() || !(s.backupAtSignIn() || s.backupAtDayEnd()))
        return;
    if (!folderUsable(folder)) {
        msg::warning(parent, QStringLiteral("Otomatik yedek alınamıyor: yedek klasörü kullanılamıyor: %1\n"
                                            "%2 ayarını kontrol ediniz.")
                                 .arg(QDir::toNativeSeparators(folder),
                                      settings::AppSettings::describe(settings::Setting::BackupFolder)));
        return;
    }
    if (const QString text = failures(folder, now); !text.isEmpty())
        msg::warning(parent, text);
    // Failures are reported before this check, so they appear even when today's backup was already
    // started.
    if (!s.backupAtSignIn() || startedOn(folder, now.date()))
        return;
    if (const QStringList failed = run(parent, s); !failed.isEmpty())
        msg::warning(parent, QStringLiteral("Otomatik yedek alınamadı.\n%1").arg(failed.join(u'\n')));
}

void autoBackupAtProgramEnd(QWidget* parent, const QDateTime& now) {
    const settings::AppSettings s = session::appSettings();
    // Before the day-end time nothing is backed up; with a day-end time of 18:00, quitting at
    // 17:59 skips.
    if (s.backupFolder().isEmpty() || !s.backupAtDayEnd() || now.time() < s.dayEndTime())
        return;
    run(parent, s);
}

} // namespace admin
