/*
 * Draws a grid's footer strip: a button-coloured background and, once text and a positive cell
 * width are set, one framed, base-coloured summary box at x_ with the text right-aligned inside.
 * The setters repaint only when a value changes, and sizeHint leaves 4 pixels above and below a
 * line of text.
 */
#include "widgets/grid_footer.h"

#include <QPainter>
#include <QStyleOptionFrame>

GridFooter::GridFooter(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void GridFooter::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void GridFooter::setCell(int x, int width) {
    if (x == x_ && width == width_)
        return;
    x_ = x;
    width_ = width;
    update();
}

QSize GridFooter::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*) {
    if (width_ <= 0 || text_.isEmpty())
        return;
    QPainter painter(this);
    // Insets the box 1 pixel left and 2 right, and 2 pixels top and bottom, so a 100-wide cell at
    // x 40 spans 41 to 137.
    const QRect cell(x_ + 1, 2, width_ - 3, height() - 4);
    painter.fillRect(cell, palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text_);
}
