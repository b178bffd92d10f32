// The printed documents as a user reaches them: the patient card's "Yazdır" entries and the monthly
// statistics' date-range window, each shown in the preview and written to files that independent
// readers open again (pdftotext, unzip, Python's csv and html modules, Qt's image reader).
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/dataset.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/smtp_sink.h"
#include "fixture/temp_db.h"
#include "fixture/xls_reader.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "documents/documents.h"
#include "report/page_view.h"
#include "report/report_engine.h"
#include "report/report_export.h"
#include "report/report_preview.h"
#include "documents/tarih.h"
#include "mail/document_mail.h"
#include "mail/smtp_settings.h"
#include "session/session.h"
#include "session/today.h"
#include "settings/app_settings.h"
#include "widgets/date_box.h"
#include "widgets/desktop.h"
#include "widgets/modal.h"
#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <algorithm>

using fixture::GuiDriver;
using report::ExportFormat;
using report::ReportPreview;

namespace {

// Turkish letters in each name check that the text comes through every export and reader
// unchanged. kPractice matches the UNVANI set in initTestCase.
const QString kPatient = QStringLiteral("Şirin Gülüş");
const QString kOwner = QStringLiteral("İsmail Çağlayan");
const QString kPractice = QStringLiteral("Işıklı Veteriner Kliniği");

// Feeds `input` on stdin and closes it so the tool sees end of input. It waits up to 60 s. On a
// timeout or a nonzero exit it returns "<program failed: stderr>" instead of output, so the
// calling check fails and prints the tool's error.
QString run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF's pages as pdftotext reads them.
QStringList pdfPages(const QString& path) {
    // With "-" as output, pdftotext writes to stdout and ends each page with a form feed.
    // "p1\fp2\f" splits into ["p1", "p2", ""], and the empty last piece is dropped below, which
    // leaves two pages.
    QStringList pages = run("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Builds a solid-colour picture as PNG bytes in memory. initTestCase stores it as patient 1's
// photo.
QByteArray png(int w, int h, Qt::GlobalColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void patientDocumentsPrintTheirData_data();
    void patientDocumentsPrintTheirData();
    void historyGrowsByPagesWithTheHeaderOnEach();
    void previewNavigatesZoomsAndFinds();
    void everyExportFormatReadsBack();
    void exportShowsProgressAndStops();
    void mailSendsThePdfBySmtp();
    void editorSavesTemplateWithLivePreview();
    void missingTemplateAndUnknownField();
    void monthlyStatistics_data();
    void monthlyStatistics();
    void monthlyStatisticsRefuseWhatIsNoDate_data();
    void monthlyStatisticsRefuseWhatIsNoDate();
    void monthlyReportPrintsRangeAndTotals();
    void vaccinationWithoutVaccineEntryIsAVaccination_data();
    void vaccinationWithoutVaccineEntryIsAVaccination();
    void identityCardMarksPendingExaminations();
    void dateWindowEmptyBoxClosesWithoutReport();
    void withoutTheRightNothingIsLoaded();
    void screenshots();

  private:
    // Runs `action` ("hasta_tanitim", …) of patient `id`'s card; `steps` run in its preview.
    void fromCard(int id, const QString& action, const std::function<void(ReportPreview*)>& steps);
    // Runs the date-range window; `steps` fill it, `inPreview` runs when a preview opens.
    bool fromDateWindow(const std::function<void(TFrm_Tarih*)>& steps,
                        const std::function<void(ReportPreview*)>& inPreview);
    // Exports through the preview's menu entry and returns the file.
    QString exportFrom(ReportPreview* preview, ExportFormat format, const QString& name);

    // folder_ lives for the whole run. session_ and gui_ are rebuilt by init and dropped by
    // cleanup, so each slot starts with a fresh sign-in and no queued window handlers.
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
    // Holds the test's settings folder and every exported file. It is removed only when the test
    // object goes away.
    QTemporaryDir dir_;
    QStringList previewMessages_; // the boxes shown while a card's document was open
};

// Every outside reader must be installed before any slot runs. Otherwise the run fails here and
// names the missing tool.
void TestDocuments::initTestCase() {
    for (const char* tool : {"pdftotext", "pdfimages", "unzip", "python3"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: run scripts/install-deps").arg(tool)));
    // Templates come from the source tree's Rapor folder. Slots that point elsewhere set this
    // folder back afterwards.
    report::setTemplateFolder(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor"));
    // The preview remembers its last export in the settings: those of the test, not the build's.
    QVERIFY(QDir().mkpath(dir_.filePath("Ayarlar")));
    session::setSettingsFolder(dir_.filePath("Ayarlar"));
    folder_ = std::make_unique<fixture::DataFolder>();
    // Fills the TEST company's header fields, which every document prints in its heading.
    folder_->execRegistry(
        {"UPDATE FIRMA_TANIM SET UNVANI = 'Işıklı Veteriner Kliniği', ADRES_1 = 'Gül Sokak No: 7', "
         "ILCE = 'Çankaya', IL = 'Ankara', POSTA_KODU = '06690', TELEFON_1 = '0312 555 12 34', "
         "VERGI_DAIRESI = 'Kavaklıdere', VERGI_NO = '1234567890', WEB_ADRESI = 'www.isikli.com.tr', "
         "EMAIL_ADRESI = 'bilgi@isikli.com.tr' WHERE FIRMA_KODU = 'TEST'"});
    // Patient 1 has a full history. Patients 2 and 3 are dogs. Examination 4 of patient 3 and
    // vaccination 3 of patient 1 are still pending (BEKLİYOR), and the statistics and
    // identity-card slots rely on that.
    QStringList sql{
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO IRK (ID, IRK) VALUES (1, 'Van Kedisi')",
        "INSERT INTO RENK (ID, RENK) VALUES (1, 'Beyaz')",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Dr. Çağrı Öğüt')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (1, 'Kuduz')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI) VALUES (2, 'Karma Aşı')",
        "INSERT INTO ILAC_TANIM (ID, ILAC_ADI) VALUES (1, 'Amoksisilin')",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM, BIRIM, EN_DUSUK, EN_YUKSEK) VALUES (1, 'Hemoglobin', 'g/dL', "
        "8, 15)",
        "INSERT INTO OPERASYON_TANIM (ID, OPERASYON) VALUES (1, 'Kısırlaştırma')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, IRK_ID, RENK_ID, CINSIYET, DOGUM_TARIHI, CHIPID, "
        "HS_ADI_UNVANI, "
        "HS_TCNO, HS_ADRES, HS_GSM, HS_EMAIL, OZGEMIS, ALERJI) VALUES (1, 'Şirin Gülüş', 1, 1, 1, 'Dişi', "
        "'2021-06-15', '900123456789012', 'İsmail Çağlayan', '12345678901', 'Atatürk Bulvarı 12/4', "
        "'0532 111 22 33', 'ismail@ornek.com.tr', 'Yavru iken üst solunum yolu enfeksiyonu geçirdi.', "
        "'Penisilin')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI) VALUES (2, 'Karabaş', 2, 'Ayşe Öztürk')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI) VALUES (3, 'Duman', 2, 'Ayşe Öztürk')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, PERSONEL_ID, MUAYENE_NEDENI, TESHIS, UYGULANAN_TEDAVI, "
        "KILO, "
        "ATES, GERCEKLESME) VALUES (1, 1, '2026-03-05', 1, 'Kusma; iştahsızlık', 'Gastrit', 'Diyet ve sıvı', "
        "4.25, 38.9, 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, MUAYENE_NEDENI, GERCEKLESME) VALUES (2, 1, '2026-03-20', "
        "'Kontrol', 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, MUAYENE_NEDENI, GERCEKLESME) VALUES (3, 2, '2026-03-05', "
        "'Aşı öncesi', 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, MUAYENE_NEDENI, GERCEKLESME) VALUES (4, 3, '2026-03-06', "
        "'Topallık', 'BEKLİYOR')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, PERSONEL_ID, ASI_SERI_NO, SONUC) VALUES "
        "(1, 1, 1, '2026-03-05', 1, 'KZ-17', 'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (2, 1, 1, '2026-03-25', "
        "'YAPILDI')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (3, 1, 2, '2026-04-05', "
        "'BEKLİYOR')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES (4, 2, 1, '2026-03-05', "
        "'YAPILDI')",
        "INSERT INTO ILAC_KARTI (ID, HASTA_ID, ILAC_TANIM_ID, TARIH, RECETE_NO, PERSONEL_ID, ILAC_DOZU, "
        "KULLANIM_SEKLI) VALUES (1, 1, 1, '2026-03-05', 'R-0042', 1, '2 x 250 mg', 'Ağızdan')",
        "INSERT INTO TAHLIL_KARTI (ID, HASTA_ID, TAHLIL_TANIM_ID, TARIH, TAHLIL_DEGER_SAYISAL, SONUC) VALUES "
        "(1, 1, 1, '2026-03-05', 12.5, 'Normal')",
        "INSERT INTO OPERASYON_KARTI (ID, HASTA_ID, OPERASYON_TANIM_ID, TARIH, PERSONEL_ID, ACIKLAMA) VALUES "
        "(1, 1, 1, '2026-03-10', 1, 'Genel anestezi altında, sorunsuz.')",
    };
    // Karabaş has a long history: enough examinations for several pages.
    for (int i = 0; i < 160; ++i)
        sql << QStringLiteral("INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, MUAYENE_NEDENI, GERCEKLESME) VALUES "
                              "(%1, 2, '2024-01-01', 'Rutin kontrol %2', 'YAPILDI')")
                   .arg(100 + i)
                   .arg(i + 1);
    // Patient 2's 160 extra examinations use IDs 100 to 259 and the text "Rutin kontrol 1" to
    // "Rutin kontrol 160". They are dated 2024, so they fall outside every 2026 statistics range.
    folder_->exec(sql);
    // The identity card's picture.
    fixture::SignedIn s(*folder_);
    // The picture is written through a parameter in its own transaction and committed, so the
    // sessions made later by init read it.
    fb::Transaction tr(s.clinic().Tr_Kayit.connection());
    fb::Statement picture(tr, "UPDATE HASTA SET RESIM = :R WHERE ID = 1");
    picture.setParam("R", png(120, 90, Qt::darkCyan));
    picture.execute();
    tr.commit();
}

void TestDocuments::init() {
    gui_ = std::make_unique<GuiDriver>();
    // A new signed-in session for each slot, made after the GUI driver.
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    desktop::testing::setEnabled(true);
    previewMessages_.clear();
}

// Tears down in reverse order of init. It also clears the patient card mode and the test's date,
// so a slot that changed them does not affect the next one.
void TestDocuments::cleanup() {
    desktop::testing::reset();
    session_.reset();
    gui_.reset();
    session::PatientCardMode.clear();
    session::testing::setToday({});
}

// editPatient selects patient `id`. Then two handlers are queued in the order the windows open:
// first the card, then the preview that the card's action opens.
void TestDocuments::fromCard(int id, const QString& action,
                             const std::function<void(ReportPreview*)>& steps) {
    QVERIFY(patients::editPatient(session_->clinic(), id));
    gui_->clearMessages();
    bool shown = false;
    // Triggers the document action; the preview handler below runs while the preview is open.
    // Afterwards, if the card is still visible, the next question is answered Yes and the card is
    // cancelled so that modal::run returns.
    gui_->onNextWindow([this, action](QDialog* card) {
        GuiDriver::find<QAction>(card, action)->trigger();
        // What the document said, apart from the card's own question on leaving.
        previewMessages_ += gui_->shownTexts();
        gui_->clearMessages();
        if (card->isVisible()) {
            gui_->answer(QMessageBox::Yes);
            GuiDriver::click(card, "btnIptal");
        }
    });
    gui_->onNextWindow([&](QDialog* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        QVERIFY2(preview, qPrintable(window->objectName()));
        shown = true;
        steps(preview);
    });
    // The card is built only after both handlers are queued, so the first handler catches its
    // window.
    TFrm_Hasta_Karti card;
    modal::run(card);
    // Fails the slot if the card closed without ever opening a preview.
    QVERIFY(shown);
}

// Returns whether a preview opened. It is false when the date window closes on Raporla without a
// report, and dateWindowEmptyBoxClosesWithoutReport relies on that.
bool TestDocuments::fromDateWindow(const std::function<void(TFrm_Tarih*)>& steps,
                                   const std::function<void(ReportPreview*)>& inPreview) {
    bool shown = false;
    gui_->onNextWindow([&](QDialog* window) {
        auto* dates = qobject_cast<TFrm_Tarih*>(window);
        QVERIFY(dates);
        steps(dates);
        GuiDriver::click(dates, "btnRaporla");
    });
    gui_->onNextWindow([&](QDialog* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        QVERIFY(preview);
        shown = true;
        inPreview(preview);
    });
    TFrm_Tarih dates;
    modal::run(dates);
    return shown;
}

// saveAs queues `path` as the answer to the save dialog. Then the preview's action "exp_" + suffix
// is triggered; for a suffix "pdf" this is "exp_pdf". The path is returned whether or not a file
// was written, so callers check the content.
QString TestDocuments::exportFrom(ReportPreview* preview, ExportFormat format, const QString& name) {
    const QString path = dir_.filePath(name);
    gui_->saveAs(path);
    GuiDriver::find<QAction>(preview, QStringLiteral("exp_") + report::exportKind(format).suffix)->trigger();
    return path;
}

// Every document must show the patient, the owner and the practice header, and fit on one page
// ("Sayfa 1 / 1"). `pictures` is the number of images that pdfimages lists.
void TestDocuments::patientDocumentsPrintTheirData_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("pictures");
    const QStringList everyone{
        kPatient,     kOwner, kPractice, "Gül Sokak No: 7", "Kavaklıdere V.D.", "www.isikli.com.tr",
        "Sayfa 1 / 1"};
    QTest::newRow("identity card") << "hasta_tanitim"
                                   << everyone + QStringList{"HASTA TANITIM KARTI", "Van Kedisi",
                                                             "15.06.2021",          "900123456789012",
                                                             "Kusma; iştahsızlık",  "Gastrit"}
                                   << 2; // the photo and the chip number's barcode
    QTest::newRow("history") << "ozgecmis" << everyone + QStringList{"HASTA ÖZGEÇMİŞ RAPORU",
                                                                     "Gastrit",
                                                                     "4,25",
                                                                     "38,90",
                                                                     "Kuduz",
                                                                     "05.03.2026",
                                                                     "R-0042",
                                                                     "Amoksisilin",
                                                                     "Hemoglobin",
                                                                     "12,50",
                                                                     "8,00 – 15,00",
                                                                     "Kısırlaştırma",
                                                                     "10.03.2026",
                                                                     "Penisilin"}
                             << 1;
    QTest::newRow("vaccination card") << "asi_karti"
                                      << everyone + QStringList{"AŞI KARTI", "05.03.2026 Kuduz", "KZ-17",
                                                                "25.03.2026 Kuduz", "05.04.2026 Karma Aşı"}
                                      << 2; // the photo and the chip number's barcode
    QTest::newRow("surgery consent") << "cerrahi_izin"
                                     << everyone + QStringList{"TIBBİ VE CERRAHİ TEDAVİ İÇİN İZİN FORMU",
                                                               "12345678901", "Hayvan Sahibi / Vekili",
                                                               "İmza"}
                                     << 0;
    QTest::newRow("euthanasia consent")
        << "otenazi_izin" << everyone + QStringList{"ÖTENAZİ İZİN FORMU", "12345678901", "İmza"} << 0;
}

void TestDocuments::patientDocumentsPrintTheirData() {
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    QFETCH(int, pictures);
    QString pdf;
    // Read inside the preview, because the preview is closed by the time fromCard returns.
    int zoom = 0;
    fromCard(1, action, [&](ReportPreview* preview) {
        zoom = preview->zoomPercent();
        pdf = exportFrom(preview, ExportFormat::Pdf, action + ".pdf");
    });
    QCOMPARE(zoom, 100);
    // No message box may come up while the document is open.
    QVERIFY2(previewMessages_.isEmpty(), qPrintable(previewMessages_.join(QLatin1Char('\n'))));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().simplified();
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + "\n" + pages.first()));
    // "pdfimages -list" prints two header lines before one line per image, so mid(2) leaves only
    // the images.
    const QStringList images = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(images.size(), pictures);
    if (action == QLatin1String("asi_karti")) {
        // The pending vaccination is marked, the done ones are not.
        QVERIFY2(text.contains(QStringLiteral("05.04.2026 Karma Aşı Yapılacak")), qPrintable(text));
        // Patient 1 has two done Kuduz vaccinations and one pending Karma Aşı, so the card shows
        // one "Yapılacak" and two "Yapıldı".
        QCOMPARE(text.count(QStringLiteral("Yapılacak")), 1);
        QCOMPARE(text.count(QStringLiteral("Yapıldı")), 2);
    }
}

// Patient 2's 160 examinations must spread over at least four pages. Each page carries the
// practice header and its own "Sayfa i / n".
void TestDocuments::historyGrowsByPagesWithTheHeaderOnEach() {
    QString pdf;
    fromCard(2, "ozgecmis",
             [&](ReportPreview* preview) { pdf = exportFrom(preview, ExportFormat::Pdf, "uzun.pdf"); });
    const QStringList pages = pdfPages(pdf);
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(kPractice), qPrintable(pages[i]));
        QVERIFY2(pages[i].contains(QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(pages.size())),
                 qPrintable(pages[i]));
    }
    // The examinations' column titles repeat on every page the table runs over, and no row is lost.
    const QString all = pages.join('\n');
    // pages[1] is the second page. The table's column titles show up there again, not only on the
    // first page.
    QVERIFY(pages[1].contains(QStringLiteral("Muayene Nedeni")));
    for (int i : {1, 80, 160})
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("Rutin kontrol %1\\b").arg(i))), 1);
}

