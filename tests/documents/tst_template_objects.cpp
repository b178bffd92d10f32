// The templates' barcode, chart and cross-tab objects on the practice's documents, and the templates
// written before those objects, which must print as they always did.
#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "documents/tarih.h"
#include "fixture/data_folder_fixture.h"
#include "patients/patient_records.h"
#include "report/report_engine.h"
#include "report/report_objects.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QFile>
#include <QLineSeries>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

QString sourceFile(const QString& relative) {
    return QStringLiteral(MOLVENA_SOURCE_DIR "/") + relative;
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What a prepared report holds as text: its body, header and footer.
QString printed(const report::ReportDocument& doc) {
    return doc.bodyHtml() + QStringLiteral("\n<!--header-->\n") + doc.headerHtml() +
           QStringLiteral("\n<!--footer-->\n") + doc.footerHtml();
}

// The barcodes zbar reads in a picture, as "TYPE text".
QStringList barcodesIn(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QTemporaryFile file;
    if (!file.open())
        return {"<no temporary file>"};
    file.write(QStringLiteral("P5\n%1 %2\n255\n").arg(grey.width()).arg(grey.height()).toLatin1());
    for (int y = 0; y < grey.height(); ++y)
        file.write(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    file.flush();
    QProcess reader;
    // The distribution's interpreter carries pyzbar; one found first on PATH may not.
    reader.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                   : QStringLiteral("python3"),
                 {sourceFile("tests/documents/read_barcodes.py"), file.fileName()});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {"<reader failed: " + QString::fromUtf8(reader.readAllStandardError()) + ">"};
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The barcodes on the report's first page, printed at 300 dots an inch.
QStringList barcodesOnPage(const report::ReportDocument& doc) {
    QImage first;
    doc.renderPages(300, [&first](int page, int, const QImage& image) {
        if (page == 1)
            first = image;
        return false;
    });
    return barcodesIn(first);
}

// The pictures a report's objects put on its pages.
int objectPictures(const report::ReportDocument& doc) {
    int count = 0;
    for (const auto& [url, image] : doc.images())
        if (url.toString().startsWith(QLatin1String("nesne:")) && !image.isNull() &&
            doc.bodyHtml().contains(QStringLiteral("src=\"%1\"").arg(url.toString())))
            ++count;
    return count;
}

// The cells, row by row, of the document's table whose first cell holds `first`.
QList<QStringList> tableStartingWith(QTextDocument& doc, const QString& first) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextTable* table = QTextCursor(b).currentTable();
        if (!table || table->cellAt(0, 0).firstCursorPosition().block().text() != first)
            continue;
        QList<QStringList> rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
                cell.setPosition(table->cellAt(r, c).lastCursorPosition().position(),
                                 QTextCursor::KeepAnchor);
                row << cell.selectedText().trimmed();
            }
            rows << row;
        }
        return rows;
    }
    return {};
}

} // namespace

class TestTemplateObjects : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oldTemplatesPrintUnchanged_data();
    void oldTemplatesPrintUnchanged();
    void microchipBarcodeReadsBack_data();
    void microchipBarcodeReadsBack();
    void barcodeOfTextItCannotHold();
    void crossTabCellsAreTheStatistics();
    void chartsDrawTheRows();

  private:
    // The card's datasets on patient `id`, handed to the report datasets as the card's documents do.
    void assignPatient(int id, const QString& fileName);
    // The monthly statistics of March 2026 as Fr_R1.
    void assignMonth();
    report::ReportDocument prepareFile(const QString& path);

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<data::Dataset> statistics_;
    std::unique_ptr<data::DataSource> statisticsSource_;
};

