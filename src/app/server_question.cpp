/*
 * Answers a stalled database call and is registered with fb::server_wait by install(). ask()
 * starts a separate question program with the seconds waited and polls for its exit, while end()
 * carries out an "end" answer through signal_quit. The polling also watches the returned callback,
 * so a call that comes back in the meantime closes the question and yields Wait.
 */
#include "app/server_question.h"
#include "app/signal_quit.h"
#include "fb/server_wait.h"
#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace server_question {

namespace {

// Started with the ending signals back, as any program should be.
pid_t spawnQuestion(const QByteArray& program, int seconds) {
    // The user-interface thread keeps SIGTERM, SIGINT and SIGHUP blocked and a child inherits that
    // mask; without the empty mask and defaults set here, the SIGTERM that ask() sends would stay
    // pending and its blocking waitpid would not return.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray waited = QByteArray::number(seconds);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(waited.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.constData(), nullptr, &attr, argv, environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    return pid;
}

void end() {
    signal_quit::request();
    // The normal shutdown has nothing left to wait for; should it stall all the same, the user's
    // answer still stands.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    ::_exit(1);
}

} // namespace

fb::server_wait::Answer ask(const QByteArray& program, int seconds, const std::function<bool()>& returned) {
    const pid_t pid = spawnQuestion(program, seconds);
    if (pid < 0)
        return fb::server_wait::Answer::Wait; // nothing to ask with: wait, as without a question
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the question is still open, so the loop can check returned()
        // every 100 ms instead of blocking.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0)
            return fb::server_wait::Answer::Wait;
        if (returned()) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            return fb::server_wait::Answer::Wait;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Only a normal exit with code 3 means End; death by a signal or any other exit code means
    // Wait.
    return WIFEXITED(status) && WEXITSTATUS(status) == kEndExitCode ? fb::server_wait::Answer::End
                                                                    : fb::server_wait::Answer::Wait;
}

QString text(int seconds) {
    return QStringLiteral("Veri tabanı sunucusu %1 saniyedir yanıt vermiyor.\n\nBeklemeye devam edilsin mi? "
                          "\"Hayır\" programı kapatır; kaydedilmemiş işler kaydedilmez.")
        .arg(seconds);
}

void install() {
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/molvena-server-question"));
    fb::server_wait::setQuestion([program](int seconds, const std::function<bool()>& returned) {
        return ask(program, seconds, returned);
    });
    fb::server_wait::setEnd(&end);
}

} // namespace server_question
