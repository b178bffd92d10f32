// The report engine over real datasets: templates expanded over the report datasets, laid out on
// A4 pages and written to PDF, read back by independent tools (pdftotext, pdfimages).
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/report_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/temp_db.h"
#include "report/report_engine.h"
#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

const char* kDdl = R"(
CREATE TABLE HASTA (ID INTEGER NOT NULL PRIMARY KEY, HASTA_ADI VARCHAR(60), DOGUM_TARIHI DATE,
  KILO NUMERIC(15,2), RESIM BLOB SUB_TYPE BINARY);
CREATE TABLE ASI (ID INTEGER NOT NULL PRIMARY KEY, HASTA_ID INTEGER, ASI_ADI VARCHAR(60), TARIH DATE,
  UCRET NUMERIC(15,2), NOTU VARCHAR(40));
CREATE TABLE FIRMA (ID INTEGER NOT NULL PRIMARY KEY, FIRMA_ADI VARCHAR(60));
)";

// The page header and footer every test template shares.
const char* kFrame = "<!--header--><p>{{#Fr_R2}}{{FIRMA_ADI}}{{/Fr_R2}} BAŞLIK</p><!--/header-->"
                     "<!--footer--><p>Sayfa {{Sayfa}} / {{Sayfa_Sayisi}}</p><!--/footer-->";

// A patient with a picture, a practice and as many vaccinations as asked for, viewed through the
// report data module as a document would assign them.
struct Fixture {
    // The database is made from the three tables above. The destructor's body frees the datasets,
    // the transaction and the connection before any member is destroyed.
    fixture::TempDb db{QString::fromLatin1(kDdl)};
    fb::Connection connection;
    // Held by pointer so it can be made after the connection opens, and freed before the
    // connection closes.
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<data::Dataset> hasta, firma, asi;
    // One data source for each dataset. Each is handed to a slot of the module below, which is how
    // templates reach the rows.
    std::unique_ptr<data::DataSource> dsHasta, dsFirma, dsAsi;
    TFrm_DataModule_Rapor module;

    // Every insert runs in the one transaction, which is never committed, and the destructor rolls
    // it back. Each test therefore starts from the same rows: patient 1 with a picture, practice
    // 1, and the requested number of vaccinations at 85.25 each.
    explicit Fixture(int vaccinations) {
        connection.open(db.path(), fixture::account());
        tr = std::make_unique<fb::Transaction>(connection);
        // The 24 by 16 size is checked later through pdfimages, so the picture must keep these
        // dimensions.
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The name uses Turkish capitals and dotless letters, so the database, the template
        // expansion and the PDF text all have to keep non-Latin-1 characters.
        fb::Statement h(*tr, "INSERT INTO HASTA VALUES (1, 'Şükrü Çığ ÖĞÜ', :D, 1234.5, :R)");
        h.setParam("D", QDate(2021, 3, 7));
        h.setParam("R", png);
        h.execute();
        fb::Statement(*tr, "INSERT INTO FIRMA VALUES (1, 'Işıl Veteriner Kliniği')").execute();
        // The statement is prepared once and executed for each row with new parameters. NOTU is
        // never given a value, so it stays empty in every row, and the "empty field is false" case
        // relies on this.
        fb::Statement a(
            *tr, "INSERT INTO ASI (ID, HASTA_ID, ASI_ADI, TARIH, UCRET) VALUES (:ID, 1, :ADI, :T, 85.25)");
        for (int i = 1; i <= vaccinations; ++i) {
            a.setParam("ID", i);
            a.setParam("ADI", QStringLiteral("Kuduz aşısı %1").arg(i));
            // Row i falls on the start day plus i - 1. Because the query orders by date, the rows
            // come back in ID order: row 3 is two days after row 1.
            a.setParam("T", QDate(2026, 1, 1).addDays(i - 1));
            a.execute();
        }
        // These names are the dataset names the report engine sees. The SQL is set before open()
        // because open() runs it.
        hasta = open("Tbl_Hasta_Karti", "select * from hasta");
        firma = open("Tbl_Firmalar", "select * from firma");
        asi = open("Tbl_Asi_Karti", "select * from asi order by tarih");
        dsHasta = std::make_unique<data::DataSource>(*hasta);
        dsFirma = std::make_unique<data::DataSource>(*firma);
        dsAsi = std::make_unique<data::DataSource>(*asi);
        // Only Fr_R1 to Fr_R3 get sources. Fr_R4 stays unassigned, and namesResolve checks how
        // such a slot behaves.
        module.Fr_R1.setDataSource(dsHasta.get());
        module.Fr_R2.setDataSource(dsFirma.get());
        module.Fr_R3.setDataSource(dsAsi.get());
    }
    // Teardown runs in dependency order: sources before the datasets they view, datasets before
    // the transaction they read through, then a rollback so no inserted row survives, and finally
    // the connection.
    ~Fixture() {
        dsAsi.reset();
        dsFirma.reset();
        dsHasta.reset();
        asi.reset();
        firma.reset();
        hasta.reset();
        tr->rollback();
        tr.reset();
        connection.close();
    }
    // Needs tr to exist already, so it is called only after the constructor has made the
    // transaction.
    std::unique_ptr<data::Dataset> open(const char* name, const char* sql) {
        auto ds = std::make_unique<data::Dataset>(QString::fromLatin1(name), *tr);
        ds->setSelectSql(QString::fromLatin1(sql));
        ds->open();
        return ds;
    }
    // A fresh Report is built on every call, so each prepare reads the module's current state.
    // dateVariablesFromTheHandler depends on this when it changes the date boxes between calls.
    report::ReportDocument prepare(const QString& text) const {
        report::Report r;
        r.loadFromText(text);
        return r.prepare(module);
    }
};