void TestDocuments::previewNavigatesZoomsAndFinds() {
    fromCard(2, "ozgecmis", [&](ReportPreview* preview) {
        QCOMPARE(preview->zoomPercent(), 100);
        const int pages = preview->pageCount();
        QVERIFY(pages >= 4);
        QCOMPARE(preview->currentPage(), 1);
        GuiDriver::find<QAction>(preview, "actSonSayfa")->trigger();
        QCOMPARE(preview->currentPage(), pages);
        GuiDriver::find<QAction>(preview, "actOncekiSayfa")->trigger();
        QCOMPARE(preview->currentPage(), pages - 1);
        GuiDriver::find<QAction>(preview, "actIlkSayfa")->trigger();
        GuiDriver::find<QAction>(preview, "actSonrakiSayfa")->trigger();
        QCOMPARE(preview->currentPage(), 2);
        QCOMPARE(GuiDriver::find<QSpinBox>(preview, "Sayfa")->value(), 2);

        // Scrolling by hand moves the page box with it; the pages in sight are drawn.
        auto* view = GuiDriver::find<report::PageView>(preview, "Onizleme");
        // Dragging the scroll bar to its end must move the current page, and the page spin box, to
        // the last page.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCOMPARE(preview->currentPage(), pages);
        QCOMPARE(GuiDriver::find<QSpinBox>(preview, "Sayfa")->value(), pages);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(preview->currentPage(), 1);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(preview->currentPage(), pages);
        GuiDriver::find<QAction>(preview, "actIlkSayfa")->trigger();
        // Grabs the visible view and counts dark pixels in its middle half of columns. Over 2000
        // means the first page's content was drawn, not just a blank sheet.
        const QImage shown = view->viewport()->grab().toImage();
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = shown.width() / 4; x < shown.width() * 3 / 4; ++x)
                ink += qGray(shown.pixel(x, y)) < 100;
        QVERIFY2(ink > 2000, qPrintable(QString::number(ink)));
        GuiDriver::find<QAction>(preview, "actSonrakiSayfa")->trigger();

        auto* zoom = GuiDriver::find<QComboBox>(preview, "Yakinlik");
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
        // signal is emitted by hand as a click would.
        zoom->setCurrentIndex(zoom->findData(200));
        emit zoom->activated(zoom->currentIndex());
        QCOMPARE(preview->zoomPercent(), 200);
        QCOMPARE(preview->currentPage(), 2);
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("Sayfa Genişliği")));
        emit zoom->activated(zoom->currentIndex());
        // "Sayfa Genişliği" fits the 210 mm A4 width to the viewport less 24 px. The expected
        // width is zoom × 210 / 25.4 × dpi; at 96 dpi and zoom 1 that is about 794 px. The check
        // allows 2 px either way.
        const int sheetWidth = view->viewport()->width() - 24;
        QVERIFY2(qAbs(view->zoomFactor() * 210 / 25.4 * view->logicalDpiX() - sheetWidth) < 2,
                 qPrintable(QString::number(view->zoomFactor())));

        // The last examination is on the last page; the signatures close the report.
        GuiDriver::type(preview, "Ara", "Rutin kontrol 160");
        GuiDriver::find<QAction>(preview, "actBul")->trigger();
        const int found = preview->currentPage();
        QVERIFY2(found > 2, qPrintable(QString::number(found)));
        QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join(QLatin1Char('\n'))));
        const QString pdf = exportFrom(preview, ExportFormat::Pdf, "bul.pdf");
        // Pages count from 1 in the preview and from 0 in the list, so the exported page found - 1
        // must hold the same text; the export paginates like the preview.
        QVERIFY(pdfPages(pdf).value(found - 1).contains(QStringLiteral("Rutin kontrol 160")));
        // A miss returns false, shows exactly the "bulunamadı" message and leaves the current page
        // where it was.
        QVERIFY(!preview->findNext(QStringLiteral("Olmayan metin")));
        QCOMPARE(gui_->shownTexts(), QStringList{"\"Olmayan metin\" bulunamadı."});
        QCOMPARE(preview->currentPage(), found);
    });
}

