#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Cell painter and editor of DataGrid: rows are selected whole, so no cell focus frame;
// grid lines are drawn here so horizontal and vertical ones can be chosen. Group rows are drawn as one
// strip with a fold box and the group's caption; check-box columns as boxes.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kGroupIndent = 18;

    void setLines(bool horizontal, bool vertical);
    bool horizontalLines() const { return horizontal_; }
    bool verticalLines() const { return vertical_; }
    // Where group captions start, in a band's viewport coordinates.
    void setCaptionOrigin(std::function<int(const QWidget* viewport)> origin) { origin_ = std::move(origin); }
    // Where the count column starts, from the caption origin (INT_MAX: not shown).
    void setCountOffset(std::function<int()> offset) { countOffset_ = std::move(offset); }
    // The fold box of a group row of the given level, in the row's cell whose rect is given.
    static QRect groupBoxRect(int origin, int level, const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A cell whose text is cut shows it whole as its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // A cell of a text column takes no more characters than the column holds.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

  private:
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool horizontal_ = true;
    bool vertical_ = true;
    std::function<int(const QWidget*)> origin_;
    std::function<int()> countOffset_;
};
