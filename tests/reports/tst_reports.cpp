// The report screen over a real embedded database: the rows every condition of every page selects,
// the statements' safety against what is typed, Turkish letters, the screen's behaviour, the way to
// the card, the rights and the export read back.
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "fixture/xls_reader.h"
#include "reports/raporlar.h"
#include "reports/report_page.h"
#include "reports/report_statements.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using fixture::GuiDriver;
using Ids = QList<int>;
using Filters = QVariantMap;

namespace {

// Patients: 1 "ŞAHİN" and 2 "Şahin" (Turkish case), 3 "Boncuk", 4 a name of the characters that
// patterns and quotes are made of. Every clinical table has five rows of the same shape: row 4's
// patient and catalogue entry are missing, row 5 is patient 1's second record, with entry 3.
QStringList fixtureRows() {
    // Rows go in lookup tables first, then patients, so the patients' species, breed and type ids
    // resolve. Patient 2 has no HS_GSM. Patient 4 has no owner, identity number, ear number, sale
    // flag or mating flag, so those columns stay null. The doubled quote in its name is SQL for
    // one quote, so the stored name is O'Malley %_.
    QStringList sql{
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO IRK (ID, IRK) VALUES (1, 'Tekir')",
        "INSERT INTO IRK (ID, IRK) VALUES (2, 'Kangal')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (1, 'Evcil')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (2, 'Sokak')",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Dr. Ayşe')",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (2, 'Dr. Mehmet')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, IRK_ID, HASTA_TIPI, HS_ADI_UNVANI, HS_GSM, KIMLIK_NO, "
        "KULAK_NO, "
        "CINSIYET, SATILACAK_VERILECEK, CIFTLESME_TALEBI) VALUES "
        "(1, 'ŞAHİN', 1, 1, 1, 'Ali Kaya', '0532', 'TR12', 'K-1', 'ERKEK', 'True', 'HAYIR')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, IRK_ID, HASTA_TIPI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, "
        "CINSIYET, SATILACAK_VERILECEK, CIFTLESME_TALEBI) VALUES "
        "(2, 'Şahin', 2, 2, 2, 'Veli İZMİR', 'TR123', 'K-2', 'DİŞİ', 'False', 'EVET')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, IRK_ID, HASTA_TIPI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, "
        "CINSIYET, SATILACAK_VERILECEK, CIFTLESME_TALEBI) VALUES "
        "(3, 'Boncuk', 1, 2, 1, 'Ayşe Yıldız', 'TR9', 'K-3', 'DİŞİ', 'True', 'EVET')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, IRK_ID, HASTA_TIPI, CINSIYET) VALUES "
        "(4, 'O''Malley %_', 2, 1, 2, 'ERKEK')",
    };
    // Each catalogue gets ids 1 to 3, with a text made of the first five letters of its column
    // name, a space and the id. For example, ASI_TANIM id 1 holds "ASI_A 1" and TAHLIL_TANIM id 2
    // holds "TANIM 2". The screen and export tests read these texts back.
    const char* catalogues[][2] = {{"ASI_TANIM", "ASI_ADI"},         {"MUAYENE_SEKLI", "MUAYENE_SEKLI"},
                                   {"PARAZIT_TANIM", "PARAZIT_ADI"}, {"TAHLIL_TANIM", "TANIM"},
                                   {"ILAC_TANIM", "ILAC_ADI"},       {"OPERASYON_TANIM", "OPERASYON"},
                                   {"SMLZ_TANIM", "SARF_MALZEME"}};
    // The first arg fills %1 and %2 together. The next fills both %3, the lowest number left, with
    // the id. The last fills %4.
    for (const auto& c : catalogues)
        for (int id = 1; id <= 3; ++id)
            sql << QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, '%4 %3')")
                       .arg(QLatin1String(c[0]), QLatin1String(c[1]))
                       .arg(id)
                       .arg(QLatin1String(c[1]).left(5));
    // One entry for each clinical table: its name, the column holding the catalogue id, its staff
    // and status columns, and the two status words. `a` is written where a record's `b` is false
    // and `b` where it is true.
    const struct {
        const char* table;
        const char* catalogue;
        const char* staff;  // null: the table has none
        const char* status; // null: the table has none
        const char* a;
        const char* b;
    } tables[] = {{"ASI_KARTI", "ASI_TANIM_ID", "PERSONEL_ID", "SONUC", "YAPILDI", "BEKLİYOR"},
                  {"MUAYENE", "MUAYENE_SEKLI", "PERSONEL_ID", "GERCEKLESME", "YAPILDI", "BEKLİYOR"},
                  {"PARAZIT_KARTI", "PARAZIT_TANIM_ID", "PERSONEL_ID", "SONUC", "YAPILDI", "BEKLİYOR"},
                  {"TAHLIL_KARTI", "TAHLIL_TANIM_ID", nullptr, "SONUC", "NORMAL", "YÜKSEK"},
                  {"ILAC_KARTI", "ILAC_TANIM_ID", "PERSONEL_ID", nullptr, "", ""},
                  {"OPERASYON_KARTI", "OPERASYON_TANIM_ID", "PERSONEL_ID", nullptr, "", ""},
                  {"SMLZ_KARTI", "SMLZ_TANIM_ID", nullptr, nullptr, "", ""}};
    // Five records shared by every table. Record 4 points at patient 99 and catalogue entry 99,
    // which exist nowhere, so joins leave its patient and catalogue columns null. The dates sit on
    // and around the date-range cases' ends: 15 and 31 March are included, 1 March and the April
    // dates fall outside.
    const struct {
        int id, patient, catalogue;
        const char* date;
        int staff;
        bool b;
    } rows[] = {{1, 1, 1, "2025-03-01", 1, false},
                {2, 2, 2, "2025-03-15", 2, true},
                {3, 3, 1, "2025-03-31", 1, true},
                {4, 99, 99, "2025-04-10", 2, false},
                {5, 1, 3, "2025-04-01", 1, true}};
    // 7 tables × 5 records give 35 inserts. For ASI_KARTI record 2 the result is `INSERT INTO
    // ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID, TARIH, PERSONEL_ID, SONUC) VALUES (2, 2, 2,
    // '2025-03-15', 2, 'BEKLİYOR')`.
    for (const auto& t : tables)
        for (const auto& r : rows) {
            QString columns = QStringLiteral("ID, HASTA_ID, %1, TARIH").arg(QLatin1String(t.catalogue));
            QString values =
                QStringLiteral("%1, %2, %3, '%4'").arg(r.id).arg(r.patient).arg(r.catalogue).arg(r.date);
            if (t.staff) {
                columns += QStringLiteral(", PERSONEL_ID");
                values += QStringLiteral(", %1").arg(r.staff);
            }
            if (t.status) {
                columns += QStringLiteral(", ") + QLatin1String(t.status);
                // The status words hold Turkish letters, so they are read as UTF-8. Latin-1 would
                // garble İ and Ü.
                values += QStringLiteral(", '%1'").arg(QString::fromUtf8(r.b ? t.b : t.a));
            }
            // The three-argument arg fills all placeholders in one pass, so a "%" inside the
            // already built column or value text is never read as a placeholder.
            sql << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QLatin1String(t.table), columns, values);
        }
    // Prescription numbers for ILAC_KARTI records 1 to 5; record 4 keeps none. With "rx-10" only
    // RX-100 (record 1) and RX-1001 (record 3) contain it, regardless of case, while rx-200 and
    // RX-300 do not.
    const char* recipes[] = {"RX-100", "rx-200", "RX-1001", nullptr, "RX-300"};
    for (int i = 0; i < 5; ++i)
        if (recipes[i])
            sql << QStringLiteral("UPDATE ILAC_KARTI SET RECETE_NO = '%1' WHERE ID = %2")
                       .arg(recipes[i])
                       .arg(i + 1);
    return sql;
}

