// The question about a silent server, asked by a program of its own while the program's window is
// blocked: its answer, and its end when the server answers after all.
#include "app/server_question.h"
#include <QtTest>
#include <atomic>
#include <csignal>

using fb::server_wait::Answer;

class TestServerQuestion : public QObject {
    Q_OBJECT
  private slots:
    void answerIsTheProgramsExitCode_data();
    void answerIsTheProgramsExitCode();
    void questionGoesAwayWhenTheCallReturns();
};

void TestServerQuestion::answerIsTheProgramsExitCode_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("end") << QByteArray("exit 3") << Answer::End;
    QTest::newRow("wait") << QByteArray("exit 0") << Answer::Wait;
    QTest::newRow("failed") << QByteArray("exit 1") << Answer::Wait;
    QTest::newRow("killed") << QByteArray("kill -9 $$") << Answer::Wait;
    // The seconds waited come as the argument.
    QTest::newRow("seconds") << QByteArray("[ \"$1\" = 15 ] && exit 3") << Answer::End;
}

void TestServerQuestion::answerIsTheProgramsExitCode() {
    QFETCH(QByteArray, script);
    QFETCH(Answer, answer);
    QTemporaryDir dir;
    QFile file(dir.filePath("question"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(server_question::ask(QFile::encodeName(file.fileName()), 15, [] { return false; }), answer);
}

// The real question program, on the offscreen platform: it waits for an answer until the call comes
// back, and is then ended; a missing program means waiting.
void TestServerQuestion::questionGoesAwayWhenTheCallReturns() {
    QElapsedTimer t;
    t.start();
    const Answer a = server_question::ask(MOLVENA_SERVER_QUESTION, 15, [&t] { return t.elapsed() > 1500; });
    QCOMPARE(a, Answer::Wait);
    QVERIFY2(t.elapsed() >= 1500 && t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(server_question::ask("/nonexistent/question", 15, [] { return false; }), Answer::Wait);
    QVERIFY(server_question::text(15).contains(QStringLiteral("15 saniyedir yanıt vermiyor")));
}

QTEST_MAIN(TestServerQuestion)
#include "tst_server_question.moc"
