#include "app/signal_quit.h"
#include "fb/connection.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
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
    fb::Connection::setAttachedHook(&reassert);
}

bool requested() {
    return g_requested || g_caught;
}

void reassert() {
    if (g_pipe[0] >= 0 && !g_caught)
        installHandlers();
}

} // namespace signal_quit
