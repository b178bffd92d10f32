/*
 * An application-wide event filter, owned by one window, that turns an Enter or Return key press
 * on that window's focus widget into a move to the next tab-focusable widget. handles() decides
 * which widgets it applies to. focusNext() walks the focus chain itself rather than relying on Tab
 * handling.
 */
#include "widgets/enter_as_tab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

EnterAsTab* EnterAsTab::install(QWidget* window, Scope scope) {
    return new EnterAsTab(window, scope);
}

EnterAsTab::EnterAsTab(QWidget* window, Scope scope) : QObject(window), window_(window), scope_(scope) {
    // Key events go to the focus widget, so the filter sits on the application
    // and keeps to widgets of its own window.
    qApp->installEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Only the keypad modifier is tolerated, so Enter on the numeric pad counts, while Ctrl+Enter
    // or Shift+Return pass through untouched.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (!handles(target))
        return false;
    focusNext(target);
    // The event is consumed, so the target never sees the key.
    return true;
}

bool EnterAsTab::handles(QWidget* target) const {
    // window_ turns null once the window is gone. Requiring the focus widget keeps the filter from
    // acting again when an ignored key propagates to parent widgets.
    if (!window_ || target->window() != window_ || target != QApplication::focusWidget())
        return false;
    if (target->property(kOwnEnter).toBool())
        return false;
    if (scope_ == Scope::Everywhere)
        return true;
    return !qobject_cast<QTextEdit*>(target) && !qobject_cast<QPlainTextEdit*>(target) &&
           !qobject_cast<QAbstractButton*>(target);
}

void EnterAsTab::focusNext(QWidget* from) const {
    // Walks the chain at most once around, stopping when it comes back to the starting widget.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window_ || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(window_))
            continue;
        QWidget* effective = w;
        while (effective->focusProxy())
            effective = effective->focusProxy();
        // Skips widgets whose focus-proxy chain ends on the starting widget or on one of its
        // ancestors or descendants, since moving there would leave the focus where it was.
        if (effective == from || effective->isAncestorOf(from) || from->isAncestorOf(effective))
            continue;
        // Focus is set on w itself; Qt forwards it along the proxy chain.
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}
