// The preview's own tools on the history report: the prepared report saved and opened again without
// the database, the outline of its sections, the quick export and the tools menu.
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "patients/patient_records.h"
#include "report/outline_panel.h"
#include "report/report_engine.h"
#include "report/report_file.h"
#include "report/report_preview.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

using fixture::GuiDriver;
using report::ReportPreview;

namespace {

// Drives the report preview through the GUI driver on a history report prepared from a seeded
// clinic database. The results are then checked against independent readers: page images drawn at
// 72 dpi, the ink on them, the file bytes, and the text pdftotext pulls from an exported PDF.
// initTestCase seeds the shared data folder once, while init and cleanup give each test a fresh
// GUI driver, signed-in session and settings folder. The anonymous-namespace helpers build and
// take apart report files by hand: an eight-byte mark, big-endian major, minor and body size, a
// SHA-256 over those and the body, then the compressed chunk stream. That lets tests write files
// damaged, older or newer than the program writes.
const QString kTitle = QStringLiteral("Hasta Özgeçmiş Raporu");
// The section titles in the order the history report shows them; the outline, the PDF text and the
// heading count are all checked against this list, so a change to the template's headings must be
// mirrored here.
const QStringList kSections{"Hasta ve Sahibi", "Özgeçmiş",  "Muayeneler",  "Aşılar",
                            "Reçeteler",       "Tahliller", "Operasyonlar"};

// Encodes a solid image as PNG bytes in memory, for the patient photograph in the database and the
// one image of a hand-made document; a failed save leaves the array empty.
QByteArray png(int w, int h, Qt::GlobalColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every page of the report as the preview lays it out on `page`, at a resolution that shows the text.
QList<QImage> pageImages(const report::ReportDocument& document, const QPageLayout& page) {
    // At 72 dpi one pixel is one point, so an A5 landscape page of 210 by 148 mm comes out near
    // 595 by 420 pixels.
    constexpr int dpi = 72;
    QList<QImage> images;
    const QRect paper = page.paintRectPixels(dpi);
    // Pages are numbered from 1, so the loop includes pageCount itself; the count is asked for
    // this layout, so another paper gives another number of images.
    for (int n = 1; n <= document.pageCount(page); ++n) {
        QImage image(page.fullRectPixels(dpi).size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The page is drawn relative to the printable area, so the painter is moved to the
        // margins' top-left; the white border left around it is the margin.
        painter.translate(paper.topLeft());
        document.drawPage(painter, page, n, dpi);
        painter.end();
        images << image;
    }
    return images;
}

// Counts pixels with gray below 128 on every second row and column, a quarter of all pixels: a
// fully black 100 by 100 image gives 50 times 50, that is 2500.
int ink(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// Returns an empty array when the file can't be opened, so callers see empty content rather than
// an error.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed QVERIFY here returns only from this helper; the test is marked failed, but the
    // caller goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A report file as another version of the program would write it: the head of the file's form over
// `chunks` (tag, bytes) and `body` in place of the packed chunks when one is given.
QByteArray reportFile(quint16 major, const QList<QPair<QByteArray, QByteArray>>& chunks,
                      const QByteArray& body = {}, quint16 minor = 7) {
    // Each chunk goes into the stream as tag then bytes, both length-prefixed QByteArrays at the
    // Qt 6.0 stream format, which is what chunksOf reads back.
    QByteArray unpacked;
    QDataStream out(&unpacked, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    for (const auto& [tag, bytes] : chunks)
        out << tag << bytes;
    // An empty body means no override, so this can't write an empty packed body; with no chunks
    // and no body the packed bytes are qCompress of an empty array.
    const QByteArray packed = body.isEmpty() ? qCompress(unpacked) : body;
    // Eight bytes: major at offset 0, minor at 2, packed size at 4, all big-endian; after the
    // eight-byte mark they sit at file offsets 8 to 15, so the major's low byte is byte 9.
    QByteArray versions(8, Qt::Uninitialized);
    qToBigEndian<quint16>(major, versions.data());
    qToBigEndian<quint16>(minor, versions.data() + 2);
    // The size is that of the packed body, so a byte appended after the body leaves the header's
    // size one short of what follows.
    qToBigEndian<quint32>(quint32(packed.size()), versions.data() + 4);
    // The hash covers the version bytes as well as the body; a body passed in whole still gets a
    // correct hash, which lets tests reach the checks behind it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(versions);
    hash.addData(packed);
    // Mark, versions, the 32-byte hash and the body in that order: 8 + 8 + 32 = 48 bytes before
    // the body.
    return QByteArray("\x89MRP\r\n\x1a\n", 8) + versions + hash.result() + packed;
}

// The chunks of a file this version writes, to be written again in another form.
QList<QPair<QByteArray, QByteArray>> chunksOf(const QByteArray& file) {
    QList<QPair<QByteArray, QByteArray>> chunks;
    // Skips the 48 head bytes and uncompresses the rest without checking hash or versions, so it
    // suits only files known to be good.
    const QByteArray unpacked = qUncompress(file.mid(8 + 8 + 32));
    QDataStream in(unpacked);
    in.setVersion(QDataStream::Qt_6_0);
    // Chunks keep their order in the file; the tests rely on it, dropping the second chunk and
    // reading the last as the pages chunk.
    while (!in.atEnd()) {
        QByteArray tag, bytes;
        in >> tag >> bytes;
        chunks.append({tag, bytes});
    }
    return chunks;
}

// The chunks without those tagged `tag`.
QList<QPair<QByteArray, QByteArray>> without(QList<QPair<QByteArray, QByteArray>> chunks,
                                             const QByteArray& tag) {
    // Removes every chunk with that tag, not just the first; the list is taken by value, so the
    // caller's list is left as it was.
    chunks.removeIf([&tag](const QPair<QByteArray, QByteArray>& c) { return c.first == tag; });
    return chunks;
}

// A "pages" chunk: the mark of the fonts the pages were laid out with, the page count, no headings.
QByteArray pagesChunk(const QByteArray& fonts, qint32 pages) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The trailing zero is the heading count, so files built with this chunk carry no headings.
    out << fonts << pages << qint32(0);
    return bytes;
}

// With more than one pages chunk the last one's mark wins; with none the result is an empty array.
QByteArray fontsIn(const QList<QPair<QByteArray, QByteArray>>& chunks) {
    QByteArray fonts;
    for (const auto& [tag, bytes] : chunks)
        if (tag == "pages") {
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_6_0);
            in >> fonts;
        }
    return fonts;
}

// The page where each line of the PDF's text starts with a section's name.
QMap<QString, int> sectionPagesInPdf(const QString& pdf) {
    QProcess p;
    // -layout keeps each heading on its own line, and the text goes to standard output with a form
    // feed between pages.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Waits up to 60 seconds; if the tool is still running, whatever output was read by then is
    // used as it is.
    p.waitForFinished(60000);
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    QMap<QString, int> found;
    // The list is indexed from 0 but the map stores 1-based page numbers, as the outline shows
    // them.
    for (int i = 0; i < pages.size(); ++i)
        for (const QString& line : pages[i].split('\n'))
            if (kSections.contains(line.trimmed()) && !found.contains(line.trimmed()))
                found[line.trimmed()] = i + 1;
    return found;
}

} // namespace

// QTest runs the private slots in declaration order, with init before and cleanup after every
// test; a slot ending in _data supplies the rows for the slot of the same name.
class TestPreview : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedReportOpensWithTheSamePagesWithoutTheDatabase();
    void refusedFilesLeaveTheReportShown_data();
    void refusedFilesLeaveTheReportShown();
    void savedPageCountHoldsOnlyForTheFontsItWasMadeWith_data();
    void savedPageCountHoldsOnlyForTheFontsItWasMadeWith();
    void outlineListsTheSectionsWithTheirPages();
    void quickExportWritesTheLastFormatToTheLastFolder();
    void toolsTellTheFactsAndSetTheQuickExport();

  private:
    // The history report of the patient with the long history, prepared from the database.
    report::ReportDocument history();
    std::unique_ptr<ReportPreview> preview(const report::ReportDocument& document);
    QString settingValue(settings::Setting setting) const;

    // The seeded data folder, built once in initTestCase and kept for every test.
    std::unique_ptr<fixture::DataFolder> folder_;
    // A signed-in session per test; history needs it, and the saved-file test resets it to work
    // without the database.
    std::unique_ptr<fixture::SignedIn> session_;
    // Answers dialogs with what saveAs, openFile and chooseFolder set beforehand, and records the
    // messages shown and the file questions asked.
    std::unique_ptr<GuiDriver> gui_;
    // One temporary folder for the whole run, holding each test's settings and written files;
    // files persist between tests, which is why some are removed first.
    QTemporaryDir dir_;
};

void TestPreview::initTestCase() {
    // Fails the whole case, not one test, since the outline test reads pages back from an exported
    // PDF with this tool.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext is missing: run scripts/install-deps");
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->execRegistry(
        {"UPDATE FIRMA_TANIM SET UNVANI = 'Işıklı Veteriner Kliniği' WHERE FIRMA_KODU = 'TEST'"});
    QStringList sql{
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Köpek')",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Dr. Çağrı Öğüt')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (1, 'Kuduz')",
        "INSERT INTO ILAC_TANIM (ID, ILAC_ADI) VALUES (1, 'Amoksisilin')",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM) VALUES (1, 'Hemoglobin')",
        "INSERT INTO OPERASYON_TANIM (ID, OPERASYON) VALUES (1, 'Kısırlaştırma')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI) VALUES (1, 'Karabaş', 1, 'Ayşe Öztürk')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (1, 1, 1, '2026-03-05', "
        "'YAPILDI')",
        "INSERT INTO ILAC_KARTI (ID, HASTA_ID, ILAC_TANIM_ID, TARIH, RECETE_NO) VALUES (1, 1, 1, "
        "'2026-03-05', "
        "'R-0042')",
        "INSERT INTO TAHLIL_KARTI (ID, HASTA_ID, TAHLIL_TANIM_ID, TARIH, SONUC) VALUES (1, 1, 1, "
        "'2026-03-05', "
        "'Normal')",
        "INSERT INTO OPERASYON_KARTI (ID, HASTA_ID, OPERASYON_TANIM_ID, TARIH) VALUES (1, 1, 1, "
        "'2026-03-10')",
    };
    // Enough examinations for several pages, so the later sections start on later pages.
    for (int i = 0; i < 160; ++i)
        sql << QStringLiteral("INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, MUAYENE_NEDENI, GERCEKLESME) VALUES "
                              "(%1, 1, '2024-01-01', 'Rutin kontrol %2', 'YAPILDI')")
                   .arg(100 + i)
                   .arg(i + 1);
    // The 160 examinations get IDs 100 to 259 and reasons numbered 1 to 160; the last, Rutin
    // kontrol 160, is what the find and the HTML export look for.
    folder_->exec(sql);
    // A session of its own only to store the photograph; it ends with this method, before any test
    // signs in.
    fixture::SignedIn s(*folder_);
    fb::Transaction tr(s.clinic().Tr_Kayit.connection());
    // The picture goes in as a bound parameter because it is binary; it becomes the report's
    // single image, which the saved-file test counts.
    fb::Statement picture(tr, "UPDATE HASTA SET RESIM = :R WHERE ID = 1");
    picture.setParam("R", png(120, 90, Qt::darkCyan));
    picture.execute();
    tr.commit();
}

