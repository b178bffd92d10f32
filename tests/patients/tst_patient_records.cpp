/*
 * Tests the patient record functions in patients:: directly on the clinic data module, with no
 * window shown. initTestCase seeds four patients once: two with ear numbers, one with none and one
 * with empty text. Every test signs in its own SignedIn session on the shared folder and drives
 * the module's datasets through the patients:: helpers. Results are checked in the card's Tr_Kayit
 * transaction or, through committed, in Tr_Liste, and tests that commit rows delete them again so
 * later counts start from the seeded data.
 */
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "patients/patient_records.h"
#include <QtTest>

class TestPatientRecords : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void deleteTakesThePendingFollowUp_data();
    void deleteTakesThePendingFollowUp();
    void earNumberCheck_data();
    void earNumberCheck();
    void editPatientFindsOnlyExistingPatients();
    void newPatientSavedAndListed();
    void duplicateEarNumberStopsTheSaveUntilChanged();
    void patientsWithoutEarNumberBothSave();
    void cancelAfterSpeciesChangeLeavesNoPatient();
    void labTestsFollowTheSpecies();

  private:
    // Shared by all tests. Only labTestsFollowTheSpecies and the vaccination test leave rows
    // behind.
    std::unique_ptr<fixture::DataFolder> folder_;
};

void TestPatientRecords::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (1, 'Boncuk', 'K1')",
                   "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (2, 'Pamuk', 'K2')",
                   "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (3, 'Tarçın')",
                   "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (4, 'Zeytin', '')",
                   "SET GENERATOR GEN_HASTA_ID TO 10"});
}

// A done vaccination (1), its pending follow-up (2) and the follow-up's own follow-up (3).
void TestPatientRecords::deleteTakesThePendingFollowUp_data() {
    // Traced: deleting 1 also takes 2 and leaves 3. Deleting 2 takes 3 and leaves 1. Deleting 3
    // takes nothing else and leaves 1 and 2.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("done, its follow-up's follow-up stays") << 1 << QList<int>{3};
    QTest::newRow("done in the middle") << 2 << QList<int>{1};
    QTest::newRow("the pending follow-up alone") << 3 << QList<int>{1, 2};
}

void TestPatientRecords::deleteTakesThePendingFollowUp() {
    QFETCH(int, selected);
    QFETCH(QList<int>, left);
    // The table is rebuilt for every data row, so each row starts from the same three records.
    folder_->exec(
        {"DELETE FROM ASI_KARTI",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (1, 1, '01.01.2026', 'YAPILDI')",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ONCEKI_ASI_ID) VALUES (2, 1, "
         "'01.02.2026', 'YAPILDI', 1)",
         "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC, ONCEKI_ASI_ID) VALUES (3, 1, "
         "'01.03.2026', 'BEKLİYOR', 2)"});
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    QVERIFY(patients::openPatient(m, 1));
    m.Tbl_Asi_Karti.open();
    // locate puts the dataset on the selected record, which deleteWithFollowUp deletes from.
    QVERIFY(m.Tbl_Asi_Karti.locate("ID", selected));
    patients::deleteWithFollowUp(m.Tbl_Asi_Karti, "ONCEKI_ASI_ID");
    QList<int> listed;
    for (m.Tbl_Asi_Karti.first(); !m.Tbl_Asi_Karti.eof(); m.Tbl_Asi_Karti.next())
        listed << m.Tbl_Asi_Karti.value("ID").toInt();
    QCOMPARE(listed, left);
    // Committing, then counting through Tr_Liste, proves the deletions are lasting and not only
    // gone from the dataset.
    m.Tr_Kayit.commitRetaining();
    fb::Statement stored(m.Tr_Liste, "select count(*) from ASI_KARTI");
    QCOMPARE(stored.scalar().toInt(), left.size());
}

