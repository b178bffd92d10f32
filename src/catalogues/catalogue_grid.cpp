/*
 * Builds the grid the catalogue windows share and the two steps around deleting a row. Both
 * windows call confirmDelete, then set the dataset's current row from the grid, then call
 * removeCurrent.
 */
#include "catalogues/catalogue_grid.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/db_error.h"
#include "session/rights.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"

#include <QPushButton>
#include <QTableView>

namespace catalogue {

DataGrid* makeGrid(data::DataSource& source, const QList<GridColumn>& columns, QWidget* parent) {
    DataGrid* grid = makeListGrid(source, columns, QStringLiteral("ID"), parent); // "Kodu"
    // With no columns the footer count gets an empty field name instead of reading first() of an
    // empty list.
    grid->setFooterCount(columns.isEmpty() ? QString() : columns.first().field);
    grid->setAlternatingRows(true);
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right}) {
        QTableView* view = grid->bandView(band);
        QPalette p = view->palette();
        p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
        view->setPalette(p);
    }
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

void removeCurrent(data::Dataset& dataset) {
    // The key is read before the delete because the row is gone afterwards. After the re-read, a
    // row still found by that key means the delete really failed and the error is rethrown; a
    // missing row swallows it.
    const QVariant key = dataset.value(QStringLiteral("ID"));
    try {
        dataset.remove();
    } catch (const fb::DbError&) {
        dataset.fullRefresh();
        if (dataset.locate(QStringLiteral("ID"), key))
            throw;
    }
}

} // namespace catalogue