// Exports patient 1's history in every format that does not go to a printer, then reopens each
// file with a reader other than the program.
void TestDocuments::everyExportFormatReadsBack() {
    QMap<ExportFormat, QString> files;
    int pages = 0;
    fromCard(1, "ozgecmis", [&](ReportPreview* preview) {
        pages = preview->pageCount();
        // A file already there is replaced without a question.
        QFile old(dir_.filePath("ozgecmis.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski içerik eski içerik eski içerik eski içerik eski içerik eski içerik\n");
        old.close();
        for (const report::ExportKind& kind : report::exportKinds())
            if (!kind.toPrinter())
                files[kind.format] = exportFrom(preview, kind.format, "ozgecmis." + kind.suffix);
    });
    QVERIFY2(previewMessages_.isEmpty(), qPrintable(previewMessages_.join(QLatin1Char('\n'))));
    QCOMPARE(pages, 1);

    QVERIFY(pdfPages(files[ExportFormat::Pdf]).value(0).contains(kPatient));

    // The page's text and its picture inside the file.
    const QString html =
        run("python3", {"-c",
                        "import sys, html.parser\n"
                        "class P(html.parser.HTMLParser):\n"
                        "  def __init__(s): super().__init__(); s.t=[]; s.i=0\n"
                        "  def handle_data(s, d): s.t.append(d)\n"
                        "  def handle_starttag(s, tag, a):\n"
                        "    s.i += tag == 'img' and dict(a)['src'].startswith('data:image/png')\n"
                        "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                        "print(p.i, ' '.join(' '.join(p.t).split()))",
                        files[ExportFormat::Html]});
    QVERIFY2(html.startsWith("1 ") && html.contains(kPatient) && html.contains(kPractice) &&
                 html.contains(QStringLiteral("Kusma; iştahsızlık")),
             qPrintable(html));

    const QString odt = files[ExportFormat::Odt];
    // "unzip -p" prints the ODT's content.xml to stdout. "-l" lists the entries, and a Pictures/
    // entry shows the image was packed into the file.
    const QString content = run("unzip", {"-p", odt, "content.xml"});
    QVERIFY2(content.contains(kPatient) && content.contains(kOwner) && content.contains("Amoksisilin"),
             qPrintable(content.left(400)));
    QVERIFY(run("unzip", {"-l", odt}).contains("Pictures/"));

    for (ExportFormat f : {ExportFormat::Png, ExportFormat::Bmp, ExportFormat::Jpeg, ExportFormat::Tiff}) {
        QImageReader reader(files[f]);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(files[f] + ": " + reader.errorString()));
        // A4 at 150 dots an inch, with print on it.
        QVERIFY(qAbs(image.width() - 1240) <= 2 && qAbs(image.height() - 1754) <= 2);
        // Samples every fourth pixel in both directions. More than 200 dark samples means text was
        // drawn on the page.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    // The workbook's cells, as xlrd reads them, hold the report's texts.
    QString error;
    const QJsonObject book = fixture::readWorkbook(files[ExportFormat::Xls], QStringLiteral("full"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString cells = QString::fromUtf8(QJsonDocument(book).toJson());
    for (const QString& expected : {kPatient, kPractice, QStringLiteral("Amoksisilin"), QStringLiteral("Sayfa 1 / 1")})
        QVERIFY2(cells.contains(expected), qPrintable(expected));

    QFile text(files[ExportFormat::Text]);
    QVERIFY(text.open(QIODevice::ReadOnly));
    // A trailing newline leaves an empty last element. mid(0, size - 1) leaves it out before
    // checking that no blank line was written.
    const QStringList lines = QString::fromUtf8(text.readAll()).split('\n');
    QVERIFY(lines.contains(QStringLiteral("HASTA ÖZGEÇMİŞ RAPORU")));
    QVERIFY(!lines.mid(0, lines.size() - 1).contains(QString())); // empty lines dropped
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        // Date, vaccine and serial number on one line, separated only by whitespace, means the
        // table's columns stay on the same text line.
        return l.contains(QRegularExpression(QStringLiteral("^05\\.03\\.2026\\s+Kuduz\\s+KZ-17")));
    }));

    // Python's csv module splits the rows as written: ";" between fields, quotes only where needed.
    const QString csv = run("python3", {"-c",
                                        "import csv, sys\n"
                                        "for r in csv.reader(open(sys.argv[1], encoding='cp1254', "
                                        "newline=''), delimiter=';'): print('|'.join(r))",
                                        files[ExportFormat::Csv]});
    // "Kusma; iştahsızlık" holds the delimiter, yet it comes back as one field, so it must have
    // been quoted.
    QVERIFY2(csv.contains(QStringLiteral("05.03.2026|Kusma; iştahsızlık|Gastrit|Diyet ve sıvı|4,25 / 38,90|"
                                         "Dr. Çağrı Öğüt")),
             qPrintable(csv));
    QVERIFY2(csv.contains(QStringLiteral("05.03.2026|R-0042|Amoksisilin|2 x 250 mg|Ağızdan|Dr. Çağrı Öğüt")),
             qPrintable(csv));
    QVERIFY(!csv.contains("eski içerik"));
    QFile raw(files[ExportFormat::Csv]);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray rawBytes = raw.readAll();
    // In the raw bytes only that field is in quotes, and the letters are in cp1254's single-byte
    // form that the reader above decodes.
    QVERIFY2(rawBytes.contains("05.03.2026;\"Kusma; i\xFEtahs\xFDzl\xFDk\";Gastrit;"), rawBytes.constData());
}

