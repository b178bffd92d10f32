/*
 * Shows the rows of a GridFilterModel either as they are or grouped by one or more columns, with a
 * caption row for each group above its rows. For each level, Keys give every row of the underlying
 * data model an id for its display text; they are read incrementally and dropped when the data's
 * rows renumber. rebuild turns those ids into a tree of Node entries sorted by value, with filter
 * rows as leaves in filter order, and flatten lays out the expanded part as items_, where a
 * negative entry -n-1 is node n and any other is a filter row. When ungrouped, filter-model
 * changes pass through one to one; when grouped, they become a relayout that keeps persistent
 * indexes on the same data row or group path, and collapsed groups are remembered by path across
 * regroups.
 */
#include "widgets/grid_group_model.h"

#include "data/data_source.h"
#include "widgets/formats.h"
#include "widgets/grid_filter_model.h"
#include "widgets/turkish_text.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

// Ends each group's text in a path, so levels "A" then "B" give A, separator, B, separator, which
// differs from the single text "AB".
constexpr char16_t kPathSeparator = u'\x1f';

} // namespace

// Compares two value ids of one level: empty values first, then numbers and dates by value, then
// texts by their Turkish sort key, with the raw text settling equal keys. Equal numbers compare as
// not less, so their order is left to the sort.
bool GridGroupModel::Keys::less(int a, int b) const {
    const char ka = kinds[size_t(a)];
    const char kb = kinds[size_t(b)];
    if (ka != kb)
        return ka < kb;
    if (ka == 1)
        return numbers[size_t(a)] < numbers[size_t(b)];
    if (sortKeys[size_t(a)] != sortKeys[size_t(b)])
        return sortKeys[size_t(a)] < sortKeys[size_t(b)];
    return texts[a] < texts[b];
}

// Connects the filter model's signals itself, so each change can be passed on one to one when
// ungrouped or turned into a relayout when grouped.
GridGroupModel::GridGroupModel(GridFilterModel* rows, QObject* parent)
    : QAbstractProxyModel(parent), rows_(rows) {
    QAbstractProxyModel::setSourceModel(rows);
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, &GridGroupModel::filterAboutToReset);
    connect(rows, &QAbstractItemModel::modelReset, this, &GridGroupModel::filterReset);
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &GridGroupModel::filterRowsAboutToBeInserted);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &GridGroupModel::filterRowsInserted);
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &GridGroupModel::filterRowsAboutToBeRemoved);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &GridGroupModel::filterRowsRemoved);
    connect(rows, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridGroupModel::beginRelayout);
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { endRelayout(); });
    connect(rows, &QAbstractItemModel::dataChanged, this, &GridGroupModel::filterDataChanged);
    connect(rows, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                emit headerDataChanged(orientation, first, last);
            });
    attachData();
}

// The keys are per row of the grid's model: any change that renumbers its rows makes them stale. These
// links see the change before the filter model tells of it.
void GridGroupModel::attachData() {
    // Same data model as before: links and keys stay.
    if (data_ == rows_->sourceModel())
        return;
    for (const auto& link : std::as_const(dataLinks_))
        disconnect(link);
    dataLinks_.clear();
    data_ = rows_->sourceModel();
    dropKeys();
    if (!data_)
        return;
    auto& l = dataLinks_;
    l << connect(data_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                 [this](const QModelIndex& parent, int first) {
                     // An append leaves the keyed rows at their numbers, so extendKeys later reads
                     // only the new ones. With keyed_ at 100, an insert at 100 keeps every key,
                     // while one at 40 shifts rows and drops them all.
                     if (!parent.isValid() && first < keyed_)
                         dropKeys();
                 });
    // Removals, moves, resets, layout changes and column changes can all renumber rows or columns,
    // so each one drops every key.
    const auto drop = [this] { dropKeys(); };
    l << connect(data_, &QAbstractItemModel::modelAboutToBeReset, this, drop);
    l << connect(data_, &QAbstractItemModel::layoutAboutToBeChanged, this, drop);
    l << connect(data_, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop);
    l << connect(data_, &QAbstractItemModel::rowsRemoved, this, drop);
    l << connect(data_, &QAbstractItemModel::rowsAboutToBeMoved, this, drop);
    l << connect(data_, &QAbstractItemModel::columnsAboutToBeInserted, this, drop);
    l << connect(data_, &QAbstractItemModel::columnsAboutToBeRemoved, this, drop);
    l << connect(data_, &QAbstractItemModel::columnsAboutToBeMoved, this, drop);
    l << connect(data_, &QAbstractItemModel::dataChanged, this,
                 [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                     // Only an edit that touches a grouped column can change a group id. Such an
                     // edit drops the keys and regroups at once, because the filter model's
                     // dataChanged is only passed on as a repaint.
                     const bool grouping =
                         std::any_of(levels_.begin(), levels_.end(), [&](const Level& level) {
                             return level.column >= topLeft.column() && level.column <= bottomRight.column();
                         });
                     if (!grouping)
                         return;
                     dropKeys();
                     beginRelayout();
                     endRelayout();
                 });
}

