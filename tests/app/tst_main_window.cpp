// The main window under offscreen: first list, quick search, filter row, rights, patient card steps,
// delete, export, menus and the About window.
#include "app/ana_form.h"
#include "app/application.h"
#include "app/caps_lock.h"
#include "app/contact.h"
#include "backup/company_backup.h"
#include "data/clinic_module.h"
#include "data/memory_record.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "fixture/xls_reader.h"
#include "report/report_file.h"
#include "report/report_preview.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "widgets/data_grid.h"
#include "widgets/grid_footer.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

using Ids = QList<int>;

// One signed-in run with its main window shown.
struct Run {
    // Declared before window, so the session is signed in before the main window is built; ~Run
    // deletes the window in its body, before this member is destroyed, so the window always goes
    // first.
    fixture::SignedIn signedIn;
    // Owned by the Run and freed only in ~Run.
    TFRMANAFORM* window;
    explicit Run(const fixture::DataFolder& folder, const QString& user = QStringLiteral("admin"))
        : signedIn(folder, user), window(new TFRMANAFORM) {
        // Closing must hide the window without freeing it, so the exit tests can still ask
        // isVisible() and ~Run's delete stays the only one.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    }
    ~Run() { delete window; }
    // The clinic module's patient list dataset, which the grid shows and the search fills.
    data::Dataset& list() { return signedIn.clinic().Tbl_Hasta_Liste; }
    // Looks a child of the main window up by object name through the driver, e.g.
    // find<QPushButton>("Sorgula").
    template <typename T> T* find(const QString& name) const {
        return fixture::GuiDriver::find<T>(window, name);
    }
    void click(const QString& button) const { find<QPushButton>(button)->click(); }
    // Types through key events, not setText, so the editor's own length limit and character checks
    // apply as they would for a user.
    void type(const QString& field, const QString& text) const {
        auto* edit = find<QLineEdit>(field);
        if (!edit->text().isEmpty()) { // as a user clears it, so the record hears of it
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        // An empty text leaves the field cleared, which the tests use to undo a search term.
        QTest::keyClicks(edit, text);
    }
    // Picks an item by its shown text; the test fails here if the combo holds no such text.
    void choose(const QString& combo, const QString& text) const {
        auto* c = find<QComboBox>(combo);
        const int index = c->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        c->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user choice;
        // emitting it by hand lets the window react as if the user had picked the item.
        emit c->activated(index);
    }
    // Ids of the list rows, in the grid's order.
    Ids ids() {
        // Fetches every row first, so the grid's rowCount covers the whole result rather than a
        // first batch.
        list().fetchAll();
        Ids out;
        // Reads through the grid, so the order is the grid's sort and rows hidden by its filter
        // row are left out.
        for (int row = 0; row < window->grid()->rowCount(); ++row)
            out << window->grid()->cellValue(row, "ID").toInt();
        return out;
    }
    // Matches the caption exactly and returns nullptr when no entry has it;
    // refusedRightDoesNothingElse uses that null to try the next menu and then a button.
    QAction* menuAction(const QString& menu, const QString& caption) const {
        for (QAction* a : find<QMenu>(menu)->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
};

// Counts patients on a separate connection, so only committed rows are seen; the delete and
// typed-text tests use it to prove what reached the database.
int patientCount(const fixture::DataFolder& folder) {
    fb::Connection c;
    c.open(folder.created().companyDatabase, fixture::account());
    // The transaction commits when it closes; the explicit commit below ends it first.
    fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
    fb::Statement s(tr, "select count(*) from hasta");
    s.execute();
    s.fetch();
    const int n = s.value(0).toInt();
    // The cursor is closed before the commit that ends its transaction.
    s.closeCursor();
    tr.commit();
    return n;
}

// The exact text of the warning shown when the signed-in user lacks a right.
const QString kRefused = QStringLiteral("Giriş Yetkiniz Yok !");

} // namespace

// Each private slot is one Qt Test case; init and cleanup run around every case, and initTestCase
// once before the first.
class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstListHoldsEveryPatient();
    void searchHidesDeadSortedByName();
    void eachFilter_data();
    void eachFilter();
    void typedTextCannotChangeTheStatement_data();
    void typedTextCannotChangeTheStatement();
    void deleteKeyClearsListChoice();
    void enterInASearchFieldRunsSorgula_data();
    void enterInASearchFieldRunsSorgula();
    void longestSearchTextsFindWithoutError_data();
    void longestSearchTextsFindWithoutError();
    void refusedSearchKeepsTheListsHeaders();
    void footerFollowsFilterRow();
    void refusedRightDoesNothingElse_data();
    void refusedRightDoesNothingElse();
    void administrationEntriesOpenTheirWindows();
    void patientCardSteps_data();
    void patientCardSteps();
    void savedCardLeavesItsPatientCurrent();
    void deleteAsksDeletesCommits();
    void exportEqualsGrid();
    void toolbarAndMenus();
    void reportMenuOpensItsPage();
    void savedReportOpensFromTheReportMenu();
    void aboutClosesWithButtonAndEscape();
    void startSettingAndExit();
    void titleBarCloseAsksAsExit();
    void restoreInPlaceEndsTheProgram();
    void mainWindowFitsTheDesktop();
    void capsLockOnWhileRunning();
    void screenshot();

  private:
    // One data folder shared by every case, filled once in initTestCase; cases that change its
    // rows or paths put them back so later cases still find nine patients.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Serves as the session's settings folder and as the place for files the cases write: exports,
    // reports, ini files.
    QTemporaryDir settings_;
    // Made anew for each case and dropped after it, so queued answers, window handlers and
    // recorded messages never reach the next case.
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// The settings folder is set before the data folder is made and before any sign-in, so every
// session reads its ini files from the temporary directory.
void TestMainWindow::initTestCase() {
    QVERIFY(settings_.isValid());
    session::setSettingsFolder(settings_.path());
    folder_ = std::make_unique<fixture::DataFolder>();
    // Nine patients: 2, 4 and 8 have a death date, leaving six living; 7 holds quotes in owner and
    // identity number for the typed-text cases, 9 holds lower-case numbers, some ear numbers and
    // one type are NULL; the update fills phone, mobile and sex (by ID parity) so export cells are
    // not empty, and the generator is set to 100 so a new card's ID is above 100.
    folder_->exec({
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO TUR (ID, TUR) VALUES (3, 'Kuş')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (1, 'Ev Hayvanı')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (2, 'Çiftlik')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI, "
        "DOGUM_TARIHI) VALUES (1, 'Zeytin', 'Mehmet Öz', 'TR-100', 'K-1', 1, 1, NULL, DATE '2018-04-09')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (2, 'Şeker', 'Ayşe Kaya', 'TR-200', 'K-2', 2, 1, DATE '2023-05-01')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (3, 'Çakıl', 'Ali Veli', 'AB-300', NULL, 1, 2, NULL)",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (4, 'Ümit', 'Mehmet Öz', 'AB-400', 'K-4', 2, 2, DATE '2022-01-01')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (5, 'İnci', 'Zehra Işık', 'TR-500', NULL, 1, 1, NULL)",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (6, 'Ilık', 'ahmet can', NULL, 'K-6', 2, 1, NULL)",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (7, 'Ayaz', 'O''Brien', 'X''1', NULL, 3, NULL, NULL)",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (8, 'Boncuk', 'Mehmet Öz', 'TR-800', 'K-8', 1, 1, DATE '2021-02-02')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, KULAK_NO, TUR_ID, HASTA_TIPI, "
        "OLUM_TARIHI) "
        "VALUES (9, 'Duman', 'Canan Şahin', 'tr-900', 'k-9', 2, 2, NULL)",
        "UPDATE HASTA SET HS_TELEFON = '0212 555 10 0' || ID, HS_GSM = '0532 111 22 0' || ID, "
        "CINSIYET = IIF(MOD(ID, 2) = 0, 'Erkek', 'Dişi'), SAFKAN = 'EVET'",
        "SET GENERATOR GEN_HASTA_ID TO 100",
    });
    // A registry user with every right set to 'False', used by the refused-right cases and as the
    // user for the catalogue lists.
    folder_->execRegistry(
        {"INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI, "
         "ADI_SOYADI) VALUES (900, 'stajyer', 'x', 'False', 'False', 'False', 'False', 'False', "
         "'Stajyer Öğrenci')"});
}

// The session's card mode and report selector are cleared before each case, so the value a case
// checks after an action comes only from that case.
void TestMainWindow::init() {
    gui_ = std::make_unique<fixture::GuiDriver>();
    session::PatientCardMode.clear();
    session::ReportSelector.clear();
}

void TestMainWindow::cleanup() {
    gui_.reset();
}

// The first list comes from opening the window, not from a search, so it holds all nine patients
// even though the dead filter already shows its hiding choice.
void TestMainWindow::firstListHoldsEveryPatient() {
    Run r(*folder_);
    // Checks the list model's signals and indexes stay consistent for as long as this case runs.
    QAbstractItemModelTester tester(&r.signedIn.clinic().Ds_Hasta_Liste,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Ids ids = r.ids();
    QCOMPARE(ids.size(), 9); // the dead too, although the search shows "Ölenleri Gizle"
    // Sorted here because the order of the first list is not part of what this case checks.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, Ids({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(r.find<QComboBox>("OLENLER")->currentText(), QStringLiteral("Ölenleri Gizle"));
    // The search record keeps the dead choice as the text "True", not the shown caption.
    QCOMPARE(r.window->Tbl_Sorgu().text("OLENLER"), QStringLiteral("True"));
    QCOMPARE(r.window->Tbl_Sorgu().state(), data::MemoryRecord::State::Browse);
    // The species and type lists are filled from the three TUR rows and two HASTA_TIPI rows
    // inserted in initTestCase.
    QCOMPARE(r.find<QComboBox>("TURU")->count(), 3);
    QCOMPARE(r.find<QComboBox>("TIPI")->count(), 2);
    QCOMPARE(r.find<QComboBox>("TURU")->maxVisibleItems(), 20);
    QVERIFY(!r.find<QTabWidget>("Sayfalar")->tabBar()->isVisible());
    // The footer shows the row count: nine rows, footer "9".
    QCOMPARE(r.window->grid()->footerText(), QStringLiteral("9"));
    QCOMPARE(r.window->windowTitle(),
             QStringLiteral("Zembra Yazılım - Molvena Takip Programı Sürüm : 2.0.2"));
    QVERIFY(!(r.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Without a maximize button the window is sized to the screen's available area from the start.
    QCOMPARE(r.window->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

// The default search hides the three dead patients and sorts by name with Turkish letter order, so
// Çakıl comes after Ayaz and Ilık before İnci.
void TestMainWindow::searchHidesDeadSortedByName() {
    Run r(*folder_);
    r.click("Sorgula");
    QCOMPARE(r.ids(), Ids({7, 3, 9, 6, 5, 1})); // Ayaz Çakıl Duman Ilık İnci Zeytin
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    // With all patients the dead ones slot in by name: Boncuk after Ayaz, Şeker and Ümit after
    // İnci.
    QCOMPARE(r.ids(), Ids({7, 8, 3, 9, 6, 5, 2, 4, 1}));
    QCOMPARE(r.window->grid()->footerText(), QStringLiteral("9"));
}

// Each row sets at most one field and a dead choice; the expected IDs are in name order, and the
// matches ignore case, as "a" finds Ayaz and "tr" also finds the lower-case "tr-900".
void TestMainWindow::eachFilter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // typed text, or the shown text of a list
    QTest::addColumn<QString>("dead");
    QTest::addColumn<Ids>("expected");
    QTest::newRow("name") << "HASTA_ADI"
                          << "a"
                          << "Tümü" << Ids{7, 3, 9};
    QTest::newRow("name hides dead") << "HASTA_ADI"
                                     << "e"
                                     << "Ölenleri Gizle" << Ids{1};
    QTest::newRow("owner") << "HASTA_SAHIBI"
                           << "mehmet"
                           << "Tümü" << Ids{8, 4, 1};
    QTest::newRow("owner living") << "HASTA_SAHIBI"
                                  << "mehmet"
                                  << "Ölenleri Gizle" << Ids{1};
    // "tr" matches five identity numbers, sorted by name: Boncuk 8, Duman 9, İnci 5, Şeker 2,
    // Zeytin 1.
    QTest::newRow("identity no") << "KIMLIK_NO"
                                 << "tr"
                                 << "Tümü" << Ids{8, 9, 5, 2, 1};
    QTest::newRow("ear no, only dead") << "KULAK_NO"
                                       << "k-"
                                       << "Sadece Ölen" << Ids{8, 2, 4};
    // Type is chosen by its shown text; Çiftlik is type 2, held by patients 3, 9 and 4.
    QTest::newRow("type") << "TIPI"
                          << "Çiftlik"
                          << "Tümü" << Ids{3, 9, 4};
    QTest::newRow("species") << "TURU"
                             << "Kuş"
                             << "Tümü" << Ids{7};
    // No field set: only the dead filter decides, giving the three dead patients in name order.
    QTest::newRow("only dead") << ""
                               << ""
                               << "Sadece Ölen" << Ids{8, 2, 4};
}

void TestMainWindow::eachFilter() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, dead);
    QFETCH(Ids, expected);
    Run r(*folder_);
    if (r.window->findChild<QComboBox*>(field)) // a choice or a typed field
        r.choose(field, value);
    else if (!field.isEmpty())
        r.type(field, value);
    // The dead choice is set after the field, so every row searches with both.
    r.choose("OLENLER", dead);
    r.click("Sorgula");
    QCOMPARE(r.ids(), expected);
}

// Text full of quotes and statement pieces must be searched for as plain text: the injection rows
// find nothing, and real quotes in the data are found by the last two rows.
void TestMainWindow::typedTextCannotChangeTheStatement_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("expected");
    QTest::newRow("lone quote") << "HASTA_ADI"
                                << "'" << Ids{};
    QTest::newRow("or true") << "HASTA_ADI"
                             << "' or '1'='1" << Ids{};
    QTest::newRow("comment") << "HASTA_SAHIBI"
                             << "x%' or 1=1 --" << Ids{};
    QTest::newRow("second statement") << "KIMLIK_NO"
                                      << "'; delete from hasta; --" << Ids{};
    QTest::newRow("closing paren") << "KULAK_NO"
                                   << "') or ('a'='a" << Ids{};
    QTest::newRow("quote in a name") << "HASTA_SAHIBI"
                                     << "O'Brien" << Ids{7};
    QTest::newRow("quote in an id") << "KIMLIK_NO"
                                    << "x'1" << Ids{7};
}

void TestMainWindow::typedTextCannotChangeTheStatement() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(Ids, expected);
    Run r(*folder_);
    r.type(field, text);
    // All patients are searched, so a statement widened by the typed text would show itself in the
    // row count.
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    // The list stays open, so the statement ran instead of failing.
    QVERIFY(r.list().isOpen());
    QCOMPARE(r.ids(), expected);
    // No message box means the server raised no error.
    QVERIFY(gui_->shown().isEmpty());
    // Still nine patients: nothing in the typed text ran as a statement of its own.
    QCOMPARE(patientCount(*folder_), 9);
    // The window keeps working: the next search finds as before.
    r.type(field, QString());
    r.click("Sorgula");
    QCOMPARE(r.ids().size(), 9);
}

// The Delete key on a list choice must null the search record's field, not just blank the combo,
// so the next search leaves that filter out.
void TestMainWindow::deleteKeyClearsListChoice() {
    Run r(*folder_);
    r.choose("OLENLER", "Tümü");
    r.choose("TIPI", "Ev Hayvanı");
    QCOMPARE(r.window->Tbl_Sorgu().value("TIPI").toInt(), 1);
    auto* combo = r.find<QComboBox>("TIPI");
    QTest::keyClick(combo, Qt::Key_Delete);
    QVERIFY(r.window->Tbl_Sorgu().value("TIPI").isNull());
    QCOMPARE(combo->currentIndex(), -1);
    r.click("Sorgula");
    // With the type cleared and all patients chosen, the search returns all nine again.
    QCOMPARE(r.ids().size(), 9);
}

void TestMainWindow::enterInASearchFieldRunsSorgula_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Ids>("expected");
    QTest::newRow("name") << "HASTA_ADI"
                          << "zeytin" << Ids{1};
    QTest::newRow("ear no") << "KULAK_NO"
                            << "k-6" << Ids{6};
    QTest::newRow("species list") << "TURU"
                                  << "Kuş" << Ids{7};
}

// Return pressed in a field must run the search just as the Sorgula button does.
void TestMainWindow::enterInASearchFieldRunsSorgula() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(Ids, expected);
    Run r(*folder_);
    // The full list is confirmed first, so the narrower result can only come from the Return key.
    QCOMPARE(r.ids().size(), 9);
    if (r.window->findChild<QComboBox*>(field)) // a choice or a typed field
        r.choose(field, value);
    else
        r.type(field, value);
    QTest::keyClick(r.find<QWidget>(field), Qt::Key_Return);
    QCOMPARE(r.ids(), expected);
}

void TestMainWindow::longestSearchTextsFindWithoutError_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");   // what the search field takes
    QTest::addColumn<QString>("text"); // a few characters longer
    QTest::newRow("name") << "HASTA_ADI" << 200 << QString(205, u'a');
    QTest::newRow("owner") << "HASTA_SAHIBI" << 200 << QString(205, u'e');
    QTest::newRow("identity no") << "KIMLIK_NO" << 30 << QString(35, u'0');
    QTest::newRow("ear no") << "KULAK_NO" << 30 << QString(35, u'k');
}

