// The next-due chain of examinations, vaccinations and parasite treatments, driven as a person does:
// the card's tab opens the editor, the editor's fields are typed and picked, "Kaydet"; then the
// card's "Kaydet" or "İptal", and the rows of all three tables read back from the database.
#include "app/application.h"
#include "data/clinic_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/cut_capitals.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "patients/clinical_tab.h"
#include "patients/kayit_bilgisi.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/property_list.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// The three chained kinds, as the card's tabs know them, and how their rows read back.
struct Table {
    // One-letter key used in the cases, in rowSql and at the head of each read-back row.
    const char* tag;
    int tab; // index in patients::clinicalKinds()
    const char* name;
    // Column holding YAPILDI or BEKLİYOR for this kind.
    const char* status;
    const char* catalogue; // the examination's kind stands in its place
    // Column holding the repeat interval in days, from which the follow-up's date is counted.
    const char* days;
    // Column linking a follow-up to the id of the row it follows.
    const char* previous;
    const char* text; // a free-text column a follow-up leaves empty
};

// storedRows walks this array in order, so expected rows list MUAYENE, then ASI_KARTI, then
// PARAZIT_KARTI.
const Table kTables[] = {
    {"M", 0, "MUAYENE", "GERCEKLESME", "MUAYENE_SEKLI", "SONRAKI_MUAYENE", "ONCEKI_MUAYENE_ID", "TESHIS"},
    {"A", 1, "ASI_KARTI", "SONUC", "ASI_TANIM_ID", "SONRAKI_ASI", "ONCEKI_ASI_ID", "ASI_SERI_NO"},
    {"P", 2, "PARAZIT_KARTI", "SONUC", "PARAZIT_TANIM_ID", "SONRAKI_ISLEM", "ONCEKI_PARAZIT_ID", "ACIKLAMA"},
};

// A linear search by tag; qFatal stops the whole run on an unknown tag, so a mistyped case cannot
// pass quietly.
const Table& table(const char* tag) {
    for (const Table& t : kTables)
        if (qstrcmp(t.tag, tag) == 0)
            return t;
    qFatal("no table %s", tag);
}

// A stored row: "<table> <id> <date> <status> k<catalogue> d<days> p<previous> s<staff> t<text>"; ids
// drawn by the editors (from 1000 on) are written N1, N2, … in the order drawn, "-" is empty.
QString rowSql(const char* tag, int id, const char* date, const char* status, QVariant catalogue,
               QVariant days, QVariant previous, int staff = 0) {
    // Builds an insert for patient 1; a null QVariant becomes NULL and staff 0 becomes NULL. The
    // int id gets its own arg call because the multi-argument arg overload takes only strings;
    // calls fill the lowest remaining placeholders in turn, so %6 is the id. Example: ("A", 100,
    // "2024-01-10", "YAPILDI", 5, 30, kNone, 1) gives VALUES (100, 1, '2024-01-10', 'YAPILDI', 5,
    // 30, NULL, 1) in ASI_KARTI.
    const Table& t = table(tag);
    const auto value = [](const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); };
    return QStringLiteral("INSERT INTO %1 (ID, HASTA_ID, TARIH, %2, %3, %4, %5, PERSONEL_ID) VALUES "
                          "(%6, 1, '%7', '%8', %9, %10, %11, %12)")
        .arg(QLatin1String(t.name), QLatin1String(t.status), QLatin1String(t.catalogue),
             QLatin1String(t.days), QLatin1String(t.previous))
        .arg(id)
        .arg(QLatin1String(date), QString::fromUtf8(status), value(catalogue), value(days), value(previous),
             staff ? QString::number(staff) : QStringLiteral("NULL"));
}

// A null QVariant: written as NULL by rowSql and read back as "-".
const QVariant kNone;

// One case: rows before, the row opened (0: a new one through "Kayıt Ekle"), what is done in the
// editor ("days=30", "days=" clears, "pick=<catalogue name>", "status=…", "date=yyyy-MM-dd",
// "staff=…"), and every stored row of the patient after the card's "Kaydet".
struct Case {
    const char* name;
    const char* kind;
    QStringList before;
    int open;
    QStringList steps;
    QStringList after;
};

