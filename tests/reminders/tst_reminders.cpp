// The reminder window over a real embedded database: which pending follow-ups each of the nine lists
// holds, the way to the card and back, the start-up setting and the rights. "Today" is moved, not
// the system clock.
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/dataset.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "fixture/xls_reader.h"
#include "patients/clinical_tab.h"
#include "patients/hasta_karti.h"
#include "reminders/hatirlatma.h"
#include "reminders/reminder_tab.h"
#include "session/session.h"
#include "session/today.h"
#include "settings/app_settings.h"
#include "widgets/data_grid.h"
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using fixture::GuiDriver;
using reminders::List;

namespace {

// Every test starts on this date; the fixture's follow-ups fall on the day before it, on it and on
// the day after.
const QDate kToday(2025, 6, 15);

// Per kind: done and pending rows dated yesterday, today and tomorrow (ids 1..6), and pending rows
// due today whose patient (7), staff member (8) or catalogue entry (9) no longer exists.
QStringList fixtureRows() {
    // Each kind names a follow-up table, its status column and the column pointing into its
    // catalogue; all three kinds get the same nine rows, so each tab expects the same ids.
    const struct {
        const char* table;
        const char* status;
        const char* catalogue;
    } kinds[] = {{"MUAYENE", "GERCEKLESME", "MUAYENE_SEKLI"},
                 {"ASI_KARTI", "SONUC", "ASI_TANIM_ID"},
                 {"PARAZIT_KARTI", "SONUC", "PARAZIT_TANIM_ID"}};
    // Id 99 matches no row in HASTA, PERSONEL or any catalogue, which makes rows 7 to 9 dangling.
    // Patient 2 has no owner columns, so row 5 shows an empty owner.
    const struct {
        int id;
        const char* date;
        const char* status;
        int patient, staff, catalogue;
    } rows[] = {{1, "2025-06-14", "YAPILDI", 1, 1, 1},   {2, "2025-06-15", "YAPILDI", 1, 1, 1},
                {3, "2025-06-16", "YAPILDI", 1, 1, 1},   {4, "2025-06-14", "BEKLİYOR", 1, 1, 1},
                {5, "2025-06-15", "BEKLİYOR", 2, 1, 1},  {6, "2025-06-16", "BEKLİYOR", 1, 1, 1},
                {7, "2025-06-15", "BEKLİYOR", 99, 1, 1}, {8, "2025-06-15", "BEKLİYOR", 1, 99, 1},
                {9, "2025-06-15", "BEKLİYOR", 1, 1, 99}};
    // The SET GENERATOR lines move the two sequences past the fixed ids inserted here.
    QStringList sql{"INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
                    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID, HS_ADI_UNVANI, HS_GSM) VALUES "
                    "(1, 'Boncuk', 1, 'Ali Kaya', '0532')",
                    "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (2, 'Pamuk', 1)",
                    "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Dr. Ayşe')",
                    "INSERT INTO MUAYENE_SEKLI (ID, MUAYENE_SEKLI) VALUES (1, 'Kontrol')",
                    "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (1, 'Kuduz', 365)",
                    "INSERT INTO PARAZIT_TANIM (ID, PARAZIT_ADI) VALUES (1, 'İç Parazit')",
                    "SET GENERATOR GEN_ASI_KARTI_ID TO 100",
                    "SET GENERATOR GEN_PERSONEL_ID TO 10"};
    // The loops give 3 kinds by 9 rows, so 27 inserts. For example, MUAYENE row 5 becomes VALUES
    // (5, 2, '2025-06-15', 'BEKLİYOR', 1, 1). The status goes through fromUtf8 because of the
    // dotted İ.
    for (const auto& k : kinds)
        for (const auto& r : rows)
            sql << QStringLiteral("INSERT INTO %1 (ID, HASTA_ID, TARIH, %2, PERSONEL_ID, %3) VALUES "
                                  "(%4, %5, '%6', '%7', %8, %9)")
                       .arg(QLatin1String(k.table), QLatin1String(k.status), QLatin1String(k.catalogue))
                       .arg(r.id)
                       .arg(r.patient)
                       .arg(QLatin1String(r.date), QString::fromUtf8(r.status))
                       .arg(r.staff)
                       .arg(r.catalogue);
    return sql;
}