void TestPatientRecords::earNumberCheck_data() {
    QTest::addColumn<int>("patient");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<bool>("inUse");
    // Patient 3 is set to null and patient 4 to empty text. Neither counts as in use, so null and
    // empty text are never matched with each other or with the other row.
    QTest::newRow("another patient's") << 2 << QVariant("K1") << true;
    QTest::newRow("its own, unchanged") << 2 << QVariant("K2") << false;
    QTest::newRow("a new one") << 2 << QVariant("K9") << false;
    QTest::newRow("none, beside an empty text") << 3 << QVariant() << false;
    QTest::newRow("empty text, beside none") << 4 << QVariant("") << false;
}

void TestPatientRecords::earNumberCheck() {
    QFETCH(int, patient);
    QFETCH(QVariant, number);
    QFETCH(bool, inUse);
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    QVERIFY(patients::editPatient(m, patient));
    m.Tbl_Hasta_Karti.setValue("KULAK_NO", number);
    m.Tbl_Hasta_Karti.post(); // the check sees the card's own row, as the save does
    QCOMPARE(patients::earNumberInUse(m), inUse);
    // The check leaves Tbl_Kontrol open only when it found a clash.
    QCOMPARE(m.Tbl_Kontrol.isOpen(), inUse);
    // Undoes the posted change so the seeded ear numbers stay as they are for the next data row.
    m.Tr_Kayit.rollbackRetaining();
}

// editPatient puts an existing row into Edit and returns true. For a missing id it returns false
// and leaves the dataset in Browse.
void TestPatientRecords::editPatientFindsOnlyExistingPatients() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    QVERIFY(patients::editPatient(m, 3));
    QCOMPARE(m.Tbl_Hasta_Karti.state(), data::Dataset::State::Edit);
    QCOMPARE(m.Tbl_Hasta_Karti.value("HASTA_ADI").toString(), QStringLiteral("Tarçın"));
    // Cancelled first, so the Browse check below reflects only the failed call.
    m.Tbl_Hasta_Karti.cancel();
    QVERIFY(!patients::editPatient(m, 999));
    QCOMPARE(m.Tbl_Hasta_Karti.state(), data::Dataset::State::Browse);
}

namespace {
// The first column of sql's result, read through Tr_Liste to see only what has been committed.
int committed(TFrm_DataModule& m, const QString& sql) {
    fb::Statement count(m.Tr_Liste, sql);
    return count.scalar().toInt();
}
} // namespace

// beginNewPatient draws an id and stamps today's date. saveCard must commit the row, reload the
// open list and keep the card on the same id.
void TestPatientRecords::newPatientSavedAndListed() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    m.Tbl_Hasta_Liste.open();
    const int listed = m.Tbl_Hasta_Liste.recordCount();
    patients::beginNewPatient(m);
    QCOMPARE(m.Tbl_Hasta_Karti.value("KAYIT_TARIHI").toDate(), QDate::currentDate());
    const int id = m.Tbl_Hasta_Karti.value("ID").toInt();
    m.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Fıstık");
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    QCOMPARE(m.Tbl_Hasta_Liste.recordCount(), listed + 1);
    QVERIFY(m.Tbl_Hasta_Liste.locate("ID", id));
    QCOMPARE(m.Tbl_Hasta_Liste.value("HASTA_ADI").toString(), QStringLiteral("Fıstık"));
    QCOMPARE(m.Tbl_Hasta_Karti.value("ID").toInt(), id); // the card is back on its patient
    // The ear number was never set, so it is stored as null.
    QVERIFY(m.Tbl_Hasta_Karti.value("KULAK_NO").isNull());
    folder_->exec({QStringLiteral("DELETE FROM HASTA WHERE ID = %1").arg(id)});
}

// A new patient with patient 1's ear number is refused with EarNumberInUse and nothing committed.
// After edit() and a free number, the same row saves under the same id.
void TestPatientRecords::duplicateEarNumberStopsTheSaveUntilChanged() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    patients::beginNewPatient(m);
    const int id = m.Tbl_Hasta_Karti.value("ID").toInt();
    m.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Kopya");
    m.Tbl_Hasta_Karti.setValue("KULAK_NO", "K1");
    QCOMPARE(patients::saveCard(m), patients::CardSave::EarNumberInUse);
    QCOMPARE(committed(m, QStringLiteral("select count(*) from HASTA where ID = %1").arg(id)), 0);
    m.Tbl_Hasta_Karti.edit();
    m.Tbl_Hasta_Karti.setValue("KULAK_NO", "K7");
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    QCOMPARE(
        committed(m, QStringLiteral("select count(*) from HASTA where ID = %1 and KULAK_NO = 'K7'").arg(id)),
        1);
    folder_->exec({QStringLiteral("DELETE FROM HASTA WHERE ID = %1").arg(id)});
}