// What a reader sees of a body: its plain text.
QString plain(const report::ReportDocument& doc) {
    // Parsing through QTextDocument drops the markup. simplified() then collapses the whitespace
    // that table cells and paragraphs leave, so expected strings can be written with single
    // spaces.
    QTextDocument d;
    d.setHtml(doc.bodyHtml());
    return d.toPlainText().simplified();
}

// A timeout after 60 seconds, a failed start or a non-zero exit all give an empty string. Callers
// then fail on their comparisons instead of reading partial output.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfText(const QString& path) {
    // "-" sends the text to standard output, and pdftotext ends each page with a form feed.
    // -layout keeps a table row's cells on one line, which the row expressions need.
    QStringList pages = run("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty trailing piece, which is dropped so the
    // list length equals the page count. Empty output from a failed run is dropped the same way,
    // leaving an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Writes the PDF and reads its pages back as text, one entry a page.
QStringList pdfPages(const report::ReportDocument& doc, const QString& path) {
    // A failed export gives an empty list, so page-count comparisons fail.
    return doc.exportPdf(path) ? pdfText(path) : QStringList();
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void documentPrintsFieldsRowsAndPicture();
    void pagesGrowWithRowsAndHeaderRepeats();
    void printerAndPdfPrintTheSamePages();
    void missingTemplateGivesEmptyReport();
    void namesResolve_data();
    void namesResolve();
    void dateVariablesFromTheHandler();

  private:
    // One folder for all the tests. Each test writes under its own file names.
    QTemporaryDir dir_;
};

// Only pdftotext is checked here. pdfimages is run without a check, and if it is absent its empty
// output fails the image count.
void TestReportEngine::initTestCase() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext is missing: run scripts/install-deps");
}

