/*
 * Checks the spreadsheet files made by WorkbookWriter by reading them back with
 * fixture::readWorkbook, which returns JSON in one of three modes. "full" lists every sheet and
 * cell, "summary" gives sheets whose rows are keyed by row number as text, and "stream" reports
 * the size and SHA-256 of a compound file's stream. Each test builds a writer from Column entries
 * (caption, width, number format), adds rows, saves into the shared temporary directory and
 * compares what comes back. In full mode a cell is an array of type, value, format and bold flag.
 * compoundStream() instead calls xls::writeCompoundFile directly on raw bytes.
 */
#include "fixture/xls_reader.h"
#include "xls/compound_file.h"
#include "xls/workbook_writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using xls::Column;
using xls::WorkbookWriter;

namespace {

// xlrd cell types
enum CellType { Empty = 0, Text = 1, Number = 2, Date = 3, Boolean = 4 };

// Mixes letters inside Latin-1 (ü, ö, ç and capitals) with ones outside it (ğ, ş, ı, İ and
// others), so text holding it cannot be stored as Latin-1.
const QString kTurkish = QStringLiteral("ğüşıöçĞÜŞİÖÇ");

} // namespace

// Every file is read back by xlrd, which knows nothing of this writer, through tests/xls/read_xls.py.
class TestWorkbookWriter : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cellValues_data();
    void cellValues();
    void sheetLayout();
    void sheetNames_data();
    void sheetNames();
    void largeExportSplitsOverSheets();
    void sharedStringsContinue();
    void compoundStream_data();
    void compoundStream();
    void saveReplacesFileOrReportsError();

  private:
    // Runs the reader in the given mode; empty error on success.
    QJsonObject read(const QString& path, const QString& mode, QString* error);
    // Every file lives in dir_, which QTemporaryDir removes with the test object.
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// A failure in initTestCase skips every later test, since each of them builds its paths inside
// dir_.
void TestWorkbookWriter::initTestCase() {
    QVERIFY(dir_.isValid());
}

QJsonObject TestWorkbookWriter::read(const QString& file, const QString& mode, QString* error) {
    return fixture::readWorkbook(file, mode, error);
}

