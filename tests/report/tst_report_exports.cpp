// The report's exports beside PDF, each read back by a reader of its own: xlrd for the workbook,
// Python's XML parser for the XML spreadsheet, unrtf for the RTF (its page header and footer by the
// test's own small reading, as unrtf leaves them out), Qt's reader for BMP, Python's code pages for
// the CSV and the dot-matrix printer's bytes. The long report runs to more than 40 pages.
#include "fixture/gui_driver.h"
#include "fixture/xls_reader.h"
#include "report/cell_value.h"
#include "report/dot_matrix.h"
#include "report/raw_printer.h"
#include "report/report_export.h"
#include "report/report_preview.h"
#include <QImageReader>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using report::ExportFormat;
using report::ReportDocument;

namespace {

// The header carries this name once per page, so counting it counts pages.
const QString kPractice = QStringLiteral("Işıklı Veteriner Kliniği");
// Every Turkish-specific letter in both cases. It ends each row's text, so any export that mangles
// the encoding stops examinations() from counting the row.
const QString kLetters = QStringLiteral("ğüşıöçİĞÜŞÖÇ");
// Enough rows for the long report to pass 40 pages, which initTestCase checks.
constexpr int kRows = 2300;

// {P} and {N} are shorthand in the templates below, replaced by the document's own page and
// page-count tokens.
QString tokens(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("{P}"), QLatin1String(ReportDocument::kPageToken))
        .replace(QStringLiteral("{N}"), QLatin1String(ReportDocument::kPageCountToken));
}

// A report shaped as the history report is: a header table and a footer with the page numbers, a
// title, the patient's table with a table and the photograph inside it, and one long table of
// examinations (a heading row, then `rows` rows of a date, a text, a decimal and a grouped number),
// then `after`.
ReportDocument historyLike(int rows, const QString& after = {}) {
    const QString header =
        QStringLiteral("<table width=\"100%\"><tr><td width=\"60%\"><b>") + kPractice +
        QStringLiteral("</b></td><td align=\"right\">Tel: 0312 555 12 34</td></tr></table>");
    // The exports tests look for this text, filled in, once on each page.
    const QString footer = tokens(QStringLiteral("<p align=\"right\">Sayfa {P} / {N}</p>"));
    QString body = QStringLiteral(
        "<p align=\"center\" style=\"font-size:16pt; font-weight:bold; color:#1f5f8b;\">HASTA ÖZGEÇMİŞ "
        "RAPORU</p>"
        "<table width=\"100%\"><tr><td valign=\"top\">"
        "<table width=\"100%\" border=\"1\"><tr><td width=\"38%\">Hastanın Adı</td><td><b>Şirin "
        "Gülüş</b></td></tr>"
        "<tr><td width=\"38%\">Doğum Tarihi</td><td>15.06.2021</td></tr>"
        "<tr><td width=\"38%\">Mikroçip No</td><td>900123456789012</td></tr></table>"
        "</td><td width=\"160\" align=\"center\"><img src=\"resim:1\" width=\"150\"></td></tr></table>"
        "<p>Muayeneler</p>"
        "<table width=\"100%\" cellspacing=\"1\" cellpadding=\"3\" bgcolor=\"#9fb6c8\"><thead><tr>"
        "<th bgcolor=\"#eaf1f6\">Tarih</th><th bgcolor=\"#eaf1f6\">Muayene Nedeni</th>"
        "<th bgcolor=\"#eaf1f6\">Kilo</th><th bgcolor=\"#eaf1f6\">Ücret</th></tr></thead>");
    // Row i is dated i - 1 days after this first day. The tests rely on it when they check the
    // date cells of rows 1, 2, 3 and 7.
    const QDate first(2020, 1, 1);
    for (int i = 1; i <= rows; ++i)
        body += QStringLiteral("<tr bgcolor=\"#ffffff\"><td>%1</td><td>Rutin kontrol %2 %3</td><td>4,25</td>"
                               "<td>1.234,50</td></tr>")
                    .arg(first.addDays(i - 1).toString(QStringLiteral("dd.MM.yyyy")))
                    .arg(i)
                    .arg(kLetters);
    // `after` follows the signature, so the page-picture test can push extra content onto a page
    // of its own.
    body += QStringLiteral("</table><p>İmza: Dr. Çağrı Öğüt</p>") + after;
    // Registered under the URL the img tag names. The RTF test expects the picture back at 40 by
    // 30.
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::red);
    return ReportDocument(body, header, footer, {{QUrl(QStringLiteral("resim:1")), photo}});
}

