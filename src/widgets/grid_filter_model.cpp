/*
 * Sits between a flat source model and the grid. It keeps only the source rows that every column's
 * filter condition accepts, and can sort them by one column. toSource_ lists the shown source rows
 * in view order, and toProxy_ maps each source row back to its view row (-1 when hidden); each
 * change updates both together. Per-column filter caches and the sort keys are filled lazily by
 * prepare before rows are accepted or sorted. While holding, appended rows wait in held_; most
 * later source signals insert them first so their row numbers stay right. Captions, decimals,
 * alignments and check boxes change only presentation.
 */
#include "widgets/grid_filter_model.h"

#include "data/data_source.h"
#include "widgets/formats.h"
#include "widgets/turkish_text.h"

#include <algorithm>
#include <iterator>

GridFilterModel::GridFilterModel(QObject* parent) : QAbstractProxyModel(parent) {}

// The whole rebuild happens inside one reset. The old source's connections are dropped first so
// its signals stop arriving, then kinds, caches and held rows are cleared before the order is
// built for the new source.
void GridFilterModel::setSourceModel(QAbstractItemModel* model) {
    beginResetModel();
    for (const auto& c : std::as_const(sourceConnections_))
        disconnect(c);
    sourceConnections_.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model)
        connectSource(model);
    readKinds();
    dropCaches();
    held_.clear();
    toSource_ = buildOrder();
    rebuildReverse();
    endResetModel();
}

void GridFilterModel::connectSource(QAbstractItemModel* m) {
    auto& c = sourceConnections_;
    c << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, &GridFilterModel::sourceAboutToReset);
    c << connect(m, &QAbstractItemModel::modelReset, this, &GridFilterModel::sourceReset);
    c << connect(m, &QAbstractItemModel::rowsInserted, this, &GridFilterModel::sourceRowsInserted);
    c << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                 &GridFilterModel::sourceRowsAboutToBeRemoved);
    c << connect(m, &QAbstractItemModel::rowsRemoved, this, &GridFilterModel::sourceRowsRemoved);
    c << connect(m, &QAbstractItemModel::dataChanged, this, &GridFilterModel::sourceDataChanged);
    c << connect(m, &QAbstractItemModel::headerDataChanged, this, &GridFilterModel::sourceHeaderDataChanged);
    c << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this,
                 &GridFilterModel::sourceLayoutAboutToBeChanged);
    c << connect(m, &QAbstractItemModel::layoutChanged, this, &GridFilterModel::sourceLayoutChanged);
    // Column and move changes are rare (a new statement): treat them as a reset.
    for (auto about :
         {&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsAboutToBeRemoved})
        c << connect(m, about, this, &GridFilterModel::sourceAboutToReset);
    for (auto done : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        c << connect(m, done, this, &GridFilterModel::sourceReset);
    c << connect(m, &QAbstractItemModel::columnsAboutToBeMoved, this, &GridFilterModel::sourceAboutToReset);
    c << connect(m, &QAbstractItemModel::columnsMoved, this, &GridFilterModel::sourceReset);
    c << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, &GridFilterModel::sourceAboutToReset);
    c << connect(m, &QAbstractItemModel::rowsMoved, this, &GridFilterModel::sourceReset);
}

// Only the display-role header changes; every other header role still comes from the source.
void GridFilterModel::setCaption(int sourceColumn, const QString& caption) {
    captions_.insert(sourceColumn, caption);
    emit headerDataChanged(Qt::Horizontal, sourceColumn, sourceColumn);
}

// Display text depends on decimals, so that column's filter cache is dropped and the whole column
// is repainted. Setting the same value again does nothing.
void GridFilterModel::setDecimals(int sourceColumn, int decimals) {
    if (this->decimals(sourceColumn) == decimals)
        return;
    decimals_.insert(sourceColumn, decimals);
    caches_.erase(sourceColumn);
    if (rowCount() > 0 && sourceColumn < columnCount())
        emit dataChanged(index(0, sourceColumn), index(rowCount() - 1, sourceColumn), {Qt::DisplayRole});
}

