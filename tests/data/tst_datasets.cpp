/*
 * Tests the clinic module's datasets against a temporary database that initTestCase fills once.
 * Each slot signs in through fixture::SignedIn and drives a Dataset through open, insert, edit,
 * post, locate and refresh. It then checks the dataset's state and values, and what actually
 * reached the database. Datasets in one module share the transactions Tr_Kayit, Tr_Liste and
 * Tr_Diger, so most slots end with a retaining rollback or commit on the one they used. DataSource
 * is checked as the item model over a dataset, and PodVector is checked on its own.
 */
#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/pod_vector.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include <QAbstractItemModelTester>
#include <QtTest>

class TestDatasets : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void podVectorKeepsValuesAcrossGrowth();
    void repeatedNamesGetSuffix();
    void keyDrawnWhenRowBegunAndLostOnCancel();
    void auditStampsOnBeginAndEdit();
    void conflictKeepsRowInEdit();
    void retainingCommitKeepsOpenAndRollbackUndoes();
    void detailsFollowThePatient();
    void fullRefreshReturnsToSameKey();
    void fullRefreshFarDownKeepsTheRowsUntilTheNewOnesReachIt();
    void rowsArriveInSlices();
    void fetchedCellsOfEveryKindAsTheStatementReadsThem();
    void failedOpenLeavesItClosed();
    void reconnectPreparesAgain();
    void rightsReadExactlyTrue_data();
    void rightsReadExactlyTrue();
    void writeThatFindsNoRowIsRefused_data();
    void writeThatFindsNoRowIsRefused();
    void staleEditCatchesUpWithoutOverwriting();
    void saveWritesOnlyChangedColumns();
    void patientDeleteTakesItsRecordsAlong();

  private:
    // Created once in initTestCase; every slot signs in against this same folder, so rows one slot
    // commits are still there for the slots after it.
    std::unique_ptr<fixture::DataFolder> folder_;
};

void TestDatasets::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    // Both generators are set to 100, so keys drawn for new rows come after the seeded ids 1 to
    // 30. The drawn-key test checks this as a first key above 100.
    QStringList sql{"INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
                    "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (1, 'Ev Hayvanı')",
                    "INSERT INTO MUAYENE_SEKLI (ID, MUAYENE_SEKLI) VALUES (1, 'Kontrol')",
                    "INSERT INTO TAHLIL_TANIM (ID, TANIM, ACIKLAMA) VALUES (1, 'Hemogram', 'kan sayımı')",
                    "SET GENERATOR GEN_HASTA_ID TO 100",
                    "SET GENERATOR GEN_MUAYENE_ID TO 100"};
    // Thirty HASTA rows with ids 1 to 30, all joined to TUR 1 and HASTA_TIPI 1; enough rows to
    // span several slices of 5 or 10.
    for (int i = 1; i <= 30; ++i)
        sql << QStringLiteral("INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HASTA_TIPI, OZGEMIS) VALUES (%1, "
                              "'Hasta %1', 1, 1, "
                              "'geçmiş %1')")
                   .arg(i);
    // Three MUAYENE rows for HASTA 1; with the single row for HASTA 2 added below, the detail test
    // expects counts of 3 and 1.
    for (int i = 1; i <= 3; ++i)
        sql << QStringLiteral(
                   "INSERT INTO MUAYENE (ID, HASTA_ID, MUAYENE_SEKLI, TESHIS) VALUES (%1, 1, 1, 'teşhis')")
                   .arg(i);
    sql << "INSERT INTO PERSONEL (ID, ADI_SOYADI, GSM) VALUES (1, 'Ali Veli', '0500')";
    sql << "INSERT INTO MUAYENE (ID, HASTA_ID) VALUES (4, 2)"
        << "INSERT INTO TAHLIL_KARTI (ID, HASTA_ID, TAHLIL_TANIM_ID, ACIKLAMA) VALUES (1, 1, 1, 'sonuç "
           "notu')";
    folder_->exec(sql);
}

