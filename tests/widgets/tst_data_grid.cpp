/*
 * Exercises DataGrid, with its left, middle and right column bands, its filter row and footer, and
 * the GridFilterModel it shows rows through, using Qt Test. Rows come from three sources. RowModel
 * is a flat table whose header gives field names under Qt::UserRole. SlicedModel hands rows out
 * through fetchMore. The third is a clinic dataset from the DataFolder fixture. PatientGrid builds
 * the usual patient grid from patientRow's formula rows, so expected counts and orders can be
 * worked out from i. Each slot builds its own grid, changes the source or the conditions, then
 * compares shown rows, footer text, current row or widget geometry with those worked values.
 */
#include "data/clinic_module.h"
#include "fixture/data_folder_fixture.h"
#include "widgets/data_grid.h"
#include "widgets/filter_header.h"
#include "widgets/grid_filter_model.h"
#include "widgets/turkish_text.h"

#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <vector>

namespace {

// Flat table over plain rows; field names under Qt::UserRole, a different
// text under DisplayRole so that captions must come from the grid.
class RowModel : public QAbstractTableModel {
  public:
    explicit RowModel(QStringList fields) : fields_(std::move(fields)) {}

    // Only the root has rows and columns, which keeps the table flat for the views and for
    // QAbstractItemModelTester.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(fields_.size());
    }
    // Display and edit roles both return the stored variant unformatted, so any date or decimal
    // text a test sees was made by the grid; every other role is empty.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return rows_[size_t(index.row())][index.column()];
    }
    // For a horizontal section, UserRole gives the field name and DisplayRole its lower-case form,
    // e.g. "HASTA_ADI" gives "hasta_adi". A test reading "Hasta Adı" therefore shows the caption
    // came from the grid's column list.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= fields_.size())
            return {};
        if (role == Qt::UserRole)
            return fields_[section];
        return role == Qt::DisplayRole ? QVariant(fields_[section].toLower()) : QVariant();
    }

    // An empty list returns early, since beginInsertRows would otherwise get a last row below the
    // first; 3 rows appended to 10 are announced as rows 10..12.
    void append(const std::vector<QVariantList>& rows) {
        if (rows.empty())
            return;
        beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
        rows_.insert(rows_.end(), rows.begin(), rows.end());
        endInsertRows();
    }
    // One row goes in before position at and is announced as a single insert, so proxies see an
    // arrival in the middle rather than at the end.
    void insertAt(int at, const QVariantList& row) {
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, row);
        endInsertRows();
    }
    // Rows below the removed one shift up by one, announced through begin/endRemoveRows.
    void removeAt(int row) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
    // Only the one changed cell is signalled, the case where a sorting or filtering proxy must
    // re-place a single row.
    void setValue(int row, int column, const QVariant& value) {
        rows_[size_t(row)][column] = value;
        emit dataChanged(index(row, column), index(row, column));
    }
    // Swaps every row under a model reset; used to give a second grid exactly the texts another
    // grid shows.
    void replace(const std::vector<QVariantList>& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

  private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// Rows handed out a slice at a time, as a dataset does when a view asks for more.
class SlicedModel : public RowModel {
  public:
    // Starts with no rows: all of them wait until a view's fetchMore pulls them, slice rows at a
    // time.
    SlicedModel(QStringList fields, std::vector<QVariantList> rows, int slice)
        : RowModel(std::move(fields)), waiting_(std::move(rows)), slice_(slice) {}
    // More can be fetched only at the root and only while unsent rows remain.
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && next_ < waiting_.size();
    }
    // Each fetch is one RowModel::append, hence one rowsInserted. For example, 3000 rows in slices
    // of 100 take 30 fetches, the last leaving next_ at 3000.
    void fetchMore(const QModelIndex& parent) override {
        if (!canFetchMore(parent))
            return;
        const size_t end = std::min(waiting_.size(), next_ + size_t(slice_));
        append({waiting_.begin() + qsizetype(next_), waiting_.begin() + qsizetype(end)});
        next_ = end;
        ++slices;
    }
    // Number of fetches that added rows; a test divides it to bound how many notices the views may
    // get.
    int slices = 0;

  private:
    std::vector<QVariantList> waiting_;
    // Index in waiting_ of the first row not yet appended.
    size_t next_ = 0;
    int slice_;
};

// Field order of every patient row. ID is column 0 and is not in patientColumns, so it can only
// act as a hidden sort key.
const QStringList kFields = {"ID",           "HASTA_ADI", "HASTA_TIPI1",   "TUR",        "IRK",   "CINSIYET",
                             "DOGUM_TARIHI", "KILO",      "HS_ADI_UNVANI", "HS_TELEFON", "HS_GSM"};

// Each entry gives field, caption, band (0 left, 1 middle, 2 right, as bandsShowTheirColumns
// checks) and width in pixels. KILO's extra value goes with the two-decimal text ("12,50") the
// filter test reads.
QList<GridColumn> patientColumns() {
    return {{"HASTA_ADI", "Hasta Adı", 0, 140},
            {"HASTA_TIPI1", "Hasta Tipi", 1, 90},
            {"TUR", "Türü", 1, 90},
            {"IRK", "Irkı", 1, 130},
            {"CINSIYET", "Cinsiyeti", 1, 80},
            {"DOGUM_TARIHI", "Doğum Tarihi", 1, 95},
            {"KILO", "Kilo", 1, 70, 2},
            {"HS_ADI_UNVANI", "Hasta Sahibi", 2, 160},
            {"HS_TELEFON", "Telefon No", 2, 100},
            {"HS_GSM", "Gsm No", 2, 100}};
}

// Deterministic patient rows; ids are scattered so the hidden sort matters.
QVariantList patientRow(int i) {
    // Names cycle by i % 12: PAMUK is rows 1 and 13, DUMAN 9, 21, 33, 45, LOKUM 8, 20, … Four of
    // the twelve (KARABAŞ, ŞİMŞEK, MİNNOŞ, IŞIK) contain ş.
    static const QStringList names = {"KARABAŞ", "PAMUK",  "ŞİMŞEK", "MİNNOŞ", "BONCUK", "ZEYTİN",
                                      "TARÇIN",  "FINDIK", "LOKUM",  "DUMAN",  "IŞIK",   "İZMİR"};
    // Kinds cycle by i % 3, so the KÖPEK rows are those with i % 3 == 1.
    static const QStringList kinds = {"KEDİ", "KÖPEK", "KUŞ"};
    static const QStringList breeds = {"VAN KEDİSİ", "KANGAL", "MUHABBET KUŞU", "TEKİR", "GOLDEN RETRIEVER"};
    // Owners cycle by i % 7: AYŞE KAYA at i % 7 == 1, FATMA ŞAHİN at 3, ZEYNEP AYDIN at 5.
    static const QStringList owners = {"AHMET YILMAZ", "AYŞE KAYA",    "MEHMET ÖZTÜRK", "FATMA ŞAHİN",
                                       "İSMAİL ÇELİK", "ZEYNEP AYDIN", "HÜSEYİN DEMİR"};
    // Multiply-and-modulo spreads ids out of row order: i = 0 gives 1, i = 1 gives 524288, i = 2
    // gives 1048574 − 1000003 + 1 = 48572, so sorting by ID reorders rows.
    const int id = int((qint64(i) * 524287) % 1000003) + 1;
    // Values follow kFields' order. The phone is "0212 " plus 5550000 + i, so among the first 1234
    // rows only 0..99 contain "55500". Weight is (i % 400) / 10 + 0.5.
    return {id,
            names[i % names.size()],
            i % 2 ? "EVCİL" : "ÇİFTLİK",
            kinds[i % kinds.size()],
            breeds[i % breeds.size()],
            i % 2 ? "ERKEK" : "DİŞİ",
            QDate(2015, 1, 1).addDays((i * 37) % 3000),
            (i % 400) / 10.0 + 0.5,
            owners[i % owners.size()],
            QStringLiteral("0212 %1").arg(5550000 + i),
            QStringLiteral("0532 %1").arg(1000000 + i * 13)};
}

