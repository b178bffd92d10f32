#pragma once

#include "widgets/grid_delegate.h"

#include <functional>

// A grid cell holding a path: shown as text, and while edited a "..." button beside it that hands
// the choosing to the window (the window writes the row itself).
class PathCellDelegate : public GridDelegate {
    Q_OBJECT
  public:
    PathCellDelegate(std::function<void()> choose, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  private:
    std::function<void()> choose_;
};
