/*
 * Adapts a Dataset to Qt's table model. The dataset's signals drive the model's reset, insert,
 * remove and change notifications, while rows_ and cols_ hold what has been announced to views.
 * Cells are read through Dataset::value. An edit moves the dataset's current row and puts it in
 * edit. Further rows arrive one slice at a time through fetchMore, and read failures during
 * painting are passed to the event loop by readFailed.
 */
#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/db_error.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace data {

namespace {

// The type of the values a field's cells hold, as Dataset::value gives them.
QVariant valueType(fb::ValueType type) {
    // Decimal and Double both report Double; Null, and any value the switch does not return for,
    // gives an invalid QVariant.
    switch (type) {
    case fb::ValueType::Text:
    case fb::ValueType::TextBlob:
        return int(QMetaType::QString);
    case fb::ValueType::Integer:
        return int(QMetaType::Int);
    case fb::ValueType::BigInt:
        return int(QMetaType::LongLong);
    case fb::ValueType::Decimal:
    case fb::ValueType::Double:
        return int(QMetaType::Double);
    case fb::ValueType::Date:
        return int(QMetaType::QDate);
    case fb::ValueType::Time:
        return int(QMetaType::QTime);
    case fb::ValueType::Timestamp:
        return int(QMetaType::QDateTime);
    case fb::ValueType::BinaryBlob:
        return int(QMetaType::QByteArray);
    case fb::ValueType::Boolean:
        return int(QMetaType::Bool);
    case fb::ValueType::Null:
        break;
    }
    return {};
}

} // namespace

DataSource::DataSource(Dataset& dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset) {
    // E.g. a dataset named Tbl_Muayene gives Ds_Muayene.
    setObjectName(dataset.objectName().replace(QLatin1String("Tbl_"), QLatin1String("Ds_")));
    connect(&dataset_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataset_, &Dataset::reset, this, [this] {
        // A new read clears the once-per-open guard of readFailed.
        readFailed_ = false;
        rows_ = dataset_.fetchedCount();
        // A closed dataset keeps the columns it last had, so a grid keeps its headers over no rows
        // (after a refused query, say) instead of losing them.
        cols_ = dataset_.fieldCount();
        endResetModel();
    });
    connect(&dataset_, &Dataset::rowsFetched, this, [this](int first, int last) {
        // E.g. a slice reported as 100..149 while rows_ is already 101 after an insert resets the
        // model to fetchedCount instead of announcing rows from 100.
        if (first != rows_) { // rows were inserted meanwhile; keep the count honest
            beginResetModel();
            rows_ = dataset_.fetchedCount();
            endResetModel();
            return;
        }
        beginInsertRows({}, first, last);
        // A slice 50..99 makes rows_ 100.
        rows_ = last + 1;
        endInsertRows();
    });
    connect(&dataset_, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        ++rows_;
        endInsertRows();
    });
    connect(&dataset_, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        --rows_;
        endRemoveRows();
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        // Rows not yet announced to views, and row -1, are ignored.
        if (row >= 0 && row < rows_)
            emit dataChanged(index(row, 0), index(row, cols_ - 1));
    });
}

int DataSource::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}
int DataSource::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant DataSource::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    try {
        return dataset_.value(index.row(), index.column());
    } catch (const fb::DbError&) {
        readFailed(std::current_exception());
        return {};
    }
}

void DataSource::readFailed(const std::exception_ptr& error) const {
    // Only the first failure since the last reset is queued; later ones leave their cells empty
    // without a second error.
    if (readFailed_)
        return;
    readFailed_ = true;
    // Rethrowing inside a queued call raises the error from the event loop, outside the view's
    // painting.
    QMetaObject::invokeMethod(
        const_cast<DataSource*>(this), [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Moves the current row only when needed and starts editing only once, so several cells of one
    // row go into one edit.
    if (dataset_.currentRow() != index.row())
        dataset_.setCurrentRow(index.row());
    if (!dataset_.isEditing())
        dataset_.edit();
    dataset_.setCurrentValue(index.column(), value);
    return true;
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Display and Qt::UserRole both give the field name.
    if (role == Qt::DisplayRole || role == Qt::UserRole)
        return dataset_.fieldName(section);
    if (role == TextLengthRole)
        return dataset_.fieldTextLength(section);
    if (role == ValueTypeRole)
        return valueType(dataset_.fieldType(section));
    return {};
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const {
    // Every valid cell is flagged editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool DataSource::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataset_.isOpen() && !dataset_.isFetchComplete();
}

void DataSource::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        dataset_.fetchSlice();
}

bool DataSource::storedText(int row, int column, QByteArrayView* bytes) const {
    // Rows not yet announced to views are refused before the dataset is asked.
    return row < rows_ && dataset_.storedText(row, column, bytes);
}

bool DataSource::storedTexts(int first, int last, int column, QByteArrayView* bytes) const {
    // A range reaching past the announced rows is refused as a whole.
    return last < rows_ && dataset_.storedTexts(first, last, column, bytes);
}

int DataSource::fieldColumn(const QString& field) const {
    return dataset_.fieldIndex(field);
}

} // namespace data
