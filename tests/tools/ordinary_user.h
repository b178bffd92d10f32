#pragma once
// The installed program as a person without privileges uses it: a user of no group of the engine,
// with a home of their own, typing at the login on a display of their own.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace fixture {

// Under root a user and group id that no account has (setpriv needs none), so the user is in no
// group but its own; otherwise the user running the test, who is an ordinary one already.
struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
    QString home;

    static bool canSwitch() { return ::geteuid() == 0; }

    // Makes the home folder, owned by the user.
    static OrdinaryUser make(const QString& home, uid_t uid, gid_t gid) {
        QDir().mkpath(home + QStringLiteral("/.config"));
        if (canSwitch())
            for (const QString& dir : {home, home + QStringLiteral("/.config")})
                if (::chown(QFile::encodeName(dir).constData(), uid, gid) != 0)
                    qFatal("chown %s", qPrintable(dir));
        return {canSwitch() ? uid : ::geteuid(), canSwitch() ? gid : ::getegid(), home};
    }

    QString config() const { return home + QStringLiteral("/.config"); }
    QString settings() const { return config() + QStringLiteral("/molvena/Ayarlar"); }

    QProcessEnvironment environment(const QString& display = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        return env;
    }

    // Starts `program` as this user.
    void start(QProcess& p, const QString& program, const QStringList& args,
               const QString& display = {}) const {
        p.setProcessEnvironment(environment(display));
        p.setWorkingDirectory(home);
        if (canSwitch())
            p.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                                QStringLiteral("--clear-groups"), program} +
                        args);
        else
            p.start(program, args);
    }
};

// Whether a user of no group may go through every folder down to `path`.
inline bool othersCanReach(const QString& path) {
    for (QDir dir(QFileInfo(path).absoluteFilePath());; dir.cdUp()) {
        if (!(QFileInfo(dir.absolutePath()).permissions() & QFileDevice::ExeOther))
            return false;
        if (dir.isRoot())
            return true;
    }
}

// The build's programs where such a user can start them: the build folder itself, or, when it lies
// in a folder closed to others (a checkout in root's home), a copy in `scratch` of the programs and of
// what they read beside them.
inline QString buildForOthers(const QString& scratch) {
    const QString build = QStringLiteral(MOLVENA_BINARY_DIR);
    if (othersCanReach(build))
        return build;
    const QString copy = scratch + QStringLiteral("/build");
    for (const QString& name : {QStringLiteral("Rapor"), QStringLiteral("translations")}) {
        QDirIterator files(build + u'/' + name, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = copy + from.mid(build.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
    for (const char* program : {"molvena", "molvena-setup", "molvena-server-question"})
        QFile::copy(build + u'/' + QLatin1String(program), copy + u'/' + QLatin1String(program));
    QDirIterator all(copy, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo f(all.next());
        ::chmod(QFile::encodeName(f.filePath()).constData(), f.isDir() || f.isExecutable() ? 0755 : 0644);
    }
    ::chmod(QFile::encodeName(copy).constData(), 0755);
    return copy;
}

// Whether the process of `pid` holds a file whose name ends so.
inline bool holdsOpen(qint64 pid, const QString& fileName) {
    // setpriv replaces itself with the program, so the pid is the program's own.
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid),
                     QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget().endsWith(QLatin1Char('/') + fileName))
            return true;
    return false;
}

// A virtual X display, and a keyboard that types on whichever window has the focus.
class VirtualDisplay {
  public:
    VirtualDisplay(); // not up when Xvfb is missing or no display number is free
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool isUp() const { return display_ != nullptr; }
    QString name() const { return name_; }
    // Letters, digits and "\n" (Enter), with Shift for capitals.
    void type(const QString& text);

  private:
    QProcess xvfb_;
    QString name_;
    void* display_ = nullptr;
};

} // namespace fixture