// Prepares the history without a preview. Patient 2 is opened and Fr_R1 to Fr_R3 are bound to the
// card, the company and the examinations before ozgecmis.fr3 is prepared.
void TestDocuments::exportShowsProgressAndStops() {
    QVERIFY(patients::openPatient(session_->clinic(), 2));
    TFrm_DataModule& m = session_->clinic();
    m.Tbl_Muayene.open();
    TFrm_DataModule_Rapor& module = session_->reports();
    module.Fr_R1.setDataSource(&m.Ds_Hasta_Karti);
    module.Fr_R2.setDataSource(&session_->registry().Ds_Firmalar);
    module.Fr_R3.setDataSource(&m.Ds_Muayene);
    report::Report r;
    QVERIFY(r.loadFromFile(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor/ozgecmis.fr3")));
    const report::ReportDocument doc = r.prepare(module);
    const int pages = doc.pageCount();
    QVERIFY(pages >= 4);
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Png}) {
        QList<int> told;
        const QString path = dir_.filePath(QStringLiteral("dur.") + report::exportKind(format).suffix);
        // The callback gets (pages done, total) and returning true continues. Returning total ==
        // pages checks the total and lets a wrong total stop the export.
        QVERIFY(report::exportReport(doc, format, path, [&](int done, int total) {
            told << done;
            return total == pages;
        }));
        // One call per page, the last one reporting every page done.
        QCOMPARE(told.size(), pages);
        QCOMPARE(told.last(), pages);
        // A PNG export writes one picture file per page, named by pagePictureFiles, so the last
        // page's file must exist. A PDF export writes the one path.
        QVERIFY(
            QFile::exists(format == ExportFormat::Png ? report::pagePictureFiles(path, pages).last() : path));
        // Stopped after the second page: nothing is left behind.
        for (const QString& file : report::pagePictureFiles(path, pages))
            QFile::remove(file);
        // done < 2 lets page 1 through and stops after page 2. exportReport then returns false and
        // none of the files may remain.
        QVERIFY(!report::exportReport(doc, format, path, [](int done, int) { return done < 2; }));
        for (const QString& file : report::pagePictureFiles(path, pages))
            QVERIFY2(!QFile::exists(file), qPrintable(file));
    }
}