void TestReportEngine::documentPrintsFieldsRowsAndPicture() {
    Fixture f(3);
    // A row other than the first is selected before preparing, so the check below can show that
    // expansion does not move the grid's cursor.
    f.asi->setCurrentRow(1);
    const QString text =
        QString::fromUtf8(kFrame) +
        QStringLiteral(
            "<h1>{{Fr_R1.HASTA_ADI}}</h1><p>Doğum: {{Fr_R1.DOGUM_TARIHI}} Kilo: {{Fr_R1.KILO}}</p>"
            "{{#Fr_R1}}{{#RESIM}}<img src=\"{{RESIM}}\" width=\"60\">{{/RESIM}}{{/Fr_R1}}"
            "<table><thead><tr><th>Aşı</th><th>Tarih</th><th>Ücret</th></tr></thead>"
            "{{#Fr_R3}}<tr><td>{{ASI_ADI}}</td><td>{{TARIH}}</td><td>{{UCRET}}</td></tr>{{/Fr_R3}}</table>");
    const report::ReportDocument doc = f.prepare(text);
    // The rows are read where they stand: the vaccinations' grid keeps its row.
    QCOMPARE(f.asi->currentRow(), 1);

    const QString pdf = dir_.filePath("kart.pdf");
    const QStringList pages = pdfPages(doc, pdf);
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    // These fix the printed formats: a date as day.month.year, and a decimal with a dot between
    // thousands and a comma before two decimals, so 1234.5 prints as "1.234,50". The first line is
    // the Fr_R2 section in the shared header.
    for (const char* expected : {"Işıl Veteriner Kliniği BAŞLIK", "Şükrü Çığ ÖĞÜ", "Doğum: 07.03.2021",
                                 "Kilo: 1.234,50", "Sayfa 1 / 1"})
        QVERIFY2(page.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + page)));
    // One digit is captured because there are three rows. \S+ takes the date cell, and the fixed
    // price ends the match.
    const QRegularExpression row(QStringLiteral("Kuduz aşısı (\\d)\\s+(\\S+)\\s+85,25"));
    QStringList rows;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        rows << m.captured(1) + " " + m.captured(2);
    }
    // The order of the captured rows shows the section walks the dataset in its query order.
    QCOMPARE(rows, (QStringList{"1 01.01.2026", "2 02.01.2026", "3 03.01.2026"}));
    // The picture is in the file as an image of its own size.
    const QStringList images = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // pdfimages -list starts with two heading lines, which mid(2) skips. That leaves one line per
    // image, and exactly one is expected.
    QCOMPARE(images.size(), 1);
    // simplified() collapses the column padding, so " image 24 16 " matches the type, width and
    // height columns in sequence.
    QVERIFY2(images.first().simplified().contains(" image 24 16 "), qPrintable(images.first()));
}

void TestReportEngine::pagesGrowWithRowsAndHeaderRepeats() {
    const QString text = QString::fromUtf8(kFrame) +
                         QStringLiteral("<table><thead><tr><th>Aşı sütunu</th></tr></thead>"
                                        "{{#Fr_R3}}<tr><td>{{ASI_ADI}}</td></tr>{{/Fr_R3}}</table>");
    // Five rows fit on the first page.
    Fixture few(5);
    QCOMPARE(few.prepare(text).pageCount(), 1);

    // 250 one-cell rows run to at least three pages, so page breaks are exercised.
    Fixture many(250);
    const report::ReportDocument doc = many.prepare(text);
    const QStringList pages = pdfPages(doc, dir_.filePath("uzun.pdf"));
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(doc.pageCount(), pages.size());
    const QString count = QString::number(pages.size());
    // Each page must repeat the header frame, the table's thead row and its own "Sayfa i / n"
    // footer, with i counting from 1.
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        QVERIFY2(page.contains(QStringLiteral("Işıl Veteriner Kliniği BAŞLIK")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Aşı sütunu")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(count)), qPrintable(page));
    }
    // Every row printed once, none lost at a page break.
    const QString all = pages.join('\n');
    // \b stops "Kuduz aşısı 1" from also matching rows 10 to 19 and 100 to 199. A count of one for
    // the first, a middle and the last row shows none is lost or printed twice at a break.
    for (int i : {1, 100, 250})
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("Kuduz aşısı %1\\b").arg(i))), 1);
}

