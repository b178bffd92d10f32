/*
 * Builds read-only list grids over a data source and gives administration lists their look.
 * makeListGrid keeps the grid's current row and the dataset's current row in step in both
 * directions. styleAdminList puts a style icon in one column's place through a delegate and sets
 * up all three bands alike.
 */
#include "widgets/list_grid.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/data_grid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class IconDelegate : public QStyledItemDelegate {
  public:
    IconDelegate(QStyle::StandardPixmap icon, QObject* parent) : QStyledItemDelegate(parent), icon_(icon) {}

  protected:
    // The base fills the option from the index first; then the text is dropped and the style's
    // standard icon is drawn centred, or no icon when the option has no widget.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->icon = option->widget ? option->widget->style()->standardIcon(icon_) : QIcon();
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationAlignment = Qt::AlignCenter;
    }

  private:
    QStyle::StandardPixmap icon_;
};

} // namespace

DataGrid* makeListGrid(data::DataSource& source, const QList<GridColumn>& columns, const QString& sortField,
                       QWidget* parent) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(&source);
    grid->setColumns(columns);
    grid->setFilterRowVisible(false);
    grid->setSortColumn(sortField);
    grid->bandView(DataGrid::Middle)->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    data::Dataset& ds = source.dataset();
    // A negative row is not passed on, so losing the grid's current row leaves the dataset where
    // it was.
    QObject::connect(grid, &DataGrid::currentRowChanged, &ds, [&ds](int row) {
        if (row >= 0)
            ds.setCurrentRow(row);
    });
    QObject::connect(&ds, &data::Dataset::afterScroll, grid, [grid, &ds] {
        // Comparing with the grid's own row keeps the two connections from feeding each other when
        // the move began in the grid.
        if (ds.currentRow() >= 0 && grid->currentSourceRow() != ds.currentRow())
            grid->setCurrentSourceRow(ds.currentRow());
    });
    if (ds.currentRow() >= 0)
        grid->setCurrentSourceRow(ds.currentRow());
    return grid;
}

void styleAdminList(DataGrid* grid, const QString& iconField, QStyle::StandardPixmap icon) {
    grid->setAlternatingRows(true);
    grid->setColumnDelegate(iconField, new IconDelegate(icon, grid));
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right}) {
        QTableView* view = grid->bandView(band);
        view->horizontalHeader()->setFixedHeight(23);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
}
