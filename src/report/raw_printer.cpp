/*
 * Sends bytes to a print queue as they are, through lp reading from its standard input, and lists
 * the queues with the default first. A process-wide Capture, set by testing::capture and cleared
 * by testing::reset, replaces both: printers returns its queue names and send hands the bytes to
 * its sink.
 */
#include "report/raw_printer.h"
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace rawprint {
namespace {

struct Capture {
    bool on = false;
    QStringList queues;
    std::function<bool(const QString&, const QByteArray&)> sink;
};

// One instance, made on first use and shared by every call.
Capture& capture() {
    static Capture c;
    return c;
}

} // namespace

QStringList printers() {
    if (capture().on)
        return capture().queues;
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // The default moves to the front only when it is listed; it is never added.
    if (names.removeAll(preferred) > 0)
        names.prepend(preferred);
    return names;
}

bool send(const QString& printer, const QByteArray& bytes, QString* error) {
    if (capture().on)
        return capture().sink(printer, bytes);
    // Records the reason only when the caller asked for one.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The print system's own client, told to pass the bytes through untouched.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return fail(QStringLiteral("Yazdırma sistemi (lp) bulunamadı."));
    QProcess p;
    // The job comes from standard input. Closing the write channel ends that input so lp can
    // finish.
    p.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-")});
    if (!p.waitForStarted(10000))
        return fail(p.errorString());
    p.write(bytes);
    p.closeWriteChannel();
    // A timeout, a crash or a nonzero exit all fail, with lp's standard error as the reason.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return fail(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return true;
}

namespace testing {

void capture(QStringList queues, std::function<bool(const QString&, const QByteArray&)> sink) {
    rawprint::capture() = {true, std::move(queues), std::move(sink)};
}

void reset() {
    // A default Capture is off, so the real printers are used again.
    rawprint::capture() = {};
}

} // namespace testing
} // namespace rawprint
