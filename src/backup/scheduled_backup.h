#pragma once
#include "backup/company_backup.h"
#include <QStringList>
#include <functional>

namespace backup {

// One label (a company code, or kRegistryLabel) backed up into `folder` and verified, with how it went
// recorded beside the backups (backup_status.h) so that the next sign-in can say a failure: running
// first, then succeeded, or failed with the reason (a backup that is not verified has failed). Manual
// and automatic backups record alike. Throws BackupError or DbError after recording a failure.
BackupFile recordedBackup(const QString& dataFolder, const fb::Account& account, const QString& label,
                          const QString& folder, const QDateTime& moment, const Progress& progress = {});

// Hears each line of a run: a file written and verified, an old one removed, or a failure.
using RunReport = std::function<void(bool failure, const QString& line)>;

// One run over `labels` (company codes, or kRegistryLabel): each is backed up into `folder`, verified,
// and only then are its older generations beyond `keep` removed; how each went is recorded beside
// the backups (backup_status.h), so that the next sign-in can say a failure. `starting` hears the
// label before each backup, `progress` its bytes. Returns the number of labels that failed.
int backupAndThinOut(const QString& dataFolder, const fb::Account& account, const QStringList& labels,
                     const QString& folder, int keep, const RunReport& report,
                     const std::function<void(const QString& label)>& starting = {},
                     const Progress& progress = {});

} // namespace backup