void TestDatasets::repeatedNamesGetSuffix() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    m.Tbl_Hasta_Liste.open();
    // HASTA_TIPI is the HASTA column holding the key 1, while HASTA_TIPI1 is the name joined from
    // the HASTA_TIPI table under the same name plus a digit.
    QCOMPARE(m.Tbl_Hasta_Liste.value("HASTA_TIPI").toInt(), 1);
    QCOMPARE(m.Tbl_Hasta_Liste.value("HASTA_TIPI1").toString(), QStringLiteral("Ev Hayvanı"));
    QCOMPARE(m.Tbl_Hasta_Liste.value("TUR").toString(), QStringLiteral("Kedi"));
    QCOMPARE(m.Tbl_Hasta_Liste.value("OZGEMIS").toString(),
             QStringLiteral("geçmiş 1")); // text blob read on use
    // The card is opened on HASTA 1 before the detail datasets, so MUAYENE and TAHLIL_KARTI show
    // that row's records.
    m.Tbl_Hasta_Karti.setParam("KART_ID", 1);
    m.Tbl_Hasta_Karti.open();
    m.Tbl_Muayene.open();
    QCOMPARE(m.Tbl_Muayene.value("MUAYENE_SEKLI1").toString(), QStringLiteral("Kontrol"));
    m.Tbl_Tahlil_Karti.open();
    QCOMPARE(m.Tbl_Tahlil_Karti.value("ACIKLAMA").toString(), QStringLiteral("sonuç notu"));
    // ACIKLAMA appears in both TAHLIL_KARTI and TAHLIL_TANIM; the one from the joined table takes
    // the suffix.
    QCOMPARE(m.Tbl_Tahlil_Karti.value("ACIKLAMA1").toString(), QStringLiteral("kan sayımı"));
    QCOMPARE(m.Tbl_Tahlil_Karti.value("TANIM").toString(), QStringLiteral("Hemogram"));
}

void TestDatasets::keyDrawnWhenRowBegunAndLostOnCancel() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Hasta_Karti;
    ds.open();
    // The key is taken from the generator as soon as the row is begun, not at post, so it can be
    // read before anything is saved.
    ds.insert();
    const int first = ds.value("ID").toInt();
    QVERIFY(first > 100);
    QCOMPARE(ds.state(), data::Dataset::State::Insert);
    ds.cancel();
    ds.insert();
    QCOMPARE(ds.value("ID").toInt(), first + 1); // the cancelled row used its number up
    ds.setValue("HASTA_ADI", "Minnoş");
    // The post goes into Tr_Kayit uncommitted, and the retaining rollback removes the row while
    // keeping the datasets open.
    ds.post();
    s.clinic().Tr_Kayit.rollbackRetaining();
}

void TestDatasets::auditStampsOnBeginAndEdit() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Hasta_Karti;
    ds.setParam("KART_ID", 3);
    ds.open();
    // One second back, so a stamp taken in the same second still compares as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ds.insert();
    QCOMPARE(ds.value("EKLEYEN").toString(), QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(ds.value("EKLEME_TARIH").toDateTime() >= before);
    // A new row gets only the adding stamp; the editing stamp stays null until an edit.
    QVERIFY(ds.value("DUZENLEYEN").isNull());
    ds.cancel();
    QVERIFY(ds.locate("ID", 3));
    ds.edit();
    QCOMPARE(ds.value("DUZENLEYEN").toString(), QStringLiteral("Ayşe Yılmaz"));
    ds.post(); // no other change: the stamp still moves
    // Read through Tr_Kayit itself, because the post is not committed and only that transaction
    // sees it.
    fb::Statement check(s.clinic().Tr_Kayit, "select DUZENLEYEN, DUZENLEME_TARIH from HASTA where ID = 3");
    check.execute();
    QVERIFY(check.fetch());
    QCOMPARE(check.value(0).toString(), QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(check.value(1).toDateTime() >= before);
    check.closeCursor();
    s.clinic().Tr_Kayit.rollbackRetaining();
    // The list and the catalogues set no stamps.
    s.clinic().Tbl_Tur.open();
    s.clinic().Tbl_Tur.insert();
    // fieldIndex gives -1 for a column the dataset does not have, so this catalogue has no stamp
    // column to fill.
    QCOMPARE(s.clinic().Tbl_Tur.fieldIndex("EKLEYEN"), -1);
    s.clinic().Tbl_Tur.cancel();
}

void TestDatasets::conflictKeepsRowInEdit() {
    fixture::SignedIn s(*folder_);
    auto& card = s.clinic().Tbl_Hasta_Karti; // Tr_Kayit
    auto& list = s.clinic().Tbl_Hasta_Liste; // Tr_Liste, same attachment
    card.setParam("KART_ID", 5);
    card.open();
    list.open();
    QVERIFY(card.locate("ID", 5));
    card.edit();
    card.setValue("HASTA_ADI", "Kart");
    card.post(); // uncommitted in Tr_Kayit
    QVERIFY(list.locate("ID", 5));
    list.edit();
    list.setValue("HASTA_ADI", "Liste");
    // The post must fail at once on the uncommitted row, not wait for it; the check allows under
    // five seconds.
    QElapsedTimer t;
    t.start();
    try {
        list.post();
        QFAIL("the post should meet the uncommitted change");
    } catch (const fb::DbError& e) {
        QVERIFY(t.elapsed() < 5000);
        QVERIFY2(e.text().contains("update conflicts with concurrent update"), qPrintable(e.text()));
    }
    // A failed post leaves the row in Edit with the unsaved value, so the same buffer can be
    // posted again.
    QCOMPARE(list.state(), data::Dataset::State::Edit);
    QCOMPARE(list.value("HASTA_ADI").toString(), QStringLiteral("Liste"));
    // Committing Tr_Kayit ends the other change, so the retried post no longer conflicts.
    s.clinic().Tr_Kayit.commitRetaining();
    list.post(); // the same row buffer goes through once the other side is done
    s.clinic().Tr_Liste.commitRetaining();
    // The card re-reads its row and sees the value committed through Tr_Liste, which overwrote its
    // own earlier change.
    card.refresh();
    QCOMPARE(card.value("HASTA_ADI").toString(), QStringLiteral("Liste"));
}

void TestDatasets::retainingCommitKeepsOpenAndRollbackUndoes() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Tur;
    ds.open();
    const int before = ds.recordCount();
    ds.append();
    ds.setValue("TUR", "Köpek");
    ds.post();
    // A retaining commit keeps the dataset open on its current row.
    s.clinic().Tr_Diger.commitRetaining();
    QVERIFY(ds.isOpen());
    QCOMPARE(ds.value("TUR").toString(), QStringLiteral("Köpek"));
    ds.append();
    ds.setValue("TUR", "Kuş");
    ds.post();
    QCOMPARE(ds.recordCount(), before + 2);
    s.clinic().Tr_Diger.rollbackRetaining();
    QVERIFY(ds.isOpen());
    // After the rollback the dataset still holds the rolled-back row in its buffer. The full
    // refresh re-reads and leaves only the committed addition, so the count is before plus one.
    ds.fullRefresh();
    QCOMPARE(ds.recordCount(), before + 1);
    QVERIFY(!ds.locate("TUR", "Kuş"));
    QVERIFY(ds.locate("TUR", "Köpek"));
    // Removing the committed row and committing again leaves TUR as seeded for later slots.
    ds.remove();
    s.clinic().Tr_Diger.commitRetaining();
}

