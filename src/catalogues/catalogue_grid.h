#pragma once

#include "widgets/grid_column.h"

#include <QList>

class DataGrid;
class QPushButton;
class QWidget;

namespace data {
class DataSource;
class Dataset;
} // namespace data

// What the catalogue grid and list windows share: the grid look and its link to the dataset.
namespace catalogue {

// A grid over the whole catalogue, kept on the dataset's current row: rows sorted by the hidden
// key "Kodu", no filter row, every second row in the pale tooltip colour, the row count in the
// footer under the first column.
DataGrid* makeGrid(data::DataSource& source, const QList<GridColumn>& columns, QWidget* parent);

// The steps before a catalogue row is deleted: the SIL right, a warning when there is nothing to
// delete, then the question. True when the row may go.
bool confirmDelete(QWidget* parent, data::Dataset& dataset);

// Deletes the dataset's current row. A row another workstation deleted first is gone as the user
// wanted: the rows are re-read and nothing is said. Any other refusal (a row locked elsewhere) is
// passed on.
void removeCurrent(data::Dataset& dataset);

} // namespace catalogue