// Number and Boolean rows are compared as doubles, all others as strings. Dates come back from the
// reader as text "yyyy-mm-dd hh:mm:ss".
void TestWorkbookWriter::cellValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("columnFormat");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("expectedFormat"); // empty: not checked

    const QString general = QStringLiteral("General");
    const QString money = QStringLiteral("#,##0.00");
    // Numbers cover each stored form: 30-bit integers, integer hundredths, truncated doubles, full doubles.
    QTest::newRow("int") << QVariant(42) << QString() << int(Number) << QVariant(42.0) << general;
    QTest::newRow("negative int") << QVariant(-7) << QString() << int(Number) << QVariant(-7.0) << general;
    // 2^40 = 1099511627776 does not fit in 30 bits, so it must take a double form and still read
    // back exactly.
    QTest::newRow("int past 30 bits") << QVariant(qlonglong(1) << 40) << QString() << int(Number)
                                      << QVariant(double(qlonglong(1) << 40)) << general;
    // 1234.56 is a whole number of hundredths. The column's "#,##0.00" format must reach the cell
    // unchanged.
    QTest::newRow("hundredths") << QVariant(1234.56) << money << int(Number) << QVariant(1234.56) << money;
    QTest::newRow("negative decimal") << QVariant(-0.1) << money << int(Number) << QVariant(-0.1) << money;
    QTest::newRow("half") << QVariant(0.5) << QString() << int(Number) << QVariant(0.5) << general;
    // One third has no short exact form, so only a full double reads back equal.
    QTest::newRow("third") << QVariant(1.0 / 3) << QString() << int(Number) << QVariant(1.0 / 3) << general;
    // 2.25 is exact as a float, so widening it to double compares equal.
    QTest::newRow("float") << QVariant(2.25f) << QString() << int(Number) << QVariant(2.25) << general;
    // Commas and quotes are stored as they are in a cell, unlike in the CSV writer's fields.
    QTest::newRow("text") << QVariant(QStringLiteral("Kedi, \"Tekir\"")) << QString() << int(Text)
                          << QVariant(QStringLiteral("Kedi, \"Tekir\"")) << general;
    QTest::newRow("latin-1 text") << QVariant(QStringLiteral("Müller Ñandú")) << QString() << int(Text)
                                  << QVariant(QStringLiteral("Müller Ñandú")) << QString();
    QTest::newRow("turkish text") << QVariant(kTurkish) << QString() << int(Text) << QVariant(kTurkish)
                                  << QString();
    // 12 characters repeated 30 times gives 360 characters, some outside Latin-1.
    const QString longWide = QString(kTurkish).repeated(30);
    QTest::newRow("long turkish text")
        << QVariant(longWide) << QString() << int(Text) << QVariant(longWide) << QString();
    // 400 ASCII characters: the same length test for text that fits Latin-1.
    const QString longLatin = QStringLiteral("abcdefghij").repeated(40);
    QTest::newRow("long latin text") << QVariant(longLatin) << QString() << int(Text) << QVariant(longLatin)
                                     << QString();
    // With no column format, a date gets "dd.mm.yyyy" and reads back with a midnight time.
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QString() << int(Date)
                          << QVariant(QStringLiteral("2024-02-29 00:00:00")) << QStringLiteral("dd.mm.yyyy");
    // Day numbers in the 1900 date system count the fictitious leap day of 1900, so every day from
    // here on is one past a plain count. An off-by-one in that shift shows up on this date.
    QTest::newRow("date before 1900-03") << QVariant(QDate(1900, 3, 1)) << QString() << int(Date)
                                         << QVariant(QStringLiteral("1900-03-01 00:00:00")) << QString();
    // A column format replaces the default date format.
    QTest::newRow("date in column format")
        << QVariant(QDate(2023, 1, 5)) << QStringLiteral("dd/mm/yy") << int(Date)
        << QVariant(QStringLiteral("2023-01-05 00:00:00")) << QStringLiteral("dd/mm/yy");
    // A date-time with no column format gets the date format plus "hh:mm:ss" and keeps its
    // seconds.
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))) << QString()
                               << int(Date) << QVariant(QStringLiteral("2023-12-31 23:59:58"))
                               << QStringLiteral("dd.mm.yyyy hh:mm:ss");
    // A time alone comes back with an all-zero date part, so it is stored as a fraction of a day
    // with no day count.
    QTest::newRow("time") << QVariant(QTime(13, 45, 10)) << QString() << int(Date)
                          << QVariant(QStringLiteral("0000-00-00 13:45:10")) << QStringLiteral("hh:mm:ss");
    // A boolean keeps its own cell type and reads back as 1.
    QTest::newRow("bool") << QVariant(true) << QString() << int(Boolean) << QVariant(1.0) << QString();
    // This row and the ones after it must each give an empty cell: no value, null values of two
    // types, an empty string, an invalid date and NaN.
    QTest::newRow("invalid") << QVariant() << QString() << int(Empty) << QVariant(QString()) << QString();
    QTest::newRow("null int") << QVariant(QMetaType::fromType<int>()) << QString() << int(Empty)
                              << QVariant(QString()) << QString();
    QTest::newRow("null string") << QVariant(QMetaType::fromType<QString>()) << QString() << int(Empty)
                                 << QVariant(QString()) << QString();
    QTest::newRow("empty string") << QVariant(QString(u""_qs)) << QString() << int(Empty)
                                  << QVariant(QString()) << QString();
    QTest::newRow("invalid date") << QVariant(QDate()) << QString() << int(Empty) << QVariant(QString())
                                  << QString();
    QTest::newRow("nan") << QVariant(qQNaN()) << QString() << int(Empty) << QVariant(QString()) << QString();
}

