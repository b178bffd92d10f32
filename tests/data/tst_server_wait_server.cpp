// A server that stops answering in the middle of a statement: the user is asked within the limit,
// may wait for it, or may end the program with nothing half-written.
#include "fb/server_wait.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/tcp_relay.h"
#include "fixture/temp_db.h"
#include <QtTest>
#include <mutex>
#include <thread>

using fb::server_wait::Answer;

class TestServerWait : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void silentServerAsksAgainUntilItAnswers();
    void endAbandonsTheCallAndEndsTheProgram();

  private:
    int committed(const QString& where);
    std::unique_ptr<fixture::DataFolder> folder_;
};

void TestServerWait::initTestCase() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    folder_ = std::make_unique<fixture::DataFolder>(server);
}

void TestServerWait::cleanup() {
    fb::server_wait::setQuestion({});
    fb::server_wait::setLimit(15);
}

// Read straight from the server, not through the relay.
int TestServerWait::committed(const QString& where) {
    fb::Connection c;
    c.open(folder_->created().companyDatabase, fixture::account());
    fb::Transaction tr(c);
    return fb::Statement(tr, QStringLiteral("SELECT COUNT(*) FROM HASTA WHERE ") + where).scalar().toInt();
}

// "Wait" keeps the call alive and asks again after another limit; once the server answers, the
// question goes away (its answer no longer counts) and the statement finishes on the same connection.
void TestServerWait::silentServerAsksAgainUntilItAnswers() {
    fixture::TcpRelay relay;
    fb::server_wait::setLimit(2);
    std::mutex mutex;
    QList<qint64> askedAt;
    std::atomic<bool> returnedWhileAsked = false;
    std::atomic<bool> questionsOver = false;
    QElapsedTimer clock;
    fb::server_wait::setQuestion([&](int waited, const std::function<bool()>& returned) {
        std::unique_lock lock(mutex);
        askedAt.append(clock.elapsed());
        if (askedAt.size() == 1 || waited < 2)
            return Answer::Wait; // still silent: asked again later
        lock.unlock();
        relay.thaw();
        QElapsedTimer w;
        w.start();
        while (!returned() && w.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        returnedWhileAsked = returned();
        questionsOver = true;
        return Answer::End; // too late: the call came back meanwhile
    });
    fb::Connection c;
    c.open(relay.through(folder_->created().companyDatabase), fixture::account());
    QVERIFY(c.isServer());
    fb::Transaction tr(c);
    fb::Statement(tr, "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (901, 'BEKLE')").execute();
    relay.freeze();
    clock.start();
    // Should nothing ask, the statement would block for good: the relay then thaws by itself, late.
    std::thread rescue([&] {
        for (int i = 0; i < 150 && !questionsOver; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        relay.thaw();
    });
    QCOMPARE(fb::Statement(tr, "SELECT COUNT(*) FROM HASTA WHERE ID = 901").scalar().toInt(), 1);
    rescue.join();
    QTRY_VERIFY(questionsOver);
    std::lock_guard lock(mutex);
    QCOMPARE(askedAt.size(), 2);
    QVERIFY2(askedAt[0] >= 1900 && askedAt[0] < 4000, qPrintable(QString::number(askedAt[0])));
    QVERIFY2(askedAt[1] - askedAt[0] >= 1900, qPrintable(QString::number(askedAt[1])));
    QVERIFY(returnedWhileAsked);
    // The connection is whole: the row commits.
    tr.commit();
    QCOMPARE(committed("ID = 901"), 1);
}

// "End" ends the program promptly through its normal end, and the row it had not committed never
// reaches the database.
void TestServerWait::endAbandonsTheCallAndEndsTheProgram() {
    fixture::TcpRelay relay;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(SERVER_WAIT_CHILD), {relay.through(folder_->created().companyDatabase), "2"});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    const auto waitFor = [&](const char* line, int ms) {
        QElapsedTimer t;
        t.start();
        while (!out.contains(line) && t.elapsed() < ms && child.state() == QProcess::Running) {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
        }
        return out.contains(line);
    };
    QVERIFY2(waitFor("ready", 30000), child.readAllStandardError().constData());
    relay.freeze();
    QElapsedTimer clock;
    clock.start();
    child.write("go\n");
    QVERIFY2(waitFor("asked", 5000), child.readAllStandardError().constData());
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
    clock.restart();
    child.write("end\n");
    QVERIFY2(child.waitForFinished(5000), "the program did not end");
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    out += child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, err.constData());
    QVERIFY2(out.contains("closed") && !out.contains("answered"), out.constData());
    QCOMPARE(committed("ID = 902"), 0);
}

QTEST_MAIN(TestServerWait)
#include "tst_server_wait_server.moc"
