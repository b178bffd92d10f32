// Grouping in DataGrid: group rows over the filtered and sorted rows, folding, counts, slices arriving
// while grouped, the export of a grouped grid, and the check-box column.
#include "data/clinic_module.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/xls_reader.h"
#include "widgets/data_grid.h"
#include "widgets/grid_delegate.h"
#include "widgets/grid_export.h"
#include "widgets/grid_filter_model.h"
#include "widgets/grid_group_model.h"

#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <QDate>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Model column order for Table. shownFields() and Grid::rows() map a column index back to a field
// name through this list.
const QStringList kFields{"ID", "TARIH", "ASI_ADI", "HASTA_ADI", "TUR", "SATILACAK"};

// An editable in-memory table. append, insertAt, removeAt and setValue emit the matching model
// signals, so the grid's grouping sees each change the way it would see a dataset's.
class Table : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(kFields.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return rows_[size_t(index.row())][index.column()];
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        setValue(index.row(), index.column(), value);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Every cell is editable, so checkBoxColumn can show that the check-box column still opens
        // no editor.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == Qt::UserRole || role == Qt::DisplayRole))
            return kFields.value(section);
        return {};
    }
    void append(const std::vector<QVariantList>& rows) {
        beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
        rows_.insert(rows_.end(), rows.begin(), rows.end());
        endInsertRows();
    }
    void insertAt(int at, const QVariantList& row) {
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, row);
        endInsertRows();
    }
    void removeAt(int row) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
    void setValue(int row, int column, const QVariant& value) {
        rows_[size_t(row)][column] = value;
        emit dataChanged(index(row, column), index(row, column));
    }
    // A linear scan by ID in column 0, returning -1 when no row has it. Tests call it again after
    // each insert or remove, because those shift the row numbers.
    int rowOfId(int id) const {
        for (size_t r = 0; r < rows_.size(); ++r) {
            if (rows_[r][0].toInt() == id)
                return int(r);
        }
        return -1;
    }

  private:
    std::vector<QVariantList> rows_;
};

// The date is 2024-03-(id % 28 + 1), for example id 5 gives 2024-03-06. The sale text defaults to
// an empty string.
QVariantList vaccination(int id, const QVariant& vaccine, const QString& name, const QString& kind,
                         const QString& sale = QString()) {
    return {id, QDate(2024, 3, id % 28 + 1), vaccine, name, kind, sale};
}

// Source order scattered, so that the hidden sort by ID is seen inside the groups.
std::vector<QVariantList> vaccinations() {
    // ID 8 has a null vaccine, giving the empty group. Only IDs 1 and 4 set the sale field.
    return {vaccination(5, "KUDUZ", "TEKİR", "KEDİ"),     vaccination(2, "KARMA", "KARABAŞ", "KÖPEK"),
            vaccination(7, "KUDUZ", "ZEYTİN", "KÖPEK"),   vaccination(1, "KUDUZ", "PAMUK", "KEDİ", "True"),
            vaccination(8, QVariant(), "BONCUK", "KEDİ"), vaccination(4, "ÇİÇEK", "MİNNOŞ", "KEDİ", "False"),
            vaccination(3, "KUDUZ", "ÇOMAR", "KÖPEK"),    vaccination(6, "DİSTEMPER", "FINDIK", "KÖPEK")};
}

// Band 0 holds TARIH and ASI_ADI, band 1 holds HASTA_ADI and TUR, and band 2 holds the check-box
// column. ID has no column and is used only for sorting.
QList<GridColumn> vaccinationColumns() {
    GridColumn sale{"SATILACAK", "Satılacak/Verilecek", 2, 100};
    sale.checkBox = true;
    return {{"TARIH", "Tarih", 0, 75},
            {"ASI_ADI", "Aşı Adı", 0, 135},
            {"HASTA_ADI", "Hasta Adı", 1, 175},
            {"TUR", "Türü", 1, 120},
            sale};
}