void TestDatasets::detailsFollowThePatient() {
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    const auto showPatient = [&m](int id) { // the card holds one patient
        // Closing, setting the parameter and reopening reads the card anew for the given id, and
        // the detail datasets opened on it follow.
        m.Tbl_Hasta_Karti.close();
        m.Tbl_Hasta_Karti.setParam("KART_ID", id);
        m.Tbl_Hasta_Karti.open();
    };
    showPatient(1);
    m.Tbl_Muayene.open();
    QCOMPARE(m.Tbl_Muayene.recordCount(), 3);
    showPatient(2);
    // The detail count changes without reopening Tbl_Muayene: it follows the card's current HASTA.
    QCOMPARE(m.Tbl_Muayene.recordCount(), 1);
    // Posting re-reads the row by its key within the patient's list: it stays, joined names and all.
    m.Tbl_Muayene.edit();
    m.Tbl_Muayene.setValue("MUAYENE_SEKLI", 1);
    m.Tbl_Muayene.post();
    QCOMPARE(m.Tbl_Muayene.recordCount(), 1);
    QCOMPARE(m.Tbl_Muayene.value("MUAYENE_SEKLI1").toString(), QStringLiteral("Kontrol"));
    // A new patient already has its key, so its (empty) lists and new rows follow it.
    m.Tbl_Hasta_Karti.insert();
    const int id = m.Tbl_Hasta_Karti.value("ID").toInt();
    QCOMPARE(m.Tbl_Muayene.recordCount(), 0);
    m.Tbl_Muayene.insert();
    m.Tbl_Muayene.setValue("HASTA_ID", id);
    m.Tbl_Muayene.post(); // before the patient itself: no constraint refuses it
    m.Tbl_Hasta_Karti.post();
    // Both uncommitted posts sit in Tr_Kayit, so the retaining rollback removes both.
    m.Tr_Kayit.rollbackRetaining();
}

void TestDatasets::fullRefreshReturnsToSameKey() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Hasta_Liste;
    ds.open();
    QVERIFY(ds.locate("ID", 17));
    // The change is made outside the signed-in session. The full refresh runs the query again,
    // comes back to ID 17, and shows the new name.
    folder_->exec({"UPDATE HASTA SET HASTA_ADI = 'Değişti' WHERE ID = 17"});
    ds.fullRefresh();
    QCOMPARE(ds.value("ID").toInt(), 17);
    QCOMPARE(ds.value("HASTA_ADI").toString(), QStringLiteral("Değişti"));
}