void TestPreview::init() {
    gui_ = std::make_unique<GuiDriver>();
    // Each test signs in afresh, so a test that drops its session leaves the next one unharmed.
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    // Settings of their own for each test: what one remembers is not another's start.
    QDir(dir_.filePath("Ayarlar")).removeRecursively();
    QVERIFY(QDir().mkpath(dir_.filePath("Ayarlar")));
    // Points the program at this folder so what a preview remembers lands there, where
    // settingValue reads it.
    session::setSettingsFolder(dir_.filePath("Ayarlar"));
}

void TestPreview::cleanup() {
    // Undoes init in reverse order, starting with the settings folder.
    session::setSettingsFolder({});
    session_.reset();
    gui_.reset();
}

report::ReportDocument TestPreview::history() {
    TFrm_DataModule& m = session_->clinic();
    // With the patient not found the result is an empty document rather than a failure; the
    // caller's checks then fail.
    if (!patients::openPatient(m, 1))
        return {};
    TFrm_DataModule_Rapor& module = session_->reports();
    // Sources and report datasets are paired by position, Ds_Hasta_Karti with Fr_R1, Ds_Firmalar
    // with Fr_R2 and so on; both arrays and the loop bound must stay at seven together.
    data::DataSource* sources[] = {&m.Ds_Hasta_Karti,    &session_->registry().Ds_Firmalar,
                                   &m.Ds_Muayene,        &m.Ds_Asi_Karti,
                                   &m.Ds_Ilac_Karti,     &m.Ds_Tahlil_Karti,
                                   &m.Ds_Operasyon_Karti};
    data::ReportDataset* sets[] = {&module.Fr_R1, &module.Fr_R2, &module.Fr_R3, &module.Fr_R4,
                                   &module.Fr_R5, &module.Fr_R6, &module.Fr_R7};
    for (int i = 0; i < 7; ++i) {
        // Opens only datasets not yet open, so one already opened with the patient is not opened
        // again.
        if (!sources[i]->dataset().isOpen())
            sources[i]->dataset().open();
        sets[i]->setDataSource(sources[i]);
    }
    report::Report r;
    // The template is read from the source tree, so the test runs against the template the program
    // itself uses.
    r.loadFromFile(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor/ozgecmis.fr3"));
    return r.prepare(module);
}

std::unique_ptr<ReportPreview> TestPreview::preview(const report::ReportDocument& document) {
    // The source carries only the title; the window title and the quick export's file name are
    // both built from it.
    auto p = std::make_unique<ReportPreview>(document, report::PreviewSource{kTitle, {}, {}, {}});
    // Shown, because isVisible on the outline panel is only true inside a visible window.
    p->show();
    return p;
}

QString TestPreview::settingValue(settings::Setting setting) const {
    // A fresh AppSettings over the folder set in init is built for each read.
    return settings::AppSettings(dir_.filePath("Ayarlar")).value(setting);
}

void TestPreview::savedReportOpensWithTheSamePagesWithoutTheDatabase() {
    const QString path = dir_.filePath("ozgecmis.mrp");
    // Another paper than the templates' own: the page setup goes into the file too.
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(15, 12, 15, 12),
                         QPageLayout::Millimeter);
    // Filled inside the block so the first preview and its database-backed document are gone
    // before the file is opened.
    QList<QImage> before;
    {
        auto original = preview(history());
        original->setPageLayout(a5);
        // The examinations make the A5 report run to six pages or more, so the comparison covers
        // several pages rather than one.
        QVERIFY(original->pageCount() >= 6);
        before = pageImages(original->document(), a5);
        // saveAs sets the answer the next save dialog receives, so it must come before the action
        // is triggered.
        gui_->saveAs(path);
        GuiDriver::find<QAction>(original.get(), "actKaydet")->trigger();
        QVERIFY(QFileInfo(path).size() > 0);
    }
    // Later, on a workstation without the clinic's database.
    session_.reset();
    // The preview starts on another document, so the checks below pass only if opening replaced
    // it.
    auto later = preview(report::ReportDocument(QStringLiteral("<p>Başka bir rapor</p>"), {}, {}, {}));
    gui_->openFile(path);
    GuiDriver::find<QAction>(later.get(), "actAc")->trigger();
    // An empty list means the file opened without any message; on failure the messages shown are
    // printed.
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    QCOMPARE(gui_->fileQuestions().last().filter, QStringLiteral("Molvena Raporu (*.mrp)"));
    QCOMPARE(later->pageLayout().pageSize().id(), QPageSize::A5);
    QCOMPARE(later->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(later->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(15, 12, 15, 12));
    QCOMPARE(later->pageCount(), before.size());
    QCOMPARE(later->currentPage(), 1);
    QCOMPARE(later->windowTitle(), QStringLiteral("Önizleme - ") + kTitle);
    QCOMPARE(later->document().images().size(), 1); // the patient's photograph
    // A saved report has no template to edit.
    QVERIFY(!GuiDriver::find<QAction>(later.get(), "actDuzenle")->isEnabled());
    // Drawn from the page count and headings kept in the file, each page laid out only as far as
    // it is drawn: the same pages.
    const QList<QImage> after = pageImages(later->document(), later->pageLayout());
    for (int i = 0; i < before.size(); ++i) {
        // Each page must carry ink, more than 500 sampled dark pixels, so two blank pages can't
        // pass as equal.
        QVERIFY2(ink(before[i]) > 500, qPrintable(QString::number(i + 1)));
        QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
    }
    // A file of the first form has no page count: it is laid out whole, to the same pages.
    const QString older = dir_.filePath("eski.mrp");
    // Rebuilt from the saved chunks without the pages chunk, as major 1 minor 0, so only the
    // missing page count differs from the saved file.
    writeAll(older, reportFile(1, without(chunksOf(readAll(path)), "pages"), {}, 0));
    auto first = preview(report::ReportDocument());
    gui_->openFile(older);
    GuiDriver::find<QAction>(first.get(), "actAc")->trigger();
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    QCOMPARE(first->pageCount(), before.size());
    QCOMPARE(pageImages(first->document(), first->pageLayout()), before);
    // The headings read from the file must match those a whole layout finds, title and page alike.
    QCOMPARE(later->headings().size(), kSections.size());
    for (int i = 0; i < kSections.size(); ++i) {
        QCOMPARE(later->headings()[i].title, first->headings()[i].title);
        QCOMPARE(later->headings()[i].page, first->headings()[i].page);
    }
    // What it shows can be found and exported as any report.
    QVERIFY(later->findNext(QStringLiteral("Rutin kontrol 160")));
    // The last examination lies past the first page, so the view moving there shows the loaded
    // text is searchable.
    QVERIFY(later->currentPage() > 1);
}

void TestPreview::refusedFilesLeaveTheReportShown_data() {
    // An empty message marks the one row that must open; every other row must show exactly that
    // message with the file's path on the next line.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Rapor dosyası bozuk ya da eksik; açılamadı:");
    QTest::newRow("cut in half") << "half" << damaged;
    QTest::newRow("only the mark") << "mark" << damaged;
    QTest::newRow("a byte changed in the body") << "flip body" << damaged;
    QTest::newRow("the last byte changed") << "flip last" << damaged;
    QTest::newRow("the version changed") << "flip version" << damaged;
    QTest::newRow("a byte more") << "longer" << damaged;
    QTest::newRow("hash right, body no packed report") << "garbage" << damaged;
    QTest::newRow("hash right, no body chunk") << "no body" << damaged;
    QTest::newRow("hash right, a page count of none") << "no pages" << damaged;
    QTest::newRow("a PDF") << "pdf"
                           << "Bu dosya bir Molvena rapor dosyası değil:";
    QTest::newRow("empty") << "empty"
                           << "Bu dosya bir Molvena rapor dosyası değil:";
    QTest::newRow("a later major version")
        << "major 2"
        << "Bu rapor dosyası programın daha yeni bir sürümüyle kaydedilmiş; bu sürüm açamaz:";
    QTest::newRow("missing") << "missing"
                             << "Dosya okunamadı:";
    // A later minor version adds what this one does not know: it is passed over.
    QTest::newRow("a later minor version with a new chunk") << "minor"
                                                            << "";
}

void TestPreview::refusedFilesLeaveTheReportShown() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // The good file is written by the program itself; the damaged ones are built from its bytes or
    // its chunks.
    const QString good = dir_.filePath("iyi.mrp");
    const report::ReportDocument saved(QStringLiteral("<p>Kayıtlı rapor ŞĞÜ</p>"),
                                       QStringLiteral("<p>Üst</p>"), {},
                                       {{QUrl("resim:1"), QImage::fromData(png(8, 8, Qt::red))}});
    QVERIFY(report::writeReportFile(good, {QStringLiteral("Kayıtlı"), saved, report::reportPageLayout()}));
    QByteArray bytes = readAll(good);
    const QList<QPair<QByteArray, QByteArray>> chunks = chunksOf(bytes);
    // The good file must hold seven chunks; the no body row drops the second of them.
    QCOMPARE(chunks.size(), 7);
    const QString path = dir_.filePath("deneme.mrp");
    // Removed first because dir_ lives through every row, so the missing row finds no file left by
    // an earlier one.
    QFile::remove(path);
    // Flip body changes a byte two thirds in, past the 48-byte head and so inside the body; flip
    // version changes the major's low byte, yet the row expects damage, not a later version; mark
    // keeps only the eight-byte mark; no pages keeps the real font mark with a page count of 0.
    if (damage == "half")
        bytes.truncate(bytes.size() / 2);
    else if (damage == "mark")
        bytes.truncate(8);
    else if (damage == "flip body")
        bytes[bytes.size() * 2 / 3] = char(bytes[bytes.size() * 2 / 3] ^ 0x10);
    else if (damage == "flip last")
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    else if (damage == "flip version")
        bytes[9] = char(bytes[9] ^ 0x02);
    else if (damage == "longer")
        bytes.append('\0');
    else if (damage == "garbage")
        bytes = reportFile(1, {}, QByteArray(200, 'x'));
    else if (damage == "no body")
        bytes = reportFile(1, chunks.mid(0, 1) + chunks.mid(2));
    else if (damage == "no pages")
        bytes = reportFile(1, without(chunks, "pages") + QList<QPair<QByteArray, QByteArray>>{
                                                             {"pages", pagesChunk(fontsIn(chunks), 0)}});
    else if (damage == "pdf")
        bytes = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    else if (damage == "empty")
        bytes.clear();
    else if (damage == "major 2")
        bytes = reportFile(2, chunks);
    else if (damage == "minor")
        bytes = reportFile(1, chunks + QList<QPair<QByteArray, QByteArray>>{{"future", "anything"}});
    // For the missing row no file is written, so opening fails at reading.
    if (damage != "missing")
        writeAll(path, bytes);

    auto shown = preview(report::ReportDocument(QStringLiteral("<p>Gösterilen rapor</p>"), {}, {}, {}));
    gui_->openFile(path);
    GuiDriver::find<QAction>(shown.get(), "actAc")->trigger();
    // Only the later-minor row gets here; its unknown chunk is passed over and the saved report
    // replaces the shown one.
    if (message.isEmpty()) {
        QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
        QCOMPARE(shown->document().bodyHtml(), saved.bodyHtml());
        QCOMPARE(shown->document().images().first().second, saved.images().first().second);
        return;
    }
    // Exactly one message, its path in native separators.
    QCOMPARE(gui_->shownTexts(), QStringList{message + "\n" + QDir::toNativeSeparators(path)});
    QCOMPARE(gui_->shown().first().title, QStringLiteral("Uyarı"));
    // The report on screen and its window title stay as they were.
    QVERIFY(shown->document().bodyHtml().contains(QStringLiteral("Gösterilen rapor")));
    QCOMPARE(shown->windowTitle(), QStringLiteral("Önizleme - ") + kTitle);
}