struct Run {
    // Stays -1 when the process did not finish within the timeout.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// The working folder matters for unrtf, which writes the pictures it extracts into the current
// directory.
Run run(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    // Output is read even after a timeout. The exit code of -1 is what marks the run as failed.
    return {finished ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// What tests/report/read_exports.py's reader of `kind` finds in the file.
QJsonDocument reader(const char* kind, const QString& path) {
    // The script prints its findings as JSON on standard output. On failure its error text is
    // logged, and the empty or partial output parses to a null document, so later lookups fail the
    // test.
    const Run r = run(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(MOLVENA_SOURCE_DIR "/tests/report/read_exports.py"),
                       QString::fromLatin1(kind), path});
    if (r.exitCode != 0)
        qWarning("%s", qPrintable(r.err));
    return QJsonDocument::fromJson(r.out);
}

// The numbers of the examination rows found in `texts`, each counted.
QMap<int, int> examinations(const QStringList& texts) {
    // Anchored at both ends and cut into the row number and the rest. Only a rest equal to
    // kLetters counts, so headings and other cells that merely mention "Rutin kontrol" are
    // ignored.
    static const QRegularExpression row(QStringLiteral("^Rutin kontrol (\\d+) (.*)$"));
    QMap<int, int> seen;
    for (const QString& t : texts) {
        const auto m = row.match(t.trimmed());
        if (m.hasMatch() && m.captured(2) == kLetters)
            ++seen[m.captured(1).toInt()];
    }
    return seen;
}

// Map keys are distinct and sorted. kRows distinct keys running from 1 to kRows can only be every
// number in between, and the loop then shows each was seen once.
void everyRowOnce(const QMap<int, int>& seen) {
    QCOMPARE(seen.size(), kRows);
    QCOMPARE(seen.firstKey(), 1);
    QCOMPARE(seen.lastKey(), kRows);
    for (auto it = seen.begin(); it != seen.end(); ++it)
        QVERIFY2(it.value() == 1,
                 qPrintable(QStringLiteral("row %1 seen %2 times").arg(it.key()).arg(it.value())));
}

} // namespace

class TestReportExports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void xlsKeepsKindsRowsAndPages();
    void xmlSpreadsheetKeepsKindsRowsAndPages();
    void rtfKeepsTextTablesPictureAndFrames();
    void bmpPagesReadBack();
    void pagePicturesAreThePagesInOrder_data();
    void pagePicturesAreThePagesInOrder();
    void csvIsInTheTurkishCodePage();
    void dotMatrixGoesRawToTheChosenPrinter();
    void failedExportLeavesTheOldFile_data();
    void failedExportLeavesTheOldFile();
    void cellKinds_data();
    void cellKinds();

  private:
    QString exported(ExportFormat format, const ReportDocument& doc, const QString& name);

    QTemporaryDir dir_;
    // Built once in initTestCase and shared by every test that needs the long report, because
    // laying out 2300 rows is slow.
    ReportDocument long_;
    // The count that headers, footers, page breaks and form feeds are compared against.
    int pages_ = 0;
};

void TestReportExports::initTestCase() {
    // xlrd is needed for the workbook and unrtf for the RTF. A missing tool stops the whole run
    // before any test.
    if (run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")})
            .exitCode != 0)
        QFAIL("python3-xlrd is missing: run scripts/install-deps");
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        QFAIL("unrtf is missing: run scripts/install-deps");
    long_ = historyLike(kRows);
    pages_ = long_.pageCount();
    QVERIFY2(pages_ >= 40, qPrintable(QString::number(pages_)));
}