// The five clinical record ids. Every clinical page lists exactly these when no condition applies.
const Ids kAll{1, 2, 3, 4, 5};

// The ids the page's grid shows, in its order.
Ids shownIds(const reports::ReportPage& page) {
    // Rows are read as the grid presents them, so a grid-side filter or sort changes the result.
    Ids ids;
    for (int row = 0; row < page.grid()->rowCount(); ++row)
        ids << page.grid()->cellValue(row, QStringLiteral("ID")).toInt();
    return ids;
}

// Takes its list by value and returns a sorted copy, for comparisons where the screen's order is
// not the point.
Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The database as far as a hostile filter could change it.
QStringList snapshot(TFrm_DataModule& clinic) {
    // The reads run in their own transaction, committed at the end. The patient list keeps each id
    // even for a null name because coalesce stops the concatenation from turning null. Taken
    // before and after the hostile inputs, any insert, delete or rename of a patient, or lost
    // clinical row, shows as a difference.
    fb::Transaction tr(clinic.Database);
    QStringList out;
    for (const char* sql :
         {"select count(*) from hasta", "select list(id || ':' || coalesce(hasta_adi, '')) from hasta",
          "select count(*) from asi_karti", "select count(*) from ilac_karti"}) {
        fb::Statement s(tr, QLatin1String(sql));
        out << s.scalar().toString();
    }
    tr.commit();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without it. initTestCase runs once, and init and cleanup run around
// each test, building a fresh GUI driver and signed-in session against the one shared database.
class TestReports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void conditions_data();
    void conditions();
    void statementOfTheVaccinationExample();
    void serverRunsTheSameRowsInTheShownOrder_data();
    void serverRunsTheSameRowsInTheShownOrder();
    void hostileInputSelectsNothingMore();
    void turkishLettersTyped();
    void codesMatchInEitherCase_data();
    void codesMatchInEitherCase();
    void screen();
    void filterEditors();
    void datesThatAreNoDatesRefuseTheQuery_data();
    void datesThatAreNoDatesRefuseTheQuery();
    void goToCard();
    void rights();
    void exportReadBack();
    void screenshots();

  private:
    // Runs `steps` in a report screen opened on `page`.
    void onPage(int page, const std::function<void(TFrm_Raporlar*, reports::ReportPage*)>& steps);

    // Built once in initTestCase and shared by all tests. Tests that add rows remove them again so
    // later expectations still hold.
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
};

void TestReports::initTestCase() {
    // The fixture rows go in before any test signs in, so every session sees them from its first
    // query.
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec(fixtureRows());
    folder_->addReader();
    folder_->addVet();
}

void TestReports::init() {
    gui_ = std::make_unique<GuiDriver>();
    // A default sign-in; rights replaces it with a named user.
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestReports::cleanup() {
    // The session goes before the driver, the reverse of init. Clearing the selector means a test
    // that failed before the screen opened leaves no page choice for the next test.
    session_.reset();
    gui_.reset();
    session::ReportSelector.clear();
}

// TFrm_Raporlar::open only returns after the window closes, so the steps are registered with the
// driver beforehand and run while the window is up. A failed QCOMPARE inside the handler returns
// only from the lambda. That leaves `ran` false, so the QVERIFY after open fails the test as well.
// Nothing closes the window in the steps themselves; the driver's handling of the window takes
// care of that.
void TestReports::onPage(int page, const std::function<void(TFrm_Raporlar*, reports::ReportPage*)>& steps) {
    bool ran = false;
    gui_->onNextWindow([&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("TFrm_Raporlar"));
        auto* screen = static_cast<TFrm_Raporlar*>(window);
        steps(screen, screen->currentPage());
        ran = true;
    });
    // The screen reads its starting page from this session value; screen() shows that 0 and
    // out-of-range values fall back to page 1.
    session::ReportSelector.set(page);
    TFrm_Raporlar::open(nullptr);
    QVERIFY(ran);
}