// The model is declared before the grid, so the grid is destroyed first and never outlives the
// model it points to.
struct Grid {
    Table model;
    DataGrid grid;

    // Rows are appended before setModel, so the grid starts with all of them. It sorts by the
    // hidden ID and counts rows in the TARIH footer.
    explicit Grid(const std::vector<QVariantList>& rows = vaccinations()) {
        model.append(rows);
        grid.setModel(&model);
        grid.setColumns(vaccinationColumns());
        grid.setSortColumn("ID");
        grid.setFooterCount("TARIH");
        grid.resize(900, 400);
    }
    // The model the band views display, including group rows; rows() casts it to GridGroupModel to
    // map rows back to the source.
    QAbstractItemModel* shown() const { return grid.viewModel(); }
    // Each shown row: a group row as its caption in brackets, with the count cell's text if one is
    // filled, indented by its level; a data row as its ID.
    QStringList rows() const {
        QStringList out;
        QString indent;
        for (int row = 0; row < shown()->rowCount(); ++row) {
            // Only group rows answer GroupLevelRole, and that is how they are told apart from data
            // rows.
            const QVariant level = shown()->index(row, 0).data(GridGroupModel::GroupLevelRole);
            if (level.isValid()) {
                // The indent is reset from each group's own level, then widened by two for the
                // rows under it. For example, a level-1 group is drawn at 2 spaces and its data
                // rows at 4.
                indent = QString(level.toInt() * 2, QLatin1Char(' '));
                QString line = indent + QLatin1Char('[') +
                               shown()->index(row, 0).data(GridGroupModel::GroupCaptionRole).toString() +
                               QLatin1Char(']');
                for (int c = 0; c < shown()->columnCount(); ++c) {
                    // Only filled cells are appended; on a group row that is the count cell.
                    // Because the count text starts with a space, it shows as "HASTA_ADI= 1 :
                    // Adet".
                    const QString cell = shown()->index(row, c).data().toString();
                    if (!cell.isEmpty())
                        line += QLatin1Char(' ') + kFields[c] + QLatin1Char('=') + cell;
                }
                out << line;
                indent += QStringLiteral("  ");
            } else {
                const int source = qobject_cast<GridGroupModel*>(shown())->sourceRowAt(row);
                out << indent + model.index(source, 0).data().toString();
            }
        }
        return out;
    }
    // Walks the grid's data rows only, skipping group rows and including rows in folded groups, in
    // the order the grid holds them.
    QList<int> dataIds() const {
        QList<int> ids;
        for (int row = 0; row < grid.rowCount(); ++row)
            ids << grid.cellValue(row, "ID").toInt();
        return ids;
    }
    // Matches the caption exactly. A caption that carries its count in brackets does not match the
    // bare text.
    int shownRowOf(const QString& caption) const {
        for (int row = 0; row < shown()->rowCount(); ++row) {
            if (shown()->index(row, 0).data(GridGroupModel::GroupCaptionRole).toString() == caption)
                return row;
        }
        return -1;
    }
};

QStringList shownFields(const DataGrid& grid, DataGrid::Band band) {
    const QHeaderView* header = grid.bandView(band)->horizontalHeader();
    QStringList fields;
    // A hidden band gives an empty list, so a band emptied by grouping compares as empty.
    if (!grid.bandView(band)->isVisibleTo(&grid))
        return fields;
    // Walks the visual order and skips hidden sections, so a grouped (hidden) column drops out of
    // the list.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << kFields[logical];
    }
    return fields;
}

} // namespace

class TestGridGrouping : public QObject {
    Q_OBJECT
  private slots:
    void twoPressesRestoreTheGrid();
    void groupRowsAndCounts();
    void countsWithThousands();
    void sourceChangesWhileGrouped();
    void datasetSlicesLandInTheirGroups();
    void foldingByMouseAndKeys();
    void headerSortingInsideGroups();
    void exportOfAGroupedGrid();
    void checkBoxColumn();
    void groupModelPassesModelTester();
    void screenshot();
};