// Returns the path only when the export succeeded and progress was reported to the end. Otherwise
// it returns an empty string, which the callers check.
QString TestReportExports::exported(ExportFormat format, const ReportDocument& doc, const QString& name) {
    const QString path = dir_.filePath(name);
    QList<int> told;
    int total = 0;
    // The callback returns true to go on. failedExportLeavesTheOldFile returns false instead to
    // stop the export partway.
    const bool written = report::exportReport(doc, format, path, [&](int done, int all) {
        told << done;
        total = all;
        return true;
    });
    if (!written)
        return {};
    // Progress is told as the work goes, up to its end.
    if (told.isEmpty() || told.last() != total) {
        qWarning("progress told: %s", qPrintable(QString::number(told.size())));
        return {};
    }
    return path;
}

void TestReportExports::xlsKeepsKindsRowsAndPages() {
    const QString path = exported(ExportFormat::Xls, long_, QStringLiteral("rapor.xls"));
    QVERIFY(!path.isEmpty());
    QString error;
    // Each row is a list of cells, and each cell is a pair whose first element is its kind and
    // second its value.
    const QJsonObject book = fixture::readWorkbook(path, QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    QStringList texts;
    int practice = 0;
    QList<int> footers; // the row of each page's footer
    bool dataRowSeen = false, patientSeen = false;
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        for (int c = 0; c < row.size(); ++c) {
            const QJsonArray cell = row[c].toArray();
            const QString text = cell[1].toString();
            texts << text;
            practice += text == kPractice;
            // Footers must be found in page order: the next expected text is always the next
            // page's number, so a missing footer stops every later one from matching.
            if (text == QStringLiteral("Sayfa %1 / %2").arg(footers.size() + 1).arg(pages_))
                footers << r;
            // The patient's name is the cell to the right of its label.
            if (text == QStringLiteral("Hastanın Adı") && c + 1 < row.size())
                patientSeen = row[c + 1].toArray()[1].toString() == QStringLiteral("Şirin Gülüş");
        }
        // The first examination: a date, the text, a decimal and a grouped number, each as its kind.
        if (row.size() >= 4 &&
            row[1].toArray()[1].toString() == QStringLiteral("Rutin kontrol 1 ") + kLetters) {
            QCOMPARE(row[0].toArray()[0].toInt(), 3); // date
            QCOMPARE(row[0].toArray()[1].toString(), QStringLiteral("2020-01-01 00:00:00"));
            QCOMPARE(row[2].toArray()[0].toInt(), 2); // number
            // The exported text "4,25" is stored as the number 4.25, and the grouped "1.234,50" as
            // 1234.5.
            QCOMPARE(row[2].toArray()[1].toDouble(), 4.25);
            QCOMPARE(row[3].toArray()[1].toDouble(), 1234.5);
            dataRowSeen = true;
        }
    }
    QVERIFY(dataRowSeen);
    QVERIFY(patientSeen);
    everyRowOnce(examinations(texts));
    // Each page's header and footer kept as rows, a page break after each footer but the last.
    QCOMPARE(practice, pages_);
    QCOMPARE(footers.size(), pages_);
    QJsonArray breaks = sheet[QStringLiteral("pageBreaks")].toArray();
    // n pages give n - 1 breaks. Break i sits on the row just after footer i, so each page starts
    // with its header.
    QCOMPARE(breaks.size(), pages_ - 1);
    for (int i = 0; i + 1 < pages_; ++i)
        QCOMPARE(breaks[i].toInt(), footers[i] + 1);
    // The identifier stays text.
    QVERIFY(texts.contains(QStringLiteral("900123456789012")));
}

