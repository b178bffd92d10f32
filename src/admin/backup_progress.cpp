/*
 * A modal, uncancellable busy dialog whose label names the item being backed up and, through the
 * bytes callback, the size copied so far.
 */
#include "admin/backup_progress.h"

#include <QApplication>
#include <QLocale>

BackupProgress::BackupProgress(QWidget* parent) : dialog_(parent) {
    dialog_.setWindowTitle(QStringLiteral("Yedekle"));
    dialog_.setCancelButton(nullptr);
    dialog_.setRange(0, 0);
    dialog_.setMinimumDuration(0);
    dialog_.setWindowModality(Qt::WindowModal);
}

void BackupProgress::starting(const QString& label) {
    label_ = label;
    dialog_.setLabelText(QStringLiteral("%1 yedekleniyor...").arg(label));
    QApplication::processEvents();
}

backup::Progress BackupProgress::bytes() {
    return [this](qint64 n) {
        dialog_.setLabelText(
            QStringLiteral("%1 yedekleniyor... %2")
                .arg(label_,
                     QLocale(QLocale::Turkish).formattedDataSize(n, 1, QLocale::DataSizeTraditionalFormat)));
        // Repaints during the copy while excluding user input, so nothing can be clicked
        // mid-backup.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}
