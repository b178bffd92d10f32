/*
 * Paints and edits DataGrid cells. paint sends group rows to paintGroupRow and check-box cells to
 * paintCheckBox, and passes every other cell to the base painter with its focus state removed,
 * then draws the chosen grid lines. Group rows in every band share two callbacks set from outside,
 * the caption origin and the count offset, so that all their cells agree on where the fold box,
 * caption and count go. helpEvent shows a tooltip only for text that is cut off. createEditor
 * refuses check-box cells and limits line edits to the column's declared text length.
 */
#include "widgets/grid_delegate.h"

#include "data/data_source.h"
#include "widgets/grid_filter_model.h"
#include "widgets/grid_group_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <climits>

// The new setting applies at the next paint; nothing here asks the view to repaint.
void GridDelegate::setLines(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    // A group row is any row whose GroupLevelRole is valid, in every column. It skips the focus,
    // check-box and grid-line handling below and draws its own bottom line.
    if (index.data(GridGroupModel::GroupLevelRole).isValid()) {
        paintGroupRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    if ((opt.state & QStyle::State_Selected) && (opt.state & QStyle::State_HasFocus)) {
        // The focused cell of a coloured row keeps its colour inside the selection.
        if (const QVariant color = index.data(Qt::ForegroundRole); color.canConvert<QColor>())
            opt.palette.setColor(QPalette::HighlightedText, color.value<QColor>());
    }
    // HasFocus is cleared only after the colour has been copied, so the style draws no focus frame
    // around the one cell of a whole-row selection.
    opt.state &= ~QStyle::State_HasFocus;
    if (index.data(GridFilterModel::CheckBoxRole).isValid())
        paintCheckBox(painter, opt, index);
    else
        QStyledItemDelegate::paint(painter, opt, index);
    // With both kinds of line turned off, painting ends here without saving the painter.
    if (!horizontal_ && !vertical_)
        return;
    painter->save();
    // Lines take Midlight from the unmodified option palette and run only along the bottom and
    // right edges, so two neighbouring cells share a single line.
    painter->setPen(option.palette.color(QPalette::Midlight));
    const QRect r = option.rect;
    if (horizontal_)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (vertical_)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

// The box is a 9-pixel square, 4 pixels in from the origin plus kGroupIndent per level, and
// centred vertically. Example: origin 0, level 2, a cell with top 100 and height 20 gives x = 4 +
// 36 = 40 and y = 100 + 11/2 = 105.
QRect GridDelegate::groupBoxRect(int origin, int level, const QRect& cell) {
    const int side = 9;
    return {origin + 4 + level * kGroupIndent, cell.top() + (cell.height() - side) / 2, side, side};
}

// Every cell of a group row draws the whole strip clipped to itself, so the caption runs on over the
// cells (and bands) after the first whatever order they are painted in; the count cell draws its count.
void GridDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QPalette& palette = option.palette;
    // Selected group rows use the Highlight colours and all others the Button colours, so the
    // strip stands apart from data rows.
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText);
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->fillRect(option.rect, palette.brush(selected ? QPalette::Highlight : QPalette::Button));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // With no origin callback, or no item view, the box and caption start at this cell's own left
    // edge instead of at a point shared by every cell of the row.
    const int origin = origin_ && view ? origin_(view->viewport()) : option.rect.left();
    const int level = index.data(GridGroupModel::GroupLevelRole).toInt();
    const QRect box = groupBoxRect(origin, level, option.rect);
    QString caption = index.data(GridGroupModel::GroupCaptionRole).toString();
    const QString count = index.data(GridGroupModel::GroupCountRole).toString();
    // A caption that would run into the count column takes the count along after it instead.
    const qint64 countLeft = countOffset_ ? qint64(origin) + countOffset_() : qint64(INT_MAX);
    // apart holds when there is no count, or when the caption ends at or before the count column.
    // The caption's end is the box's right edge, plus a 7-pixel gap, plus the caption width, plus
    // 12. Example: box right 40 and caption 100 wide gives 159, so with the count column at 180
    // the two stay apart. With no count-offset callback, countLeft is INT_MAX.
    const bool apart =
        count.isEmpty() || box.right() + 7 + QFontMetrics(bold).horizontalAdvance(caption) + 12 <= countLeft;
    // When apart, a cell with non-empty display text draws only its count, inset 3 pixels. Every
    // other cell draws the box and caption, with the count appended when the two are not apart.
    if (apart && !index.data(Qt::DisplayRole).toString().isEmpty()) {
        painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, count);
    } else {
        if (!apart)
            caption += QStringLiteral("   ") + count;
        // The box is filled with Base and framed in Dark. It always gets a horizontal bar, and
        // gets a vertical bar as well while the group is folded, so folded groups show a plus and
        // open ones a minus.
        painter->setPen(palette.color(QPalette::Dark));
        painter->fillRect(box, palette.base());
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(palette.color(QPalette::Text));
        const int midY = box.top() + box.height() / 2;
        const int midX = box.left() + box.width() / 2;
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        if (!index.data(GridGroupModel::GroupExpandedRole).toBool())
            painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
        painter->setPen(text);
        // The caption rectangle is 4000 pixels wide so the text runs on past this cell; the clip
        // limits each cell to its own share.
        painter->drawText(QRect(box.right() + 7, option.rect.top(), 4000, option.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    // Every group row ends in a Mid bottom line, whatever setLines chose.
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// Draws the cell background through the style with its text cleared, so the stored value never
// shows. A read-only indicator is then centred on the cell, ticked when CheckBoxRole is true.
void GridDelegate::paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QStyleOptionButton box;
    box.initFrom(widget);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
    box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    box.state = QStyle::State_Enabled | QStyle::State_ReadOnly |
                (index.data(GridFilterModel::CheckBoxRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

// Only tooltip events are handled here, and only for cells that have no tooltip of their own and
// are not in a check-box column; everything else goes to the base class.
bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !view || index.data(Qt::ToolTipRole).isValid() ||
        index.data(GridFilterModel::CheckBoxRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QStyle* style = view->style();
    // The room the painter gives the text: the text rectangle less its margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view).width() - 2 * margin;
    // The whole text shows as a tooltip only when it is wider than that room. The tooltip stays up
    // while the pointer remains inside this cell's rectangle.
    if (!text.isEmpty() && cell.fontMetrics.horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        return true;
    }
    // For text that fits, any open tooltip is hidden and the event still counts as handled, so no
    // default tooltip appears.
    QToolTip::hideText();
    event->ignore();
    return true;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (index.data(GridFilterModel::CheckBoxRole).isValid())
        return nullptr; // a check-box column is only shown
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The limit is the column's TextLengthRole header value. Zero, a negative value or no
        // value (toInt gives 0) leaves the line edit unlimited.
        const int length = index.model()
                               ->headerData(index.column(), Qt::Horizontal, data::DataSource::TextLengthRole)
                               .toInt();
        if (length > 0)
            line->setMaxLength(length);
    }
    return editor;
}
