#pragma once

#include <QDateTime>

class QWidget;

namespace admin {

// The automatic backup of the signed-in company and the registry, as the settings ask ([YEDEK] in
// Db_Ayar.ini). It runs in this process under a progress bar: the embedded engine opens a database
// file in one process only, so a separate backup process could not reach a local data folder while
// the program is signed in. Each run records how it went beside the backups.

// At sign-in: says in words when the last backup failed or was stopped halfway, then backs up when
// backups at sign-in are set and none was started today.
void autoBackupAtSignIn(QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());

// As the program ends: backs up when backups at the day's end are set and the day-end time has come.
void autoBackupAtProgramEnd(QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());

} // namespace admin
