#pragma once

#include <QStyledItemDelegate>

// Cell painter and editor of DataGrid: rows are selected whole, so no cell focus frame;
// grid lines are drawn here so horizontal and vertical ones can be chosen.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setLines(bool horizontal, bool vertical);
    bool horizontalLines() const { return horizontal_; }
    bool verticalLines() const { return vertical_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A cell of a text column takes no more characters than the column holds.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

  private:
    bool horizontal_ = true;
    bool vertical_ = true;
};
