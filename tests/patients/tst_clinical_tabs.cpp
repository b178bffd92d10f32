/*
 * Drives a patient card's vaccination tab and documents tab through their buttons against a
 * fixture data folder. Message boxes, file choosers, modal windows and the desktop opener are all
 * caught by their testing hooks, so answers are queued ahead and what was shown is read back
 * afterwards. initTestCase seeds two patients, and for patient 1 a done vaccination plus its
 * pending follow-up, which points back through ONCEKI_ASI_ID. init signs in afresh before every
 * test, and cleanup drops that session before clearing the hooks. Tests that add or delete through
 * the card roll Tr_Kayit back retaining, so the next test meets the seeded rows again.
 */
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include "patients/clinical_tab.h"
#include "patients/documents_tab.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/desktop.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Keeps only the text of each box the msg hook recorded, in the order shown, so a whole sequence
// of prompts can be compared at once.
QStringList shownTexts() {
    QStringList texts;
    for (const auto& box : msg::testing::shown())
        texts << box.text;
    return texts;
}

// If no QPushButton of that object name lies under window, QVERIFY2 fails the test with the name
// and returns from this helper without clicking.
void click(QWidget* window, const QString& name) {
    auto* button = window->findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestClinicalTabs : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addOpensTheEditorOnAPresetRow();
    void deleteAsksAndTakesTheFollowUp();
    void emptyListChangeAndDeleteDoNothing();
    void rightsGuardEveryButton();
    void overdueVaccinationsInRed();
    void documentAddedWithOrWithoutAFile();
    void documentPathChosenAgainFromItsCell();
    void documentRemovedAfterTheQuestion();

  private:
    // The vaccination tab of patient 1, as the card shows it.
    std::unique_ptr<patients::ClinicalTab> vaccinations();
    // Built once in initTestCase and shared by every test, so rows inserted with exec stay for
    // later tests.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Replaced in init before each test and reset in cleanup, so each test has its own clinic
    // module and transaction.
    std::unique_ptr<fixture::SignedIn> session_;
};

// The generator set to 10 keeps ids drawn for new vaccination rows clear of the seeded ids 1 and
// 2.
void TestClinicalTabs::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec(
        {"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')",
         "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (1, 1, '01.01.2026', 'YAPILDI')",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ONCEKI_ASI_ID) VALUES (2, 1, "
         "'01.01.2027', 'BEKLİYOR', 1)",
         "SET GENERATOR GEN_ASI_KARTI_ID TO 10"});
    folder_->addReader();
}

// Enabled hooks make every box, chooser and desktop call return at once instead of waiting for a
// person; the reset empties the record of boxes left by the last test.
void TestClinicalTabs::init() {
    msg::testing::reset();
    msg::testing::setEnabled(true);
    filedlg::testing::setEnabled(true);
    desktop::testing::setEnabled(true);
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestClinicalTabs::cleanup() {
    session_.reset();
    msg::testing::reset();
    filedlg::testing::reset();
    desktop::testing::reset();
}

// Index 1 of clinicalKinds is the vaccination kind; the patient and its dataset must be open
// before the tab is built on them.
std::unique_ptr<patients::ClinicalTab> TestClinicalTabs::vaccinations() {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 1);
    m.Tbl_Asi_Karti.open();
    return std::make_unique<patients::ClinicalTab>(patients::clinicalKinds().at(1));
}

// The handler runs while the editor is showing, so it takes its snapshot of window name, editor
// mode and dataset state there, before pressing btnIptal; afterwards the mode is back to None and
// the insert is gone.
void TestClinicalTabs::addOpensTheEditorOnAPresetRow() {
    auto tab = vaccinations();
    data::Dataset& ds = session_->clinic().Tbl_Asi_Karti;
    const int rows = ds.recordCount();
    QString window;
    auto mode = session::EditorMode::None;
    QVariantList preset;
    modal::testing::onNextShown([&](QDialog* editor) {
        window = editor->objectName();
        mode = session::Asi_Kart_Modu.get();
        preset = {ds.state() == data::Dataset::State::Insert, ds.value(QStringLiteral("HASTA_ID")),
                  ds.value(QStringLiteral("TARIH")), ds.value(QStringLiteral("SONUC"))};
        click(editor, "btnIptal");
    });
    click(tab.get(), "btnKayitEkle");
    QCOMPARE(window, QStringLiteral("TFrm_Asi_Kart"));
    QCOMPARE(mode, session::EditorMode::New);
    // Expected preset: an inserting row for patient 1, dated today, with status YAPILDI.
    QCOMPARE(preset, QVariantList({true, 1, QDate::currentDate(), QStringLiteral("YAPILDI")}));
    QCOMPARE(session::Asi_Kart_Modu.get(), session::EditorMode::None);
    QCOMPARE(ds.state(), data::Dataset::State::Browse);
    QCOMPARE(ds.recordCount(), rows); // "İptal" leaves no row
}