// Typing past a field's limit keeps only the first length characters; searching with that longest
// text must still run without a server error.
void TestMainWindow::longestSearchTextsFindWithoutError() {
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(QString, text);
    Run r(*folder_);
    r.type(field, text);
    // The editor drops the extra characters, e.g. 205 typed, 200 kept.
    QCOMPARE(r.find<QLineEdit>(field)->text(), text.left(length));
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    // No message at all: the longest text fits what the statement accepts.
    QVERIFY(msg::testing::shown().isEmpty());
    QVERIFY(r.list().isOpen()); // with its columns, ready for the next search
    // No patient matches a run of one repeated character, so the result is empty.
    QVERIFY(r.ids().isEmpty());
    // Clearing the field and searching again proves the window still works after the longest
    // search.
    r.type(field, QString());
    r.click("Sorgula");
    QCOMPARE(r.ids().size(), 9);
}

// A character the code page cannot hold is refused as it is typed, naming the field; a search the
// server refuses all the same leaves the list empty with its column headers, and the next one fills
// it again.
void TestMainWindow::refusedSearchKeepsTheListsHeaders() {
    Run r(*folder_);
    DataGrid* grid = r.window->grid();
    // Collects the shown caption of each visible column, reading the header through the view model
    // at the column index of its field.
    const auto captions = [grid] {
        QStringList out;
        for (const GridColumn& c : grid->visibleColumns())
            out << grid->viewModel()->headerData(grid->columnOf(c.field), Qt::Horizontal).toString();
        return out;
    };
    const QStringList before = captions();
    // Twenty-one visible columns, the first being the patient name.
    QCOMPARE(before.size(), 21);
    QCOMPARE(before.first(), QStringLiteral("Hasta Adı"));

    auto* name = r.find<QLineEdit>("HASTA_ADI");
    name->setFocus();
    // Ω is not in the code page, so the editor drops it and keeps "Ay", and one message names the
    // field and the character.
    fixture::GuiDriver::typeKeys(name, QStringLiteral("AyΩ"));
    QCOMPARE(name->text(), QStringLiteral("Ay"));
    QCOMPARE(r.window->Tbl_Sorgu().text("HASTA_ADI"), QStringLiteral("Ay"));
    QCOMPARE(gui_->shown().size(), 1);
    QVERIFY2(gui_->shown()[0].text.startsWith("\"Hasta Adı\" alanına yazılan \"Ω\" karakteri Türkçe kod "
                                              "sayfasında yok"),
             qPrintable(gui_->shown()[0].text));

    // Writing straight into the record skips the editor's check, so the server is the one to
    // refuse the text.
    r.window->Tbl_Sorgu().setValue("HASTA_ADI", QStringLiteral("AyΩ")); // past the editor: the server refuses
    QTest::mouseClick(r.find<QPushButton>("Sorgula"), Qt::LeftButton);
    QCOMPARE(gui_->shown().size(), 2);
    QVERIFY2(gui_->shown()[1].text.contains("Türkçe kod sayfasında yok"), qPrintable(gui_->shown()[1].text));
    // The refused search leaves no rows but the same captions, and the name column is still shown
    // in the left band.
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(captions(), before);
    QVERIFY(
        !grid->bandView(DataGrid::Left)->horizontalHeader()->isSectionHidden(grid->columnOf("HASTA_ADI")));

    r.type("HASTA_ADI", "Ay");
    QTest::mouseClick(r.find<QPushButton>("Sorgula"), Qt::LeftButton);
    // Only Ayaz matches "Ay" among the living, and the captions are still those from before the
    // refusal.
    QCOMPARE(r.ids(), Ids({7}));
    QCOMPARE(captions(), before);
}