// Builds rows first to first + count − 1, so consecutive slices equal one large call and row i
// always has the same values.
std::vector<QVariantList> patientRows(int first, int count) {
    std::vector<QVariantList> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back(patientRow(i));
    return rows;
}

// model is declared before grid, so it is built first and destroyed last, outliving the grid that
// points at it.
struct PatientGrid {
    RowModel model{kFields};
    DataGrid grid;

    // Rows go in before setModel, then the columns, the footer count on HASTA_ADI, and a fixed
    // 1000×500 size the geometry checks rely on.
    explicit PatientGrid(int rows = 0) {
        model.append(patientRows(0, rows));
        grid.setModel(&model);
        grid.setColumns(patientColumns());
        grid.setFooterCount("HASTA_ADI");
        grid.resize(1000, 500);
    }
    // Texts of one field over every row the grid currently shows, in shown order.
    QStringList column(const QString& field) const {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << grid.cellText(row, field);
        return texts;
    }
};

// Walks the band's header in visual order, skips hidden sections and names each one by its
// UserRole field; a band showing only the name column yields {"HASTA_ADI"}.
QStringList shownFields(const DataGrid& grid, DataGrid::Band band) {
    const QHeaderView* header = grid.bandView(band)->horizontalHeader();
    QStringList fields;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << grid.model()->headerData(logical, Qt::Horizontal, Qt::UserRole).toString();
    }
    return fields;
}

// QTest::keyClicks only takes Latin-1 letters; Turkish ones go as key text.
void typeText(QWidget* widget, const QString& text) {
    // Each character is sent as a click of Key_unknown carrying it as event text, so the line edit
    // inserts exactly that letter.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
  private slots:
    void bandsShowTheirColumns();
    void bandsLineUpAndScrollTogether();
    // turkishFilter runs once for each row added here, reading typed and found through QFETCH.
    void turkishFilter_data();
    void turkishFilter();
    void filterWaitsForTypingToStop();
    void filterMatchesDisplayedText();
    void filterPromptUntilUsed();
    void footerFollowsFilter();
    void appendedSlicesKeepFilterSelectionAndFooter();
    void datasetSlicesUnderFilterAndSort();
    void storedTextsMatchAsFoldedTexts();
    void pulledSlicesJoinTheViewsTogether();
    void arrivalsMergeAsAFullSortOrders();
    void keptArrivalsJoinAtTheNextChange();
    void hiddenSortById();
    void doubleClickGivesSourceRow();
    void currentRowRoundTrip();
    void exportWalksShownRows();
    void proxyPassesModelTester();
    void sortArrowFollowsTheSort();
    void bandEdgesAndCutTextTips();
    void middleBandShowsWholeColumns();
    void filterSpeedOver100k();
    void screenshot();
};

void TestDataGrid::bandsShowTheirColumns() {
    PatientGrid p(5);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    // Columns land in their bands in list order; ID, absent from the list, shows in none.
    QCOMPARE(shownFields(p.grid, DataGrid::Left), QStringList({"HASTA_ADI"}));
    QCOMPARE(shownFields(p.grid, DataGrid::Middle),
             QStringList({"HASTA_TIPI1", "TUR", "IRK", "CINSIYET", "DOGUM_TARIHI", "KILO"}));
    QCOMPARE(shownFields(p.grid, DataGrid::Right), QStringList({"HS_ADI_UNVANI", "HS_TELEFON", "HS_GSM"}));
    // The view model's caption is the column list's "Hasta Adı", not the source's lower-case
    // "hasta_adi".
    const QAbstractItemModel* shown = p.grid.viewModel();
    QCOMPARE(shown->headerData(p.grid.columnOf("HASTA_ADI"), Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Hasta Adı"));
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right}) {
        const FilterHeader* header = p.grid.bandHeader(band);
        // The caption part of every band header is 23 px once the filter row's height is taken
        // off.
        QCOMPARE(header->height() - header->filterRowHeight(), 23);
        // All bands share the middle band's selection model, so a row selected in one is selected
        // in all.
        QVERIFY(p.grid.bandView(band)->selectionModel() ==
                p.grid.bandView(DataGrid::Middle)->selectionModel());
        QCOMPARE(p.grid.bandView(band)->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(p.grid.bandView(band)->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    // Fixed bands are as wide as their columns: 140 on the left, 160 + 100 + 100 = 360 on the
    // right.
    QCOMPARE(p.grid.bandView(DataGrid::Left)->width(), 140);
    QCOMPARE(p.grid.bandView(DataGrid::Right)->width(), 360);
}

void TestDataGrid::bandsLineUpAndScrollTogether() {
    PatientGrid p(1000);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    // y of a band's viewport in grid coordinates; equal values mean row lines meet across bands.
    const auto top = [&p](DataGrid::Band band) {
        return p.grid.bandView(band)->viewport()->mapTo(&p.grid, QPoint(0, 0)).y();
    };
    QCOMPARE(top(DataGrid::Left), top(DataGrid::Middle));
    QCOMPARE(top(DataGrid::Right), top(DataGrid::Middle));

    // Making source row 600 of 1000 unsorted rows current scrolls the middle band down, and the
    // fixed bands must show the same first row.
    p.grid.setCurrentSourceRow(600);
    const int firstShown = p.grid.bandView(DataGrid::Middle)->rowAt(0);
    QVERIFY(firstShown > 0);
    QCOMPARE(p.grid.bandView(DataGrid::Left)->rowAt(0), firstShown);
    QCOMPARE(p.grid.bandView(DataGrid::Right)->rowAt(0), firstShown);
    // The one visible vertical bar is the grid's own; dragging it moves every band.
    QScrollBar* bar = nullptr;
    // Exactly one vertical bar may be visible; a second one fails the inner check.
    for (QScrollBar* b : p.grid.findChildren<QScrollBar*>()) {
        if (b->orientation() == Qt::Vertical && b->isVisible()) {
            QVERIFY(!bar);
            bar = b;
        }
    }
    QVERIFY(bar);
    QCOMPARE(bar->value(), p.grid.bandView(DataGrid::Middle)->verticalScrollBar()->value());
    // Moving that bar to its end must bring every band to the same last page.
    bar->setValue(bar->maximum());
    const int lastPage = p.grid.bandView(DataGrid::Middle)->rowAt(0);
    QVERIFY(lastPage > firstShown);
    QCOMPARE(p.grid.bandView(DataGrid::Left)->rowAt(0), lastPage);
    QCOMPARE(p.grid.bandView(DataGrid::Right)->rowAt(0), lastPage);
}

void TestDataGrid::turkishFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QStringList dotless = {"IŞIK", "IRAK", "ırmak"};
    const QStringList dotted = {"İZMİR", "istanbul", "KEDİ"};
    QTest::newRow("ı") << "ı" << dotless;
    QTest::newRow("I") << "I" << dotless;
    QTest::newRow("i") << "i" << dotted;
    QTest::newRow("İ") << "İ" << dotted;
    QTest::newRow("ır") << "ır" << QStringList({"IRAK", "ırmak"});
    QTest::newRow("zmi") << "zmi" << QStringList({"İZMİR"});
    QTest::newRow("no match") << "xyz" << QStringList();
    // "IŞIK" then "İZMİR": the end of one row and the start of the next are no match.
    QTest::newRow("across two rows") << "kiz" << QStringList();
}

void TestDataGrid::turkishFilter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    RowModel model({"NAME"});
    // Six one-column rows, each appended on its own.
    for (const char* name : {"IŞIK", "İZMİR", "IRAK", "ırmak", "istanbul", "KEDİ"})
        model.append({{QString::fromUtf8(name)}});
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"NAME", "Ad", 0, 120}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Filter editors are found by object name, "filter_" followed by the field.
    auto* edit = grid.findChild<QLineEdit*>("filter_NAME");
    QVERIFY(edit);
    typeText(edit, typed);
    // Rows are read right after Return with no wait, so Return must apply the condition at once.
    QTest::keyClick(edit, Qt::Key_Return);
    QStringList shown;
    for (int row = 0; row < grid.rowCount(); ++row)
        shown << grid.cellText(row, "NAME");
    QCOMPARE(shown, found);
}