// Deleting the done vaccination takes its follow-up too, so the count drops from 2 straight to 0.
// The first "No" changes nothing, and the two identical questions prove one was asked per click.
// Rolling back and refreshing brings both rows back, which shows the delete stayed inside the
// card's transaction.
void TestClinicalTabs::deleteAsksAndTakesTheFollowUp() {
    auto tab = vaccinations();
    data::Dataset& ds = session_->clinic().Tbl_Asi_Karti;
    tab->grid()->setCurrentSourceRow(0); // the done vaccination
    msg::testing::setNextAnswer(QMessageBox::No);
    click(tab.get(), "btnKayitSil");
    QCOMPARE(ds.recordCount(), 2);
    msg::testing::setNextAnswer(QMessageBox::Yes);
    click(tab.get(), "btnKayitSil");
    QCOMPARE(ds.recordCount(), 0);
    QCOMPARE(shownTexts(), QStringList(2, "Seçili kaydı silmek istiyor musunuz?"));
    session_->clinic().Tr_Kayit.rollbackRetaining(); // the card's "İptal"
    ds.fullRefresh();
    QCOMPARE(ds.recordCount(), 2);
}

// Patient 2 has no vaccinations, so with nothing selected, change and delete must neither ask
// anything nor leave Browse.
void TestClinicalTabs::emptyListChangeAndDeleteDoNothing() {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 2);
    m.Tbl_Asi_Karti.open();
    patients::ClinicalTab tab(patients::clinicalKinds().at(1));
    click(&tab, "btnDegistir");
    click(&tab, "btnKayitSil");
    QVERIFY(msg::testing::shown().isEmpty());
    QCOMPARE(m.Tbl_Asi_Karti.state(), data::Dataset::State::Browse);
}

// Signed in as "okur", each of the six buttons gives one refusal box; nothing is opened, and the
// two seeded rows are untouched.
void TestClinicalTabs::rightsGuardEveryButton() {
    session_.reset();
    session_ = std::make_unique<fixture::SignedIn>(*folder_, "okur");
    auto tab = vaccinations();
    for (const char* button : {"btnKayitEkle", "btnDegistir", "btnKayitSil"})
        click(tab.get(), button);
    patients::DocumentsTab documents;
    for (const char* button : {"btnDosyaEkle", "btnDosyaAc", "btnListedenSil"})
        click(&documents, button);
    QCOMPARE(shownTexts(), QStringList(6, "Giriş Yetkiniz Yok !"));
    QVERIFY(desktop::testing::opened().isEmpty());
    QCOMPARE(session_->clinic().Tbl_Asi_Karti.recordCount(), 2);
    QCOMPARE(session_->clinic().Tbl_Asi_Karti.state(), data::Dataset::State::Browse);
}

// Of three pending or done rows, only the pending one dated yesterday is red; done rows and a row
// due today stay uncoloured. Rows are keyed by ID through sourceRowOf, because the view's order
// need not match the dataset's.
void TestClinicalTabs::overdueVaccinationsInRed() {
    const QString yesterday = QDate::currentDate().addDays(-1).toString("dd.MM.yyyy");
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    folder_->exec(
        {"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (3, 'Tarçın')",
         QString("INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (31, 3, '%1', 'BEKLİYOR')")
             .arg(yesterday),
         QString("INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (32, 3, '%1', 'YAPILDI')")
             .arg(yesterday),
         QString("INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (33, 3, '%1', 'BEKLİYOR')")
             .arg(today)});
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 3);
    m.Tbl_Asi_Karti.open();
    patients::ClinicalTab tab(patients::clinicalKinds().at(1));
    QAbstractItemModel* shown = tab.grid()->viewModel();
    QMap<int, bool> red;
    for (int row = 0; row < shown->rowCount(); ++row) {
        const int source = tab.grid()->sourceRowOf(row);
        red[m.Tbl_Asi_Karti.value(source, m.Tbl_Asi_Karti.fieldIndex("ID")).toInt()] =
            shown->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
    }
    QCOMPARE(red, (QMap<int, bool>{{31, true}, {32, false}, {33, false}}));
    // No other list is coloured; the lab values stand on the left.
    m.Tbl_Tahlil_Karti.open();
    patients::ClinicalTab lab(patients::clinicalKinds().at(3));
    const int value = lab.grid()->columnOf("TAHLIL_DEGER_SAYISAL");
    QVERIFY(value >= 0);
    QVERIFY(!lab.grid()->viewModel()->headerData(0, Qt::Horizontal).isNull());
    // The row is inserted after the tab was built, so fullRefresh is needed before the grid sees
    // it; it is then row 0, the only lab row of patient 3.
    folder_->exec({"INSERT INTO TAHLIL_KARTI (ID, HASTA_ID, TAHLIL_DEGER_SAYISAL) VALUES (31, 3, 12.5)"});
    m.Tbl_Tahlil_Karti.fullRefresh();
    const QVariant align = lab.grid()->viewModel()->index(0, value).data(Qt::TextAlignmentRole);
    QVERIFY(Qt::Alignment(align.toInt()) & Qt::AlignLeft);
    QVERIFY(!lab.grid()->viewModel()->index(0, value).data(Qt::ForegroundRole).isValid());
}

