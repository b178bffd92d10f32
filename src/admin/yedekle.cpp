/*
 * Backs up the signed-in company's database and then the registry into a folder the user picks,
 * one after the other behind a single progress window. Each backup is made by
 * backup::recordedBackup, which is handed the data folder, the signed-in account, the label, the
 * target folder, one shared moment and the progress window's byte counter. The outcome is
 * collected into one line per file, and a final message lists them. The first backup or database
 * error closes the progress window, shows the error and ends the run.
 */
#include "admin/yedekle.h"

#include "admin/backup_progress.h"

#include "backup/backup_error.h"
#include "backup/scheduled_backup.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

#include <QFileInfo>
#include <QLocale>

namespace admin {

namespace {

// Sizes are written in Turkish with one decimal and the traditional 1024-based units, so 1536
// bytes reads as 1,5 KB with the Turkish decimal comma.
QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

void backupSignedInCompany(QWidget* parent) {
    // A cancelled folder dialog gives an empty name, and nothing is backed up.
    const QString folder = filedlg::folderName(parent, QStringLiteral("Yedeklerin Yazılacağı Klasör"));
    if (folder.isEmpty())
        return;
    const QString code =
        TFrm_DataModule_Firma::instance()->Tbl_Firmalar.value(QStringLiteral("FIRMA_KODU")).toString();
    const QString dataFolder = session::appSettings().dataFolder();

    BackupProgress progress(parent);

    QStringList lines;
    bool allVerified = true;
    // Both backups are handed the same moment, taken once before the loop.
    const QDateTime moment = QDateTime::currentDateTime();
    // The company's code comes first and then the registry's label, so a failure in the company's
    // backup stops the run before the registry is tried.
    for (const QString& label : {code, backup::kRegistryLabel}) {
        progress.starting(label);
        try {
            const backup::BackupFile f = backup::recordedBackup(dataFolder, session::account(), label, folder,
                                                                moment, progress.bytes());
            // Stays true only while every file so far has verified; a single unverified file turns
            // the closing message from info into a warning.
            allVerified = allVerified && f.verification.verified;
            lines << QStringLiteral("%1 (%2) %3")
                         .arg(QFileInfo(f.path).fileName(), sizeText(f.size),
                              f.verification.verified
                                  ? QStringLiteral("doğrulandı")
                                  : QStringLiteral("DOĞRULANAMADI: ") + f.verification.problem);
        } catch (const backup::BackupError& e) {
            // The progress window is closed before the error is shown, and the return skips the
            // summary, so a file already written is not listed.
            progress.close();
            msg::error(parent, QStringLiteral("Yedek alınamadı."), e.text());
            return;
        } catch (const fb::DbError& e) {
            progress.close();
            msg::error(parent, QStringLiteral("Yedek alınamadı."), e.text());
            return;
        }
    }
    progress.close();
    const QString text = QStringLiteral("Yedekler %1 klasörüne yazıldı:\n%2").arg(folder, lines.join(u'\n'));
    if (allVerified)
        msg::info(parent, text);
    else
        msg::warning(parent, text);
}

} // namespace admin
