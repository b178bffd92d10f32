/*
 * Shows dialogs modally after sizing and placing them: run() polishes and sizes the dialog,
 * centres it over the window anchorFor picks, keeps it inside the screen, then enters exec().
 * Tests fill one shared queue through the testing functions. Each run() takes one entry before
 * exec() and fires it from the dialog's own event loop, so a dialog opened from inside that action
 * takes the next entry.
 */
#include "widgets/modal.h"
#include "widgets/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QQueue>
#include <QScreen>
#include <QTimer>

namespace modal {
namespace {

// A function-local static, so the queue is created on first use and shared by run() and the
// testing functions; entries leave first in, first out.
QQueue<std::function<void(QDialog*)>>& actions() {
    static QQueue<std::function<void(QDialog*)>> queue;
    return queue;
}

// Dialogs sit centred on the main window, whoever opened them.
QWidget* anchorFor(QWidget* window) {
    // The first visible main window other than the one being placed wins. Failing that, the
    // window's parent window is used, then the active window. A null result makes centre() leave
    // the window where it is.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible() && top != window)
            return top;
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    QWidget* active = QApplication::activeWindow();
    return active == window ? nullptr : active;
}

class EscapeEater : public QObject {
  public:
    using QObject::QObject;
    // Only Escape presses are swallowed; every other event, Escape releases included, passes on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QDialog* dialog) {
    // The filter is parented to the dialog, so it is deleted with it.
    dialog->installEventFilter(new EscapeEater(dialog));
}

void centre(QWidget* window, QWidget* anchor) {
    if (!anchor)
        anchor = anchorFor(window);
    if (!anchor)
        return;
    // A window never resized has no valid size yet, so its hint is used. Example: an anchor frame
    // at (0,0) sized 1000×800 has centre (499,399), so a 400×300 window moves to (299,249).
    const QSize size = window->size().isValid() ? window->size() : window->sizeHint();
    const QRect area = anchor->frameGeometry();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

int run(QDialog& dialog) {
    dialog.ensurePolished();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    centre(&dialog);
    screenfit::keepInside(&dialog);
    if (!actions().isEmpty()) {
        auto action = actions().dequeue();
        // QPointer turns null if the dialog is deleted before the zero-length timer fires, and the
        // action is then dropped.
        QPointer<QDialog> target(&dialog);
        QTimer::singleShot(0, &dialog, [action, target] {
            if (target)
                action(target);
        });
    }
    return dialog.exec();
}

namespace {

// Window managers draw the title in a bold face, often larger than the window's own text, between an
// icon and up to three buttons; a fixed window narrower than that shows its title cut ("Molv…").
int titleBarWidth(const QWidget* window) {
    QFont font = window->font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(window->windowTitle()) + 5 * fm.height();
}

} // namespace

void makeFixedDialog(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->ensurePolished();
    QSize size = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
    const int screenWidth = dialog->screen()->availableGeometry().width();
    // Example: a 300×200 hint with a 420-pixel title on a 1920-wide screen becomes fixed at
    // 420×200.
    size.setWidth(qMax(size.width(), qMin(titleBarWidth(dialog), screenWidth)));
    dialog->setFixedSize(size);
}

namespace testing {

void onNextShown(std::function<void(QDialog*)> action) {
    actions().enqueue(std::move(action));
}

void clear() {
    actions().clear();
}

int pending() {
    return int(actions().size());
}

} // namespace testing
} // namespace modal