void TestDatasets::fullRefreshFarDownKeepsTheRowsUntilTheNewOnesReachIt() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Hasta_Liste;
    // With slices of 5 rows, locating ID 22 has to pull rows past the first slice, which the row
    // index of at least 5 confirms.
    ds.setSliceRows(5);
    ds.open();
    const int listed = ds.recordCount();
    QVERIFY(ds.locate("ID", 22));
    const int row = ds.currentRow();
    QVERIFY(row >= 5);
    folder_->exec({"UPDATE HASTA SET HASTA_ADI = 'Yeni Ad' WHERE ID = 22",
                   "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (31, 'Sonradan')"});
    // Counts model resets, to tell the kept rows apart from the moment the rows run again take
    // their place.
    QSignalSpy resets(&ds, &data::Dataset::reset);
    ds.fullRefresh();
    // At once: the rows as they were, the patient re-read in its place.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(ds.currentRow(), row);
    QCOMPARE(ds.value("HASTA_ADI").toString(), QStringLiteral("Yeni Ad"));
    // The fetched count equals the count taken before the refresh: the old rows are still the ones
    // held.
    QCOMPARE(ds.fetchedCount(), listed);
    QVERIFY(!s.clinic().Ds_Hasta_Liste.canFetchMore({})); // nothing for a grid to pull and wait for
    // Between events the rows run again take over, on the same patient.
    QTRY_COMPARE(resets.count(), 1);
    QCOMPARE(ds.value("ID").toInt(), 22);
    QCOMPARE(ds.value("HASTA_ADI").toString(), QStringLiteral("Yeni Ad"));
    // Row 31, inserted elsewhere before the refresh, adds one to the count.
    QCOMPARE(ds.recordCount(), listed + 1); // the patient added elsewhere is listed now
    QCOMPARE(ds.value("ID").toInt(), 22);

    // What needs the rows does not wait: a locate right away answers from the new ones.
    folder_->exec(
        {"DELETE FROM HASTA WHERE ID = 31", "UPDATE HASTA SET HASTA_ADI = 'Hasta 22' WHERE ID = 22"});
    ds.fullRefresh();
    QVERIFY(!ds.locate("ID", 31));
    QCOMPARE(ds.value("ID").toInt(), 22);
    QCOMPARE(ds.value("HASTA_ADI").toString(), QStringLiteral("Hasta 22"));
    // Row 31 is deleted again, so the count is back to what it was at first.
    QCOMPARE(ds.recordCount(), listed);
}

void TestDatasets::rowsArriveInSlices() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Hasta_Liste;
    data::DataSource& model = s.clinic().Ds_Hasta_Liste;
    ds.setSliceRows(10);
    ds.open();
    // Opening reads only the first slice of 10, and the model reports the same 10 rows.
    QCOMPARE(ds.fetchedCount(), 10);
    QCOMPARE(model.rowCount(), 10);
    QCoreApplication::processEvents();
    QCOMPARE(ds.fetchedCount(), 10); // nobody asked for more
    QVERIFY(model.canFetchMore());
    {
        // The tester pulls through fetchMore itself and checks every signal of it.
        QAbstractItemModelTester tester(&model);
        // Each fetchMore pulls a further slice until the dataset has read every row.
        while (model.canFetchMore())
            model.fetchMore();
    }
    QVERIFY(ds.isFetchComplete());
    QCOMPARE(model.rowCount(), ds.fetchedCount());
    // At least 30, since the seeded rows are there and other slots may have added more.
    QVERIFY(ds.fetchedCount() >= 30);
    model.fetchMore(); // nothing left: no change
    QCOMPARE(model.rowCount(), ds.fetchedCount());
    QVERIFY(ds.memoryBytes() > 0 && ds.dataBytes() > 0);
    int walked = 0;
    // Walking from first to eof visits each fetched row exactly once.
    for (ds.first(); !ds.eof(); ds.next())
        ++walked;
    QCOMPARE(walked, ds.fetchedCount());
    ds.close();
    // A closed dataset offers no more rows to fetch.
    QVERIFY(!model.canFetchMore());
    // Opened again under a tester: the pulled slices and the close stay consistent. (Qt 6.4's tester
    // calls fetchMore from its modelReset slot before it clears its own reset flag, so it is
    // attached after the open.)
    ds.open();
    QAbstractItemModelTester tester(&model);
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), walked);
    // ValueTypeRole in the header gives the column's QMetaType id: a string type for HASTA_ADI and
    // an int type for ID.
    QCOMPARE(model.headerData(model.fieldColumn("HASTA_ADI"), Qt::Horizontal, data::DataSource::ValueTypeRole)
                 .toInt(),
             int(QMetaType::QString));
    QCOMPARE(
        model.headerData(model.fieldColumn("ID"), Qt::Horizontal, data::DataSource::ValueTypeRole).toInt(),
        int(QMetaType::Int));
    ds.close();
}

