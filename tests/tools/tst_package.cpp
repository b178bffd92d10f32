// The Debian package, built from this build tree: what it installs and where, the dependencies it
// names, and the installed program started from a scratch root to its login window.
#include "ordinary_user.h"
#include "settings/ini_file.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct Run {
    int code = -1;
    QString out;
};

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput())};
}

// "Key=value" lines of a desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString& path) {
    QFile f(path);
    QMap<QString, QString> keys;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void installsProgramDesktopEntryAndIcon();
    void namesItsDependencies();
    void followsDebiansRules();
    void installedProgramReachesTheLogin();
    void ordinaryUsersShareOneDataFolder();

  private:
    QString installed(const char* program) const {
        return root_ + QStringLiteral("/usr/bin/") + QLatin1String(program);
    }
    QTemporaryDir scratch_;
    QString deb_;
    QString root_; // where the package was unpacked
};

void TestPackage::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb is missing: the .deb is neither built nor tried here");
    QVERIFY(scratch_.isValid());
    const Run cpack =
        run(QStringLiteral(MOLVENA_CPACK),
            {QStringLiteral("--config"), QStringLiteral(MOLVENA_BINARY_DIR "/CPackConfig.cmake"),
             QStringLiteral("-B"), scratch_.filePath(QStringLiteral("paket"))});
    QVERIFY2(cpack.code == 0, qPrintable(cpack.out));
    const QStringList debs =
        QDir(scratch_.filePath(QStringLiteral("paket"))).entryList({QStringLiteral("*.deb")});
    QCOMPARE(debs.size(), 1);
    deb_ = scratch_.filePath(QStringLiteral("paket/") + debs[0]);
    root_ = scratch_.filePath(QStringLiteral("kok"));
    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root_});
    QVERIFY2(unpack.code == 0, qPrintable(unpack.out));
}

void TestPackage::installsProgramDesktopEntryAndIcon() {
    const QDir usr(root_ + QStringLiteral("/usr"));
    for (const char* program : {"molvena", "molvena-setup", "molvena-backup"}) {
        const QFileInfo command(usr.filePath(QStringLiteral("bin/") + QLatin1String(program)));
        QVERIFY2(command.isSymLink(), program);
        QCOMPARE(command.canonicalFilePath(),
                 QFileInfo(usr.filePath(QStringLiteral("lib/molvena/") + QLatin1String(program)))
                     .canonicalFilePath());
        QVERIFY(command.isExecutable());
    }
    // Report templates and translations beside the program; no settings: those are the user's.
    const QDir program(usr.filePath(QStringLiteral("lib/molvena")));
    const QStringList templates =
        QDir(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor")).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(program.exists(QStringLiteral("Rapor")));
    QCOMPARE(QDir(program.filePath(QStringLiteral("Rapor"))).entryList(QDir::Files | QDir::Hidden),
             templates);
    QVERIFY(QFile::exists(program.filePath(QStringLiteral("translations/qtbase_tr.qm"))));
    QVERIFY(!program.exists(QStringLiteral("Ayarlar")));
    // The question about a silent server is asked by a program of its own, found beside the program.
    QVERIFY(QFileInfo(program.filePath(QStringLiteral("molvena-server-question"))).isExecutable());

    const auto entry = desktopEntry(usr.filePath(QStringLiteral("share/applications/molvena.desktop")));
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Molvena Takip Programı"));
    QVERIFY(entry.value(QStringLiteral("Comment")).contains(QStringLiteral("Veteriner klinikleri")));
    const QStringList categories =
        entry.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(categories.contains(QStringLiteral("Office")));
    QVERIFY(categories.contains(QStringLiteral("MedicalSoftware")));
    // What the entry starts and shows is what the package installs.
    QVERIFY(
        QFileInfo(usr.filePath(QStringLiteral("bin/") + entry.value(QStringLiteral("Exec")))).isExecutable());
    QVERIFY(QFile::exists(usr.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") +
                                       entry.value(QStringLiteral("Icon")) + QStringLiteral(".svg"))));
}

void TestPackage::namesItsDependencies() {
    const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QStringLiteral("Package"),
                                                        QStringLiteral("Depends")});
    QCOMPARE(fields.code, 0);
    QVERIFY2(fields.out.startsWith(QStringLiteral("Package: molvena\n")), qPrintable(fields.out));
    // The libraries it links and what it loads at run time: a local data folder needs the engine.
    for (const char* package : {"libqt6widgets6", "libqt6charts6", "libzint", "libfbclient2", "libsodium",
                                "firebird3.0-server-core", "libqt6svg6"})
        QVERIFY2(fields.out.contains(QLatin1String(package)), package);
}

// lintian finds neither an error nor a warning: copyright, changelog, manual pages, nothing extra.
void TestPackage::followsDebiansRules() {
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is missing (scripts/install-deps installs it)");
    const Run lintian = run(QStringLiteral("lintian"), {deb_});
    QStringList findings;
    for (const QString& line : lintian.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
            findings << line;
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    QVERIFY2(lintian.code == 0, qPrintable(lintian.out));
    const Run files = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb_});
    for (const char* path : {"./usr/share/doc/molvena/copyright", "./usr/share/doc/molvena/changelog.gz",
                             "./usr/share/man/man1/molvena.1.gz", "./usr/share/man/man1/molvena-setup.1.gz"})
        QVERIFY2(files.out.contains(QLatin1String(path)), path);
    QVERIFY(!files.out.contains(QLatin1String(".gitkeep")));
}