void GridGroupModel::dropKeys() {
    keys_.clear();
    // Leaves one empty Keys per level, so keys_[level] can be indexed for each level.
    keys_.resize(levels_.size());
    keyed_ = 0;
}

// Gives each distinct display text one id, in order of first sight. A later value with the same
// text reuses that id, kind and number. Kind 0 is null or empty, kind 1 is numbers, dates as
// Julian days and date-times as epoch milliseconds, and kind 2 is any other text, the only kind
// given a sort key.
int GridGroupModel::Keys::idOf(const QVariant& value, const QString& text) {
    auto found = ids.constFind(text);
    if (found != ids.constEnd())
        return found.value();
    const int id = int(texts.size());
    ids.insert(text, id);
    texts.append(text);
    double number = 0;
    char kind = 2;
    if (value.isNull() || text.isEmpty()) {
        kind = 0;
    } else if (formats::isNumber(value)) {
        kind = 1;
        number = value.toDouble();
    } else if (value.typeId() == QMetaType::QDate) {
        kind = 1;
        number = double(value.toDate().toJulianDay());
    } else if (value.typeId() == QMetaType::QDateTime) {
        kind = 1;
        number = double(value.toDateTime().toMSecsSinceEpoch());
    }
    kinds.push_back(kind);
    numbers.push_back(number);
    sortKeys.push_back(kind == 2 ? turkishSortKey(text) : QString());
    return id;
}

// Reads ids for data rows not yet keyed. Each level starts from its own keyed count, so a level
// added by setLevels reads every row while kept levels read only appended rows.
void GridGroupModel::extendKeys() {
    const int n = data_ ? data_->rowCount() : 0;
    // Fewer rows than are keyed means the kept ids no longer line up with the rows, so all are
    // read again.
    if (n < keyed_)
        dropKeys();
    // A dataset's text cells are looked up by their stored bytes: a value's text is made once, not per row.
    const auto* stored = qobject_cast<const data::DataSource*>(data_);
    for (size_t level = 0; level < levels_.size(); ++level) {
        Keys& k = keys_[level];
        const int column = levels_[level].column;
        k.ofRow.resize(size_t(n));
        for (int row = k.keyed; row < n; ++row) {
            QByteArrayView bytes;
            // For example, 10,000 rows holding one of 5 stored values format and look up only 5
            // texts.
            if (stored && stored->storedText(row, column, &bytes)) {
                const std::string_view key(bytes.data(), size_t(bytes.size()));
                auto known = k.byBytes.find(key);
                if (known == k.byBytes.end()) {
                    const QVariant value = data_->index(row, column).data();
                    known =
                        k.byBytes.emplace(std::string(key), k.idOf(value, rows_->displayText(column, value)))
                            .first;
                }
                k.ofRow[size_t(row)] = known->second;
                continue;
            }
            // Without stored bytes, every row is formatted, and idOf merges rows with equal texts.
            const QVariant value = data_->index(row, column).data();
            k.ofRow[size_t(row)] = k.idOf(value, rows_->displayText(column, value));
        }
        k.keyed = n;
    }
    keyed_ = n;
}

