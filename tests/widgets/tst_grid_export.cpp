// "Excel'e Aktar" of a grid, read back by the independent reader.
#include "data/clinic_module.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/xls_reader.h"
#include "widgets/data_grid.h"
#include "widgets/grid_export.h"
#include <QAbstractTableModel>
#include <QDate>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Rows made up on request, so a grid can hold 100,000 of them cheaply. Field names in UserRole.
class GeneratedModel : public QAbstractTableModel {
  public:
    // Column order of the generated rows: a field's position in this list is its model column, so
    // the cases in value() must follow the same order.
    static inline const QStringList kFields{"ID", "AD", "DOGUM", "KILO", "ADET", "SAHIP"};
    explicit GeneratedModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return int(kFields.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::UserRole))
            return kFields.value(section);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return value(i.row(), i.column());
    }
    // Static so that tests can compute the expected cell for any row without a model. For example,
    // row 3 gives ID 4, a name ending in "3", date 2020-01-04, KILO 1000.75, ADET 0 and "Sahip 3".
    // Rows that are multiples of 7 get an empty number after the name, and rows that are multiples
    // of 5 get a null date.
    static QVariant value(int row, int column) {
        switch (column) {
        case 0:
            return row + 1;
        case 1:
            return QStringLiteral("Şükrü Çağ İĞDIR ığüşöç %1")
                .arg(row % 7 == 0 ? QString() : QString::number(row));
        case 2:
            return row % 5 == 0 ? QVariant(QMetaType(QMetaType::QDate))
                                : QDate(2020, 1, 1).addDays(row % 1000);
        case 3:
            return 1000.0 + row * 0.25;
        case 4:
            return row % 3;
        case 5:
            return QStringLiteral("Sahip %1").arg(row % 11);
        }
        return {};
    }

  private:
    int rows_;
};

// The same rows handed out a slice at a time, as a dataset's model does.
class LazyModel : public GeneratedModel {
  public:
    // The view starts with one slice (shown_ = slice) and grows only through fetchMore. With 1000
    // rows and a slice of 250 it starts at 250 and needs three fetches to reach 1000.
    LazyModel(int rows, int slice) : GeneratedModel(rows), total_(rows), slice_(slice), shown_(slice) {}
    // Answers shown_, not the base's row count. The base's data() still answers any row, because
    // value() depends only on the row number.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && shown_ < total_;
    }
    void fetchMore(const QModelIndex& parent) override {
        if (!canFetchMore(parent))
            return;
        // qMin keeps the last slice from running past the total, for example 1000 rows in slices
        // of 300 end with a slice of 100.
        const int more = qMin(slice_, total_ - shown_);
        // The insert range is built from shown_ before it grows, so attached views receive exactly
        // the new rows.
        beginInsertRows({}, shown_, shown_ + more - 1);
        shown_ += more;
        endInsertRows();
        // Counts only the calls that added rows, because a call with nothing left to fetch returns
        // before this line.
        ++fetches;
    }
    int fetches = 0;

  private:
    int total_, slice_, shown_;
};

// The third value is the band; the export orders columns by band and keeps declaration order
// within a band, which gives Hasta Adı, Doğum Tarihi, Kilo, Adet, Hasta Sahibi. KILO's fifth value
// of 2 matches the "#,##0.00" format checked below. ID has no column, so it is not written.
QList<GridColumn> generatedColumns() {
    // Declared out of band order on purpose: the export follows the bands.
    return {{"SAHIP", "Hasta Sahibi", 2, 120, -1},
            {"DOGUM", "Doğum Tarihi", 1, 90, -1},
            {"KILO", "Kilo", 1, 60, 2},
            {"ADET", "Adet", 1, 50, -1},
            {"AD", "Hasta Adı", 0, 150, -1}};
}

// Reads one cell of a sheet from the reader's "full" output, in which rows are arrays of cell
// arrays. The tests read element 0 as the kind, 1 as the value, 2 as the number format and 3 as
// bold.
QJsonArray cell(const QJsonObject& sheet, int row, int column) {
    return sheet[u"rows"_qs].toArray()[row].toArray()[column].toArray();
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writesRowsAsTheGridShowsThem();
    void datasetGridIsFetchedWholeFirst();
    void rowsComeFromTheModel();
    void hundredThousandRows();
    void dialogCancelAndReplace();

  private:
    // Every test writes into the one temporary directory, which is removed when the test object is
    // destroyed.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    // Recreated in init() and dropped in cleanup(), so the dialog answers and the recorded
    // questions of one test never reach another.
    std::unique_ptr<fixture::GuiDriver> gui_;
};

void TestGridExport::initTestCase() {
    // Every export test writes under this directory, so the suite cannot run without it.
    QVERIFY(dir_.isValid());
}

void TestGridExport::init() {
    gui_ = std::make_unique<fixture::GuiDriver>();
}

void TestGridExport::cleanup() {
    gui_.reset();
}