// The ids a tab's grid shows, in its order.
QList<int> shownIds(const reminders::ReminderTab& tab) {
    // The ids are read row by row from the grid, so a comparison also checks the order the grid
    // shows.
    QList<int> ids;
    for (int row = 0; row < tab.grid()->rowCount(); ++row)
        ids << tab.grid()->cellValue(row, QStringLiteral("ID")).toInt();
    return ids;
}

// This is valid only for tab 0 to 2, in the order of the kinds in fixtureRows.
QString catalogueField(int tab) {
    return QStringList{"MUAYENE_SEKLI1", "ASI_ADI", "PARAZIT_ADI"}.at(tab);
}

} // namespace

// Qt Test runs the slots in the order declared here: initTestCase once, then init and cleanup
// around each test function and each data row.
class TestReminders : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void missingPatientStaffOrEntryListedEmpty();
    void everyTabShownListsToday();
    void roadOfOneVaccination();
    void startSetting();
    void rights();
    void exportWritesTheListAsShown();
    void screenshots();

  private:
    // Runs `steps` in an open reminder window.
    void inWindow(const std::function<void(TFrm_Hatirlatma*)>& steps);

    // This folder outlives every test function, so a row one test adds or changes is still there
    // for the tests after it.
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
    // A fresh folder per test means the start-up setting begins unwritten; startSetting's first
    // case relies on that.
    std::unique_ptr<QTemporaryDir> settingsDir_;
};

// The database is seeded once for the whole run, and then the extra accounts used by rights are
// added.
void TestReminders::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec(fixtureRows());
    folder_->addReader();
    folder_->addVet();
}

// Each test gets new settings, a new GUI driver and a new sign-in, with today moved to kToday.
void TestReminders::init() {
    settingsDir_ = std::make_unique<QTemporaryDir>();
    session::setSettingsFolder(settingsDir_->path());
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    session::testing::setToday(kToday);
}

// This undoes init in reverse, passing an empty date and an empty folder back.
void TestReminders::cleanup() {
    session::testing::setToday({});
    session_.reset();
    gui_.reset();
    session::setSettingsFolder({});
}

// The handler has to be registered before open, because the window is driven from inside it. A
// failed QCOMPARE only returns from the lambda and leaves ran false, so the QVERIFY below also
// fails when the window never appears.
void TestReminders::inWindow(const std::function<void(TFrm_Hatirlatma*)>& steps) {
    bool ran = false;
    gui_->onNextWindow([&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("TFrm_Hatirlatma"));
        steps(static_cast<TFrm_Hatirlatma*>(window));
        ran = true;
    });
    TFrm_Hatirlatma::open(nullptr);
    QVERIFY(ran);
}

// The nine rows are 3 tabs by 3 buttons. Today lists the pending rows dated 06-15 (5, 7, 8, 9),
// including the dangling ones; before-today lists only 4; all pending lists 4 to 9. Done rows 1 to
// 3 never appear.
void TestReminders::lists_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("ids");
    const QList<int> today{5, 7, 8, 9}, overdue{4}, all{4, 5, 6, 7, 8, 9};
    const char* tabs[] = {"Muayene", "Aşı", "Parazit"};
    for (int tab = 0; tab < 3; ++tab) {
        QTest::addRow("%s, Bugün", tabs[tab]) << tab << "btnBugun" << today;
        QTest::addRow("%s, Önceki", tabs[tab]) << tab << "btnOnceki" << overdue;
        QTest::addRow("%s, Tüm Bekleyenler", tabs[tab]) << tab << "btnTumBekleyenler" << all;
    }
}