void TestDataGrid::filterWaitsForTypingToStop() {
    PatientGrid p(24);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    auto* edit = p.grid.findChild<QLineEdit*>("filter_HASTA_ADI");
    QTest::keyClicks(edit, "pam");
    // Straight after typing nothing is filtered yet: all 24 rows still show.
    QCOMPARE(p.grid.rowCount(), 24);
    // QTRY_COMPARE polls until the delayed filter leaves PAMUK's rows 1 and 13.
    QTRY_COMPARE(p.grid.rowCount(), 2);
    QCOMPARE(p.column("HASTA_ADI"), QStringList({"PAMUK", "PAMUK"}));
}

void TestDataGrid::filterMatchesDisplayedText() {
    RowModel model({"ID", "AD", "TARIH", "KILO", "ADET"});
    model.append({{1, "A", QDate(2024, 3, 5), 12.5, 1234},
                  {2, "B", QDate(2023, 5, 3), 2.5, 5},
                  {3, "C", QDate(2024, 3, 15), 7.25, 12},
                  {4, "D", QVariant(), QVariant(), QVariant()}});
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"AD", "Ad", 0, 60},
                     {"TARIH", "Tarih", 1, 90},
                     {"KILO", "Kilo", 1, 60, 2},
                     {"ADET", "Adet", 1, 60}});
    const auto ids = [&grid] {
        QList<int> found;
        for (int row = 0; row < grid.rowCount(); ++row)
            found << grid.cellValue(row, "ID").toInt();
        return found;
    };
    // Dates are searched as shown, dd.MM.yyyy: "05.03.2024" holds "05.03", while "03.05.2023" and
    // "15.03.2024" do not.
    grid.setFilterText("TARIH", "05.03");
    QCOMPARE(ids(), QList<int>({1}));
    grid.setFilterText("TARIH", ".03.2024");
    QCOMPARE(ids(), QList<int>({1, 3}));
    // Weights show with two decimals and a decimal comma: 12.5 becomes "12,50".
    QCOMPARE(grid.cellText(0, "KILO"), QStringLiteral("12,50"));
    grid.setFilterText("TARIH", "");
    grid.setFilterText("KILO", "2,5"); // "12,50" and "2,50", not "7,25"
    QCOMPARE(ids(), QList<int>({1, 2}));
    grid.setFilterText("ADET", "12"); // ANDed with the weight
    QCOMPARE(ids(), QList<int>({1}));
    // After clearing, row 4, whose cells are all empty, returns with the rest.
    grid.clearFilters();
    QCOMPARE(ids(), QList<int>({1, 2, 3, 4}));
}

void TestDataGrid::filterPromptUntilUsed() {
    PatientGrid p(10);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    auto* prompt = p.grid.findChild<QLabel*>("filterPrompt");
    QVERIFY(prompt);
    QCOMPARE(prompt->text(), QStringLiteral("Arama ve Filtreleme için tıklayınız ..."));
    QVERIFY(p.grid.filterPromptVisible());
    // The prompt reaches past the left band, over the filter row of the other bands.
    QVERIFY(prompt->width() > p.grid.bandView(DataGrid::Left)->width());
    const QPoint promptTop = prompt->geometry().topLeft() + QPoint(2, 2);
    auto* edit = p.grid.findChild<QLineEdit*>("filter_HASTA_ADI");
    // Vertical positions are compared in 4-pixel steps, so the prompt and the name editor must sit
    // on about the same line.
    QCOMPARE(edit->mapTo(&p.grid, QPoint(2, 2)).y() / 4, promptTop.y() / 4);

    // A condition set from code fills the editor and hides the prompt. clearFilters empties every
    // editor, brings the prompt back and restores all 10 rows.
    p.grid.setFilterText("HASTA_ADI", "lok");
    QVERIFY(!p.grid.filterPromptVisible());
    QCOMPARE(edit->text(), QStringLiteral("lok"));
    p.grid.clearFilters();
    QVERIFY(p.grid.filterPromptVisible());
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(p.grid.rowCount(), 10);
}