void TestReports::conditions_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Filters>("filters");
    // Each row also names the button to press, since page 9 has two query buttons and no
    // btnSorgula among its cases.
    QTest::addColumn<Ids>("ids"); // patients on pages 1 and 9, records on the others

    const QString query = QStringLiteral("btnSorgula");
    const QDate d1(2025, 3, 15), d2(2025, 3, 31);
    // Page 1: patients.
    const struct {
        const char* name;
        Filters filters;
        Ids ids;
    } patientCases[] = {
        {"every filter empty", {}, {1, 2, 3, 4}},
        {"name, Turkish case", {{"HASTA_ADI", "şahin"}}, {1, 2}},
        {"owner", {{"HASTA_SAHIBI", "izmir"}}, {2}},
        {"identity number exact", {{"KIMLIK_NO", "tr12"}}, {1}},
        {"ear number", {{"KULAK_NO", "k-3"}}, {3}},
        {"patient type", {{"TIPI", 1}}, {1, 3}},
        {"species", {{"TURU", 2}}, {2, 4}},
        {"name and species", {{"HASTA_ADI", "şahin"}, {"TURU", 1}}, {1}},
        {"name, none", {{"HASTA_ADI", "pamuk"}}, {}},
    };
    for (const auto& c : patientCases)
        QTest::addRow("1: %s", c.name) << 1 << query << c.filters << c.ids;

    // Pages 2 to 8: what each has besides name, owner, dates and species.
    const struct {
        int page;
        const char* catalogue; // its catalogue list's field
        bool type, staff;
        const char* result; // the second status, null without a result filter
        bool recipe;
    } clinical[] = {
        {2, "ASI_ID", true, false, "BEKLİYOR", false},     {3, "MUAYENE_SEKLI", true, true, nullptr, false},
        {4, "PARAZIT_ID", true, false, "BEKLİYOR", false}, {5, "TAHLIL_ID", true, false, "YÜKSEK", false},
        {6, "ILAC_ID", false, true, nullptr, true},        {7, "OPERASYON_ID", true, true, nullptr, false},
        {8, "SARFMALZEME_ID", true, false, nullptr, false}};
    // The expected ids follow from the shared records: patient 1 owns records 1 and 5, patient 2
    // record 2, patient 3 record 3, and record 4's patient is missing. So a name or owner
    // condition never reaches record 4, while a staff or catalogue condition can.
    for (const auto& p : clinical) {
        const auto add = [&](const char* name, const Filters& f, const Ids& ids) {
            QTest::addRow("%d: %s", p.page, name) << p.page << query << f << ids;
        };
        add("every filter empty", {}, kAll);
        add("name, Turkish case", {{"HASTA_ADI", "şahin"}}, {1, 2, 5});
        add("owner", {{"HASTA_SAHIBI", "kaya"}}, {1, 5});
        add("date range, both ends included", {{"ftarih", d1}, {"etarih", d2}}, {2, 3});
        // A start after the end selects nothing at all rather than being swapped.
        add("start after end", {{"ftarih", d2}, {"etarih", d1}}, {});
        // A single date gives no date condition, so even the April records stay.
        // datesThatAreNoDatesRefuseTheQuery relies on the same rule.
        add("start only", {{"ftarih", d1}}, kAll);
        add("end only", {{"etarih", d1}}, kAll);
        add("species", {{"TURU", 2}}, {2});
        add("catalogue entry", {{p.catalogue, 1}}, {1, 3});
        add("name and catalogue entry", {{"HASTA_ADI", "şahin"}, {p.catalogue, 3}}, {5});
        if (p.type)
            add("patient type", {{"TIPI", 1}}, {1, 3, 5});
        else
            add("no patient type here", {{"TIPI", 1}}, kAll);
        if (p.staff)
            add("staff member", {{"PERSONEL_ID", 2}}, {2, 4});
        if (p.result)
            add("result", {{"SONUC", QString::fromUtf8(p.result)}}, {2, 3, 5});
        if (p.recipe)
            add("prescription number contains", {{"RECETENO", "rx-10"}}, {1, 3});
    }

    // Page 9: for sale (1, 3) or mating request (2, 3).
    const QString forSale = QStringLiteral("btnSatilacakSorgula"),
                  mating = QStringLiteral("btnCiftlesmeSorgula");
    // Page 9 lists patients. The sale flag is 'True' for patients 1 and 3, the mating request
    // 'EVET' for 2 and 3, and patient 4 has neither.
    QTest::addRow("9: for sale") << 9 << forSale << Filters{} << Ids{1, 3};
    QTest::addRow("9: mating") << 9 << mating << Filters{} << Ids{2, 3};
    QTest::addRow("9: for sale, type") << 9 << forSale << Filters{{"TIPI", 1}} << Ids{1, 3};
    QTest::addRow("9: mating, type") << 9 << mating << Filters{{"TIPI", 1}} << Ids{3};
    // Breed 2 (Kangal) is on patients 2 and 3; of these only 3 is for sale.
    QTest::addRow("9: for sale, breed") << 9 << forSale << Filters{{"IRK", 2}} << Ids{3};
    QTest::addRow("9: mating, sex") << 9 << mating << Filters{{"CINSIYET", "DİŞİ"}} << Ids{2, 3};
    QTest::addRow("9: for sale, sex") << 9 << forSale << Filters{{"CINSIYET", "ERKEK"}} << Ids{1};
    QTest::addRow("9: mating, species") << 9 << mating << Filters{{"TURU", 1}} << Ids{3};
}

// Each condition once on each page; pages 2 to 8 show their rows in record-id order whatever the
// statement's order, pages 1 and 9 in the statement's (by name, where the two Şahins tie).
void TestReports::conditions() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(Filters, filters);
    QFETCH(Ids, ids);
    Ids shown;
    // Filters go straight into the screen's filter record, not through the editors; filterEditors
    // and turkishLettersTyped cover the editors.
    onPage(page, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
        for (auto it = filters.begin(); it != filters.end(); ++it)
            screen->filters().setValue(it.key(), it.value());
        GuiDriver::click(p, button);
        shown = shownIds(*p);
    });
    // A query that raised any message box fails the row, and the message texts are printed.
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    QCOMPARE(page == 1 || page == 9 ? sorted(shown) : shown, ids);
}