// Pending only, never a done row; today, before today, or whenever; in id order.
void TestReminders::lists() {
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QList<int>, ids);
    QList<int> shown;
    inWindow([&](TFrm_Hatirlatma* window) {
        // The page is made current before its buttons are clicked, as a user would do.
        window->pages()->setCurrentIndex(tab);
        GuiDriver::click(window->tab(tab), "btnTumBekleyenler"); // a list before, to be replaced
        GuiDriver::click(window->tab(tab), button);
        shown = shownIds(*window->tab(tab));
    });
    // The comparison happens after the window has closed, so a failure here cannot leave it open.
    QCOMPARE(shown, ids);
}

void TestReminders::missingPatientStaffOrEntryListedEmpty() {
    inWindow([&](TFrm_Hatirlatma* window) {
        for (int t = 0; t < 3; ++t) {
            window->pages()->setCurrentIndex(t);
            const DataGrid& grid = *window->tab(t)->grid();
            // Each row is keyed by id, so the checks below do not depend on the grid's order.
            QMap<int, QStringList> cells; // id -> patient, owner, staff, catalogue entry
            for (int row = 0; row < grid.rowCount(); ++row)
                cells[grid.cellValue(row, "ID").toInt()] = {
                    grid.cellText(row, "HASTA_ADI"), grid.cellText(row, "HS_ADI_UNVANI"),
                    grid.cellText(row, "ADI_SOYADI"), grid.cellText(row, catalogueField(t))};
            const QString entry = QStringList{"Kontrol", "Kuduz", "İç Parazit"}.at(t);
            // Row 5 has an empty owner because patient 2 has none. Row 7 has no patient, row 8 no
            // staff member and row 9 no catalogue entry, yet each still shows its other cells.
            QCOMPARE(cells.value(5), (QStringList{"Pamuk", "", "Dr. Ayşe", entry}));
            QCOMPARE(cells.value(7), (QStringList{"", "", "Dr. Ayşe", entry}));
            QCOMPARE(cells.value(8), (QStringList{"Boncuk", "Ali Kaya", "", entry}));
            QCOMPARE(cells.value(9), (QStringList{"Boncuk", "Ali Kaya", "Dr. Ayşe", ""}));
            // The way to the card from the row without a patient says so and opens no card.
            data::Dataset& ds = window->tab(t)->dataset();
            QVERIFY(ds.locate("ID", 7));
            // The grid is pointed at the dataset row that locate found, so the button acts on
            // follow-up 7.
            window->tab(t)->grid()->setCurrentSourceRow(ds.currentRow());
            // Messages are cleared so each tab is checked only against its own click.
            gui_->clearMessages();
            GuiDriver::click(window->tab(t), "btnHastaKartinaGit");
            QCOMPARE(gui_->shownTexts(), QStringList{"Hasta kaydı bulunamadı !"});
        }
    });
}

// The first tab is filled on opening. Switching tabs lists today again, even for a tab that last
// showed all pending rows: tab 0 goes from 6 rows back to 4.
void TestReminders::everyTabShownListsToday() {
    inWindow([&](TFrm_Hatirlatma* window) {
        QCOMPARE(window->pages()->currentIndex(), 0);
        QCOMPARE(shownIds(*window->tab(0)), (QList<int>{5, 7, 8, 9})); // loaded on opening
        GuiDriver::click(window->tab(0), "btnTumBekleyenler");
        QCOMPARE(shownIds(*window->tab(0)).size(), 6);
        window->pages()->setCurrentIndex(1);
        QCOMPARE(shownIds(*window->tab(1)), (QList<int>{5, 7, 8, 9}));
        window->pages()->setCurrentIndex(0);
        QCOMPARE(shownIds(*window->tab(0)), (QList<int>{5, 7, 8, 9}));
    });
}