void TestPreview::savedPageCountHoldsOnlyForTheFontsItWasMadeWith_data() {
    // The pages chunk is rewritten with the true font mark or 32 bytes of x; shown is the count
    // the preview must then report.
    QTest::addColumn<bool>("sameFonts");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("shown");
    QTest::newRow("as saved") << true << 1 << 1;
    // Taken as the file gives it: opening does not lay the whole report out to count again.
    QTest::newRow("the same fonts") << true << 3 << 3;
    // With another font mark the saved count is ignored and the one-paragraph body is laid out
    // afresh, to one page.
    QTest::newRow("other fonts") << false << 3 << 1;
}

void TestPreview::savedPageCountHoldsOnlyForTheFontsItWasMadeWith() {
    QFETCH(bool, sameFonts);
    QFETCH(int, pages);
    QFETCH(int, shown);
    const QString path = dir_.filePath("sayfa.mrp");
    const report::ReportDocument saved(QStringLiteral("<p>Kayıtlı rapor ŞĞÜ</p>"), {}, {}, {});
    QVERIFY(report::writeReportFile(path, {QStringLiteral("Kayıtlı"), saved, report::reportPageLayout()}));
    const QList<QPair<QByteArray, QByteArray>> chunks = chunksOf(readAll(path));
    const QByteArray fonts = fontsIn(chunks);
    // The font mark is 32 bytes; the x mark below keeps that length so only its content differs.
    QCOMPARE(fonts.size(), 32);
    // This version writes the pages chunk last, with the mark, one page and no headings for this
    // short body.
    QCOMPARE(chunks.last().second, pagesChunk(fonts, 1)); // as this version writes it
    // reportFile recomputes the hash, so the rewritten file is not taken as damaged and only the
    // page count and mark differ.
    writeAll(path,
             reportFile(1, without(chunks, "pages") +
                               QList<QPair<QByteArray, QByteArray>>{
                                   {"pages", pagesChunk(sameFonts ? fonts : QByteArray(32, 'x'), pages)}}));
    auto later = preview(report::ReportDocument());
    gui_->openFile(path);
    GuiDriver::find<QAction>(later.get(), "actAc")->trigger();
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    QCOMPARE(later->pageCount(), shown);
}

