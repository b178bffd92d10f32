#include "backup/pipe_backup.h"
#include "backup/backup_error.h"
#include "fb/service.h"
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

constexpr int kWaitMs = 200;
constexpr qsizetype kPiece = 256 * 1024;

[[noreturn]] void pipeFailed(const char* what) {
    throw BackupError(QStringLiteral("Yedek aktarılamadı (%1: %2).")
                          .arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(errno))));
}

// The read end, open before the engine opens the write end, so that neither waits for the other. Until a
// writer has come, waiting on it sees nothing; once every writer has gone, it sees the end.
class PipeReader {
  public:
    explicit PipeReader(const QByteArray& path)
        : fd_(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ < 0)
            pipeFailed("open");
    }
    ~PipeReader() { ::close(fd_); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Bytes read; 0 at the end; -1 when nothing came within the wait.
    qsizetype read(char* buffer, qsizetype max) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kWaitMs);
        if (ready < 0 && errno != EINTR)
            pipeFailed("poll");
        if (ready <= 0)
            return -1;
        const ssize_t n = ::read(fd_, buffer, size_t(max));
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            pipeFailed("read");
        return n < 0 ? -1 : qsizetype(n);
    }

  private:
    int fd_;
};

} // namespace

bool backupThroughPipe(const QString& database, const fb::Account& account,
                       const std::function<void(const char* data, qsizetype size)>& sink) {
    QTemporaryDir scratch; // the owner's alone
    const QString pipePath = scratch.filePath(QStringLiteral("yedek.fbk"));
    const QByteArray pipeName = QFile::encodeName(pipePath);
    if (!scratch.isValid() || ::mkfifo(pipeName.constData(), 0600) != 0)
        return false;
    std::optional<PipeReader> pipe(std::in_place, pipeName);
    fb::Service service(database, account);

    std::atomic<bool> done = false;
    std::exception_ptr engineFailure;
    std::thread engine([&] {
        // The engine's thread is started from this one and inherits this: a pipe closed under it fails its
        // write instead of ending the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        try {
            service.backupToFile(database, pipePath);
        } catch (...) {
            engineFailure = std::current_exception();
        }
        done = true;
        // A writer that comes and goes ends the reading, also when the engine failed before opening it.
        const int fd = ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });

    std::exception_ptr readFailure;
    std::vector<char> piece(kPiece);
    try {
        for (;;) {
            const qsizetype n = pipe->read(piece.data(), kPiece);
            if (n == 0)
                break;
            if (n < 0) {
                if (done)
                    break; // everything the engine wrote was already waiting in the pipe
                continue;
            }
            sink(piece.data(), n);
        }
    } catch (...) {
        readFailure = std::current_exception();
        pipe.reset();
        while (!done) { // the engine's next write fails; one still opening the pipe finds a reader first
            const int fd = ::open(pipeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    engine.join();
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (engineFailure)
        std::rethrow_exception(engineFailure);
    return true;
}

} // namespace backup