// Every kind of column a statement gives, nulls among the values across several bytes of null bits:
// each cell the dataset keeps reads as the statement itself reads it.
void TestDatasets::fetchedCellsOfEveryKindAsTheStatementReadsThem() {
    fixture::SignedIn s(*folder_);
    // The recursive query gives n from 1 to 21. Each column is null on its own modulus, so nulls
    // fall in different rows per column; for n = 3 the smallint column is null, and for n = 4 the
    // integer column is.
    const QString sql = QStringLiteral(
        "with recursive r(n) as (select 1 from rdb$database union all select n + 1 from r where n < 21) "
        "select n, "
        "iif(mod(n, 3) = 0, null, cast(n - 10 as smallint)), iif(mod(n, 4) = 0, null, cast(n * 1000 as "
        "integer)), "
        "iif(mod(n, 5) = 0, null, cast(n as bigint) * 3000000000), "
        "iif(mod(n, 2) = 0, null, cast(n / 3.0 as numeric(4, 1))), iif(mod(n, 6) = 0, null, cast(n / 7.0 as "
        "numeric(9, 2))), "
        "iif(mod(n, 7) = 0, null, cast(n / 8.0 as float)), iif(mod(n, 3) = 1, null, cast(n / 9.0 as double "
        "precision)), "
        "iif(mod(n, 4) = 1, null, dateadd(n day to date '2024-02-25')), "
        "iif(mod(n, 5) = 1, null, dateadd(n minute to time '23:50:00')), "
        "iif(mod(n, 6) = 1, null, dateadd(n * 3600 second to timestamp '2024-02-28 20:00:00.1234')), "
        "iif(mod(n, 2) = 1, null, mod(n, 4) = 0), "
        "iif(mod(n, 3) = 2, null, cast(substring('ŞIKçğüİı ' from 1 for mod(n, 9)) as char(9))), "
        "iif(mod(n, 8) = 3, null, cast(substring('Çiğdem Işıl öz' from 1 for n) as varchar(20))) "
        "from r");
    // A dataset built directly on Tr_Liste with its own select, not one of the module's datasets.
    data::Dataset ds("Tbl_Deneme", s.clinic().Tr_Liste);
    ds.setSelectSql(sql);
    ds.open();
    ds.fetchAll();
    QCOMPARE(ds.fetchedCount(), 21);
    // The same SQL run through a plain Statement gives the values to compare against, cell by
    // cell.
    fb::Statement st(s.clinic().Tr_Liste, sql);
    st.execute();
    const int columns = int(st.columns().size());
    QCOMPARE(ds.fieldCount(), columns);
    int nulls = 0;
    for (int row = 0; row < 21; ++row) {
        QVERIFY(st.fetch());
        for (int col = 0; col < columns; ++col) {
            const QVariant read = st.value(col);
            nulls += read.isNull() ? 1 : 0;
            // Nullness is compared on its own, so a null cell cannot pass as equal to a value.
            QVERIFY2(ds.value(row, col) == read && ds.value(row, col).isNull() == read.isNull(),
                     qPrintable(QStringLiteral("row %1, column %2: %3 against %4")
                                    .arg(row)
                                    .arg(col)
                                    .arg(ds.value(row, col).toString(), read.toString())));
        }
    }
    // More than 40 nulls across the 21 rows shows the null cases were really met.
    QVERIFY(nulls > 40);
}

void TestDatasets::failedOpenLeavesItClosed() {
    fixture::SignedIn s(*folder_);
    data::Dataset ds("Tbl_Deneme", s.clinic().Tr_Liste);
    data::DataSource source(ds);
    // The tester is attached before the failing open, so the model's signals across the failure
    // and the later open are checked too.
    QAbstractItemModelTester tester(&source);
    ds.setSelectSql("select id, 1/(id-id) from hasta"); // fails on the first row it fetches
    QVERIFY_THROWS_EXCEPTION(fb::DbError, ds.open());
    // The failed open leaves the dataset closed and the model without rows.
    QVERIFY(!ds.isOpen());
    QCOMPARE(source.rowCount(), 0);
    // The same dataset object opens normally once it is given a select that runs.
    ds.setSelectSql("select id from hasta");
    ds.open();
    QVERIFY(ds.recordCount() >= 30);
    QCOMPARE(source.rowCount(), ds.fetchedCount());
}