void TestDataGrid::footerFollowsFilter() {
    PatientGrid p(1234);
    // The footer counts shown rows with a dot as thousands separator: 1234 shows as "1.234".
    QCOMPARE(p.grid.footerText(), QStringLiteral("1.234"));
    p.grid.setFilterText("HS_TELEFON", "55500"); // rows 0..99
    QCOMPARE(p.grid.footerText(), QStringLiteral("100"));
    // LOKUM rows below 100 are 8, 20, …, 92, which is eight rows.
    p.grid.setFilterText("HASTA_ADI", "lokum"); // 8, 20, ..., 92
    QCOMPARE(p.grid.footerText(), QStringLiteral("8"));
    p.grid.setFilterText("HS_ADI_UNVANI", "ay"); // AYŞE KAYA (8, 92), ZEYNEP AYDIN (68)
    QCOMPARE(p.grid.rowCount(), 3);
    QCOMPARE(p.grid.footerText(), QStringLiteral("3"));
    p.grid.clearFilters();
    QCOMPARE(p.grid.footerText(), QStringLiteral("1.234"));
}

void TestDataGrid::appendedSlicesKeepFilterSelectionAndFooter() {
    PatientGrid p(0);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    // Counts view-model resets; appends must reach the view as inserts.
    QSignalSpy resets(p.grid.viewModel(), &QAbstractItemModel::modelReset);
    p.model.append(patientRows(0, 300));
    p.grid.setFilterText("HASTA_ADI", "ş"); // KARABAŞ, ŞİMŞEK, MİNNOŞ, IŞIK: 4 of every 12
    // Of 300 rows, 4 in every 12 contain ş, which gives 100.
    QCOMPARE(p.grid.rowCount(), 100);
    p.grid.setCurrentSourceRow(26); // ŞİMŞEK
    // Four more 300-row slices make 1500 rows; a third of them pass, so 500.
    for (int slice = 1; slice <= 4; ++slice)
        p.model.append(patientRows(slice * 300, 300));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(p.grid.rowCount(), 500);
    QCOMPARE(p.grid.footerText(), QStringLiteral("500"));
    QCOMPARE(p.grid.currentSourceRow(), 26);
    // Every band's vertical header has 500 sections, so the fixed bands got the inserts too.
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right})
        QCOMPARE(p.grid.bandView(band)->verticalHeader()->count(), 500);
    // Appended PAMUK rows are filtered as they arrive, not shown.
    QVERIFY(!p.column("HASTA_ADI").contains("PAMUK"));
}

// A dataset's rows arrive in slices while a condition and a sort are set: the grid folds the texts as
// stored, each slice lands in its place without a reset, and a row being edited is read as edited.
void TestDataGrid::datasetSlicesUnderFilterAndSort() {
    fixture::DataFolder folder;
    const QStringList names = {"Işık", "İnci", "ılgın", "Çiğdem", "Pamuk", "iskender", "Şimşek", "IRMAK"};
    QStringList sql;
    // (i * 5) % 8 steps through all eight names, so each gets 50 of the 400 rows, followed by a
    // number (i * 7919) % 400.
    for (int i = 0; i < 400; ++i)
        sql << QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI) VALUES (%1, '%2 %3')")
                   .arg(i + 1)
                   .arg(names[(i * 5) % names.size()])
                   .arg((i * 7919) % 400);
    folder.exec(sql);
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    // The dataset opens with only its first 50-row slice fetched.
    list.setSliceRows(50);
    list.open();
    QCOMPARE(list.fetchedCount(), 50);
    DataGrid grid;
    grid.setModel(&s.clinic().Ds_Hasta_Liste);
    grid.setColumns({{"HASTA_ADI", "Hasta Adı", 0, 150}});
    // Sort and condition are set before most rows exist, so later slices must be merged under
    // both.
    grid.setSortColumn("HASTA_ADI");
    grid.setFilterText("HASTA_ADI", "ı"); // Işık, ılgın, IRMAK; not İnci, iskender
    QSignalSpy resets(grid.viewModel(), &QAbstractItemModel::modelReset);
    const auto shownNames = [&grid] {
        QStringList shown;
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << grid.cellText(row, "HASTA_ADI").section(' ', 0, 0);
        return shown;
    };
    QVERIFY(grid.rowCount() > 0);
    // The last shown row of the first slice becomes current, and must stay current while slices
    // land before it.
    const int current = grid.sourceRowOf(grid.rowCount() - 1);
    grid.setCurrentSourceRow(current);
    while (!list.isFetchComplete())
        list.fetchMore(50);
    QCOMPARE(resets.count(), 0);
    // Turkish order, whatever order the slices brought them in.
    const QStringList expected =
        QStringList(50, "ılgın") + QStringList(50, "IRMAK") + QStringList(50, "Işık");
    QCOMPARE(shownNames(), expected);
    QCOMPARE(grid.currentSourceRow(), current);

    const int col = list.fieldIndex("HASTA_ADI");
    int pamuk = 0;
    // Finds the first dataset row starting with "Pamuk"; such rows hold no ı and are not shown.
    while (!list.value(pamuk, col).toString().startsWith("Pamuk"))
        ++pamuk;
    list.setCurrentRow(pamuk);
    list.edit();
    // Without posting, the edited text "Pamuk Işıl" contains ı, so the row joins the view as row
    // 151, placed last because P sorts after every I.
    list.setCurrentValue(col, QStringLiteral("Pamuk Işıl"));
    QCOMPARE(grid.rowCount(), 151);
    QCOMPARE(grid.sourceRowOf(150), pamuk); // P after every I
    QCOMPARE(grid.cellText(150, "HASTA_ADI"), QStringLiteral("Pamuk Işıl"));
    // Cancel restores "Pamuk …", and the row leaves the view again.
    list.cancel();
    QCOMPARE(grid.rowCount(), 150);
}