void GridGroupModel::rebuild() {
    nodes_.clear();
    top_.clear();
    ordered_.clear();
    leafOf_.clear();
    // Ungrouped, there is no tree; flatten only clears the maps, and rows pass straight through to
    // the filter model.
    if (!grouped()) {
        flatten();
        return;
    }
    extendKeys();
    const int n = rows_->rowCount();
    const int depth = int(levels_.size());
    // One top node slot per level-0 id; every id is below texts.size() once extendKeys has run.
    std::vector<int> topOf(size_t(keys_[0].texts.size()), -1);
    // The parent node index fills the high 32 bits and the value id the low 32, so each (parent,
    // value) pair maps to exactly one child node.
    QHash<quint64, int> childOf;
    leafOf_.assign(size_t(n), -1);
    // Walks the filter rows in filter order, so each last-level node lists its rows in the filter
    // model's sort order, which the sorting below leaves alone.
    for (int p = 0; p < n; ++p) {
        const int source = rows_->sourceRow(p);
        int& first = topOf[size_t(keys_[0].ofRow[size_t(source)])];
        if (first < 0) {
            first = int(nodes_.size());
            nodes_.push_back({-1,
                              0,
                              keys_[0].ofRow[size_t(source)],
                              keys_[0].texts[keys_[0].ofRow[size_t(source)]],
                              0,
                              true,
                              {}});
            top_.push_back(first);
        }
        int node = first;
        // count sums data rows at every level: a city node with two year nodes of 3 and 4 rows
        // counts 7.
        ++nodes_[size_t(node)].count;
        for (int level = 1; level < depth; ++level) {
            const int value = keys_[size_t(level)].ofRow[size_t(source)];
            const quint64 key = (quint64(quint32(node)) << 32) | quint32(value);
            auto it = childOf.constFind(key);
            if (it == childOf.constEnd()) {
                const int child = int(nodes_.size());
                nodes_.push_back({node, level, value, keys_[size_t(level)].texts[value], 0, true, {}});
                nodes_[size_t(node)].children.push_back(child);
                it = childOf.insert(key, child);
            }
            node = it.value();
            ++nodes_[size_t(node)].count;
        }
        // At the last level the children are filter rows, not node indices.
        nodes_[size_t(node)].children.push_back(p);
        leafOf_[size_t(p)] = node;
    }
    auto byValue = [this](int level) {
        return [this, level](int a, int b) {
            return keys_[size_t(level)].less(nodes_[size_t(a)].value, nodes_[size_t(b)].value);
        };
    };
    std::sort(top_.begin(), top_.end(), byValue(0));
    // Only children that are nodes are sorted by value; the filter rows of last-level nodes keep
    // filter order.
    for (Node& node : nodes_) {
        if (node.level + 1 < depth)
            std::sort(node.children.begin(), node.children.end(), byValue(node.level + 1));
    }
    // Node indices change with every rebuild, so collapsed state is looked up by path; a group of
    // the same texts stays collapsed.
    if (!collapsed_.isEmpty()) {
        for (size_t node = 0; node < nodes_.size(); ++node)
            nodes_[node].expanded = !collapsed_.contains(pathOf(int(node)));
    }
    // ordered_ lists every filter row in group order, including rows under collapsed groups, for
    // dataSourceRow.
    ordered_.reserve(size_t(n));
    auto walk = [&](auto&& self, int node) -> void {
        const Node& g = nodes_[size_t(node)];
        if (g.level + 1 == depth) {
            ordered_.insert(ordered_.end(), g.children.begin(), g.children.end());
            return;
        }
        for (int child : g.children)
            self(self, child);
    };
    for (int node : top_)
        walk(walk, node);
    flatten();
}

// Lays out the shown rows from the current tree without regrouping, which is all an expand, a
// collapse or reveal needs.
void GridGroupModel::flatten() {
    items_.clear();
    rowOfNode_.assign(nodes_.size(), -1);
    if (!grouped()) {
        rowOfFilter_.clear();
        return;
    }
    // Rows under a collapsed group keep -1.
    rowOfFilter_.assign(size_t(rows_->rowCount()), -1);
    // This bound holds when every node and row is shown.
    items_.reserve(ordered_.size() + nodes_.size());
    for (int node : top_)
        addShown(node);
}

// Adds the node's caption row, then, if it is expanded, its child nodes depth-first or, at the
// last level, its filter rows, recording each one's shown row.
void GridGroupModel::addShown(int node) {
    const Node& g = nodes_[size_t(node)];
    rowOfNode_[size_t(node)] = int(items_.size());
    items_.push_back(-node - 1);
    if (!g.expanded)
        return;
    if (g.level + 1 < int(levels_.size())) {
        for (int child : g.children)
            addShown(child);
        return;
    }
    for (int p : g.children) {
        rowOfFilter_[size_t(p)] = int(items_.size());
        items_.push_back(p);
    }
}

