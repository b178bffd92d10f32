#pragma once

class DataGrid;
class QString;
class QWidget;

// "Excel'e Aktar" of every list: asks for a file name and writes every row of the grid as the grid
// shows it (band order, captions, filtered and sorted row order, dates as dates, decimals as numbers).
namespace gridexport {

inline constexpr char kExcelFilter[] = "Microsoft Excel Belgesi (*.xls)|*.xls";

// Asks for the file; cancelling does nothing. Returns true when a file was written; a write failure
// is shown to the user.
bool exportToExcel(QWidget* parent, DataGrid& grid);

// Writes the workbook without asking, replacing any file at path.
bool writeWorkbook(DataGrid& grid, const QString& path, QString* error = nullptr);

// Asks the grid's model for every row it has yet to fetch, so that an export sees them all.
void fetchAllRows(DataGrid& grid);

} // namespace gridexport
