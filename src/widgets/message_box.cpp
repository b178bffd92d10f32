/*
 * Sends every message through one show function, which either records it and answers from a queue
 * in test mode or opens a Box modally. A single static TestState holds the mode flag, the queued
 * answers, the log of shown boxes and a one-shot action. A pending onNextBox action makes the next
 * box open for real even in test mode, and Box's showEvent takes it and runs it once the box is on
 * screen.
 */
#include "widgets/message_box.h"

#include "data/error_text.h"
#include "fb/db_error.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QQueue>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <optional>
#include <utility>

namespace msg {
namespace {

struct TestState {
    bool enabled = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<testing::Shown> shown;
    std::function<void(QMessageBox*)> nextBox;
};

TestState& state() {
    static TestState s;
    return s;
}

// QMessageBox sizes itself to its text only as it is shown, and a window manager would place it
// anywhere: both are settled here, after its own sizing.
class Box : public QMessageBox {
  public:
    Box(QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent) {
        // Room for the title, the title bar's buttons and its margins.
        const int titleWidth =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) +
            style()->pixelMetric(QStyle::PM_TitleBarHeight) * 4 + 40;
        // A spacer across every column, in a new last row, makes the box at least titleWidth wide;
        // a layout that is not a grid gets nothing.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centre();
        // std::exchange clears the action before it runs, so it applies to one box only; the
        // guarded pointer skips it if the box is gone before the timer fires.
        if (auto action = std::exchange(state().nextBox, nullptr)) {
            QPointer<QMessageBox> self(this);
            QTimer::singleShot(0, this, [action, self] {
                if (self)
                    action(self);
            });
        }
    }

  private:
    void centre() {
        QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
        // A box that is its own anchor, or whose anchor window is hidden, is centred on the screen
        // instead.
        if (anchor == this || (anchor && !anchor->isVisible()))
            anchor = nullptr;
        QRect area;
        if (anchor) {
            area = anchor->frameGeometry();
        } else {
            // Without a parent the primary screen is used; an invalid area leaves the position to
            // the window system.
            QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
            area = screen ? screen->availableGeometry() : QRect();
        }
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
};

QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons, const QString& detail = {},
                                 std::optional<QMessageBox::Icon> iconOverride = {}) {
    const QMessageBox::Icon icon = iconOverride.value_or(iconFor(title));
    TestState& s = state();
    // While an onNextBox action is pending, the box opens for real even in test mode.
    if (s.enabled && !s.nextBox) {
        s.shown.append({title, text, icon, detail});
        // An Ok-only box needs no answer and leaves the queue as it is; a question with an empty
        // queue gets No.
        if (buttons == QMessageBox::Ok)
            return QMessageBox::Ok;
        return s.answers.isEmpty() ? QMessageBox::No : s.answers.dequeue();
    }
    Box box(icon, title, text, buttons, parent);
    box.setInformativeText(detail);
    // No becomes the default, so pressing Enter on a question declines it.
    if (buttons & QMessageBox::No)
        box.setDefaultButton(QMessageBox::No);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QMessageBox::Icon iconFor(const QString& title) {
    if (title == QLatin1String("Hata"))
        return QMessageBox::Critical;
    if (title == QLatin1String("Bilgi"))
        return QMessageBox::Information;
    if (title == QLatin1String("Onay"))
        return QMessageBox::Question;
    return QMessageBox::Warning; // "Uyarı", "Dikkat"
}

void warning(QWidget* parent, const QString& text) {
    show(parent, QStringLiteral("Uyarı"), text, QMessageBox::Ok);
}

void error(QWidget* parent, const QString& text, const QString& detail) {
    show(parent, QStringLiteral("Hata"), text, QMessageBox::Ok, detail);
}

void info(QWidget* parent, const QString& text) {
    show(parent, QStringLiteral("Bilgi"), text, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
    return show(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    return show(parent, title, text, QMessageBox::Yes | QMessageBox::No, {}, icon) == QMessageBox::Yes;
}

void dbError(QWidget* parent, const fb::DbError& e) {
    const QString sentence = data::explain(e);
    // An empty explanation means the failure is not a known one, so the server's text becomes the
    // sentence and there is no detail.
    if (sentence.isEmpty())
        error(parent, e.text());
    else
        error(parent, sentence, e.text());
}

namespace testing {

void setNextAnswer(QMessageBox::StandardButton answer) {
    state().enabled = true;
    state().answers.enqueue(answer);
}

void setEnabled(bool on) {
    state().enabled = on;
}

bool enabled() {
    return state().enabled;
}

void onNextBox(std::function<void(QMessageBox*)> action) {
    state().nextBox = std::move(action);
}

QList<Shown> shown() {
    return state().shown;
}

void reset() {
    // Assigning a fresh TestState also drops any pending onNextBox action.
    state() = TestState{};
}

} // namespace testing
} // namespace msg