// Counts the rows shown below a node. An expanded node with two expanded children holding 3 rows
// each gives 2 + 3 + 3 = 8; a collapsed one gives 0.
int GridGroupModel::shownUnder(int node) const {
    const Node& g = nodes_[size_t(node)];
    if (!g.expanded)
        return 0;
    if (g.level + 1 == int(levels_.size()))
        return int(g.children.size());
    int shown = 0;
    for (int child : g.children)
        shown += 1 + shownUnder(child);
    return shown;
}

// Joins the texts from the top level down to the node. Equal paths name the same group across
// rebuilds, which is what collapsed_ and relayouts rely on.
QString GridGroupModel::pathOf(int node) const {
    QString path;
    for (; node >= 0; node = nodes_[size_t(node)].parent) {
        const Node& g = nodes_[size_t(node)];
        path.prepend(g.text + kPathSeparator);
    }
    return path;
}

QString GridGroupModel::countText(int count) const {
    // Builds a space, the formatted count and a fixed " : Adet" suffix.
    return QLatin1Char(' ') + formats::formatCount(count) + QStringLiteral(" : Adet");
}

void GridGroupModel::setLevels(const std::vector<Level>& levels) {
    const bool same = std::equal(
        levels.begin(), levels.end(), levels_.begin(), levels_.end(),
        [](const Level& a, const Level& b) { return a.column == b.column && a.caption == b.caption; });
    if (same)
        return;
    // Starts before keys_ and levels_ change, so saved group rows are named by paths of the old
    // tree.
    beginRelayout();
    const bool sameColumns = std::equal(levels.begin(), levels.end(), levels_.begin(), levels_.end(),
                                        [](const Level& a, const Level& b) { return a.column == b.column; });
    // A change of captions only keeps the keys but still relayouts, so the group captions are
    // shown anew.
    if (!sameColumns) {
        // The keys of a column still grouped are kept: adding a level reads only the new column.
        std::vector<Keys> kept(levels.size());
        for (size_t to = 0; to < levels.size(); ++to) {
            for (size_t from = 0; from < levels_.size(); ++from) {
                if (levels_[from].column == levels[to].column && from < keys_.size()) {
                    kept[to] = std::move(keys_[from]);
                    break;
                }
            }
        }
        keys_ = std::move(kept);
        // Saved paths name groups of the old columns, so they are forgotten.
        collapsed_.clear();
    }
    levels_ = levels;
    endRelayout();
}

