/*
 * Checks CsvWriter's output byte for byte. Each test builds a writer from column captions, adds
 * rows, saves through saved() into a temporary directory and compares the file's bytes with the
 * expected ones. fields() runs once for each row of fields_data() and puts a single value in the
 * first of two columns. rowsKeepTheirShape() checks padding and truncation with a comma separator.
 * The expected bytes show a caption line first, UTF-8 text and CRLF after every line.
 */
#include "xls/csv_writer.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using xls::Column;
using xls::CsvWriter;

class TestCsvWriter : public QObject {
    Q_OBJECT

  private slots:
    void fields_data();
    void fields();
    void rowsKeepTheirShape();

  private:
    QByteArray saved(const CsvWriter& w);
    QTemporaryDir dir_;
};

// Returns the saved bytes, or a readable failure text in their place, so a failed save or open
// shows up as a mismatch in the caller's comparison. Every call writes the same out.csv.
QByteArray TestCsvWriter::saved(const CsvWriter& w) {
    const QString file = dir_.filePath(QStringLiteral("out.csv"));
    QString error;
    if (!w.save(file, &error))
        return "save failed: " + error.toUtf8();
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("unreadable");
}

void TestCsvWriter::fields_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain text") << QVariant(QStringLiteral("Tekir")) << QByteArray("Tekir");
    QTest::newRow("turkish text") << QVariant(QStringLiteral("Karabaş ğİ"))
                                  << QStringLiteral("Karabaş ğİ").toUtf8();
    // With the default ';' separator, a field that holds it is wrapped in double quotes.
    QTest::newRow("separator") << QVariant(QStringLiteral("a;b")) << QByteArray("\"a;b\"");
    // An inner quote is doubled and the whole field quoted, so 5" uzun becomes "5"" uzun".
    QTest::newRow("quote") << QVariant(QStringLiteral("5\" uzun")) << QByteArray("\"5\"\" uzun\"");
    // A line break inside a value also forces quoting, and the bare \n is kept rather than turned
    // into CRLF.
    QTest::newRow("line break") << QVariant(QStringLiteral("iki\nsatır"))
                                << QStringLiteral("\"iki\nsatır\"").toUtf8();
    // A comma is not special while the separator is ';', so it stays unquoted.
    QTest::newRow("comma stays bare") << QVariant(QStringLiteral("1,5")) << QByteArray("1,5");
    QTest::newRow("negative int") << QVariant(-42) << QByteArray("-42");
    QTest::newRow("big int") << QVariant(qlonglong(1) << 40) << QByteArray("1099511627776");
    // Doubles are written with '.' as the decimal point and no grouping.
    QTest::newRow("decimal") << QVariant(-1234.56) << QByteArray("-1234.56");
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << QByteArray("2024-02-29");
    // Date-times are written as the date, a space and a 24-hour time with seconds.
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 5, 9)))
                               << QByteArray("2023-12-31 23:05:09");
    // A typed but null QVariant and a NaN both give an empty field, so the line becomes ";x".
    QTest::newRow("null") << QVariant(QMetaType::fromType<int>()) << QByteArray();
    QTest::newRow("nan") << QVariant(qQNaN()) << QByteArray();
}

void TestCsvWriter::fields() {
    QFETCH(QVariant, value);
    QFETCH(QByteArray, field);
    // The second column holds a fixed "x" to show where the tested field ends. The width and empty
    // format of each Column never appear in the expected bytes.
    CsvWriter w({{QStringLiteral("Değer"), 12, {}}, {QStringLiteral("Son"), 12, {}}});
    w.addRow({value, QStringLiteral("x")});
    QCOMPARE(saved(w), QStringLiteral("Değer;Son\r\n").toUtf8() + field + ";x\r\n");
}

void TestCsvWriter::rowsKeepTheirShape() {
    // Short rows are padded with empty fields, extra cells dropped, so every line has the caption's width.
    CsvWriter w(
        {{QStringLiteral("A"), 12, {}}, {QStringLiteral("B;C"), 12, {}}, {QStringLiteral("D"), 12, {}}},
        u',');
    // One cell for three columns: the line is padded to "1,,".
    w.addRow({1});
    // Four cells for three columns: the fourth is dropped, giving "1,2,3".
    w.addRow({1, 2, 3, 4});
    // An empty row is still written, as two separators only.
    w.addRow({});
    // rowCount counts the three added rows, not the caption line.
    QCOMPARE(w.rowCount(), 3);
    // The caption "B;C" stays bare because only the chosen separator ',' forces quoting.
    QCOMPARE(saved(w), QByteArray("A,B;C,D\r\n1,,\r\n1,2,3\r\n,,\r\n"));
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csv_writer.moc"