void TestPreview::outlineListsTheSectionsWithTheirPages() {
    auto shown = preview(history());
    // Column 0 holds each title and column 1 its page number as text.
    auto* outline = GuiDriver::find<report::OutlinePanel>(shown.get(), "Bolumler");
    QVERIFY(outline->isVisible());
    QStringList titles;
    QMap<QString, int> pages;
    for (int i = 0; i < outline->topLevelItemCount(); ++i) {
        titles << outline->topLevelItem(i)->text(0);
        pages[titles.last()] = outline->topLevelItem(i)->text(1).toInt();
    }
    QCOMPARE(titles, kSections);
    // The pages as an independent reader finds the headings in the exported PDF.
    const QString pdf = dir_.filePath("bolumler.pdf");
    gui_->saveAs(pdf);
    GuiDriver::find<QAction>(shown.get(), "exp_pdf")->trigger();
    // The outline's pages must equal where pdftotext finds each heading line, so the outline
    // agrees with the PDF rather than only with itself.
    QCOMPARE(pages, sectionPagesInPdf(pdf));
    // Aşılar follows the 160 examinations, so it must land on a later page than Muayeneler.
    QVERIFY2(pages["Aşılar"] > pages["Muayeneler"], qPrintable(QString::number(pages["Aşılar"])));

    // A click goes to the section's page.
    QTreeWidgetItem* vaccinations = outline->topLevelItem(int(kSections.indexOf("Aşılar")));
    // The click aims at the item's centre in viewport coordinates, which is what visualItemRect
    // returns.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                      outline->visualItemRect(vaccinations).center());
    QCOMPARE(shown->currentPage(), pages["Aşılar"]);

    // Smaller paper: more pages, and the outline follows.
    shown->setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    // A5 holds less per page, so the vaccinations heading moves later and the outline must follow
    // without reopening.
    QVERIFY2(outline->topLevelItem(int(kSections.indexOf("Aşılar")))->text(1).toInt() > pages["Aşılar"],
             qPrintable(outline->topLevelItem(int(kSections.indexOf("Aşılar")))->text(1)));

    // The button hides and shows it; a report without headings has none to show.
    GuiDriver::find<QAction>(shown.get(), "actBolumler")->trigger();
    QVERIFY(!outline->isVisible());
    GuiDriver::find<QAction>(shown.get(), "actBolumler")->trigger();
    QVERIFY(outline->isVisible());
    // A report with no headings at all.
    auto plain = preview(report::ReportDocument(QStringLiteral("<p>Başlıksız</p>"), {}, {}, {}));
    QVERIFY(!GuiDriver::find<report::OutlinePanel>(plain.get(), "Bolumler")->isVisible());
    QVERIFY(!GuiDriver::find<QAction>(plain.get(), "actBolumler")->isEnabled());
}