// Row 100 is done with catalogue 5, 30 days and staff 1; row 101 is dated 2024-01-10 plus 30,
// which is 2024-02-09, carries no days, and points back at 100.
QStringList doneVaccinationWithFollowUp(const char* followUpStatus) {
    return {rowSql("A", 100, "2024-01-10", "YAPILDI", 5, 30, kNone, 1),
            rowSql("A", 101, "2024-02-09", followUpStatus, 5, kNone, 100)};
}

// Each expected row is counted from the case's data. Picking Kuduz fills 365 days, and since 2024
// is a leap year, 2024-01-10 plus 365 is 2025-01-09. Changing 100's days to 10 moves 101 to
// 2024-01-20. Examination follow-ups carry no kind (k-), while a vaccination without a catalogue
// entry gives its follow-up k0.
QList<Case> cases() {
    // A follow-up copies the catalogue and status BEKLİYOR but no days, staff or free text, and
    // points at its row as pN1 or the seeded id.
    return {
        {"new done vaccination, 30 days",
         "A",
         {},
         0,
         {"date=2024-01-10", "pick=Kuduz", "staff=Dr. Ayşe", "days=30"},
         {"A N1 2024-01-10 YAPILDI k5 d30 p- s1 t-", "A N2 2024-02-09 BEKLİYOR k5 d- pN1 s- t-"}},
        {"new pending vaccination plans nothing",
         "A",
         {},
         0,
         {"date=2024-01-10", "days=30", "status=BEKLİYOR"},
         {"A N1 2024-01-10 BEKLİYOR k- d30 p- s- t-"}},
        {"new with empty days", "A", {}, 0, {"date=2024-01-10"}, {"A N1 2024-01-10 YAPILDI k- d- p- s- t-"}},
        {"new with 0 days",
         "A",
         {},
         0,
         {"date=2024-01-10", "days=0"},
         {"A N1 2024-01-10 YAPILDI k- d0 p- s- t-"}},
        {"the pick fills its repeat days",
         "A",
         {},
         0,
         {"date=2024-01-10", "pick=Kuduz"},
         {"A N1 2024-01-10 YAPILDI k5 d365 p- s- t-", "A N2 2025-01-09 BEKLİYOR k5 d- pN1 s- t-"}},
        {"days typed after the pick win",
         "A",
         {},
         0,
         {"date=2024-01-10", "pick=Kuduz", "days=14"},
         {"A N1 2024-01-10 YAPILDI k5 d14 p- s- t-", "A N2 2024-01-24 BEKLİYOR k5 d- pN1 s- t-"}},
        {"a pick after typing overrides the days",
         "A",
         {},
         0,
         {"date=2024-01-10", "days=14", "pick=Karma"},
         {"A N1 2024-01-10 YAPILDI k6 d30 p- s- t-", "A N2 2024-02-09 BEKLİYOR k6 d- pN1 s- t-"}},
        {"no catalogue entry: the follow-up names entry 0",
         "A",
         {},
         0,
         {"date=2024-01-10", "days=30"},
         {"A N1 2024-01-10 YAPILDI k- d30 p- s- t-", "A N2 2024-02-09 BEKLİYOR k0 d- pN1 s- t-"}},
        {"30 to 60 days with another vaccine: the done follow-up moves, keeps its status",
         "A",
         doneVaccinationWithFollowUp("YAPILDI"),
         100,
         {"pick=Karma", "days=60"},
         {"A 100 2024-01-10 YAPILDI k6 d60 p- s1 t-", "A 101 2024-03-10 YAPILDI k6 d- p100 s- t-"}},
        {"30 down to 10 days",
         "A",
         doneVaccinationWithFollowUp("BEKLİYOR"),
         100,
         {"days=10"},
         {"A 100 2024-01-10 YAPILDI k5 d10 p- s1 t-", "A 101 2024-01-20 BEKLİYOR k5 d- p100 s- t-"}},
        {"days cleared: the follow-up goes, done or not",
         "A",
         doneVaccinationWithFollowUp("YAPILDI"),
         100,
         {"days="},
         {"A 100 2024-01-10 YAPILDI k5 d- p- s1 t-"}},
        {"days to 0: the follow-up goes",
         "A",
         doneVaccinationWithFollowUp("BEKLİYOR"),
         100,
         {"days=0"},
         {"A 100 2024-01-10 YAPILDI k5 d0 p- s1 t-"}},
        {"date changed alone: the follow-up keeps its date",
         "A",
         doneVaccinationWithFollowUp("BEKLİYOR"),
         100,
         {"date=2024-01-15"},
         {"A 100 2024-01-15 YAPILDI k5 d30 p- s1 t-", "A 101 2024-02-09 BEKLİYOR k5 d- p100 s- t-"}},
        {"0 to 14 days without follow-up, the row itself pending",
         "A",
         {rowSql("A", 100, "2024-01-10", "BEKLİYOR", 5, 0, kNone)},
         100,
         {"days=14"},
         {"A 100 2024-01-10 BEKLİYOR k5 d14 p- s- t-", "A N1 2024-01-24 BEKLİYOR k5 d- p100 s- t-"}},
        {"the follow-up done with days plans the next one",
         "A",
         doneVaccinationWithFollowUp("BEKLİYOR"),
         101,
         {"status=YAPILDI", "days=30"},
         {"A 100 2024-01-10 YAPILDI k5 d30 p- s1 t-", "A 101 2024-02-09 YAPILDI k5 d30 p100 s- t-",
          "A N1 2024-03-10 BEKLİYOR k5 d- p101 s- t-"}},
        {"a parasite change leaves the vaccinations alone",
         "P",
         {rowSql("P", 100, "2024-01-10", "YAPILDI", 7, 90, kNone),
          rowSql("P", 101, "2024-04-09", "BEKLİYOR", 7, kNone, 100),
          rowSql("A", 100, "2024-01-10", "YAPILDI", 5, 30, kNone),
          rowSql("A", 101, "2024-02-09", "BEKLİYOR", 5, kNone, 100)},
         100,
         {"days="},
         {"A 100 2024-01-10 YAPILDI k5 d30 p- s- t-", "A 101 2024-02-09 BEKLİYOR k5 d- p100 s- t-",
          "P 100 2024-01-10 YAPILDI k7 d- p- s- t-"}},
        {"new parasite treatment from its catalogue",
         "P",
         {},
         0,
         {"date=2024-01-10", "pick=İç Parazit"},
         {"P N1 2024-01-10 YAPILDI k7 d90 p- s- t-", "P N2 2024-04-09 BEKLİYOR k7 d- pN1 s- t-"}},
        {"new examination, 7 days: a bare pending check-up",
         "M",
         {},
         0,
         {"date=2024-03-01", "pick=Kontrol", "staff=Dr. Ayşe", "days=7"},
         {"M N1 2024-03-01 YAPILDI k3 d7 p- s1 t-", "M N2 2024-03-08 BEKLİYOR k- d- pN1 s- t-"}},
        {"new pending examination still plans its check-up",
         "M",
         {},
         0,
         {"date=2024-03-01", "status=BEKLİYOR", "days=7"},
         {"M N1 2024-03-01 BEKLİYOR k- d7 p- s- t-", "M N2 2024-03-08 BEKLİYOR k- d- pN1 s- t-"}},
        {"examination 7 to 10 days: only the date moves",
         "M",
         {rowSql("M", 100, "2024-03-01", "YAPILDI", 3, 7, kNone, 1),
          rowSql("M", 101, "2024-03-08", "YAPILDI", kNone, kNone, 100)},
         100,
         {"days=10"},
         {"M 100 2024-03-01 YAPILDI k3 d10 p- s1 t-", "M 101 2024-03-11 YAPILDI k- d- p100 s- t-"}},
        {"examination 7 days to empty: the done check-up goes",
         "M",
         {rowSql("M", 100, "2024-03-01", "YAPILDI", 3, 7, kNone),
          rowSql("M", 101, "2024-03-08", "YAPILDI", kNone, kNone, 100)},
         100,
         {"days="},
         {"M 100 2024-03-01 YAPILDI k3 d- p- s- t-"}},
    };
}

} // namespace