// The same checks as the workbook, but read by a Python XML parser, with the kinds given by name.
void TestReportExports::xmlSpreadsheetKeepsKindsRowsAndPages() {
    const QString path = exported(ExportFormat::XmlSheet, long_, QStringLiteral("rapor.xml"));
    QVERIFY(!path.isEmpty());
    const QJsonDocument read = reader("xml", path);
    QCOMPARE(read[QStringLiteral("sheets")].toInt(), 1);
    const QJsonArray rows = read[QStringLiteral("rows")].toArray();
    QStringList texts;
    QList<int> footers;
    int practice = 0;
    bool dataRowSeen = false;
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        for (const QJsonValue& cell : row) {
            texts << cell[1].toString();
            practice += cell[1].toString() == kPractice;
            if (cell[1].toString() == QStringLiteral("Sayfa %1 / %2").arg(footers.size() + 1).arg(pages_))
                footers << r;
        }
        // Row 2 is used so the date check differs from the workbook's.
        if (row.size() >= 4 && row[1][1].toString() == QStringLiteral("Rutin kontrol 2 ") + kLetters) {
            QCOMPARE(row[0][0].toString(), QStringLiteral("DateTime"));
            QCOMPARE(row[0][1].toString(), QStringLiteral("2020-01-02T00:00:00.000"));
            QCOMPARE(row[2][0].toString(), QStringLiteral("Number"));
            QCOMPARE(row[2][1].toString().toDouble(), 4.25);
            QCOMPARE(row[3][1].toString().toDouble(), 1234.5);
            dataRowSeen = true;
        }
    }
    QVERIFY(dataRowSeen);
    everyRowOnce(examinations(texts));
    QCOMPARE(practice, pages_);
    QCOMPARE(footers.size(), pages_);
    const QJsonArray breaks = read[QStringLiteral("breaks")].toArray();
    QCOMPARE(breaks.size(), pages_ - 1);
    for (int i = 0; i + 1 < pages_; ++i)
        QCOMPARE(breaks[i].toInt(), footers[i] + 1);
}