// A dataset's text column is searched in its stored bytes, folded while compared: for Turkish letters,
// dotted and dotless i, the code page's other letters and signs, and text it cannot hold, the same
// rows match as where the texts are folded first (a plain model's column), and as the rule says; so
// too once a row's text was changed (its bytes then lie apart from the others) and while a row is in
// edit.
void TestDataGrid::storedTextsMatchAsFoldedTexts() {
    const QStringList texts = {"IŞIK",         "ışık",      "İZMİR",        "izmir",        "Irak",
                               "ırmak",        "ISTANBUL",  "istanbul",     "ÇİĞDEM",       "çiğdem",
                               "ŞİMŞEK",       "şimşek",    "ÖZGÜR",        "özgür",        "Ünal",
                               "Müller",       "Œuvre œuf", "Šárka šta",    "Ÿvonne ÿes",   "Straße",
                               "Søren Ørsted", "Ångström",  "José Niño",    "café crème",   "€ 100,00",
                               "µg",           "",          "AHMET YILMAZ", "yılmaz ahmet", "x"};
    fixture::DataFolder folder;
    QStringList sql;
    for (qsizetype i = 0; i < texts.size(); ++i)
        sql << QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI) VALUES (%1, '%2')").arg(i + 1).arg(texts[i]);
    // One more row, id 31, whose name is NULL.
    sql << QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI) VALUES (%1, NULL)").arg(texts.size() + 1);
    folder.exec(sql);
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    list.open();
    list.fetchAll();
    DataGrid stored;
    stored.setModel(&s.clinic().Ds_Hasta_Liste);
    stored.setColumns({{"HASTA_ADI", "Hasta Adı", 0, 150}});
    // Thirty texts plus the NULL row, 31 rows with no condition.
    QCOMPARE(stored.rowCount(), texts.size() + 1);
    RowModel plain({"HASTA_ADI"});
    DataGrid folded;
    folded.setModel(&plain);
    folded.setColumns({{"HASTA_ADI", "Hasta Adı", 0, 150}});
    const auto shown = [](const DataGrid& grid) {
        QStringList names;
        for (int row = 0; row < grid.rowCount(); ++row)
            names << grid.cellText(row, "HASTA_ADI");
        return names;
    };
    // Clears the stored grid's conditions and copies its shown texts into the plain model, so both
    // grids hold the same rows in the same order. For each typed text it then compares both grids
    // with the names whose foldTurkish form contains the folded typed text, returning the first
    // typed text that disagrees, or an empty string when all agree.
    const auto sameRows = [&]() {
        stored.clearFilters();
        const QStringList all = shown(stored);
        std::vector<QVariantList> rows;
        for (const QString& name : all)
            rows.push_back({name});
        plain.replace(rows);
        for (const char* typedText : {"ı",
                                      "I",
                                      "i",
                                      "İ",
                                      "ş",
                                      "Ş",
                                      "ğ",
                                      "Ç",
                                      "ö",
                                      "Ü",
                                      "ü",
                                      "œ",
                                      "Œ",
                                      "š",
                                      "Š",
                                      "ÿ",
                                      "Ÿ",
                                      "y",
                                      "Y",
                                      "ß",
                                      "ss",
                                      "ø",
                                      "Ø",
                                      "å",
                                      "é",
                                      "É",
                                      "ñ",
                                      "€",
                                      "µ",
                                      "Μ",
                                      "ж",
                                      "日本",
                                      "yıl",
                                      "YIL",
                                      "ılm",
                                      "lmaz",
                                      "zy",
                                      "kiz",
                                      "ahmet yılmaz",
                                      "yılmaz ahmet ve",
                                      "a",
                                      " ",
                                      "0,0"}) {
            const QString typed = QString::fromUtf8(typedText);
            // The expected rows come straight from foldTurkish on both sides, independent of
            // either grid.
            const QString needle = foldTurkish(typed);
            QStringList expected;
            for (const QString& name : all) {
                if (foldTurkish(name).contains(needle))
                    expected << name;
            }
            stored.setFilterText("HASTA_ADI", typed);
            folded.setFilterText("HASTA_ADI", typed);
            // Both grids are held to one list, so the stored-bytes search, the folded-text search
            // and the rule must all agree.
            if (shown(stored) != expected || shown(folded) != expected)
                return typed;
        }
        return QString();
    };
    QCOMPARE(sameRows(), QString());

    const int col = list.fieldIndex("HASTA_ADI");
    // Rows 0 and 9 get new posted texts, then every condition is checked again.
    for (int row : {0, 9}) {
        list.setCurrentRow(row);
        list.edit();
        list.setCurrentValue(col, QStringLiteral("Yıldız Işıl"));
        list.post();
    }
    QCOMPARE(sameRows(), QString());
    // Row 4 stays in edit unposted; the model already shows the edited text, and the conditions
    // must match on it.
    list.setCurrentRow(4);
    list.edit();
    list.setCurrentValue(col, QStringLiteral("ÇAĞLA İLKYAZ"));
    QCOMPARE(stored.model()->index(4, col).data().toString(), QStringLiteral("ÇAĞLA İLKYAZ"));
    QCOMPARE(sameRows(), QString());
    list.cancel();
}

// The grid pulls slices between events, several in a pass once the screen is full; the views hear of
// a pass's rows once. Sorted (or not) and under a condition, the rows shown are in their final order
// at every step, none twice, and the current row stays.
void TestDataGrid::pulledSlicesJoinTheViewsTogether() {
    // Runs twice, sorted by HASTA_ADI and unsorted.
    for (const QString& sortField : {QStringLiteral("HASTA_ADI"), QString()}) {
        SlicedModel model(kFields, patientRows(0, 3000), 100);
        DataGrid grid;
        grid.setColumns(patientColumns());
        grid.setSortColumn(sortField);
        grid.setFooterCount("HASTA_ADI");
        // FATMA ŞAHİN rows are i % 7 == 3, 429 of 3000.
        grid.setFilterText("HS_ADI_UNVANI", "şah"); // FATMA ŞAHİN: 1 of every 7
        grid.resize(800, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int notices = 0;
        // Counts every rowsInserted, layoutChanged and modelReset from the view model; the
        // connections exist before setModel, so its own signals count too.
        const auto count = [&notices] { ++notices; };
        connect(grid.viewModel(), &QAbstractItemModel::rowsInserted, &grid, count);
        connect(grid.viewModel(), &QAbstractItemModel::layoutChanged, &grid, count);
        connect(grid.viewModel(), &QAbstractItemModel::modelReset, &grid, count);
        grid.setModel(&model);
        // Key for order checks. Unsorted, it is the source row padded to six digits (3 becomes
        // "000003"), so text order is number order. Sorted, turkishSortKey of the text comes
        // first. A strict < between neighbours proves sorted order and that no row shows twice.
        const auto key = [&](int row) {
            return sortField.isEmpty() ? QString::number(grid.sourceRowOf(row)).rightJustified(6, '0')
                                       : turkishSortKey(grid.cellText(row, sortField)) +
                                             QString::number(grid.sourceRowOf(row)).rightJustified(6, '0');
        };
        bool currentSet = false;
        int current = -1;
        // Each processEvents gives the grid a chance to pull slices; the loop ends once the model
        // has nothing left to give.
        while (model.canFetchMore({})) {
            QCoreApplication::processEvents();
            for (int row = 1; row < grid.rowCount(); ++row)
                QVERIFY2(key(row - 1) < key(row), qPrintable(QString::number(row)));
            // Once more than five rows show, shown row 3's source row is made current, and it must
            // survive all later slices.
            if (!currentSet && grid.rowCount() > 5) {
                current = grid.sourceRowOf(3);
                grid.setCurrentSourceRow(current);
                currentSet = true;
            }
        }
        QCoreApplication::processEvents();
        // 3000 / 7 + 1 = 429 shown rows, and the footer agrees.
        QCOMPARE(grid.rowCount(), 3000 / 7 + 1);
        QCOMPARE(grid.footerText(), QString::number(3000 / 7 + 1));
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cellText(row, "HS_ADI_UNVANI"), QStringLiteral("FATMA ŞAHİN"));
        for (int row = 1; row < grid.rowCount(); ++row)
            QVERIFY(key(row - 1) < key(row));
        QVERIFY(currentSet);
        QCOMPARE(grid.currentSourceRow(), current);
        // The 30 slices of 100 rows must reach the views in fewer than 15 notices.
        QVERIFY2(notices < model.slices / 2,
                 qPrintable(QStringLiteral("%1 notices for %2 slices").arg(notices).arg(model.slices)));
    }
}

