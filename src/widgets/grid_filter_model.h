#pragma once

#include <QColor>
#include <functional>

#include "widgets/column_text_cache.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>

#include <unordered_map>
#include <vector>

// The grid's view of a flat source model: keeps only a map of the source rows
// that pass the filter row, in source order or by one hidden sort column.
// Display texts are formatted here with the program-wide formats; filter
// conditions are Turkish-folded substrings of those texts, ANDed together.
class GridFilterModel : public QAbstractProxyModel {
    Q_OBJECT
  public:
    // Cells of a check-box column: whether the box is ticked (the value is "True"); other cells: none.
    static constexpr int CheckBoxRole = Qt::UserRole + 0x4700;

    explicit GridFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    void setCaption(int sourceColumn, const QString& caption);
    void setDecimals(int sourceColumn, int decimals);
    void setAlignment(int sourceColumn, Qt::Alignment alignment);
    void setCheckBox(int sourceColumn, bool on);
    // A value of the column as its cells show it.
    QString displayText(int sourceColumn, const QVariant& value) const;
    // The text colour of a whole row (an invalid colour: the palette's).
    void setRowColor(std::function<QColor(int sourceRow)> color);
    void clearColumnInfo();

    // Replaces every condition: source column -> typed text ("" = none).
    void setConditions(const QHash<int, QString>& conditions);
    void setSortColumn(int sourceColumn); // -1: source order
    int sortColumn() const { return sortColumn_; }
    void setSortOrder(Qt::SortOrder order);
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    int sourceRow(int proxyRow) const;
    int proxyRow(int sourceRow) const;

    // Rows appended between these two calls join the view together at release: one insert or one
    // merge into the sorted rows for many slices, instead of one each.
    void holdArrivals();
    void releaseArrivals();
    // Ends a hold but keeps its rows back for a later one: they join at the next release, or at the
    // first other change of the source (an append included), which shows them first.
    void keepArrivals();
    // Shows the rows kept back now.
    void showArrivals() { insertHeld(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  private:
    struct Condition {
        int column;
        QString needle;
    };

    void connectSource(QAbstractItemModel* model);
    void sourceAboutToReset();
    void sourceReset();
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();

    int sourceRowCount() const;
    int decimals(int sourceColumn) const;
    xls::CellKind kindOf(int sourceColumn) const;
    void readKinds();
    void prepare() const;
    // Source rows first..last that pass every condition, in source order.
    std::vector<int> accepted(int first, int last) const;
    bool keyLess(int a, int b) const;
    bool rowLess(int a, int b) const;
    // A row with its sort key's number turned for the order: where two numbers differ they settle
    // rowLess without a look at the keys.
    struct Keyed {
        quint64 prefix;
        int row;
    };
    Keyed keyed(int row) const;
    bool keyedLess(const Keyed& a, const Keyed& b) const;
    bool before(const Keyed& a, int b) const;
    size_t placeAfter(const Keyed& k, size_t from) const;
    void mergeSorted(const std::vector<int>& rows);
    std::vector<int> buildOrder() const;
    void rebuildReverse();
    void relayout();
    void applyLayout(std::vector<int> order);
    void insertAccepted(std::vector<int> rows);
    void insertAt(size_t at, const std::vector<int>& rows);
    void insertHeld();
    void dropCaches();

    std::vector<int> toSource_;
    std::vector<int> toProxy_;
    std::vector<Condition> conditions_;
    QHash<int, QString> captions_;
    QHash<int, int> decimals_;
    QHash<int, int> alignments_;
    QSet<int> checkBoxes_;
    std::function<QColor(int)> rowColor_;
    std::vector<xls::CellKind> kinds_; // as each source column declares its values; Empty: not declared
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool holding_ = false;
    std::vector<int> held_; // accepted rows appended while holding, in source order, not yet shown
    mutable std::unordered_map<int, ColumnTextCache> caches_;
    mutable SortKeys keys_;
    QModelIndexList layoutFrom_;
    QList<QPersistentModelIndex> layoutSource_;
    QList<QMetaObject::Connection> sourceConnections_;
};
