#pragma once

#include "backup/database_backup.h"

#include <QProgressDialog>

// A busy bar while backups run, naming the database being backed up and the bytes so far; the
// engine's backup is not stopped halfway, so there is no cancel button.
class BackupProgress {
  public:
    explicit BackupProgress(QWidget* parent);
    void starting(const QString& label);
    backup::Progress bytes();
    void close() { dialog_.close(); }

  private:
    QProgressDialog dialog_;
    QString label_;
};