// Rows arriving in batches, held or not, merge into a sorted view in the order a sort of every row
// gives: texts sharing their first letters, empty and missing ones, equal keys, negative numbers and
// zero, in both directions.
void TestDataGrid::arrivalsMergeAsAFullSortOrders() {
    const QStringList names = {"ABDULLAH", "ABDURRAHMAN", "ABDÜL",    "",     "ÇAĞRI",       "CAN",
                               "ıŞIK",     "İLKER",       "ABDULLAH", "Zeki", "abdullahoğlu"};
    std::vector<QVariantList> rows;
    for (int i = 0; i < 300; ++i) {
        // Names include duplicates, an empty text and, at i % 13 == 5, a missing value. Weights
        // ((i * 37) % 41 − 20) / 4 run from −5 to 5 in quarter steps through zero, missing at i %
        // 11 == 4.
        const QVariant name = i % 13 == 5 ? QVariant() : QVariant(names[(i * 7) % names.size()]);
        const QVariant weight = i % 11 == 4 ? QVariant() : QVariant(((i * 37) % 41 - 20) / 4.0);
        rows.push_back({name, weight});
    }
    for (int column : {0, 1}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            RowModel arriving({"AD", "KILO"});
            GridFilterModel merged;
            merged.setSourceModel(&arriving);
            merged.setSortColumn(column);
            merged.setSortOrder(order);
            size_t next = 0;
            // Batch k covers up to 7k rows: 7, 14, 21, … Eight batches reach 252, so the ninth is
            // cut to 48 rows.
            for (size_t batch = 1; next < rows.size(); ++batch) {
                const size_t end = qMin(rows.size(), next + batch * 7);
                // Even batches are wrapped in holdArrivals/releaseArrivals. Inside a batch, rows
                // arrive in appends of at most 5; batch 1, for example, is 5 then 2.
                const bool held = batch % 2 == 0;
                if (held)
                    merged.holdArrivals();
                for (size_t from = next; from < end; from += 5)
                    arriving.append(std::vector<QVariantList>(rows.begin() + qsizetype(from),
                                                              rows.begin() + qsizetype(qMin(end, from + 5))));
                if (held)
                    merged.releaseArrivals();
                next = end;
            }
            // A fresh model sorting all 300 rows at once gives the reference order; the merged one
            // must match it row for row, ties included.
            GridFilterModel whole;
            whole.setSourceModel(&arriving);
            whole.setSortColumn(column);
            whole.setSortOrder(order);
            QCOMPARE(merged.rowCount(), int(rows.size()));
            for (int row = 0; row < whole.rowCount(); ++row)
                QCOMPARE(merged.sourceRow(row), whole.sourceRow(row));
        }
    }
}

// Rows a pull keeps back (a long list's notices come further apart than its passes) are shown by the
// next change of the source, an append by the program included, in their places; sorted or not.
void TestDataGrid::keptArrivalsJoinAtTheNextChange() {
    // 0 sorts by AD; -1 is the unsorted run.
    for (int sortColumn : {0, -1}) {
        RowModel model({"AD", "KILO"});
        GridFilterModel grid;
        grid.setSourceModel(&model);
        grid.setSortColumn(sortColumn);
        int next = 0;
        // Names "AD n" with n = (next * 7919) % 101 repeat and scatter; KILO is the running row
        // number, and next carries on across calls.
        const auto rows = [&next](int count) {
            std::vector<QVariantList> made;
            for (int i = 0; i < count; ++i, ++next)
                made.push_back({QStringLiteral("AD %1").arg((next * 7919) % 101), next});
            return made;
        };
        // Compares the grid with a fresh model built over the same source, row for row and in
        // count.
        const auto sameAsWhole = [&] {
            GridFilterModel whole;
            whole.setSourceModel(&model);
            whole.setSortColumn(sortColumn);
            for (int row = 0; row < whole.rowCount(); ++row) {
                if (grid.sourceRow(row) != whole.sourceRow(row))
                    return false;
            }
            return grid.rowCount() == whole.rowCount();
        };
        model.append(rows(10));
        // Holds, appends, then keeps the arrivals: they sit in the source but are not shown yet.
        const auto keep = [&](int count) {
            grid.holdArrivals();
            model.append(rows(count));
            grid.keepArrivals();
        };
        keep(5);
        QCOMPARE(grid.rowCount(), 10);
        // Kept source row 12 has no place in the view, so its proxy row is -1.
        QCOMPARE(grid.proxyRow(12), -1);
        model.append(rows(3)); // the program's own append
        // Any later change shows kept rows: 10 + 5 kept + 3 new = 18.
        QCOMPARE(grid.rowCount(), 18);
        QVERIFY(sameAsWhole());
        keep(4);
        model.setValue(0, 1, 99);
        // A one-cell change also shows kept rows: 18 + 4 = 22.
        QCOMPARE(grid.rowCount(), 22);
        QVERIFY(sameAsWhole());
        keep(2);
        model.removeAt(3);
        // A removal does as well: 22 + 2 − 1 = 23.
        QCOMPARE(grid.rowCount(), 23);
        QVERIFY(sameAsWhole());
        keep(6);
        grid.showArrivals();
        // showArrivals shows them directly: 23 + 6 = 29.
        QCOMPARE(grid.rowCount(), 29);
        QVERIFY(sameAsWhole());
    }
}

void TestDataGrid::hiddenSortById() {
    RowModel model({"ID", "AD"});
    model.append({{5, "E"}, {3, "C"}, {9, "I"}, {1, "A"}});
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"AD", "Ad", 0, 60}});
    // ID is no grid column, so the sort is on a hidden field.
    grid.setSortColumn("ID");
    grid.setFooterCount("AD");
    const auto names = [&grid] {
        QString s;
        for (int row = 0; row < grid.rowCount(); ++row)
            s += grid.cellText(row, "AD");
        return s;
    };
    QCOMPARE(names(), QStringLiteral("ACEI"));
    QCOMPARE(shownFields(grid, DataGrid::Left), QStringList({"AD"}));

    model.append({{4, "D"}, {10, "J"}, {2, "B"}});
    QCOMPARE(names(), QStringLiteral("ABCDEIJ"));
    // The new first source row, G (7), lands between E and I.
    model.insertAt(0, {7, "G"});
    QCOMPARE(names(), QStringLiteral("ABCDEGIJ"));
    model.removeAt(3); // "I" (9)
    QCOMPARE(names(), QStringLiteral("ABCDEGJ"));
    // G's id becomes 0, a single-cell change that must move it to the front.
    model.setValue(0, 0, 0); // G moves to the front
    QCOMPARE(names(), QStringLiteral("GABCDEJ"));
    QCOMPARE(grid.footerText(), QStringLiteral("7"));
    grid.setSortColumn(QString());
    // Without a sort, source order shows: G E C A D J B.
    QCOMPARE(names(), QStringLiteral("GECADJB"));
}