void TestReportEngine::printerAndPdfPrintTheSamePages() {
    // One layout serves every device: a printer of four times the PDF's resolution gets the same
    // pages, and the page numbers written into the parsed header and footer stay right when the
    // count has more digits than the page (two numbers on one line, one of them twice).
    QString body;
    // 700 lines give at least 12 pages, so the page count has two digits while pages 1 to 9 have
    // one. That is the case the comment above describes.
    for (int i = 1; i <= 700; ++i)
        body += QStringLiteral("<p>Satır %1 çğıöşü</p>").arg(i);
    // Built directly from a body, a header, a footer and an empty picture map, without a template.
    // The @@ tokens are the page markers this constructor takes.
    const report::ReportDocument doc(body, QStringLiteral("<p>Baş @@SAYFA@@ / @@SAYFA_SAYISI@@</p>"),
                                     QStringLiteral("<p>Sayfa @@SAYFA@@ / @@SAYFA_SAYISI@@ (@@SAYFA@@)</p>"),
                                     {});
    const QStringList pdf = pdfPages(doc, dir_.filePath("paylasilan.pdf"));
    QVERIFY2(pdf.size() >= 12, qPrintable(QString::number(pdf.size())));
    QCOMPARE(doc.pageCount(), pdf.size());
    // The printer writes PDF so its pages can be read back with the same tool as the export.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath("yazici.pdf"));
    // The printer gets the report's page setup before print(), so its pages match the layout.
    report::setReportPage(printer);
    QVERIFY(doc.print(printer));
    const QStringList printed = pdfText(dir_.filePath("yazici.pdf"));
    QCOMPARE(printed.size(), pdf.size());
    const QString count = QString::number(pdf.size());
    for (int i = 0; i < pdf.size(); ++i) {
        const QString page = pdf[i].simplified();
        const QString n = QString::number(i + 1);
        // After simplified() each page is one line: the header comes first and the footer last.
        // arg(n, count) fills %1 in both places in the footer.
        QVERIFY2(page.startsWith(QStringLiteral("Baş %1 / %2 ").arg(n, count)), qPrintable(page));
        QVERIFY2(page.endsWith(QStringLiteral(" Sayfa %1 / %2 (%1)").arg(n, count)), qPrintable(page));
        QCOMPARE(printed[i].simplified(), page);
    }
    // The last line is on the last page, whose number equals the page count, so pagesContaining
    // numbers pages from 1.
    QCOMPARE(doc.pagesContaining(QStringLiteral("Satır 700 ")), QList<int>{int(pdf.size())});

    // A range picked in the print dialog prints those pages alone, numbered as in the whole report.
    printer.setOutputFileName(dir_.filePath("aralik.pdf"));
    // Pages 3 to 5 inclusive, giving three pages. They compare equal to entries 2 to 4 of the full
    // export, so their page numbers are those of the whole report.
    QVERIFY(doc.print(printer, {}, 3, 5));
    const QStringList range = pdfText(dir_.filePath("aralik.pdf"));
    QCOMPARE(range.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(range[i].simplified(), pdf[i + 2].simplified());
}

void TestReportEngine::missingTemplateGivesEmptyReport() {
    Fixture f(2);
    report::Report r;
    // The template is loaded first, so the empty result below can only come from the failed load
    // clearing it.
    r.loadFromText(QString::fromUtf8(kFrame));
    // A load empties the report before it looks for the file.
    QVERIFY(!r.loadFromFile(dir_.filePath("yok.fr3")));
    QVERIFY(r.templateText().isEmpty());
    const report::ReportDocument doc = r.prepare(f.module);
    QVERIFY(doc.isEmpty());
    // Even an empty document exports one blank page.
    const QStringList pages = pdfPages(doc, dir_.filePath("bos.pdf"));
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.first().trimmed().isEmpty(), qPrintable(pages.first()));

    QFile file(dir_.filePath("var.fr3"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>{{Fr_R1.HASTA_ADI}}</p>");
    file.close();
    // A successful load after a failed one replaces the empty template with the file's content.
    QVERIFY(r.loadFromFile(file.fileName()));
    QCOMPARE(plain(r.prepare(f.module)), QStringLiteral("Şükrü Çığ ÖĞÜ"));
}

void TestReportEngine::namesResolve_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // Unknown names print nothing. A name without a dataset, used outside any section, also prints
    // nothing. The known field beside them still prints.
    QTest::newRow("unknown field") << "a{{YOK}}b {{Fr_R1.YOK}}c {{Fr_R1.HASTA_ADI}}"
                                   << "ab c Şükrü Çığ ÖĞÜ";
    // A section over an unknown dataset is false, and a field of that dataset is empty.
    QTest::newRow("unknown dataset") << "a{{#Fr_R9}}x{{/Fr_R9}}b{{Fr_R9.HASTA_ADI}}c"
                                     << "abc";
    // Fr_R4 has no data source, so its section is skipped and its inverted section prints.
    QTest::newRow("unassigned dataset") << "a{{#Fr_R4}}x{{/Fr_R4}}{{^Fr_R4}}y{{/Fr_R4}}b"
                                        << "ayb";
    QTest::newRow("names without regard to case") << "{{fr_r1.hasta_adi}}"
                                                  << "Şükrü Çığ ÖĞÜ";
    // Fields not found in the inner row come from the enclosing Fr_R1 row. With two vaccinations
    // the inner section runs twice.
    QTest::newRow("outer row inside a section")
        << "{{#Fr_R1}}{{#Fr_R3}}{{HASTA_ADI}}/{{ASI_ADI}};{{/Fr_R3}}{{/Fr_R1}}"
        << "Şükrü Çığ ÖĞÜ/Kuduz aşısı 1;Şükrü Çığ ÖĞÜ/Kuduz aşısı 2;";
    // NOTU is empty in both rows, so the inverted section prints "-" once per row, giving "--".
    QTest::newRow("empty field is false") << "{{#Fr_R3}}{{#NOTU}}x{{/NOTU}}{{^NOTU}}-{{/NOTU}}{{/Fr_R3}}"
                                          << "--";
    // An unclosed section is printed as written rather than dropped.
    QTest::newRow("broken tag shows the template") << "a {{#Fr_R3}} b"
                                                   << "a {{#Fr_R3}} b";
}

void TestReportEngine::namesResolve() {
    QFETCH(QString, text);
    QFETCH(QString, printed);
    // Two vaccinations per row, the count the expected strings above assume.
    Fixture f(2);
    QCOMPARE(plain(f.prepare(text)), printed);
}

void TestReportEngine::dateVariablesFromTheHandler() {
    Fixture f(1);
    // The same two names in three spellings, one of them inside a section, show that variables are
    // matched without regard to case and are visible within sections.
    const QString text =
        QStringLiteral("[{{Baslangic_Tarihi}}-{{BITIS_TARIHI}}]{{#Fr_R3}}({{bitis_tarihi}}){{/Fr_R3}}");
    // Elsewhere than the date-range window the two names are empty.
    QCOMPARE(plain(f.prepare(text)), QStringLiteral("[-]()"));
    // Captured by reference, so the later assignment is what the second callable returns.
    QString end = QStringLiteral("31.01.2026");
    f.module.setDateBoxes([] { return QStringLiteral("01.01.2026"); }, [&end] { return end; });
    QCOMPARE(plain(f.prepare(text)), QStringLiteral("[01.01.2026-31.01.2026](31.01.2026)"));
    // The boxes are read when the report is prepared, not when they were handed in.
    end = QStringLiteral("28.02.2026");
    QCOMPARE(plain(f.prepare(text)), QStringLiteral("[01.01.2026-28.02.2026](28.02.2026)"));
    // Only the two date names are variables: any other name gives no value at all, not an empty
    // string.
    QCOMPARE(f.module.variable(QStringLiteral("Baska")), std::nullopt);
    // Empty callables take the module back to the state before any boxes were given.
    f.module.setDateBoxes({}, {});
    QCOMPARE(plain(f.prepare(text)), QStringLiteral("[-]()"));
}

// Creates the application object that QTextDocument, QPrinter and QImage need, then runs the
// private slots in declaration order.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