void TestPreview::quickExportWritesTheLastFormatToTheLastFolder() {
    auto shown = preview(history());
    auto* quick = GuiDriver::find<QToolButton>(shown.get(), "btnDisaAktar");
    // With fresh settings the quick export starts as PDF.
    QCOMPARE(quick->text(), QStringLiteral("PDF"));

    // Nothing remembered yet: the quick export asks where, as the menu does; cancelled, nothing is kept.
    quick->click();
    // One file question means the quick button asked where to write.
    QCOMPARE(gui_->fileQuestions().size(), 1);
    QCOMPARE(settingValue(settings::Setting::ExportFolder), QString());

    // An export from the menu is remembered: its format and its folder.
    const QString folder = dir_.filePath("aktarilan");
    QVERIFY(QDir().mkpath(folder));
    // The folder must exist, and the dialog's answer is set before the menu export.
    gui_->saveAs(folder + "/ilk.html");
    GuiDriver::find<QAction>(shown.get(), "exp_html")->trigger();
    QCOMPARE(settingValue(settings::Setting::ExportFormat), QStringLiteral("html"));
    QCOMPARE(settingValue(settings::Setting::ExportFolder), folder);
    QCOMPARE(quick->text(), QStringLiteral("HTML"));

    // A later preview writes there at once, named after the document, over an older file.
    const QString expected = folder + "/" + kTitle + ".html";
    // An older file with other content sits where the export will write, so the report text found
    // there afterwards shows it was overwritten.
    writeAll(expected, "eski");
    auto next = preview(history());
    // Cleared so the only message checked is the export's own.
    gui_->clearMessages();
    // The count before the click; an equal count after means no dialog was asked.
    const int asked = gui_->fileQuestions().size();
    GuiDriver::find<QToolButton>(next.get(), "btnDisaAktar")->click();
    QCOMPARE(gui_->fileQuestions().size(), asked);
    QCOMPARE(gui_->shownTexts(), QStringList{"Rapor aktarıldı:\n" + QDir::toNativeSeparators(expected)});
    const QString html = QString::fromUtf8(readAll(expected));
    QVERIFY2(html.contains(QStringLiteral("Rutin kontrol 160")) && html.contains(QStringLiteral("Karabaş")),
             qPrintable(html.left(300)));

    // The folder gone: it asks again rather than write somewhere else.
    QVERIFY(QDir(folder).removeRecursively());
    // The answer for the question the removed folder brings on.
    gui_->saveAs(dir_.filePath("yeni.html"));
    GuiDriver::find<QToolButton>(next.get(), "btnDisaAktar")->click();
    QCOMPARE(gui_->fileQuestions().size(), asked + 1);
    QVERIFY(QFile::exists(dir_.filePath("yeni.html")));
    // The temporary folder is now remembered in place of the removed one.
    QCOMPARE(settingValue(settings::Setting::ExportFolder), dir_.path());
}

