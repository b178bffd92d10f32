#include "widgets/grid_delegate.h"

#include "data/data_source.h"

#include <QLineEdit>
#include <QPainter>

void GridDelegate::setLines(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    if ((opt.state & QStyle::State_Selected) && (opt.state & QStyle::State_HasFocus)) {
        // The focused cell of a coloured row keeps its colour inside the selection.
        if (const QVariant color = index.data(Qt::ForegroundRole); color.canConvert<QColor>())
            opt.palette.setColor(QPalette::HighlightedText, color.value<QColor>());
    }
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

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const int length = index.model()
                               ->headerData(index.column(), Qt::Horizontal, data::DataSource::TextLengthRole)
                               .toInt();
        if (length > 0)
            line->setMaxLength(length);
    }
    return editor;
}
