/*
 * Drives the molvena-setup tool built in this tree as a child process, giving it arguments and a
 * password on standard input or in a file, and checks what it leaves: databases read through
 * fb::Connection, settings read through IniFile, and a sign-in through the login window. init()
 * gives each test a fresh temporary folder, and cleanup() shuts down any session, clears the
 * settings folder and resets the message-box records so the next test starts from nothing. The
 * file-local helpers read a column or a single value by SQL, list unfinished .tmp-* folders, and
 * sample each table's generator against its keys. Tests that act as other users skip unless root
 * can switch users; some also need a virtual display.
 */
#include "app/application.h"
#include "app/giris.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/lock_folder.h"
#include "data/registry_module.h"
#include "data/server_account.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "ordinary_user.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "settings/remembered_password.h"
#include "widgets/message_box.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Outcome of one tool run; standard output and standard error stay apart so a test can check that
// a password appears in neither.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

QString toolPath() {
    return QStringLiteral(MOLVENA_BINARY_DIR "/molvena-setup");
}

// Closing the write channel after writing gives a tool reading "-" its end of input, even when
// input is empty. After 300000 ms (five minutes) the tool is killed, and the crash exit then makes
// the code -1.
Result runTool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(toolPath(), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Returns the first column of every row as text. It opens a connection of its own, so no session
// has to be open.
QStringList column(const QString& database, const fb::Account& account, const QString& sql) {
    fb::Connection c;
    c.open(database, account);
    fb::Transaction tr(c);
    fb::Statement st(tr, sql);
    st.execute();
    QStringList out;
    while (st.fetch())
        out << st.value(0).toString();
    return out;
}

// An empty string when the query yields no rows.
QString scalar(const QString& database, const fb::Account& account, const QString& sql) {
    const QStringList values = column(database, account, sql);
    return values.isEmpty() ? QString() : values.first();
}

// Folders left beside the target by set-ups that did not finish.
QStringList leftovers(const QString& target) {
    // Directories in the target's parent named after the target plus ".tmp-", e.g.
    // /tmp/x/veri.tmp-abc for /tmp/x/veri; QDir::Hidden lists such names even when they begin with
    // a dot.
    const QFileInfo info(target);
    return info.dir().entryList({info.fileName() + QStringLiteral(".tmp-*")}, QDir::Dirs | QDir::Hidden);
}

// The stored password hash of a user, read from the registry FIRMA.FDB of the folder.
QString storedPassword(const QString& folder, const fb::Account& account, const QString& user) {
    return scalar(data::databasePath(folder, "FIRMA.FDB"), account,
                  QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = '%1'").arg(user));
}

// Tables with an ID column and a generator of their own: (table, rows, highest ID, next value drawn).
struct KeyState {
    QString table;
    qint64 rows;
    qint64 highest;
    // Drawn with GEN_ID(..., 1), so reading it advances the generator by one.
    qint64 next;
};

// Table names come from the user generators by dropping the first four and the last three
// characters, e.g. GEN_HASTA_ID gives HASTA, so each such generator must be named GEN_<table>_ID
// and its table must have an ID column. Every call draws one value from each generator.
QList<KeyState> keyStates(const QString& database, const fb::Account& account) {
    fb::Connection c;
    c.open(database, account);
    fb::Transaction tr(c);
    QStringList tables;
    {
        // A null system flag counts as 0, so user generators whose flag is unset are still read.
        fb::Statement st(tr, "SELECT TRIM(g.RDB$GENERATOR_NAME) FROM RDB$GENERATORS g "
                             "WHERE COALESCE(g.RDB$SYSTEM_FLAG, 0) = 0");
        st.execute();
        while (st.fetch())
            tables << st.value(0).toString().mid(4).chopped(3);
    }
    QList<KeyState> out;
    for (const QString& t : tables) {
        fb::Statement keys(tr, QStringLiteral("SELECT COUNT(*), COALESCE(MAX(ID), 0) FROM %1").arg(t));
        keys.execute();
        keys.fetch();
        const qint64 rows = keys.value(0).toLongLong(), highest = keys.value(1).toLongLong();
        // The cursor is closed after its single row, before the generator statement runs in the
        // same transaction.
        keys.closeCursor();
        fb::Statement gen(tr, QStringLiteral("SELECT GEN_ID(GEN_%1_ID, 1) FROM RDB$DATABASE").arg(t));
        out << KeyState{t, rows, highest, gen.scalar().toLongLong()};
    }
    return out;
}

// Permission bits including set-uid, set-gid and sticky; 0 when stat fails, so a missing file
// never equals 0600.
mode_t fileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

class TestSetup : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void passwordSourcesAndFreshKeys_data();
    void passwordSourcesAndFreshKeys();
    void interruptedSetupLeavesNothing_data();
    void interruptedSetupLeavesNothing();
    void refusesFolderWithData();
    void generatorsRaisedToKeys_data();
    void generatorsRaisedToKeys();
    void serverFolderGetsOwnAccount();
    void helpExplainsEveryOption();
    void ordinaryUserSetsUpAndSignsIn();
    void folderTheUserCannotUse_data();
    void folderTheUserCannotUse();

  private:
    // Arguments every run shares; tests append a password source. Some replace an entry found by
    // indexOf, such as "KLINIK", so these values must stay distinct within the list.
    QStringList baseArgs() const {
        return {"--data", target_, "--settings", settings_, "--company", "KLINIK", "--user", "admin"};
    }
    QString dbAyar() const { return QDir(settings_).filePath("Db_Ayar.ini"); }

    // Replaced in each init(), which deletes the previous temporary folder and everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString target_;
    QString settings_;
};

// Neither folder is created here; making them is the tool's job.
void TestSetup::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    target_ = dir_->filePath("veri");
    settings_ = dir_->filePath("Ayarlar");
}

