/*
 * Runs a private Xvfb server for tests and types text into it through XTest. The constructor
 * starts the server, reads the display number the server reports and opens an Xlib connection on
 * it. type() sends key events over that connection, and the destructor closes the connection
 * before stopping the server.
 */
#include "ordinary_user.h"
#include <QThread>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fixture {

VirtualDisplay::VirtualDisplay() {
    // The server picks a free number itself and writes it on its standard output.
    xvfb_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted())
        return;
    QByteArray number;
    // Reads until a whole line has arrived, waiting up to ten seconds for each chunk.
    while (!number.endsWith('\n') && xvfb_.waitForReadyRead(10000))
        number += xvfb_.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return;
    name_ = u':' + QString::fromLatin1(number.trimmed());
    display_ = XOpenDisplay(name_.toLatin1().constData());
}

VirtualDisplay::~VirtualDisplay() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
    xvfb_.terminate();
    xvfb_.waitForFinished();
}

void VirtualDisplay::type(const QString& text) {
    Display* d = static_cast<Display*>(display_);
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (const QChar c : text) {
        // The character's own text is used as its keysym name, and a newline becomes Return.
        const KeySym sym = c == u'\n' ? XK_Return : XStringToKeysym(QString(c).toLatin1().constData());
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (c.isUpper())
            XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (c.isUpper())
            XTestFakeKeyEvent(d, shift, False, CurrentTime);
        XSync(d, False);
        // Synced and paused after each key so every key reaches the server before the next one is
        // sent.
        QThread::msleep(30);
    }
}

} // namespace fixture
