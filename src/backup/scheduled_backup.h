#pragma once
#include "backup/database_backup.h"
#include <QStringList>
#include <functional>

namespace backup {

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