void TestGridGrouping::twoPressesRestoreTheGrid() {
    Grid g;
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    const auto bands = [&g] {
        return QList<QStringList>{shownFields(g.grid, DataGrid::Left), shownFields(g.grid, DataGrid::Middle),
                                  shownFields(g.grid, DataGrid::Right)};
    };
    const QList<QStringList> before = bands();
    QCOMPARE(before[0], QStringList({"TARIH", "ASI_ADI"}));
    QCOMPARE(before[1], QStringList({"HASTA_ADI", "TUR"}));
    const QList<int> order = g.dataIds();
    // The grid sorts by ID, although the source order is 5, 2, 7, 1, 8, 4, 3, 6.
    QCOMPARE(order, QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(g.shown()->rowCount(), 8);

    // Pressed in a different order from the one undone; both left-band columns grouped empties that band.
    const QList<QStringList> presses{{"ASI_ADI", "TUR", "TARIH"}, {"TUR", "ASI_ADI", "TARIH"}};
    for (const QStringList& press : presses) {
        QStringList grouped;
        for (const QString& field : press) {
            // Each press appends the field to groupedFields and hides its column from every band.
            g.grid.toggleGrouping(field);
            grouped << field;
            QCOMPARE(g.grid.groupedFields(), grouped);
            for (const QStringList& band : bands())
                QVERIFY(!band.contains(field));
        }
        QVERIFY(!g.grid.bandView(DataGrid::Left)->isVisibleTo(&g.grid));
        QCOMPARE(g.grid.rowCount(), 8);
        // The grid still counts 8 data rows; only the view model gains the group rows.
        QVERIFY(g.shown()->rowCount() > 8);
        for (const QString& field :
             {QStringLiteral("TARIH"), QStringLiteral("ASI_ADI"), QStringLiteral("TUR")}) {
            g.grid.toggleGrouping(field);
            // Ungrouping in a fixed order that differs from the press order; removeAll keeps the
            // remaining fields in their grouping order.
            grouped.removeAll(field);
            QCOMPARE(g.grid.groupedFields(), grouped);
        }
        // The band layout comes back exactly as it was before grouping.
        QCOMPARE(bands(), before);
        QCOMPARE(g.dataIds(), order);
        QCOMPARE(g.shown()->rowCount(), 8);
        QCOMPARE(g.grid.footerText(), QStringLiteral("8"));
    }
}

void TestGridGrouping::groupRowsAndCounts() {
    Grid g;
    // The count of each group's rows is written into the HASTA_ADI cell of its group row.
    g.grid.setGroupCountColumn("HASTA_ADI");
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    // Groups in Turkish alphabetical order (Ç after C, before D), the empty value first; rows by ID.
    QCOMPARE(
        g.rows(),
        QStringList({"[Aşı Adı : ] HASTA_ADI= 1 : Adet", "  [Türü : KEDİ] HASTA_ADI= 1 : Adet", "    8",
                     "[Aşı Adı : ÇİÇEK] HASTA_ADI= 1 : Adet", "  [Türü : KEDİ] HASTA_ADI= 1 : Adet", "    4",
                     "[Aşı Adı : DİSTEMPER] HASTA_ADI= 1 : Adet", "  [Türü : KÖPEK] HASTA_ADI= 1 : Adet",
                     "    6", "[Aşı Adı : KARMA] HASTA_ADI= 1 : Adet", "  [Türü : KÖPEK] HASTA_ADI= 1 : Adet",
                     "    2", "[Aşı Adı : KUDUZ] HASTA_ADI= 4 : Adet", "  [Türü : KEDİ] HASTA_ADI= 2 : Adet",
                     "    1", "    5", "  [Türü : KÖPEK] HASTA_ADI= 2 : Adet", "    3", "    7"}));
    // Empty (8), ÇİÇEK (4), DİSTEMPER (6), KARMA (2), then KUDUZ with KEDİ 1, 5 and KÖPEK 3, 7.
    QCOMPARE(g.dataIds(), QList<int>({8, 4, 6, 2, 1, 5, 3, 7})); // what the export walks
    QCOMPARE(g.grid.footerText(), QStringLiteral("8"));

    // The filter row narrows the groups; groups left empty go.
    g.grid.setFilterText("HASTA_ADI", "a"); // PAMUK, KARABAŞ, ÇOMAR
    QCOMPARE(
        g.rows(),
        QStringList({"[Aşı Adı : KARMA] HASTA_ADI= 1 : Adet", "  [Türü : KÖPEK] HASTA_ADI= 1 : Adet", "    2",
                     "[Aşı Adı : KUDUZ] HASTA_ADI= 2 : Adet", "  [Türü : KEDİ] HASTA_ADI= 1 : Adet", "    1",
                     "  [Türü : KÖPEK] HASTA_ADI= 1 : Adet", "    3"}));
    // The footer counts only the 3 rows that pass the filter.
    QCOMPARE(g.grid.footerText(), QStringLiteral("3"));
    QCOMPARE(g.grid.rowCount(), 3);

    // Counted under a column that is grouped (and so hidden): the count follows the caption.
    g.grid.clearFilters();
    g.grid.toggleGrouping("TUR");
    // ASI_ADI is grouped and hidden, so its count moves into the caption in brackets and no count
    // cell is filled.
    g.grid.setGroupCountColumn("ASI_ADI");
    // Skips 8 lines: the empty, ÇİÇEK, DİSTEMPER and KARMA groups, each a group row plus one data
    // row.
    QCOMPARE(g.rows().mid(8), QStringList({"[Aşı Adı : KUDUZ ( 4 : Adet)]", "  1", "  3", "  5", "  7"}));
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    // With only TUR grouped, ASI_ADI is shown again and its cell takes the count: KEDİ has IDs 5,
    // 1, 8 and 4.
    QCOMPARE(g.rows().first(), QStringLiteral("[Türü : KEDİ] ASI_ADI= 4 : Adet"));
}

void TestGridGrouping::countsWithThousands() {
    std::vector<QVariantList> rows;
    for (int id = 1; id <= 1240; ++id)
        rows.push_back(vaccination(id, id <= 1234 ? "KUDUZ" : "KARMA", "PAMUK", "KEDİ"));
    Grid g(rows);
    g.grid.setGroupCountColumn("HASTA_ADI");
    g.grid.toggleGrouping("ASI_ADI");
    // Column 3 is HASTA_ADI, the count column; thousands in the count are written with a dot.
    QCOMPARE(g.shown()->index(g.shownRowOf("Aşı Adı : KUDUZ"), 3).data().toString(),
             QStringLiteral(" 1.234 : Adet"));
    QCOMPARE(g.grid.footerText(), QStringLiteral("1.240"));
}

void TestGridGrouping::sourceChangesWhileGrouped() {
    std::vector<QVariantList> all = vaccinations();
    // KARMA holds only ID 2, and KUDUZ holds 1, 5 and 7.
    Grid g({all.begin(), all.begin() + 4}); // ids 5, 2, 7, 1
    g.grid.setGroupCountColumn("HASTA_ADI");
    g.grid.toggleGrouping("ASI_ADI");
    // Makes ID 7 current, so the test can check that the current row survives each later change.
    g.grid.setCurrentSourceRow(g.model.rowOfId(7));
    g.grid.setGroupExpanded(g.shownRowOf("Aşı Adı : KARMA"), false);
    QCOMPARE(g.rows(), QStringList({"[Aşı Adı : KARMA] HASTA_ADI= 1 : Adet",
                                    "[Aşı Adı : KUDUZ] HASTA_ADI= 3 : Adet", "  1", "  5", "  7"}));

    // A slice arrives: its rows land in their groups, new groups appear, the folded one stays folded
    // and the current row stays.
    g.model.append({all.begin() + 4, all.end()});
    const QStringList afterSlice{"[Aşı Adı : ] HASTA_ADI= 1 : Adet",
                                 "  8",
                                 "[Aşı Adı : ÇİÇEK] HASTA_ADI= 1 : Adet",
                                 "  4",
                                 "[Aşı Adı : DİSTEMPER] HASTA_ADI= 1 : Adet",
                                 "  6",
                                 "[Aşı Adı : KARMA] HASTA_ADI= 1 : Adet",
                                 "[Aşı Adı : KUDUZ] HASTA_ADI= 4 : Adet",
                                 "  1",
                                 "  3",
                                 "  5",
                                 "  7"};
    QCOMPARE(g.rows(), afterSlice);
    // The appended rows come after it, so ID 7 keeps source row 2.
    QCOMPARE(g.grid.currentSourceRow(), g.model.rowOfId(7));
    QCOMPARE(g.grid.footerText(), QStringLiteral("8"));

    // Rows renumbered under the grouping: one inserted at the top, one removed, one changing its group.
    g.model.insertAt(0, vaccination(9, "KARMA", "LOKUM", "KEDİ"));
    g.model.removeAt(g.model.rowOfId(6));
    g.model.setValue(g.model.rowOfId(4), 2, "KUDUZ");
    QCOMPARE(g.rows(),
             QStringList({"[Aşı Adı : ] HASTA_ADI= 1 : Adet", "  8", "[Aşı Adı : KARMA] HASTA_ADI= 2 : Adet",
                          "[Aşı Adı : KUDUZ] HASTA_ADI= 5 : Adet", "  1", "  3", "  4", "  5", "  7"}));
    // The current row follows ID 7 to its new source row.
    QCOMPARE(g.grid.currentSourceRow(), g.model.rowOfId(7));
    // Going to a row inside a folded group opens it.
    g.grid.setCurrentSourceRow(g.model.rowOfId(9));
    QCOMPARE(g.grid.currentSourceRow(), g.model.rowOfId(9));
    QVERIFY(g.rows().contains("  9"));

    // A new statement's rows are grouped afresh.
    g.model.removeAt(0);
    // Detaching first, then attaching a new table, keeps the grouped fields but rebuilds the
    // groups from the new rows.
    g.grid.setModel(nullptr);
    Table other;
    other.append({vaccination(1, "KARMA", "X", "KEDİ"), vaccination(2, "KARMA", "Y", "KEDİ")});
    g.grid.setModel(&other);
    QCOMPARE(g.grid.groupedFields(), QStringList({"ASI_ADI"}));
    // 3 rows: one KARMA group row plus its two data rows.
    QCOMPARE(g.grid.viewModel()->rowCount(), 3);
    QCOMPARE(g.grid.viewModel()->index(0, 0).data(GridGroupModel::GroupCaptionRole).toString(),
             QStringLiteral("Aşı Adı : KARMA"));
}

// A dataset's rows arriving a slice at a time while grouped; its text cells are keyed by their stored bytes.
void TestGridGrouping::datasetSlicesLandInTheirGroups() {
    fixture::DataFolder folder;
    QStringList sql{"INSERT INTO TUR (ID, TUR) VALUES (1, 'Köpek')",
                    "INSERT INTO TUR (ID, TUR) VALUES (2, 'KÖPEK')",
                    "INSERT INTO TUR (ID, TUR) VALUES (3, 'Çoban')"};
    for (int i = 1; i <= 300; ++i)
        sql << QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (%1, 'Hasta %1', %2)")
                   .arg(i)
                   .arg(i % 4 == 0 ? QStringLiteral("NULL") : QString::number(i % 4));
    folder.exec(sql);
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    list.setSliceRows(40);
    list.open();
    DataGrid grid;
    grid.setModel(&s.clinic().Ds_Hasta_Liste);
    grid.setColumns({{"HASTA_ADI", "Hasta Adı", 0, 150}, {"TUR", "Türü", 1, 80}});
    grid.setSortColumn("ID");
    grid.setGroupCountColumn("HASTA_ADI");
    grid.toggleGrouping("TUR");
    // Only the first slice of 40 is present before the fetch loop.
    QCOMPARE(grid.rowCount(), 40);
    while (!list.isFetchComplete())
        list.fetchMore(40);
    QCOMPARE(grid.rowCount(), 300);
    const QAbstractItemModel* shown = grid.viewModel();
    const int name = grid.columnOf("HASTA_ADI");
    QStringList groups;
    QString group;
    int lastId = 0;
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QString caption = shown->index(row, 0).data(GridGroupModel::GroupCaptionRole).toString();
        if (!caption.isEmpty()) {
            // The count column is where captions start, so the count follows the caption.
            QVERIFY(shown->index(row, name).data().toString().isEmpty());
            groups << caption;
            // mid(7) drops "Türü : ", and the truncate cuts at the last " (". So "Türü : Çoban (
            // 75 : Adet)" gives "Çoban", and the empty species gives "".
            group = caption.mid(7);
            group.truncate(group.lastIndexOf(QStringLiteral(" (")));
            // Reset for each group, so the ID order is checked only within a group.
            lastId = 0;
            continue;
        }
        const int source = qobject_cast<const GridGroupModel*>(shown)->sourceRowAt(row);
        QCOMPARE(grid.model()->index(source, grid.columnOf("TUR")).data().toString(), group);
        const int id = grid.model()->index(source, grid.columnOf("ID")).data().toInt();
        QVERIFY(id > lastId); // by ID inside each group
        lastId = id;
    }
    // Case and Turkish letters tell groups apart; the empty species first, Ç before K.
    QCOMPARE(groups, QStringList({"Türü :  ( 75 : Adet)", "Türü : Çoban ( 75 : Adet)",
                                  "Türü : KÖPEK ( 75 : Adet)", "Türü : Köpek ( 75 : Adet)"}));
}