// An empty alignment removes the entry, so data falls back to the source's alignment or to the
// number-based default.
void GridFilterModel::setAlignment(int sourceColumn, Qt::Alignment alignment) {
    if (alignment)
        alignments_.insert(sourceColumn, int(alignment));
    else
        alignments_.remove(sourceColumn);
}

void GridFilterModel::setCheckBox(int sourceColumn, bool on) {
    if (on)
        checkBoxes_.insert(sourceColumn);
    else
        checkBoxes_.remove(sourceColumn);
}

QString GridFilterModel::displayText(int sourceColumn, const QVariant& value) const {
    return formats::displayText(value, decimals(sourceColumn));
}

void GridFilterModel::setRowColor(std::function<QColor(int sourceRow)> color) {
    rowColor_ = std::move(color);
}

// Sort column, filter conditions and column kinds are kept; only per-column presentation and
// caches are cleared.
void GridFilterModel::clearColumnInfo() {
    captions_.clear();
    decimals_.clear();
    alignments_.clear();
    checkBoxes_.clear();
    caches_.clear();
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Empty texts are dropped and the rest are folded with foldTurkish. The conditions are sorted by
// column so the comparison with the current set does not depend on hash order. Example: {2: "", 5:
// "ab"} equals the current {5: "ab"}, so there is no relayout.
void GridFilterModel::setConditions(const QHash<int, QString>& conditions) {
    std::vector<Condition> next;
    for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
        if (!it.value().isEmpty())
            next.push_back({it.key(), foldTurkish(it.value())});
    }
    std::sort(next.begin(), next.end(),
              [](const Condition& a, const Condition& b) { return a.column < b.column; });
    const bool same = std::equal(
        next.begin(), next.end(), conditions_.begin(), conditions_.end(),
        [](const Condition& a, const Condition& b) { return a.column == b.column && a.needle == b.needle; });
    if (same)
        return;
    conditions_ = std::move(next);
    relayout();
}

// keys_ holds keys for one column only, so choosing a new sort column drops them.
void GridFilterModel::setSortColumn(int sourceColumn) {
    if (sourceColumn == sortColumn_)
        return;
    sortColumn_ = sourceColumn;
    keys_.clear();
    relayout();
}

// The keys stay valid; only the direction in which keyLess and rowLess compare them flips.
void GridFilterModel::setSortOrder(Qt::SortOrder order) {
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    relayout();
}

int GridFilterModel::sourceRow(int proxyRow) const {
    return proxyRow >= 0 && proxyRow < int(toSource_.size()) ? toSource_[size_t(proxyRow)] : -1;
}

int GridFilterModel::proxyRow(int sourceRow) const {
    return sourceRow >= 0 && sourceRow < int(toProxy_.size()) ? toProxy_[size_t(sourceRow)] : -1;
}

void GridFilterModel::holdArrivals() {
    holding_ = true;
}

void GridFilterModel::releaseArrivals() {
    holding_ = false;
    insertHeld();
}

// Holding stops, but held_ keeps its rows until the next insertHeld or a rebuild that clears them.
void GridFilterModel::keepArrivals() {
    holding_ = false;
}

void GridFilterModel::insertHeld() {
    if (!held_.empty())
        insertAccepted(std::exchange(held_, {}));
}

QModelIndex GridFilterModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridFilterModel::parent(const QModelIndex&) const {
    return {};
}

// Every index here is top-level, so a sibling is simply index(row, column).
QModelIndex GridFilterModel::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int GridFilterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(toSource_.size());
}

int GridFilterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool GridFilterModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