class TestNextDueChain : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chain_data();
    void chain();
    void refusedWriteKeepsTheEditorAndSavesOnceLater();
    void noDateNoFollowUp();
    void buttonsListNewEntriesAndShowTheStamps();
    void fieldsAndCancel();
    void capitalsWhole_data();
    void capitalsWhole();
    void screenshots();

  private:
    // Reads every row of patient 1 in the three tables through its own connection, as strings in
    // the form rowSql's comment gives.
    QStringList storedRows() const;
    // Opens the card's tab of `kind` on patient 1, runs `steps` in the editor of row `open` (0: new).
    void runEditor(const char* kind, int open, const std::function<void(QDialog*)>& steps);
    // Runs the case's step strings on the open editor; steps are applied in order, so a later pick
    // or typing overrides an earlier one.
    void doSteps(QDialog* editor, const char* kind, const QStringList& steps);
    // Empties the three chained tables and restarts their id generators before inserting the
    // case's own rows.
    void reset(const QStringList& rows);

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    // Runs a handler on the next window that appears and records the texts of the boxes shown.
    std::unique_ptr<GuiDriver> gui_;
};

// The catalogue rows give repeat days of 365, 30 and 90, which the "pick" steps fill in.
// Generators at 10 keep entries added through the "..." buttons above the seeded ids.
void TestNextDueChain::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')",
                   "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Dr. Ayşe')",
                   "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (5, 'Kuduz', 365)",
                   "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (6, 'Karma', 30)",
                   "INSERT INTO PARAZIT_TANIM (ID, PARAZIT_ADI, TEKRAR_GUN) VALUES (7, 'İç Parazit', 90)",
                   "INSERT INTO MUAYENE_SEKLI (ID, MUAYENE_SEKLI) VALUES (3, 'Kontrol')",
                   "SET GENERATOR GEN_PERSONEL_ID TO 10", "SET GENERATOR GEN_ASI_TANIM_ID TO 10"});
}