// The footer counts the rows the filter row leaves in sight, and the search clears the filter row
// before it runs.
void TestMainWindow::footerFollowsFilterRow() {
    Run r(*folder_);
    DataGrid* grid = r.window->grid();
    // Applied to the first list of nine: three names hold an "a" in any case.
    grid->setFilterText("HASTA_ADI", "A"); // Ayaz, Çakıl, Duman
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->footerText(), QStringLiteral("3"));
    r.click("Sorgula"); // clears the filter row first
    QVERIFY(grid->filterText("HASTA_ADI").isEmpty());
    // Six: the default search hides the dead.
    QCOMPARE(grid->footerText(), QStringLiteral("6"));
}

// One row per action, named after the action's caption or object name; "double click" stands for a
// double click on a grid cell.
void TestMainWindow::refusedRightDoesNothingElse_data() {
    QTest::addColumn<QString>("action");
    for (const char* a :
         {"Kayit_Ekle", "Degistir", "Incele", "Kayit_Sil", "Excel_Aktar", "double click", "Hasta Raporları",
          "Klinik Muayene, Tedavi ve Aşılama Cetveli", "Kaydedilmiş Raporu Aç", "Şirket Bilgisi", "Kullanıcı",
          "E-Posta Ayarları", "Yedekle", "Geri Yükle"})
        QTest::newRow(a) << QString::fromUtf8(a);
}

