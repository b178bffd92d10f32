#pragma once
#include <QDateTime>
#include <QString>

namespace backup {

// How the last backup of one database into a folder went, kept beside the backups ("<label>.durum.json")
// so that whoever signs in next can be told of a failure, whichever process or machine ran it.
struct RunStatus {
    enum State { None, Running, Succeeded, Failed };
    State state = None;
    QDateTime started;
    QDateTime ended;
    QString text; // the file written, or why it failed
};

QString statusPath(const QString& folder, const QString& label);
RunStatus readStatus(const QString& folder, const QString& label);
// Best effort: a folder that cannot be written has already failed the backup itself.
void writeStatus(const QString& folder, const QString& label, const RunStatus& status);

// The last backup's failure in words; empty when it succeeded, none ran, or it may still be running.
// A run without an outcome long after it began was stopped halfway (the machine was turned off).
QString failureText(const QString& label, const RunStatus& status, const QDateTime& now);

} // namespace backup