// Made in the reverse order to cleanup's, so the session goes before the driver.
void TestNextDueChain::init() {
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestNextDueChain::cleanup() {
    session_.reset();
    gui_.reset();
}

// Each generator is set to 1000, so every id an editor draws is above 1000 and storedRows renames
// it N1, N2 and so on. Seeded ids stay below 1000 and are printed as they are.
void TestNextDueChain::reset(const QStringList& rows) {
    QStringList sql;
    for (const Table& t : kTables)
        sql << QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.name))
            << QStringLiteral("SET GENERATOR GEN_%1_ID TO 1000").arg(QLatin1String(t.name));
    folder_->exec(sql + rows);
}

// A separate connection reads what has been committed, which is how chain tells the card's "İptal"
// from its "Kaydet".
QStringList TestNextDueChain::storedRows() const {
    fb::Connection connection;
    connection.open(folder_->created().companyDatabase, fixture::account());
    fb::Transaction tr(connection);
    QStringList rows;
    for (const Table& t : kTables) {
        fb::Statement s(tr,
                        QStringLiteral("SELECT ID, TARIH, %1, %2, %3, %4, PERSONEL_ID, %5 FROM %6 "
                                       "WHERE HASTA_ID = 1 ORDER BY ID")
                            .arg(QLatin1String(t.status), QLatin1String(t.catalogue), QLatin1String(t.days),
                                 QLatin1String(t.previous), QLatin1String(t.text), QLatin1String(t.name)));
        s.execute();
        // Declared inside the loop, so the N numbering restarts for each table; this is why both
        // "A N1" and "P N1" can appear.
        QMap<int, QString> drawn; // ids the editors drew, in order
        const auto id = [&drawn](const QVariant& v) {
            if (v.isNull())
                return QStringLiteral("-");
            // Seeded ids below 1000 are printed as stored.
            if (v.toInt() < 1000)
                return v.toString();
            // Rows come in ID order, so the lowest drawn id becomes N1. A follow-up's previous id
            // was met earlier, so it reuses that name: ids 1001 and 1002 read N1 and N2, and
            // 1002's link reads pN1.
            if (!drawn.contains(v.toInt()))
                drawn.insert(v.toInt(), QStringLiteral("N%1").arg(drawn.size() + 1));
            return drawn.value(v.toInt());
        };
        const auto plain = [&s](int col) {
            return s.value(col).isNull() ? QStringLiteral("-") : s.value(col).toString();
        };
        // The free-text column is reduced to x or "-", since the cases only check whether a
        // follow-up left it empty.
        while (s.fetch())
            rows << QStringLiteral("%1 %2 %3 %4 k%5 d%6 p%7 s%8 t%9")
                        .arg(QLatin1String(t.tag), id(s.value(0)), s.value(1).toDate().toString(Qt::ISODate),
                             plain(2), plain(3), plain(4), id(s.value(5)), plain(6),
                             s.value(7).toString().isEmpty() ? QStringLiteral("-") : QStringLiteral("x"));
    }
    // Nothing was written, so the read transaction is rolled back.
    tr.rollback();
    return rows;
}