void TestDataGrid::doubleClickGivesSourceRow() {
    PatientGrid p(20);
    p.grid.setSortColumn("ID");
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    QSignalSpy clicked(&p.grid, &DataGrid::rowDoubleClicked);
    // Sorted by scattered ids, shown row 2 is another source row, so a result of 2 would be the
    // proxy row.
    const int expected = p.grid.sourceRowOf(2);
    QVERIFY(expected != 2);
    for (auto band : {DataGrid::Left, DataGrid::Right}) {
        QTableView* view = p.grid.bandView(band);
        const int column = view->horizontalHeader()->logicalIndex(0);
        const QRect cell = view->visualRect(view->model()->index(2, column));
        // A click then a double click on shown row 2 in the left and then the right band; each
        // double click must give the source row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toInt(), expected);
    QCOMPARE(clicked.at(1).at(0).toInt(), expected);
    QCOMPARE(p.grid.currentSourceRow(), expected);
}

void TestDataGrid::currentRowRoundTrip() {
    PatientGrid p(50);
    QSignalSpy changed(&p.grid, &DataGrid::currentRowChanged);
    QCOMPARE(p.grid.currentSourceRow(), 0); // a list opens on its first row
    p.grid.setCurrentSourceRow(33);
    QCOMPARE(p.grid.currentSourceRow(), 33);
    QCOMPARE(changed.last().at(0).toInt(), 33);
    p.grid.setFilterText("HASTA_ADI", "duman"); // 9, 21, 33, 45
    QCOMPARE(p.grid.currentSourceRow(), 33);
    p.grid.setFilterText("HASTA_ADI", "pamuk"); // the current row is filtered away
    // PAMUK rows 1, 13, 25, 37, 49 remain; current moves to source row 1, the first one shown.
    QCOMPARE(p.grid.currentSourceRow(), 1);
}

void TestDataGrid::exportWalksShownRows() {
    PatientGrid p(30);
    p.grid.setSortColumn("ID");
    p.grid.setFilterText("TUR", "köpek");
    QStringList fields;
    // The ten fields of patientColumns in order; the hidden ID is not among them.
    for (const GridColumn& c : p.grid.visibleColumns())
        fields << c.field;
    QCOMPARE(fields, QStringList({"HASTA_ADI", "HASTA_TIPI1", "TUR", "IRK", "CINSIYET", "DOGUM_TARIHI",
                                  "KILO", "HS_ADI_UNVANI", "HS_TELEFON", "HS_GSM"}));
    // KÖPEK rows of 30 are i % 3 == 1, ten of them, checked in rising id order.
    QCOMPARE(p.grid.rowCount(), 10);
    int lastId = -1;
    for (int row = 0; row < p.grid.rowCount(); ++row) {
        const int source = p.grid.sourceRowOf(row);
        QCOMPARE(source % 3, 1);
        const int id = p.grid.cellValue(row, "ID").toInt();
        QVERIFY(id > lastId);
        lastId = id;
        // cellValue gives the stored date, while cellText gives it as dd.MM.yyyy.
        QCOMPARE(p.grid.cellValue(row, "DOGUM_TARIHI"), patientRow(source)[6]);
        QCOMPARE(p.grid.cellText(row, "DOGUM_TARIHI"), patientRow(source)[6].toDate().toString("dd.MM.yyyy"));
    }
}

void TestDataGrid::sortArrowFollowsTheSort() {
    PatientGrid p(12);
    p.grid.setHeaderSorting(true);
    p.grid.setSortColumn("ID"); // hidden: no arrow anywhere
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    const int id = p.grid.columnOf("ID");
    // Every band's header marks the hidden ID section, so no visible column shows an arrow.
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right})
        QCOMPARE(p.grid.bandHeader(band)->sortIndicatorSection(), id);
    FilterHeader* left = p.grid.bandHeader(DataGrid::Left);
    const int name = p.grid.columnOf("HASTA_ADI");
    // A point 20 px into HASTA_ADI's section and 8 px down, in the caption part above the filter
    // row.
    const QPoint caption(left->sectionViewportPosition(name) + 20, 8);
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(left->sortIndicatorSection(), name);
    QCOMPARE(left->sortIndicatorOrder(), Qt::AscendingOrder);
    // In Turkish order the twelve names start with BONCUK and, reversed, start with ZEYTİN.
    QCOMPARE(p.column("HASTA_ADI").first(), QStringLiteral("BONCUK"));
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(left->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(p.column("HASTA_ADI").first(), QStringLiteral("ZEYTİN"));
    p.grid.setSortColumn("ID"); // a new query's hidden sort takes the arrow away
    QCOMPARE(left->sortIndicatorSection(), id);
}