void TestGridExport::writesRowsAsTheGridShowsThem() {
    GeneratedModel model(40);
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns(generatedColumns());
    // KILO rises with the row number, so sorting by it keeps the filtered rows in the order 3, 14,
    // 25, 36.
    grid.setSortColumn("KILO");
    grid.setFilterText("SAHIP", "sahip 3"); // rows 3, 14, 25, 36
    QCOMPARE(grid.rowCount(), 4);
    QString error;
    // Only the grid's 4 filtered and sorted rows are written, not the model's 40.
    QVERIFY2(gridexport::writeWorkbook(grid, path("grid.xls"), &error), qPrintable(error));
    const QJsonObject book = fixture::readWorkbook(path("grid.xls"), "full", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = book[u"sheets"_qs].toArray()[0].toObject();
    // 5 rows: the caption row plus 4 data rows.
    QCOMPARE(sheet[u"nrows"_qs].toInt(), 5);
    const QStringList captions{"Hasta Adı", "Doğum Tarihi", "Kilo", "Adet", "Hasta Sahibi"};
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(cell(sheet, 0, c)[1].toString(), captions[c]);
        QVERIFY(cell(sheet, 0, c)[3].toBool()); // bold caption row
    }
    const int sourceRows[] = {3, 14, 25, 36};
    for (int r = 0; r < 4; ++r) {
        const int source = sourceRows[r];
        // Grid row r maps back to the source row, which value() then uses to compute the expected
        // cells.
        QCOMPARE(grid.sourceRowOf(r), source);
        // Row 14 is a multiple of 7, so its name ends with an empty number; the comparison still
        // holds because both sides come from value().
        QCOMPARE(cell(sheet, r + 1, 0)[1].toString(), GeneratedModel::value(source, 1).toString());
        const QDate born = GeneratedModel::value(source, 2).toDate();
        // Row 25 is a multiple of 5 and so has a null date, which takes the empty branch. Row 3
        // instead gives 2020-01-04 00:00:00.
        if (born.isValid()) {
            QCOMPARE(cell(sheet, r + 1, 1)[0].toInt(), 3); // a date cell
            QCOMPARE(cell(sheet, r + 1, 1)[1].toString(), born.toString("yyyy-MM-dd") + " 00:00:00");
            QCOMPARE(cell(sheet, r + 1, 1)[2].toString(), QStringLiteral("dd.mm.yyyy"));
        } else {
            QCOMPARE(cell(sheet, r + 1, 1)[0].toInt(), 0); // empty
        }
        QCOMPARE(cell(sheet, r + 1, 2)[0].toInt(), 2); // a number with the column's decimals
        // For example, row 36 gives 1000 + 36 × 0.25 = 1009.
        QCOMPARE(cell(sheet, r + 1, 2)[1].toDouble(), GeneratedModel::value(source, 3).toDouble());
        QCOMPARE(cell(sheet, r + 1, 2)[2].toString(), QStringLiteral("#,##0.00"));
        // ADET has decimals -1, yet it is still read back as a number. For example, row 14 gives
        // 14 % 3 = 2.
        QCOMPARE(cell(sheet, r + 1, 3)[1].toDouble(), double(source % 3));
        QCOMPARE(cell(sheet, r + 1, 4)[1].toString(), QStringLiteral("Sahip 3"));
    }
}