// The owner "ali", the vaccine with id 3 and "BEKLİYOR": the fragments of the head, each condition
// with its two blanks and the closing order, the typed text bound; and the same rows as the
// statement with the values written in.
void TestReports::statementOfTheVaccinationExample() {
    // build reads only the filter record, so a record made outside any screen is enough to get
    // page 2's statement.
    auto filters = reports::makeFilterRecord();
    filters->open();
    filters->setValue("HASTA_SAHIBI", "ali");
    filters->setValue("ASI_ID", 3);
    filters->setValue("SONUC", "BEKLİYOR");
    const reports::Statement s = reports::build(2, *filters);
    const QString head = "select "
                         "     ASI_KARTI.*, "
                         "     asi_tanim.asi_adi, "
                         "     personel.adi_soyadi, "
                         "     hasta.hasta_adi,    "
                         "     hasta.id as hid,    "
                         "     hasta.hs_adi_unvani,    "
                         "     hasta.hs_gsm,        "
                         "     hasta.hs_telefon,         "
                         "     hasta_tipi.hasta_tipi,   "
                         "     tur.tur,       "
                         "     irk.irk,       "
                         "     hasta.kulak_no,   "
                         "     hasta.kimlik_no  "
                         " from ASI_KARTI        "
                         "    left join personel on (ASI_KARTI.personel_id = personel.id)   "
                         "    left join hasta on (ASI_KARTI.hasta_id = hasta.id)  "
                         "    left join tur on (hasta.tur_id = tur.id)       "
                         "    left join irk on (hasta.irk_id = irk.id)       "
                         "    left join asi_tanim on (asi_karti.asi_tanim_id = asi_tanim.id)  "
                         "    left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  "
                         " where 1=1 ";
    // The typed owner text is bound as a parameter, never written into the SQL; the cast's length
    // is the bound text's length. "%ALİ%" has 5 characters and "BEKLİYOR" 8. The catalogue id is a
    // number and is written in directly. Parameters are named P1, P2 in the order their conditions
    // appear.
    QCOMPARE(s.sql,
             head + "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE cast(:P1 as varchar(5) character set "
                    "win1254) escape '\\'"
                    "  and ASI_TANIM_ID = 3"
                    "  and SONUC = cast(:P2 as varchar(8) character set win1254)"
                    " order by HASTA_ADI collate pxw_turk");
    // The owner text is uppercased the Turkish way, so "ali" becomes "ALİ", and wrapped in % for a
    // contains match.
    QCOMPARE(s.params, (QList<QPair<QString, QVariant>>{{"P1", "%ALİ%"}, {"P2", "BEKLİYOR"}}));

    const QString literal = head +
                            "  and upper(HS_ADI_UNVANI) LIKE'%ALI%'  and ASI_TANIM_ID = 3  and SONUC = "
                            "'BEKLİYOR' order by HASTA_ADI collate pxw_turk";
    fb::Transaction tr(session_->clinic().Database);
    // Prepares, binds by name, runs and collects the first selected column of every row as an int.
    const auto ids = [&tr](const QString& sql, const QList<QPair<QString, QVariant>>& params) {
        fb::Statement st(tr, sql);
        st.prepare();
        for (const auto& [name, value] : params)
            st.setParam(name, value);
        st.execute();
        Ids out;
        while (st.fetch())
            out << st.value(0).toInt();
        return out;
    };
    const Ids bound = ids(s.sql, s.params);
    // Only record 5 has patient 1 (owner Ali Kaya), vaccine 3 and the status BEKLİYOR.
    QCOMPARE(bound, Ids{5});
    // The statement with the values written in must select the same rows as the bound one.
    QCOMPARE(ids(literal, {}), bound);
    tr.commit();
}

void TestReports::serverRunsTheSameRowsInTheShownOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<Filters>("filters");
    // "o" appears in Boncuk and boncuk, so the name cases cover the case-folding and shared-name
    // rows added below. The 1–20 March range keeps the added rows, dated 20 March, and drops
    // records 3, 4 and 5.
    for (int page = 2; page <= 8; ++page) {
        QTest::addRow("%d: no filter", page) << page << Filters{};
        QTest::addRow("%d: dates", page)
            << page << Filters{{"ftarih", QDate(2025, 3, 1)}, {"etarih", QDate(2025, 4, 10)}};
        QTest::addRow("%d: name", page) << page << Filters{{"HASTA_ADI", "o"}};
        QTest::addRow("%d: owner", page) << page << Filters{{"HASTA_SAHIBI", "kaya"}};
        QTest::addRow("%d: name and dates", page)
            << page
            << Filters{{"HASTA_ADI", "o"}, {"ftarih", QDate(2025, 3, 1)}, {"etarih", QDate(2025, 3, 20)}};
        QTest::addRow("%d: species", page) << page << Filters{{"TURU", 1}};
        QTest::addRow("%d: patient type", page) << page << Filters{{"TIPI", 1}};
    }
}

