// Two workstations on one database through a real server on loopback.
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include <QtTest>

// Each slot signs in two workstations with fixture::SignedIn on the same server folder, so each
// one works through its own connection and transactions, as two desks in a clinic would.
class TestWorkstations : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void conflictingWriteFailsAtOnceAndNothingIsLost();
    void commitsAreSeenAtTheNextRead();
    void keysNeverCollide();

  private:
    // Created once in initTestCase and shared by every slot, so rows that one slot commits are
    // still there for the slots after it.
    std::unique_ptr<fixture::DataFolder> folder_;
};

void TestWorkstations::initTestCase() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    folder_ = std::make_unique<fixture::DataFolder>(server);
    // Stops here unless the company database is reached through a server path rather than as a
    // local file, since the conflicts below only happen through the server.
    QVERIFY(fb::Connection::isServerPath(folder_->created().companyDatabase));
    // Patient 1 is the row both cards fight over. The generator is set to 10 so that generated
    // patient keys come after this hand-written ID 1.
    folder_->exec(
        {"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')", "SET GENERATOR GEN_HASTA_ID TO 10"});
}

void TestWorkstations::conflictingWriteFailsAtOnceAndNothingIsLost() {
    fixture::SignedIn a(*folder_);
    fixture::SignedIn b(*folder_);
    auto& cardA = a.clinic().Tbl_Hasta_Karti;
    auto& cardB = b.clinic().Tbl_Hasta_Karti;
    for (data::Dataset* card : {&cardA, &cardB}) {
        card->setParam("KART_ID", 1);
        card->open();
    }
    // Both workstations now show the same row, with the same version read.
    QVERIFY(cardA.locate("ID", 1) && cardB.locate("ID", 1));
    cardA.edit();
    cardA.setValue("HASTA_ADI", "Boncuk A");
    // A has posted but not committed, so its transaction still holds the new row version.
    cardA.post();
    cardB.edit();
    cardB.setValue("HASTA_ADI", "Boncuk B");
    QElapsedTimer t;
    t.start();
    try {
        cardB.post();
        QFAIL("the second workstation's post should fail");
    } catch (const fb::DbError& e) {
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(e.isUpdateConflict());
        QVERIFY2(e.text().contains("update conflicts with concurrent update"), qPrintable(e.text()));
    }
    // After the refusal B stays in Edit with what was typed, so the user can still keep the
    // change.
    QCOMPARE(cardB.state(), data::Dataset::State::Edit);
    QCOMPARE(cardB.value("HASTA_ADI").toString(), QStringLiteral("Boncuk B"));
    // Once A's save is committed, B's row is out of date: refused, nothing of A's overwritten.
    a.clinic().Tr_Kayit.commitRetaining();
    try {
        cardB.post();
        QFAIL("a save over a row saved elsewhere was taken");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.text().contains("değiştirilmiş"), qPrintable(e.text()));
    }
    QCOMPARE(cardB.value("HASTA_ADI").toString(), QStringLiteral("Boncuk B"));
    // A rereads the row: its own committed value is still there, and B's refused post did not
    // replace it.
    cardA.refresh();
    QCOMPARE(cardA.value("HASTA_ADI").toString(), QStringLiteral("Boncuk A"));
    // Read again, the same change goes through.
    cardB.cancel();
    cardB.refresh();
    cardB.edit();
    cardB.setValue("HASTA_ADI", "Boncuk B");
    cardB.post();
    b.clinic().Tr_Kayit.commitRetaining();
    cardA.refresh();
    QCOMPARE(cardA.value("HASTA_ADI").toString(), QStringLiteral("Boncuk B"));
}

void TestWorkstations::commitsAreSeenAtTheNextRead() {
    fixture::SignedIn a(*folder_);
    fixture::SignedIn b(*folder_);
    b.clinic().Tbl_Hasta_Liste.open();
    // Counts every patient in the shared folder, including rows that earlier slots committed, so
    // only the difference from `before` is checked.
    const int before = b.clinic().Tbl_Hasta_Liste.recordCount();
    auto& card = a.clinic().Tbl_Hasta_Karti;
    card.open();
    card.insert();
    card.setValue("HASTA_ADI", "Şirin");
    card.post();
    b.clinic().Tbl_Hasta_Liste.fullRefresh();
    QCOMPARE(b.clinic().Tbl_Hasta_Liste.recordCount(), before); // not committed yet
    a.clinic().Tr_Kayit.commitRetaining();
    b.clinic().Tbl_Hasta_Liste.fullRefresh();
    QCOMPARE(b.clinic().Tbl_Hasta_Liste.recordCount(), before + 1);
    QVERIFY(b.clinic().Tbl_Hasta_Liste.locate("HASTA_ADI", "Şirin"));
}

// Both appends take their ID before either one posts. Distinct values show that the key comes from
// a generator in the database and not from the largest ID each workstation has read.
void TestWorkstations::keysNeverCollide() {
    fixture::SignedIn a(*folder_);
    fixture::SignedIn b(*folder_);
    a.clinic().Tbl_Tur.open();
    b.clinic().Tbl_Tur.open();
    a.clinic().Tbl_Tur.append();
    b.clinic().Tbl_Tur.append();
    const int ka = a.clinic().Tbl_Tur.value("ID").toInt();
    const int kb = b.clinic().Tbl_Tur.value("ID").toInt();
    QVERIFY(ka != kb);
    a.clinic().Tbl_Tur.setValue("TUR", "Kedi");
    b.clinic().Tbl_Tur.setValue("TUR", "Köpek");
    a.clinic().Tbl_Tur.post();
    b.clinic().Tbl_Tur.post();
    a.clinic().Tr_Diger.commitRetaining();
    b.clinic().Tr_Diger.commitRetaining();
    a.clinic().Tbl_Tur.fullRefresh();
    // Two rows, because initTestCase writes nothing into TUR, so Kedi and Köpek are its only rows.
    QCOMPARE(a.clinic().Tbl_Tur.recordCount(), 2);
}

QTEST_MAIN(TestWorkstations)
#include "tst_workstations_server.moc"