// Both ear numbers are stored as null, so two patients without one never clash with each other.
void TestPatientRecords::patientsWithoutEarNumberBothSave() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    QList<int> ids;
    for (const char* name : {"Birinci", "İkinci"}) {
        patients::beginNewPatient(m);
        ids << m.Tbl_Hasta_Karti.value("ID").toInt();
        m.Tbl_Hasta_Karti.setValue("HASTA_ADI", name);
        m.Tbl_Hasta_Karti.setValue("KULAK_NO", ""); // typed and erased
        QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    }
    QCOMPARE(
        committed(m, QStringLiteral("select count(*) from HASTA where ID in (%1, %2) and KULAK_NO is null")
                         .arg(ids[0])
                         .arg(ids[1])),
        2);
    folder_->exec({QStringLiteral("DELETE FROM HASTA WHERE ID in (%1, %2)").arg(ids[0]).arg(ids[1])});
}

// postSpeciesChange writes the new row into Tr_Kayit but keeps it in Edit. An examination row is
// then added for that patient. cancelCard must undo both, so neither reaches the committed counts.
void TestPatientRecords::cancelAfterSpeciesChangeLeavesNoPatient() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    const int before = committed(m, "select count(*) from HASTA");
    patients::beginNewPatient(m);
    const int id = m.Tbl_Hasta_Karti.value("ID").toInt();
    m.Tbl_Hasta_Karti.setValue("TUR_ID", 1);
    patients::postSpeciesChange(m);
    QCOMPARE(m.Tbl_Hasta_Karti.state(), data::Dataset::State::Edit);
    fb::Statement written(m.Tr_Kayit, QStringLiteral("select count(*) from HASTA where ID = %1").arg(id));
    QCOMPARE(written.scalar().toInt(), 1); // inside the card's transaction
    m.Tbl_Muayene.open();
    m.Tbl_Muayene.append();
    m.Tbl_Muayene.setValue("HASTA_ID", id);
    m.Tbl_Muayene.post();
    patients::cancelCard(m);
    QCOMPARE(committed(m, "select count(*) from HASTA"), before);
    QCOMPARE(committed(m, QStringLiteral("select count(*) from MUAYENE where HASTA_ID = %1").arg(id)), 0);
    // The statement runs on Tr_Kayit, so 0 here shows the card's transaction itself was rolled
    // back.
    QCOMPARE(written.scalar().toInt(), 0);
}

// Patient 1 gets species 1, so only the species-1 definition is offered. Patient 3 has no species,
// so the restricted list is empty.
void TestPatientRecords::labTestsFollowTheSpecies() {
    // These rows stay in the shared folder after the test.
    folder_->exec({"INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
                   "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID) VALUES (1, 'Hemogram', 1)",
                   "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID) VALUES (2, 'Biyokimya', 2)",
                   "UPDATE HASTA SET TUR_ID = 1 WHERE ID = 1"});
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    QVERIFY(patients::openPatient(m, 1));
    patients::restrictLabTestsToSpecies(m);
    QCOMPARE(m.Tbl_Lkp_Tahlil.recordCount(), 1);
    QCOMPARE(m.Tbl_Lkp_Tahlil.value("TANIM").toString(), QStringLiteral("Hemogram"));
    QVERIFY(patients::openPatient(m, 3)); // no species: no tests
    patients::restrictLabTestsToSpecies(m);
    QCOMPARE(m.Tbl_Lkp_Tahlil.recordCount(), 0);
}

QTEST_MAIN(TestPatientRecords)
#include "tst_patient_records.moc"
