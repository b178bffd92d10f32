#pragma once
#include "widgets/grid_column.h"
#include <QList>

// The columns of the main window's patient grid, band by band.
QList<GridColumn> patientListColumns();
