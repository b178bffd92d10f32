// A program that has written a row without committing it and then meets a server that stops
// answering, for the server-wait test: the program's own application object and its own "end".
// Arguments: the database (through the test's relay) and the seconds to wait before asking.
// Prints "ready" once the row is written, then reads "go" and runs a statement; each question prints
// "asked" and reads the answer ("wait" or "end") as a line. Prints "closed" after the event loop.
#include "app/application.h"
#include "fb/server_wait.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/temp_db.h"
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

std::string readLine() {
    std::string line;
    std::getline(std::cin, line);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    if (argc < 3)
        return 2;
    fb::server_wait::setLimit(QByteArray(argv[2]).toInt());
    // The question a person would answer; the program's own "end" stays.
    fb::server_wait::setQuestion([](int, const std::function<bool()>&) {
        say("asked");
        return readLine() == "end" ? fb::server_wait::Answer::End : fb::server_wait::Answer::Wait;
    });
    fb::Connection connection;
    connection.open(QString::fromLocal8Bit(argv[1]), fixture::account());
    fb::Transaction tr(connection);
    fb::Statement(tr, QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI) VALUES (902, 'YARIM')")).execute();
    say("ready");
    if (readLine() != "go")
        return 2;
    QTimer::singleShot(0, [&tr] {
        fb::Statement(tr, QStringLiteral("SELECT COUNT(*) FROM HASTA")).scalar();
        say("answered");
    });
    const int rc = app.exec();
    say("closed");
    return rc;
}