void TestDatasets::reconnectPreparesAgain() {
    fixture::SignedIn s(*folder_);
    auto& ds = s.clinic().Tbl_Tur;
    ds.open();
    const int rows = ds.recordCount();
    s.clinic().connect(folder_->created().companyDatabase, fixture::account()); // closes and opens again
    // After the reconnect the dataset opens again on the new attachment and finds the same rows.
    ds.open();
    QCOMPARE(ds.recordCount(), rows);
}

void TestDatasets::rightsReadExactlyTrue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("granted");
    // Only the exact text True grants the right; other casing, False, an empty string and null all
    // refuse it.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("null") << QString() << false;
}

void TestDatasets::rightsReadExactlyTrue() {
    QFETCH(QString, value);
    QFETCH(bool, granted);
    // A null QString becomes the SQL NULL; any other value is quoted as a string literal.
    const QString literal = value.isNull() ? QStringLiteral("NULL") : u'\'' + value + u'\'';
    // The registry is changed before signing in, so the session reads the new value.
    folder_->execRegistry({"UPDATE KULLANICI SET YONETICI = " + literal + " WHERE KULLANICI_ADI = 'admin'"});
    fixture::SignedIn s(*folder_);
    QCOMPARE(data::userHasRight("yonetici"), granted);
    QVERIFY(data::userHasRight("ekle")); // rights are independent
    // The column is put back to True so later slots sign in with the right granted.
    folder_->execRegistry({"UPDATE KULLANICI SET YONETICI = 'True' WHERE KULLANICI_ADI = 'admin'"});
}

// Another workstation (a committed statement of another attachment) deleted or saved the row
// between the read and the write.
void TestDatasets::writeThatFindsNoRowIsRefused_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("message");
    // Each row gives the HASTA id, the statement another attachment runs meanwhile, whether the
    // write is a delete, and text the error must contain.
    QTest::newRow("save, deleted") << 20 << "DELETE FROM HASTA WHERE ID = 20" << false << "silinmiş";
    // This statement also moves DUZENLEME_TARIH, so the row counts as saved elsewhere after the
    // card read it.
    QTest::newRow("save, saved") << 21
                                 << "UPDATE HASTA SET KULAK_NO = 'K-9', DUZENLEME_TARIH = CURRENT_TIMESTAMP "
                                    "WHERE ID = 21"
                                 << false << "değiştirilmiş";
    QTest::newRow("delete, deleted") << 22 << "DELETE FROM HASTA WHERE ID = 22" << true << "silinmiş";
}