// Without a queued path the chooser counts as cancelled, yet a row is still added, with a null
// path and today's date; opening it only shows "Dosya Bulunamadı !" under the title "Bilgi".
void TestClinicalTabs::documentAddedWithOrWithoutAFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath("aşı karnesi.txt");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("karne");
    f.close();
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 2);
    m.Tbl_Dosyalar.open();
    patients::DocumentsTab tab;
    // The chooser cancelled: the row is there all the same, with nothing to open.
    click(&tab, "btnDosyaEkle");
    QCOMPARE(m.Tbl_Dosyalar.recordCount(), 1);
    QVERIFY(m.Tbl_Dosyalar.value("DOSYA_YOLU").isNull());
    QCOMPARE(m.Tbl_Dosyalar.value("TARIH").toDate(), QDate::currentDate());
    click(&tab, "btnDosyaAc");
    QCOMPARE(shownTexts(), QStringList{"Dosya Bulunamadı !"});
    QCOMPARE(msg::testing::shown().first().title, QStringLiteral("Bilgi"));
    // A file: its path and the desktop's name for its type; opening hands it to the desktop.
    filedlg::testing::setNextPath(file);
    click(&tab, "btnDosyaEkle");
    QCOMPARE(m.Tbl_Dosyalar.recordCount(), 2);
    QCOMPARE(m.Tbl_Dosyalar.value("DOSYA_YOLU").toString(), file);
    QCOMPARE(m.Tbl_Dosyalar.value("DOSYA_TIPI").toString(), desktop::typeDescription(file));
    QVERIFY(!m.Tbl_Dosyalar.value("DOSYA_TIPI").toString().isEmpty());
    QCOMPARE(filedlg::testing::asked().last().caption,
             QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: "));
    click(&tab, "btnDosyaAc");
    QCOMPARE(desktop::testing::opened(), QList<QUrl>{QUrl::fromLocalFile(file)});
    QVERIFY(QFile::exists(file)); // never touched
    m.Tr_Kayit.rollbackRetaining();
}

void TestClinicalTabs::documentPathChosenAgainFromItsCell() {
    QTemporaryDir dir;
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 2);
    m.Tbl_Dosyalar.open();
    patients::DocumentsTab tab;
    // The tab is shown so that edit() builds a cell editor holding btnPath. QTRY_COMPARE then
    // waits for the chosen folder to reach the dataset; the row ends in Browse with its type
    // filled.
    tab.show();
    click(&tab, "btnDosyaEkle");
    QTableView* view = tab.grid()->bandView(DataGrid::Middle);
    view->edit(view->model()->index(0, tab.grid()->columnOf("DOSYA_YOLU")));
    auto* button = view->findChild<QToolButton*>("btnPath");
    QVERIFY(button);
    filedlg::testing::setNextPath(dir.path()); // a folder will do
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(m.Tbl_Dosyalar.value("DOSYA_YOLU").toString(), dir.path());
    QCOMPARE(m.Tbl_Dosyalar.state(), data::Dataset::State::Browse);
    QVERIFY(!m.Tbl_Dosyalar.value("DOSYA_TIPI").toString().isEmpty());
    m.Tr_Kayit.rollbackRetaining();
}

// On an empty list, delete reports there is nothing to remove and asks nothing. Once a row exists,
// "No" keeps it and "Yes" removes it; mid(1) skips that first report.
void TestClinicalTabs::documentRemovedAfterTheQuestion() {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 2);
    m.Tbl_Dosyalar.open();
    patients::DocumentsTab tab;
    click(&tab, "btnListedenSil");
    QCOMPARE(shownTexts(), QStringList{"Silinecek kayıt bulunamadı !"});
    click(&tab, "btnDosyaEkle");
    msg::testing::setNextAnswer(QMessageBox::No);
    click(&tab, "btnListedenSil");
    QCOMPARE(m.Tbl_Dosyalar.recordCount(), 1);
    msg::testing::setNextAnswer(QMessageBox::Yes);
    click(&tab, "btnListedenSil");
    QCOMPARE(m.Tbl_Dosyalar.recordCount(), 0);
    QCOMPARE(shownTexts().mid(1), QStringList(2, "Bu satırı silmek istiyor musunuz?"));
    m.Tr_Kayit.rollbackRetaining();
}

QTEST_MAIN(TestClinicalTabs)
#include "tst_clinical_tabs.moc"
