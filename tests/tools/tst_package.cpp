// The Debian package, built from this build tree: what it installs and where, the dependencies it
// names, and the installed program started from a scratch root to its login window.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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

bool holdsOpen(qint64 pid, const QString& fileName) {
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid),
                     QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget().endsWith(QLatin1Char('/') + fileName))
            return true;
    return false;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void installsProgramDesktopEntryAndIcon();
    void namesItsDependencies();
    void installedProgramReachesTheLogin();

  private:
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
    for (const char* package :
         {"libqt6widgets6", "libfbclient2", "libsodium", "firebird3.0-server-core", "libqt6svg6"})
        QVERIFY2(fields.out.contains(QLatin1String(package)), package);
}

void TestPackage::installedProgramReachesTheLogin() {
    // A user of the installed program: settings in the user's configuration folder, made by the
    // installed setup tool.
    const QString home = scratch_.filePath(QStringLiteral("ev"));
    const QString config = home + QStringLiteral("/.config");
    const QString data = scratch_.filePath(QStringLiteral("veri"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run setup = run(root_ + QStringLiteral("/usr/bin/molvena-setup"),
                          {QStringLiteral("--data"), data, QStringLiteral("--settings"),
                           config + QStringLiteral("/molvena/Ayarlar"), QStringLiteral("--password"),
                           QStringLiteral("gizli")},
                          env);
    QVERIFY2(setup.code == 0, qPrintable(setup.out));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(root_ + QStringLiteral("/usr/bin/molvena"), {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    // The login window is up once the registry that the user's settings name is open; it then waits
    // for a person. (Missing settings, a missing engine or library end it or stop it before that.)
    const bool waiting = QTest::qWaitFor(
        [&] { return program.state() != QProcess::Running || holdsOpen(pid, QStringLiteral("FIRMA.FDB")); },
        60000);
    QVERIFY2(waiting && program.state() == QProcess::Running, qPrintable(program.readAll()));
    QTest::qWait(1000);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