void TestPreview::toolsTellTheFactsAndSetTheQuickExport() {
    auto shown = preview(history());
    // The facts come as one message, a line each; splitting on newlines makes their order
    // irrelevant.
    GuiDriver::find<QAction>(shown.get(), "actRaporBilgisi")->trigger();
    const QString facts = gui_->shownTexts().value(0);
    QCOMPARE(gui_->shown().value(0).title, QStringLiteral("Bilgi"));
    // Defaults: A4 portrait with 10 mm margins, the photograph as the one image, seven sections,
    // and PDF as quick export since nothing is remembered yet.
    for (const QString& line :
         {QStringLiteral("Sayfa sayısı: %1").arg(shown->pageCount()), QStringLiteral("Kağıt: A4, dikey"),
          QStringLiteral("Kenar boşlukları: sol 10 mm, üst 10 mm, sağ 10 mm, alt 10 mm"),
          QStringLiteral("Resim sayısı: 1"), QStringLiteral("Bölüm sayısı: 7"),
          QStringLiteral("Hızlı dışa aktarma: PDF Dosyası, ilk seferde dosya sorulur")})
        QVERIFY2(facts.split('\n').contains(line), qPrintable(facts));

    // The quick export's format and folder, set without exporting.
    GuiDriver::find<QAction>(shown.get(), "hizli_csv")->trigger();
    // Choosing a format stores it at once, without exporting.
    QCOMPARE(settingValue(settings::Setting::ExportFormat), QStringLiteral("csv"));
    // The folder dialog's answer, set before the action opens it.
    gui_->chooseFolder(dir_.path());
    GuiDriver::find<QAction>(shown.get(), "actHizliKlasor")->trigger();
    QCOMPARE(settingValue(settings::Setting::ExportFolder), dir_.path());
    // Setting the folder leaves the format chosen before untouched.
    QCOMPARE(settingValue(settings::Setting::ExportFormat), QStringLiteral("csv"));
    auto* quick = GuiDriver::find<QToolButton>(shown.get(), "btnDisaAktar");
    QCOMPARE(quick->text(), QStringLiteral("CSV"));
    // With format and folder both set, the click writes the CSV into dir_, named after the title,
    // without a dialog.
    quick->click();
    // Rutin kontrol 1 is a prefix of other reasons too, so this shows examination rows reached the
    // CSV, not which ones.
    QVERIFY(QString::fromUtf8(readAll(dir_.filePath(kTitle + ".csv")))
                .contains(QStringLiteral("Rutin kontrol 1")));
}

int main(int argc, char** argv) {
    // The Application must exist before any widget; qExec then runs initTestCase and each test
    // between init and cleanup, and its command line can pick tests or rows.
    Application app(argc, argv);
    TestPreview test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preview.moc"
