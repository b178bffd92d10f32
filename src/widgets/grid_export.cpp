/*
 * Writes a DataGrid to an .xls workbook. exportToExcel asks for a path and shows any error.
 * writeWorkbook first pulls every pending row with fetchAllRows, then writes the grid's visible
 * columns, in the grid's row order, through xls::WorkbookWriter. Each column's number format
 * follows from its kind, which is the model's declared value type or else the kind of its first
 * filled cell, combined with the column's decimals.
 */
#include "widgets/grid_export.h"

#include "data/data_source.h"
#include "widgets/data_grid.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "xls/cell_kind.h"
#include "xls/workbook_writer.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>

namespace gridexport {
namespace {

using xls::CellKind;

// A column's kind as its model declares it for the header (a dataset's field type), or else from
// its first filled cell.
CellKind columnKind(const QAbstractItemModel& model, int column) {
    const QVariant declared = model.headerData(column, Qt::Horizontal, data::DataSource::ValueTypeRole);
    if (declared.isValid())
        return xls::cellKind(declared.toInt());
    // The scan reads only rows the model already holds; writeWorkbook fetches every row before
    // calling this. A column with no filled cell stays Empty and gets no format.
    for (int row = 0; row < model.rowCount(); ++row) {
        const CellKind kind = xls::cellKind(model.index(row, column).data());
        if (kind != CellKind::Empty)
            return kind;
    }
    return CellKind::Empty;
}

QString numberFormat(CellKind kind, int decimals) {
    switch (kind) {
    case CellKind::Date:
        return QStringLiteral("dd.mm.yyyy");
    case CellKind::DateTime:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    case CellKind::Time:
        return QStringLiteral("hh:mm:ss");
    case CellKind::Integer:
    case CellKind::Real:
        // Numbers with no fixed decimals get no format. Otherwise the format is grouped with that
        // many decimals: 0 gives "#,##0" and 2 gives "#,##0.00".
        if (decimals < 0)
            return {};
        return decimals == 0 ? QStringLiteral("#,##0")
                             : QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
    default:
        return {};
    }
}

} // namespace

void fetchAllRows(DataGrid& grid) {
    QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    // The loop ends when nothing is left to fetch, or when a fetch adds no rows while the model
    // still claims more, which would otherwise loop forever.
    while (model->canFetchMore({})) {
        const int before = model->rowCount();
        model->fetchMore({});
        if (model->rowCount() == before && model->canFetchMore({}))
            break; // a model that cannot deliver more now
    }
    grid.showPulledRows();
}

bool writeWorkbook(DataGrid& grid, const QString& path, QString* error) {
    fetchAllRows(grid);
    const QAbstractItemModel* model = grid.model();
    const QList<GridColumn> shown = grid.visibleColumns();
    QList<xls::Column> columns;
    std::vector<int> modelColumns;
    for (const GridColumn& c : shown) {
        // Columns are looked up by field, so the workbook follows the grid's visible column order
        // rather than the model's.
        const int column = grid.columnOf(c.field);
        modelColumns.push_back(column);
        // Width in characters is the pixel width divided by 7, at least 4; for example, 100 pixels
        // gives 14.
        columns.append(
            {c.caption, qMax(4, c.width / 7), numberFormat(columnKind(*model, column), c.decimals)});
    }
    xls::WorkbookWriter writer(columns);
    QVariantList cells;
    cells.reserve(columns.size());
    for (int row = 0, rows = grid.rowCount(); row < rows; ++row) {
        // Rows are written in the grid's filtered and sorted order. Each one is mapped back to its
        // row in grid.model(), and the display-role values of that row are written, not the grid's
        // formatted text.
        const int source = grid.sourceRowOf(row);
        cells.clear();
        for (int column : modelColumns)
            cells.append(model->index(source, column).data());
        writer.addRow(cells);
    }
    return writer.save(path, error);
}

bool exportToExcel(QWidget* parent, DataGrid& grid) {
    const QString path = filedlg::saveFileName(parent, QStringLiteral("Excel'e Aktar"),
                                               QString::fromUtf8(kExcelFilter), QStringLiteral("xls"));
    // An empty path means the dialog was cancelled: nothing is written and the result is false.
    if (path.isEmpty())
        return false;
    QString error;
    if (writeWorkbook(grid, path, &error))
        return true;
    msg::error(parent, error);
    return false;
}

} // namespace gridexport
