#include "widgets/grid_delegate.h"

#include <QPainter>

void GridDelegate::setLines(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (!horizontal_ && !vertical_)
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    const QRect r = option.rect;
    if (horizontal_)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (vertical_)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}