void TestWorkbookWriter::cellValues() {
    QFETCH(QVariant, value);
    QFETCH(QString, columnFormat);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    QFETCH(QString, expectedFormat);

    // A text column after the value proves an empty cell does not shift its neighbours.
    WorkbookWriter w({{QStringLiteral("Değer"), 12, columnFormat}, {QStringLiteral("Not"), 12, {}}});
    w.addRow({value, QStringLiteral("son")});
    const QString file = path(QStringLiteral("cell.xls"));
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    const QJsonObject book = read(file, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Row 0 of the sheet holds the captions, so the tested value sits in row 1.
    const QJsonArray rows = book[u"sheets"_qs][0][u"rows"_qs].toArray();
    QCOMPARE(rows.size(), 2);
    const QJsonArray cell = rows[1][0].toArray();
    QCOMPARE(cell[0].toInt(), type);
    // Uses a plain == rather than QCOMPARE, whose double comparison is fuzzy, so values such as
    // one third must read back to the last bit. On failure the value read is printed with 17
    // significant digits.
    if (type == Number || type == Boolean)
        QVERIFY2(cell[1].toDouble() == expected.toDouble(),
                 qPrintable(QString::number(cell[1].toDouble(), 'g', 17)));
    else
        QCOMPARE(cell[1].toString(), expected.toString());
    // Rows whose expected format is empty skip this check.
    if (!expectedFormat.isEmpty())
        QCOMPARE(cell[2].toString(), expectedFormat);
    // The neighbour must still hold its text, whatever happened to the cell before it.
    QCOMPARE(rows[1][1][1].toString(), QStringLiteral("son"));
}

void TestWorkbookWriter::sheetLayout() {
    // Rows shorter than the columns leave empty cells; extra cells are dropped.
    WorkbookWriter w({{QStringLiteral("Hasta Adı"), 30, {}},
                      {QStringLiteral("Tür"), 8, {}},
                      {QStringLiteral("Ücret"), 14, QStringLiteral("#,##0.00")}},
                     QStringLiteral("Hastalar"));
    // 150.0 goes into the "#,##0.00" column.
    w.addRow({QStringLiteral("Pamuk"), QStringLiteral("Kedi"), 150.0});
    w.addRow({QStringLiteral("Karabaş")});
    // The integer 80 reads back as the number 80.0. "fazla" is a fourth cell for three columns and
    // is dropped.
    w.addRow({QStringLiteral("Pamuk"), QStringLiteral("Köpek"), 80, QStringLiteral("fazla")});
    // Counts data rows only, and all three fit on one sheet.
    QCOMPARE(w.rowCount(), 3);
    QCOMPARE(w.sheetCount(), 1);
    const QString file = path(QStringLiteral("layout.xls"));
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    const QJsonObject book = read(file, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QJsonArray sheets = book[u"sheets"_qs].toArray();
    QCOMPARE(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    // 4 rows are the caption row plus three data rows. ncols stays 3 despite the four-cell row.
    QCOMPARE(sheet[u"nrows"_qs].toInt(), 4);
    QCOMPARE(sheet[u"ncols"_qs].toInt(), 3);
    // The reader gives widths in 1/256 of a character, so a width of 30 reads as 7680.
    QCOMPARE(sheet[u"widths"_qs].toArray(), QJsonArray({30 * 256, 8 * 256, 14 * 256}));

    const QJsonArray rows = sheet[u"rows"_qs].toArray();
    const QStringList captions{QStringLiteral("Hasta Adı"), QStringLiteral("Tür"), QStringLiteral("Ücret")};
    for (int c = 0; c < 3; ++c) {
        // Index 3 of a cell is its bold flag. The caption row is bold and data rows are not.
        QCOMPARE(rows[0][c][0].toInt(), int(Text));
        QCOMPARE(rows[0][c][1].toString(), captions.at(c));
        QVERIFY(rows[0][c][3].toBool());  // captions bold
        QVERIFY(!rows[1][c][3].toBool()); // data not
    }
    QCOMPARE(rows[2][0][1].toString(), QStringLiteral("Karabaş"));
    // The one-cell row leaves the other two columns empty instead of shifting anything.
    QCOMPARE(rows[2][1][0].toInt(), int(Empty));
    QCOMPARE(rows[2][2][0].toInt(), int(Empty));
    QCOMPARE(rows[3][1][1].toString(), QStringLiteral("Köpek"));
    QCOMPARE(rows[3][2][1].toDouble(), 80.0);
}

void TestWorkbookWriter::sheetNames_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("forbidden characters") << u"Hasta/Liste [2024]: *?\\"_qs << u"Hasta_Liste _2024__ ___"_qs;
    QTest::newRow("apostrophes at the ends") << u" 'Ödeme'listesi' "_qs << u"Ödeme'listesi"_qs;
    QTest::newRow("empty") << QString() << u"Sayfa"_qs;
    // The kept part is exactly 31 characters, ending at "bir".
    QTest::newRow("too long") << u"Çok uzun bir sayfa adı otuz bir karakteri geçer"_qs
                              << u"Çok uzun bir sayfa adı otuz bir"_qs;
}

void TestWorkbookWriter::sheetNames() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    // No rows are added, so a sheet with only its caption row must still save and carry the
    // cleaned name.
    WorkbookWriter w({{QStringLiteral("Ad"), 12, {}}}, given);
    const QString file = path(QStringLiteral("name.xls"));
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    const QJsonObject book = read(file, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book[u"sheets"_qs][0][u"name"_qs].toString(), expected);
}

void TestWorkbookWriter::largeExportSplitsOverSheets() {
    // Each sheet holds 65536 rows, one of them captions, so 65535 data rows. Sheet one gets rows 1
    // to 65535 and sheet two the remaining 34465.
    const int total = 100000;
    WorkbookWriter w({{QStringLiteral("Sıra"), 8, {}},
                      {QStringLiteral("Ad"), 20, {}},
                      {QStringLiteral("Tarih"), 12, {}},
                      {QStringLiteral("Tutar"), 12, QStringLiteral("#,##0.00")}});
    const QDate start(2020, 1, 1);
    for (int i = 1; i <= total; ++i)
        w.addRow({i, QStringLiteral("Hasta %1 ğış").arg(i % 5000), start.addDays(i % 1500), i * 0.25});
    // The split is already known before saving.
    QCOMPARE(w.sheetCount(), 2);
    const QString file = path(QStringLiteral("large.xls"));
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    const QJsonObject book = read(file, QStringLiteral("summary"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QJsonArray sheets = book[u"sheets"_qs].toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0][u"name"_qs].toString(), QStringLiteral("Sayfa"));
    // A later sheet takes the default name plus a space and its number.
    QCOMPARE(sheets[1][u"name"_qs].toString(), QStringLiteral("Sayfa 2"));
    QCOMPARE(sheets[0][u"nrows"_qs].toInt(), 65536);
    // 100000 - 65535 + 1 = 34466, which is 34465 data rows plus captions.
    QCOMPARE(sheets[1][u"nrows"_qs].toInt(), total - 65535 + 1);
    for (const QJsonValue& s : sheets) {
        const QJsonObject rows = s[u"rows"_qs].toObject();
        // Each sheet starts with its own caption row.
        QCOMPARE(rows[u"0"_qs][0][1].toString(), QStringLiteral("Sıra"));
        QCOMPARE(rows[u"0"_qs][3][1].toString(), QStringLiteral("Tutar"));
    }
    // First and last data row of each sheet: the row number continues across sheets without a gap.
    const auto rowNumber = [&](int sheet, const QString& row) {
        return sheets[sheet][u"rows"_qs][row][0][1].toDouble();
    };
    QCOMPARE(rowNumber(0, u"1"_qs), 1.0);
    QCOMPARE(rowNumber(0, u"65535"_qs), 65535.0);
    QCOMPARE(rowNumber(1, u"1"_qs), 65536.0);
    // The last data row sits at index 34465. For i = 100000 the name index is 0, the date is start
    // plus 1000 days (100000 mod 1500), and the amount is 25000.
    const QJsonArray last = sheets[1][u"rows"_qs][QString::number(total - 65535)].toArray();
    QCOMPARE(last[0][1].toDouble(), double(total));
    QCOMPARE(last[1][1].toString(), QStringLiteral("Hasta 0 ğış"));
    QCOMPARE(last[2][0].toInt(), int(Date));
    QCOMPARE(last[2][1].toString(), start.addDays(total % 1500).toString(u"yyyy-MM-dd 00:00:00"_qs));
    QCOMPARE(last[3][1].toDouble(), total * 0.25);
    // The second sheet's names and captions are the first sheet's strings, each kept once.
    QCOMPARE(book[u"strings"_qs].toInt(), 5000 + 4);
}

void TestWorkbookWriter::sharedStringsContinue() {
    // Enough distinct strings, of both widths, to fill several CONTINUE records, plus strings longer
    // than one record and one longer than a cell may hold.
    WorkbookWriter w({{QStringLiteral("A"), 12, {}}, {QStringLiteral("B"), 12, {}}});
    // Mirrors every row as added, for comparison after read-back.
    QList<QStringList> expected;
    for (int i = 0; i < 3000; ++i) {
        // 6000 distinct strings. The first column holds letters outside Latin-1 and the second
        // plain ASCII, and row i's second cell is "kayit-i".
        const QStringList row{QStringLiteral("Çağrı %1 %2").arg(i).arg(kTurkish),
                              QStringLiteral("kayit-%1").arg(i)};
        w.addRow({row[0], row[1]});
        expected << row;
    }
    // Cut at 32,767 would split the pair at the end, so one unit less is kept.
    const QString huge = QStringLiteral("\U0001F408").repeated(20000);
    const QStringList longRows[] = {
        {QString(kTurkish).repeated(1500), QStringLiteral("x").repeated(20000)},
        {huge, QStringLiteral("kayit-7")}, // a repeat shares its table entry
    };
    for (const QStringList& row : longRows) {
        w.addRow({row[0], row[1]});
        expected << row;
    }
    // Only the last first-column string exceeds the limit. Keeping 32766 units leaves 16383 whole
    // pairs.
    expected.last()[0].truncate(32766);

    const QString file = path(QStringLiteral("strings.xls"));
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    // A cheap lower bound before the slower read-back: the file must be larger than three record
    // bodies of 8224 bytes, the BIFF8 maximum.
    QVERIFY(QFileInfo(file).size() > 3 * 8224);
    const QJsonObject book = read(file, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QJsonArray rows = book[u"sheets"_qs][0][u"rows"_qs].toArray();
    // One extra row for the captions.
    QCOMPARE(rows.size(), expected.size() + 1);
    for (qsizetype r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString got = rows[r + 1][c][1].toString();
            // The message names the row, the column and the first 40 characters read.
            QVERIFY2(got == expected[r][c],
                     qPrintable(QStringLiteral("row %1 col %2: %3").arg(r).arg(c).arg(got.left(40))));
        }
    }
}

void TestWorkbookWriter::compoundStream_data() {
    QTest::addColumn<int>("size");
    // An empty stream must still produce a readable file.
    QTest::newRow("empty") << 0;
    // 100 bytes is under the 4096-byte mini stream cutoff. The read-back shows it padded with
    // zeros to 4096.
    QTest::newRow("below mini stream cutoff") << 100;
    // 4096 is not below the cutoff, so it reads back unpadded.
    QTest::newRow("exactly 4096") << 4096;
    // 4097 needs a ninth 512-byte sector holding a single byte.
    QTest::newRow("one past a sector") << 4097;
    // Past 109 FAT sectors the header's list overflows into DIFAT sectors; 16 MB needs two.
    QTest::newRow("first DIFAT sector") << 7200000;
    QTest::newRow("two DIFAT sectors") << 16000000;
}

void TestWorkbookWriter::compoundStream() {
    QFETCH(int, size);
    QByteArray content(size, Qt::Uninitialized);
    // Seeded with the size, so each row's content is the same on every run.
    QRandomGenerator rng(size);
    for (char& c : content)
        c = char(rng.bounded(256));
    // Split in uneven parts to exercise concatenation.
    const QList<QByteArray> parts{content.left(size / 3), content.mid(size / 3)};

    const QString file = path(QStringLiteral("stream.bin"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString error;
        QVERIFY2(xls::writeCompoundFile(out, QStringLiteral("Workbook"), parts, &error), qPrintable(error));
    }
    // A compound file is a 512-byte header followed by whole 512-byte sectors.
    QCOMPARE(QFileInfo(file).size() % 512, 0);

    QString error;
    const QJsonObject got = read(file, QStringLiteral("stream"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Streams under 4096 bytes read back zero-padded to 4096, so size 100 gains 3996 zeros. Larger
    // streams are compared as they are.
    const QByteArray padded = content + QByteArray(qMax(0, 4096 - size), '\0');
    QCOMPARE(got[u"size"_qs].toInt(), padded.size());
    // The reader's hex digest is compared with the hex SHA-256 of the expected bytes.
    QCOMPARE(got[u"sha256"_qs].toString().toLatin1(),
             QCryptographicHash::hash(padded, QCryptographicHash::Sha256).toHex());
}

void TestWorkbookWriter::saveReplacesFileOrReportsError() {
    WorkbookWriter w({{QStringLiteral("Ad"), 12, {}}});
    w.addRow({QStringLiteral("Minnoş")});

    const QString file = path(QStringLiteral("replace.xls"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is filled with 'z' bytes, so any part of it left behind would show in the
        // read-back.
        old.write(QByteArray(100000, 'z'));
    }
    QString error;
    QVERIFY2(w.save(file, &error), qPrintable(error));
    const QJsonObject book = read(file, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book[u"sheets"_qs][0][u"rows"_qs][1][0][1].toString(), QStringLiteral("Minnoş"));

    // The "yok" subdirectory does not exist in the temporary directory, so saving must fail and
    // fill the error text.
    QVERIFY(!w.save(path(QStringLiteral("yok/dosya.xls")), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbook_writer.moc"
