// Failures a practice meets, as it meets them: the Turkish sentence with the server's text below it,
// a read error while a grid paints, and a program ended by a signal.
#include "app/application.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/error_text.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include "settings/ini_file.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTableView>
#include <QUuid>
#include <QtTest>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An object whose event handler fails the way a slot of a window would.
class Thrower : public QObject {
  public:
    // Keeps a copy of the error and throws it from event() for any event sent to it.
    explicit Thrower(const fb::DbError& e) : e_(e) {}
    bool event(QEvent*) override { throw e_; }

  private:
    fb::DbError e_;
};

// Table shared by several cases. NOTU is a text blob in WIN1254, which the grid test reads lazily.
const QString kTable = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20), "
                                      "NOTU BLOB SUB_TYPE TEXT CHARACTER SET WIN1254);");

// Returns the DbError the function throws. When nothing is thrown, it returns one whose text
// starts with "(", which failureExplained rejects; other exception types pass through.
fb::DbError failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const fb::DbError& e) {
        return e;
    }
    return fb::DbError(QStringLiteral("(no failure)"));
}

// Opens and at once closes a connection, used either to provoke an open failure or to show that
// the database can still be opened.
void open(const QString& database, const fb::Account& account = fixture::account()) {
    fb::Connection c;
    c.open(database, account);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// CURRENT_CONNECTION is the attachment id of the transaction's own connection, which
// shutDownAttachment needs.
qint64 attachmentId(fb::Transaction& tr) {
    fb::Statement s(tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    return s.scalar().toLongLong();
}

// Shuts one attachment down from another, as a server administrator or a failing server would.
void shutDownAttachment(const QString& database, qint64 id) {
    fb::Connection admin;
    admin.open(database, fixture::account());
    fb::Transaction tr(admin);
    fb::Statement kill(tr, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
    kill.setParam(QStringLiteral("ID"), id);
    kill.execute();
    tr.commit();
}

// A server that accepts connections and never says a word.
class SilentServer {
  public:
    // Binding to port 0 on loopback lets the system choose a free port, which getsockname reads
    // back. Connections are never accepted, so a client gets no reply.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len);
        ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

class TestErrors : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void failureExplained_data();
    void failureExplained();
    void gridReadErrorReportedOnce();
    void signalEndsProgramCleanly_data();
    void signalEndsProgramCleanly();
    void signalAtLoginEndsProgram_data();
    void signalAtLoginEndsProgram();

  private:
    // Builds one failure by kind and returns what it throws. A text starting with "(" marks a case
    // whose setup failed or that threw nothing.
    fb::DbError produce(const QString& kind);
    // One temporary directory for the whole test object, so the paths the _data rows name match
    // the files produce makes.
    QTemporaryDir dir_;
};

void TestErrors::init() {
    // Message boxes are recorded instead of shown.
    msg::testing::setEnabled(true);
}

void TestErrors::cleanup() {
    // The connect timeout of 15 s is restored, because "server never answers" lowers it to 2.
    msg::testing::reset();
    fb::Connection::setConnectTimeout(15);
}

fb::DbError TestErrors::produce(const QString& kind) {
    // The "yok" subfolder is never created.
    if (kind == "missing folder")
        return failureOf([&] { open(dir_.filePath("yok/FIRMA.FDB")); });
    if (kind == "missing file")
        return failureOf([&] { open(dir_.filePath("FIRMA.FDB")); });
    if (kind == "garbage file") {
        // 20000 random bytes written as a database file.
        QByteArray noise(20000, '\0');
        for (char& c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        writeFile(dir_.filePath("BOZUK.FDB"), noise);
        return failureOf([&] { open(dir_.filePath("BOZUK.FDB")); });
    }
    // ta inserts row 1 and commitRetaining commits it while keeping the transaction open. ta then
    // updates the row without committing, so tb's update of the same row fails.
    if (kind == "lock conflict") {
        fixture::TempDb db(kTable);
        fb::Connection a, b;
        a.open(db.path(), fixture::account());
        b.open(db.path(), fixture::account());
        fb::Transaction ta(a), tb(b);
        fb::Statement(ta, "INSERT INTO T (ID, AD) VALUES (1, 'A')").execute();
        ta.commitRetaining();
        fb::Statement(ta, "UPDATE T SET AD = 'B' WHERE ID = 1").execute();
        return failureOf([&] { fb::Statement(tb, "UPDATE T SET AD = 'C' WHERE ID = 1").execute(); });
    }
    if (kind == "character outside the code page") {
        fixture::TempDb db(kTable);
        fb::Connection c;
        c.open(db.path(), fixture::account());
        fb::Transaction tr(c);
        fb::Statement ins(tr, "INSERT INTO T (ID, AD) VALUES (1, :AD)");
        // The test expects "Ω" to be refused by the column's character set, as the message row for
        // this case says.
        ins.setParam("AD", QStringLiteral("Boncuk Ω"));
        return failureOf([&] { ins.execute(); });
    }
    if (kind == "date past 9999") {
        fixture::TempDb db("CREATE TABLE D (ID INTEGER, TARIH DATE);");
        fb::Connection c;
        c.open(db.path(), fixture::account());
        fb::Transaction tr(c);
        fb::Statement ins(tr, "INSERT INTO D (ID, TARIH) VALUES (1, :T)");
        // Adding 3,000,000 days, about 8,200 years, to the start date gives a date past the year
        // 9999.
        ins.setParam("T", QDate(2026, 3, 1).addDays(3000000));
        return failureOf([&] { ins.execute(); });
    }
    if (kind == "database held by another program") {
        // Another program's lock on the file, as a copy or backup tool or a second engine takes it.
        const QString file = dir_.filePath("KILITLI.FDB");
        fb::Connection::create(file, fixture::account());
        // The flock stays held while `held` is open, which lasts through the open attempt, since
        // `held` lives until the function returns. If the lock cannot be taken, the case returns
        // "(".
        QFile held(file);
        if (!held.open(QIODevice::ReadWrite) || ::flock(held.handle(), LOCK_EX | LOCK_NB) != 0)
            return fb::DbError("(could not lock the file)");
        return failureOf([&] { open(file); });
    }
    if (kind == "no space left") {
        // A full disk: a tmpfs of 1 MB where the new database does not fit.
        const QString small = dir_.filePath("kucuk");
        QDir().mkpath(small);
        // mount exits 0 only when the tmpfs was mounted. The database is created in it, then the
        // tmpfs is unmounted whatever the result.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", small}) == 0) {
            fb::DbError e =
                failureOf([&] { fb::Connection::create(small + "/FIRMA.FDB", fixture::account()); });
            QProcess::execute("umount", {small});
            return e;
        }
        // No mount here (not root, or a container without it): the engine's own status for the same
        // failure, as it reads on a full disk.
        fb::DbError e("I/O error during \"write\" operation for file \"" + small +
                          "/FIRMA.FDB\"\n-Error while trying to write to file\n-No space left on device",
                      {335544344, 335544737});
        // The hand-built error carries the error number ENOSPC, as a real full disk would.
        e.setOsError(ENOSPC);
        return e;
    }
    if (kind == "lock folder") {
        // The engine's status when this user may not use its lock folder, as it reads for a folder
        // owned by another user (provoked with the engine running as an ordinary user; tests run as root,
        // whom no folder refuses).
        fb::DbError e(
            "operating system directive access failed\n-Permission denied\n-/srv/molvena/veri/.lock/",
            {335544373, 335544382});
        // Same for a folder the user is refused: EACCES.
        e.setOsError(EACCES);
        return e;
    }
    // The part after the first ':' is taken as a path this process can reach. Cases that need it
    // are skipped by failureExplained when it is empty.
    const QString server = fixture::serverFolder();
    if (kind == "unreadable database file") {
        // The server's user may neither read nor write the file.
        const QString folder = server + "/" + QUuid::createUuid().toString(QUuid::Id128);
        const QString local = folder.section(u':', 1);
        QDir().mkpath(local);
        // The folder is writable by others so that the server's user can create the file in it.
        // The file's permissions are then cleared to none.
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        fb::Connection::create(folder + "/FIRMA.FDB", fixture::account());
        QFile::setPermissions(local + "/FIRMA.FDB", QFile::Permissions());
        fb::DbError e = failureOf([&] { open(folder + "/FIRMA.FDB"); });
        QDir(local).removeRecursively();
        return e;
    }
    if (kind == "read-only database file" || kind == "read-only data folder") {
        // The server's own user meets the file's or the folder's permission, as a practice's server does.
        const QString folder = server + "/" + QUuid::createUuid().toString(QUuid::Id128);
        const QString local = folder.section(u':', 1);
        QDir().mkpath(local);
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        // Replaced in both branches below.
        fb::DbError e("(unknown case)");
        if (kind == "read-only database file") {
            fb::Connection::create(folder + "/FIRMA.FDB", fixture::account());
            QFile::setPermissions(local + "/FIRMA.FDB", QFile::ReadOwner | QFile::ReadOther);
            e = failureOf([&] { open(folder + "/FIRMA.FDB"); });
        } else {
            // Read and enter, but no write, so creating the file fails.
            QFile::setPermissions(local,
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            e = failureOf([&] { fb::Connection::create(folder + "/FIRMA.FDB", fixture::account()); });
        }
        // Owner write is given back so that removeRecursively can delete the folder.
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(local).removeRecursively();
        return e;
    }
    if (kind == "wrong account")
        return failureOf([&] { open(server + "/yok.fdb", {fixture::account().user, "yanlis-sifre"}); });
    // Loopback port 1, where no server is expected to listen.
    if (kind == "no server")
        return failureOf([&] { open("127.0.0.1/1:/veri/FIRMA.FDB"); });
    if (kind == "server never answers") {
        SilentServer silent;
        // The 2 s here is what the message row expects to read ("2 saniye").
        fb::Connection::setConnectTimeout(2);
        QElapsedTimer t;
        t.start();
        fb::DbError e =
            failureOf([&] { open(QStringLiteral("127.0.0.1/%1:/veri/FIRMA.FDB").arg(silent.port())); });
        // If the wait took more than 10 s, the timeout was not applied, and the case returns "(".
        if (t.elapsed() > 10000)
            return fb::DbError("(waited too long)");
        return e;
    }
    if (kind == "connection lost") {
        const QString database = server + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".fdb";
        fb::Connection::create(database, fixture::account());
        fb::Connection c;
        c.open(database, fixture::account());
        fb::Transaction tr(c);
        // The attachment is ended under the open transaction, so the next statement on it fails.
        shutDownAttachment(database, attachmentId(tr));
        fb::DbError e = failureOf([&] { fb::Statement(tr, "SELECT 1 FROM RDB$DATABASE").scalar(); });
        // Removed through the local part of the path.
        QFile::remove(database.section(u':', 1));
        return e;
    }
    return fb::DbError("(unknown case)");
}

void TestErrors::failureExplained_data() {
    QTest::addColumn<QString>("kind");
    // Rows marked true are skipped when no test server is configured.
    QTest::addColumn<bool>("needsServer");
    // Fragments that must all appear in the shown sentence.
    QTest::addColumn<QStringList>("says");
    // The same settings file, section and key the signal tests write at the data folder.
    const QString folderKey =
        "Ayarlar/Db_Ayar.ini dosyasının [DB_YOL] bölümündeki \"Veri Tabani Yol\" anahtarı";
    QTest::newRow("missing folder") << "missing folder" << false
                                    << QStringList{"Veri klasörü bulunamadı", dir_.filePath("yok"),
                                                   folderKey};
    QTest::newRow("missing file") << "missing file" << false
                                  << QStringList{"Veri tabanı dosyası bulunamadı", dir_.filePath("FIRMA.FDB"),
                                                 folderKey};
    QTest::newRow("garbage file") << "garbage file" << false
                                  << QStringList{"geçerli bir veri tabanı dosyası değil",
                                                 dir_.filePath("BOZUK.FDB"), folderKey};
    QTest::newRow("lock conflict") << "lock conflict" << false
                                   << QStringList{"Kayıt başka bir kullanıcı tarafından kullanılıyor",
                                                  "yeniden deneyin"};
    QTest::newRow("wrong account") << "wrong account" << true
                                   << QStringList{"kullanıcı adı ya da şifresi yanlış", "[VERITABANI]",
                                                  "\"Kullanici\"", "\"Sifre\""};
    QTest::newRow("no server") << "no server" << false
                               << QStringList{"sunucusuna bağlanılamadı", "Sunucunun açık olduğunu"};
    // Matches the 2 s timeout set in produce.
    QTest::newRow("server never answers")
        << "server never answers" << false << QStringList{"2 saniye içinde yanıt vermedi"};
    QTest::newRow("connection lost") << "connection lost" << true
                                     << QStringList{"bağlantısı koptu", "yeniden açın"};
    QTest::newRow("character outside the code page")
        << "character outside the code page" << false
        << QStringList{"Yazılan metindeki \"Ω\" karakter", "Türkçe kod sayfasında yok", "saklanamaz"};
    QTest::newRow("date past 9999") << "date past 9999" << false
                                    << QStringList{"31.12.9999 tarihinden sonraki bir tarih saklanamaz"};
    QTest::newRow("read-only database file")
        << "read-only database file" << true
        << QStringList{"Veri tabanı dosyasına yazılamıyor", "FIRMA.FDB dosyası salt okunur", folderKey};
    QTest::newRow("read-only data folder")
        << "read-only data folder" << true
        << QStringList{"Veri klasörüne yazılamıyor", "klasörüne yazma izni yok",
                       "FIRMA.FDB dosyası oluşturulamıyor", folderKey};
    QTest::newRow("unreadable database file")
        << "unreadable database file" << true
        << QStringList{"Veri tabanı dosyası okunamıyor", "FIRMA.FDB için izin yok", folderKey};
    QTest::newRow("database held by another program")
        << "database held by another program" << false
        << QStringList{"başka bir program tarafından kullanılıyor", dir_.filePath("KILITLI.FDB"),
                       "kapatıp yeniden deneyin"};
    QTest::newRow("no space left") << "no space left" << false
                                   << QStringList{"Diskte yer kalmadı", dir_.filePath("kucuk") + " klasörüne",
                                                  "yer açın"};
    QTest::newRow("lock folder") << "lock folder" << false
                                 << QStringList{"kilit klasörü kullanılamıyor: /srv/molvena/veri/.lock",
                                                "izin yok", "klasörü silin"};
}

void TestErrors::failureExplained() {
    QFETCH(QString, kind);
    QFETCH(bool, needsServer);
    QFETCH(QStringList, says);
    if (needsServer && fixture::serverFolder().isEmpty())
        QSKIP("no test server");
    const fb::DbError e = produce(kind);
    // Shows produce's own text when a setup failed or nothing failed.
    QVERIFY2(!e.text().startsWith('('), qPrintable(e.text()));

    // Through the application's single error display, as a window's failure reaches it.
    Thrower thrower(e);
    QEvent event(QEvent::User);
    // The handler throws and sendEvent returns false, while the application object created in main
    // records a single box.
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    const auto shown = msg::testing::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Hata"));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].detail, e.text()); // the server's own words stay below the sentence
    for (const QString& part : says)
        QVERIFY2(shown[0].text.contains(part),
                 qPrintable(shown[0].text + "\n  server: " + e.text() + "\n  lacks: " + part));
}

void TestErrors::gridReadErrorReportedOnce() {
    fixture::TempDb db(kTable);
    {
        fb::Connection c;
        c.open(db.path(), fixture::account());
        fb::Transaction tr(c);
        // 20 rows, each with a NOTU blob.
        for (int id = 1; id <= 20; ++id)
            fb::Statement(tr, QStringLiteral("INSERT INTO T VALUES (%1, 'Ad %1', 'Not %1')").arg(id))
                .execute();
        tr.commit();
    }
    fb::Connection c;
    c.open(db.path(), fixture::account());
    fb::Transaction tr(c);
    // The dataset runs on tr, the transaction whose attachment is ended below, and opens before
    // that happens.
    data::Dataset ds(QStringLiteral("Tbl_T"), tr);
    ds.setSelectSql(QStringLiteral("SELECT ID, AD, NOTU FROM T ORDER BY ID"));
    data::DataSource source(ds);
    ds.open();
    DataGrid grid;
    grid.setModel(&source);
    grid.setColumns({{"AD", "Ad", 0, 100, -1}, {"NOTU", "Not", 1, 200, -1}});
    grid.resize(500, 400);
    // The text blobs are read as the rows are painted: the connection goes before that.
    shutDownAttachment(db.path(), attachmentId(tr));

    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Three forced repaints, each of which would read the blobs again.
    for (int i = 0; i < 3; ++i) {
        grid.bandView(DataGrid::Middle)->viewport()->repaint();
        QTest::qWait(20);
    }
    // QTRY_COMPARE waits for the first box, then 50 ms more give later paints time to report.
    QTRY_COMPARE(msg::testing::shown().size(), 1);
    QTest::qWait(50);
    const auto shown = msg::testing::shown();
    QCOMPARE(shown.size(), 1); // once, however often the rows are painted
    QVERIFY2(shown[0].text.contains("bağlantısı koptu"), qPrintable(shown[0].text));
    // The grid keeps its rows and what it could read.
    QCOMPARE(grid.rowCount(), 20);
    QCOMPARE(grid.cellText(2, "AD"), QStringLiteral("Ad 3"));
}

void TestErrors::signalEndsProgramCleanly_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The same three signals as the test above.
void TestErrors::signalAtLoginEndsProgram_data() {
    signalEndsProgramCleanly_data();
}

// The login window holds the registry open in this process; a signal there must end the program as
// promptly as after sign-in, and let go of the registry. Several runs: the fault came and went.
void TestErrors::signalAtLoginEndsProgram() {
    QFETCH(int, signal);
    fixture::DataFolder folder;
    QTemporaryDir settingsDir;
    // Points the child program's settings at the fixture's data folder.
    settings::IniFile(settingsDir.filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", folder.folder());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Ten runs, each with its own child process.
    for (int run = 1; run <= 10; ++run) {
        QProcess child;
        child.setProcessEnvironment(env);
        // The macro gives the path of the child program. "login" makes it stop at the login
        // window.
        child.start(QStringLiteral(MOLVENA_SIGNAL_CHILD), {settingsDir.path(), QStringLiteral("login")});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // Reads output until "ready" appears, the child exits, or 60 s pass.
        while (!out.contains("ready") && t.elapsed() < 60000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        QVERIFY2(out.contains("ready"), child.readAllStandardError().constData());
        // run % 4 × 500 ms: runs 1 to 4 wait 500, 1000, 1500 and 0 ms, and the pattern repeats.
        QThread::msleep(unsigned(run % 4) * 500); // at once, or with the window open a while
        ::kill(pid_t(child.processId()), signal);
        const bool ended = child.waitForFinished(5000);
        // A child that outlives the 5 s is killed so that it does not hold the registry, and the
        // run then fails.
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("run %1: the program did not end within 5 s").arg(run)));
        out += child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        // The child must leave through its own exit path with code 0, not be ended by the signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, err.constData());
        QVERIFY2(out.contains("closed"), err.constData());
        // The registry is free for another program (this one).
        open(folder.registry());
    }
}

void TestErrors::signalEndsProgramCleanly() {
    QFETCH(int, signal);
    fixture::DataFolder folder;
    QTemporaryDir settingsDir;
    settings::IniFile(settingsDir.filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", folder.folder());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Without "login", the child signs in, posts an uncommitted card row and waits in a modal
    // window.
    child.start(QStringLiteral(MOLVENA_SIGNAL_CHILD), {settingsDir.path()});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("ready") && t.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(500);
        out += child.readAllStandardOutput();
    }
    QVERIFY2(out.contains("ready"), child.readAllStandardError().constData());
    // The card's row is in the database, uncommitted, held by the child's attachment.
    ::kill(pid_t(child.processId()), signal);
    // Up to 30 s for the child to end.
    QVERIFY2(child.waitForFinished(30000), "the program did not end on the signal");
    out += child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, err.constData());
    QVERIFY2(out.contains("closed"), err.constData());    // the program's own run returned
    QVERIFY2(!err.contains("message:"), err.constData()); // no error on the way out

    // The unsaved card work was rolled back, and nothing holds the databases any more.
    fb::Connection c;
    // The company database the fixture created.
    c.open(folder.created().companyDatabase, fixture::account());
    fb::Transaction tr(c);
    // No "SINYAL" row is left, so the child's posted row was not committed.
    QCOMPARE(fb::Statement(tr, "SELECT COUNT(*) FROM HASTA WHERE HASTA_ADI = 'SINYAL'").scalar().toInt(), 0);
    // MON$SYSTEM_FLAG = 0 counts only user attachments, and 1 is this connection alone.
    QCOMPARE(
        fb::Statement(tr, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0").scalar().toInt(),
        1);
}

// The application object of the program itself, so that its error display is the one tested.
int main(int argc, char** argv) {
    Application app(argc, argv);
    // Keeps the application from quitting when a test's last window, such as the grid, closes.
    app.setQuitOnLastWindowClosed(false);
    TestErrors test;
    // Records this source file's path, which QFINDTESTDATA uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errors.moc"