// DisplayRole is reformatted with the column's decimals. CheckBoxRole is invalid outside check-box
// columns, which is how the delegate recognises them, and inside them is true only for the text
// "True". The row colour callback wins for ForegroundRole unless it returns an invalid colour.
QVariant GridFilterModel::data(const QModelIndex& index, int role) const {
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return formats::displayText(source.data(Qt::DisplayRole), decimals(index.column()));
    if (role == CheckBoxRole) {
        if (!checkBoxes_.contains(index.column()))
            return {};
        return source.data(Qt::DisplayRole).toString() == QLatin1String("True");
    }
    if (role == Qt::ForegroundRole && rowColor_) {
        const QColor color = rowColor_(source.row());
        return color.isValid() ? QVariant(color) : source.data(role);
    }
    // An explicit column alignment wins and is always centred vertically; next comes the source's
    // own alignment; otherwise numbers are aligned right. For anything else own is returned, which
    // is invalid at that point.
    if (role == Qt::TextAlignmentRole) {
        if (alignments_.contains(index.column()))
            return QVariant(Qt::Alignment(alignments_.value(index.column())) | Qt::AlignVCenter);
        const QVariant own = source.data(role);
        if (own.isValid())
            return own;
        // A column that declares its type needs no look at the value.
        const xls::CellKind kind = kindOf(index.column());
        const bool number = kind != xls::CellKind::Empty ? xls::isNumber(kind)
                                                         : formats::isNumber(source.data(Qt::DisplayRole));
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : own;
    }
    return source.data(role);
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers number the rows 1, 2, 3 … in view order, not by source row.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::DisplayRole && captions_.contains(section))
        return captions_.value(section);
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

QModelIndex GridFilterModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return {};
    const int row = sourceRow(proxyIndex.row());
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridFilterModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int row = proxyRow(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

int GridFilterModel::sourceRowCount() const {
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

// -1 means the value is shown as it comes.
int GridFilterModel::decimals(int sourceColumn) const {
    return decimals_.value(sourceColumn, -1);
}

xls::CellKind GridFilterModel::kindOf(int sourceColumn) const {
    return sourceColumn >= 0 && sourceColumn < int(kinds_.size()) ? kinds_[size_t(sourceColumn)]
                                                                  : xls::CellKind::Empty;
}

// One kind per source column from its ValueTypeRole header, or Empty where none is declared; it is
// read again on every reset, layout change and header change.
void GridFilterModel::readKinds() {
    kinds_.clear();
    if (!sourceModel())
        return;
    for (int c = 0; c < sourceModel()->columnCount(); ++c) {
        const QVariant type = sourceModel()->headerData(c, Qt::Horizontal, data::DataSource::ValueTypeRole);
        kinds_.push_back(type.isValid() ? xls::cellKind(type.toInt()) : xls::CellKind::Empty);
    }
}

// Gives every condition column a filled cache and extends the sort keys to the current row count.
// It is const but fills caches_ and keys_, so both must be mutable.
void GridFilterModel::prepare() const {
    const int n = sourceRowCount();
    for (const Condition& c : conditions_)
        caches_[c.column].fill(sourceModel(), c.column, decimals(c.column), n);
    if (sortColumn_ >= 0 && keys_.size() != n)
        keys_.extend(sourceModel(), sortColumn_, kindOf(sortColumn_), n);
}

// keep starts with 1 for every row from first to last. Each condition's cache is handed the flags
// for that range, and only rows whose flag is still set afterwards are returned, in ascending
// source order.
std::vector<int> GridFilterModel::accepted(int first, int last) const {
    std::vector<int> rows;
    if (last < first)
        return rows;
    std::vector<char> keep(size_t(last - first) + 1, 1);
    for (const Condition& c : conditions_)
        caches_[c.column].match(sourceModel(), c.column, c.needle, first, last, keep);
    rows.reserve(keep.size());
    for (int row = first; row <= last; ++row) {
        if (keep[size_t(row - first)])
            rows.push_back(row);
    }
    return rows;
}

bool GridFilterModel::keyLess(int a, int b) const {
    return sortOrder_ == Qt::AscendingOrder ? keys_.less(a, b) : keys_.less(b, a);
}

// Ties between equal keys fall back to the smaller source row in either direction, so rows with
// equal keys keep source order even when the order is descending.
bool GridFilterModel::rowLess(int a, int b) const {
    const int c = sortOrder_ == Qt::AscendingOrder ? keys_.compare(a, b) : keys_.compare(b, a);
    return c < 0 || (c == 0 && a < b);
}

// accepted yields ascending source rows, so stable_sort keeps source order among equal keys. A
// sort column beyond the source's columns leaves the rows in source order.
std::vector<int> GridFilterModel::buildOrder() const {
    std::vector<int> rows;
    if (!sourceModel())
        return rows;
    prepare();
    rows = accepted(0, sourceRowCount() - 1);
    if (sortColumn_ >= 0 && sortColumn_ < sourceModel()->columnCount())
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return keyLess(a, b); });
    return rows;
}