void TestReportExports::rtfKeepsTextTablesPictureAndFrames() {
    const QString path = exported(ExportFormat::Rtf, long_, QStringLiteral("rapor.rtf"));
    QVERIFY(!path.isEmpty());
    QTemporaryDir pictures;
    // Run inside the pictures folder so the images unrtf extracts land there. The HTML comes from
    // standard output and is saved beside them for the reader.
    const Run html = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), path}, pictures.path());
    QCOMPARE(html.exitCode, 0);
    QFile out(pictures.filePath(QStringLiteral("rapor.html")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(html.out);
    out.close();
    const QJsonDocument read = reader("unrtf-html", out.fileName());
    QStringList cells;
    for (const QJsonValue& v : read[QStringLiteral("cells")].toArray())
        cells << v.toString();
    QVERIFY2(cells.contains(QStringLiteral("HASTA ÖZGEÇMİŞ RAPORU")), qPrintable(cells.mid(0, 20).join('|')));
    // unrtf reads a table inside a cell as the cell's lines.
    QVERIFY(std::any_of(cells.begin(), cells.end(), [](const QString& cell) {
        return cell.contains(QStringLiteral("Hastanın AdıŞirin Gülüş"));
    }));
    QVERIFY(cells.contains(QStringLiteral("İmza: Dr. Çağrı Öğüt")));
    // at > 0 because the date cell comes before the text. Taking four cells from one before it
    // gives row 7's date, text, weight and fee.
    const int at = int(cells.indexOf(QStringLiteral("Rutin kontrol 7 ") + kLetters));
    QVERIFY(at > 0);
    QCOMPARE(cells.mid(at - 1, 4),
             (QStringList{QStringLiteral("07.01.2020"), QStringLiteral("Rutin kontrol 7 ") + kLetters,
                          QStringLiteral("4,25"), QStringLiteral("1.234,50")}));
    everyRowOnce(examinations(cells));
    // The photograph as a PNG that Qt reads again at its size.
    const QJsonArray images = read[QStringLiteral("images")].toArray();
    QCOMPARE(images.size(), 1);
    // The reader reports the picture's file name relative to the folder unrtf ran in.
    QImageReader picture(pictures.filePath(images[0].toString()));
    QCOMPARE(picture.format(), QByteArray("png"));
    QCOMPARE(picture.read().size(), QSize(40, 30));

    // The page header and footer, which unrtf leaves out.
    const QJsonDocument frames = reader("rtf-frames", path);
    QVERIFY2(frames[QStringLiteral("header")].toString().contains(kPractice),
             qPrintable(frames[QStringLiteral("header")].toString()));
    // The footer holds page and page-count fields, not fixed text. The reader shows each field as
    // a marker followed by the result stored in the file: 1 for the page and the page count for
    // the total.
    QVERIFY2(frames[QStringLiteral("footer")].toString().contains(
                 QStringLiteral("Sayfa <PAGE> 1 / <NUMPAGES> %1").arg(pages_)),
             qPrintable(frames[QStringLiteral("footer")].toString()));
}

void TestReportExports::bmpPagesReadBack() {
    // 60 rows run to at least two pages, enough to check more than one file.
    const ReportDocument doc = historyLike(60);
    const int pages = doc.pageCount();
    QVERIFY(pages >= 2);
    const QString path = exported(ExportFormat::Bmp, doc, QStringLiteral("sayfa.bmp"));
    QVERIFY(!path.isEmpty());
    // One file name per page, derived from the path given to the export.
    const QStringList files = report::pagePictureFiles(path, pages);
    for (const QString& file : files) {
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(file + ": " + reader.errorString()));
        // Each page picture must have the same pixel size, within two pixels.
        QVERIFY(qAbs(image.width() - 1240) <= 2 && qAbs(image.height() - 1754) <= 2);
        // Every fourth pixel in each direction is sampled, and those with grey below 100 count as
        // dark. More than 200 shows the page carries drawn text and is not blank.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }
    // Asking for one name beyond the page count gives a file that must not exist, so no extra page
    // was written.
    QVERIFY(!QFile::exists(report::pagePictureFiles(path, pages + 1).last()));
}

void TestReportExports::pagePicturesAreThePagesInOrder_data() {
    QTest::addColumn<ExportFormat>("format");
    // PNG, BMP and TIFF each write one file per page. Rows are named by the format's suffix.
    for (ExportFormat f : {ExportFormat::Png, ExportFormat::Bmp, ExportFormat::Tiff})
        QTest::newRow(qPrintable(report::exportKind(f).suffix)) << f;
}

// The pages are written side by side on workers: each file holds its own page, as drawn alone. The
// pages with colour are stored with it, the last page, black on white, as 8-bit grey.
void TestReportExports::pagePicturesAreThePagesInOrder() {
    QFETCH(ExportFormat, format);
    // The note has page-break-before, so it sits alone on the last page. That page is black text
    // only, while the first carries the red photograph and coloured table cells.
    const ReportDocument doc = historyLike(
        150, QStringLiteral(
                 "<p style=\"page-break-before:always\">Notlar: kontrol için üç ay sonra gelinecek.</p>"));
    QList<QImage> drawn;
    // Each page is drawn on its own at 150 dots per inch. Returning true lets the rendering go on
    // to the next page.
    QVERIFY(doc.renderPages(150, [&drawn](int, int, const QImage& image) {
        drawn << image;
        return true;
    }));
    QVERIFY(drawn.size() >= 3);
    QVERIFY(!drawn.first().isGrayscale());
    QVERIFY(drawn.last().isGrayscale());
    const QString path = exported(format, doc, QStringLiteral("sira.") + report::exportKind(format).suffix);
    QVERIFY(!path.isEmpty());
    const QStringList files = report::pagePictureFiles(path, int(drawn.size()));
    for (int i = 0; i < drawn.size(); ++i) {
        const QImage read(files[i]);
        // The file is converted to 32-bit before comparing, because grey pages are stored in 8
        // bits. Pixel equality with the page drawn alone shows each file holds its own page, in
        // order.
        QVERIFY2(read.convertToFormat(QImage::Format_RGB32) == drawn[i], qPrintable(files[i]));
        QCOMPARE(read.depth(), drawn[i].isGrayscale() ? 8 : 32);
        QCOMPARE(read.dotsPerMeterX(), drawn[i].dotsPerMeterX());
    }
}

void TestReportExports::csvIsInTheTurkishCodePage() {
    const QString path = exported(ExportFormat::Csv, long_, QStringLiteral("rapor.csv"));
    QVERIFY(!path.isEmpty());
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // ş ı İ ğ in code page 1254, no byte-order mark, nothing in UTF-8.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("Rutin kontrol 1 \xF0\xFC\xFE\xFD\xF6\xE7\xDD\xD0\xDC\xDE\xD6\xC7;"));
    QVERIFY(!bytes.contains("\xC5\x9F"));
    // The reader decodes with code page 1254 and splits the file into rows of fields.
    const QJsonDocument read = reader("csv-cp1254", path);
    QStringList cells;
    bool seen = false;
    for (const QJsonValue& row : read.array()) {
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        // Row 3 must have exactly four fields. Its fee stays the text "1.234,50", because CSV
        // keeps what the report printed.
        if (row[1].toString() == QStringLiteral("Rutin kontrol 3 ") + kLetters) {
            QCOMPARE(row.toArray().size(), 4);
            QCOMPARE(row[0].toString(), QStringLiteral("03.01.2020"));
            QCOMPARE(row[3].toString(), QStringLiteral("1.234,50"));
            seen = true;
        }
    }
    QVERIFY(seen);
    everyRowOnce(examinations(cells));
    QVERIFY(cells.contains(kPractice));
}

void TestReportExports::dotMatrixGoesRawToTheChosenPrinter() {
    QList<QPair<QString, QByteArray>> sent;
    // The two names become the printers offered, and the lambda receives what would be sent.
    // Returning true reports the send as successful.
    rawprint::testing::capture({QStringLiteral("Ofis"), QStringLiteral("Nokta Vuruşlu")},
                               [&sent](const QString& printer, const QByteArray& bytes) {
                                   sent.append({printer, bytes});
                                   return true;
                               });
    // Resets the captured printers however the test leaves, including on an early failed check.
    const auto restore = qScopeGuard([] { rawprint::testing::reset(); });
    fixture::GuiDriver gui;
    report::ReportPreview preview(long_, {QStringLiteral("Hasta Özgeçmiş Raporu"), {}, {}, {}});
    // Answers the next dialog. It must be the printer choice, must offer the two captured printers
    // in that order, and the second is chosen.
    gui.onNextWindow([](QDialog* window) {
        auto* choice = qobject_cast<QInputDialog*>(window);
        QVERIFY(choice);
        QCOMPARE(choice->comboBoxItems(),
                 (QStringList{QStringLiteral("Ofis"), QStringLiteral("Nokta Vuruşlu")}));
        choice->setTextValue(QStringLiteral("Nokta Vuruşlu"));
        choice->accept();
    });
    // Nothing is asked about a file: the report goes to the printer.
    fixture::GuiDriver::find<QAction>(&preview, QStringLiteral("exp_prn"))->trigger();
    QVERIFY(gui.fileQuestions().isEmpty());
    // No message box may appear. The shown texts are printed if one does.
    QVERIFY2(gui.shown().isEmpty(), qPrintable(gui.shownTexts().join('\n')));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].first, QStringLiteral("Nokta Vuruşlu"));
    const QByteArray bytes = sent[0].second;
    // Reset and the PC character table; the lines fit in 80 columns, so no condensed print. A form
    // feed after each page.
    QVERIFY(bytes.startsWith("\x1B@\x1Bt\x01"
                             "I"));
    // One form feed per page, because each page ends with one.
    QCOMPARE(int(bytes.count('\x0C')), pages_);
    QFile printed(dir_.filePath(QStringLiteral("yazici.prn")));
    QVERIFY(printed.open(QIODevice::WriteOnly));
    printed.write(bytes);
    printed.close();
    // The reader decodes the bytes with code page 857 and splits them at form feeds into pages of
    // lines.
    const QJsonDocument read = reader("cp857", printed.fileName());
    const QJsonArray pages = read.array();
    QCOMPARE(pages.size(), pages_ + 1); // the reset after the last form feed
    QStringList rows;
    // A line counts as a row when it has the date, the text, then the fixed weight and fee, in
    // that order. Its text is captured for examinations().
    static const QRegularExpression columns(
        QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4})\\s+(Rutin kontrol \\d+ \\S+)\\s+4,25\\s+1\\.234,50$"));
    for (int p = 0; p < pages_; ++p) {
        const QJsonArray lines = pages[p].toArray();
        // The practice name starts each page's first line, as the page header.
        QVERIFY2(lines.first().toString().startsWith(kPractice), qPrintable(lines.first().toString()));
        bool footer = false;
        for (const QJsonValue& line : lines) {
            footer =
                footer || line.toString().trimmed() == QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages_);
            const auto m = columns.match(line.toString());
            if (m.hasMatch())
                rows << m.captured(2);
        }
        QVERIFY2(footer, qPrintable(QString::number(p + 1)));
    }
    everyRowOnce(examinations(rows));
}

