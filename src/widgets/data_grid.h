#pragma once

#include "widgets/grid_column.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QVariant>

#include <array>
#include <functional>

class FilterHeader;
class GridDelegate;
class GridFilterModel;
class GridFooter;
class GridGroupModel;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QItemSelectionModel;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QModelIndex;
class QScrollBar;
class QTableView;
class QTimer;

// List grid in three bands (fixed left, scrolling middle, fixed
// right) over any flat model, with a filter row, a hidden sort and a footer
// row count. A model that fetches lazily (canFetchMore) is asked for the rest
// of its rows between events, so counts, filters and sorting cover them all. Model columns are matched to
// GridColumn::field by the model's horizontal headerData under Qt::UserRole, or Qt::DisplayRole when that is
// empty; setColumnResolver() replaces this lookup.
class DataGrid : public QFrame {
    Q_OBJECT
  public:
    enum Band { Left = 0, Middle = 1, Right = 2 };
    using ColumnResolver = std::function<int(const QString& field)>;

    static const QString kFilterPrompt;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return source_; }
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const { return columns_; }
    void setColumnResolver(ColumnResolver resolver);
    int columnOf(const QString& field) const; // model column, -1 if absent

    void setEditable(bool on); // cells are typed into in place; read-only otherwise
    // Rows drawn in a colour of their own (an invalid colour: the usual one). In the selected row only
    // the focused cell shows it; the others keep the selection colours.
    void setRowColor(std::function<QColor(int sourceRow)> color);
    // A column of its own kind of cell (a path with a "..." button); the grid keeps its painter elsewhere.
    void setColumnDelegate(const QString& field, QAbstractItemDelegate* delegate);
    void setAlternatingRows(bool on);
    void setHorizontalLines(bool on);
    void setVerticalLines(bool on);
    void setSortColumn(const QString& field);  // hidden ascending sort; "" = model order
    void setFooterCount(const QString& field); // "" = no footer
    void setFilterRowVisible(bool on);
    // Clicking a caption sorts by that column, a second click reverses it.
    void setHeaderSorting(bool on);
    QString sortField() const { return sortField_; }
    Qt::SortOrder sortOrder() const;

    // Grouping: a press groups by the field's column (hidden while grouped), the next press on the same
    // field ungroups it (the column back in its place). Several fields nest in the order pressed. Group rows
    // start expanded; a click on their box, a double click or the keys Left/Right (-/+) fold them.
    void toggleGrouping(const QString& field);
    QStringList groupedFields() const { return groupFields_; }
    // The column under which a group row shows its count (" 1.234 : Adet"); while that column is not
    // shown, the count follows the group's caption. "" = no count.
    void setGroupCountColumn(const QString& field);
    // Shown rows (view rows, group rows included) of the bands.
    bool isGroupRow(int shownRow) const;
    void setGroupExpanded(int shownRow, bool expanded);

    int currentSourceRow() const; // -1 on a group row
    // Rows pulled but kept back from the views (a long list loading) shown now, for a reader of every row.
    void showPulledRows();
    void setCurrentSourceRow(int sourceRow); // opens the groups around it
    // Data rows after filtering, in the grid's order with every group taken as expanded (what the footer
    // counts and the export writes); "visibleRow" below numbers these.
    int rowCount() const;
    int sourceRowOf(int visibleRow) const;

    // Filter row
    void setFilterText(const QString& field, const QString& text); // applies at once
    QString filterText(const QString& field) const;
    void clearFilters();
    bool filterPromptVisible() const;

    // Export: columns in band order (grouped ones in their places), then cells of each row.
    QList<GridColumn> visibleColumns() const;
    QVariant cellValue(int visibleRow, const QString& field) const; // model value
    QString cellText(int visibleRow, const QString& field) const;   // as shown

    QString footerText() const;
    QTableView* bandView(Band band) const { return views_[size_t(band)]; }
    FilterHeader* bandHeader(Band band) const;
    QAbstractItemModel* viewModel() const;

  signals:
    void rowDoubleClicked(int sourceRow);
    void currentRowChanged(int sourceRow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildViews();
    void buildScrollBars();
    void connectViews();
    void applyColumns();
    void applyBand(Band band);
    void applyGrouping();
    void updateGroupCount();
    bool isGrouped(const QString& field) const;
    QTableView* firstShownView() const;
    int captionOrigin(const QWidget* view) const;
    int countOffset() const;
    bool groupKey(QKeyEvent* event);
    bool groupMouse(QTableView* view, QMouseEvent* event);
    void fitBandWidths();
    void showWholeColumns();
    void applyConditions();
    void onFilterEdited(int section, const QString& text);
    void updateFooter();
    void placeFooterCell();
    void updatePrompt();
    void placePrompt();
    void syncVertical(int value);
    void mirrorScrollRanges();
    void pullRows();
    bool screenFull() const;
    void releasePulledRows();
    void sortByHeader(int modelColumn);
    void showSortIndicator();
    int bandOf(int modelColumn) const;
    const GridColumn* columnFor(int modelColumn) const;
    QTableView* viewShowing(int modelColumn) const;
    int defaultColumnOf(const QString& field) const;

    QAbstractItemModel* source_ = nullptr;
    GridFilterModel* proxy_;
    GridGroupModel* group_;
    QItemSelectionModel* selection_;
    GridDelegate* delegate_;
    std::array<QTableView*, 3> views_{};
    std::array<FilterHeader*, 3> headers_{};
    std::array<QFrame*, 2> edges_{}; // lines where the left and right bands meet the middle one
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    GridFooter* footer_;
    QLabel* prompt_;
    QTimer* filterTimer_;
    QTimer* pullTimer_;
    QElapsedTimer sincePass_; // from the last release of pulled rows to the next pass: what the views took
    bool released_ = false;   // since the last pass
    qint64 catchUpMs_ = 0;
    QList<QMetaObject::Connection> sourceLinks_;
    QList<GridColumn> columns_;
    ColumnResolver resolver_;
    mutable QHash<QString, int> fieldColumns_; // found by header; forgotten when the model's columns change
    QHash<QString, QString> conditions_;       // field -> typed text
    QString sortField_;
    QString footerField_;
    QStringList groupFields_;
    QString groupCountField_;
    bool filterRow_ = true;
};
