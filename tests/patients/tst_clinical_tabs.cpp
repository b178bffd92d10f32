#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include "patients/clinical_tab.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include <QPushButton>
#include <QtTest>

namespace {

QStringList shownTexts() {
    QStringList texts;
    for (const auto& box : msg::testing::shown())
        texts << box.text;
    return texts;
}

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
    void addWithoutItsEditorSavesNothing();
    void deleteAsksAndTakesTheFollowUp();
    void emptyListChangeAndDeleteDoNothing();
    void rightsGuardEveryButton();

  private:
    // The vaccination tab of patient 1, as the card shows it.
    std::unique_ptr<patients::ClinicalTab> vaccinations();
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
};

void TestClinicalTabs::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec(
        {"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')",
         "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (1, 1, '01.01.2026', 'YAPILDI')",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ONCEKI_ASI_ID) VALUES (2, 1, "
         "'01.01.2027', 'BEKLİYOR', 1)",
         "SET GENERATOR GEN_ASI_KARTI_ID TO 10"});
    data::addUser(folder_->registry(), fixture::account(), "okur", "pw", "Okur",
                  {"False", "False", "False", "True", "False"});
}

void TestClinicalTabs::init() {
    msg::testing::reset();
    msg::testing::setEnabled(true);
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestClinicalTabs::cleanup() {
    session_.reset();
    msg::testing::reset();
}

std::unique_ptr<patients::ClinicalTab> TestClinicalTabs::vaccinations() {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 1);
    m.Tbl_Asi_Karti.open();
    return std::make_unique<patients::ClinicalTab>(patients::clinicalKinds().at(1));
}

void TestClinicalTabs::addWithoutItsEditorSavesNothing() {
    auto tab = vaccinations();
    data::Dataset& ds = session_->clinic().Tbl_Asi_Karti;
    const int rows = ds.recordCount();
    click(tab.get(), "btnKayitEkle");
    QCOMPARE(ds.state(), data::Dataset::State::Browse);
    QCOMPARE(ds.recordCount(), rows);
    QCOMPARE(session::Asi_Kart_Modu, 0);
    QCOMPARE(msg::testing::shown().size(), 1); // says so, instead of a silent nothing
    QCOMPARE(msg::testing::shown().first().title, QStringLiteral("Bilgi"));
}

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

void TestClinicalTabs::rightsGuardEveryButton() {
    session_.reset();
    session_ = std::make_unique<fixture::SignedIn>(*folder_, "okur");
    auto tab = vaccinations();
    for (const char* button : {"btnKayitEkle", "btnDegistir", "btnKayitSil"})
        click(tab.get(), button);
    QCOMPARE(shownTexts(), QStringList(3, "Giriş Yetkiniz Yok !"));
    QCOMPARE(session_->clinic().Tbl_Asi_Karti.recordCount(), 2);
    QCOMPARE(session_->clinic().Tbl_Asi_Karti.state(), data::Dataset::State::Browse);
}

QTEST_MAIN(TestClinicalTabs)
#include "tst_clinical_tabs.moc"