void TestPackage::installedProgramReachesTheLogin() {
    // An ordinary user of the installed program: settings in the user's configuration folder, made by
    // the installed setup tool, and a data folder in the user's home.
    QVERIFY(::chmod(QFile::encodeName(scratch_.path()).constData(), 0755) == 0);
    const auto user = fixture::OrdinaryUser::make(scratch_.filePath(QStringLiteral("ev")), 61003, 61003);
    const QString data = user.home + QStringLiteral("/veri");
    QProcess setup;
    user.start(setup, installed("molvena-setup"),
               {QStringLiteral("--data"), data, QStringLiteral("--settings"), user.settings(),
                QStringLiteral("--password"), QStringLiteral("gizli")});
    QVERIFY(setup.waitForFinished(300000));
    QVERIFY2(setup.exitCode() == 0, qPrintable(QString::fromLocal8Bit(setup.readAll())));

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    user.start(program, installed("molvena"), {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    // The login window is up once the registry that the user's settings name is open; it then waits
    // for a person. (Missing settings, a missing engine or library end it or stop it before that.)
    const bool waiting = QTest::qWaitFor(
        [&] {
            return program.state() != QProcess::Running ||
                   fixture::holdsOpen(pid, QStringLiteral("FIRMA.FDB"));
        },
        60000);
    QVERIFY2(waiting && program.state() == QProcess::Running, qPrintable(program.readAll()));
    QTest::qWait(1000);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

namespace {

// The login of a program started on the display: up once the registry is open, signed in once the
// company's database is open too.
bool signIn(QProcess& program, fixture::VirtualDisplay& display, const QString& companyFile) {
    const qint64 pid = program.processId();
    if (!QTest::qWaitFor([&] { return fixture::holdsOpen(pid, QStringLiteral("FIRMA.FDB")); }, 60000))
        return false;
    QTest::qWait(1500); // the window mapped and focused
    display.type(QStringLiteral("KLINIK\nadmin\ngizli\n"));
    return QTest::qWaitFor([&] { return fixture::holdsOpen(pid, companyFile); }, 30000);
}

QString output(QProcess& p) {
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

// Two users of a group share one data folder, as a practice's staff on one machine: the set-up as one
// of them, each signing in through the installed program, one after the other; while one works the
// other opens nothing. Neither is in the engine's group.
void TestPackage::ordinaryUsersShareOneDataFolder() {
    if (!fixture::OrdinaryUser::canSwitch())
        QSKIP("two users need root to switch to them");
    fixture::VirtualDisplay display;
    if (!display.isUp())
        QSKIP("no virtual display (Xvfb)");
    QVERIFY(::chmod(QFile::encodeName(scratch_.path()).constData(), 0755) == 0);
    const gid_t clinic = 61000;
    const auto a = fixture::OrdinaryUser::make(scratch_.filePath(QStringLiteral("ev-a")), 61001, clinic);
    const auto b = fixture::OrdinaryUser::make(scratch_.filePath(QStringLiteral("ev-b")), 61002, clinic);
    // Prepared once by the administrator: a parent folder of the group, set-gid.
    const QString shared = scratch_.filePath(QStringLiteral("ortak"));
    QVERIFY(QDir().mkpath(shared));
    const QByteArray sharedName = QFile::encodeName(shared);
    QVERIFY(::chown(sharedName.constData(), 0, clinic) == 0 && ::chmod(sharedName.constData(), 02770) == 0);
    const QString data = shared + QStringLiteral("/veri");

    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    a.start(setup, installed("molvena-setup"),
            {QStringLiteral("--data"), data, QStringLiteral("--settings"), a.settings(),
             QStringLiteral("--company"), QStringLiteral("KLINIK"), QStringLiteral("--password"),
             QStringLiteral("gizli")});
    QVERIFY(setup.waitForFinished(300000));
    QVERIFY2(setup.exitCode() == 0, qPrintable(output(setup)));
    const QStringList companies =
        QDir(data).entryList({QStringLiteral("*.Fdb")}, QDir::Files | QDir::CaseSensitive);
    QCOMPARE(companies.size(), 1);
    // The second user's settings name the same folder.
    QVERIFY(QDir().mkpath(b.settings()));
    settings::IniFile(b.settings() + QStringLiteral("/Db_Ayar.ini"))
        .writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), data);
    QVERIFY(QProcess::execute(
                QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(b.uid).arg(clinic), b.config()}) == 0);

    QProcess first;
    a.start(first, installed("molvena"), {}, display.name());
    QVERIFY2(signIn(first, display, companies[0]), qPrintable(output(first)));

    // The second program finds the files in use: it opens none of them and the first works on.
    QProcess second;
    b.start(second, installed("molvena"), {});
    QVERIFY(second.waitForStarted());
    QTest::qWait(5000);
    QCOMPARE(second.state(), QProcess::Running); // its message waits for a person
    QVERIFY(!fixture::holdsOpen(second.processId(), QStringLiteral("FIRMA.FDB")));
    QVERIFY(!fixture::holdsOpen(second.processId(), companies[0]));
    second.kill();
    second.waitForFinished();
    QVERIFY(fixture::holdsOpen(first.processId(), companies[0]));
    first.terminate();
    QVERIFY(first.waitForFinished(30000));

    b.start(second, installed("molvena"), {}, display.name());
    QVERIFY2(signIn(second, display, companies[0]), qPrintable(output(second)));
    second.terminate();
    QVERIFY(second.waitForFinished(30000));

    // The engine's lock files lie in the folder, usable by the whole group.
    const QFileInfoList locks = QDir(data + QStringLiteral("/.lock")).entryInfoList(QDir::Files);
    QVERIFY(!locks.isEmpty());
    for (const QFileInfo& f : locks)
        if (f.fileName() != QLatin1String("fb_rename_guard"))
            QVERIFY2(f.groupId() == clinic && (f.permissions() & QFile::WriteGroup),
                     qPrintable(f.fileName()));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
