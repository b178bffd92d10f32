#include "ordinary_user.h"
#include <QThread>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fixture {

VirtualDisplay::VirtualDisplay() {
    for (int n = 71; n < 99 && !display_; ++n) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        name_ = QStringLiteral(":%1").arg(n);
        xvfb_.start(QStringLiteral("Xvfb"),
                    {name_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb_.waitForStarted())
            return;
        for (int i = 0; i < 100 && !display_ && xvfb_.state() == QProcess::Running; ++i) {
            QThread::msleep(100);
            display_ = XOpenDisplay(name_.toLatin1().constData());
        }
        if (!display_) {
            xvfb_.kill();
            xvfb_.waitForFinished();
        }
    }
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
        const KeySym sym = c == u'\n' ? XK_Return : XStringToKeysym(QString(c).toLatin1().constData());
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (c.isUpper())
            XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (c.isUpper())
            XTestFakeKeyEvent(d, shift, False, CurrentTime);
        XSync(d, False);
        QThread::msleep(30);
    }
}

} // namespace fixture
