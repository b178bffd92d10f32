/*
 * Switches its buttons between text beside icon and icon only by comparing its width with a cached
 * width measured with texts shown. The cache is zeroed when actions are added or removed, when the
 * font or style changes, and on refit(). fit() runs after each resize and measures again only when
 * the cache is zero.
 */
#include "widgets/fitting_tool_bar.h"

#include <QEvent>
#include <QToolButton>

FittingToolBar::FittingToolBar(QWidget* parent) : QToolBar(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void FittingToolBar::addButton(QToolButton* button) {
    // The button takes the bar's current style now, and the connection makes it follow every later
    // change.
    button->setToolButtonStyle(toolButtonStyle());
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text());
    connect(this, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    addWidget(button);
}

void FittingToolBar::actionEvent(QActionEvent* event) {
    QToolBar::actionEvent(event);
    widthWithTexts_ = 0;
}

void FittingToolBar::refit() {
    widthWithTexts_ = 0;
    fit();
}

void FittingToolBar::resizeEvent(QResizeEvent* event) {
    QToolBar::resizeEvent(event);
    fit();
}

void FittingToolBar::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        widthWithTexts_ = 0;
}

// Measured with the texts shown, since the bar's size hint follows its current style.
int FittingToolBar::widthWithTexts() {
    if (widthWithTexts_ == 0) {
        const Qt::ToolButtonStyle shown = toolButtonStyle();
        // The style is switched for the measurement and then restored. This also emits
        // toolButtonStyleChanged, so added buttons follow both switches.
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        widthWithTexts_ = sizeHint().width();
        setToolButtonStyle(shown);
    }
    return widthWithTexts_;
}

void FittingToolBar::fit() {
    const Qt::ToolButtonStyle wanted =
        width() >= widthWithTexts() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    // The style is set only when it differs from the one shown.
    if (wanted != toolButtonStyle())
        setToolButtonStyle(wanted);
}