// Runs after every test, even a failed one, so a session opened by a sign-in does not carry into
// the next test.
void TestSetup::cleanup() {
    session::shutdown();
    session::setSettingsFolder({});
    msg::testing::reset();
}

// The file row shows that only the first line counts and its trailing CR is dropped:
// "dosya-şifresi\r\nikinci satır" gives "dosya-şifresi".
void TestSetup::passwordSourcesAndFreshKeys_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("demo");
    QTest::newRow("standard input, demo data") << "-" << QByteArray("gizli şifre\n") << "gizli şifre" << true;
    QTest::newRow("file with CRLF") << "file" << QByteArray("dosya-şifresi\r\nikinci satır\n")
                                    << "dosya-şifresi" << false;
}

void TestSetup::passwordSourcesAndFreshKeys() {
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QFETCH(bool, demo);
    QStringList args = baseArgs();
    QByteArray input;
    if (source == "-") {
        args << "--password-file"
             << "-";
        input = content;
    } else {
        QFile f(dir_->filePath("sifre.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        args << "--password-file" << f.fileName();
    }
    if (demo)
        args << "--demo"
             << "--patients"
             << "40";
    const Result r = runTool(args, input);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The password is never echoed to standard output.
    QVERIFY(!r.out.contains(password));

    QVERIFY(QFileInfo(target_).isDir());
    QCOMPARE(leftovers(target_), QStringList());
    QCOMPARE(settings::IniFile(dbAyar()).readString("DB_YOL", "Veri Tabani Yol"), target_);
    const QString stored = storedPassword(target_, fixture::account(), "admin");
    QVERIFY(settings::isPasswordHash(stored));
    QVERIFY(settings::verifyPassword(stored, password));
    QVERIFY(!settings::verifyPassword(stored, password + "x"));

    // Every generator is above the keys of its table, in the registry and in the company database.
    const QString company =
        data::companyDatabasePath(target_, scalar(data::databasePath(target_, "FIRMA.FDB"),
                                                  fixture::account(), "SELECT DATA_YOL FROM FIRMA_TANIM"));
    // Counts the tables holding rows across both databases. Demo data must fill at least 15, and
    // without it at least one table must have rows.
    int filled = 0;
    for (const QString& db : {data::databasePath(target_, "FIRMA.FDB"), company}) {
        for (const KeyState& k : keyStates(db, fixture::account())) {
            // E.g. a table whose highest ID is 40 needs its generator to give at least 41.
            QVERIFY2(k.next > k.highest,
                     qPrintable(
                         QStringLiteral("%1: next %2, highest %3").arg(k.table).arg(k.next).arg(k.highest)));
            filled += k.rows > 0;
        }
    }
    QVERIFY(filled >= (demo ? 15 : 1));
    // A new row drawn the program's way is stored, and no index was left switched off.
    fb::Connection c;
    c.open(company, fixture::account());
    fb::Transaction tr(c);
    // Draws the key the way the program does; a generator behind the keys would make this insert
    // collide with an existing ID.
    fb::Statement add(tr, "INSERT INTO TUR (ID, TUR) VALUES (GEN_ID(GEN_TUR_ID, 1), 'Yeni tür')");
    add.execute();
    fb::Statement inactive(tr, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1");
    QCOMPARE(inactive.scalar().toInt(), 0);
    // Rolled back, so neither the test row nor the check leaves anything in the database.
    tr.rollback();
}

void TestSetup::interruptedSetupLeavesNothing_data() {
    QTest::addColumn<bool>("kill");
    QTest::newRow("killed while loading demo data") << true;
    QTest::newRow("a step fails") << false;
}

void TestSetup::interruptedSetupLeavesNothing() {
    QFETCH(bool, kill);
    if (kill) {
        QProcess p;
        // 20000 patients make the demo load last long enough to be caught in progress.
        p.start(toolPath(), baseArgs() << "--password-file"
                                       << "-"
                                       << "--demo"
                                       << "--patients"
                                       << "20000");
        p.write("gizli\n");
        p.closeWriteChannel();
        QString out;
        // readAllStandardOutput returns only the bytes that are new, so out gathers them across
        // polls until the loading message shows up.
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(p.readAllStandardOutput())).contains("yükleniyor"),
                                 120000);
        // The registry already lists the company, under the temporary name only.
        const QStringList building = leftovers(target_);
        // Exactly one unfinished folder, and it already holds the registry.
        QCOMPARE(building.size(), 1);
        QVERIFY(QFile::exists(dir_->filePath(building[0] + "/FIRMA.FDB")));
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        QVERIFY(p.waitForFinished(30000));
    } else {
        // A company code longer than its column fails once the databases exist.
        QStringList args = baseArgs() << "--password-file"
                                      << "-";
        // Forty characters is longer than the company code column, so the failure comes after the
        // databases exist.
        args[args.indexOf("KLINIK")] = QString(40, u'K');
        const Result r = runTool(args, "gizli\n");
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(leftovers(target_), QStringList());
    }
    // Both ways of failing leave neither the data folder nor Db_Ayar.ini.
    QVERIFY(!QFileInfo::exists(target_));
    QVERIFY(!QFileInfo::exists(dbAyar()));

    // A second run succeeds and clears what the first left behind.
    const Result again = runTool(baseArgs() << "--password-file"
                                            << "-",
                                 "yeni\n");
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QCOMPARE(leftovers(target_), QStringList());
    QVERIFY(settings::verifyPassword(storedPassword(target_, fixture::account(), "admin"), "yeni"));
    QCOMPARE(column(data::databasePath(target_, "FIRMA.FDB"), fixture::account(),
                    "SELECT FIRMA_KODU FROM FIRMA_TANIM"),
             QStringList{"KLINIK"});
}

// A folder that already holds FIRMA.FDB is refused with exit code 1. The message names the folder,
// and the file keeps its bytes and stays the folder's only entry.
void TestSetup::refusesFolderWithData() {
    QVERIFY(QDir().mkpath(target_));
    QFile existing(QDir(target_).filePath("FIRMA.FDB"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kayıtlar");
    existing.close();
    const Result r = runTool(baseArgs() << "--password-file"
                                        << "-",
                             "gizli\n");
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(target_));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kayıtlar"));
    QCOMPARE(QDir(target_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"FIRMA.FDB"});
    QCOMPARE(leftovers(target_), QStringList());
}

// Worked rows: a HASTA row with ID 500 gives a next value of 501. A generator at 1000 above a key
// of 7 is kept, so 1001 and not 8. An empty table gives 1. A KULLANICI row with ID 900 raises
// GEN_FIRMA_TANIM_ID to 901, because users take their keys from that generator.
void TestSetup::generatorsRaisedToKeys_data() {
    QTest::addColumn<bool>("registry");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<qint64>("next");
    QTest::newRow("rows above the generator")
        << false << QStringList{"INSERT INTO HASTA (ID) VALUES (500)"} << "GEN_HASTA_ID" << qint64(501);
    QTest::newRow("generator ahead is kept")
        << false << QStringList{"INSERT INTO TUR (ID) VALUES (7)", "SET GENERATOR GEN_TUR_ID TO 1000"}
        << "GEN_TUR_ID" << qint64(1001);
    QTest::newRow("empty table") << false << QStringList{} << "GEN_DOSYALAR_ID" << qint64(1);
    QTest::newRow("registry generator serves users too")
        << true << QStringList{"INSERT INTO KULLANICI (ID, KULLANICI_ADI) VALUES (900, 'eski')"}
        << "GEN_FIRMA_TANIM_ID" << qint64(901);
}

void TestSetup::generatorsRaisedToKeys() {
    QFETCH(bool, registry);
    QFETCH(QStringList, sql);
    QFETCH(QString, generator);
    fixture::DataFolder folder;
    // The SQL runs in the registry or in the company database, as the row chooses, and the
    // generator is then checked in that same database.
    registry ? folder.execRegistry(sql) : folder.exec(sql);
    const QString db = registry ? folder.registry() : folder.created().companyDatabase;
    data::raiseGeneratorsToKeys(db, fixture::account());
    // QTEST compares the value drawn with the "next" column of the row.
    QTEST(scalar(db, fixture::account(),
                 QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator))
              .toLongLong(),
          "next");
}

// The server folder has the form "host:path". The local part after the first colon is where the
// files end up on this machine, and it is used for cleanup and for the leftover checks.
void TestSetup::serverFolderGetsOwnAccount() {
    const QString server = fixture::serverFolder();
    if (server.isEmpty())
        QSKIP("no test server");
    const fb::Account admin = fixture::account();
    const QString folder = server + u'/' + QUuid::createUuid().toString(QUuid::Id128);
    const QString local = folder.section(u':', 1);
    const QString name =
        QStringLiteral("MOLVENA_T") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    const QString scratch = server + QStringLiteral("/hesap-") + name + QStringLiteral(".fdb");
    // Runs on every exit from the test. It drops the account, ignoring DbError when none was made,
    // and then removes the folder.
    auto cleanupServer = qScopeGuard([&] {
        try {
            data::dropServerAccount(scratch, admin, name);
        } catch (const fb::DbError&) {
        }
        QDir(local).removeRecursively();
    });
    QFile adminFile(dir_->filePath("yonetici.txt"));
    QVERIFY(adminFile.open(QIODevice::WriteOnly));
    adminFile.write(admin.password.toUtf8() + "\n");
    adminFile.close();
    const QStringList args{"--data",
                           folder,
                           "--settings",
                           settings_,
                           "--company",
                           "SUNUCU",
                           "--user",
                           "admin",
                           "--password-file",
                           "-",
                           "--admin-password-file",
                           adminFile.fileName(),
                           "--db-user",
                           name,
                           "--demo",
                           "--patients",
                           "5"};
    const Result r = runTool(args, "sunucu-sifre\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(leftovers(local), QStringList());

    // The account and its random password are in Db_Ayar.ini, readable by its owner alone; the
    // administrator's password is nowhere in the settings or the output.
    QCOMPARE(fileMode(dbAyar()), mode_t(0600));
    const settings::IniFile ini(dbAyar());
    const fb::Account account{ini.readString("VERITABANI", "Kullanici"),
                              ini.readString("VERITABANI", "Sifre")};
    QCOMPARE(account.user, name);
    // At least 20 characters.
    QVERIFY(account.password.size() >= 20);
    QCOMPARE(ini.readString("DB_YOL", "Veri Tabani Yol"), folder);
    // The administrator's password must appear in no file of the settings folder.
    for (const QString& f : QDir(settings_).entryList(QDir::Files)) {
        QFile file(QDir(settings_).filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(admin.password.toUtf8()), qPrintable(f));
    }
    QVERIFY(!r.out.contains(admin.password) && !r.err.contains(admin.password));

    // The account owns every database the set-up made.
    const QString registry = data::databasePath(folder, "FIRMA.FDB");
    const QString dataYol = scalar(registry, account, "SELECT DATA_YOL FROM FIRMA_TANIM");
    // The registry, the empty template and the company database must all report the new account as
    // owner.
    for (const QString& db : {registry, data::databasePath(folder, "Bos_Data/DATA.FDB"),
                              data::companyDatabasePath(folder, dataYol)})
        QCOMPARE(scalar(db, account, "SELECT TRIM(MON$OWNER) FROM MON$DATABASE"), name);
    // QDir name filters ignore case by default, so this also matches databases named hesap-…; none
    // may be left in the folder.
    QVERIFY(QDir(local).entryList({"HESAP*"}).isEmpty());

    // Sign-in reads the account from the settings.
    session::setSettingsFolder(settings_);
    QTemporaryDir keys;
    // Remembered-password keys go to a temporary folder of their own.
    settings::setRememberKeyFolder(keys.path());
    const fixture::GuiDriver gui;
    {
        // The login window lives in this scope, so it is gone before session::shutdown().
        TFrm_Giris w;
        QVERIFY(w.prepareShow());
        gui.find<QComboBox>(&w, "Cmb_Firma")->setEditText("SUNUCU");
        gui.find<QLineEdit>(&w, "Edt_Kullanici")->setText("admin");
        gui.find<QLineEdit>(&w, "Edt_Sifre")->setText("sunucu-sifre");
        gui.find<QPushButton>(&w, "Btn_Tamam")->click();
        // No message box was shown; the first message is printed if one was.
        QVERIFY2(gui.shown().isEmpty(), qPrintable(gui.shownTexts().value(0)));
        QVERIFY(session::mainWindow());
        QCOMPARE(TFrm_DataModule::instance()->Database.database(),
                 data::companyDatabasePath(folder, dataYol));
    }
    session::shutdown();

    // The name is the server's to give once: a second folder with it is refused and leaves nothing.
    const QString second = folder + QStringLiteral("-2");
    QStringList again = args;
    again[again.indexOf(folder)] = second;
    again[again.indexOf(settings_)] = dir_->filePath("Ayarlar2");
    const Result refused = runTool(again, "x\n");
    QCOMPARE(refused.code, 1);
    QVERIFY(refused.err.contains(name));
    QVERIFY(!QFileInfo::exists(second.section(u':', 1)));
    QCOMPARE(leftovers(second.section(u':', 1)), QStringList());
    // The account made by the first run still signs in.
    QCOMPARE(scalar(registry, account, "SELECT COUNT(*) FROM KULLANICI"), QStringLiteral("1"));
}

// Every option of the tool, with its words: a description under each, and where the program looks for
// its settings.
void TestSetup::helpExplainsEveryOption() {
    // The options section begins at the first line after the first that starts with a non-blank
    // character and ends with a colon.
    const Result help = runTool({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("~/.config/molvena/Ayarlar/"));
    const QStringList lines = help.out.split('\n');
    const qsizetype first = lines.indexOf(QRegularExpression("^\\S.*:$"), 1); // "Seçenekler:"
    QVERIFY(first > 0);
    QStringList options;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        // An option line is indented by two spaces, may carry a short form and a <value>, and has
        // its description after spaces; e.g. "  --patients <n>   …" captures "patients".
        static const QRegularExpression option("^  (?:-\\w, )?--([\\w-]+)(?: <\\w+>)?( +\\S.*)?$");
        const QRegularExpressionMatch m = option.match(lines[i]);
        if (!m.hasMatch())
            continue;
        options << m.captured(1);
        // An option listed without a description fails, and the line is shown.
        QVERIFY2(!m.captured(2).trimmed().isEmpty(), qPrintable(lines[i]));
    }
    for (const char* name : {"data", "settings", "company", "title", "user", "password", "password-file",
                             "full-name", "demo", "patients", "db-user", "admin-user", "admin-password-file"})
        QVERIFY2(options.contains(QLatin1String(name)), name);
}

// A user in no group of the engine: the tool and the program built here, the way the README's
// first steps go, to the main window. The tool's last lines say where the settings went and what to
// type at the login.
void TestSetup::ordinaryUserSetsUpAndSignsIn() {
    if (!fixture::OrdinaryUser::canSwitch())
        QSKIP("needs root to switch to another user (the build's Ayarlar/ would be the user's own)");
    fixture::VirtualDisplay display;
    if (!display.isUp())
        QSKIP("no virtual display (Xvfb)");
    // The temporary folder gets mode 0755 so the other user can pass through it to its home.
    QVERIFY(::chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);
    const auto user = fixture::OrdinaryUser::make(dir_->filePath("ev"), 61004, 61004);
    const QString data = user.home + "/veri";
    const QString build = fixture::buildForOthers(dir_->path());
    QProcess setup;
    setup.setProcessChannelMode(QProcess::SeparateChannels);
    user.start(
        setup, build + "/molvena-setup",
        {"--data", data, "--settings", user.settings(), "--company", "KLINIK", "--password-file", "-"});
    setup.write("gizli\n");
    setup.closeWriteChannel();
    QVERIFY(setup.waitForFinished(300000));
    const QString out = QString::fromUtf8(setup.readAllStandardOutput());
    QVERIFY2(setup.exitCode() == 0, qPrintable(QString::fromUtf8(setup.readAllStandardError())));
    // Drops the first line of output; the next two say where the settings were written and what to
    // type at the login.
    const QStringList last = out.trimmed().split('\n').mid(1);
    QCOMPARE(last.value(0), "Ayarlar yazıldı: " + user.settings() + "/Db_Ayar.ini");
    QVERIFY2(last.value(1).contains("Firma Kodu: KLINIK, Kullanıcı Adı: admin"), qPrintable(out));
    QVERIFY(QFileInfo(data + "/.lock").isDir());

    QProcess program;
    user.start(program, build + "/molvena", {}, display.name());
    // The login window is up once the registry is open. The 1500 ms wait lets the window map and
    // take focus before company, user and password are typed, each ended by Enter.
    QVERIFY(QTest::qWaitFor([&] { return fixture::holdsOpen(program.processId(), "FIRMA.FDB"); }, 60000));
    QTest::qWait(1500);
    display.type("KLINIK\nadmin\ngizli\n");
    // Signed in: the company's database is open and the login wrote the user's Acilis.ini.
    const QString company = QDir(data).entryList({"*.Fdb"}, QDir::Files | QDir::CaseSensitive).value(0);
    QVERIFY(QTest::qWaitFor([&] { return fixture::holdsOpen(program.processId(), company); }, 30000));
    // Signing in writes Acilis.ini, and ANIMSA becomes "False" because no password was to be
    // remembered.
    QTRY_COMPARE_WITH_TIMEOUT(
        settings::IniFile(user.settings() + "/Acilis.ini").readString("ACILIS", "ANIMSA"),
        QStringLiteral("False"), 10000);
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
}

// The %1 in each message stands for the data folder.
void TestSetup::folderTheUserCannotUse_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("says");
    QTest::newRow("data folder not writable") << "data"
                                              << "Veri klasörüne yazılamıyor: %1.";
    QTest::newRow("lock files of another user") << "lock"
                                                << "Kilit klasörü kullanılamıyor: %1/.lock.";
    QTest::newRow("lock folder of another user") << "lockdir"
                                                 << "Kilit klasörü kullanılamıyor: %1/.lock.";
}

// Said before the engine loads, naming the folder and what to do; the engine is not pointed anywhere.
void TestSetup::folderTheUserCannotUse() {
    // As root, the folders are set so one part is unusable to the user 61005. For "data" the
    // folder belongs to root with mode 0755 and has no .lock; for "lockdir" .lock belongs to root
    // with mode 0770; for "lock" fb_init in it belongs to root with mode 0660.
    QFETCH(QString, problem);
    QFETCH(QString, says);
    if (!fixture::OrdinaryUser::canSwitch())
        QSKIP("needs root to act as another user");
    QVERIFY(::chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);
    const uid_t user = 61005;
    QVERIFY(QDir().mkpath(target_ + "/.lock"));
    // Sets owner and group to the same id, then the mode; true only if both calls succeed.
    const auto own = [](const QString& path, uid_t uid, mode_t mode) {
        return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0 &&
               ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    QVERIFY(own(target_, problem == "data" ? 0 : user, 0755));
    QFile init(target_ + "/.lock/fb_init");
    QVERIFY(init.open(QIODevice::WriteOnly));
    init.close();
    QVERIFY(own(target_ + "/.lock", problem == "lockdir" ? 0 : user, 0770));
    QVERIFY(own(init.fileName(), problem == "lock" ? 0 : user, 0660));
    if (problem == "data")
        QVERIFY(QDir(target_ + "/.lock").removeRecursively());
    const QByteArray before = qgetenv("FIREBIRD_LOCK");

    // The group goes first and comes back last, because once the effective user is no longer root
    // it can no longer change its group.
    QVERIFY(::setegid(user) == 0 && ::seteuid(user) == 0);
    const QString text = data::useLockFolderOf(target_);
    QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    QVERIFY2(text.startsWith(says.arg(target_)), qPrintable(text));
    // The advice matches the problem: chmod for the data folder, and removing the lock folder
    // otherwise.
    QVERIFY2(text.contains(problem == "data" ? "chmod" : "rm -r " + target_ + "/.lock"), qPrintable(text));
    // The lock location is left untouched when the folder cannot be used.
    QCOMPARE(qgetenv("FIREBIRD_LOCK"), before);
    // A folder on a server has a lock folder of its own there.
    QCOMPARE(data::useLockFolderOf("sunucu:" + target_), QString());
    QCOMPARE(qgetenv("FIREBIRD_LOCK"), before);
}

int main(int argc, char** argv) {
    // A full Application, because the login window is built in the server test.
    Application app(argc, argv);
    // Windows closing during a test must not end the application the tests run in.
    app.setQuitOnLastWindowClosed(false);
    TestSetup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setup.moc"
