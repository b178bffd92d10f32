// Two workstations on the same patient's card, through a real server on loopback.
#include "app/application.h"
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/bound_editors.h"
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// One workstation: signed in, with the patient's card shown on it. The card belongs to the
// workstation signed in last, so each is built whole before the next.
struct Workstation {
    Workstation(const fixture::DataFolder& folder, int patient) : session(folder) {
        if (!patients::editPatient(session.clinic(), patient))
            return;
        card = std::make_unique<TFrm_Hasta_Karti>();
        card->show();
    }
    ~Workstation() {
        card.reset();
        session::PatientCardMode.clear();
    }
    TFrm_DataModule& clinic() { return session.clinic(); }

    fixture::SignedIn session;
    std::unique_ptr<TFrm_Hasta_Karti> card;
};

} // namespace

class TestCardWorkstations : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void secondSaveRefusedWhileTheFirstHoldsThePatient_data();
    void secondSaveRefusedWhileTheFirstHoldsThePatient();
    void speciesChosenOnACardSavedElsewhere();

  private:
    QString committed(const QString& column);
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<GuiDriver> gui_;
};

void TestCardWorkstations::initTestCase() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    folder_ = std::make_unique<fixture::DataFolder>(server);
    folder_->exec({"INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
                   "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')", "SET GENERATOR GEN_HASTA_ID TO 10"});
}

void TestCardWorkstations::init() {
    gui_ = std::make_unique<GuiDriver>();
    folder_->exec(
        {"DELETE FROM HASTA",
         "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_GSM) VALUES (1, 'Boncuk', 1, '0532 000 00 00')"});
}

// What a third workstation reads. (Not a signed-in module set: the cards use the last one made.)
void TestCardWorkstations::cleanup() {
    gui_.reset(); // before the next one: its end leaves the boxes' test mode
}

QString TestCardWorkstations::committed(const QString& column) {
    fb::Connection c;
    c.open(folder_->created().companyDatabase, fixture::account());
    fb::Transaction tr(c);
    fb::Statement s(tr, QStringLiteral("SELECT %1 FROM HASTA WHERE ID = 1").arg(column));
    return s.scalar().toString();
}

void TestCardWorkstations::secondSaveRefusedWhileTheFirstHoldsThePatient_data() {
    QTest::addColumn<QString>("firstGsm"); // what the first types into the same field, if anything
    QTest::addColumn<bool>("firstSaves");
    QTest::addColumn<bool>("secondSaves"); // after the first has left its card; or it cancels
    QTest::addColumn<QString>("savedGsm");
    const QString typed = QStringLiteral("0555 111 22 33"), before = QStringLiteral("0532 000 00 00");
    QTest::newRow("first saves, second cancels") << QString() << true << false << before;
    QTest::newRow("first saves, second saves again on top") << QString() << true << true << typed;
    QTest::newRow("both typed the mobile: the saved one is shown, not overwritten")
        << "0544 999 88 77" << true << true << "0544 999 88 77";
    QTest::newRow("first cancels, second saves what was typed") << QString() << false << true << typed;
}