// Each administration entry opens its own dialog; the handler records the dialog's object name and
// presses its close button so the modal call returns.
void TestMainWindow::administrationEntriesOpenTheirWindows() {
    Run r(*folder_);
    const struct {
        QString caption, window, close;
    } entries[] = {{"Kullanıcı", "TFrm_Kullanici", "btnKapat"},
                   {"Şirket Bilgisi", "TFrm_Firma_Tanimlari", "btnKapat"},
                   {"E-Posta Ayarları", "TFrm_Eposta_Ayarlari", "btnVazgec"}};
    for (const auto& [caption, window, close] : entries) {
        QString opened;
        // The handler is run by the driver when the next dialog opens, while the trigger below is
        // still inside the modal call.
        gui_->onNextWindow([&](QDialog* w) {
            opened = w->objectName();
            fixture::GuiDriver::click(w, close);
        });
        QAction* entry = r.menuAction("TanimMenusu", caption);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(opened, window);
    }
    // "Geri Yükle" first asks for the folder the backups are in.
    QString opened;
    // Answers the folder question with the settings folder, so the restore dialog opens on it.
    gui_->chooseFolder(settings_.path());
    gui_->onNextWindow([&](QDialog* w) {
        opened = w->objectName();
        fixture::GuiDriver::click(w, "btnKapat");
    });
    r.menuAction("TanimMenusu", "Geri Yükle")->trigger();
    QCOMPARE(opened, QStringLiteral("TFrm_Geri_Yukle"));
    // No entry showed a message box along the way.
    QVERIFY(gui_->shown().isEmpty());
}