void TestDocuments::mailSendsThePdfBySmtp() {
    // A local SMTP sink on loopback. It keeps each received message as JSON with subject and
    // attachments; each attachment has filename and path.
    fixture::SmtpSink sink;
    QVERIFY2(sink.started(), qPrintable(sink.error()));
    mail::SmtpSettings smtp;
    smtp.server = QStringLiteral("127.0.0.1");
    smtp.port = sink.port();
    smtp.sender = QStringLiteral("klinik@ornek.com.tr");
    const QString settingsBefore = session::settingsFolder();
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("Ayarlar"))));
    session::setSettingsFolder(dir_.filePath(QStringLiteral("Ayarlar")));
    // Puts back the earlier settings folder even when a QVERIFY below returns early.
    auto restore = qScopeGuard([&] { session::setSettingsFolder(settingsBefore); });
    settings::AppSettings store = session::appSettings();
    mail::saveSmtpSettings(store, smtp);
    mail::setDocumentFolder(dir_.filePath(QStringLiteral("E-Posta")));
    QString offeredTo, offeredSubject;
    fromCard(1, "asi_karti", [&](ReportPreview* preview) {
        // Queued from inside the preview, so it catches the mail window that actEposta opens next.
        // It records what the window offers and sends.
        gui_->onNextWindow([&](QDialog* message) {
            offeredTo = GuiDriver::find<QLineEdit>(message, "edtKime")->text();
            offeredSubject = GuiDriver::find<QLineEdit>(message, "edtKonu")->text();
            GuiDriver::click(message, "btnGonder");
        });
        GuiDriver::find<QAction>(preview, "actEposta")->trigger();
    });
    // The send confirmation appears while the preview is open, so fromCard gathers it into
    // previewMessages_.
    QCOMPARE(previewMessages_, QStringList{QStringLiteral("E-posta gönderildi: ismail@ornek.com.tr")});
    // The patient's own address and the document's name are offered.
    QCOMPARE(offeredTo, QStringLiteral("ismail@ornek.com.tr"));
    QCOMPARE(offeredSubject, QStringLiteral("Hasta Aşı Kartı"));
    const QList<QJsonObject> got = sink.messages();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first()["subject"].toString(), QStringLiteral("Hasta Aşı Kartı"));
    const QJsonObject pdf = got.first()["attachments"].toArray().first().toObject();
    QCOMPARE(pdf["filename"].toString(), QStringLiteral("Hasta Aşı Kartı.pdf"));
    QVERIFY(pdfPages(pdf["path"].toString()).value(0).contains(kPatient));
}