// Every entry starts at -1 and then receives its shown row's view position; rows beyond the
// source's size are skipped.
void GridFilterModel::rebuildReverse() {
    toProxy_.assign(size_t(sourceRowCount()), -1);
    for (size_t i = 0; i < toSource_.size(); ++i) {
        if (toSource_[i] < int(toProxy_.size()))
            toProxy_[size_t(toSource_[i])] = int(i);
    }
}

void GridFilterModel::dropCaches() {
    caches_.clear();
    keys_.clear();
}

void GridFilterModel::relayout() {
    held_.clear(); // the new order has them
    applyLayout(buildOrder());
}

// Puts the rows in the given order in one layout change, persistent indexes following their rows.
void GridFilterModel::applyLayout(std::vector<int> order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are turned into source rows before toSource_ changes, then mapped back
    // through the new order; rows that are now hidden get invalid indexes.
    const QModelIndexList from = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(size_t(from.size()));
    for (const QModelIndex& i : from)
        sources.push_back(sourceRow(i.row()));
    toSource_ = std::move(order);
    rebuildReverse();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int row = proxyRow(sources[size_t(i)]);
        to.append(row < 0 ? QModelIndex() : index(row, from[i].column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Paired with sourceReset, which rebuilds the same way setSourceModel does before the reset ends.
void GridFilterModel::sourceAboutToReset() {
    beginResetModel();
}

void GridFilterModel::sourceReset() {
    readKinds();
    dropCaches();
    held_.clear();
    toSource_ = buildOrder();
    rebuildReverse();
    endResetModel();
}

void GridFilterModel::sourceRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // toProxy_ still has the old source size, so appended means the new rows start at or after it.
    const bool appended = first >= int(toProxy_.size());
    if (!holding_ || !appended)
        insertHeld(); // kept back from a pull: before the rows they name move, and before new rows
    if (!appended) {
        // Rows inside the source: later rows move down, their places in the view stay.
        for (auto& [column, cache] : caches_)
            cache.insert(sourceModel(), column, decimals(column), first, last);
        keys_.clear();
        // Shown rows at or after first move down by count, and toProxy_ gets -1 slots for the new
        // rows. Example: 2 rows inserted at 5 turn source row 7 into 9.
        for (int& row : toSource_) {
            if (row >= first)
                row += count;
        }
        toProxy_.insert(toProxy_.begin() + first, size_t(count), -1);
    } else {
        // A slice appended: only the new rows are looked at.
        toProxy_.resize(size_t(last) + 1, -1);
    }
    // Caches and keys are extended to the new rows before those rows are tested.
    prepare();
    std::vector<int> rows = accepted(first, last);
    // While holding, accepted appended rows wait in held_ and the view sees no change yet.
    if (holding_ && appended) {
        held_.insert(held_.end(), rows.begin(), rows.end());
        return;
    }
    insertAccepted(std::move(rows));
}

// Inserts new accepted source rows (in source order) at their places: one insert signal when they
// land together (always so in source order when appended), else one layout change that merges them
// into the sorted rows instead of sorting everything again.
void GridFilterModel::insertAccepted(std::vector<int> rows) {
    if (rows.empty())
        return;
    if (sortColumn_ >= 0 && sortColumn_ < columnCount()) {
        mergeSorted(rows);
        return;
    }
    // Without sorting, toSource_ is ascending, so upper_bound finds each row's place. Example:
    // with toSource_ {1, 4, 9}, rows {5, 7} both land at 2 and go in with one insert, while rows
    // {2, 7} land at 1 and 2 and need a merge.
    const size_t at =
        size_t(std::upper_bound(toSource_.begin(), toSource_.end(), rows.front()) - toSource_.begin());
    if (at != size_t(std::upper_bound(toSource_.begin(), toSource_.end(), rows.back()) - toSource_.begin())) {
        std::vector<int> merged;
        merged.reserve(toSource_.size() + rows.size());
        std::merge(toSource_.begin(), toSource_.end(), rows.begin(), rows.end(), std::back_inserter(merged));
        // The rows are first inserted at the end so the count changes through an insert signal,
        // then moved into place by a layout change that leaves the count as it is.
        insertAt(toSource_.size(), rows);
        applyLayout(std::move(merged));
        return;
    }
    insertAt(at, rows);
}

// prefix is a number taken from the sort key and bit-inverted for descending order, so that a
// smaller value still means earlier; rows with equal prefixes are compared in full by rowLess.
GridFilterModel::Keyed GridFilterModel::keyed(int row) const {
    const quint64 prefix = keys_.prefix(row);
    return {sortOrder_ == Qt::AscendingOrder ? prefix : ~prefix, row};
}

bool GridFilterModel::keyedLess(const Keyed& a, const Keyed& b) const {
    return a.prefix != b.prefix ? a.prefix < b.prefix : rowLess(a.row, b.row);
}

bool GridFilterModel::before(const Keyed& a, int b) const {
    return keyedLess(a, keyed(b));
}

// The first place at or after from whose row comes after k's. New rows land near one another, so
// the search strides out from the last place before it halves.
size_t GridFilterModel::placeAfter(const Keyed& k, size_t from) const {
    size_t low = from;
    size_t high = from;
    // high jumps ahead 1, 2, 4 … places while the row there does not come after k, then a binary
    // search runs over [low, high). Example: from 0, with k's place at 5, high goes 0, 1, 3, 7,
    // and the search over [4, 7) finds 5.
    for (size_t stride = 1; high < toSource_.size() && !before(k, toSource_[high]); stride *= 2) {
        low = high + 1;
        high = qMin(toSource_.size(), high + stride);
    }
    return size_t(std::partition_point(toSource_.begin() + qsizetype(low),
                                       toSource_.begin() + qsizetype(high),
                                       [&](int row) { return !before(k, row); }) -
                  toSource_.begin());
}

// New rows into the sorted ones: each row's place found from the last one's, comparing the numbers
// of the keys first. Appended and then put in place by a layout change of an unchanged count: a
// layout change that also changes the count makes every view build its row headers anew.
void GridFilterModel::mergeSorted(const std::vector<int>& rows) {
    std::vector<Keyed> arriving;
    arriving.reserve(rows.size());
    for (int row : rows)
        arriving.push_back(keyed(row));
    std::sort(arriving.begin(), arriving.end(),
              [this](const Keyed& a, const Keyed& b) { return keyedLess(a, b); });
    std::vector<int> ordered(arriving.size());
    std::transform(arriving.begin(), arriving.end(), ordered.begin(), [](const Keyed& k) { return k.row; });
    // When the smallest and largest arrivals share one place, no old row lies between them and a
    // single insert does it.
    const size_t at = placeAfter(arriving.front(), 0);
    if (at == placeAfter(arriving.back(), at)) {
        insertAt(at, ordered);
        return;
    }
    std::vector<int> merged;
    merged.reserve(toSource_.size() + arriving.size());
    size_t from = 0;
    // Each arrival's place is searched from the previous one's, and the old rows in between are
    // copied, building the whole new order in one pass.
    for (const Keyed& k : arriving) {
        const size_t to = placeAfter(k, from);
        merged.insert(merged.end(), toSource_.begin() + qsizetype(from), toSource_.begin() + qsizetype(to));
        merged.push_back(k.row);
        from = to;
    }
    merged.insert(merged.end(), toSource_.begin() + qsizetype(from), toSource_.end());
    insertAt(toSource_.size(), ordered);
    applyLayout(std::move(merged));
}

// Entries from at onward are rewritten because those rows shifted. toProxy_ must already cover
// every source row in rows.
void GridFilterModel::insertAt(size_t at, const std::vector<int>& rows) {
    beginInsertRows({}, int(at), int(at + rows.size()) - 1);
    toSource_.insert(toSource_.begin() + qsizetype(at), rows.begin(), rows.end());
    for (size_t i = at; i < toSource_.size(); ++i)
        toProxy_[size_t(toSource_[i])] = int(i);
    endInsertRows();
}

// Held rows go in first so their numbers are still right. The shown rows are then removed in runs
// of consecutive view rows, highest first, so lower positions stay valid. Example: view rows {7,
// 6, 3} are removed as 6–7, then 3–3.
void GridFilterModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    insertHeld();
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) {
        if (proxyRow(row) >= 0)
            rows.push_back(proxyRow(row));
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    size_t i = 0;
    while (i < rows.size()) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] - 1)
            ++j;
        const int from = rows[j];
        const int to = rows[i];
        beginRemoveRows({}, from, to);
        toSource_.erase(toSource_.begin() + from, toSource_.begin() + to + 1);
        rebuildReverse();
        endRemoveRows();
        i = j + 1;
    }
}

