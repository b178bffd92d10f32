#include "widgets/grid_export.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include "xls/workbook_writer.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>

namespace gridexport {
namespace {

enum class Kind { Other, Date, DateTime, Time, Number };

Kind kindOfType(fb::ValueType type) {
    switch (type) {
    case fb::ValueType::Date:
        return Kind::Date;
    case fb::ValueType::Timestamp:
        return Kind::DateTime;
    case fb::ValueType::Time:
        return Kind::Time;
    case fb::ValueType::Decimal:
    case fb::ValueType::Double:
    case fb::ValueType::Integer:
    case fb::ValueType::BigInt:
        return Kind::Number;
    default:
        return Kind::Other;
    }
}

Kind kindOfValue(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QTime:
        return Kind::Time;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Kind::Number;
    default:
        return Kind::Other;
    }
}

// A column's kind from the dataset's field type, or else from its first filled cell.
Kind columnKind(const QAbstractItemModel& model, int column) {
    if (auto* source = qobject_cast<const data::DataSource*>(&model))
        return kindOfType(source->dataset().fieldType(column));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant v = model.index(row, column).data();
        if (!v.isNull())
            return kindOfValue(v);
    }
    return Kind::Other;
}

QString numberFormat(Kind kind, int decimals) {
    switch (kind) {
    case Kind::Date:
        return QStringLiteral("dd.mm.yyyy");
    case Kind::DateTime:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    case Kind::Time:
        return QStringLiteral("hh:mm:ss");
    case Kind::Number:
        if (decimals < 0)
            return {};
        return decimals == 0 ? QStringLiteral("#,##0")
                             : QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
    case Kind::Other:
        return {};
    }
    return {};
}

} // namespace

void fetchAllRows(DataGrid& grid) {
    if (auto* source = qobject_cast<data::DataSource*>(grid.model()))
        source->dataset().fetchAll();
}

bool writeWorkbook(DataGrid& grid, const QString& path, QString* error) {
    fetchAllRows(grid);
    const QAbstractItemModel* model = grid.model();
    const QList<GridColumn> shown = grid.visibleColumns();
    QList<xls::Column> columns;
    std::vector<int> modelColumns;
    for (const GridColumn& c : shown) {
        const int column = grid.columnOf(c.field);
        modelColumns.push_back(column);
        columns.append(
            {c.caption, qMax(4, c.width / 7), numberFormat(columnKind(*model, column), c.decimals)});
    }
    xls::WorkbookWriter writer(columns);
    QVariantList cells;
    cells.reserve(columns.size());
    for (int row = 0, rows = grid.rowCount(); row < rows; ++row) {
        const int source = grid.sourceRowOf(row);
        cells.clear();
        for (int column : modelColumns)
            cells.append(model->index(source, column).data());
        writer.addRow(cells);
    }
    return writer.save(path, error);
}

bool exportToExcel(QWidget* parent, DataGrid& grid) {
    const QString path = msg::saveFileName(parent, QStringLiteral("Excel'e Aktar"),
                                           QString::fromUtf8(kExcelFilter), QStringLiteral("xls"));
    if (path.isEmpty())
        return false;
    QString error;
    if (writeWorkbook(grid, path, &error))
        return true;
    msg::error(parent, error);
    return false;
}

} // namespace gridexport