// The statement the server runs for pages 2 to 8 against the written one, over every column: the same
// rows where patients share a name, a patient has none, a record has no patient and another's patient
// is gone (records 4 and 64, patient 99). Without a condition on the patient they arrive in the order
// the grid shows them, by record id, so the first rows on screen are already the top of the final list.
void TestReports::serverRunsTheSameRowsInTheShownOrder() {
    QFETCH(int, page);
    QFETCH(Filters, filters);
    const char* tables[] = {"ASI_KARTI",  "MUAYENE",         "PARAZIT_KARTI", "TAHLIL_KARTI",
                            "ILAC_KARTI", "OPERASYON_KARTI", "SMLZ_KARTI"};
    // Extra patients 60 to 62: two with the same name in different case, and one with no name.
    // Each table gets records 60 to 65. Record 63 has no patient, 64 points at the missing patient
    // 99, and 60 and 62 reverse the patients' id order.
    QStringList more{"INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (60, 'Boncuk', 1)",
                     "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (61, NULL, 1)",
                     "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (62, 'boncuk', 2)"};
    QStringList less;
    for (const char* table : tables) {
        for (const auto& [id, patient] :
             {std::pair{60, "62"}, {61, "61"}, {62, "60"}, {63, "NULL"}, {64, "99"}, {65, "60"}})
            more << QStringLiteral("INSERT INTO %1 (ID, HASTA_ID, TARIH) VALUES (%2, %3, '2025-03-20')")
                        .arg(QLatin1String(table))
                        .arg(id)
                        .arg(QLatin1String(patient));
        // Clinical rows are deleted before the patients they point at.
        less << QStringLiteral("DELETE FROM %1 WHERE ID >= 60").arg(QLatin1String(table));
    }
    less << QStringLiteral("DELETE FROM HASTA WHERE ID >= 60");
    folder_->exec(more);
    // The guard removes the extra rows even when a QCOMPARE returns early, so later tests see only
    // the fixture rows.
    const auto removeThem = qScopeGuard([&] { folder_->exec(less); });

    auto record = reports::makeFilterRecord();
    record->open();
    for (auto it = filters.begin(); it != filters.end(); ++it)
        record->setValue(it.key(), it.value());
    const reports::Statement written = reports::build(page, *record);
    struct Result {
        QStringList rows, names;
        Ids ids;
    };
    fb::Transaction tr(session_->clinic().Database);
    // Each row becomes one string of every column joined by '|', with nulls marked, so whole rows
    // can be compared. The first column named ID is the record id; the patient's id comes as HID.
    const auto run = [&tr](const reports::Statement& s) {
        fb::Statement st(tr, s.sql);
        st.prepare();
        for (const auto& [name, value] : s.params)
            st.setParam(name, value);
        QStringList columns;
        for (const fb::ColumnInfo& c : st.columns())
            columns << c.name;
        const int name = int(columns.indexOf("HASTA_ADI")), id = int(columns.indexOf("ID"));
        st.execute();
        Result r;
        while (st.fetch()) {
            QStringList cells;
            for (int c = 0; c < columns.size(); ++c)
                cells << (st.value(c).isNull() ? QStringLiteral("<null>") : st.value(c).toString());
            r.rows << cells.join(u'|');
            r.names << cells[name];
            r.ids << st.value(id).toInt();
        }
        return r;
    };
    // `written` is what build gives, and forServer turns it into the statement the server actually
    // runs. Both run in one transaction, so they see the same data.
    const Result before = run(written);
    const Result after = run(reports::forServer(page, *record, written));
    tr.commit();

    QVERIFY(!before.rows.isEmpty());
    QStringList rowsBefore = before.rows, rowsAfter = after.rows;
    rowsBefore.sort();
    rowsAfter.sort();
    // Sorting both lists first compares the rows as a multiset: the same rows, however each
    // statement orders them.
    QCOMPARE(rowsAfter, rowsBefore);
    // A condition on the patient (page 6 has no patient-type filter) reads the patients first.
    const bool byPatient = filters.contains("HASTA_ADI") || filters.contains("HASTA_SAHIBI") ||
                           filters.contains("TURU") || (filters.contains("TIPI") && page != 6);
    // Without a patient condition, the server's rows must already come in record-id order.
    if (!byPatient)
        QCOMPARE(after.ids, sorted(before.ids));
    if (filters.isEmpty()) // every kind of row is there: shared names, no name, no patient, patient gone
        QVERIFY(before.names.count("<null>") == 4 && before.names.count("Boncuk") == 3 &&
                before.names.count("boncuk") == 1);

    Ids shown, arrived;
    onPage(page, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
        for (auto it = filters.begin(); it != filters.end(); ++it)
            screen->filters().setValue(it.key(), it.value());
        GuiDriver::click(p, QStringLiteral("btnSorgula"));
        shown = shownIds(*p);
        data::Dataset& ds = p->dataset();
        // fetchedCount and the dataset's own rows give the arrival order, before any order the
        // grid applies.
        for (int row = 0; row < ds.fetchedCount(); ++row)
            arrived << ds.value(row, ds.fieldIndex(QStringLiteral("ID"))).toInt();
    });
    // The screen shows the written statement's rows by record id.
    QCOMPARE(shown, sorted(before.ids));
    QCOMPARE(sorted(arrived), shown);
    if (!byPatient)
        QCOMPARE(arrived, shown);
}

// Every text filter of every page: no error, no row more than the text itself selects, nothing
// changed. Only patient 4's name holds a quote, "%" and "_", and it has no clinical rows.
void TestReports::hostileInputSelectsNothingMore() {
    // Text that breaks quoting, always-true conditions, a second statement, the two LIKE wildcards
    // and an overlong text.
    const QStringList inputs{"'", "' OR '1'='1", "'; DROP TABLE HASTA; --", "%", "_", QString(500, u'x')};
    const QStringList before = snapshot(session_->clinic());
    for (int page = 1; page <= reports::kPageCount; ++page) {
        QStringList fields;
        for (const reports::FilterCell& f : reports::pageDef(page).filters)
            if (f.kind == reports::FilterKind::Text)
                fields << f.field;
        // Page 9 has no text filters. Its screen still opens, but its loop does nothing.
        QCOMPARE(fields.isEmpty(), page == 9);
        onPage(page, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
            for (const QString& field : fields)
                for (const QString& input : inputs) {
                    screen->filters().setValue(field, input);
                    GuiDriver::click(p, "btnSorgula");
                    // Only the one-character inputs (the quote, "%" and "_") occur literally in
                    // patient 4's name. They may match it only by name on page 1, which shows the
                    // wildcards are escaped rather than matching everything.
                    const bool selectsPatient4 = page == 1 && field == "HASTA_ADI" && input.size() == 1;
                    QCOMPARE(shownIds(*p), selectsPatient4 ? Ids{4} : Ids{});
                    // Each field is cleared before the next input, so no two hostile texts
                    // combine.
                    screen->filters().clear(field);
                }
        });
    }
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    // No input changed the database.
    QCOMPARE(snapshot(session_->clinic()), before);
}

