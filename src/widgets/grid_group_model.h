#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GridFilterModel;

// The rows of a GridFilterModel as the grid's bands show them: with no grouping the same rows; grouped by
// one or more columns, a group row above each run of equal values (nested in the order given), groups
// in ascending value order and rows inside a group in the filter model's order. Only maps of row
// numbers are kept; a collapsed group's rows are left out of the map, not out of the counts.
class GridGroupModel : public QAbstractProxyModel {
    Q_OBJECT
  public:
    enum Role {
        GroupLevelRole = Qt::UserRole + 0x4710, // group rows: nesting level from 0; data rows: none
        GroupCaptionRole,                       // "Caption : value", the count added when it has no column
        GroupExpandedRole,
        GroupCountRole, // " 1.234 : Adet" on every cell of a group row counted under a column
    };
    struct Level {
        int column; // of the filter model (the same as the grid's model)
        QString caption;
    };

    explicit GridGroupModel(GridFilterModel* rows, QObject* parent = nullptr);

    void setLevels(const std::vector<Level>& levels); // empty: no grouping
    bool grouped() const { return !levels_.empty(); }
    // The column under which a group row shows " 1.234 : Adet"; -1 with inCaption: after the caption;
    // -1 without: no count.
    void setCountColumn(int column, bool inCaption);

    int groupLevel(int row) const; // -1: a data row
    bool isExpanded(int row) const;
    void setExpanded(int row, bool on);
    int groupRowCount(int row) const;  // data rows under a group row, however deep
    int parentRow(int row) const;      // the group row holding a row, -1 at the top
    int lastDescendant(int row) const; // the last shown row under a group row (itself when collapsed)

    // Data rows in the grid's order, every group taken as expanded.
    int dataRowCount() const;
    int dataSourceRow(int n) const; // source row (of the grid's model) of the n-th data row
    int sourceRowAt(int row) const; // -1 for a group row
    int rowOf(int sourceRow) const; // -1: filtered out or inside a collapsed group
    // Expands the groups around a data row; false when the row is filtered out.
    bool reveal(int sourceRow);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  private:
    struct Node {
        int parent;
        int level;
        int value;    // id among the level's values
        QString text; // the value as shown (kept here: the keys may be dropped before the next rebuild)
        int count = 0;
        bool expanded = true;
        std::vector<int> children; // nodes of the next level, or filter rows at the last level
    };
    // Group values of one level, one id per distinct display text.
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    struct Keys {
        int keyed = 0;          // source rows with keys
        std::vector<int> ofRow; // source row -> value id
        std::unordered_map<std::string, int, BytesHash, std::equal_to<>> byBytes;
        QHash<QString, int> ids;
        QStringList texts;
        std::vector<QString> sortKeys;
        std::vector<double> numbers;
        std::vector<char> kinds; // 0 null, 1 number, 2 text
        bool less(int a, int b) const;
        int idOf(const QVariant& value, const QString& text);
    };

    void attachData();
    void dropKeys();
    void extendKeys();
    void rebuild();
    void flatten();
    void addShown(int node);
    QString pathOf(int node) const;
    QString countText(int count) const;
    int shownUnder(int node) const; // rows shown under a group row
    int nodeAt(int row) const {
        return row >= 0 && row < int(items_.size()) && items_[size_t(row)] < 0 ? -items_[size_t(row)] - 1
                                                                               : -1;
    }

    void beginRelayout();
    void endRelayout(bool regroup = true);
    void filterAboutToReset();
    void filterReset();
    void filterRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void filterRowsInserted(const QModelIndex& parent, int first, int last);
    void filterRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void filterRowsRemoved(const QModelIndex& parent, int first, int last);
    void filterDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);

    GridFilterModel* rows_;
    QAbstractItemModel* data_ = nullptr; // the grid's model, whose rows the keys follow
    QList<QMetaObject::Connection> dataLinks_;
    std::vector<Level> levels_;
    std::vector<Keys> keys_;
    int keyed_ = 0; // source rows any keys cover
    int countColumn_ = -1;
    bool countInCaption_ = false;

    std::vector<Node> nodes_;
    std::vector<int> top_;         // top-level nodes in order
    std::vector<int> ordered_;     // filter rows, every group expanded
    std::vector<int> items_;       // shown rows: filter row, or -(node + 1)
    std::vector<int> rowOfFilter_; // filter row -> shown row, -1 when collapsed away
    std::vector<int> rowOfNode_;
    std::vector<int> leafOf_; // filter row -> its innermost group
    QSet<QString> collapsed_; // paths of collapsed groups, kept across rebuilds

    int relayouts_ = 0;
    QModelIndexList layoutFrom_;
    QList<QPersistentModelIndex> layoutRows_; // data rows: their filter index
    QStringList layoutGroups_;                // group rows: their path
};