// A vaccination with 30 days saved on the card; on its due date "Bugün" lists the follow-up; from
// there to the card, the follow-up recorded as done, the card saved: the row leaves the list.
void TestReminders::roadOfOneVaccination() {
    // The vaccination is given on 07-01, so with 30 days the follow-up is due on 07-31.
    const QDate given(2025, 7, 1), due = given.addDays(30);
    session::testing::setToday(given);
    // This helper makes the card's vaccination page current and returns it; both card visits need
    // it.
    const auto onCardAsiTab = [](QDialog* card) {
        card->findChild<QTabWidget*>("Sayfalar")->setCurrentWidget(GuiDriver::find(card, "tabAsi"));
        return GuiDriver::find<patients::ClinicalTab>(card, "tabAsi");
    };
    // The editor's handler is registered inside the card's handler, before the click that opens
    // the editor.
    gui_->onNextWindow([&](QDialog* card) {
        patients::ClinicalTab* tab = onCardAsiTab(card);
        gui_->onNextWindow([](QDialog* editor) {
            GuiDriver::choose(editor, "ASI_TANIM_ID", "Kuduz");
            GuiDriver::retype(editor, "SONRAKI_ASI", "30");
            GuiDriver::click(editor, "btnKaydet");
        });
        GuiDriver::click(tab, "btnKayitEkle");
        GuiDriver::click(card, "btnKaydet");
    });
    // This opens patient 2's card. No message shown means the save went through without complaint.
    QVERIFY(patients::goToPatientCard(nullptr, 2));
    QVERIFY(gui_->shownTexts().isEmpty());

    session::testing::setToday(due);
    int listedBefore = -1, listedAfter = -1;
    QString listedPatient;
    inWindow([&](TFrm_Hatirlatma* window) {
        window->pages()->setCurrentIndex(1);
        reminders::ReminderTab* reminders = window->tab(1);
        // Only one row is expected, because every fixture follow-up is dated in June.
        listedBefore = reminders->grid()->rowCount();
        listedPatient = reminders->grid()->cellText(0, "HASTA_ADI");
        // View row 0 is mapped to its source row to select the first row as shown.
        reminders->grid()->setCurrentSourceRow(reminders->grid()->sourceRowOf(0));
        gui_->onNextWindow([&](QDialog* card) {
            patients::ClinicalTab* tab = onCardAsiTab(card);
            data::Dataset& vaccinations = session_->clinic().Tbl_Asi_Karti;
            // The follow-up is found by its date, which is the due date.
            QVERIFY(vaccinations.locate("TARIH", due));
            tab->grid()->setCurrentSourceRow(vaccinations.currentRow());
            gui_->onNextWindow([](QDialog* editor) {
                GuiDriver::choose(editor, "SONUC", "YAPILDI");
                GuiDriver::click(editor, "btnKaydet");
            });
            GuiDriver::click(tab, "btnDegistir");
            GuiDriver::click(card, "btnKaydet");
        });
        // The click opens the card and runs the handler above. The row count read next shows
        // whether the list was refreshed after the card closed.
        GuiDriver::click(reminders, "btnHastaKartinaGit");
        listedAfter = reminders->grid()->rowCount();
    });
    QCOMPARE(listedBefore, 1);
    QCOMPARE(listedPatient, QStringLiteral("Pamuk"));
    QCOMPARE(listedAfter, 0);
    QVERIFY(gui_->shownTexts().isEmpty());
}