void GridGroupModel::setCountColumn(int column, bool inCaption) {
    countColumn_ = column;
    countInCaption_ = inCaption;
    // Every cell is announced, although only group rows show counts.
    if (grouped() && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridGroupModel::groupLevel(int row) const {
    const int node = nodeAt(row);
    return node < 0 ? -1 : nodes_[size_t(node)].level;
}

bool GridGroupModel::isExpanded(int row) const {
    const int node = nodeAt(row);
    return node >= 0 && nodes_[size_t(node)].expanded;
}

void GridGroupModel::setExpanded(int row, bool on) {
    const int node = nodeAt(row);
    if (node < 0 || nodes_[size_t(node)].expanded == on)
        return;
    // When expanding, the node is marked first so shownUnder counts what opens. When collapsing,
    // the count is taken before the mark. Collapsing a group at row 4 with 8 rows shown below it
    // removes rows 5 to 12.
    if (on) {
        nodes_[size_t(node)].expanded = true;
        collapsed_.remove(pathOf(node));
        const int more = shownUnder(node);
        if (more > 0)
            beginInsertRows({}, row + 1, row + more);
        flatten();
        if (more > 0)
            endInsertRows();
    } else {
        const int fewer = shownUnder(node);
        if (fewer > 0)
            beginRemoveRows({}, row + 1, row + fewer);
        nodes_[size_t(node)].expanded = false;
        collapsed_.insert(pathOf(node));
        flatten();
        if (fewer > 0)
            endRemoveRows();
    }
    // The group row's own expanded state changed, too.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {GroupExpandedRole});
}

int GridGroupModel::groupRowCount(int row) const {
    const int node = nodeAt(row);
    return node < 0 ? 0 : nodes_[size_t(node)].count;
}

int GridGroupModel::parentRow(int row) const {
    if (!grouped() || row < 0 || row >= rowCount())
        return -1;
    const int node = nodeAt(row);
    // A group row's parent is its parent node; a data row's parent is its last-level group. Either
    // way, -1 for a top-level group.
    const int parent = node >= 0 ? nodes_[size_t(node)].parent : leafOf_[size_t(items_[size_t(row)])];
    return parent < 0 ? -1 : rowOfNode_[size_t(parent)];
}

int GridGroupModel::lastDescendant(int row) const {
    const int node = nodeAt(row);
    // Gives the last row of the block a group row heads; a data row is its own block.
    return node < 0 ? row : row + shownUnder(node);
}

int GridGroupModel::dataRowCount() const {
    return rows_->rowCount();
}

int GridGroupModel::dataSourceRow(int n) const {
    if (!grouped())
        return rows_->sourceRow(n);
    // Counts data rows in grouped order, including rows hidden under collapsed groups.
    return n >= 0 && n < int(ordered_.size()) ? rows_->sourceRow(ordered_[size_t(n)]) : -1;
}

int GridGroupModel::sourceRowAt(int row) const {
    if (!grouped())
        return rows_->sourceRow(row);
    // Group rows have no source row.
    if (row < 0 || row >= int(items_.size()) || items_[size_t(row)] < 0)
        return -1;
    return rows_->sourceRow(items_[size_t(row)]);
}

int GridGroupModel::rowOf(int sourceRow) const {
    const int p = rows_->proxyRow(sourceRow);
    if (p < 0 || !grouped())
        return p;
    // Gives -1 when the filter hides the row or it sits under a collapsed group.
    return p < int(rowOfFilter_.size()) ? rowOfFilter_[size_t(p)] : -1;
}

// Expands every collapsed ancestor of the source row's group so the row is shown. Returns false
// only when the filter hides it. The tree is unchanged, so endRelayout(false) only re-flattens.
bool GridGroupModel::reveal(int sourceRow) {
    const int p = rows_->proxyRow(sourceRow);
    if (p < 0)
        return false;
    if (!grouped() || rowOfFilter_[size_t(p)] >= 0)
        return true;
    beginRelayout();
    for (int node = leafOf_[size_t(p)]; node >= 0; node = nodes_[size_t(node)].parent) {
        if (!nodes_[size_t(node)].expanded) {
            nodes_[size_t(node)].expanded = true;
            collapsed_.remove(pathOf(node));
        }
    }
    endRelayout(false);
    return true;
}

QModelIndex GridGroupModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridGroupModel::parent(const QModelIndex&) const {
    return {};
}

QModelIndex GridGroupModel::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int GridGroupModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return grouped() ? int(items_.size()) : rows_->rowCount();
}

int GridGroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_->columnCount();
}

bool GridGroupModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

// Group rows answer the group roles and show their count only in the count column. Data rows
// answer none of the group roles and forward every other role.
QVariant GridGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    const int node = grouped() ? nodeAt(index.row()) : -1;
    if (node < 0) {
        if (role >= GroupLevelRole && role <= GroupCountRole)
            return {};
        return rows_->data(mapToSource(index), role);
    }
    const Node& g = nodes_[size_t(node)];
    switch (role) {
    case GroupLevelRole:
        return g.level;
    case GroupExpandedRole:
        return g.expanded;
    case GroupCaptionRole: {
        // A level captioned "City" with the text "Ankara" gives "City : Ankara", followed by the
        // count text in parentheses when countInCaption_ is set.
        QString caption = levels_[size_t(g.level)].caption + QStringLiteral(" : ") + g.text;
        if (countInCaption_)
            caption += QStringLiteral(" (") + countText(g.count) + QLatin1Char(')');
        return caption;
    }
    case GroupCountRole:
        return countColumn_ >= 0 ? QVariant(countText(g.count)) : QVariant();
    case Qt::DisplayRole:
        return index.column() == countColumn_ ? QVariant(countText(g.count)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    // Group rows can be selected, but they lack the editable and checkable flags of data cells.
    if (grouped() && nodeAt(index.row()) >= 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return rows_->flags(mapToSource(index));
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return rows_->headerData(section, orientation, role);
}

QModelIndex GridGroupModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    int row = proxyIndex.row();
    if (grouped()) {
        // Group rows map to no source index.
        if (row >= int(items_.size()) || items_[size_t(row)] < 0)
            return {};
        row = items_[size_t(row)];
    }
    return rows_->index(row, proxyIndex.column());
}

QModelIndex GridGroupModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != rows_)
        return {};
    int row = sourceIndex.row();
    if (grouped())
        row = row < int(rowOfFilter_.size()) ? rowOfFilter_[size_t(row)] : -1;
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