void TestReportExports::failedExportLeavesTheOldFile_data() {
    QTest::addColumn<ExportFormat>("format");
    // Every format that writes a file, except CSV.
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Xls, ExportFormat::XmlSheet, ExportFormat::Rtf,
                           ExportFormat::Bmp, ExportFormat::Png, ExportFormat::Tiff, ExportFormat::Jpeg})
        QTest::newRow(qPrintable(report::exportKind(f).suffix)) << f;
}

void TestReportExports::failedExportLeavesTheOldFile() {
    QFETCH(ExportFormat, format);
    const QString path = dir_.filePath(QStringLiteral("eski.") + report::exportKind(format).suffix);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Known content that a partial export would overwrite.
    old.write("eski içerik");
    old.close();
    // Stopped halfway: what was under the name is still there, whole.
    QVERIFY(!report::exportReport(long_, format, path, [](int done, int total) { return done < total / 2; }));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("eski içerik"));
    old.close();
    // Exactly one file starts with this name, so no temporary or partial file is left beside the
    // old one.
    QCOMPARE(QDir(dir_.path()).entryList({QFileInfo(path).fileName() + QLatin1Char('*')}, QDir::Files),
             QStringList{QFileInfo(path).fileName()});
    // A folder that is not there: refused, nothing made.
    QVERIFY(!report::exportReport(
        long_, format, dir_.filePath(QStringLiteral("yok/rapor.") + report::exportKind(format).suffix)));
    QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("yok"))));
}