// Works on a copy of the template made writable for its owner, so saving never touches the source
// tree.
void TestDocuments::editorSavesTemplateWithLivePreview() {
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor/hasta_tanitim.fr3"),
                        folder.filePath("hasta_tanitim.fr3")));
    QFile::setPermissions(folder.filePath("hasta_tanitim.fr3"), QFile::ReadOwner | QFile::WriteOwner);
    report::setTemplateFolder(folder.path());
    bool live = false, unsavedNotShown = false, savedShown = false;
    fromCard(1, "hasta_tanitim", [&](ReportPreview* preview) {
        gui_->onNextWindow([&](QDialog* window) {
            auto* editor = qobject_cast<report::TemplateEditor*>(window);
            QVERIFY(editor);
            auto* text = GuiDriver::find<QPlainTextEdit>(editor, "Sablon");
            QVERIFY(text->toPlainText().contains("HASTA TANITIM KARTI"));
            text->setPlainText(text->toPlainText().replace("HASTA TANITIM KARTI", "KİMLİK KARTI"));
            // Prepared again once typing pauses.
            QTRY_VERIFY(editor->document().bodyHtml().contains(QStringLiteral("KİMLİK KARTI")));
            // The editor's preview holds the patient's data, not only the template text.
            live = editor->document().bodyHtml().contains(kPatient);
            // The main preview must not change before the template is saved.
            unsavedNotShown = !preview->document().bodyHtml().contains(QStringLiteral("KİMLİK KARTI"));
            GuiDriver::click(editor, "btnKaydet");
            GuiDriver::click(editor, "btnKapat");
        });
        GuiDriver::find<QAction>(preview, "actDuzenle")->trigger();
        // Read after the editor closes: the main preview must now be prepared from the saved
        // template.
        savedShown = preview->document().bodyHtml().contains(QStringLiteral("KİMLİK KARTI"));
    });
    // The template folder is set back before the checks, which can return early.
    report::setTemplateFolder(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor"));
    QVERIFY(live);
    QVERIFY(unsavedNotShown);
    QVERIFY(savedShown);
    QFile saved(folder.filePath("hasta_tanitim.fr3"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("KİMLİK KARTI")));
}

// An empty template folder has no cerrahi_izin.fr3. Its document must come out as one blank page
// without any message.
void TestDocuments::missingTemplateAndUnknownField() {
    QTemporaryDir folder;
    report::setTemplateFolder(folder.path());
    QFile odd(folder.filePath("otenazi_izin.fr3"));
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.write("<p>{{Fr_R1.YOK_BOYLE_ALAN}}[{{Fr_R1.HASTA_ADI}}]{{Fr_R2.UNVANI}}{{Hic_Yok}}</p>");
    odd.close();
    QString missingBody = "-", missingPdf, oddPdf;
    int missingPages = 0;
    fromCard(1, "cerrahi_izin", [&](ReportPreview* preview) {
        missingBody = preview->document().bodyHtml();
        missingPages = preview->pageCount();
        missingPdf = exportFrom(preview, ExportFormat::Pdf, "bos.pdf");
    });
    fromCard(1, "otenazi_izin",
             [&](ReportPreview* preview) { oddPdf = exportFrom(preview, ExportFormat::Pdf, "tuhaf.pdf"); });
    report::setTemplateFolder(QStringLiteral(MOLVENA_SOURCE_DIR "/Rapor"));
    QVERIFY2(previewMessages_.isEmpty(),
             qPrintable(previewMessages_.join(QLatin1Char('\n')))); // no message either way
    QVERIFY(missingBody.isEmpty());
    QCOMPARE(missingPages, 1);
    QCOMPARE(pdfPages(missingPdf).size(), 1);
    QVERIFY(pdfPages(missingPdf).first().trimmed().isEmpty());
    QCOMPARE(pdfPages(oddPdf).value(0).trimmed(), QStringLiteral("[%1]%2").arg(kPatient, kPractice));
}