void TestGridExport::datasetGridIsFetchedWholeFirst() {
    fixture::DataFolder folder;
    // Every patient gets species 1, so each exported TUR cell reads "Köpek".
    QStringList sql{"INSERT INTO TUR (ID, TUR) VALUES (1, 'Köpek')"};
    for (int i = 1; i <= 1200; ++i)
        sql << QStringLiteral(
                   "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, DOGUM_TARIHI) VALUES (%1, 'Çomar %1', 1, "
                   "DATE '2019-03-01' + %1)")
                   .arg(i);
    folder.exec(sql);
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    // With slices of 100, opening loads only part of the 1200 rows; the check below confirms this,
    // so the export itself must fetch the rest.
    list.setSliceRows(100);
    list.open();
    QVERIFY(!list.isFetchComplete());
    DataGrid grid;
    grid.setModel(&s.clinic().Ds_Hasta_Liste);
    grid.setColumns({{"HASTA_ADI", "Hasta Adı", 0, 150, -1},
                     {"TUR", "Türü", 1, 80, -1},
                     {"DOGUM_TARIHI", "Doğum Tarihi", 1, 80, -1}});
    grid.setSortColumn("ID");
    QString error;
    QVERIFY2(gridexport::writeWorkbook(grid, path("list.xls"), &error), qPrintable(error));
    QVERIFY(list.isFetchComplete());
    // In "summary" mode, rows come back as an object keyed by the row number as text, hence the
    // "1200" key below.
    const QJsonObject book = fixture::readWorkbook(path("list.xls"), "summary", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = book[u"sheets"_qs].toArray()[0].toObject();
    // 1201 rows: the caption row plus all 1200 patients, not only the first slice.
    QCOMPARE(sheet[u"nrows"_qs].toInt(), 1201);
    const QJsonArray last = sheet[u"rows"_qs].toObject()[u"1200"_qs].toArray();
    QCOMPARE(last[0].toArray()[1].toString(), QStringLiteral("Çomar 1200"));
    QCOMPARE(last[1].toArray()[1].toString(), QStringLiteral("Köpek"));
    QCOMPARE(last[2].toArray()[0].toInt(), 3);
    // The last row is ID 1200, whose date was inserted as 2019-03-01 plus 1200 days.
    QCOMPARE(last[2].toArray()[1].toString(),
             QDate(2019, 3, 1).addDays(1200).toString("yyyy-MM-dd") + " 00:00:00");
}

void TestGridExport::rowsComeFromTheModel() {
    // Export: a model that hands out 250 rows at a time is asked until it has no more.
    {
        LazyModel model(1000, 250);
        DataGrid grid;
        grid.setModel(&model);
        grid.setColumns(generatedColumns());
        // Only the first slice of 250 is present before the export.
        QCOMPARE(grid.rowCount(), 250);
        QString error;
        QVERIFY2(gridexport::writeWorkbook(grid, path("lazy.xls"), &error), qPrintable(error));
        // The export has fetched the remaining three slices.
        QCOMPARE(model.rowCount(), 1000);
        const QJsonObject book = fixture::readWorkbook(path("lazy.xls"), "summary", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book[u"sheets"_qs].toArray()[0].toObject();
        QCOMPARE(sheet[u"nrows"_qs].toInt(), 1001);
        const QJsonArray last = sheet[u"rows"_qs].toObject()[u"1000"_qs].toArray();
        // Source row 999 is the 1000th row, written as sheet row 1000 after the captions.
        QCOMPARE(last[0].toArray()[1].toString(), GeneratedModel::value(999, 1).toString());
    }
    // Grid: the rest arrives between events, a slice per pass, and the footer counts it all.
    LazyModel model(1000, 100);
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns(generatedColumns());
    grid.setFooterCount("AD");
    QCOMPARE(grid.rowCount(), 100);
    // QTRY_COMPARE runs the event loop until the grid has fetched the rest, failing on timeout.
    QTRY_COMPARE(grid.rowCount(), 1000);
    // (1000 − 100) / 100 = 9 fetches after the initial slice.
    QCOMPARE(model.fetches, 9);
    // The footer counts all 1000 rows and writes the thousands with a dot.
    QCOMPARE(grid.footerText(), QStringLiteral("1.000"));
}

void TestGridExport::hundredThousandRows() {
    const int rows = 100000;
    GeneratedModel model(rows);
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns(generatedColumns());
    QString error;
    QVERIFY2(gridexport::writeWorkbook(grid, path("big.xls"), &error), qPrintable(error));
    const QJsonObject book = fixture::readWorkbook(path("big.xls"), "summary", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray sheets = book[u"sheets"_qs].toArray();
    // Sums the data rows over every sheet, so the check holds however many sheets the export uses.
    int data = 0;
    for (const QJsonValue& s : sheets)
        data += s[u"nrows"_qs].toInt() - 1; // every sheet starts with the captions
    QCOMPARE(data, rows);
    const QJsonObject lastSheet = sheets.last().toObject();
    // The last data row of the last sheet has the key nrows − 1.
    const QJsonArray last =
        lastSheet[u"rows"_qs].toObject()[QString::number(lastSheet[u"nrows"_qs].toInt() - 1)].toArray();
    QCOMPARE(last[0].toArray()[1].toString(), GeneratedModel::value(rows - 1, 1).toString());
    // Row 99999 gives 1000 + 99999 × 0.25 = 25999.75.
    QCOMPARE(last[2].toArray()[1].toDouble(), GeneratedModel::value(rows - 1, 3).toDouble());
}

void TestGridExport::dialogCancelAndReplace() {
    GeneratedModel model(3);
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns(generatedColumns());
    // An empty answer to the save dialog stands for a cancel, so exportToExcel returns false.
    gui_->saveAs(QString());
    QVERIFY(!gridexport::exportToExcel(nullptr, grid));
    const auto dialogs = gui_->fileQuestions();
    // Exactly one file question is asked, and it is a save dialog.
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].kind, filedlg::testing::Kind::Save);
    QCOMPARE(dialogs[0].caption, QStringLiteral("Excel'e Aktar"));
    QCOMPARE(dialogs[0].filter, QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    QCOMPARE(dialogs[0].defaultSuffix, QStringLiteral("xls"));

    // The target already holds bytes that are not a workbook; the export replaces them, so the
    // reader then finds a valid sheet.
    const QString target = path("eski.xls");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    gui_->saveAs(target);
    QVERIFY(gridexport::exportToExcel(nullptr, grid));
    QString error;
    const QJsonObject book = fixture::readWorkbook(target, "summary", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // 4 rows: the caption row plus the model's 3 rows.
    QCOMPARE(book[u"sheets"_qs].toArray()[0][u"nrows"_qs].toInt(), 4);
    QVERIFY(gui_->shown().isEmpty()); // no error shown
}

QTEST_MAIN(TestGridExport)
#include "tst_grid_export.moc"