void TestReportExports::cellKinds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    // Each row pairs a cell's text with the value, and the type of value, it should be stored as.
    QTest::newRow("date") << "05.03.2026" << QVariant(QDate(2026, 3, 5));
    QTest::newRow("date and time") << "05.03.2026 14:30"
                                   << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    // A day that does not exist stays text instead of rolling into the next month.
    QTest::newRow("no such day") << "31.02.2026" << QVariant(QStringLiteral("31.02.2026"));
    // Whole numbers are 64-bit integers, not doubles.
    QTest::newRow("integer") << "-17" << QVariant(qlonglong(-17));
    QTest::newRow("decimal") << "38,90" << QVariant(38.9);
    QTest::newRow("grouped") << "12.345.678,5" << QVariant(12345678.5);
    // A leading zero keeps the text, so telephone numbers keep their first digit.
    QTest::newRow("leading zero") << "05321234567" << QVariant(QStringLiteral("05321234567"));
    // A long digit string stays text, as the chip number does in the workbook test.
    QTest::newRow("chip number") << "900123456789012" << QVariant(QStringLiteral("900123456789012"));
    QTest::newRow("two values") << "4,25 / 38,90" << QVariant(QStringLiteral("4,25 / 38,90"));
    // A dot followed by fewer than three digits is not thousands grouping, so the text is kept.
    QTest::newRow("bad grouping") << "1.23" << QVariant(QStringLiteral("1.23"));
    QTest::newRow("text") << "R-0042" << QVariant(QStringLiteral("R-0042"));
}

void TestReportExports::cellKinds() {
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    const QVariant got = report::cellValue(text);
    // The type is compared on its own, because a QVariant comparison alone could accept the right
    // number in the wrong type.
    QCOMPARE(got.metaType(), value.metaType());
    QCOMPARE(got, value);
}

QTEST_MAIN(TestReportExports)
#include "tst_report_exports.moc"