// Rows saved by what they are (a filter row, a group's path) and put back where that went, so the
// current row survives regrouping, sorting, filtering and new slices.
void GridGroupModel::beginRelayout() {
    // Nested calls only count; the outermost pair saves the rows and emits the layout signals.
    if (relayouts_++ > 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    layoutFrom_ = persistentIndexList();
    layoutRows_.clear();
    layoutGroups_.clear();
    // Group rows are saved by path. Data rows are saved as persistent indexes of the filter model,
    // which follow their row through the filter's own changes.
    for (const QModelIndex& i : std::as_const(layoutFrom_)) {
        const int node = grouped() ? nodeAt(i.row()) : -1;
        layoutGroups_.append(node >= 0 ? pathOf(node) : QString());
        layoutRows_.append(node >= 0 ? QPersistentModelIndex() : QPersistentModelIndex(mapToSource(i)));
    }
}

// With regroup false, the tree is kept and only the shown rows are laid out again.
void GridGroupModel::endRelayout(bool regroup) {
    if (relayouts_ == 0 || --relayouts_ > 0)
        return;
    if (regroup)
        rebuild();
    else
        flatten();
    QHash<QString, int> groupRows;
    // The path map is built only when some saved index was on a group row.
    if (std::any_of(layoutGroups_.begin(), layoutGroups_.end(),
                    [](const QString& p) { return !p.isEmpty(); })) {
        for (size_t node = 0; node < nodes_.size(); ++node) {
            if (rowOfNode_[node] >= 0)
                groupRows.insert(pathOf(int(node)), rowOfNode_[node]);
        }
    }
    QModelIndexList to;
    to.reserve(layoutFrom_.size());
    for (qsizetype i = 0; i < layoutFrom_.size(); ++i) {
        const int column = layoutFrom_[i].column();
        // A group that is gone or hidden, or a data row now hidden, maps to an invalid index.
        if (!layoutGroups_[i].isEmpty()) {
            const int row = groupRows.value(layoutGroups_[i], -1);
            to.append(row < 0 ? QModelIndex() : index(row, column));
        } else {
            to.append(mapFromSource(layoutRows_[i]));
        }
    }
    changePersistentIndexList(layoutFrom_, to);
    layoutFrom_.clear();
    layoutRows_.clear();
    layoutGroups_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridGroupModel::filterAboutToReset() {
    beginResetModel();
}

// A reset may come with a new data model behind the filter, so the links are renewed and the
// groups are rebuilt from fresh keys.
void GridGroupModel::filterReset() {
    attachData();
    dropKeys();
    rebuild();
    endResetModel();
}

void GridGroupModel::filterRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    // Grouped, new rows can land in any group, so the insert becomes a relayout. Ungrouped, rows
    // match one to one.
    if (grouped())
        beginRelayout();
    else
        beginInsertRows({}, first, last);
}

void GridGroupModel::filterRowsInserted(const QModelIndex& parent, int, int) {
    if (parent.isValid())
        return;
    if (grouped())
        endRelayout();
    else
        endInsertRows();
}

void GridGroupModel::filterRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    // Grouped, removed rows can come from any group, so this is a relayout as well.
    if (grouped())
        beginRelayout();
    else
        beginRemoveRows({}, first, last);
}

void GridGroupModel::filterRowsRemoved(const QModelIndex& parent, int, int) {
    if (parent.isValid())
        return;
    if (grouped())
        endRelayout();
    else
        endRemoveRows();
}

// Grouped rows are scattered, so a change whose last row is more than 64 past its first (66 rows
// or more) is announced for the whole table. A smaller change sends one signal per shown row: rows
// 10 to 20 give up to 11. Edits to grouped columns are regrouped through the data model link
// instead.
void GridGroupModel::filterDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    if (!topLeft.isValid() || rowCount() == 0)
        return;
    if (!grouped()) {
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    if (bottomRight.row() - topLeft.row() > 64) {
        emit dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
        return;
    }
    for (int p = topLeft.row(); p <= bottomRight.row(); ++p) {
        const int row = p < int(rowOfFilter_.size()) ? rowOfFilter_[size_t(p)] : -1;
        if (row >= 0)
            emit dataChanged(index(row, topLeft.column()), index(row, bottomRight.column()), roles);
    }
}