void TestNextDueChain::doSteps(QDialog* editor, const char* kind, const QStringList& steps) {
    const Table& t = table(kind);
    for (const QString& step : steps) {
        // Splits at the first '='; section(u'=', 1) keeps the rest of the string, so "days="
        // yields an empty value, which retype writes as a cleared field.
        const QString what = step.section(u'=', 0, 0), value = step.section(u'=', 1);
        if (what == "days")
            GuiDriver::retype(editor, QLatin1String(t.days), value);
        else if (what == "pick")
            GuiDriver::choose(editor, QLatin1String(t.catalogue), value);
        else if (what == "staff")
            GuiDriver::choose(editor, QStringLiteral("PERSONEL_ID"), value);
        else if (what == "status")
            GuiDriver::choose(editor, QLatin1String(t.status), value);
        else if (what == "date")
            GuiDriver::find<QDateEdit>(editor, "TARIH")->setDate(QDate::fromString(value, Qt::ISODate));
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

// editPatient must succeed so the card's transaction is open for edits. The handler is registered
// with gui_ before the click, so it runs on the editor the click opens. An existing row is found
// by ID, and the grid is pointed at that dataset row before btnDegistir is pressed.
void TestNextDueChain::runEditor(const char* kind, int open, const std::function<void(QDialog*)>& steps) {
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 1));
    const patients::ClinicalKind tabKind = patients::clinicalKinds().at(table(kind).tab);
    data::Dataset& ds = tabKind.source.dataset();
    ds.open();
    patients::ClinicalTab tab(tabKind);
    gui_->onNextWindow(steps);
    if (open == 0) {
        GuiDriver::click(&tab, "btnKayitEkle");
    } else {
        QVERIFY(ds.locate(QStringLiteral("ID"), open));
        tab.grid()->setCurrentSourceRow(ds.currentRow());
        GuiDriver::click(&tab, "btnDegistir");
    }
}