void TestCardWorkstations::secondSaveRefusedWhileTheFirstHoldsThePatient() {
    QFETCH(QString, firstGsm);
    QFETCH(bool, firstSaves);
    QFETCH(bool, secondSaves);
    QFETCH(QString, savedGsm);
    const QString typed = QStringLiteral("0555 111 22 33"), before = QStringLiteral("0532 000 00 00");

    // A chooses another species: the card writes the patient at once, inside A's open card.
    Workstation a(*folder_, 1);
    QVERIFY(a.card);
    if (!firstGsm.isEmpty()) {
        GuiDriver::find<QLineEdit>(a.card.get(), "HS_GSM")->selectAll();
        GuiDriver::type(a.card.get(), "HS_GSM", firstGsm);
    }
    auto* species = GuiDriver::find<bound::LookupEdit>(a.card.get(), "TUR_ID_lookup");
    emit species->combo()->activated(species->combo()->findText("Köpek"));
    fb::Statement posted(a.clinic().Tr_Kayit, "SELECT TUR_ID FROM HASTA WHERE ID = 1");
    QTRY_COMPARE(posted.scalar().toInt(), 2);
    QCOMPARE(committed("TUR_ID"), QStringLiteral("1"));

    // B types the owner's mobile and saves: refused at once with the server's lock message.
    Workstation b(*folder_, 1);
    QVERIFY(b.card);
    auto* gsm = GuiDriver::find<QLineEdit>(b.card.get(), "HS_GSM");
    gsm->selectAll();
    GuiDriver::type(b.card.get(), "HS_GSM", typed);
    QElapsedTimer clock;
    clock.start();
    GuiDriver::click(b.card.get(), "btnKaydet");
    QVERIFY2(clock.elapsed() < 3000, "the save waited for the other workstation");
    QCOMPARE(gui_->shown().size(), 1);
    const auto lock = gui_->shown()[0];
    QVERIFY2((lock.text + lock.detail).contains("update conflicts with concurrent update"),
             qPrintable(lock.text + '\n' + lock.detail));
    QCOMPARE(lock.icon, QMessageBox::Critical);
    QVERIFY(b.card->isVisible());
    QCOMPARE(gsm->text(), typed);
    QCOMPARE(b.clinic().Tbl_Hasta_Karti.state(), data::Dataset::State::Edit);
    QCOMPARE(b.clinic().Tbl_Hasta_Karti.value("HS_GSM").toString(), typed);
    gui_->clearMessages();

    if (firstSaves) {
        GuiDriver::click(a.card.get(), "btnKaydet");
    } else {
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(a.card.get(), "btnIptal");
    }
    QVERIFY(!a.card->isVisible());
    QCOMPARE(committed("TUR_ID"), firstSaves ? QStringLiteral("2") : QStringLiteral("1"));
    gui_->clearMessages();

    if (firstSaves) {
        // B's copy is out of date now: the card is brought up to date and stays open, keeping what
        // B typed unless A saved that field too; nothing is written yet.
        GuiDriver::click(b.card.get(), "btnKaydet");
        QCOMPARE(gui_->shown().size(), 1);
        const QString told = gui_->shown()[0].text;
        QVERIFY2(told.contains("başka bir kullanıcı tarafından değiştirilip kaydedildi"), qPrintable(told));
        QCOMPARE(told.contains("değer gösteriliyor: Cep Tel"), !firstGsm.isEmpty());
        QVERIFY(b.card->isVisible());
        QCOMPARE(gsm->text(), firstGsm.isEmpty() ? typed : firstGsm);
        QCOMPARE(b.clinic().Tbl_Hasta_Karti.value("TUR_ID").toInt(), 2); // A's species, shown
        QCOMPARE(committed("HS_GSM"), firstGsm.isEmpty() ? before : firstGsm);
        gui_->clearMessages();
    }

    if (secondSaves) {
        GuiDriver::click(b.card.get(), "btnKaydet");
        QVERIFY(gui_->shown().isEmpty());
    } else {
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(b.card.get(), "btnIptal");
    }
    QVERIFY(!b.card->isVisible());
    QCOMPARE(committed("HS_GSM"), savedGsm);
    QCOMPARE(committed("TUR_ID"), firstSaves ? QStringLiteral("2") : QStringLiteral("1"));
}

// B's species change is written at once; when A saved the patient since B opened it, B's card
// catches up instead, and the species goes with B's next "Kaydet".
void TestCardWorkstations::speciesChosenOnACardSavedElsewhere() {
    Workstation a(*folder_, 1);
    Workstation b(*folder_, 1);
    QVERIFY(a.card && b.card);
    auto* name = GuiDriver::find<QLineEdit>(a.card.get(), "HASTA_ADI");
    name->selectAll();
    GuiDriver::type(a.card.get(), "HASTA_ADI", "Boncuk Hanım");
    GuiDriver::click(a.card.get(), "btnKaydet");
    QVERIFY(!a.card->isVisible());

    auto* species = GuiDriver::find<bound::LookupEdit>(b.card.get(), "TUR_ID_lookup");
    emit species->combo()->activated(species->combo()->findText("Köpek"));
    QTRY_COMPARE(gui_->shown().size(), 1);
    QVERIFY2(gui_->shown()[0].text.contains("değiştirilip kaydedildi"), qPrintable(gui_->shown()[0].text));
    QCOMPARE(GuiDriver::find<QLineEdit>(b.card.get(), "HASTA_ADI")->text(), QStringLiteral("Boncuk Hanım"));
    QCOMPARE(b.clinic().Tbl_Hasta_Karti.value("TUR_ID").toInt(), 2);
    gui_->clearMessages();
    GuiDriver::click(b.card.get(), "btnKaydet");
    QVERIFY(gui_->shown().isEmpty());
    QVERIFY(!b.card->isVisible());
    QCOMPARE(committed("HASTA_ADI || '|' || TUR_ID"), QStringLiteral("Boncuk Hanım|2"));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestCardWorkstations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_workstations_server.moc"
