#pragma once

#include "widgets/grid_column.h"

#include <QList>
#include <QString>
#include <QStyle>

class DataGrid;
class QWidget;

namespace data {
class DataSource;
}

// A read-only list over a dataset: whole rows, no filter row, rows in the order of a hidden
// column, columns sharing the width, and the grid's focused row kept as the dataset's current row.
DataGrid* makeListGrid(data::DataSource& source, const QList<GridColumn>& columns, const QString& sortField,
                       QWidget* parent);

// The look of the administration lists: whole-row selection, alternate rows tinted, header height 23,
// and `iconField` drawn as the same small icon on every row, without its text.
void styleAdminList(DataGrid* grid, const QString& iconField, QStyle::StandardPixmap icon);