void TestDataGrid::bandEdgesAndCutTextTips() {
    RowModel model({"NAME", "OWNER", "PHONE"});
    model.append({{"KISA", "AHMET", "1"}, {"ÇOK UZUN BİR HASTA ADI, SAHİBİNİN VERDİĞİ GİBİ", "AYŞE", "2"}});
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"NAME", "Ad", 0, 90}, {"OWNER", "Sahip", 1, 90}, {"PHONE", "Telefon", 2, 80}});
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // A one-pixel line at each place where a fixed band meets the scrolling one, and none without the band.
    const QRect left = grid.bandView(DataGrid::Left)->geometry();
    const QRect middle = grid.bandView(DataGrid::Middle)->geometry();
    const QRect right = grid.bandView(DataGrid::Right)->geometry();
    auto* leftEdge = grid.findChild<QFrame*>("leftBandEdge");
    auto* rightEdge = grid.findChild<QFrame*>("rightBandEdge");
    QVERIFY(leftEdge && rightEdge);
    // The left edge is one pixel just right of the left band at its full height, with the middle
    // band starting after it.
    QCOMPARE(leftEdge->geometry(), QRect(left.right() + 1, left.top(), 1, left.height()));
    QCOMPARE(middle.left(), leftEdge->geometry().right() + 1);
    QCOMPARE(rightEdge->geometry(), QRect(middle.right() + 1, right.top(), 1, right.height()));
    QCOMPARE(right.left(), rightEdge->geometry().right() + 1);
    // Without a right band column, the right edge is hidden while the left one stays.
    grid.setColumns({{"NAME", "Ad", 0, 90}, {"OWNER", "Sahip", 1, 90}});
    QVERIFY(leftEdge->isVisible());
    QVERIFY(!rightEdge->isVisible());

    // The whole text as a tooltip only where the cell cuts it.
    QTableView* view = grid.bandView(DataGrid::Left);
    // Sends a ToolTip help event to the centre of a left-band cell and returns the tooltip's text,
    // or an empty string when none shows.
    const auto tipAt = [&](int row) {
        const QPoint at = view->visualRect(grid.viewModel()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // "KISA" fits in 90 px, so no tip; the long name is cut, so it gets its whole text.
    QCOMPARE(tipAt(0), QString());
    QCOMPARE(tipAt(1), QStringLiteral("ÇOK UZUN BİR HASTA ADI, SAHİBİNİN VERDİĞİ GİBİ"));
}

// No sliver of a column beside the fixed right band: the scrolling band shows whole columns, starting
// and ending on column edges however far it is scrolled.
void TestDataGrid::middleBandShowsWholeColumns() {
    RowModel model({"NAME", "A", "B", "C", "D", "PHONE"});
    std::vector<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({"AD", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "1"});
    model.append(rows);
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{"NAME", "Ad", 0, 90},
                     {"A", "Aaaa", 1, 100},
                     {"B", "Bbbb", 1, 100},
                     {"C", "Cccc", 1, 100},
                     {"D", "Dddd", 1, 100},
                     {"PHONE", "Telefon", 2, 80}});
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTableView* view = grid.bandView(DataGrid::Middle);
    const FilterHeader* header = grid.bandHeader(DataGrid::Middle);
    const int width = view->viewport()->width();
    // A middle viewport of 300 to 400 px fits three 100-px columns and cuts the fourth, D.
    QVERIFY2(width > 300 && width < 400, qPrintable(QString::number(width))); // D cut by the edge

    // Ink (text) in a stretch of the band, header and rows, as the grid is painted.
    const auto ink = [&](int from, int to) {
        const QImage shot = grid.grab().toImage();
        const QPoint origin = header->mapTo(&grid, QPoint(0, 0));
        const int bottom = view->viewport()->mapTo(&grid, QPoint(0, view->viewport()->height())).y();
        int dark = 0;
        for (int y = origin.y(); y < bottom; ++y)
            for (int x = origin.x() + from; x < origin.x() + to; ++x)
                dark += qGray(shot.pixel(x, y)) < 80;
        return dark;
    };
    // Every column in view is shown whole or not at all.
    const auto onlyWholeColumns = [&] {
        const QImage shot = grid.grab().toImage();
        const auto inkIn = [&](int from, int to) {
            const QPoint origin = header->mapTo(&grid, QPoint(0, 0));
            const int bottom = view->viewport()->mapTo(&grid, QPoint(0, view->viewport()->height())).y();
            int dark = 0;
            for (int y = origin.y(); y < bottom; ++y)
                for (int x = origin.x() + qMax(from, 0); x < origin.x() + qMin(to, width); ++x)
                    dark += qGray(shot.pixel(x, y)) < 80;
            return dark;
        };
        int whole = 0;
        for (const char* field : {"A", "B", "C", "D"}) {
            const int left = header->sectionViewportPosition(grid.columnOf(field));
            const int right = left + 100;
            if (right <= 0 || left >= width)
                continue;
            const bool isWhole = left >= 0 && right <= width;
            whole += isWhole;
            if ((inkIn(left, right) > 0) != isWhole)
                return false;
        }
        return whole == 3;
    };
    QVERIFY(ink(0, 300) > 0);
    // D starts at 300 and is cut by the edge, so nothing of it is painted.
    QCOMPARE(ink(300, width), 0); // D's first letters are not shown
    QScrollBar* bar = view->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Checks every scroll position, one step at a time.
    for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
        bar->setValue(value);
        QVERIFY2(onlyWholeColumns(), qPrintable(QStringLiteral("scrolled to %1").arg(value)));
    }
    // At the end D is whole and shown.
    const int d = header->sectionViewportPosition(grid.columnOf("D"));
    QVERIFY(d >= 0 && d + 100 <= width);
    QVERIFY(ink(d, d + 100) > 0);
}

void TestDataGrid::proxyPassesModelTester() {
    PatientGrid p(40);
    // The tester checks each signal and state of the view model through QtTest failures as the
    // steps below run.
    QAbstractItemModelTester tester(p.grid.viewModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    p.grid.setFilterText("HASTA_ADI", "a");
    p.model.append(patientRows(40, 25));
    p.grid.setSortColumn("ID");
    // Under a sort, scattered ids make each appended row land at its own place.
    p.model.append(patientRows(65, 100)); // scattered ids: many insert places
    p.model.insertAt(5, patientRow(500));
    p.model.removeAt(7);
    p.model.setValue(3, 1, "YENİ AD");
    p.model.setValue(4, 9, "0216");
    p.grid.setFilterText("TUR", "kedi");
    // A source reset to 12 rows, which must pass with the kind condition still set.
    p.model.replace(patientRows(0, 12));
    p.grid.clearFilters();
    QCOMPARE(p.grid.rowCount(), 12);
}

void TestDataGrid::filterSpeedOver100k() {
    PatientGrid p(100000);
    p.grid.setSortColumn("ID");
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    QElapsedTimer timer;
    // Runs the step, processes events and logs elapsed milliseconds and rows shown; no time limit
    // is asserted.
    const auto timed = [&](const char* what, auto action) {
        timer.start();
        action();
        QCoreApplication::processEvents();
        qInfo("%s: %lld ms, %d rows shown", what, qint64(timer.elapsed()), p.grid.rowCount());
    };
    timed("first condition (builds the text cache)", [&] { p.grid.setFilterText("HASTA_ADI", "kar"); });
    timed("changed condition", [&] { p.grid.setFilterText("HASTA_ADI", "ş"); });
    timed("second column ANDed", [&] { p.grid.setFilterText("HS_ADI_UNVANI", "ayşe"); });
    timed("cleared, sorted by id", [&] { p.grid.clearFilters(); });
    timed("10,000 rows appended", [&] { p.model.append(patientRows(100000, 10000)); });
    // 100000 + 10000 rows with no conditions, footer "110.000".
    QCOMPARE(p.grid.rowCount(), 110000);
    QCOMPARE(p.grid.footerText(), QStringLiteral("110.000"));
}

// Pictures for a person to look at: MOLVENA_SCREENSHOTS=<folder>.
void TestDataGrid::screenshot() {
    // The output folder comes from the environment; without it the slot is skipped.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    PatientGrid p(0);
    p.model.append(patientRows(0, 2500));
    p.grid.setSortColumn("ID");
    p.grid.setVerticalLines(false);
    p.grid.resize(1366, 768);
    p.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.grid));
    p.grid.setCurrentSourceRow(4);
    // Waits 50 ms so the scrolled and selected grid is painted before grabbing.
    QTest::qWait(50);
    QVERIFY(p.grid.grab().save(folder + "/grid.png"));
    p.grid.setFilterText("HS_ADI_UNVANI", "ayşe");
    QTest::qWait(50);
    QVERIFY(p.grid.grab().save(folder + "/grid_filtered.png"));
}

// QTEST_MAIN creates the QApplication the widget tests need, and the moc include below builds the
// meta-object code for the Q_OBJECT test class.
QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