void TestNextDueChain::chain_data() {
    // Rows carry only the index into cases(); chain rebuilds the list and takes that entry.
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

// Each case runs twice from the same starting rows. First the card is cancelled, and the stored
// rows must match those read before. Then the same edit is saved, and the rows must match c.after.
// Running the cancel first means the saving pass starts from unchanged data.
void TestNextDueChain::chain() {
    QFETCH(int, index);
    const Case c = cases().at(index);
    reset(c.before);
    const QStringList stored = storedRows();
    TFrm_DataModule& m = session_->clinic();
    for (const bool cardSaved : {false, true}) {
        bool closed = false;
        runEditor(c.kind, c.open, [&](QDialog* editor) {
            doSteps(editor, c.kind, c.steps);
            GuiDriver::click(editor, "btnKaydet");
            // Read inside the handler: the editor must have hidden itself on its own "Kaydet",
            // with no box shown.
            closed = !editor->isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(gui_->shownTexts(), QStringList());
        if (cardSaved) {
            QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
            QCOMPARE(storedRows(), c.after);
        } else {
            patients::cancelCard(m);
            QCOMPARE(storedRows(), stored); // the card's "İptal" leaves nothing of it
        }
    }
}

// Another workstation holds the follow-up: the save stops with the server's message, nothing of
// it stays, the editor stays open as typed; once the lock is gone, "Kaydet" saves it all once.
void TestNextDueChain::refusedWriteKeepsTheEditorAndSavesOnceLater() {
    // The other transaction's WITH LOCK holds follow-up 101, so moving it when 100 goes to 60 days
    // is refused.
    reset(doneVaccinationWithFollowUp("BEKLİYOR"));
    fb::Connection other;
    other.open(folder_->created().companyDatabase, fixture::account());
    fb::Transaction otherTr(other);
    fb::Statement lock(otherTr, QStringLiteral("SELECT ID FROM ASI_KARTI WHERE ID = 101 WITH LOCK"));
    lock.execute();
    QVERIFY(lock.fetch());

    TFrm_DataModule& m = session_->clinic();
    data::Dataset& ds = m.Tbl_Asi_Karti;
    QStringList afterRefusal;
    QString typed;
    bool stayedOpen = false, closedLater = false;
    // Inside the editor: after the refusal, the window is still open, has one message, the typed
    // 60, and row 100 still in Edit. Rolling back the other transaction frees 101, so the second
    // "Kaydet" closes; 2024-01-10 plus 60 is 2024-03-10.
    runEditor("A", 100, [&](QDialog* editor) {
        doSteps(editor, "A", {"days=60"});
        GuiDriver::click(editor, "btnKaydet");
        stayedOpen = editor->isVisible();
        afterRefusal = gui_->shownTexts();
        typed = GuiDriver::find<QLineEdit>(editor, "SONRAKI_ASI")->text();
        QCOMPARE(ds.state(), data::Dataset::State::Edit);
        QCOMPARE(ds.value(QStringLiteral("ID")).toInt(), 100);
        otherTr.rollback();
        GuiDriver::click(editor, "btnKaydet");
        closedLater = !editor->isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(afterRefusal.size(), 1);
    QVERIFY2(afterRefusal.first().startsWith("Kayıt başka bir kullanıcı tarafından kullanılıyor"),
             qPrintable(afterRefusal.first()));
    QCOMPARE(typed, QStringLiteral("60"));
    QVERIFY(closedLater);
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    QCOMPARE(storedRows(), (QStringList{"A 100 2024-01-10 YAPILDI k5 d60 p- s1 t-",
                                        "A 101 2024-03-10 BEKLİYOR k5 d- p100 s- t-"}));
}

// A follow-up needs a date to count from: without one the save is refused with a word, not dated
// from nothing.
void TestNextDueChain::noDateNoFollowUp() {
    // The editor is cancelled after the refusal, so saving the card stores no row at all.
    reset({});
    TFrm_DataModule& m = session_->clinic();
    bool stayedOpen = false;
    runEditor("A", 0, [&](QDialog* editor) {
        GuiDriver::find<QDateEdit>(editor, "TARIH")->setDate(QDate(1900, 1, 1)); // the empty date
        doSteps(editor, "A", {"days=30"});
        GuiDriver::click(editor, "btnKaydet");
        stayedOpen = editor->isVisible();
        GuiDriver::click(editor, "btnIptal");
    });
    QVERIFY(stayedOpen);
    QCOMPARE(gui_->shownTexts(), QStringList{"Bir sonraki tarih hesaplanamadı: önce tarihi giriniz."});
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    QCOMPARE(storedRows(), QStringList());
}

// "..." adds a catalogue entry or a staff member that is listed at once but not chosen; "Kayıt
// Bilgisi" shows the stamps of the row being edited.
void TestNextDueChain::buttonsListNewEntriesAndShowTheStamps() {
    // Each "..." button is named after its column plus "_button". Its entry window is handled by a
    // handler registered just before the click. The combos' items show the new entries are listed,
    // while the dataset's null values show neither was chosen.
    reset({});
    QStringList vaccines, staff;
    QVariant chosenVaccine, chosenStaff;
    auto selector = session::RecordInfo::None;
    QString addedBy;
    data::Dataset& ds = session_->clinic().Tbl_Asi_Karti;
    runEditor("A", 0, [&](QDialog* editor) {
        gui_->onNextWindow([](QDialog* entry) {
            QCOMPARE(entry->objectName(), QStringLiteral("TFrm_Asi_Tanim"));
            GuiDriver::type(entry, "ASI_ADI", "Lepto");
            GuiDriver::click(entry, "btnKaydet");
        });
        GuiDriver::click(editor, "ASI_TANIM_ID_button");
        gui_->onNextWindow([](QDialog* entry) {
            QCOMPARE(entry->objectName(), QStringLiteral("TFrm_Personel_Tanim"));
            GuiDriver::type(entry, "ADI_SOYADI", "Dr. Can");
            GuiDriver::click(entry, "btnKaydet");
        });
        GuiDriver::click(editor, "PERSONEL_ID_button");
        for (auto [name, items] : {std::pair{"ASI_TANIM_ID", &vaccines}, std::pair{"PERSONEL_ID", &staff}}) {
            auto* combo = GuiDriver::find<QComboBox>(editor, name);
            for (int i = 0; i < combo->count(); ++i)
                *items << combo->itemText(i);
        }
        chosenVaccine = ds.value(QStringLiteral("ASI_TANIM_ID"));
        chosenStaff = ds.value(QStringLiteral("PERSONEL_ID"));
        // The record-info source is read while its window is open; after the window closes it is
        // expected back at None.
        gui_->onNextWindow([&](QDialog* info) {
            selector = session::Kayit_Bilgisi_Kaynagi.get();
            addedBy = static_cast<TFrm_Kayit_Bilgisi*>(info)->list()->valueText(1);
        });
        GuiDriver::click(editor, "btnKayitBilgisi");
        GuiDriver::click(editor, "btnIptal");
    });
    QVERIFY(vaccines.contains("Lepto"));
    QVERIFY2(staff.contains("Dr. Can"), qPrintable(staff.join(',')));
    QVERIFY(chosenVaccine.isNull());
    QVERIFY(chosenStaff.isNull());
    QCOMPARE(selector, session::RecordInfo::Asi);
    QCOMPARE(session::Kayit_Bilgisi_Kaynagi.get(), session::RecordInfo::None);
    QCOMPARE(addedBy, QStringLiteral("Ayşe Yılmaz")); // the signed-in user, stamped when the row was begun
}

// Vital signs keep their decimals, the days refuse a negative number, and "İptal" leaves the row as
// it was when the window opened, without a question.
void TestNextDueChain::fieldsAndCancel() {
    // The seeded examination has no KILO. A negative days value is refused with one message, and
    // "İptal" then leaves the row in Browse with KILO still null, so saving the card changes
    // nothing.
    reset({rowSql("M", 100, "2024-03-01", "YAPILDI", 3, 7, kNone, 1)});
    const QStringList stored = storedRows();
    QStringList refusals;
    bool refusedOpen = false;
    runEditor("M", 100, [&](QDialog* editor) {
        GuiDriver::retype(editor, "KILO", "12,5");
        GuiDriver::retype(editor, "SONRAKI_MUAYENE", "-3");
        GuiDriver::click(editor, "btnKaydet");
        refusedOpen = editor->isVisible();
        refusals = gui_->shownTexts();
        GuiDriver::click(editor, "btnIptal");
    });
    QVERIFY(refusedOpen);
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals.first(), QStringLiteral("Bu alana 0 değerinden küçük bir sayı girilemez."));
    QCOMPARE(session_->clinic().Tbl_Muayene.state(), data::Dataset::State::Browse);
    QCOMPARE(session_->clinic().Tbl_Muayene.value(QStringLiteral("KILO")), QVariant());
    QCOMPARE(patients::saveCard(session_->clinic()), patients::CardSave::Saved);
    QCOMPARE(storedRows(), stored);

    // Saved only in the editor, not on the card; the next pass reopens the row and reads the
    // weight back with grouping and two decimals, and the untouched days as 7.
    runEditor("M", 100, [&](QDialog* editor) {
        GuiDriver::retype(editor, "KILO", "1234,5");
        GuiDriver::click(editor, "btnKaydet");
    });
    QString shownWeight, shownDays;
    runEditor("M", 100, [&](QDialog* editor) {
        shownWeight = GuiDriver::find<QLineEdit>(editor, "KILO")->text();
        shownDays = GuiDriver::find<QLineEdit>(editor, "SONRAKI_MUAYENE")->text();
        GuiDriver::click(editor, "btnIptal");
    });
    QCOMPARE(shownWeight, QStringLiteral("1.234,50"));
    QCOMPARE(shownDays, QStringLiteral("7"));
}

// "Aşı Üreticisi" must not read "Aşı Ureticisi": the three editors' captions and group titles keep the
// marks of their capitals, measured in the font they are drawn with, at the sizes a desktop may give.
void TestNextDueChain::capitalsWhole_data() {
    // Adds one data row per font size, read as "points".
    fixture::addFontSizeRows();
}

void TestNextDueChain::capitalsWhole() {
    QFETCH(int, points);
    // Holds the application font at this size for the rest of the test.
    const fixture::ApplicationFontSize size(points);
    reset(doneVaccinationWithFollowUp("BEKLİYOR") +
          QStringList{rowSql("P", 100, "2024-01-10", "YAPILDI", 7, 90, kNone, 1),
                      rowSql("M", 100, "2024-03-01", "YAPILDI", 3, 7, kNone, 1)});
    for (const char* kind : {"M", "A", "P"}) {
        QStringList cut;
        runEditor(kind, 100, [&](QDialog* editor) {
            // Processes events for 20 ms before the captions are measured.
            QTest::qWait(20);
            cut = fixture::cutCapitals(editor);
            GuiDriver::click(editor, "btnIptal");
        });
        // The card is cancelled after each kind, so the next editor opens on the seeded rows.
        patients::cancelCard(session_->clinic());
        QVERIFY2(cut.isEmpty(), qPrintable(QString(kind) + ": " + cut.join(", ")));
    }
}

// The three editors on a filled row, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best
// under Xvfb at 1366x768.
void TestNextDueChain::screenshots() {
    // Skipped unless the variable names a folder; no other test depends on it.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    reset(doneVaccinationWithFollowUp("BEKLİYOR") +
          QStringList{rowSql("P", 100, "2024-01-10", "YAPILDI", 7, 90, kNone, 1),
                      rowSql("M", 100, "2024-03-01", "YAPILDI", 3, 7, kNone, 1)});
    int saved = 0;
    for (const char* kind : {"M", "A", "P"}) {
        runEditor(kind, 100, [&](QDialog* editor) {
            QTest::qWait(100);
            // QPixmap::save returns true on success, so a total of 3 means each editor's image was
            // written.
            saved += editor->grab().save(QStringLiteral("%1/editor_%2.png").arg(folder, QLatin1String(kind)));
            GuiDriver::click(editor, "btnIptal");
        });
        patients::cancelCard(session_->clinic());
    }
    QCOMPARE(saved, 3);
}

int main(int argc, char** argv) {
    // Builds the program's own Application before the tests run, rather than the plain application
    // object QTEST_MAIN would make.
    Application app(argc, argv);
    TestNextDueChain test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_next_due_chain.moc"