// Typed key by key into the boxes, as a person types.
void TestReports::turkishLettersTyped() {
    onPage(1, [&](TFrm_Raporlar*, reports::ReportPage* p) {
        // Typed key events go through the editor, so this checks the letters arrive unchanged in
        // the filter record.
        GuiDriver::type(p, "HASTA_ADI", "şahin");
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(sorted(shownIds(*p)), (Ids{1, 2}));
        // The name box is emptied first so that only the owner condition applies to the second
        // query.
        GuiDriver::retype(p, "HASTA_ADI", "");
        GuiDriver::type(p, "HASTA_SAHIBI", "izmir");
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), Ids{2});
    });
}

void TestReports::codesMatchInEitherCase_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ids>("ids");
    // Stored: 20 "KI5", 21 "kı6", 22 "Kİ7", 23 "ki8" as identity numbers; the same as ear numbers.
    for (const char* field : {"KIMLIK_NO", "KULAK_NO"}) {
        // The typed code must find the stored code in whichever of the two I/i pairs was used. For
        // example "kı5" becomes KI5 under the plain rule, and "ki7" becomes Kİ7 under the Turkish
        // rule.
        const auto add = [&](const char* typed, const Ids& ids) {
            QTest::addRow("%s %s", field, typed) << field << QString::fromUtf8(typed) << ids;
        };
        add("ki5", {20});
        add("KI5", {20});
        add("kı5", {20});
        add("Kİ5", {20});
        add("KI6", {21});
        add("ki7", {22});
        add("KI8", {23});
        // Two letters only: with an exact match this finds none of the four codes.
        add("ki", {}); // still exact: a part finds nothing
    }
}

// Identity and ear numbers are codes: the letter I matches in Turkish and in plain a–z case alike.
void TestReports::codesMatchInEitherCase() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(Ids, ids);
    folder_->exec(
        {"INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO, KULAK_NO) VALUES (20, 'Kod', 'KI5', 'KI5')",
         "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO, KULAK_NO) VALUES (21, 'Kod', 'kı6', 'kı6')",
         "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO, KULAK_NO) VALUES (22, 'Kod', 'Kİ7', 'Kİ7')",
         "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO, KULAK_NO) VALUES (23, 'Kod', 'ki8', 'ki8')"});
    const auto removeRows = qScopeGuard([&] { folder_->exec({"DELETE FROM HASTA WHERE ID >= 20"}); });
    Ids shown;
    onPage(1, [&](TFrm_Raporlar*, reports::ReportPage* p) {
        GuiDriver::type(p, field, typed);
        GuiDriver::click(p, "btnSorgula");
        shown = sorted(shownIds(*p));
    });
    QVERIFY2(gui_->shown().isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
    QCOMPARE(shown, ids);
}

void TestReports::screen() {
    // Any number outside 1 to 9 leaves the first page.
    for (const auto& [selector, index] : {std::pair{0, 0}, {1, 0}, {5, 4}, {9, 8}, {12, 0}}) {
        onPage(selector, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
            QCOMPARE(screen->pages()->currentIndex(), index);
            QCOMPARE(p->number(), index + 1);
            // The tabs are hidden; only the selector chooses the page.
            QVERIFY(!screen->pages()->tabBar()->isVisible());
            QCOMPARE(screen->windowTitle(), QStringLiteral("Rapor"));
            QCOMPARE(screen->size(), QSize(784, 564));
            QCOMPARE(p->grid()->rowCount(), 0); // no query at opening
            QVERIFY(screen->filters().isOpen());
        });
        // The screen sets the selector back to 0 once it has read it.
        QCOMPARE(session::ReportSelector.get(), 0);
    }
    // The lists open in their order, the choosers hold their words in theirs.
    onPage(5, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
        // All lists are open even on page 5, which needs only some of them.
        for (int i = 0; i < reports::kListCount; ++i)
            QVERIFY(screen->list(reports::ListId(i)).isOpen());
        const auto items = [](QComboBox* c) {
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return out;
        };
        QCOMPARE(items(GuiDriver::find<QComboBox>(p, "TAHLIL_ID")),
                 (QStringList{"TANIM 1", "TANIM 2", "TANIM 3"}));
        // Page 5's result words end with TÜMÜ; page 2's begin with it. Each chooser keeps the
        // order of its own page.
        QCOMPARE(items(GuiDriver::find<QComboBox>(p, "SONUC")),
                 (QStringList{"NORMAL", "DÜŞÜK", "YÜKSEK", "TÜMÜ"}));
        QCOMPARE(items(GuiDriver::find<QComboBox>(screen->page(2), "SONUC")),
                 (QStringList{"TÜMÜ", "YAPILDI", "BEKLİYOR"}));
        QCOMPARE(items(GuiDriver::find<QComboBox>(screen->page(9), "CINSIYET")),
                 (QStringList{"ERKEK", "DİŞİ", "KISIRLAŞTIRILMIŞ ERKEK", "KISIRLAŞTIRILMIŞ DİŞİ", "TÜMÜ"}));
        QCOMPARE(GuiDriver::find<QPushButton>(screen->page(9), "btnSatilacakSorgula")->text(),
                 QStringLiteral("Satılacak/Verilecek\nSorgula"));
        QCOMPARE(GuiDriver::find<QPushButton>(screen->page(9), "btnCiftlesmeSorgula")->text(),
                 QStringLiteral("Çiftleşme Talebi\nSorgula"));
        // An empty grid: the way to the card does nothing at all.
        GuiDriver::click(p, "btnHastaKartinaGit");
        QCOMPARE(gui_->pendingWindows(), 0);
    });
    QVERIFY(gui_->shown().isEmpty());
}