void TestDatasets::writeThatFindsNoRowIsRefused() {
    QFETCH(int, id);
    QFETCH(QString, elsewhere);
    QFETCH(bool, remove);
    QFETCH(QString, message);
    fixture::SignedIn s(*folder_);
    auto& card = s.clinic().Tbl_Hasta_Karti;
    card.setParam("KART_ID", id);
    card.open();
    QVERIFY(card.locate("ID", id));
    // Position and fetched count are taken before the failing write, to check that the refusal
    // moves neither.
    const int row = card.currentRow();
    const int rows = card.fetchedCount();
    if (!remove) {
        card.edit();
        card.setValue("HASTA_ADI", "Yazılan");
    }
    folder_->exec({elsewhere});
    try {
        remove ? card.remove() : card.post();
        QFAIL("a write that touched no row was taken for a success");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
    // A refused delete leaves the row in Browse; a refused save leaves it in Edit with the typed
    // value kept.
    QCOMPARE(card.state(), remove ? data::Dataset::State::Browse : data::Dataset::State::Edit);
    QCOMPARE(card.currentRow(), row);
    QCOMPARE(card.fetchedCount(), rows);
    QCOMPARE(card.value("ID").toInt(), id);
    if (!remove)
        QCOMPARE(card.value("HASTA_ADI").toString(), QStringLiteral("Yazılan"));
    // cancelUpdates drops the pending change before Tr_Kayit is committed, so nothing from this
    // slot is written.
    card.cancelUpdates();
    s.clinic().Tr_Kayit.commitRetaining();
    fb::Statement stored(s.clinic().Tr_Liste,
                         QStringLiteral("select HASTA_ADI from HASTA where ID = %1").arg(id));
    // Read through Tr_Liste after the commit: the value typed on the card never reached the row.
    QVERIFY(stored.scalar().toString() != QStringLiteral("Yazılan")); // nothing was overwritten
}

// After a save refused as out of date, the edit starts again on the stored row: own changes stay
// where the other save left the column alone; where both changed it, the stored value is shown.
void TestDatasets::staleEditCatchesUpWithoutOverwriting() {
    // Row 40 is made for this slot alone, with known values in every column the edit touches.
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO, HS_GSM, CHIPID) VALUES (40, 'Tarçın', 'K30', "
                   "'0532', 'C1')"});
    fixture::SignedIn s(*folder_);
    auto& card = s.clinic().Tbl_Hasta_Karti;
    card.setParam("KART_ID", 40);
    card.open();
    card.edit();
    card.setValue("HASTA_ADI", "Tarçın Bey"); // only here
    card.setValue("HS_GSM", "0555");          // here and elsewhere, differently
    card.setValue("CHIPID", "C2");            // here and elsewhere, the same
    // Elsewhere, KULAK_NO changes (not edited here), HS_GSM changes differently, CHIPID changes to
    // the same value, and the editing stamp moves.
    folder_->exec(
        {"UPDATE HASTA SET KULAK_NO = 'K31', HS_GSM = '0544', CHIPID = 'C2', DUZENLEYEN = 'Başkası', "
         "DUZENLEME_TARIH = CURRENT_TIMESTAMP WHERE ID = 40"});
    QVERIFY_THROWS_EXCEPTION(data::ChangedElsewhere, card.post());
    // Only columns changed on both sides to different values are returned. CHIPID agrees on both
    // sides, and HASTA_ADI changed only here, so the list is HS_GSM alone.
    QCOMPARE(card.editAgainOnStored(), QStringList{"HS_GSM"});
    QCOMPARE(card.state(), data::Dataset::State::Edit);
    QCOMPARE(card.value("HASTA_ADI").toString(), QStringLiteral("Tarçın Bey"));
    QCOMPARE(card.value("KULAK_NO").toString(), QStringLiteral("K31"));
    // Where both sides changed the column, the stored value 0544 replaces the typed 0555.
    QCOMPARE(card.value("HS_GSM").toString(), QStringLiteral("0544"));
    QCOMPARE(card.value("DUZENLEYEN").toString(), QStringLiteral("Ayşe Yılmaz")); // stamped anew
    card.post();
    s.clinic().Tr_Kayit.commitRetaining();
    fb::Statement stored(
        s.clinic().Tr_Liste,
        "SELECT HASTA_ADI || '|' || KULAK_NO || '|' || HS_GSM || '|' || CHIPID FROM HASTA WHERE ID = 40");
    // Traced: the name kept from the edit, K31 and 0544 from the other save, and C2 agreed by
    // both.
    QCOMPARE(stored.scalar().toString(), QStringLiteral("Tarçın Bey|K31|0544|C2"));
    // Gone meanwhile: nothing to catch up with.
    card.edit();
    card.setValue("HASTA_ADI", "Yok");
    // With the row deleted, both the post and the attempt to edit again on the stored row throw
    // DbError.
    folder_->exec({"DELETE FROM HASTA WHERE ID = 40"});
    QVERIFY_THROWS_EXCEPTION(fb::DbError, card.post());
    QVERIFY_THROWS_EXCEPTION(fb::DbError, card.editAgainOnStored());
}

void TestDatasets::saveWritesOnlyChangedColumns() {
    fixture::SignedIn s(*folder_);
    auto& staff = s.clinic().Tbl_Personel;
    staff.open();
    QVERIFY(staff.locate("ID", 1));
    staff.edit();
    staff.setValue("ADI_SOYADI", "Ali Veli Kaya");
    // GSM changes elsewhere while ADI_SOYADI is being edited on the dataset.
    folder_->exec({"UPDATE PERSONEL SET GSM = '0555' WHERE ID = 1"}); // another workstation, meanwhile
    // The save writes only ADI_SOYADI, so the GSM saved elsewhere is not overwritten.
    staff.post();
    s.clinic().Tr_Diger.commitRetaining();
    QCOMPARE(staff.value("GSM").toString(), QStringLiteral("0555")); // re-read after the save
    fb::Statement stored(s.clinic().Tr_Liste, "select ADI_SOYADI || '/' || GSM from PERSONEL where ID = 1");
    QCOMPARE(stored.scalar().toString(), QStringLiteral("Ali Veli Kaya/0555"));
}

