/*
 * Keeps top-level windows on their screen's work area with the frame counted. watch attaches at
 * most one Refit filter per window, found by object name, and applies the rule at once. Refit
 * applies it again on show, move and resize while the frame margins change or the window has not
 * yet been seen visible. apply turns the client rectangles from coverGeometry and insideGeometry
 * into move() positions by taking off the frame margins.
 */
#include "widgets/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace screenfit {
namespace {

// Uses the native window's frame margins when a handle exists; otherwise it takes them from the
// gap between frameGeometry and geometry. Example: a frame of (0,0)-(1007,830) around an inner
// (8,31)-(999,822) gives margins 8, 31, 8, 8.
QMargins frameOf(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle())
        return handle->frameMargins();
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

enum class Rule { Cover, Inside };

// With an empty work area nothing is changed. Cover example: area 1920x1040 at (0,0) with margins
// 8, 31, 8, 8 gives a client of 1904x1001 at (8,31) and a move to (0,0); the fixed size stops the
// user from resizing it.
void apply(QWidget* window, Rule rule) {
    const QRect area = workArea(window);
    if (area.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    if (rule == Rule::Cover) {
        const QRect target = coverGeometry(area, frame);
        window->setFixedSize(target.size());
        window->move(target.topLeft() - QPoint(frame.left(), frame.top())); // move() places the frame
        return;
    }
    // The client rectangle is rebuilt from the frame position, since pos() gives the frame's
    // top-left. The size hint stands in before the widget has a valid size.
    const QRect now(window->pos() + QPoint(frame.left(), frame.top()),
                    window->size().isValid() ? window->size() : window->sizeHint());
    const QRect target = insideGeometry(now, frame, area);
    if (target.size() != now.size()) {
        // A dialog larger than the screen: its fixed size gives way, the layout squeezes the rest.
        window->setMinimumSize(window->minimumSize().boundedTo(target.size()));
        window->setMaximumSize(window->maximumSize().boundedTo(target.size()));
        window->resize(target.size());
    }
    window->move(target.topLeft() - QPoint(frame.left(), frame.top()));
}

// Applies the rule again whenever the frame the window manager gave the window differs from the one
// it was placed with; it stops once the frame is known and the window is where it should be.
class Refit : public QObject {
  public:
    Refit(QWidget* window, Rule rule) : QObject(window), window_(window), rule_(rule) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    // placed_ stays false until an event comes while the window is visible, so every earlier event
    // applies the rule again. Afterwards only a change of margins does, which stops the moves and
    // resizes made by apply from applying it over and over. The event is always passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                                   event->type() == QEvent::Resize)) {
            const QMargins frame = frameOf(window_);
            if (frame != applied_ || !placed_) {
                applied_ = frame;
                placed_ = window_->isVisible();
                apply(window_, rule_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

    static constexpr const char* kName = "screenfit::Refit";

  private:
    QPointer<QWidget> window_;
    Rule rule_;
    QMargins applied_;
    bool placed_ = false;
};

void watch(QWidget* window, Rule rule) {
    // A second call for the same window adds no second filter; the one already there keeps its own
    // rule.
    if (!window->findChild<QObject*>(QLatin1String(Refit::kName), Qt::FindDirectChildrenOnly))
        new Refit(window, rule);
    apply(window, rule);
}

} // namespace

QRect workArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect coverGeometry(const QRect& area, const QMargins& frame) {
    return area.marginsRemoved(frame);
}

// The size is bounded first, so the pushes below never conflict. Example: room (8,31) 1904x1001
// with a window of 600x400 at (1500,100): right 2099 is past 1911, so moveRight gives left 1312.
QRect insideGeometry(const QRect& window, const QMargins& frame, const QRect& area) {
    const QRect room = area.marginsRemoved(frame);
    QRect r(window.topLeft(), window.size().boundedTo(room.size()));
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.top() < room.top())
        r.moveTop(room.top());
    return r;
}

void coverWorkArea(QWidget* window) {
    watch(window, Rule::Cover);
}

void keepInside(QWidget* window) {
    watch(window, Rule::Inside);
}

} // namespace screenfit