// The editors as a person uses them: "TÜMÜ" and Delete take their condition away, dates typed
// through the mask, the grid's filter row cleared by the next query.
void TestReports::filterEditors() {
    onPage(2, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
        // choose picks the item as a person would, through the combo box.
        GuiDriver::choose(p, "SONUC", "BEKLİYOR");
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), (Ids{2, 3, 5}));
        GuiDriver::choose(p, "SONUC", "TÜMÜ");
        // Picking TÜMÜ clears the value to null, so no result condition is built.
        QVERIFY(screen->filters().value("SONUC").isNull());
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), kAll);

        GuiDriver::choose(p, "ASI_ID", "ASI_A 1");
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), (Ids{1, 3}));
        auto* vaccine = GuiDriver::find<QComboBox>(p, "ASI_ID");
        vaccine->setFocus();
        // Delete in the combo box clears its choice, and with it the vaccine condition.
        QTest::keyClick(vaccine, Qt::Key_Delete);
        QCOMPARE(vaccine->currentIndex(), -1);
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), kAll);

        auto* from = GuiDriver::find<QLineEdit>(p, "ftarih");
        from->setFocus();
        // The masked date boxes take only digits. Starting at the front fills day, month and year
        // in order: 15032025 becomes 15.03.2025.
        from->setCursorPosition(0);
        GuiDriver::typeKeys(from, "15032025");
        auto* to = GuiDriver::find<QLineEdit>(p, "etarih");
        to->setFocus();
        to->setCursorPosition(0);
        GuiDriver::typeKeys(to, "31032025");
        QCOMPARE(screen->filters().value("etarih").toDate(), QDate(2025, 3, 31));
        GuiDriver::click(p, "btnSorgula");
        // By now the result and vaccine conditions are gone, so only the range applies: records 2
        // and 3.
        QCOMPARE(shownIds(*p), (Ids{2, 3}));

        // The grid's own filter row narrows what it shows to record 3 without a query.
        p->grid()->setFilterText("HASTA_ADI", "Boncuk");
        QCOMPARE(p->grid()->rowCount(), 1);
        GuiDriver::click(p, "btnSorgula");
        // A new query clears the grid's filter row, so both rows of the range come back.
        QVERIFY(p->grid()->filterText("HASTA_ADI").isEmpty());
        QCOMPARE(shownIds(*p), (Ids{2, 3}));
    });
    QVERIFY(gui_->shown().isEmpty());
}

void TestReports::datesThatAreNoDatesRefuseTheQuery_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // `says` lists the parts the message must contain: the box's label and the text as shown, mask
    // placeholders included.
    QTest::addColumn<QString>("wrong"); // the box refused
    QTest::addColumn<QStringList>("says");
    QTest::newRow("no such day at the end") << "01032025"
                                            << "31022025"
                                            << "etarih" << QStringList{"Aşı Tarihi (bitiş)", "31.02.2025"};
    QTest::newRow("half typed start")
        << "3102"
        << "31032025"
        << "ftarih" << QStringList{"Aşı Tarihi (başlangıç)", "31.02.____", "eksik"};
    QTest::newRow("month 13 at the start") << "01132025"
                                           << ""
                                           << "ftarih" << QStringList{"Aşı Tarihi (başlangıç)", "01.13.2025"};
}

// A box that holds something that is no date would drop the range and list every year: the query
// is refused with a word naming the box, and what was typed stays. Emptied wholly, the box means no
// date.
void TestReports::datesThatAreNoDatesRefuseTheQuery() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, wrong);
    QFETCH(QStringList, says);
    onPage(2, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
        // The window must be active for the focus check at the end to see where focus went.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        // A first query fills the grid, so the test can show that a refused query leaves those
        // rows in place.
        GuiDriver::choose(p, "SONUC", "BEKLİYOR");
        GuiDriver::click(p, "btnSorgula");
        QCOMPARE(shownIds(*p), (Ids{2, 3, 5}));
        for (const auto& [field, text] : {std::pair{QStringLiteral("ftarih"), start}, {"etarih", end}}) {
            auto* box = GuiDriver::find<QLineEdit>(p, field);
            box->setFocus();
            box->setCursorPosition(0);
            // The start box is typed first and the end box second. In the third row the end gets
            // no keys and stays empty.
            GuiDriver::typeKeys(box, text);
        }
        auto* refused = GuiDriver::find<QLineEdit>(p, wrong);
        const QString typed = refused->displayText();
        GuiDriver::click(p, "btnSorgula");
        // Exactly one message is expected, an information box titled Bilgi.
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Bilgi"));
        for (const QString& part : says)
            QVERIFY2(gui_->shown()[0].text.contains(part),
                     qPrintable(gui_->shown()[0].text + " lacks " + part));
        QCOMPARE(refused->displayText(), typed);
        QCOMPARE(shownIds(*p), (Ids{2, 3, 5})); // the rows of the last query stay
        // After refusing, focus moves to the box that holds the bad date.
        QCOMPARE(QApplication::focusWidget(), refused);

        gui_->clearMessages();
        // Emptying the refused box wholly removes the error. The other box alone gives no date
        // condition, so BEKLİYOR's three records return.
        GuiDriver::retype(p, wrong, "");
        GuiDriver::click(p, "btnSorgula");
        QVERIFY(gui_->shown().isEmpty());
        QCOMPARE(shownIds(*p), (Ids{2, 3, 5})); // one box left: no date condition
    });
}