void TestGridGrouping::foldingByMouseAndKeys() {
    Grid g;
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QTableView* left = g.grid.bandView(DataGrid::Left);
    const int kuduz = g.shownRowOf("Aşı Adı : KUDUZ");
    // The four groups before KUDUZ each take two lines, so KUDUZ is shown row 8.
    QCOMPARE(kuduz, 8);
    // 13 rows: 5 group rows plus 8 data rows.
    QCOMPARE(g.shown()->rowCount(), 13);

    // A click on the fold box folds; elsewhere on the row it only selects.
    const QModelIndex first = g.shown()->index(kuduz, g.grid.columnOf("TARIH"));
    // The fold box of a level-0 group, placed within the group row's first cell.
    const QRect box = GridDelegate::groupBoxRect(0, 0, left->visualRect(first));
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, box.center());
    // Folding hides KUDUZ's 4 rows: 13 − 4 = 9.
    QCOMPARE(g.shown()->rowCount(), 9);
    QVERIFY(!g.shown()->index(kuduz, 0).data(GridGroupModel::GroupExpandedRole).toBool());
    QCOMPARE(g.grid.rowCount(), 8); // folded rows still count
    QCOMPARE(g.grid.footerText(), QStringLiteral("8"));
    // 60 pixels to the right of the box, a single click only selects; a double click there, below,
    // opens the group again.
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, box.center() + QPoint(60, 0));
    QCOMPARE(g.shown()->rowCount(), 9);
    QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, box.center() + QPoint(60, 0));
    QCOMPARE(g.shown()->rowCount(), 13);

    // Keys as in a tree: Left folds the current group, Right opens it; Left on a row goes to its group;
    // "-" on a row folds its group, leaving the focus on the group.
    left->setFocus();
    g.grid.setCurrentSourceRow(g.model.rowOfId(5));
    // The first Left moves from ID 5 to its group row; the second Left folds that group.
    QTest::keyClick(left, Qt::Key_Left);
    QCOMPARE(left->currentIndex().row(), kuduz);
    QTest::keyClick(left, Qt::Key_Left);
    QCOMPARE(g.shown()->rowCount(), 9);
    QTest::keyClick(left, Qt::Key_Plus);
    QCOMPARE(g.shown()->rowCount(), 13);
    g.grid.setCurrentSourceRow(g.model.rowOfId(3));
    QTest::keyClick(left, Qt::Key_Minus);
    QCOMPARE(g.shown()->rowCount(), 9);
    QCOMPARE(left->currentIndex().row(), kuduz);
    // The current row is now a group row, so there is no current source row.
    QCOMPARE(g.grid.currentSourceRow(), -1);
    QTest::keyClick(left, Qt::Key_Right);
    QCOMPARE(g.shown()->rowCount(), 13);

    // A folded group stays folded through a filter change that keeps it.
    g.grid.setGroupExpanded(kuduz, false);
    g.grid.setFilterText("HASTA_ADI", "a");
    // No count column is set, so the captions are bare. KUDUZ keeps PAMUK and ÇOMAR but stays
    // folded, so no IDs are listed under it.
    QCOMPARE(g.rows(), QStringList({"[Aşı Adı : KARMA]", "  2", "[Aşı Adı : KUDUZ]"}));
}