// The removed rows already left toSource_, so this only moves later source rows up by count, then
// trims the caches and rebuilds the reverse map.
void GridFilterModel::sourceRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int& row : toSource_) {
        if (row > last)
            row -= count;
    }
    for (auto& entry : caches_)
        entry.second.erase(first, last);
    keys_.clear();
    rebuildReverse();
}

// The rows are ordered again only when the changed columns include the sort column or a filter
// column; otherwise only repaint signals follow.
void GridFilterModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    insertHeld();
    const int left = topLeft.column();
    const int right = bottomRight.column();
    bool reorder = sortColumn_ >= left && sortColumn_ <= right;
    for (auto& [column, cache] : caches_) {
        if (column >= left && column <= right)
            cache.refresh(sourceModel(), column, decimals(column), topLeft.row(), bottomRight.row());
    }
    for (const Condition& c : conditions_)
        reorder = reorder || (c.column >= left && c.column <= right);
    if (reorder) {
        keys_.clear();
        relayout();
    }
    if (rowCount() == 0)
        return;
    // A span of more than 65 source rows repaints the changed columns across every view row at
    // once. Smaller spans send one signal per shown row, because those rows can lie far apart in
    // view order.
    if (bottomRight.row() - topLeft.row() > 64) {
        emit dataChanged(index(0, left), index(rowCount() - 1, right));
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int p = proxyRow(row);
        if (p >= 0)
            emit dataChanged(index(p, left), index(p, right));
    }
}