// Page 1 goes by the row's ID, the others by its HID; back from the card the page is run again.
void TestReports::goToCard() {
    // Page 1 row 3 is patient 3. Page 2's record 2 belongs to patient 2, which the card reaches
    // through HID rather than through the record's own id.
    for (const auto& [page, row, patient] : {std::tuple{1, 3, 3}, {2, 2, 2}}) {
        QVariant cardPatient;
        int rowsAfter = 0;
        onPage(page, [&](TFrm_Raporlar*, reports::ReportPage* p) {
            GuiDriver::click(p, "btnSorgula");
            data::Dataset& ds = p->dataset();
            QVERIFY(ds.locate("ID", row));
            // locate moves the dataset to the record; the grid is then pointed at the same row,
            // since the card button works on the grid's current row.
            p->grid()->setCurrentSourceRow(ds.currentRow());
            gui_->onNextWindow([&](QDialog* card) {
                // The card shows which patient it opened.
                cardPatient = session_->clinic().Tbl_Hasta_Karti.value("ID");
                // Saved elsewhere while the card is open: the re-run shows it.
                folder_->exec({"INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH) VALUES (50, 3, '2025-05-01')",
                               "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (50, 'Yeni')"});
                // The answer Yes is set before the cancel click, so any question the cancel raises
                // is answered without a person.
                gui_->answer(QMessageBox::Yes);
                GuiDriver::click(card, "btnIptal");
            });
            GuiDriver::click(p, "btnHastaKartinaGit");
            rowsAfter = p->grid()->rowCount();
        });
        // The rows are deleted after onPage returns, so the next loop pass and later tests start
        // from the fixture.
        folder_->exec({"DELETE FROM ASI_KARTI WHERE ID = 50", "DELETE FROM HASTA WHERE ID = 50"});
        QCOMPARE(cardPatient.toInt(), patient);
        // Page 1 now has four patients plus patient 50, page 2 five records plus record 50. The
        // counts prove the page ran again after the card closed.
        QCOMPARE(rowsAfter, page == 1 ? 5 : 6);
    }
}

// As in the reminder window: the card needs DEGISTIR, the export YONETICI.
void TestReports::rights() {
    for (const char* user : {"okur", "hekim"}) {
        // The old session is closed before the next user signs in.
        session_.reset();
        session_ = std::make_unique<fixture::SignedIn>(*folder_, user);
        gui_->clearMessages();
        const bool mayChange = qstrcmp(user, "hekim") == 0;
        int cardsOpened = 0;
        onPage(2, [&](TFrm_Raporlar*, reports::ReportPage* p) {
            GuiDriver::click(p, "btnSorgula");
            if (mayChange)
                gui_->onNextWindow([&](QDialog* card) {
                    ++cardsOpened;
                    gui_->answer(QMessageBox::Yes);
                    GuiDriver::click(card, "btnIptal");
                });
            GuiDriver::click(p, "btnHastaKartinaGit");
            GuiDriver::click(p, "btnExcelAktar");
        });
        QCOMPARE(cardsOpened, mayChange ? 1 : 0);
        // hekim is refused the export once. okur is refused both the card and the export.
        QCOMPARE(gui_->shownTexts().count("Giriş Yetkiniz Yok !"), mayChange ? 1 : 2);
        // The export never reaches the file question for either user.
        QVERIFY(gui_->fileQuestions().isEmpty());
    }
}

void TestReports::exportReadBack() {
    QTemporaryDir out;
    const QString file = out.filePath("asi.xls");
    // The path is queued as the answer to the export's save dialog.
    gui_->saveAs(file);
    onPage(2, [&](TFrm_Raporlar*, reports::ReportPage* p) {
        GuiDriver::click(p, "btnSorgula");
        GuiDriver::click(p, "btnExcelAktar");
    });
    QString error;
    // In the form the reader returns, each cell is an array whose second element is the cell's
    // value.
    const QJsonObject book = fixture::readWorkbook(file, "full", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray rows = book[u"sheets"_qs].toArray()[0].toObject()[u"rows"_qs].toArray();
    // One caption row and one row for each of the five records.
    QCOMPARE(rows.size(), 1 + 5);
    QStringList captions, first;
    for (const QJsonValue cell : rows[0].toArray())
        captions << cell.toArray()[1].toString();
    for (const QJsonValue cell : rows[1].toArray())
        first << cell.toArray()[1].toVariant().toString();
    QCOMPARE(captions, (QStringList{"Tarih", "Aşı Adı", "Hasta Adı", "Türü", "Irkı", "Üretici Firma",
                                    "Ticari Adı", "Aşı Seri No", "Veteriner Hekim", "Hasta Sahibi",
                                    "Telefon No", "Gsm No", "Gerçekleşme"}));
    // The first column, the date, is skipped. Empty texts stand for the columns that record 1 has
    // no value for, such as the telephone number.
    QCOMPARE(first.mid(1), (QStringList{"ASI_A 1", "ŞAHİN", "Kedi", "Tekir", "", "", "", "Dr. Ayşe",
                                        "Ali Kaya", "", "0532", "YAPILDI"})); // record 1, the first by id
}

// The nine pages with rows, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb.
void TestReports::screenshots() {
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    int saved = 0;
    for (int page = 1; page <= reports::kPageCount; ++page)
        onPage(page, [&](TFrm_Raporlar* screen, reports::ReportPage* p) {
            // Page 9 is queried by its mating button.
            GuiDriver::click(p, page == 9 ? "btnCiftlesmeSorgula" : "btnSorgula");
            // The short wait lets the grid paint its rows before the window is grabbed.
            QTest::qWait(100);
            // save returns true on success, so adding it counts the files written, and every page
            // must have saved.
            saved += screen->grab().save(QStringLiteral("%1/reports_%2.png").arg(folder).arg(page));
        });
    QCOMPARE(saved, reports::kPageCount);
}

int main(int argc, char** argv) {
    // The application object comes first, as the test's windows and widgets need it; qExec passes
    // the command line on to Qt Test.
    Application app(argc, argv);
    TestReports test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reports.moc"
