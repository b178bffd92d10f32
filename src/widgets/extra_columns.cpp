/*
 * An identity proxy that appends computed, read-only columns after the source model's own. Columns
 * below sourceColumns() pass through to QIdentityProxyModel. Each column at or above that maps
 * through extraOf to one (field, function) pair; the function turns a row into the display and
 * edit value, and the field serves as the header. Extra cells have no source index, so refresh()
 * must be called to repaint them when their inputs change.
 */
#include "widgets/extra_columns.h"

void ExtraColumns::addColumn(const QString& field, Value value) {
    // A reset is used because the column count changes for every attached view.
    beginResetModel();
    extras_.append({field, std::move(value)});
    endResetModel();
}

void ExtraColumns::refresh() {
    const int rows = rowCount();
    // For example, with 3 source columns, 2 extras and 10 rows, the changed range is (0,3) to
    // (9,4).
    if (rows > 0 && !extras_.isEmpty())
        emit dataChanged(index(0, sourceColumns()), index(rows - 1, columnCount() - 1));
}

int ExtraColumns::sourceColumns() const {
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

int ExtraColumns::extraOf(int column) const {
    const int extra = column - sourceColumns();
    // For example, with 3 source columns and 2 extras, column 4 gives 1 and column 5 gives -1.
    return extra >= 0 && extra < extras_.size() ? extra : -1;
}

int ExtraColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sourceColumns() + int(extras_.size());
}

QModelIndex ExtraColumns::index(int row, int column, const QModelIndex& parent) const {
    // The bounds are checked here because createIndex below accepts any row and column.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (extraOf(column) >= 0)
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex ExtraColumns::parent(const QModelIndex&) const {
    return {};
}

QModelIndex ExtraColumns::sibling(int row, int column, const QModelIndex&) const {
    // The model is flat, so a sibling is just a fresh index and the given index is ignored.
    return index(row, column);
}

QVariant ExtraColumns::data(const QModelIndex& index, int role) const {
    const int extra = index.isValid() ? extraOf(index.column()) : -1;
    if (extra < 0)
        return QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The function is called on every data request; nothing is cached.
    return extras_[extra].second(index.row());
}

QVariant ExtraColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    const int extra = orientation == Qt::Horizontal ? extraOf(section) : -1;
    if (extra < 0)
        return QIdentityProxyModel::headerData(section, orientation, role);
    // The field is returned under UserRole too, the role a grid that matches columns by headerData
    // looks up first.
    if (role == Qt::DisplayRole || role == Qt::UserRole)
        return extras_[extra].first;
    return {};
}

Qt::ItemFlags ExtraColumns::flags(const QModelIndex& index) const {
    // Extra cells can be selected but are never editable.
    if (index.isValid() && extraOf(index.column()) >= 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

QModelIndex ExtraColumns::mapToSource(const QModelIndex& proxyIndex) const {
    // An extra cell has no source cell, so the result is an invalid index.
    if (proxyIndex.isValid() && extraOf(proxyIndex.column()) >= 0)
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}