void TestDocuments::monthlyStatistics_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Each row is species|examined|vaccine|vaccinated, sorted before comparison.
    QTest::addColumn<QStringList>("rows"); // species|examined|vaccine|vaccinated
    // On 20.03 only Şirin's (Kedi) check-up happened, which gives "Kedi|1||0". On 25.03 only her
    // second Kuduz vaccination happened, which gives "Kedi|0|Kuduz|1".
    QTest::newRow("same start and end day counts that day") << "20.03.2026"
                                                            << "20.03.2026" << QStringList{"Kedi|1||0"};
    QTest::newRow("a vaccination on the one day") << "25.03.2026"
                                                  << "25.03.2026" << QStringList{"Kedi|0|Kuduz|1"};
    // Only Duman's examination falls on 06.03, and it is BEKLİYOR, so no row comes out. April
    // holds only the pending Karma Aşı.
    QTest::newRow("a pending examination is not counted") << "06.03.2026"
                                                          << "06.03.2026" << QStringList{};
    QTest::newRow("a pending vaccination is not counted") << "01.04.2026"
                                                          << "30.04.2026" << QStringList{};
    // Şirin is examined twice and vaccinated twice against rabies in March: once each.
    QTest::newRow("twice the same vaccine counts once")
        << "01.03.2026"
        << "31.03.2026" << QStringList{"Kedi|0|Kuduz|1", "Kedi|1||0", "Köpek|0|Kuduz|1", "Köpek|1||0"};
    // Examination 1 and vaccination 1 fall on 05.03 and vaccination 2 on 25.03. The result matches
    // the full month only if both ends of the range are counted.
    QTest::newRow("both ends included")
        << "05.03.2026"
        << "25.03.2026" << QStringList{"Kedi|0|Kuduz|1", "Kedi|1||0", "Köpek|0|Kuduz|1", "Köpek|1||0"};
}

void TestDocuments::monthlyStatistics() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, rows);
    QStringList got;
    QString variables;
    const bool shown = fromDateWindow(
        [&](TFrm_Tarih* dates) {
            GuiDriver::retype(dates, "Baslangic_Tarihi", start);
            GuiDriver::retype(dates, "Bitis_Tarihi", end);
        },
        [&](ReportPreview* preview) {
            // The statistics belong to the date window, the preview's parent, and are read here
            // while it is still open.
            auto* dates = qobject_cast<TFrm_Tarih*>(preview->parentWidget());
            data::Dataset& stats = dates->statistics();
            stats.fetchAll();
            for (int r = 0; r < stats.fetchedCount(); ++r)
                got << QStringList{stats.value(r, 0).toString(), stats.value(r, 1).toString(),
                                   stats.value(r, 2).toString(), stats.value(r, 3).toString()}
                           .join('|');
            // The lower-case and upper-case lookups of the same names must both find the values,
            // so name lookup ignores letter case.
            variables = *session_->reports().variable("baslangic_tarihi") + "-" +
                        *session_->reports().variable("BITIS_TARIHI");
        });
    QVERIFY(shown);
    // Sorted so that the order of the dataset's rows plays no part.
    got.sort();
    QCOMPARE(got, rows);
    QCOMPARE(variables, start + "-" + end);
    // Once the window is gone the names are empty again.
    QCOMPARE(*session_->reports().variable("Baslangic_Tarihi"), QString());
}

void TestDocuments::monthlyStatisticsRefuseWhatIsNoDate_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("named");
    QTest::newRow("no such day") << "31.02.2026"
                                 << "31.03.2026"
                                 << "\"Başlangıç Tarihi\" alanındaki 31.02.2026 diye bir tarih yok.";
    QTest::newRow("half typed") << "01.03.2026"
                                << "31.03"
                                << "\"Bitiş Tarihi\" alanındaki tarih eksik yazılmış";
}

// A range box holding something that is not a date names the box and prints nothing.
void TestDocuments::monthlyStatisticsRefuseWhatIsNoDate() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, named);
    bool stayed = false;
    gui_->onNextWindow([&](QDialog* window) {
        auto* dates = qobject_cast<TFrm_Tarih*>(window);
        QVERIFY(dates);
        GuiDriver::retype(dates, "Baslangic_Tarihi", start);
        GuiDriver::retype(dates, "Bitis_Tarihi", end);
        GuiDriver::click(dates, "btnRaporla");
        // Checked right after the click: the window must still be open, with the statistics not
        // opened.
        stayed = dates->isVisible() && !dates->statistics().isOpen();
    });
    TFrm_Tarih dates;
    modal::run(dates);
    QVERIFY(stayed);
    // Exactly one message, and it names the field in question.
    QCOMPARE(gui_->shown().size(), 1);
    QVERIFY2(gui_->shownTexts().first().startsWith(named), qPrintable(gui_->shownTexts().first()));
}

void TestDocuments::monthlyReportPrintsRangeAndTotals() {
    QString pdf;
    QVERIFY(fromDateWindow(
        [](TFrm_Tarih* dates) {
            GuiDriver::retype(dates, "Baslangic_Tarihi", "01.03.2026");
            GuiDriver::retype(dates, "Bitis_Tarihi", "31.03.2026");
        },
        [&](ReportPreview* preview) { pdf = exportFrom(preview, ExportFormat::Pdf, "aylik.pdf"); }));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().simplified();
    // Literals with "–" and Turkish capitals are UTF-8 bytes, so they are built with fromUtf8
    // before comparing.
    for (const char* e :
         {"KLİNİK MUAYENE, TEDAVİ VE AŞILAMA CETVELİ", "01.03.2026 – 31.03.2026 tarihleri arası",
          "Işıklı Veteriner Kliniği", "Kedi 1 Köpek 1 Toplam 2", "Kedi Kuduz 1 Köpek Kuduz 1 Toplam 2"})
        QVERIFY2(text.contains(QString::fromUtf8(e)), qPrintable(e + ("\n" + pages.first())));
}

void TestDocuments::vaccinationWithoutVaccineEntryIsAVaccination_data() {
    // NULL leaves the vaccine out entirely. 77 points at no ASI_TANIM row, since only IDs 1 and 2
    // exist.
    QTest::addColumn<QString>("vaccine"); // ASI_TANIM_ID of the May vaccination
    QTest::newRow("no vaccine entry") << "NULL";
    QTest::newRow("vaccine entry deleted") << "77";
}

