#include "widgets/modal.h"
#include "widgets/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QQueue>
#include <QTimer>

namespace modal {
namespace {

QQueue<std::function<void(QDialog*)>>& actions() {
    static QQueue<std::function<void(QDialog*)>> queue;
    return queue;
}

// Dialogs sit centred on the main window, whoever opened them.
QWidget* anchorFor(QWidget* window) {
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
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QDialog* dialog) {
    dialog->installEventFilter(new EscapeEater(dialog));
}

void centre(QWidget* window, QWidget* anchor) {
    if (!anchor)
        anchor = anchorFor(window);
    if (!anchor)
        return;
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
        QPointer<QDialog> target(&dialog);
        QTimer::singleShot(0, &dialog, [action, target] {
            if (target)
                action(target);
        });
    }
    return dialog.exec();
}

void makeFixedDialog(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->ensurePolished();
    const QSize size = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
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
