#include "widgets/list_grid.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/data_grid.h"

#include <QHeaderView>
#include <QTableView>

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
    QObject::connect(grid, &DataGrid::currentRowChanged, &ds, [&ds](int row) {
        if (row >= 0)
            ds.setCurrentRow(row);
    });
    QObject::connect(&ds, &data::Dataset::afterScroll, grid, [grid, &ds] {
        if (ds.currentRow() >= 0 && grid->currentSourceRow() != ds.currentRow())
            grid->setCurrentSourceRow(ds.currentRow());
    });
    if (ds.currentRow() >= 0)
        grid->setCurrentSourceRow(ds.currentRow());
    return grid;
}