// A done vaccination whose vaccine is not known is counted under vaccinations, named as such, and
// nothing of it shows under examinations.
void TestDocuments::vaccinationWithoutVaccineEntryIsAVaccination() {
    QFETCH(QString, vaccine);
    // Added to the shared folder for Karabaş (Köpek) in May, when nothing else happened. The guard
    // removes it on every exit, so the next data row starts without it.
    folder_->exec({QStringLiteral("INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, SONUC) VALUES "
                                  "(50, 2, %1, '2026-05-10', 'YAPILDI')")
                       .arg(vaccine)});
    const auto removeRow = qScopeGuard([&] { folder_->exec({"DELETE FROM ASI_KARTI WHERE ID = 50"}); });
    QString pdf;
    QVERIFY(fromDateWindow(
        [](TFrm_Tarih* dates) {
            GuiDriver::retype(dates, "Baslangic_Tarihi", "01.05.2026");
            GuiDriver::retype(dates, "Bitis_Tarihi", "31.05.2026");
        },
        [&](ReportPreview* preview) { pdf = exportFrom(preview, ExportFormat::Pdf, "aylik_mayis.pdf"); }));
    const QString text = pdfPages(pdf).value(0).simplified();
    QVERIFY2(text.contains(QStringLiteral("Muayene Edilen Hasta Sayısı Toplam 0 Yapılan Aşılar")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Köpek Aşı belirtilmemiş 1 Toplam 1")), qPrintable(text));
}

// Duman (patient 3) has one pending examination, so "bekliyor" appears once. All of Şirin's
// examinations are done, so it appears nowhere on her card.
void TestDocuments::identityCardMarksPendingExaminations() {
    QString pending, done;
    fromCard(3, "hasta_tanitim", [&](ReportPreview* preview) {
        pending = exportFrom(preview, ExportFormat::Pdf, "tanitim_3.pdf");
    });
    fromCard(1, "hasta_tanitim",
             [&](ReportPreview* preview) { done = exportFrom(preview, ExportFormat::Pdf, "tanitim_1.pdf"); });
    const QString pendingText = pdfPages(pending).value(0).simplified();
    QVERIFY2(pendingText.contains(QStringLiteral("Topallık")), qPrintable(pendingText));
    QCOMPARE(pendingText.count(QStringLiteral("bekliyor")), 1);
    QCOMPARE(pdfPages(done).value(0).count(QStringLiteral("bekliyor")), 0);
}

void TestDocuments::dateWindowEmptyBoxClosesWithoutReport() {
    // With today fixed at 20.03.2026, both boxes must open showing that day and the start box must
    // have focus.
    session::testing::setToday(QDate(2026, 3, 20));
    QString startText, endText, caption;
    bool startFocused = false;
    const bool shown = fromDateWindow(
        [&](TFrm_Tarih* dates) {
            caption = dates->windowTitle();
            startText = dates->startBox()->text();
            endText = dates->endBox()->text();
            startFocused = dates->focusWidget() == dates->startBox();
            // Clearing the end box makes Raporla close the window without a report and without a
            // message.
            GuiDriver::retype(dates, "Bitis_Tarihi", "");
        },
        [](ReportPreview*) {});
    QVERIFY(!shown);
    // The preview handler queued by fromDateWindow is still waiting, so no preview window ever
    // appeared.
    QCOMPARE(gui_->pendingWindows(), 1); // the preview's turn was never taken
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join(QLatin1Char('\n'))));
    QCOMPARE(caption, QStringLiteral("Rapor İşlemi"));
    QCOMPARE(startText, QStringLiteral("20.03.2026"));
    QCOMPARE(endText, QStringLiteral("20.03.2026"));
    QVERIFY(startFocused);
}

void TestDocuments::withoutTheRightNothingIsLoaded() {
    // Every entry's message is checked by the card's and the main window's own tests.
    data::addUser(folder_->registry(), fixture::account(), "sekreter", "pw", "Sekreter",
                  {"True", "True", "True", "True", "False"});
    // The old session is dropped before signing in as the user just added, whose fifth right is
    // "False".
    session_.reset();
    session_ = std::make_unique<fixture::SignedIn>(*folder_, "sekreter");
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    // The refusal must come before any data is bound: Fr_R1 keeps no data source.
    report::printPatientDocument(nullptr, "hasta_tanitim.fr3", "Hasta Tanıtım Kartı");
    QCOMPARE(gui_->shownTexts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(gui_->shown().first().title, QStringLiteral("Uyarı"));
    QCOMPARE(session_->reports().Fr_R1.dataSource(), nullptr); // nothing was assigned
}

// Each document's preview, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb at
// 1366x768. The PDFs go beside them.
void TestDocuments::screenshots() {
    // Runs only when the variable names a folder. Otherwise the slot is skipped.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    int saved = 0;
    // The preview is maximised and given 300 ms to paint before the grab. save returns a bool that
    // is added to `saved`. The PDF is then exported next to the PNG.
    const auto keep = [&](ReportPreview* preview, const QString& name) {
        preview->showMaximized();
        QTest::qWait(300);
        saved += preview->grab().save(QStringLiteral("%1/document_%2.png").arg(folder, name));
        gui_->saveAs(QStringLiteral("%1/document_%2.pdf").arg(folder, name));
        GuiDriver::find<QAction>(preview, "exp_pdf")->trigger();
    };
    for (const char* action : {"hasta_tanitim", "ozgecmis", "asi_karti", "cerrahi_izin", "otenazi_izin"})
        fromCard(1, action, [&](ReportPreview* preview) { keep(preview, action); });
    fromDateWindow(
        [](TFrm_Tarih* dates) {
            GuiDriver::retype(dates, "Baslangic_Tarihi", "01.03.2026");
            GuiDriver::retype(dates, "Bitis_Tarihi", "31.03.2026");
        },
        [&](ReportPreview* preview) { keep(preview, "aylik_rapor"); });
    // Six pictures: five from the patient card and one from the monthly report.
    QCOMPARE(saved, 6);
}

int main(int argc, char** argv) {
    // The program's own Application object is built before qExec runs the slots.
    Application app(argc, argv);
    TestDocuments test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documents.moc"
