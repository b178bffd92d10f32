#include "staged_folder.h"
#include "fb/connection.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace setup {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Folders "<name>.tmp-<pid>" beside the target whose set-up process no longer runs.
void removeAbandonedSiblings(const QString& local) {
    const QFileInfo target(local);
    const QRegularExpression re(
        QStringLiteral("^%1\\.tmp-([0-9]+)$").arg(QRegularExpression::escape(target.fileName())));
    const QDir parent = target.dir();
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const auto m = re.match(name);
        if (m.hasMatch() && !processAlive(m.captured(1).toLongLong()))
            QDir(parent.filePath(name)).removeRecursively();
    }
}

// A server writes into the folder as its own system user: the temporary folder gets the owner and
// mode that the administrator gave the prepared folder (or its parent).
void copyAccess(const QString& from, const QString& to) {
    struct stat st {};
    const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
    if (::stat(src.constData(), &st) != 0)
        return;
    // Only root may give a folder away; a group member keeps the group through the set-gid bit and
    // needs the mode. What cannot be copied shows up as the server's refusal to create the databases.
    const bool owned = ::chown(dst.constData(), st.st_uid, st.st_gid) == 0;
    const bool moded = ::chmod(dst.constData(), st.st_mode & 07777) == 0;
    Q_UNUSED(owned);
    Q_UNUSED(moded);
}

// A parent made for a group (set-gid, as the README prepares it): the data folder is the group's too,
// writable by every member, so that each may work in it.
bool sharedByGroup(const QString& parent) {
    struct stat st {};
    return ::stat(QFile::encodeName(parent).constData(), &st) == 0 && (st.st_mode & S_ISGID);
}

} // namespace

StagedFolder::StagedFolder(const QString& folder) {
    const bool server = fb::Connection::isServerPath(folder);
    const QString prefix = server ? folder.section(u':', 0, 0) + u':' : QString();
    local_ = QDir::cleanPath(server ? folder.section(u':', 1) : QDir(folder).absolutePath());
    target_ = prefix + local_;
    if (local_ == QLatin1String("/"))
        fail(QStringLiteral("Veri klasörü kök klasör olamaz."));

    const QFileInfo info(local_);
    const bool exists = info.exists();
    if (exists &&
        (!info.isDir() || !QDir(local_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        fail(QStringLiteral("Veri klasörü zaten var ve boş değil: %1").arg(local_));
    const QString parent = info.absolutePath();
    if (server && !QFileInfo(parent).isDir())
        fail(QStringLiteral(
                 "%1 bu makinede yok: kurulum, veri klasörünün bulunacağı sunucuda çalıştırılmalı ve "
                 "üst klasör hazırlanmış olmalı.")
                 .arg(parent));
    if (!QDir().mkpath(parent))
        fail(QStringLiteral("Klasör oluşturulamadı: %1").arg(parent));
    removeAbandonedSiblings(local_);

    localTmp_ = local_ + QStringLiteral(".tmp-") + QString::number(::getpid());
    QDir(localTmp_).removeRecursively();
    for (const QString& dir : {localTmp_, localTmp_ + QStringLiteral("/Bos_Data")}) {
        if (!QDir().mkdir(dir))
            fail(QStringLiteral("Klasör oluşturulamadı: %1").arg(dir));
        if (exists || server || sharedByGroup(parent))
            copyAccess(exists ? local_ : parent, dir);
    }
    path_ = prefix + localTmp_;
}

StagedFolder::~StagedFolder() {
    if (!committed_ && !localTmp_.isEmpty())
        QDir(localTmp_).removeRecursively();
}

void StagedFolder::commit() {
    // rename() also replaces an empty folder prepared in advance.
    const QByteArray from = QFile::encodeName(localTmp_), to = QFile::encodeName(local_);
    if (std::rename(from.constData(), to.constData()) != 0)
        fail(QStringLiteral("%1 yerine taşınamadı: %2")
                 .arg(local_, QString::fromLocal8Bit(std::strerror(errno))));
    committed_ = true;
}

} // namespace setup
