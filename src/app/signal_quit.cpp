#include "app/signal_quit.h"
#include "fb/connection.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace signal_quit {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
bool g_requested = false;
volatile sig_atomic_t g_caught = 0;

void onSignal(int sig) {
    // Only async-signal-safe calls here: the event loop does the rest.
    const int saved = errno;
    g_caught = 1;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    for (int s : kSignals)
        std::signal(s, SIG_DFL); // a second signal is not held back by a hanging shutdown
    errno = saved;
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

// The signals are taken here, never by interrupting another thread: one that lands on the
// user-interface thread while the login window waits leaves the embedded engine's later detach of
// the registry spinning for good.
void takeSignals() {
    const sigset_t set = endingSignals();
    for (bool first = true;; first = false) {
        int sig = 0;
        while (sigwait(&set, &sig) != 0) {
        }
        if (first) {
            onSignal(sig);
            continue;
        }
        // A second one ends the program at once, as the signal itself would.
        std::signal(sig, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(sig);
    }
}

void installHandlers() {
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        sigaction(s, &sa, nullptr);
}

} // namespace

void install(QCoreApplication* app) {
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &byte, 1);
        notifier->setEnabled(false);
        g_requested = true;
        // Leaves every running event loop, modal windows' included; a window opened after this
        // returns at once, so the stack unwinds to main() and its normal shutdown.
        QCoreApplication::exit(0);
    });
    installHandlers();
    // Held back in this thread and so in every thread started from it (the engine's among them);
    // threads started earlier still run the handler.
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(takeSignals).detach();
    fb::Connection::setAttachedHook(&reassert);
}

void request() {
    g_caught = 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

bool requested() {
    return g_requested || g_caught;
}

void reassert() {
    if (g_pipe[0] >= 0 && !g_caught)
        installHandlers();
}

} // namespace signal_quit