// Only exactly "True" ticks the box; closing writes what the box says.
void TestReminders::startSetting() {
    // The setting is read back as the stored text, not as a bool.
    const auto stored = [] { return session::appSettings().showReminders(); };
    for (const auto& [written, ticked] :
         {std::pair<QString, bool>{"", false}, {"true", false}, {"True", true}}) {
        if (!written.isEmpty())
            session::appSettings().setShowReminders(written);
        // The value starts as the opposite of the expected one, so a window that never reports
        // would fail.
        bool shownTicked = !ticked;
        inWindow([&](TFrm_Hatirlatma* window) {
            shownTicked = GuiDriver::find<QCheckBox>(window, "chkAcilistaGoster")->isChecked();
            GuiDriver::click(window, "btnKapat");
        });
        QCOMPARE(shownTicked, ticked);
        QCOMPARE(stored(), ticked ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // After the last case "True" is stored; unticking and closing must turn it into "False".
    inWindow([&](TFrm_Hatirlatma* window) {
        GuiDriver::find<QCheckBox>(window, "chkAcilistaGoster")->setChecked(false);
        GuiDriver::click(window, "btnKapat");
    });
    QCOMPARE(stored(), QStringLiteral("False"));
}

void TestReminders::rights() {
    for (const char* user : {"okur", "hekim"}) {
        // The old session is released before the new user signs in.
        session_.reset();
        session_ = std::make_unique<fixture::SignedIn>(*folder_, user);
        gui_->clearMessages();
        const bool mayChange = qstrcmp(user, "hekim") == 0;
        int cardsOpened = 0;
        inWindow([&](TFrm_Hatirlatma* window) {
            if (mayChange)
                gui_->onNextWindow([&](QDialog* card) {
                    ++cardsOpened;
                    // The Yes answer is set before Iptal so it answers the question that leaving
                    // the card asks.
                    gui_->answer(QMessageBox::Yes); // leave the card without saving
                    GuiDriver::click(card, "btnIptal");
                });
            GuiDriver::click(window->tab(0), "btnHastaKartinaGit");
            GuiDriver::click(window->tab(0), "btnExcelAktar");
        });
        QCOMPARE(cardsOpened, mayChange ? 1 : 0);
        // The reader is refused twice, for the card and for the export; the vet is refused only
        // the export.
        QCOMPARE(gui_->shownTexts().count("Giriş Yetkiniz Yok !"), mayChange ? 1 : 2);
        QVERIFY(gui_->fileQuestions().isEmpty()); // no export without the administrator right
    }
}

void TestReminders::exportWritesTheListAsShown() {
    QTemporaryDir out;
    const QString file = out.filePath("hatirlatma.xls");
    // The file name is given in advance to the save question the export asks.
    gui_->saveAs(file);
    inWindow([&](TFrm_Hatirlatma* window) {
        window->pages()->setCurrentIndex(1);
        GuiDriver::click(window->tab(1), "btnTumBekleyenler");
        GuiDriver::click(window->tab(1), "btnExcelAktar");
    });
    QString error;
    const QJsonObject book = fixture::readWorkbook(file, "full", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray rows = book[u"sheets"_qs].toArray()[0].toObject()[u"rows"_qs].toArray();
    // The sheet has one caption row plus the six pending vaccination follow-ups.
    QCOMPARE(rows.size(), 1 + 6);
    QStringList captions, firstRow;
    // Each cell is an array whose second element holds the value.
    for (const QJsonValue cell : rows[0].toArray())
        captions << cell.toArray()[1].toString();
    for (const QJsonValue cell : rows[1].toArray())
        firstRow << cell.toArray()[1].toVariant().toString();
    QCOMPARE(captions, (QStringList{"Tarih", "Aşı Adı", "Hasta Adı", "Türü", "Irkı", "Veteriner Hekim",
                                    "Hasta Sahibi", "Telefon No", "Gsm No", "Son bildirim", "Gerçekleşme"}));
    // mid(1) skips the date column.
    QCOMPARE(firstRow.mid(1), (QStringList{"Kuduz", "Boncuk", "Kedi", "", "Dr. Ayşe", "Ali Kaya", "", "0532",
                                           "", "BEKLİYOR"})); // row 4, the first by id
}

// The three tabs, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb at 1366x768.
void TestReminders::screenshots() {
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    int saved = 0;
    inWindow([&](TFrm_Hatirlatma* window) {
        for (int t = 0; t < 3; ++t) {
            window->pages()->setCurrentIndex(t);
            GuiDriver::click(window->tab(t), "btnTumBekleyenler");
            // The short wait lets the freshly listed page paint before it is grabbed.
            QTest::qWait(100);
            // save returns a bool, which is added as 0 or 1, so 3 means every picture was written.
            saved += window->grab().save(QStringLiteral("%1/reminders_%2.png").arg(folder).arg(t));
        }
    });
    QCOMPARE(saved, 3);
}

int main(int argc, char** argv) {
    // The program's Application object is built here instead of using QTEST_MAIN, and the test
    // slots then run inside it.
    Application app(argc, argv);
    TestReminders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reminders.moc"
