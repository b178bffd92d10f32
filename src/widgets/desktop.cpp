/*
 * Turns typed link text into a URL and hands URLs and file types to the desktop through Qt. A
 * process-wide test state, reached through state(), lets tests switch open() to logging URLs only.
 * Otherwise each open unblocks the termination signals for the length of the call, so the started
 * program inherits an unblocked mask.
 */
#include "widgets/desktop.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <csignal>
#include <pthread.h>

namespace desktop {
namespace {

struct TestState {
    bool enabled = false;
    QList<QUrl> opened;
};

TestState& state() {
    // A function-local static, created on first use and shared by open() and the testing
    // functions.
    static TestState s;
    return s;
}

// The program holds back the ending signals in its own threads, and a started program inherits that:
// it gets them back, so that closing the session still ends it.
class SignalsForChildren {
  public:
    SignalsForChildren() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&set, s);
        // The previous mask is kept in saved_, so the destructor restores exactly that mask when
        // the scope ends.
        pthread_sigmask(SIG_UNBLOCK, &set, &saved_);
    }
    ~SignalsForChildren() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsForChildren(const SignalsForChildren&) = delete;
    SignalsForChildren& operator=(const SignalsForChildren&) = delete;

  private:
    sigset_t saved_;
};

} // namespace

QUrl linkUrl(const QString& text) {
    const QString link = text.trimmed();
    if (link.isEmpty())
        return {};
    // These schemes are kept as typed; the prefixes match without regard to case.
    if (link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
        link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(link, QUrl::TolerantMode);
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (otherScheme.match(link).hasMatch())
        return {};
    if (link.contains(QLatin1Char('@')))
        return QUrl(QStringLiteral("mailto:") + link, QUrl::TolerantMode);
    return QUrl(QStringLiteral("http://") + link, QUrl::TolerantMode);
}

bool open(const QUrl& url) {
    if (!url.isValid())
        return false;
    TestState& s = state();
    // In test mode the URL is only recorded and reported as opened.
    if (s.enabled) {
        s.opened.append(url);
        return true;
    }
    // The signals stay unblocked until openUrl returns; then the guard's destructor restores the
    // old mask.
    SignalsForChildren unblocked;
    return QDesktopServices::openUrl(url);
}

QString typeDescription(const QString& path) {
    if (path.isEmpty())
        return {};
    return QMimeDatabase().mimeTypeForFile(path).comment();
}

namespace testing {

void setEnabled(bool on) {
    state().enabled = on;
}

QList<QUrl> opened() {
    return state().opened;
}

void reset() {
    // Assigning a fresh TestState both empties the log and turns test mode off.
    state() = TestState{};
}

} // namespace testing
} // namespace desktop
