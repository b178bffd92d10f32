#include "catalogues/catalogue_grid.h"

#include "session/rights.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace catalogue {

DataGrid* makeGrid(data::DataSource& source, const QList<GridColumn>& columns, QWidget* parent) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(&source);
    grid->setColumns(columns);
    grid->setFilterRowVisible(false);
    grid->setSortColumn(QStringLiteral("ID")); // "Kodu"
    grid->setFooterCount(columns.isEmpty() ? QString() : columns.first().field);
    grid->setAlternatingRows(true);
    grid->bandView(DataGrid::Middle)->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right}) {
        QTableView* view = grid->bandView(band);
        QPalette p = view->palette();
        p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
        view->setPalette(p);
    }
    // The grid's focused row and the dataset's current row are one.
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

bool confirmDelete(QWidget* parent, data::Dataset& dataset) {
    if (!session::checkRight(parent, QStringLiteral("SIL")))
        return false;
    if (dataset.isEmpty()) {
        msg::warning(parent, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return false;
    }
    return msg::askYesNo(parent, QStringLiteral("Dikkat"),
                         QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
}

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace catalogue