// A user without any right must get only the refusal warning: Yes answers and a save path are
// queued so that an action getting past the right check would be seen asking, saving, opening the
// card or changing the session.
void TestMainWindow::refusedRightDoesNothingElse() {
    QFETCH(QString, action);
    // Signed in as the user whose every right is 'False'.
    Run r(*folder_, "stajyer");
    QVERIFY(QTest::qWaitForWindowExposed(r.window));
    QSignalSpy card(r.window, &TFRMANAFORM::patientCardRequested);
    gui_->answer(QMessageBox::Yes);
    gui_->saveAs(settings_.filePath("hic.xls"));
    // A first click makes the cell current; the double click then asks to open that patient's
    // card.
    if (action == "double click") {
        QTableView* view = r.window->grid()->bandView(DataGrid::Middle);
        const QRect cell = view->visualRect(view->model()->index(0, r.window->grid()->columnOf("TUR")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (QAction* a = r.menuAction("RaporMenusu", action)) {
        a->trigger();
    } else if (QAction* b = r.menuAction("TanimMenusu", action)) {
        b->trigger();
    } else {
        r.click(action);
    }
    const auto shown = gui_->shown();
    // Exactly one message box: the refusal warning, with its title, text and icon.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(shown[0].text, kRefused);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    // No file question was asked and no export file was written.
    QVERIFY(gui_->fileQuestions().isEmpty());
    QCOMPARE(card.count(), 0);
    // The card's dataset stays closed, and the report selector and card mode keep their values
    // from before the action.
    QVERIFY(!r.signedIn.clinic().Tbl_Hasta_Karti.isOpen());
    QCOMPARE(session::ReportSelector.get(), 0);
    QCOMPARE(session::PatientCardMode.get(), session::CardMode::Change);
    QCOMPARE(r.ids().size(), 9);
    QVERIFY(!QFile::exists(settings_.filePath("hic.xls")));
}

// For each button, the state the card dataset must be in and the session card mode value when the
// card is requested.
void TestMainWindow::patientCardSteps_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::newRow("new") << "Kayit_Ekle" << int(data::Dataset::State::Insert) << 1;
    QTest::newRow("change") << "Degistir" << int(data::Dataset::State::Edit) << 0;
    QTest::newRow("view") << "Incele" << int(data::Dataset::State::Browse) << 3;
}

// Opens the card with each button and cancels it, checking what the card is given and that nothing
// is saved.
void TestMainWindow::patientCardSteps() {
    QFETCH(QString, button);
    QFETCH(int, state);
    QFETCH(int, mode);
    Run r(*folder_);
    r.click("Sorgula");
    // After the default search the rows are 7, 3, 9, …, so source row 2 is patient 9.
    r.window->grid()->setCurrentSourceRow(2); // Duman
    data::Dataset& card = r.signedIn.clinic().Tbl_Hasta_Karti;
    bool reached = false;
    // Runs when the window requests the card, before the card dialog shows, so the dataset and
    // mode can be checked as the card receives them.
    connect(r.window, &TFRMANAFORM::patientCardRequested, this, [&] {
        reached = true;
        QCOMPARE(int(card.state()), state);
        QCOMPARE(int(session::PatientCardMode.get()), mode);
        if (button == "Kayit_Ekle") {
            QCOMPARE(card.value("KAYIT_TARIHI").toDate(), QDate::currentDate());
            // The generator was set to 100 in initTestCase, so a newly drawn ID is above 100.
            QVERIFY(card.value("ID").toInt() > 100); // drawn when begun
        } else {
            QCOMPARE(card.value("ID").toInt(), 9);
        }
    });
    QString shownCard;
    // The cancel button asks whether to leave without saving; the queued Yes answers that
    // question.
    gui_->onNextWindow([&](QDialog* window) {
        shownCard = window->objectName();
        gui_->answer(QMessageBox::Yes); // "İşlemleri kaydetmeden çıkmak istiyor musunuz?"
        gui_->click(window, "btnIptal");
    });
    r.click(button);
    QVERIFY(reached);
    QCOMPARE(shownCard, QStringLiteral("TFrm_Hasta_Karti"));
    QVERIFY(!card.isOpen()); // the card closes its dataset as it goes
    // The card mode is back to Change once the card has gone, whatever button opened it.
    QCOMPARE(session::PatientCardMode.get(), session::CardMode::Change);
    // Cancelling a new card stored nothing: still nine patients.
    QCOMPARE(patientCount(*folder_), 9);
}

// After a card is saved the list must keep its patient current, not jump to another row.
void TestMainWindow::savedCardLeavesItsPatientCurrent() {
    Run r(*folder_);
    r.click("Sorgula");
    r.window->grid()->setCurrentSourceRow(2); // Duman
    gui_->onNextWindow([&](QDialog* window) { gui_->click(window, "btnKaydet"); });
    r.click("Degistir");
    // No handler is left, so the card dialog did open and was saved.
    QCOMPARE(gui_->pendingWindows(), 0);
    const int row = r.window->grid()->currentSourceRow();
    QVERIFY(row >= 0);
    QCOMPARE(r.list().value(row, r.list().fieldIndex("ID")).toInt(), 9);
}

// A patient named to sort first is added, refused once, then deleted; deleting it also puts the
// shared folder back to nine patients for the later cases.
void TestMainWindow::deleteAsksDeletesCommits() {
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (50, 'Aaa Silinecek')"});
    Run r(*folder_);
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    // "Aaa Silinecek" sorts before Ayaz, so it is row 0.
    QCOMPARE(r.ids().first(), 50);
    r.window->grid()->setCurrentSourceRow(0);
    gui_->answer(QMessageBox::No);
    r.click("Kayit_Sil");
    QCOMPARE(gui_->shown().size(), 1);
    QCOMPARE(gui_->shown()[0].title, QStringLiteral("Dikkat"));
    QCOMPARE(gui_->shown()[0].text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(gui_->shown()[0].icon, QMessageBox::Warning);
    // After No, ten rows both in the list and in the database.
    QCOMPARE(r.ids().size(), 10);
    QCOMPARE(patientCount(*folder_), 10);
    gui_->answer(QMessageBox::Yes);
    r.click("Kayit_Sil");
    QVERIFY(!r.ids().contains(50));
    QCOMPARE(r.ids().size(), 9);
    QCOMPARE(patientCount(*folder_), 9); // committed: another connection no longer sees it
}

// The exported workbook must equal the grid as shown: its visible columns in order and only the
// rows the filter row leaves.
void TestMainWindow::exportEqualsGrid() {
    Run r(*folder_);
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    // The owner filter "öz" leaves three patients, in name order Boncuk, Ümit, Zeytin.
    r.window->grid()->setFilterText("HS_ADI_UNVANI", "öz");
    const QString file = settings_.filePath("liste.xls");
    gui_->saveAs(file);
    r.click("Excel_Aktar");
    QString error;
    // The workbook is read back as JSON; each cell is an array holding its text in entry 1 and,
    // for some cells, a format in entry 2.
    const QJsonObject book = fixture::readWorkbook(file, "full", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = book[u"sheets"_qs].toArray()[0].toObject();
    const QList<GridColumn> columns = r.window->grid()->visibleColumns();
    QCOMPARE(columns.size(), 21);
    const QJsonArray rows = sheet[u"rows"_qs].toArray();
    // One caption row followed by the three data rows.
    QCOMPARE(rows.size(), 1 + 3); // Boncuk, Ümit, Zeytin
    for (int c = 0; c < columns.size(); ++c)
        QCOMPARE(rows[0].toArray()[c].toArray()[1].toString(), columns[c].caption);
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < columns.size(); ++c) {
            const QJsonArray cell = rows[row + 1].toArray()[c].toArray();
            const QVariant v = r.window->grid()->cellValue(row, columns[c].field);
            // Null or empty grid values are checked by the cell's entry 0 being 0.
            if (v.isNull() || v.toString().isEmpty())
                QCOMPARE(cell[0].toInt(), 0);
            else if (v.metaType().id() == QMetaType::QDate)
                QCOMPARE(cell[1].toString(), v.toDate().toString("yyyy-MM-dd") + " 00:00:00");
            else
                QCOMPARE(cell[1].toString(), v.toString());
        }
    }
    // The last row is Zeytin, the only one of the three with a birth date.
    QCOMPARE(rows[3].toArray()[0].toArray()[1].toString(), QStringLiteral("Zeytin"));
    QCOMPARE(rows[3].toArray()[9].toArray()[2].toString(), QStringLiteral("dd.mm.yyyy")); // Doğum Tarihi
}

// Checks the toolbar and both menus item by item, separators shown as "|", and that the catalogue
// entries work without any right.
void TestMainWindow::toolbarAndMenus() {
    Run r(*folder_);
    QStringList bar;
    // A separator gives "|"; a tool button gives its action's text, or the button's own text when
    // the action has none.
    for (QAction* a : r.find<QToolBar>("ToolBar")->actions()) {
        if (a->isSeparator())
            bar << "|";
        else if (auto* w = r.find<QToolBar>("ToolBar")->widgetForAction(a);
                 qobject_cast<QToolButton*>(w) && !a->text().isEmpty())
            bar << a->text();
        else if (auto* b = qobject_cast<QToolButton*>(r.find<QToolBar>("ToolBar")->widgetForAction(a)))
            bar << b->text();
    }
    QCOMPARE(bar,
             QStringList({"Hatırlatma", "Raporlar", "Tanımlar", "|", "Hakkında", "|", "Programdan Çıkış"}));
    auto entries = [&](const QString& menu) {
        QStringList out;
        for (QAction* a : r.find<QMenu>(menu)->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    QCOMPARE(
        entries("TanimMenusu"),
        QStringList({"Aşı", "Parazit", "İlaç", "Tahlil", "Operasyon", "Sarf Malzeme", "|", "Personel", "|",
                     "Şirket Bilgisi", "Kullanıcı", "E-Posta Ayarları", "|", "Yedekle", "Geri Yükle"}));
    QCOMPARE(
        entries("RaporMenusu"),
        QStringList({"Hasta Raporları", "Hasta Aşı Raporu", "Hasta Muayne Raporu", "Hasta Parazit Raporu",
                     "Hasta Tahlil Raporu", "Hasta Reçete Raporu", "Hasta Operasyon Raporu",
                     "Hasta Sarf Malzeme Raporu", "|", "Satılacak/Verilecek - Çiftleşme Talebi Raporu",
                     "Klinik Muayene, Tedavi ve Aşılama Cetveli", "|", "Kaydedilmiş Raporu Aç"}));
    // The Raporlar and Tanimlar tool buttons open the report and definitions menus.
    QCOMPARE(r.find<QToolButton>("Raporlar")->menu(), r.find<QMenu>("RaporMenusu"));
    QCOMPARE(r.find<QToolButton>("Tanimlar")->menu(), r.find<QMenu>("TanimMenusu"));
    // The catalogue entries need no right and open their list windows.
    Run intern(*folder_, "stajyer");
    const QList<QPair<QString, QString>> lists{{"Aşı", "Aşı Tanımları"},
                                               {"Parazit", "Parazit Tanımları"},
                                               {"İlaç", "İlaç Tanımları"},
                                               {"Tahlil", "Tahlil Tanımları"},
                                               {"Operasyon", "Operasyon Tanımları"},
                                               {"Sarf Malzeme", "Sarf Malzeme Tanımları"},
                                               {"Personel", "Personel Tanımları"}};
    for (const auto& [entry, caption] : lists) {
        QString seen;
        // Records the title of the list dialog that opens and rejects it so the trigger returns.
        gui_->onNextWindow([&](QDialog* d) {
            seen = d->windowTitle();
            d->reject();
        });
        intern.menuAction("TanimMenusu", entry)->trigger();
        QCOMPARE(seen, caption);
    }
    // The user without rights got no refusal for any catalogue entry.
    QVERIFY(gui_->shown().isEmpty());
}

// Each of the nine report entries opens the report dialog with the selector set to its position
// and the tab of that position current; e.g. the third entry gives selector 3 and tab index 2.
void TestMainWindow::reportMenuOpensItsPage() {
    Run r(*folder_);
    const QStringList entries{"Hasta Raporları",
                              "Hasta Aşı Raporu",
                              "Hasta Muayne Raporu",
                              "Hasta Parazit Raporu",
                              "Hasta Tahlil Raporu",
                              "Hasta Reçete Raporu",
                              "Hasta Operasyon Raporu",
                              "Hasta Sarf Malzeme Raporu",
                              "Satılacak/Verilecek - Çiftleşme Talebi Raporu"};
    for (int i = 0; i < entries.size(); ++i) {
        QString opened;
        int page = 0, selector = 0;
        // Selector and page are read while the dialog is open, since the selector is put back when
        // it closes.
        gui_->onNextWindow([&](QDialog* w) {
            opened = w->objectName();
            selector = session::ReportSelector.get();
            page = w->findChild<QTabWidget*>("Sayfalar")->currentIndex() + 1;
            fixture::GuiDriver::click(w, "btnKapat");
        });
        r.menuAction("RaporMenusu", entries[i])->trigger();
        QCOMPARE(opened, QStringLiteral("TFrm_Raporlar"));
        QCOMPARE(selector, i + 1);
        QCOMPARE(page, i + 1);
        QCOMPARE(session::ReportSelector.get(), 0); // put back on close
    }
    QString opened;
    gui_->onNextWindow([&](QDialog* w) {
        opened = w->objectName();
        w->reject();
    });
    // The last entry opens a date range dialog instead of the report dialog.
    r.menuAction("RaporMenusu", "Klinik Muayene, Tedavi ve Aşılama Cetveli")->trigger();
    QCOMPARE(opened, QStringLiteral("Frm_Tarih")); // the date range of the monthly statistics
    QCOMPARE(session::ReportSelector.get(), 0);    // untouched
    QVERIFY(gui_->shown().isEmpty());
}

// A saved report file opens in a preview from the report menu; a damaged file is refused with a
// warning and a cancelled file question does nothing.
void TestMainWindow::savedReportOpensFromTheReportMenu() {
    Run r(*folder_);
    const QString good = settings_.filePath("kayitli.mrp");
    const report::ReportDocument saved(QStringLiteral("<p>Kayıtlı rapor ŞĞÜ</p>"), {}, {}, {});
    // Writes a real report file with a title, the document and the page layout, to be opened back.
    QVERIFY(report::writeReportFile(good, {QStringLiteral("Aşı Kartı"), saved, report::reportPageLayout()}));
    QString title, body;
    // Queues the path the next file-open question will return.
    gui_->openFile(good);
    gui_->onNextWindow([&](QDialog* d) {
        auto* preview = qobject_cast<report::ReportPreview*>(d);
        QVERIFY(preview);
        title = preview->windowTitle();
        body = preview->document().bodyHtml();
        d->reject();
    });
    r.menuAction("RaporMenusu", "Kaydedilmiş Raporu Aç")->trigger();
    // The file question offered only report files.
    QCOMPARE(gui_->fileQuestions().last().filter, QStringLiteral("Molvena Raporu (*.mrp)"));
    // The preview's title is built from the stored report title.
    QCOMPARE(title, QStringLiteral("Önizleme - Aşı Kartı"));
    QCOMPARE(body, saved.bodyHtml());
    QVERIFY(gui_->shown().isEmpty());
    // A damaged file: the preview's refusal, and no preview.
    const QString bad = settings_.filePath("bozuk.mrp");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFile original(good);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Only the first 100 bytes of a valid file: a file cut short.
    file.write(original.readAll().left(100));
    file.close();
    bool opened = false;
    // Registered once for both the damaged and the cancelled file; neither may open a preview, so
    // it is still waiting at the end.
    gui_->onNextWindow([&](QDialog* d) {
        opened = true;
        d->reject();
    });
    gui_->openFile(bad);
    r.menuAction("RaporMenusu", "Kaydedilmiş Raporu Aç")->trigger();
    // The warning names the file in native path form.
    QCOMPARE(gui_->shownTexts(), QStringList{QStringLiteral("Rapor dosyası bozuk ya da eksik; açılamadı:\n") +
                                             QDir::toNativeSeparators(bad)});
    QCOMPARE(gui_->shown().first().title, QStringLiteral("Uyarı"));
    // Cancelled: nothing.
    gui_->clearMessages();
    // An empty path answers the file question as cancelled.
    gui_->openFile(QString());
    r.menuAction("RaporMenusu", "Kaydedilmiş Raporu Aç")->trigger();
    QVERIFY(gui_->shown().isEmpty());
    QVERIFY(!opened);
    // The handler registered above never ran.
    QCOMPARE(gui_->pendingWindows(), 1);
}

// The About dialog closes with its button and with Escape, and is freed once closed.
void TestMainWindow::aboutClosesWithButtonAndEscape() {
    Run r(*folder_);
    QAction* about = nullptr;
    // Takes the toolbar action whose text is Hakkında.
    for (QAction* a : r.find<QToolBar>("ToolBar")->actions())
        if (a->text() == QStringLiteral("Hakkında"))
            about = a;
    QVERIFY(about);
    QString seen;
    gui_->onNextWindow([&](QDialog* d) {
        seen = d->objectName();
        // The login panel's support address and mail (tst_login follows that link).
        auto* support = d->findChild<QLabel*>("Lbl_Destek");
        QVERIFY(support);
        QVERIFY(support->text().contains(contact::supportAddress()));
        // The mail link appears HTML-escaped because the label holds rich text.
        QVERIFY(support->text().contains(contact::supportMailLink().toHtmlEscaped()));
        auto* close = d->findChild<QPushButton*>("Kapat");
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("&Kapat"));
        close->click();
    });
    about->trigger();
    QCOMPARE(seen, QStringLiteral("TFRMHAKKINDA"));
    // Escape rejects the dialog just as the button closes it.
    gui_->onNextWindow([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    about->trigger();
    // No handler left, so the second About dialog did open and close.
    QCOMPARE(gui_->pendingWindows(), 0);
    QVERIFY(r.window->findChildren<QDialog*>().isEmpty()); // freed when closed
}

// The start setting is read from Acilis.ini at sign-in, and the exit action asks before it closes
// the window and the database.
void TestMainWindow::startSettingAndExit() {
    // A value no ini file holds, so a change shows the file was read.
    session::ShowRemindersAtStart = QStringLiteral("önceki");
    {
        Run r(*folder_); // no Acilis.ini yet: the value stays
        QCOMPARE(session::ShowRemindersAtStart, QStringLiteral("önceki"));
    }
    QFile ini(settings_.filePath("Acilis.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The file names the reminder setting "True".
    ini.write("[HATIRLATMA]\r\nDURUM=True\r\n");
    ini.close();
    Run r(*folder_);
    QCOMPARE(session::ShowRemindersAtStart, QStringLiteral("True"));
    QAction* exit = r.find<QAction>("Programdan_Cikis");
    // No keeps the window shown and the database open; Yes hides the window and closes the
    // database.
    gui_->answer(QMessageBox::No);
    exit->trigger();
    QVERIFY(r.window->isVisible());
    QVERIFY(r.signedIn.clinic().Database.isOpen());
    QCOMPARE(gui_->shown()[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(gui_->shown()[0].icon, QMessageBox::Warning);
    gui_->answer(QMessageBox::Yes);
    exit->trigger();
    QVERIFY(!r.window->isVisible());
    QVERIFY(!r.signedIn.clinic().Database.isOpen());
}

// Closing by the title bar asks the exit question: No refuses the close, Yes accepts it.
void TestMainWindow::titleBarCloseAsksAsExit() {
    Run r(*folder_);
    gui_->answer(QMessageBox::No);
    QVERIFY(!r.window->close());
    QVERIFY(r.window->isVisible());
    QVERIFY(r.signedIn.clinic().Database.isOpen());
    gui_->answer(QMessageBox::Yes);
    QVERIFY(r.window->close());
    QVERIFY(!r.window->isVisible());
    // The window is already hidden, so the second close is accepted without a third question.
    QVERIFY(r.window->close()); // closing again does not ask again
    QVERIFY(!r.signedIn.clinic().Database.isOpen());
    const auto shown = gui_->shown();
    // Two questions in all, one for each asked close.
    QCOMPARE(shown.size(), 2);
    for (const auto& box : shown) { // the question of "Programdan Çıkış", asked once each time
        QCOMPARE(box.text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(box.title, QStringLiteral("Uyarı"));
    }
}

// On a 1366x768 desktop with a task bar the window manager's frame, known only after the window is
// shown, and the window together cover the work area; nothing inside is squeezed out of sight.
// After "Yerine Geri Yükle" the program cannot go on with the replaced file: it ends as "Programdan
// Çıkış" does, its connection closed, without asking whether to leave, and without the day's-end
// backup, which the next ordinary exit takes.
void TestMainWindow::restoreInPlaceEndsTheProgram() {
    // The settings name the data folder, the backup folder and a day's-end backup at 00:00, so the
    // time for it has always passed by any exit.
    QTemporaryDir out;
    const QString ini = settings_.filePath("Db_Ayar.ini");
    settings::IniFile(ini).writeString("DB_YOL", "Veri Tabani Yol", folder_->folder());
    settings::IniFile(ini).writeString("YEDEK", "Klasor", out.path());
    settings::IniFile(ini).writeString("YEDEK", "Gun Sonunda", "True");
    settings::IniFile(ini).writeString("YEDEK", "Gun Sonu Saati", "00:00");
    // One company backup to restore from.
    backup::backupCompany(folder_->folder(), fixture::account(), "TEST", out.path(),
                          QDateTime(QDate(2026, 3, 4), QTime(22, 0)));
    {
        Run r(*folder_);
        gui_->chooseFolder(out.path());
        gui_->onNextWindow([](QDialog* w) {
            // Selects the only backup and restores it in place of the current file.
            fixture::GuiDriver::find<DataGrid>(w, "grdYedekler")->setCurrentSourceRow(0);
            fixture::GuiDriver::click(w, "btnYerine");
        });
        gui_->answer(QMessageBox::Yes); // "Dikkat": replace the company's database
        r.menuAction("TanimMenusu", "Geri Yükle")->trigger();
        // The confirmation and the closing information message, nothing more.
        QCOMPARE(gui_->shown().size(), 2);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Dikkat"));
        QCOMPARE(gui_->shown()[1].title, QStringLiteral("Bilgi"));
        QVERIFY(!r.window->isVisible());
        QVERIFY(!r.signedIn.clinic().Database.isOpen());
        // Still one backup: this exit took no day's-end backup.
        QCOMPARE(backup::listBackups(out.path(), "TEST").size(), 1);
    }
    {
        QTest::qWait(1100); // names go by the second
        Run r(*folder_);
        gui_->clearMessages();
        gui_->answer(QMessageBox::Yes);
        r.find<QAction>("Programdan_Cikis")->trigger();
        QVERIFY(!r.window->isVisible());
        // The ordinary exit took the day's-end backup of the company and one of the registry.
        QCOMPARE(backup::listBackups(out.path(), "TEST").size(), 2);
        QCOMPARE(backup::listBackups(out.path(), backup::kRegistryLabel).size(), 1);
    }
    // The company is on the restored file now; the later cases work on the original one.
    fb::Connection c;
    c.open(folder_->registry(), fixture::account());
    fb::Transaction tr(c);
    fb::Statement yol(tr, "SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'TEST'");
    const QString restored = yol.scalar().toString();
    QVERIFY(restored != folder_->created().dataYol);
    fb::Statement back(tr, "UPDATE FIRMA_TANIM SET DATA_YOL = :OLD WHERE FIRMA_KODU = 'TEST'");
    back.setParam("OLD", folder_->created().dataYol);
    back.execute();
    tr.commit();
    // Without the settings file, later exits take no day's-end backups.
    QFile::remove(ini);
}

// Runs only under a window manager, which decides the frame.
void TestMainWindow::mainWindowFitsTheDesktop() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a window manager (tst_main_window_desktop runs it)");
    Run r(*folder_);
    QVERIFY(QTest::qWaitForWindowExposed(r.window));
    const QScreen* screen = r.window->screen();
    QCOMPARE(screen->size(), QSize(1366, 768));
    // QTRY waits, because the window manager sets the task bar room and the frame after the window
    // is shown.
    QTRY_VERIFY2(screen->availableGeometry().height() < 768, "the desktop keeps room for a task bar");
    const QRect area = screen->availableGeometry();
    QTRY_VERIFY2(r.window->frameGeometry().top() < r.window->geometry().top(), "the frame has a title bar");
    QTRY_COMPARE(r.window->frameGeometry(), area);
    // The client area is at least as tall as the window's minimum size hint.
    QVERIFY(r.window->geometry().height() >= r.window->minimumSizeHint().height());
    auto* footer = r.window->grid()->findChild<GridFooter*>();
    QVERIFY(footer && footer->isVisible());
    // The footer, mapped into window coordinates, lies wholly inside the window.
    const QRect footerInWindow(footer->mapTo(r.window, QPoint(0, 0)), footer->size());
    QVERIFY(r.window->rect().contains(footerInWindow));
    QTableView* rows = r.window->grid()->bandView(DataGrid::Left);
    // The left band's viewport is tall enough for ten default-height rows.
    QVERIFY2(rows->viewport()->height() >= 10 * rows->verticalHeader()->defaultSectionSize(),
             "ten rows or more in sight");
}

// The program switches Caps Lock on while it runs and, at its end, puts it back as it found it,
// unless the user switched it off meanwhile.
void TestMainWindow::capsLockOnWhileRunning() {
    // state() gives no value without a display, so the case is skipped.
    if (!capslock::state())
        QSKIP("needs an X11 display (tst_main_window_desktop runs it)");
    // Caps Lock is switched off first, so every case starts from a known state.
    if (capslock::state() == std::optional<bool>(true))
        QCOMPARE(capslock::press(), std::optional<bool>(false));
    struct Case {
        bool onAtStart;
        bool userSwitchesOff; // during the run
        bool onAfter;
    };
    const Case cases[] = {
        {false, false, false}, // switched on for the run and back off at its end
        {true, false, true},   // found on: left on
        {false, true, false},  // switched off by the user meanwhile: not switched on again
    };
    for (const Case& c : cases) {
        if (c.onAtStart)
            QCOMPARE(capslock::press(), std::optional<bool>(true));
        {
            Run r(*folder_);
            QCOMPARE(capslock::state(), std::optional<bool>(true));
            if (c.userSwitchesOff)
                QCOMPARE(capslock::press(), std::optional<bool>(false));
        }
        QCOMPARE(capslock::state(), std::optional<bool>(c.onAfter));
        // Each case leaves Caps Lock off for the next one.
        if (c.onAfter)
            capslock::press();
    }
}

// Pictures for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb at 1366x768 with xcb.
void TestMainWindow::screenshot() {
    // Writes pictures only when the environment variable names a folder.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    Run r(*folder_);
    QVERIFY(QTest::qWaitForWindowExposed(r.window));
    r.window->grid()->setCurrentSourceRow(1);
    // A short wait lets the current row and the filter be painted before the grab.
    QTest::qWait(50);
    QVERIFY(r.window->grab().save(folder + "/main_window.png"));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) { // the window manager's frame too
        // A longer wait for the window manager, then the whole screen, frame included.
        QTest::qWait(500);
        QVERIFY(r.window->screen()->grabWindow(0).save(folder + "/main_window_screen.png"));
    }
    r.choose("OLENLER", "Tümü");
    r.click("Sorgula");
    r.window->grid()->setFilterText("HS_ADI_UNVANI", "öz");
    QTest::qWait(50);
    QVERIFY(r.window->grab().save(folder + "/main_window_filtered.png"));
}

int main(int argc, char** argv) {
    // Built before any test runs, so every case uses the program's own application object.
    Application app(argc, argv); // the program's single error display
    TestMainWindow test;
    // Runs every slot of the test class with the command-line options.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"