void TestTemplateObjects::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->execRegistry({"UPDATE FIRMA_TANIM SET UNVANI = 'Işıklı Veteriner Kliniği', IL = 'Ankara' "
                           "WHERE FIRMA_KODU = 'TEST'"});
    folder_->exec({
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO TUR (ID, TUR) VALUES (3, 'Kuş')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (1, 'Kuduz')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (2, 'Karma Aşı')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (3, 'Lösemi')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, CHIPID, HS_ADI_UNVANI) VALUES "
        "(1, 'Şirin Gülüş', 1, '900123456789012', 'İsmail Çağlayan')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI) VALUES (2, 'Karabaş', 2, 'Ayşe Öztürk')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (3, 'Duman', 2)",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (4, 'Maviş', 3)",
        // Şirin's weights: two done, one done without a weight, one pending.
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, ATES, NABIZ, SOLUNUM, GERCEKLESME) VALUES "
        "(1, 1, '2026-01-10', 4.10, 38.5, 120, 24, 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, ATES, NABIZ, SOLUNUM, GERCEKLESME) VALUES "
        "(2, 1, '2026-03-14', 4.35, 39.1, 130, 28, 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, GERCEKLESME) VALUES (3, 1, '2026-04-01', 4.90, "
        "'BEKLİYOR')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, ATES, GERCEKLESME) VALUES (4, 1, '2026-02-01', 38.8, "
        "'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, GERCEKLESME) VALUES (5, 2, '2026-03-05', 'YAPILDI')",
        // Karabaş was weighed once: no trend to draw.
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, GERCEKLESME) VALUES (6, 2, '2026-02-20', 20.5, "
        "'YAPILDI')",
        // March's vaccinations: Şirin twice against rabies (counted once), a pending one not counted.
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (1, 1, 1, '2026-03-05', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (2, 1, 1, '2026-03-20', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (3, 1, 2, '2026-03-10', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (4, 2, 1, '2026-03-05', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (5, 3, 1, '2026-03-06', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (6, 3, 2, '2026-03-07', "
        "'BEKLİYOR')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (7, 4, 3, '2026-03-08', "
        "'YAPILDI')",
    });
}

void TestTemplateObjects::init() {
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestTemplateObjects::cleanup() {
    statisticsSource_.reset();
    statistics_.reset();
    session_.reset();
}

void TestTemplateObjects::assignPatient(int id, const QString& fileName) {
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::openPatient(m, id));
    for (data::Dataset* ds :
         {&m.Tbl_Muayene, &m.Tbl_Asi_Karti, &m.Tbl_Ilac_Karti, &m.Tbl_Tahlil_Karti, &m.Tbl_Operasyon_Karti})
        if (!ds->isOpen())
            ds->open();
    TFrm_DataModule_Rapor& r = session_->reports();
    r.Fr_R1.setDataSource(&m.Ds_Hasta_Karti);
    r.Fr_R2.setDataSource(&session_->registry().Ds_Firmalar);
    if (fileName == QLatin1String("asi_karti.fr3")) {
        r.Fr_R3.setDataSource(&m.Ds_Asi_Karti);
        return;
    }
    r.Fr_R3.setDataSource(&m.Ds_Muayene);
    r.Fr_R4.setDataSource(&m.Ds_Asi_Karti);
    r.Fr_R5.setDataSource(&m.Ds_Ilac_Karti);
    r.Fr_R6.setDataSource(&m.Ds_Tahlil_Karti);
    r.Fr_R7.setDataSource(&m.Ds_Operasyon_Karti);
}

void TestTemplateObjects::assignMonth() {
    statistics_ =
        std::make_unique<data::Dataset>(QStringLiteral("Tbl_Istatistik"), session_->clinic().Tr_Liste);
    statistics_->setSelectSql(TFrm_Tarih::statementLines().join(QLatin1Char('\n')));
    statistics_->setParam(QStringLiteral("P1"), QStringLiteral("YAPILDI"));
    statistics_->setParam(QStringLiteral("T1"), QDate(2026, 3, 1));
    statistics_->setParam(QStringLiteral("T2"), QDate(2026, 3, 31));
    statistics_->open();
    statisticsSource_ = std::make_unique<data::DataSource>(*statistics_);
    session_->reports().Fr_R1.setDataSource(statisticsSource_.get());
    session_->reports().Fr_R2.setDataSource(&session_->registry().Ds_Firmalar);
    session_->reports().setDateBoxes([] { return QStringLiteral("01.03.2026"); },
                                     [] { return QStringLiteral("31.03.2026"); });
}

report::ReportDocument TestTemplateObjects::prepareFile(const QString& path) {
    report::Report r;
    r.loadFromFile(path);
    return r.prepare(session_->reports());
}

void TestTemplateObjects::oldTemplatesPrintUnchanged_data() {
    QTest::addColumn<QString>("fileName");
    for (const char* name : {"hasta_tanitim.fr3", "ozgecmis.fr3", "asi_karti.fr3", "aylik_rapor.fr3"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The templates as they were before the objects came, printed over the same data, give what they gave
// then, to the letter.
void TestTemplateObjects::oldTemplatesPrintUnchanged() {
    QFETCH(QString, fileName);
    if (fileName == QLatin1String("aylik_rapor.fr3"))
        assignMonth();
    else
        assignPatient(1, fileName);
    const QString dir = sourceFile(QStringLiteral("tests/documents/templates_before/"));
    const QString got = printed(prepareFile(dir + fileName));
    const QString expectedPath =
        dir + QString(fileName).replace(QStringLiteral(".fr3"), QStringLiteral(".printed"));
    QVERIFY(got.contains(QStringLiteral("Işıklı Veteriner Kliniği")));
    QCOMPARE(got, readText(expectedPath));
}

void TestTemplateObjects::microchipBarcodeReadsBack_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("identity card") << "hasta_tanitim.fr3";
    QTest::newRow("vaccination card") << "asi_karti.fr3";
}

// The chip number printed as a barcode on the page is read back by an independent reader (zbar), as
// a scanner at the desk would read the paper.
void TestTemplateObjects::microchipBarcodeReadsBack() {
    QFETCH(QString, fileName);
    assignPatient(1, fileName);
    const report::ReportDocument doc = prepareFile(sourceFile("Rapor/" + fileName));
    QCOMPARE(barcodesOnPage(doc), QStringList{"CODE128 900123456789012"});
    // A patient without a chip number gets no barcode, and nothing else printed changes for it.
    assignPatient(2, fileName);
    const report::ReportDocument none = prepareFile(sourceFile("Rapor/" + fileName));
    QVERIFY(!none.bodyHtml().contains(QStringLiteral("<img src=\"nesne:")));
    QCOMPARE(barcodesOnPage(none), QStringList());
}

// What Code 128 cannot hold gives no picture rather than a wrong one; what it can, reads back whole.
void TestTemplateObjects::barcodeOfTextItCannotHold() {
    QVERIFY(report::barcodeImage(QString()).isNull());
    QVERIFY(report::barcodeImage(QStringLiteral("Işık 12")).isNull()); // "ı" and "ş" are no Latin-1
    const QImage ok = report::barcodeImage(QStringLiteral("TR-0042/ab"));
    QVERIFY(!ok.isNull());
    QCOMPARE(barcodesIn(ok), QStringList{"CODE128 TR-0042/ab"});
}

// The cross-tab of the monthly statistics: one cell per species and vaccine, each the statistics' own
// count; totals by species, by vaccine and in all.
void TestTemplateObjects::crossTabCellsAreTheStatistics() {
    assignMonth();
    const report::ReportDocument doc = prepareFile(sourceFile("Rapor/aylik_rapor.fr3"));
    QTextDocument page;
    page.setHtml(doc.bodyHtml());
    const QList<QStringList> table = tableStartingWith(page, QStringLiteral("Tür / Aşı"));
    QVERIFY2(!table.isEmpty(), qPrintable(doc.bodyHtml()));
    // From the statistics themselves: the vaccination rows.
    QMap<QString, QString> expected;
    data::Dataset& stats = *statistics_;
    stats.fetchAll();
    for (int r = 0; r < stats.fetchedCount(); ++r)
        if (stats.value(r, stats.fieldIndex("ASI")).toInt() > 0)
            expected[stats.value(r, stats.fieldIndex("TUR")).toString() + "|" +
                     stats.value(r, stats.fieldIndex("ASI_ADI")).toString()] =
                stats.value(r, stats.fieldIndex("ASI")).toString();
    QCOMPARE(expected,
             (QMap<QString, QString>{
                 {"Kedi|Karma Aşı", "1"}, {"Kedi|Kuduz", "1"}, {"Köpek|Kuduz", "2"}, {"Kuş|Lösemi", "1"}}));
    const QStringList heads = table.first();
    QCOMPARE(heads, (QStringList{"Tür / Aşı", "Karma Aşı", "Kuduz", "Lösemi", "Toplam"}));
    QMap<QString, QString> cells;
    for (int r = 1; r < table.size() - 1; ++r)
        for (int c = 1; c < heads.size() - 1; ++c)
            if (!table[r][c].isEmpty())
                cells[table[r][0] + "|" + heads[c]] = table[r][c];
    QCOMPARE(cells, expected);
    QCOMPARE(table.size(), 5);                      // heads, three species, totals
    QCOMPARE(table[1].last(), QStringLiteral("2")); // Kedi
    QCOMPARE(table.last(), (QStringList{"Toplam", "1", "3", "1", "5"}));
}

// The monthly bar chart sums each count per species; the history report's weight chart draws the
// done examinations' weights, and a patient weighed less than twice gets neither chart nor heading.
void TestTemplateObjects::chartsDrawTheRows() {
    assignMonth();
    const report::ReportDocument month = prepareFile(sourceFile("Rapor/aylik_rapor.fr3"));
    QCOMPARE(objectPictures(month), 1);
    const std::unique_ptr<QChart> bars =
        report::chartOf(*statistics_, "Cubuk", {"TUR", "MUAYENE:Muayene edilen hasta", "ASI:Aşılama"});
    QVERIFY(bars);
    auto* series = qobject_cast<QBarSeries*>(bars->series().value(0));
    QVERIFY(series);
    QCOMPARE(qobject_cast<QBarCategoryAxis*>(bars->axes(Qt::Horizontal).value(0))->categories(),
             (QStringList{"Kedi", "Köpek", "Kuş"}));
    QCOMPARE(series->barSets().size(), 2);
    QCOMPARE(series->barSets()[0]->label(), QStringLiteral("Muayene edilen hasta"));
    QList<double> examined, vaccinated;
    for (int i = 0; i < 3; ++i) {
        examined << series->barSets()[0]->at(i);
        vaccinated << series->barSets()[1]->at(i);
    }
    QCOMPARE(examined, (QList<double>{1, 1, 0}));
    QCOMPARE(vaccinated, (QList<double>{2, 2, 1}));

    assignPatient(1, "ozgecmis.fr3");
    const report::ReportDocument history = prepareFile(sourceFile("Rapor/ozgecmis.fr3"));
    QVERIFY(history.bodyHtml().contains(QStringLiteral("Kilo Takibi")));
    QCOMPARE(objectPictures(history), 1);
    const std::unique_ptr<QChart> line = report::chartOf(session_->clinic().Tbl_Muayene, "Cizgi",
                                                         {"TARIH", "KILO:Kilo (kg)", "GERCEKLESME=YAPILDI"});
    auto* points = qobject_cast<QLineSeries*>(line->series().value(0));
    QVERIFY(points);
    QStringList drawn;
    for (const QPointF& p : points->points())
        drawn << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString("dd.MM.yyyy") + "=" +
                     QString::number(p.y());
    QCOMPARE(drawn, (QStringList{"10.01.2026=4.1", "14.03.2026=4.35"}));

    assignPatient(2, "ozgecmis.fr3");
    const report::ReportDocument none = prepareFile(sourceFile("Rapor/ozgecmis.fr3"));
    QVERIFY(!none.bodyHtml().contains(QStringLiteral("Kilo Takibi")));
    QCOMPARE(objectPictures(none), 0);
}

QTEST_MAIN(TestTemplateObjects)
#include "tst_template_objects.moc"