// Kinds are read again because a column's declared type may have changed; section numbers pass
// through unchanged since columns map one to one.
void GridFilterModel::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last) {
    if (orientation != Qt::Horizontal)
        return;
    readKinds();
    emit headerDataChanged(orientation, first, last);
}

// Each persistent index is saved together with a persistent index of its source cell, so it can be
// found again after the source reorders.
void GridFilterModel::sourceLayoutAboutToBeChanged() {
    insertHeld();
    emit layoutAboutToBeChanged();
    layoutFrom_ = persistentIndexList();
    layoutSource_.clear();
    for (const QModelIndex& i : std::as_const(layoutFrom_))
        layoutSource_.append(QPersistentModelIndex(mapToSource(i)));
}

// Order and maps are rebuilt from scratch, then each saved persistent index moves to the view row
// where its source row now shows, or becomes invalid if that row is filtered out.
void GridFilterModel::sourceLayoutChanged() {
    readKinds();
    dropCaches();
    held_.clear();
    toSource_ = buildOrder();
    rebuildReverse();
    QModelIndexList to;
    for (const QPersistentModelIndex& s : std::as_const(layoutSource_))
        to.append(mapFromSource(s));
    changePersistentIndexList(layoutFrom_, to);
    layoutFrom_.clear();
    layoutSource_.clear();
    emit layoutChanged();
}
