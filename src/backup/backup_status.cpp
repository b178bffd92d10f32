/*
 * Keeps a backup run's outcome in a small JSON file beside the backups, named from the label
 * through fileLabel, and turns it back into a message. writeStatus and readStatus map RunStatus
 * onto the keys durum, baslangic, bitis and aciklama, with the state stored as an entry of
 * kStates; failureText looks only at the state and start time.
 */
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace backup {

namespace {

// Far longer than any backup and its verification runs.
constexpr int kStoppedAfterHours = 6;
const QString kDateFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// Indexed by RunStatus::State, so the entries must stay in the enum's order.
const char* const kStates[] = {"", "suruyor", "basarili", "basarisiz"};

} // namespace

QString statusPath(const QString& folder, const QString& label) {
    return QDir(folder).filePath(fileLabel(label) + QStringLiteral(".durum.json"));
}

RunStatus readStatus(const QString& folder, const QString& label) {
    QFile f(statusPath(folder, label));
    RunStatus s;
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    const QString state = o.value(QStringLiteral("durum")).toString();
    // Starting at 1 means a missing or unknown state string leaves the state None, as does a file
    // that is absent or not JSON.
    for (int i = 1; i < 4; ++i)
        if (state == QLatin1String(kStates[i]))
            s.state = RunStatus::State(i);
    s.started = QDateTime::fromString(o.value(QStringLiteral("baslangic")).toString(), Qt::ISODate);
    s.ended = QDateTime::fromString(o.value(QStringLiteral("bitis")).toString(), Qt::ISODate);
    s.text = o.value(QStringLiteral("aciklama")).toString();
    return s;
}

void writeStatus(const QString& folder, const QString& label, const RunStatus& status) {
    QJsonObject o{{QStringLiteral("durum"), QLatin1String(kStates[status.state])},
                  {QStringLiteral("baslangic"), status.started.toString(Qt::ISODate)},
                  {QStringLiteral("bitis"), status.ended.toString(Qt::ISODate)},
                  {QStringLiteral("aciklama"), status.text}};
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a reader
    // never sees half a status.
    QSaveFile f(statusPath(folder, label));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(o).toJson());
        f.commit();
    }
}

QString failureText(const QString& label, const RunStatus& status, const QDateTime& now) {
    const QString when = status.started.toString(kDateFormat);
    if (status.state == RunStatus::Failed)
        return QStringLiteral("%1: %2 tarihinde başlayan yedek alınamadı. %3").arg(label, when, status.text);
    // Example: a run marked Running that started at 08:00 and is still so at 14:01 is past the six
    // hours and is reported as stopped halfway.
    if (status.state == RunStatus::Running && status.started.addSecs(kStoppedAfterHours * 3600) < now)
        return QStringLiteral("%1: %2 tarihinde başlayan yedek yarıda kaldı (program ya da bilgisayar "
                              "yedek bitmeden kapanmış olabilir).")
            .arg(label, when);
    return {};
}

} // namespace backup