void TestDatasets::patientDeleteTakesItsRecordsAlong() {
    // Eight record tables, each given one row per HASTA below.
    const QStringList tables{"MUAYENE",    "ASI_KARTI",       "PARAZIT_KARTI", "TAHLIL_KARTI",
                             "ILAC_KARTI", "OPERASYON_KARTI", "SMLZ_KARTI",    "DOSYALAR"};
    QStringList sql;
    // For HASTA 25 and 26 each table gets one row with id patient times 100, so 2500 and 2600.
    for (const int patient : {25, 26})
        for (const QString& table : tables)
            sql << QStringLiteral("INSERT INTO %1 (ID, HASTA_ID) VALUES (%2, %3)")
                       .arg(table)
                       .arg(patient * 100)
                       .arg(patient);
    folder_->exec(sql);
    fixture::SignedIn s(*folder_);
    auto& m = s.clinic();
    // Counts that HASTA's rows in the eight tables plus its own HASTA row: 9 while nothing is
    // deleted, 0 once everything is gone.
    const auto remaining = [&](int patient) {
        int rows = 0;
        for (const QString& table : tables + QStringList{"HASTA"}) {
            const QString key = table == "HASTA" ? "ID" : "HASTA_ID";
            fb::Statement count(
                m.Tr_Liste,
                QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, key).arg(patient));
            rows += count.scalar().toInt();
        }
        return rows;
    };
    m.Tbl_Hasta_Liste.open();
    // The patient is being saved on a card: its delete fails and takes none of its records.
    m.Tbl_Hasta_Karti.setParam("KART_ID", 26);
    m.Tbl_Hasta_Karti.open();
    QVERIFY(m.Tbl_Hasta_Karti.locate("ID", 26));
    // An edit posted with no change still writes the row in uncommitted Tr_Kayit, so the delete
    // through the list meets it.
    m.Tbl_Hasta_Karti.edit();
    m.Tbl_Hasta_Karti.post();
    QVERIFY(m.Tbl_Hasta_Liste.locate("ID", 26));
    QVERIFY_THROWS_EXCEPTION(fb::DbError, m.deletePatient(m.Tbl_Hasta_Liste));
    m.Tr_Kayit.rollbackRetaining();
    // All 9 rows of HASTA 26 remain: the failed delete removed none of its records.
    QCOMPARE(remaining(26), 9);
    QVERIFY(m.Tbl_Hasta_Liste.locate("ID", 25));
    // With no other transaction holding it, HASTA 25 and all its records go.
    m.deletePatient(m.Tbl_Hasta_Liste);
    QCOMPARE(remaining(25), 0);
    QVERIFY(!m.Tbl_Hasta_Liste.locate("ID", 25));
    m.Tr_Liste.rollbackRetaining(); // it was committed: nothing comes back
    QCOMPARE(remaining(25), 0);
}

void TestDatasets::podVectorKeepsValuesAcrossGrowth() {
    // Past the allocator's mapping threshold, where growing moves the block by remapping it.
    data::PodVector<qint64> numbers;
    data::PodVector<char> bytes;
    // Five million values of 8 bytes, about 40 MB, far past the threshold.
    const qint64 n = 5'000'000;
    for (qint64 i = 0; i < n; ++i)
        numbers.push_back(i * 7);
    // Appends of 0 to 10 bytes in turn, the zero-length ones included.
    for (int i = 0; i < 100'000; ++i)
        bytes.append("abcdefghij", size_t(i % 11));
    // Moving leaves the source empty.
    data::PodVector<qint64> moved = std::move(numbers);
    QCOMPARE(numbers.size(), size_t(0));
    // shrink_to_fit brings the capacity to exactly the element count.
    moved.shrink_to_fit();
    QCOMPARE(moved.capacity(), size_t(n));
    QCOMPARE(moved.size(), size_t(n));
    for (qint64 i : {qint64(0), qint64(1), n / 2, n - 1})
        QCOMPARE(moved[size_t(i)], i * 7);
    // The same lengths are walked again to find each piece in order.
    size_t at = 0;
    for (int i = 0; i < 100'000; ++i) {
        const size_t len = size_t(i % 11);
        QVERIFY(std::memcmp(bytes.data() + at, "abcdefghij", len) == 0);
        at += len;
    }
    QCOMPARE(bytes.size(), at);
    // Assigning an empty vector releases the storage, so the capacity drops to zero.
    moved = {};
    QCOMPARE(moved.capacity(), size_t(0));
}

// QTEST_MAIN builds the application object and runs the private slots in declaration order.
QTEST_MAIN(TestDatasets)
#include "tst_datasets.moc"
