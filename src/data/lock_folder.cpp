#include "data/lock_folder.h"
#include "fb/connection.h"
#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// Checked as the effective user, the one the engine's calls run as.
bool canUse(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

QString cannotWrite(const QString& dataFolder) {
    return QStringLiteral("Veri klasörüne yazılamıyor: %1. Programı kullanan her kullanıcı bu klasöre ve "
                          "içindeki dosyalara yazabilmelidir. Klasörü bu kullanıcıya verin ya da "
                          "kullanıcıları ortak bir gruba alıp gruba yazma izni verin (örnek: "
                          "sudo chgrp -R klinik %1 && sudo chmod -R g+rwX %1 && "
                          "sudo find %1 -type d -exec chmod g+s {} +).")
        .arg(dataFolder);
}

QString cannotUseLock(const QString& lock) {
    return QStringLiteral("Kilit klasörü kullanılamıyor: %1. İçindeki dosyaları başka bir kullanıcı "
                          "açmış (örneğin program root olarak çalıştırılmış). Programı kimse "
                          "kullanmıyorken bu klasörü silin, program onu yeniden açar: rm -r %1")
        .arg(lock);
}

// The lock folder takes the data folder's group and, when the group may write, the set-gid bit, so
// that lock files made by one member of the group can be opened by the others.
void makeLockFolder(const QString& dataFolder, const QString& lock) {
    struct stat st {};
    const QByteArray data = QFile::encodeName(dataFolder), path = QFile::encodeName(lock);
    if (::stat(data.constData(), &st) != 0 || ::mkdir(path.constData(), 0700) != 0)
        return;
    const bool shared = (st.st_mode & S_IWGRP) != 0;
    if (shared && ::chown(path.constData(), uid_t(-1), st.st_gid) != 0)
        return; // not a member of the folder's group: the folder stays this user's own
    ::chmod(path.constData(), shared ? 02770 : 0700);
}

// Every lock file must be readable and writable; the engine's rename guard is opened by its maker only.
bool lockFilesUsable(const QString& lock) {
    const QFileInfoList files = QDir(lock).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        if (f.fileName() != QLatin1String("fb_rename_guard") && !canUse(f.filePath(), R_OK | W_OK))
            return false;
    return true;
}

} // namespace

QString lockFolderOf(const QString& dataFolder) {
    if (dataFolder.trimmed().isEmpty() || fb::Connection::isServerPath(dataFolder))
        return {};
    return QDir(dataFolder).absoluteFilePath(QStringLiteral(".lock"));
}

QString useLockFolderOf(const QString& dataFolder) {
    const QString lock = lockFolderOf(dataFolder);
    if (lock.isEmpty() || !QFileInfo(dataFolder).isDir())
        return {};
    if (!canUse(dataFolder, R_OK | W_OK | X_OK))
        return cannotWrite(dataFolder);
    if (!QFileInfo::exists(lock))
        makeLockFolder(dataFolder, lock);
    if (!QFileInfo(lock).isDir() || !canUse(lock, R_OK | W_OK | X_OK) || !lockFilesUsable(lock))
        return cannotUseLock(lock);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    return {};
}

} // namespace data