void TestGridGrouping::headerSortingInsideGroups() {
    Grid g;
    g.grid.setHeaderSorting(true);
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QHeaderView* header = g.grid.bandView(DataGrid::Middle)->horizontalHeader();
    const int name = g.grid.columnOf("HASTA_ADI");
    // A point 20 pixels into the HASTA_ADI section, near the top of the header.
    const QPoint caption(header->sectionViewportPosition(name) + 20, 8);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    // KUDUZ: ÇOMAR 3, PAMUK 1, TEKİR 5, ZEYTİN 7; the groups keep their order.
    QCOMPARE(g.dataIds(), QList<int>({8, 4, 6, 2, 3, 1, 5, 7}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(g.dataIds(), QList<int>({8, 4, 6, 2, 7, 5, 1, 3}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestGridGrouping::exportOfAGroupedGrid() {
    QTemporaryDir dir;
    Grid g;
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    // The export still writes the rows of the folded KUDUZ group.
    g.grid.setGroupExpanded(g.shownRowOf("Aşı Adı : KUDUZ"), false); // folded rows are written too
    const QString path = dir.filePath("grouped.xls");
    QString error;
    QVERIFY2(gridexport::writeWorkbook(g.grid, path, &error), qPrintable(error));
    const QJsonObject book = fixture::readWorkbook(path, "full", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = book[u"sheets"_qs].toArray()[0].toObject();
    const QJsonArray rows = sheet[u"rows"_qs].toArray();
    // 9 rows: the caption row plus 8 data rows; group rows are not written.
    QCOMPARE(sheet[u"nrows"_qs].toInt(), 9);
    QStringList captions;
    for (const QJsonValue& c : rows[0].toArray())
        captions << c.toArray()[1].toString();
    // Every row whole: grouped columns are written in their places.
    QCOMPARE(captions, QStringList({"Tarih", "Aşı Adı", "Hasta Adı", "Türü", "Satılacak/Verilecek"}));
    QStringList names, vaccines;
    for (int r = 1; r < rows.size(); ++r) {
        vaccines << rows[r].toArray()[1].toArray()[1].toString();
        names << rows[r].toArray()[2].toArray()[1].toString();
    }
    QCOMPARE(names,
             QStringList({"BONCUK", "MİNNOŞ", "FINDIK", "KARABAŞ", "PAMUK", "TEKİR", "ÇOMAR", "ZEYTİN"}));
    QCOMPARE(vaccines, QStringList({"", "ÇİÇEK", "DİSTEMPER", "KARMA", "KUDUZ", "KUDUZ", "KUDUZ", "KUDUZ"}));
}

void TestGridGrouping::checkBoxColumn() {
    Grid g({vaccination(1, "KUDUZ", "A", "KEDİ", "True"), vaccination(2, "KUDUZ", "B", "KEDİ", "False"),
            vaccination(3, "KUDUZ", "C", "KEDİ", ""), vaccination(4, "KUDUZ", "D", "KEDİ", "true"),
            vaccination(5, "KUDUZ", "E", "KEDİ", "True")});
    // Without grid lines, the grabbed cell images differ only in what is drawn inside the cell.
    g.grid.setHorizontalLines(false);
    g.grid.setVerticalLines(false);
    g.grid.setEditable(true);
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    const int sale = g.grid.columnOf("SATILACAK");
    QList<QVariant> ticks;
    for (int row = 0; row < 5; ++row)
        ticks << g.shown()->index(row, sale).data(GridFilterModel::CheckBoxRole);
    // Only the exact text "True" ticks; lowercase "true", "False" and "" do not.
    QCOMPARE(ticks, QList<QVariant>({true, false, false, false, true}));
    QVERIFY(!g.shown()->index(0, g.grid.columnOf("TUR")).data(GridFilterModel::CheckBoxRole).isValid());

    // Drawn as boxes, not as text: "False", "" and "true" look alike, "True" differs from them.
    QTableView* view = g.grid.bandView(DataGrid::Right);
    // With the selection cleared, no highlight makes one cell's image differ from another's.
    view->selectionModel()->clear();
    const auto cell = [&](int row) {
        return view->viewport()->grab(view->visualRect(g.shown()->index(row, sale))).toImage();
    };
    QCOMPARE(cell(1), cell(2));
    QCOMPARE(cell(1), cell(3));
    QCOMPARE(cell(0), cell(4));
    QVERIFY(cell(0) != cell(1));
    // Only shown, even in an editable grid.
    view->edit(g.shown()->index(0, sale));
    // The edit request opens no editor widget in the viewport.
    QCOMPARE(view->viewport()->findChildren<QWidget*>().size(), 0);
}

void TestGridGrouping::groupModelPassesModelTester() {
    Grid g;
    // The tester is attached before any change, so every grouping, fold, filter, insert, remove,
    // sort and ungroup below runs under its checks.
    QAbstractItemModelTester tester(g.shown(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    g.grid.setGroupExpanded(g.shownRowOf("Aşı Adı : KUDUZ"), false);
    g.grid.setFilterText("HASTA_ADI", "a");
    g.model.append({vaccination(9, "KARMA", "LOKUM", "KEDİ")});
    g.model.removeAt(0);
    g.grid.setGroupExpanded(g.shownRowOf("Aşı Adı : KUDUZ"), true);
    g.grid.setSortColumn("HASTA_ADI");
    g.grid.clearFilters();
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    g.model.append({vaccination(10, "KARMA", "LOKUM", "KEDİ")});
    // Ungrouped with no filter: 8 rows, plus 9, minus the first row, plus 10, gives 9.
    QCOMPARE(g.shown()->rowCount(), 9);
}

void TestGridGrouping::screenshot() {
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    std::vector<QVariantList> rows;
    const QStringList vaccines{"KUDUZ", "KARMA", "ÇİÇEK", "DİSTEMPER"};
    const QStringList kinds{"KEDİ", "KÖPEK"};
    for (int id = 1; id <= 1500; ++id)
        rows.push_back(vaccination(id, vaccines[id % 4], QStringLiteral("HASTA %1").arg(id),
                                   kinds[id % 3 % 2], id % 5 ? "False" : "True"));
    Grid g(rows);
    g.grid.setGroupCountColumn("HASTA_ADI");
    g.grid.setVerticalLines(false);
    g.grid.resize(1366, 768);
    g.grid.toggleGrouping("ASI_ADI");
    g.grid.toggleGrouping("TUR");
    g.grid.setGroupExpanded(g.shownRowOf("Aşı Adı : ÇİÇEK"), false);
    g.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    g.grid.setCurrentSourceRow(g.model.rowOfId(6));
    // Lets pending events run, including the scroll to ID 6, before the grab.
    QTest::qWait(50);
    QVERIFY(g.grid.grab().save(folder + "/grid_grouped.png"));
}

QTEST_MAIN(TestGridGrouping)
#include "tst_grid_grouping.moc"
