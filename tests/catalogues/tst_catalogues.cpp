/*
 * GUI tests of the catalogue list windows, their entry forms and the catalogue grid windows, run
 * over one seeded data folder. initTestCase seeds rows, a foreign key and three users with fewer
 * rights; init and cleanup build a new GUI driver and a new signed-in session for each test
 * function. The driver runs the handlers given to onNextWindow on the dialogs the code under test
 * opens, queues answers to questions and records the messages shown. Results are read back from
 * committed rows, from grid columns and from those recorded messages. ordersOfActions crosses
 * every grid and list window with a table of action orders, while a second connection changes,
 * deletes or locks the same rows.
 */
#include "app/application.h"
#include "catalogues/catalogue_entry_form.h"
#include "catalogues/catalogue_grid_window.h"
#include "catalogues/catalogue_list_window.h"
#include "catalogues/catalogue_lists.h"
#include "data/clinic_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "patients/clinical_tab.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/bound_editors.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Finds the window's grid by the object name "grid"; findChild gives null when there is none, and
// callers use the result without a check, so every window these tests open is expected to carry
// one.
DataGrid* gridOf(QWidget* window) {
    return window->findChild<DataGrid*>(QStringLiteral("grid"));
}

// One field's text for each visible row, in the grid's current order, so a header sort or an added
// row shows in the list's order; an empty grid gives an empty list.
QStringList column(DataGrid* grid, const QString& field) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->cellText(row, field);
    return texts;
}

// Rows as committed: the list transaction sees only what another transaction committed.
int committed(const QString& sql) {
    // The statement is read as a single value, so the SQL must return one row and one column, here
    // always a count(*); QVariant::toInt gives 0 when the value does not convert.
    fb::Statement count(TFrm_DataModule::instance()->Tr_Liste, sql);
    return count.scalar().toInt();
}

// The table name goes straight into the SQL text, so only the fixed table names of these tests are
// passed.
int committedRows(const QString& table) {
    return committed(QStringLiteral("select count(*) from %1").arg(table));
}

} // namespace

// Slots ending in _data feed rows to the slot of the same name without that suffix; folder_ lives
// for the whole run, while session_ and gui_ are rebuilt around each test function.
class TestCatalogues : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listAddCancelThenAddSave_data();
    void listAddCancelThenAddSave();
    void listDeleteAsksAndCommits();
    void emptyListDeleteWarnsAndChangeStartsNewEntry();
    void usedEntryDeletedOrRefusedByDatabase_data();
    void usedEntryDeletedOrRefusedByDatabase();
    void gridAddsAndDeletesFollowSaveOrCancel_data();
    void gridAddsAndDeletesFollowSaveOrCancel();
    void gridTypedNameIsSaved();
    void gridCellStopsAtTheColumnLength();
    void gridEnterMovesOneRowAndKeepsEditing();
    void rightsGuardTheButtons_data();
    void rightsGuardTheButtons();
    void changeOnEmptyListNeedsTheAddRight();
    void gridKeysNeedTheButtonsRights_data();
    void gridKeysNeedTheButtonsRights();
    void gridRenameNeedsTheChangeRight();
    void viewOnlyCardWritesNoCatalogue();
    void editorCatalogueButtonNeedsTheAddRight();
    void gridKeyboardAndHeaderDifferences();
    void labListSpeciesAndNumbers();
    void nestedWindowUndoesOnlyItsOwnWork_data();
    void nestedWindowUndoesOnlyItsOwnWork();
    void staffSavedFromFormIsInPickListAtOnce();
    void numbersTypedIntoEntryForms_data();
    void numbersTypedIntoEntryForms();
    void refusedNumberSaysWhyOnLeavingByKeyboard();
    void textEditorsStopAtTheColumnLength_data();
    void textEditorsStopAtTheColumnLength();
    void ordersOfActions_data();
    void ordersOfActions();
    void screenshots();

  private:
    // One data folder for all tests, so rows one test commits are seen by the tests after it;
    // tests that need a known start set it themselves, as seedRows and the UPDATEs on row 60 do.
    std::unique_ptr<fixture::DataFolder> folder_;
    // The signed-in user; signInAs replaces it when a test needs a user with fewer rights.
    std::unique_ptr<fixture::SignedIn> session_;
    // The driver that scripts dialogs, queues answers and records shown messages for the current
    // test.
    std::unique_ptr<fixture::GuiDriver> gui_;
};

void TestCatalogues::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    // The catalogues the tests find by name: two species, two examination kinds, vaccines 1 and 2,
    // parasite 1, lab tests 1 and 2, and row 60 of both the lab tests and the vaccines for the
    // number tests. Patient 1's vaccine card points at vaccine 2 ("Kuduz") and its parasite card
    // at parasite 1 ("İç Parazit"), which the delete tests use.
    QStringList sql{
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO IRK (ID, IRK) VALUES (1, 'Tekir')",
        "INSERT INTO RENK (ID, RENK) VALUES (1, 'Beyaz')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (1, 'Ev Hayvanı')",
        "INSERT INTO MUAYENE_SEKLI (ID, MUAYENE_SEKLI) VALUES (1, 'Kontrol')",
        "INSERT INTO MUAYENE_SEKLI (ID, MUAYENE_SEKLI) VALUES (2, 'Aşılama')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (1, 'Karma', 365)",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (2, 'Kuduz', 365)",
        "INSERT INTO PARAZIT_TANIM (ID, PARAZIT_ADI, TEKRAR_GUN) VALUES (1, 'İç Parazit', 90)",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID, EN_DUSUK, EN_YUKSEK) VALUES (1, 'Hemogram', 1, "
        "1.5, 4.25)",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM) VALUES (2, 'Genel Tarama')",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM) VALUES (60, 'Sayı Denemesi')",
        "INSERT INTO ASI_TANIM (ID, ASI_ADI, TEKRAR_GUN) VALUES (60, 'Sayı Denemesi', 365)",
        "INSERT INTO ILAC_TANIM (ID, ILAC_ADI) VALUES (1, 'Amoksisilin')",
        "INSERT INTO SMLZ_TANIM (ID, SARF_MALZEME, BIRIM) VALUES (1, 'Enjektör', 'Adet')",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Ali Veli')",
        "INSERT INTO ASI_KARTI (ID, HASTA_ID, ASI_TANIM_ID) VALUES (1, 1, 2)",
        "INSERT INTO PARAZIT_KARTI (ID, HASTA_ID, PARAZIT_TANIM_ID) VALUES (1, 1, 1)",
    };
    // One row each that the grid-window test deletes for good.
    for (const char* table : {"TUR", "IRK", "RENK", "HASTA_TIPI", "MUAYENE_SEKLI"})
        sql << QStringLiteral("INSERT INTO %1 (ID, %1) VALUES (50, 'Silinecek')").arg(QLatin1String(table));
    // Each generator starts at 100, so a row added through a window gets a key above the seeded 1,
    // 2, 50 and 60; the tests that expect a saved row to carry max(ID) rely on it.
    for (const char* table :
         {"TUR", "IRK", "RENK", "HASTA_TIPI", "MUAYENE_SEKLI", "ASI_TANIM", "PARAZIT_TANIM", "TAHLIL_TANIM",
          "ILAC_TANIM", "OPERASYON_TANIM", "SMLZ_TANIM", "PERSONEL"})
        sql << QStringLiteral("SET GENERATOR GEN_%1_ID TO 100").arg(QLatin1String(table));
    // All seed statements go in one call, before the constraint and the users below.
    folder_->exec(sql);
    // This practice's database refuses to lose a parasite product still in use.
    folder_->exec(
        {"ALTER TABLE PARAZIT_KARTI ADD CONSTRAINT FK_PARAZIT_KARTI_TANIM FOREIGN KEY (PARAZIT_TANIM_ID) "
         "REFERENCES PARAZIT_TANIM (ID)"});
    // The registry database, where the users and their rights are kept.
    const QString registry = folder_->registry();
    // Rights are five flag strings. By the tests' rows, ekleci may add but is refused delete and
    // change.
    data::addUser(registry, fixture::account(), "ekleci", "pw", "Ekle Ci",
                  {"True", "False", "False", "False", "False"});
    // bakici holds none of the rights the tests try: add, change and delete are all refused.
    data::addUser(registry, fixture::account(), "bakici", "pw", "Bak Ici",
                  {"False", "False", "False", "True", "False"});
    // degistirici may change rows but not add them, as changeOnEmptyListNeedsTheAddRight and
    // editorCatalogueButtonNeedsTheAddRight expect.
    data::addUser(registry, fixture::account(), "degistirici", "pw", "Değiş Tirici",
                  {"False", "False", "True", "True", "False"});
    // Patient 1, a cat (TUR_ID 1), is the patient the card and editor tests open.
    folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (1, 'Pamuk', 1)"});
}

// A new driver for each test function, so no queued answer or recorded message from one test
// reaches the next.
void TestCatalogues::init() {
    gui_ = std::make_unique<fixture::GuiDriver>();
    // Signed in with no user named; tests needing another user call signInAs.
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

// Torn down in the reverse order of init, the session before the driver.
void TestCatalogues::cleanup() {
    session_.reset();
    gui_.reset();
}

// Signs in again as another user.
static void signInAs(std::unique_ptr<fixture::SignedIn>& session, const fixture::DataFolder& folder,
                     const QString& user) {
    // The old session is dropped before the new one is built, so two sign-ins never exist at once.
    session.reset();
    session = std::make_unique<fixture::SignedIn>(folder, user);
}

// Each row: which list window opens, its table, the name field typed into, and the object name its
// entry form must carry.
void TestCatalogues::listAddCancelThenAddSave_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("form");
    QTest::newRow("aşı") << int(CatalogueList::Asi) << "ASI_TANIM"
                         << "ASI_ADI"
                         << "TFrm_Asi_Tanim";
    QTest::newRow("parazit") << int(CatalogueList::Parazit) << "PARAZIT_TANIM"
                             << "PARAZIT_ADI"
                             << "TFrm_Parazit_Tanim";
    QTest::newRow("ilaç") << int(CatalogueList::Ilac) << "ILAC_TANIM"
                          << "ILAC_ADI"
                          << "TFrm_Ilac_Tanim";
    QTest::newRow("tahlil") << int(CatalogueList::Laboratuvar) << "TAHLIL_TANIM"
                            << "TANIM"
                            << "TFrm_Laboratuvar_Tanim";
    QTest::newRow("operasyon") << int(CatalogueList::Operasyon) << "OPERASYON_TANIM"
                               << "OPERASYON"
                               << "TFrm_Operasyon_Tanim";
    QTest::newRow("sarf") << int(CatalogueList::SarfMalzeme) << "SMLZ_TANIM"
                          << "SARF_MALZEME"
                          << "TFrm_SarfMalzeme_Tanim";
    QTest::newRow("personel") << int(CatalogueList::Personel) << "PERSONEL"
                              << "ADI_SOYADI"
                              << "TFrm_Personel_Tanim";
}

// Opens each catalogue list, cancels one new entry and saves a second, then checks the grid, its
// footer and the committed table.
void TestCatalogues::listAddCancelThenAddSave() {
    QFETCH(int, which);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, form);
    // Counted before the window opens, since all the GUI work runs inside openCatalogueList.
    const int before = committedRows(table);
    QStringList listed, afterCancel, afterSave;
    QString footerBefore, footerAfter, formName;
    // The handler only records values; the checks come after openCatalogueList returns, because a
    // failing QCOMPARE inside a lambda returns only from that lambda.
    gui_->onNextWindow([&](QDialog* list) {
        DataGrid* grid = gridOf(list);
        listed = column(grid, field);
        footerBefore = grid->footerText();
        // Registered before the click that opens the entry form; it records the form's object name
        // and cancels at once, so the list must stay as it was.
        gui_->onNextWindow([&](QDialog* entry) {
            formName = entry->objectName();
            gui_->click(entry, "btnIptal");
        });
        gui_->click(list, "btnKayitEkle");
        afterCancel = column(grid, field);
        // The second entry gets a name in the field named like the column and is saved.
        gui_->onNextWindow([&](QDialog* entry) {
            gui_->type(entry, field, "Yeni Kayıt");
            gui_->click(entry, "btnKaydet");
        });
        gui_->click(list, "btnKayitEkle");
        afterSave = column(grid, field);
        footerAfter = grid->footerText();
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList(which));
    QCOMPARE(formName, form);
    QCOMPARE(afterCancel, listed);
    QCOMPARE(afterSave, listed + QStringList(1, "Yeni Kayıt")); // last: the highest key
    // The footer is read as a number, the row count, which must grow by exactly one.
    QCOMPARE(footerAfter.toInt(), footerBefore.toInt() + 1);
    // Counting through committed proves the save reached the database, not only the window's
    // dataset.
    QCOMPARE(committedRows(table), before + 1);
    // The saved name must sit on the greatest ID, a key from the generator set to 100, not on one
    // of the seeded rows.
    QCOMPARE(committed(QStringLiteral("select count(*) from %1 where %2 = 'Yeni Kayıt' and ID = "
                                      "(select max(ID) from %1)")
                           .arg(table, field)),
             1);
}

// Deletes from the vaccine list twice: answered No, then Yes, and checks the question and the
// committed count.
void TestCatalogues::listDeleteAsksAndCommits() {
    QStringList afterNo, afterYes;
    QList<msg::testing::Shown> questions;
    gui_->onNextWindow([&](QDialog* list) {
        DataGrid* grid = gridOf(list);
        grid->setCurrentSourceRow(0); // "Karma"
        // Answers are queued before the click that asks; with No, "Karma" stays in the grid.
        gui_->answer(QMessageBox::No);
        gui_->click(list, "btnKayitSil");
        afterNo = column(grid, "ASI_ADI");
        gui_->answer(QMessageBox::Yes);
        gui_->click(list, "btnKayitSil");
        afterYes = column(grid, "ASI_ADI");
        // Both questions, one per click, are read before closing; only the first is checked in
        // detail since both are the same question.
        questions = gui_->shown();
        gui_->click(list, "btnKapat");
    });
    // Counted before the window opens, because the delete happens inside openCatalogueList.
    const int before = committedRows("ASI_TANIM");
    openCatalogueList(nullptr, CatalogueList::Asi);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions[0].title, QStringLiteral("Dikkat"));
    QCOMPARE(questions[0].text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(questions[0].icon, QMessageBox::Warning);
    QVERIFY(afterNo.contains("Karma"));
    QVERIFY(!afterYes.contains("Karma"));
    QCOMPARE(afterYes.size(), afterNo.size() - 1);
    QCOMPARE(committedRows("ASI_TANIM"), before - 1); // final at once
}

// Delete and Değiştir on an empty operations list: a warning for the first, a new entry for the
// second.
void TestCatalogues::emptyListDeleteWarnsAndChangeStartsNewEntry() {
    // Empties the operations catalogue so the list opens with no rows at all.
    folder_->exec({"DELETE FROM OPERASYON_TANIM"});
    QList<msg::testing::Shown> shown;
    data::Dataset::State formState = data::Dataset::State::Inactive;
    QStringList listed;
    gui_->onNextWindow([&](QDialog* list) {
        // On an empty list the delete warns instead of asking.
        gui_->click(list, "btnKayitSil");
        shown = gui_->shown();
        gui_->onNextWindow([&](QDialog* entry) {
            // static_cast assumes the entry form is a CatalogueEntryForm; its dataset in Insert
            // shows that Değiştir started a new row instead of editing one.
            formState = static_cast<CatalogueEntryForm*>(entry)->dataset().state();
            gui_->type(entry, "OPERASYON", "Kısırlaştırma");
            gui_->click(entry, "btnKaydet");
        });
        gui_->click(list, "btnDegistir");
        listed = column(gridOf(list), "OPERASYON");
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList::Operasyon);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(shown[0].text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(formState, data::Dataset::State::Insert); // a new, unwritten entry
    QCOMPARE(listed, QStringList{"Kısırlaştırma"});
    // One committed row: the table was emptied and only the typed entry was saved.
    QCOMPARE(committedRows("OPERASYON_TANIM"), 1);
}

void TestCatalogues::usedEntryDeletedOrRefusedByDatabase_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    // Without a constraint the database lets the vaccine go; the parasite product has one.
    QTest::newRow("allowed") << int(CatalogueList::Asi) << "ASI_TANIM"
                             << "ASI_ADI"
                             << "Kuduz" << false;
    QTest::newRow("refused") << int(CatalogueList::Parazit) << "PARAZIT_TANIM"
                             << "PARAZIT_ADI"
                             << "İç Parazit" << true;
}

// Deletes a catalogue entry that patient 1's cards use, answering Yes; the vaccine goes, the
// parasite product is refused by its foreign key.
void TestCatalogues::usedEntryDeletedOrRefusedByDatabase() {
    QFETCH(int, which);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    const int before = committedRows(table);
    bool stillOpen = false;
    QStringList listed;
    gui_->onNextWindow([&](QDialog* list) {
        DataGrid* grid = gridOf(list);
        // The row is chosen by its visible position among the field's names.
        grid->setCurrentSourceRow(column(grid, field).indexOf(name));
        gui_->answer(QMessageBox::Yes);
        gui_->click(list, "btnKayitSil");
        // Read while the handler runs: even a refusal from the database must leave the list open.
        stillOpen = list->isVisible();
        listed = column(grid, field);
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList(which));
    QVERIFY(stillOpen);
    QCOMPARE(listed.contains(name), refused);
    // The vaccine delete commits at once; the refused parasite delete leaves the committed count
    // as it was.
    QCOMPARE(committedRows(table), refused ? before : before - 1);
    const QList<msg::testing::Shown> shown = gui_->shown();
    if (refused) {
        QCOMPARE(shown.size(), 2); // the question, then the server's refusal
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        // The shown text carries the constraint's name, so the server's refusal reaches the user
        // in its own words.
        QVERIFY2(shown[1].text.contains("FK_PARAZIT_KARTI_TANIM"), qPrintable(shown[1].text));
    } else {
        QCOMPARE(shown.size(), 1);
    }
}

// Class names double as row tags; for these windows the name column has the table's own name, so
// table and field get the same string.
void TestCatalogues::gridAddsAndDeletesFollowSaveOrCancel_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    const char* const rows[][2] = {{"TFrm_Hasta_Tur", "TUR"},
                                   {"TFrm_Hasta_Irk", "IRK"},
                                   {"TFrm_Hasta_Renk", "RENK"},
                                   {"TFrm_Hasta_Tipi", "HASTA_TIPI"},
                                   {"TFrm_Muayene_Sekli", "MUAYENE_SEKLI"}};
    for (const auto& row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[1];
}

// Maps a class name to a new window; any name that matches none of the first four gives
// TFrm_Muayene_Sekli.
static std::unique_ptr<CatalogueGridWindow> makeGridWindow(const QString& name) {
    if (name == "TFrm_Hasta_Tur")
        return std::make_unique<TFrm_Hasta_Tur>();
    if (name == "TFrm_Hasta_Irk")
        return std::make_unique<TFrm_Hasta_Irk>();
    if (name == "TFrm_Hasta_Renk")
        return std::make_unique<TFrm_Hasta_Renk>();
    if (name == "TFrm_Hasta_Tipi")
        return std::make_unique<TFrm_Hasta_Tipi>();
    return std::make_unique<TFrm_Muayene_Sekli>();
}

// Opens a grid window, runs `steps` on it and returns the names it listed when the steps ended.
static void runGridWindow(const fixture::GuiDriver& gui, const QString& name,
                          std::function<void(QDialog*, DataGrid*)> steps) {
    // The window is made first and lives until this function returns; steps gets the dialog and
    // the grid gridOf finds in it.
    auto window = makeGridWindow(name);
    gui.onNextWindow([&](QDialog* w) { steps(w, gridOf(w)); });
    modal::run(*window);
}

// Plays adds and deletes in a grid window against İptal and Kaydet and checks that only Kaydet
// commits, on each of the five grid windows.
void TestCatalogues::gridAddsAndDeletesFollowSaveOrCancel() {
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, field);
    const int before = committedRows(table);
    QStringList initial, afterAdds, afterDelete;
    QString footerAfterAdds;
    // Three empty rows, written at once, gone with "İptal".
    runGridWindow(*gui_, window, [&](QDialog* w, DataGrid* grid) {
        initial = column(grid, field);
        // Each click adds one empty row, so afterAdds is initial followed by three empty names.
        for (int i = 0; i < 3; ++i)
            gui_->click(w, "btnKayitEkle");
        afterAdds = column(grid, field);
        // The footer counts the unsaved rows too: initial size plus 3.
        footerAfterAdds = grid->footerText();
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(afterAdds, initial + QStringList(3, QString()));
    QCOMPARE(footerAfterAdds.toInt(), initial.size() + 3);
    // None of the three rows is committed after İptal.
    QCOMPARE(committedRows(table), before);
    // A deleted row comes back with "İptal" ...
    runGridWindow(*gui_, window, [&](QDialog* w, DataGrid* grid) {
        // Each run opens a new window over the committed rows, so after the cancelled adds the
        // grid shows initial again.
        QCOMPARE(column(grid, field), initial);
        // Source row 0, whatever its name; this delete is cancelled anyway.
        grid->setCurrentSourceRow(0);
        gui_->answer(QMessageBox::Yes);
        gui_->click(w, "btnKayitSil");
        afterDelete = column(grid, field);
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(afterDelete.size(), initial.size() - 1);
    // The delete stayed pending in the window and İptal undid it.
    QCOMPARE(committedRows(table), before);
    // ... and is gone for good with "Kaydet".
    runGridWindow(*gui_, window, [&](QDialog* w, DataGrid* grid) {
        QCOMPARE(column(grid, field), initial);
        grid->setCurrentSourceRow(grid->sourceRowOf(grid->rowCount() - 1)); // the highest key
        gui_->answer(QMessageBox::Yes);
        gui_->click(w, "btnKayitSil");
        gui_->click(w, "btnKaydet");
    });
    QCOMPARE(committedRows(table), before - 1);
    // The highest key in each table is the seeded row 50, "Silinecek", so after Kaydet no row of
    // that name remains and the count is one lower.
    QCOMPARE(committed(QStringLiteral("select count(*) from %1 where %2 = 'Silinecek'").arg(table, field)),
             0);
    // Now empty: nothing to delete.
    gui_->clearMessages();
    runGridWindow(*gui_, window, [&](QDialog* w, DataGrid* grid) {
        // Deletes every row, answering Yes each time; all of it stays pending until the İptal
        // below.
        while (grid->rowCount() > 0) {
            gui_->answer(QMessageBox::Yes);
            gui_->click(w, "btnKayitSil");
        }
        // Clears the questions asked in the loop, so the only message left is the warning from
        // deleting on an empty grid.
        gui_->clearMessages();
        gui_->click(w, "btnKayitSil");
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(gui_->shownTexts(), QStringList{"Silinecek kayıt bulunamadı !"});
    // İptal undid the loop's deletes, so the committed count is still the one after the earlier
    // Kaydet.
    QCOMPARE(committedRows(table), before - 1);
}

// A name typed into a new grid row's cell is what Kaydet commits, and the footer counted it before
// the save.
void TestCatalogues::gridTypedNameIsSaved() {
    QString footer;
    runGridWindow(*gui_, "TFrm_Hasta_Tur", [&](QDialog* w, DataGrid* grid) {
        gui_->click(w, "btnKayitEkle");
        QTableView* view = grid->bandView(DataGrid::Middle);
        // After Kayıt Ekle the middle band's current cell must hold a QLineEdit editor;
        // qobject_cast gives null for anything else and QVERIFY catches it.
        auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(cell); // the new row's name cell is open for typing
        fixture::GuiDriver::typeKeys(cell, "Papağan");
        // The footer read before Kaydet already counts the new row and must equal the committed
        // count afterwards.
        footer = grid->footerText();
        gui_->click(w, "btnKaydet");
    });
    QCOMPARE(committed("select count(*) from TUR where TUR = 'Papağan' and ID = (select max(ID) from TUR)"),
             1);
    QCOMPARE(footer.toInt(), committedRows("TUR"));
}

// A grid cell takes at most the column's declared length, counting each Turkish letter as one
// character, and the full length saves without an error.
void TestCatalogues::gridCellStopsAtTheColumnLength() {
    const QString name = QString(98, u'ğ') + QStringLiteral("İı"); // all of RENK's 100
    runGridWindow(*gui_, "TFrm_Hasta_Renk", [&](QDialog* w, DataGrid* grid) {
        gui_->click(w, "btnKayitEkle");
        QTableView* view = grid->bandView(DataGrid::Middle);
        auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(cell);
        // Five characters typed past the limit; the cell must keep exactly the first 100.
        fixture::GuiDriver::typeKeys(cell, name + QStringLiteral("fazla"));
        QCOMPARE(cell->text(), name);
        gui_->click(w, "btnKaydet");
    });
    // No message at all: the server took a value of exactly the declared length.
    QVERIFY(gui_->shown().isEmpty());
    QCOMPARE(committed(QStringLiteral("select count(*) from RENK where RENK = '%1'").arg(name)), 1);
}

// Return in a grid cell moves one row down and keeps an editor open; Escape does not close the
// window.
void TestCatalogues::gridEnterMovesOneRowAndKeepsEditing() {
    int rowAfterFirst = -1, rowAfterSecond = -1, rowAfterLast = -1;
    bool editingAfterLast = false, stillOpenAfterEscape = false;
    QString writtenFirst;
    runGridWindow(*gui_, "TFrm_Hasta_Renk", [&](QDialog* w, DataGrid* grid) {
        // Three new empty rows, so there are rows below row 0 to move into.
        for (int i = 0; i < 3; ++i)
            gui_->click(w, "btnKayitEkle");
        QTableView* view = grid->bandView(DataGrid::Middle);
        // Row 0, in the column that is current after the adds.
        view->setCurrentIndex(view->model()->index(0, view->currentIndex().column()));
        auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(cell);
        fixture::GuiDriver::typeKeys(cell, "Kırçıl");
        QTest::keyClick(cell, Qt::Key_Return);
        // Lets pending events run, so the row change and the write are done before they are read.
        QCoreApplication::processEvents();
        // One Return after typing: row 1 is current and row 0 holds "Kırçıl".
        rowAfterFirst = view->currentIndex().row();
        writtenFirst = grid->cellText(0, "RENK");
        // Return on row 1's editor moves once more, to row 2, so each Return moves exactly one
        // row.
        QTest::keyClick(view->indexWidget(view->currentIndex()), Qt::Key_Return);
        QCoreApplication::processEvents();
        rowAfterSecond = view->currentIndex().row();
        const int last = grid->rowCount() - 1;
        // On the last row the test asks only that some row is current afterwards and that it still
        // has an editor.
        view->setCurrentIndex(view->model()->index(last, view->currentIndex().column()));
        QTest::keyClick(view->indexWidget(view->currentIndex()), Qt::Key_Return);
        QCoreApplication::processEvents();
        rowAfterLast = view->currentIndex().row();
        editingAfterLast = view->indexWidget(view->currentIndex()) != nullptr;
        QTest::keyClick(w, Qt::Key_Escape); // closes only through its own buttons
        stillOpenAfterEscape = w->isVisible();
        // İptal drops the three new rows and the typed name.
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(rowAfterFirst, 1);
    QCOMPARE(rowAfterSecond, 2);
    QCOMPARE(writtenFirst, QStringLiteral("Kırçıl"));
    QVERIFY(rowAfterLast >= 0);
    QVERIFY(editingAfterLast); // the focused cell keeps its editor
    QVERIFY(stillOpenAfterEscape);
}

// Each row: the user, the window kind, the button, and whether a "Giriş Yetkiniz Yok !" warning
// must stop it.
void TestCatalogues::rightsGuardTheButtons_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("gridWindow");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("refused");
    QTest::newRow("list add allowed") << "ekleci" << false << "btnKayitEkle" << false;
    QTest::newRow("list delete refused") << "ekleci" << false << "btnKayitSil" << true;
    QTest::newRow("list change refused") << "ekleci" << false << "btnDegistir" << true;
    QTest::newRow("grid add allowed") << "ekleci" << true << "btnKayitEkle" << false;
    QTest::newRow("grid delete refused") << "ekleci" << true << "btnKayitSil" << true;
    // bakici lacks the add right, so even the grid's add is refused.
    QTest::newRow("grid add refused") << "bakici" << true << "btnKayitEkle" << true;
}

// Clicks one button as a user with fewer rights on the vaccine list or the colour grid and checks
// it is refused or done.
void TestCatalogues::rightsGuardTheButtons() {
    QFETCH(QString, user);
    QFETCH(bool, gridWindow);
    QFETCH(QString, button);
    QFETCH(bool, refused);
    signInAs(session_, *folder_, user);
    gui_->answer(QMessageBox::Yes); // should a delete get as far as asking
    bool formOpened = false;
    int rowsBefore = 0, rowsAfter = 0;
    // The same steps for both kinds; the entry-form handler runs only if a form opens, which only
    // the list window's allowed add does.
    const auto steps = [&](QDialog* w, DataGrid* grid) {
        rowsBefore = grid->rowCount();
        gui_->onNextWindow([&](QDialog* entry) {
            formOpened = true;
            gui_->type(entry, "ASI_ADI", "Karma 2");
            gui_->click(entry, "btnKaydet");
        });
        gui_->click(w, button);
        rowsAfter = grid->rowCount();
        // Grid windows end with İptal, so even an allowed grid add is never committed; list
        // windows close with btnKapat.
        gui_->click(w, gridWindow ? "btnIptal" : "btnKapat");
    };
    if (gridWindow) {
        runGridWindow(*gui_, "TFrm_Hasta_Renk", steps);
    } else {
        gui_->onNextWindow([&](QDialog* w) { steps(w, gridOf(w)); });
        openCatalogueList(nullptr, CatalogueList::Asi);
    }
    const QList<msg::testing::Shown> shown = gui_->shown();
    if (refused) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
        QCOMPARE(shown[0].text, QStringLiteral("Giriş Yetkiniz Yok !"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // A refused button changes no row count and opens no form.
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY(!formOpened);
    } else {
        QVERIFY(shown.isEmpty());
        // An allowed add gives one more row; only the list window opens an entry form for it.
        QCOMPARE(rowsAfter, rowsBefore + 1);
        QCOMPARE(formOpened, !gridWindow);
    }
}

// "Değiştir" on an empty list adds an entry: that needs EKLE too.
void TestCatalogues::changeOnEmptyListNeedsTheAddRight() {
    // Emptied so that Değiştir has no row to change and has to add one.
    folder_->exec({"DELETE FROM OPERASYON_TANIM"});
    signInAs(session_, *folder_, "degistirici");
    bool formOpened = false;
    gui_->onNextWindow([&](QDialog* list) {
        gui_->onNextWindow([&](QDialog* entry) {
            formOpened = true;
            gui_->type(entry, "OPERASYON", "Yetkisiz");
            gui_->click(entry, "btnKaydet");
        });
        gui_->click(list, "btnDegistir");
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList::Operasyon);
    QVERIFY(!formOpened);
    // The add right is asked for, and refused, before any form opens.
    QCOMPARE(gui_->shownTexts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(committedRows("OPERASYON_TANIM"), 0);
    // The session's operations table is left browsing, so the refused add did not start a row in
    // it.
    QCOMPARE(session_->clinic().Tbl_Operasyon_Tanim.state(), data::Dataset::State::Browse);
}

void TestCatalogues::gridKeysNeedTheButtonsRights_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowsAdded");
    QTest::addColumn<QString>("message");                                            // empty: none
    const int insert = Qt::Key_Insert, down = Qt::Key_Down, remove = Qt::Key_Delete; // with Ctrl
    const QString refused = QStringLiteral("Giriş Yetkiniz Yok !");
    const QString question = QStringLiteral("Seçili kaydı silmek istiyor musunuz?");
    // admin holds every right: Insert and Down on the last row each add one row, and Ctrl+Delete
    // asks and, answered Yes, removes one.
    QTest::newRow("Insert, every right") << "admin" << insert << 1 << QString();
    QTest::newRow("Down on the last row, every right") << "admin" << down << 1 << QString();
    QTest::newRow("Ctrl+Delete, every right") << "admin" << remove << -1 << question;
    // ekleci may add by key, but its delete is refused before any question.
    QTest::newRow("Insert, EKLE only") << "ekleci" << insert << 1 << QString();
    QTest::newRow("Ctrl+Delete, EKLE only") << "ekleci" << remove << 0 << refused;
    // bakici is refused on every key with the same warning the buttons give.
    QTest::newRow("Insert, no right") << "bakici" << insert << 0 << refused;
    QTest::newRow("Down on the last row, no right") << "bakici" << down << 0 << refused;
    QTest::newRow("Ctrl+Delete, no right") << "bakici" << remove << 0 << refused;
}

// The patient-type grid's keys add and delete rows as its buttons do, with the same rights.
void TestCatalogues::gridKeysNeedTheButtonsRights() {
    QFETCH(QString, user);
    QFETCH(int, key);
    QFETCH(int, rowsAdded);
    QFETCH(QString, message);
    signInAs(session_, *folder_, user);
    const int committedBefore = committedRows("HASTA_TIPI");
    int rows = 0, rowsAfter = 0;
    runGridWindow(*gui_, "TFrm_Hasta_Tipi", [&](QDialog* w, DataGrid* grid) {
        rows = grid->rowCount();
        QTableView* view = grid->bandView(DataGrid::Middle);
        // Starts on the last row in the name column, so Down has no row below and adds one.
        view->setCurrentIndex(view->model()->index(rows - 1, grid->columnOf("HASTA_TIPI")));
        // Queued in case the delete gets as far as asking.
        gui_->answer(QMessageBox::Yes);
        // Ctrl goes only with Delete; Insert and Down are pressed alone.
        QTest::keyClick(view, Qt::Key(key), key == Qt::Key_Delete ? Qt::ControlModifier : Qt::NoModifier);
        rowsAfter = grid->rowCount();
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(rowsAfter, rows + rowsAdded);
    QCOMPARE(gui_->shownTexts(), message.isEmpty() ? QStringList() : QStringList(message));
    // İptal leaves the committed rows untouched in every case, the admin delete included.
    QCOMPARE(committedRows("HASTA_TIPI"), committedBefore);
}

// Renaming a row that was there before needs DEGISTIR; naming a row just added needs only EKLE.
void TestCatalogues::gridRenameNeedsTheChangeRight() {
    // ekleci holds EKLE but not DEGISTIR.
    signInAs(session_, *folder_, "ekleci");
    bool oldRowEditable = true, newRowEditable = false;
    runGridWindow(*gui_, "TFrm_Hasta_Renk", [&](QDialog* w, DataGrid* grid) {
        QTableView* view = grid->bandView(DataGrid::Middle);
        view->setCurrentIndex(view->model()->index(0, grid->columnOf("RENK")));
        // An index widget on the current cell means an open editor; a row that was there before
        // must get none.
        oldRowEditable = view->indexWidget(view->currentIndex()) != nullptr;
        gui_->click(w, "btnKayitEkle");
        // After Kayıt Ekle the current cell is the new row's, and its editor must be open.
        newRowEditable = view->indexWidget(view->currentIndex()) != nullptr;
        gui_->click(w, "btnIptal");
    });
    QVERIFY(!oldRowEditable);
    QVERIFY(newRowEditable);
}

// A card opened with "İncele": its "..." catalogue windows show their rows and write nothing, and
// the "..." of the editors opened from it that add entries are off.
void TestCatalogues::viewOnlyCardWritesNoCatalogue() {
    // The card reads patient 1 from the session's clinic module, opened before the card is made.
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::openPatient(m, 1));
    // View mode is set through session::PatientCardMode and cleared once the card has closed, so
    // later tests get the normal mode.
    session::PatientCardMode.set(session::CardMode::View);
    // Every "ID:name" pair of TUR in one string; comparing it before and after catches any rename,
    // add or delete in the species catalogue.
    const QString species = QStringLiteral("select list(ID || ':' || TUR, ',') from TUR");
    fb::Statement read(m.Tr_Liste, species);
    const QString speciesBefore = read.scalar().toString();
    const int vaccines = committedRows("ASI_TANIM");
    bool cellEditable = true, buttonsOff = false, addButtonOn = true, staffButtonOn = true;
    // Handlers nest in the order the windows open: the card, the species window from TUR_ID's
    // "...", then the editor opened from the vaccine tab.
    gui_->onNextWindow([&](QDialog* card) {
        gui_->onNextWindow([&](QDialog* w) {
            auto* grid = gridOf(w);
            QTableView* view = grid->bandView(DataGrid::Middle);
            view->setCurrentIndex(view->model()->index(0, grid->columnOf("TUR")));
            // Asks the view for an editor; in view mode none should appear, which sets
            // cellEditable to false.
            view->edit(view->currentIndex());
            if (auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()))) {
                fixture::GuiDriver::typeKeys(cell, "Değişti");
                view->setCurrentIndex(view->model()->index(1, grid->columnOf("TUR")));
            } else {
                cellEditable = false;
            }
            // Ctrl+Delete is tried too; with the buttons off it must delete nothing.
            QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
            buttonsOff = !fixture::GuiDriver::find<QPushButton>(w, "btnKayitEkle")->isEnabled() &&
                         !fixture::GuiDriver::find<QPushButton>(w, "btnKayitSil")->isEnabled() &&
                         !fixture::GuiDriver::find<QPushButton>(w, "btnKaydet")->isEnabled();
            // Kaydet is clicked even though it is expected off; if the window is still open, İptal
            // closes it.
            gui_->click(w, "btnKaydet");
            if (w->isVisible())
                gui_->click(w, "btnIptal");
        });
        QTest::mouseClick(card->findChild<bound::LookupEdit*>("TUR_ID_lookup")->button(), Qt::LeftButton);
        // Registered only after the species window is done, so it takes the editor the vaccine tab
        // opens next.
        gui_->onNextWindow([&](QDialog* editor) {
            // The "..." buttons for the vaccine and the staff catalogue add entries, so in view
            // mode both must be off.
            addButtonOn = editor->findChild<bound::LookupEdit*>("ASI_TANIM_ID_lookup")->button()->isEnabled();
            staffButtonOn =
                editor->findChild<bound::LookupEdit*>("PERSONEL_ID_lookup")->button()->isEnabled();
            gui_->click(editor, "btnIptal");
        });
        gui_->click(card->findChild<QWidget*>("tabAsi"), "btnKayitEkle");
        // Queued before the card's İptal in case it asks.
        gui_->answer(QMessageBox::Yes);
        gui_->click(card, "btnIptal");
    });
    TFrm_Hasta_Karti card;
    modal::run(card);
    session::PatientCardMode.clear();
    QVERIFY(!cellEditable);
    QVERIFY(buttonsOff);
    QVERIFY(!addButtonOn);
    QVERIFY(!staffButtonOn);
    fb::Statement readAgain(m.Tr_Liste, species);
    // The species pairs and the vaccine count are as before: nothing opened from the card wrote a
    // catalogue.
    QCOMPARE(readAgain.scalar().toString(), speciesBefore);
    QCOMPARE(committedRows("ASI_TANIM"), vaccines);
}

// An editor's "..." adds a catalogue entry only with EKLE, as the list window's "Kayıt Ekle" does.
void TestCatalogues::editorCatalogueButtonNeedsTheAddRight() {
    // degistirici may change but not add.
    signInAs(session_, *folder_, "degistirici");
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 1));
    // Index 1 of clinicalKinds is checked to be the vaccine kind before the tab is built on it.
    patients::ClinicalKind kind = patients::clinicalKinds().at(1);
    QCOMPARE(QLatin1String(kind.name), QLatin1String("Asi"));
    // The kind's dataset is opened before the tab that works on it is made.
    kind.source.dataset().open();
    patients::ClinicalTab tab(kind);
    const int vaccines = committedRows("ASI_TANIM");
    bool formOpened = false;
    data::Dataset::State catalogueState = data::Dataset::State::Inactive;
    gui_->onNextWindow([&](QDialog* editor) {
        gui_->onNextWindow([&](QDialog* form) {
            formOpened = true;
            gui_->type(form, "ASI_ADI", "Yetkisiz Aşı");
            gui_->click(form, "btnKaydet");
        });
        QTest::mouseClick(editor->findChild<bound::LookupEdit*>("ASI_TANIM_ID_lookup")->button(),
                          Qt::LeftButton);
        // A Tbl_Asi_Tanim never opened counts as Browse; an open one must not have been put into
        // insert by the refused add.
        catalogueState = m.Tbl_Asi_Tanim.isOpen() ? m.Tbl_Asi_Tanim.state() : data::Dataset::State::Browse;
        gui_->click(editor, "btnIptal");
    });
    // Değiştir on the tab opens the editor handled above.
    gui_->click(&tab, "btnDegistir");
    // Undoes whatever this test left in the record transaction, keeping it open for the next test.
    m.Tr_Kayit.rollbackRetaining();
    QVERIFY(!formOpened);
    QCOMPARE(catalogueState, data::Dataset::State::Browse);
    QCOMPARE(gui_->shownTexts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(committedRows("ASI_TANIM"), vaccines);
}

// Insert on the species grid adds nothing; a header click sorts the examination kinds up then
// down, and leaves the breed grid's order alone.
void TestCatalogues::gridKeyboardAndHeaderDifferences() {
    int speciesRows = 0, speciesAfterInsert = 0;
    runGridWindow(*gui_, "TFrm_Hasta_Tur", [&](QDialog* w, DataGrid* grid) {
        speciesRows = grid->rowCount();
        QTest::keyClick(grid->bandView(DataGrid::Middle), Qt::Key_Insert); // only the patient types' keys add
        speciesAfterInsert = grid->rowCount();
        gui_->click(w, "btnIptal");
    });
    QCOMPARE(speciesAfterInsert, speciesRows);
    // No warning either: on this grid Insert is not a refused add but no action at all.
    QVERIFY(gui_->shown().isEmpty());

    QStringList byKey, byHeader, byHeaderAgain, speciesByHeader, species;
    // Clicks 5 pixels into the field's header section, at half the header's height, as a user
    // sorting by a column would.
    const auto clickHeader = [](DataGrid* grid, const QString& field) {
        QHeaderView* header = grid->bandView(DataGrid::Middle)->horizontalHeader();
        const int section = grid->columnOf(field);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    runGridWindow(*gui_, "TFrm_Muayene_Sekli", [&](QDialog* w, DataGrid* grid) {
        byKey = column(grid, "MUAYENE_SEKLI");
        // The first click sorts ascending, the second descending.
        clickHeader(grid, "MUAYENE_SEKLI");
        byHeader = column(grid, "MUAYENE_SEKLI");
        clickHeader(grid, "MUAYENE_SEKLI");
        byHeaderAgain = column(grid, "MUAYENE_SEKLI");
        gui_->click(w, "btnIptal");
    });
    runGridWindow(*gui_, "TFrm_Hasta_Irk", [&](QDialog* w, DataGrid* grid) {
        species = column(grid, "IRK");
        // On the breed grid a header click keeps the order it had.
        clickHeader(grid, "IRK");
        speciesByHeader = column(grid, "IRK");
        gui_->click(w, "btnIptal");
    });
    QStringList sorted = byKey;
    // The expected order uses localeAwareCompare, so Turkish letters sort as the grid's own sort
    // is expected to.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    QVERIFY(byKey.size() >= 2);
    QVERIFY(byKey != sorted); // seeded with keys out of name order
    QCOMPARE(byHeader, sorted);
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(byHeaderAgain, sorted);
    QCOMPARE(speciesByHeader, species);
}

// The lab-test list shows each test's species, and an entry form changes one's species and low
// value by the lookup and typed text.
void TestCatalogues::labListSpeciesAndNumbers() {
    QStringList names, species, speciesAfter, low;
    QString shownSpecies, speciesWindow;
    gui_->onNextWindow([&](QDialog* list) {
        DataGrid* grid = gridOf(list);
        names = column(grid, "TANIM");
        species = column(grid, "TUR");
        grid->setCurrentSourceRow(0); // "Hemogram", a cat test
        gui_->onNextWindow([&](QDialog* entry) {
            auto* lookup = entry->findChild<bound::LookupEdit*>("HASTA_TURU_ID_lookup");
            QVERIFY(lookup && lookup->button());
            // The lookup's combo shows the name for HASTA_TURU_ID 1, "Kedi".
            shownSpecies = lookup->combo()->currentText();
            gui_->onNextWindow([&](QDialog* window) {
                speciesWindow = window->objectName();
                gui_->click(window, "btnIptal");
            });
            // The "..." button must open TFrm_Hasta_Tur, which is cancelled at once.
            QTest::mouseClick(lookup->button(), Qt::LeftButton);
            // A user's pick of "Köpek" is played by emitting the combo's activated signal with its
            // index.
            emit lookup->combo()->activated(lookup->combo()->findText("Köpek"));
            auto* lowest = entry->findChild<QLineEdit*>("EN_DUSUK");
            lowest->setFocus();
            lowest->selectAll();
            // "1.234,5" with "." as thousands mark and "," as decimal mark: stored as 1234.5 and
            // shown back with two decimals as "1.234,50".
            fixture::GuiDriver::typeKeys(lowest, "1.234,5");
            gui_->click(entry, "btnKaydet");
        });
        gui_->click(list, "btnDegistir");
        low = column(grid, "EN_DUSUK");
        speciesAfter = column(grid, "TUR");
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList::Laboratuvar);
    QCOMPARE(names.mid(0, 2), (QStringList{"Hemogram", "Genel Tarama"}));
    QCOMPARE(species.mid(0, 2), (QStringList{"Kedi", ""})); // a test without species: empty cell
    QCOMPARE(shownSpecies, QStringLiteral("Kedi"));
    QCOMPARE(speciesWindow, QStringLiteral("TFrm_Hasta_Tur"));
    QCOMPARE(speciesAfter.value(0), QStringLiteral("Köpek"));
    QCOMPARE(low.value(0), QStringLiteral("1.234,50"));
    QCOMPARE(
        committed(
            "select count(*) from TAHLIL_TANIM where ID = 1 and HASTA_TURU_ID = 2 and EN_DUSUK = 1234.5"),
        1);
}

// The species window opened from a lab-test entry shares the catalogue transaction with it.
void TestCatalogues::nestedWindowUndoesOnlyItsOwnWork_data() {
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("outer");
    QTest::newRow("inner cancels, outer saves") << "btnIptal"
                                                << "btnKaydet";
    QTest::newRow("inner saves, outer cancels") << "btnKaydet"
                                                << "btnIptal";
}

// A lab-test entry opens the species window and adds a species row there; each window's İptal or
// Kaydet must reach only its own row.
void TestCatalogues::nestedWindowUndoesOnlyItsOwnWork() {
    QFETCH(QString, inner);
    QFETCH(QString, outer);
    // The data tag goes into the name, so the two rows' entries differ.
    const QString name = QStringLiteral("Biyokimya %1").arg(QTest::currentDataTag());
    const int tests = committedRows("TAHLIL_TANIM");
    const int species = committedRows("TUR");
    QString typedAfterInner;
    gui_->onNextWindow([&](QDialog* list) {
        gui_->onNextWindow([&](QDialog* entry) {
            gui_->type(entry, "TANIM", name);
            gui_->onNextWindow([&](QDialog* window) {
                gui_->click(window, "btnKayitEkle"); // the species window's own work: a new row
                gui_->click(window, inner);
            });
            QTest::mouseClick(entry->findChild<bound::LookupEdit*>("HASTA_TURU_ID_lookup")->button(),
                              Qt::LeftButton);
            // Read after the species window has closed: its İptal or Kaydet must not clear the
            // outer entry's typed name.
            typedAfterInner = entry->findChild<QLineEdit*>("TANIM")->text();
            gui_->click(entry, outer);
        });
        gui_->click(list, "btnKayitEkle");
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList::Laboratuvar);
    QCOMPARE(typedAfterInner, name);
    const bool innerSaved = inner == "btnKaydet";
    // The species row is committed only when the inner window saved.
    QCOMPARE(committedRows("TUR"), species + (innerSaved ? 1 : 0));
    // Inner Kaydet and outer İptal: no lab test (tests + 0); inner İptal and outer Kaydet: one
    // (tests + 1).
    QCOMPARE(committedRows("TAHLIL_TANIM"), tests + (innerSaved ? 0 : 1)); // no empty entry left behind
    QCOMPARE(committed(QStringLiteral("select count(*) from TAHLIL_TANIM where TANIM = '%1'").arg(name)),
             innerSaved ? 0 : 1);
}

// A staff member saved from the entry form can be found at once in the staff pick list, with phone
// and address.
void TestCatalogues::staffSavedFromFormIsInPickListAtOnce() {
    TFrm_DataModule& m = session_->clinic();
    // The pick list is open before the form saves, so finding the new person in it afterwards
    // needs it to take in the saved row.
    m.Tbl_Lkp_Personel.open();
    m.Tbl_Personel.open();
    m.Tbl_Personel.append(); // as a clinical editor's "..." does: started, not written
    gui_->onNextWindow([&](QDialog* entry) {
        gui_->type(entry, "ADI_SOYADI", "Zeynep Kaya");
        gui_->type(entry, "GSM", "0532 000 00 00");
        // A two-line address, set directly on the multi-line editor; the pick list must keep the
        // line break.
        entry->findChild<QPlainTextEdit*>("ADRES")->setPlainText("Kadıköy\nİstanbul");
        gui_->click(entry, "btnKaydet");
    });
    TFrm_Personel_Tanim form;
    modal::run(form);
    QVERIFY(m.Tbl_Lkp_Personel.locate("ADI_SOYADI", "Zeynep Kaya"));
    QCOMPARE(m.Tbl_Lkp_Personel.value("GSM").toString(), QStringLiteral("0532 000 00 00"));
    QCOMPARE(m.Tbl_Lkp_Personel.value("ADRES").toString(), QStringLiteral("Kadıköy\nİstanbul"));
}

void TestCatalogues::numbersTypedIntoEntryForms_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // part of the message, empty when saved
    QTest::addColumn<QString>("stored");  // the column afterwards
    // Lab rows edit EN_DUSUK of lab test 60, vaccine rows TEKRAR_GUN of vaccine 60; stored is the
    // SQL condition row 60 must meet afterwards.
    const QString lab = "TFrm_Laboratuvar_Tanim", vaccine = "TFrm_Asi_Tanim";
    // "En Düşük :": two decimals, may be negative; empty before.
    QTest::newRow("1.5") << lab << "1.5"
                         << ""
                         << "EN_DUSUK = 1.5";
    QTest::newRow("1,5") << lab << "1,5"
                         << ""
                         << "EN_DUSUK = 1.5";
    QTest::newRow("1.234,5") << lab << "1.234,5"
                             << ""
                             << "EN_DUSUK = 1234.5";
    // The dot is read as a thousands mark here: 12345, not twelve and a fraction.
    QTest::newRow("12.345") << lab << "12.345"
                            << ""
                            << "EN_DUSUK = 12345";
    QTest::newRow("-0,75") << lab << "-0,75"
                           << ""
                           << "EN_DUSUK = -0.75";
    QTest::newRow("abc") << lab << "abc"
                         << "bir sayı olarak okunamadı"
                         << "EN_DUSUK is null";
    // Three decimals are refused, and the column stays null.
    QTest::newRow("1,555") << lab << "1,555"
                           << "en çok 2 ondalık"
                           << "EN_DUSUK is null";
    // "Tekrar Gün :": whole days, not below 0; 365 before.
    QTest::newRow("days 1.000") << vaccine << "1.000"
                                << ""
                                << "TEKRAR_GUN = 1000";
    QTest::newRow("days 0") << vaccine << "0"
                            << ""
                            << "TEKRAR_GUN = 0";
    QTest::newRow("days -5") << vaccine << "-5"
                             << "0 değerinden küçük"
                             << "TEKRAR_GUN = 365";
    // A fraction is refused for whole days, and 365 stays.
    QTest::newRow("days 2,5") << vaccine << "2,5"
                              << "tam sayı olarak okunamadı"
                              << "TEKRAR_GUN = 365";
    // A value past what the column holds is refused as too large, and 365 stays.
    QTest::newRow("days past the column") << vaccine << "3000000000"
                                          << "fazla büyük"
                                          << "TEKRAR_GUN = 365";
}

// The entry form's number editor over a row put into change state, then "Kaydet": a number is
// stored as typed; anything else is refused under "Bilgi", the text stays for correction and the
// row keeps what it held.
void TestCatalogues::numbersTypedIntoEntryForms() {
    QFETCH(QString, form);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    const bool lab = form == "TFrm_Laboratuvar_Tanim";
    const QString table = lab ? "TAHLIL_TANIM" : "ASI_TANIM";
    const QString field = lab ? "EN_DUSUK" : "TEKRAR_GUN";
    // Resets row 60 so each data row starts from the same value: EN_DUSUK null, TEKRAR_GUN 365.
    folder_->exec({lab ? "UPDATE TAHLIL_TANIM SET EN_DUSUK = NULL WHERE ID = 60"
                       : "UPDATE ASI_TANIM SET TEKRAR_GUN = 365 WHERE ID = 60"});
    TFrm_DataModule& m = session_->clinic();
    // The form works on the clinic module's dataset, put into edit on row 60 before the form
    // opens.
    data::Dataset& ds = lab ? m.Tbl_Tahlil_Tanim : m.Tbl_Asi_Tanim;
    ds.open();
    QVERIFY(ds.locate("ID", 60));
    ds.edit();
    bool stayedOpen = false;
    QString textAfter;
    gui_->onNextWindow([&](QDialog* entry) {
        auto* edit = entry->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // Focus and a full selection, so the typed text replaces what the editor showed.
        edit->setFocus();
        edit->selectAll();
        fixture::GuiDriver::typeKeys(edit, typed);
        gui_->click(entry, "btnKaydet");
        // A refused value keeps the form open; its text is read then and İptal closes it.
        stayedOpen = entry->isVisible();
        textAfter = edit->text();
        if (stayedOpen)
            gui_->click(entry, "btnIptal");
    });
    if (lab) {
        TFrm_Laboratuvar_Tanim entry;
        modal::run(entry);
    } else {
        TFrm_Asi_Tanim entry;
        modal::run(entry);
    }
    const auto shown = gui_->shown();
    if (refusal.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(gui_->shownTexts().join('\n')));
        QVERIFY(!stayedOpen);
    } else {
        QVERIFY(stayedOpen);
        QCOMPARE(textAfter, typed);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Bilgi"));
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
    }
    // The stored value is checked by the row's condition: exactly one row 60 must match it.
    QCOMPARE(committed(QStringLiteral("select count(*) from %1 where ID = 60 and %2").arg(table, stored)), 1);
}

// Tab out of a number editor holding "1.5x": refused with one message, focus back in the editor,
// and no second message on İptal.
void TestCatalogues::refusedNumberSaysWhyOnLeavingByKeyboard() {
    TFrm_DataModule& m = session_->clinic();
    folder_->exec({"UPDATE TAHLIL_TANIM SET EN_DUSUK = NULL WHERE ID = 60"});
    m.Tbl_Tahlil_Tanim.open();
    QVERIFY(m.Tbl_Tahlil_Tanim.locate("ID", 60));
    m.Tbl_Tahlil_Tanim.edit();
    QString textAfter;
    QVariant valueAfter;
    bool focusKept = false;
    gui_->onNextWindow([&](QDialog* entry) {
        // The form is made active and the editor focused for real, since leaving by Tab depends on
        // focus moving.
        QApplication::setActiveWindow(entry);
        QVERIFY(QTest::qWaitForWindowActive(entry));
        auto* edit = entry->findChild<QLineEdit*>("EN_DUSUK");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        // Typed a key at a time, so "1.5" is a whole number before the "x" arrives.
        fixture::GuiDriver::typeKeys(edit, "1.5x");
        QTest::keyClick(edit, Qt::Key_Tab);
        // QTRY waits, since the message may come after the Tab has been handled.
        QTRY_COMPARE(gui_->shown().size(), 1);
        focusKept = edit->hasFocus();
        textAfter = edit->text();
        valueAfter = m.Tbl_Tahlil_Tanim.value("EN_DUSUK");
        gui_->click(entry, "btnIptal");
    });
    TFrm_Laboratuvar_Tanim entry;
    modal::run(entry);
    QCOMPARE(gui_->shown().value(0).title, QStringLiteral("Bilgi"));
    QCOMPARE(textAfter, QStringLiteral("1.5x"));
    QVERIFY(focusKept);                   // back in the editor, for correction
    QCOMPARE(valueAfter.toDouble(), 1.5); // "1.5" was a number on the way; "1.5x" never was
    QCOMPARE(gui_->shown().size(), 1);    // İptal does not ask again
}

void TestCatalogues::textEditorsStopAtTheColumnLength_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length"); // as the table declares it
    // Each row: the editor kind, the PERSONEL field, and its declared length.
    QTest::newRow("name") << false << "ADI_SOYADI" << 100;
    QTest::newRow("phone") << false << "GSM" << 30;
    QTest::newRow("phone in a multi-line editor") << true << "GSM" << 30;
}

// A bound editor stops at the column's declared length, in the editor and in the dataset, and the
// cut value posts without error.
void TestCatalogues::textEditorsStopAtTheColumnLength() {
    QFETCH(bool, memo);
    QFETCH(QString, field);
    QFETCH(int, length);
    TFrm_DataModule& m = session_->clinic();
    m.Tbl_Personel.open();
    QVERIFY(m.Tbl_Personel.locate("ID", 1));
    QWidget window;
    // A bare window holding only the bound editor, with no entry form around it.
    auto* layout = new QVBoxLayout(&window);
    // The static_casts assume MemoEdit is a QPlainTextEdit and TextEdit a QLineEdit.
    QWidget* editor = memo ? static_cast<QWidget*>(new bound::MemoEdit(m.Tbl_Personel, field, &window))
                           : new bound::TextEdit(m.Tbl_Personel, field, &window);
    layout->addWidget(editor);
    window.show();
    editor->setFocus();
    if (!memo)
        static_cast<QLineEdit*>(editor)->selectAll();
    else
        static_cast<QPlainTextEdit*>(editor)->selectAll();
    // length - 1 copies of "ş" and three more letters: length + 2 characters, of which only the
    // first length stay.
    const QString typed = QString(length - 1, u'ş') + QStringLiteral("İıÖ");
    fixture::GuiDriver::typeKeys(editor, typed);
    const QString kept = typed.left(length);
    QCOMPARE(memo ? static_cast<QPlainTextEdit*>(editor)->toPlainText()
                  : static_cast<QLineEdit*>(editor)->text(),
             kept);
    // The dataset already holds the cut text before any post.
    QCOMPARE(m.Tbl_Personel.value(field).toString(), kept);
    m.Tbl_Personel.post(); // no truncation error from the server
    // Committed retaining, so committed() on the list transaction sees the row while Tr_Diger
    // stays open.
    m.Tr_Diger.commitRetaining();
    QCOMPARE(committed(
                 QStringLiteral("select count(*) from PERSONEL where ID = 1 and %1 = '%2'").arg(field, kept)),
             1);
}

// ---- Orders of actions while a change is pending, with a second workstation ----
//
// Every catalogue grid window and every catalogue list window (with its entry form) plays each order
// below on three seeded rows of its table, "Alfa", "Beta" and "Gama", while another workstation on
// the same database may change, delete or lock them. Afterwards the stored rows are read back:
// only the rows the user edited and saved changed, nothing unsaved was committed, the window's
// dataset holds what is stored, and a refused save said so in Turkish and kept what was typed.
// A new window is one more line of kGridWindows or kListWindows; a new order one more of the orders.

namespace {

// Fixed IDs of the three seeded rows; seedRows deletes and reinserts them for each data row.
const int kAlfa = 301, kBeta = 302, kGama = 303;
using Rows = QMap<int, QString>; // ID -> name

// A second workstation: its own attachment to the company database and its own transaction.
class OtherWorkstation {
  public:
    // A connection of its own, so an UPDATE it leaves uncommitted holds a lock the windows'
    // transactions run into.
    explicit OtherWorkstation(const QString& database) {
        connection_.open(database, fixture::account());
        tr_ = std::make_unique<fb::Transaction>(connection_);
    }
    // The transaction ends before the connection it runs on.
    ~OtherWorkstation() { tr_.reset(); }
    void run(const QString& sql) {
        fb::Statement st(*tr_, sql);
        st.execute();
    }
    // Retaining, so the same transaction serves the order's next statement.
    void commit() { tr_->commitRetaining(); }
    // Ends an uncommitted change and the lock it held; ordersOfActions also calls it at the end of
    // each row.
    void rollback() { tr_->rollbackRetaining(); }

  private:
    fb::Connection connection_;
    std::unique_ptr<fb::Transaction> tr_;
};

// Rows of a table as committed, read by a transaction of their own.
Rows storedRows(const QString& table, const QString& field) {
    // A transaction of its own on the module's database, committed after the read.
    fb::Transaction tr(TFrm_DataModule::instance()->Database);
    fb::Statement st(tr, QStringLiteral("select ID, %1 from %2").arg(field, table));
    st.execute();
    Rows rows;
    while (st.fetch())
        rows.insert(st.value(0).toInt(), st.value(1).toString());
    tr.commit();
    return rows;
}

// The rows a dataset holds now.
Rows datasetRows(data::Dataset& ds, const QString& field) {
    Rows rows;
    // fetchAll first, so fetchedCount covers every row and not only those fetched so far.
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r)
        rows.insert(ds.value(r, ds.fieldIndex("ID")).toInt(), ds.value(r, ds.fieldIndex(field)).toString());
    return rows;
}

// What one order left behind.
struct Expect {
    // Defaults: nothing added, no refusal, no delete question.
    Expect(Rows seeds, QStringList added = {}, QString refusal = {}, int questions = 0)
        : seeds(std::move(seeds)), added(std::move(added)), refusal(std::move(refusal)),
          questions(questions) {}
    Rows seeds;        // kAlfa, kBeta, kGama as stored afterwards; a missing key is a deleted row
    QStringList added; // names of rows that are new
    QString refusal;   // part of the refusal shown; empty when nothing was refused
    int questions;     // delete questions asked
};

// What an order does, on a grid window or on a list window and its entry form.
struct Play {
    const fixture::GuiDriver& gui;
    OtherWorkstation& other;
    QString table, field;
    QDialog* window = nullptr;
    DataGrid* grid = nullptr;
    // Turned false by a refusal that closed the window or lost the typed text; it never turns true
    // again.
    bool keptTyped = true; // what was typed was still there after each refusal

    QTableView* view() const { return grid->bandView(DataGrid::Middle); }
    // -1 when the name is not in the grid.
    int visibleRowOf(const QString& name) const { return column(grid, field).indexOf(name); }
    // Clicks the row's name cell, as the user moves in the list.
    void select(const QString& name) const {
        const int row = visibleRowOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        const QModelIndex cell = view()->model()->index(row, grid->columnOf(field));
        // Scrolled into view first, so the click at the cell's centre lands on it and the grid's
        // own row change runs as for a user.
        view()->scrollTo(cell);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(cell).center());
    }
    // Grid windows: types a new name into a row's cell.
    void typeInto(const QString& name, const QString& text) const {
        select(name);
        typeHere(text);
    }
    void typeHere(const QString& text) const {
        QTableView* v = view();
        // Opens an editor when the current cell has none, then replaces its whole text.
        if (!v->indexWidget(v->currentIndex()))
            v->edit(v->currentIndex());
        auto* cell = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
        QVERIFY(cell);
        cell->selectAll();
        fixture::GuiDriver::typeKeys(cell, text);
    }
    // %1 and %2 become the table and the name field; the caller has already added the ID to the
    // template.
    void otherDoes(const QString& sqlTemplate) const { other.run(sqlTemplate.arg(table, field)); }
    // After a refusal: the window is open and `typed` is still what the row holds.
    void checkKept(data::Dataset& ds, const QString& typed) {
        // AND-ed in, so one failed refusal in an order is not hidden by a later one.
        keptTyped = keptTyped && window->isVisible() && ds.value(field).toString() == typed;
    }
};

// For TUR with ID 302 this becomes UPDATE TUR SET TUR = 'Başka' WHERE ID = 302.
const QString kRename = QStringLiteral("UPDATE %1 SET %2 = 'Başka' WHERE ID = ");
const QString kDelete = QStringLiteral("DELETE FROM %1 WHERE ID = ");

// A null pointer leaves that ID out, meaning the row must be gone afterwards.
Rows seeds(const char* alfa, const char* beta, const char* gama) {
    Rows rows;
    if (alfa)
        rows.insert(kAlfa, QString::fromUtf8(alfa));
    if (beta)
        rows.insert(kBeta, QString::fromUtf8(beta));
    if (gama)
        rows.insert(kGama, QString::fromUtf8(gama));
    return rows;
}

struct Order {
    const char* name;
    std::function<void(Play&)> play;
    Expect expect;
};

// Only for grid orders, where p.window is a CatalogueGridWindow.
CatalogueGridWindow& gridWindow(const Play& p) {
    return *static_cast<CatalogueGridWindow*>(p.window);
}

const QList<Order>& gridOrders() {
    using P = Play;
    // Static, built once, so ordersOfActions_data and ordersOfActions index the same list.
    static const QList<Order> orders{
        {"type, move, İptal",
         [](P& p) {
             // The typed name is still pending when İptal is clicked, so all three rows stay as
             // seeded.
             p.typeInto("Alfa", "Yeni ad");
             p.select("Beta");
             p.gui.click(p.window, "btnIptal");
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"type, move, Kaydet",
         [](P& p) {
             // Moving to Beta and then Kaydet stores Alfa's new name.
             p.typeInto("Alfa", "Yeni ad");
             p.select("Beta");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Yeni ad", "Beta", "Gama")}},
        {"type, Kaydet",
         [](P& p) {
             p.typeInto("Gama", "Yeni ad");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Alfa", "Beta", "Yeni ad")}},
        {"type, Kayıt Ekle, type, Kaydet",
         [](P& p) {
             p.typeInto("Alfa", "Yeni ad");
             // Kayıt Ekle after typing into Alfa; Kaydet stores both the rename and the new
             // "Eklenen" row.
             p.gui.click(p.window, "btnKayitEkle");
             p.typeHere("Eklenen");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Yeni ad", "Beta", "Gama"), {"Eklenen"}}},
        {"Kayıt Ekle, type, İptal",
         [](P& p) {
             p.gui.click(p.window, "btnKayitEkle");
             p.typeHere("Eklenen");
             p.gui.click(p.window, "btnIptal");
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"type, Kayıt Sil answered No, Kaydet",
         [](P& p) {
             p.typeInto("Alfa", "Yeni ad");
             p.gui.answer(QMessageBox::No);
             // With No, Alfa stays and its typed name is still saved; the question counts once.
             p.gui.click(p.window, "btnKayitSil");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Yeni ad", "Beta", "Gama"), {}, {}, 1}},
        {"type, Kayıt Sil, Kaydet",
         [](P& p) {
             p.typeInto("Alfa", "Yeni ad");
             p.gui.answer(QMessageBox::Yes);
             // The delete wins over the typed name: Alfa is gone after Kaydet.
             p.gui.click(p.window, "btnKayitSil");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds(nullptr, "Beta", "Gama"), {}, {}, 1}},
        {"type, Escape, Kaydet",
         [](P& p) {
             p.typeInto("Alfa", "Yeni ad");
             // The first Escape goes to the cell editor and drops the typed text; the second goes
             // to the window, which stays open, so Kaydet has nothing new to store.
             QTest::keyClick(p.view()->indexWidget(p.view()->currentIndex()), Qt::Key_Escape);
             QTest::keyClick(p.window, Qt::Key_Escape);
             QVERIFY(p.window->isVisible()); // it closes only through its buttons
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"type, window closed",
         [](P& p) {
             p.typeInto("Alfa", "Yeni ad");
             // Closing the window without its buttons keeps nothing typed.
             p.window->close();
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"Kayıt Sil, window closed",
         [](P& p) {
             p.select("Beta");
             p.gui.answer(QMessageBox::Yes);
             p.gui.click(p.window, "btnKayitSil");
             // A pending delete is not kept when the window is closed without Kaydet.
             p.window->close();
         },
         {seeds("Alfa", "Beta", "Gama"), {}, {}, 1}},
        {"other renames another row, type, Kaydet",
         [](P& p) {
             // The rename of Beta is committed elsewhere first; Kaydet of Alfa must leave "Başka"
             // in place.
             p.otherDoes(kRename + QString::number(kBeta));
             p.other.commit();
             p.typeInto("Alfa", "Yeni ad");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Yeni ad", "Başka", "Gama")}},
        {"other deletes the row, type, Kaydet",
         [](P& p) {
             // Alfa is deleted and committed elsewhere while the grid still shows it; Kaydet is
             // refused with "silinmiş" and the typed name stays for the İptal that follows.
             p.otherDoes(kDelete + QString::number(kAlfa));
             p.other.commit();
             p.typeInto("Alfa", "Yeni ad");
             p.gui.click(p.window, "btnKaydet");
             p.checkKept(gridWindow(p).dataset(), "Yeni ad");
             p.gui.click(p.window, "btnIptal");
         },
         {seeds(nullptr, "Beta", "Gama"), {}, "silinmiş"}},
        {"type, other deletes the row, move",
         [](P& p) {
             // The deletion elsewhere comes while the edit is pending; moving to Beta is enough to
             // be refused.
             p.typeInto("Alfa", "Yeni ad");
             p.otherDoes(kDelete + QString::number(kAlfa));
             p.other.commit();
             p.select("Beta");
             p.gui.click(p.window, "btnIptal");
         },
         {seeds(nullptr, "Beta", "Gama"), {}, "silinmiş"}},
        {"other locks the row, type, Kaydet, lock ends, Kaydet",
         [](P& p) {
             // An uncommitted rename elsewhere holds Alfa locked: the first Kaydet is refused with
             // "kullanılıyor" and keeps the text; once the rollback ends the lock, the second
             // Kaydet stores "Yeni ad".
             p.otherDoes(kRename + QString::number(kAlfa));
             p.typeInto("Alfa", "Yeni ad");
             p.gui.click(p.window, "btnKaydet");
             p.checkKept(gridWindow(p).dataset(), "Yeni ad");
             p.other.rollback();
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Yeni ad", "Beta", "Gama"), {}, "kullanılıyor"}},
        {"other locks a row, Kayıt Sil on it, Kaydet",
         [](P& p) {
             // Deleting a locked row is refused with "kullanılıyor", and after the lock ends
             // Kaydet leaves Beta stored.
             p.otherDoes(kRename + QString::number(kBeta));
             p.select("Beta");
             p.gui.answer(QMessageBox::Yes);
             p.gui.click(p.window, "btnKayitSil");
             p.other.rollback();
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Alfa", "Beta", "Gama"), {}, "kullanılıyor", 1}},
        {"other deletes a row, Kayıt Sil on it, Kaydet",
         [](P& p) {
             // Deleting a row already gone elsewhere is not refused: Beta is gone, and only the
             // question is shown.
             p.otherDoes(kDelete + QString::number(kBeta));
             p.other.commit();
             p.select("Beta");
             p.gui.answer(QMessageBox::Yes);
             p.gui.click(p.window, "btnKayitSil");
             p.gui.click(p.window, "btnKaydet");
         },
         {seeds("Alfa", nullptr, "Gama"), {}, {}, 1}},
    };
    return orders;
}

struct GridWindowRow {
    const char* window;
    const char* table; // its name column is named as the table
};

// Window classes and their tables; the name column is named as the table.
const GridWindowRow kGridWindows[] = {{"TFrm_Hasta_Tur", "TUR"},
                                      {"TFrm_Hasta_Irk", "IRK"},
                                      {"TFrm_Hasta_Renk", "RENK"},
                                      {"TFrm_Hasta_Tipi", "HASTA_TIPI"},
                                      {"TFrm_Muayene_Sekli", "MUAYENE_SEKLI"}};

// List windows: the user's actions go through the entry form opened on the list's row.
// Leaves a window still open at the end of an order, whatever the order left behind.
void leave(const fixture::GuiDriver& gui, QDialog* w, const char* button) {
    // First the given button; if the window is still open, for example after a refused save,
    // QDialog::reject is called without the window's own override.
    if (w->isVisible())
        gui.click(w, QLatin1String(button));
    if (w->isVisible())
        w->QDialog::reject();
}

void change(Play& p, const QString& name, const std::function<void(QDialog*)>& inForm) {
    // Maps the name's visible row back to its source row before making it current.
    p.grid->setCurrentSourceRow(p.grid->sourceRowOf(p.visibleRowOf(name)));
    // Registered before the click that opens the form; after inForm, a form still open is left
    // with İptal.
    p.gui.onNextWindow([&](QDialog* form) {
        inForm(form);
        leave(p.gui, form, "btnIptal");
    });
    p.gui.click(p.window, "btnDegistir");
}

void add(Play& p, const std::function<void(QDialog*)>& inForm) {
    p.gui.onNextWindow([&](QDialog* form) {
        inForm(form);
        leave(p.gui, form, "btnIptal");
    });
    p.gui.click(p.window, "btnKayitEkle");
}

void retypeName(const Play& p, QDialog* form, const QString& text) {
    fixture::GuiDriver::retype(form, p.field, text);
}

// Assumes the form is a CatalogueEntryForm.
data::Dataset& formDataset(QDialog* form) {
    return static_cast<CatalogueEntryForm*>(form)->dataset();
}

const QList<Order>& listOrders() {
    using P = Play;
    // Static, built once, for the same index reason as the grid orders.
    static const QList<Order> orders{
        {"Değiştir, type, İptal",
         [](P& p) {
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 p.gui.click(f, "btnIptal");
             });
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"Değiştir, type, Kaydet",
         [](P& p) {
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 p.gui.click(f, "btnKaydet");
             });
         },
         {seeds("Yeni ad", "Beta", "Gama")}},
        {"Kayıt Ekle, type, İptal",
         [](P& p) {
             add(p, [&](QDialog* f) {
                 retypeName(p, f, "Eklenen");
                 p.gui.click(f, "btnIptal");
             });
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"Kayıt Ekle, type, Kaydet",
         [](P& p) {
             add(p, [&](QDialog* f) {
                 retypeName(p, f, "Eklenen");
                 p.gui.click(f, "btnKaydet");
             });
         },
         {seeds("Alfa", "Beta", "Gama"), {"Eklenen"}}},
        {"Değiştir, type, form closed",
         [](P& p) {
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 // Closing the form without its buttons keeps nothing typed.
                 f->close();
             });
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"Kayıt Ekle, type, form closed",
         [](P& p) {
             add(p, [&](QDialog* f) {
                 retypeName(p, f, "Eklenen");
                 f->close();
             });
         },
         {seeds("Alfa", "Beta", "Gama")}},
        {"Değiştir, type, Escape, Kaydet",
         [](P& p) {
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 // Escape leaves the form open, and Kaydet afterwards stores the retyped name.
                 QTest::keyClick(f, Qt::Key_Escape);
                 QVERIFY(f->isVisible());
                 p.gui.click(f, "btnKaydet");
             });
         },
         {seeds("Yeni ad", "Beta", "Gama")}},
        {"Kayıt Sil answered No",
         [](P& p) {
             // With No, Beta stays; the question counts once.
             p.grid->setCurrentSourceRow(p.grid->sourceRowOf(p.visibleRowOf("Beta")));
             p.gui.answer(QMessageBox::No);
             p.gui.click(p.window, "btnKayitSil");
         },
         {seeds("Alfa", "Beta", "Gama"), {}, {}, 1}},
        {"other renames another row, Değiştir, type, Kaydet",
         [](P& p) {
             p.otherDoes(kRename + QString::number(kBeta));
             p.other.commit();
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 p.gui.click(f, "btnKaydet");
             });
         },
         {seeds("Yeni ad", "Başka", "Gama")}},
        {"other deletes the row, Değiştir, type, Kaydet",
         [](P& p) {
             p.otherDoes(kDelete + QString::number(kAlfa));
             p.other.commit();
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 p.gui.click(f, "btnKaydet");
                 // After the refused save the form must still be open and still hold what was
                 // typed.
                 p.keptTyped = f->isVisible() && formDataset(f).value(p.field).toString() == "Yeni ad";
                 p.gui.click(f, "btnIptal");
             });
         },
         {seeds(nullptr, "Beta", "Gama"), {}, "silinmiş"}},
        {"other locks the row, Değiştir, type, Kaydet, lock ends, Kaydet",
         [](P& p) {
             p.otherDoes(kRename + QString::number(kAlfa));
             change(p, "Alfa", [&](QDialog* f) {
                 retypeName(p, f, "Yeni ad");
                 p.gui.click(f, "btnKaydet");
                 p.keptTyped = f->isVisible() && formDataset(f).value(p.field).toString() == "Yeni ad";
                 // The rollback ends the lock, so the second Kaydet in the same form stores the
                 // name.
                 p.other.rollback();
                 p.gui.click(f, "btnKaydet");
             });
         },
         {seeds("Yeni ad", "Beta", "Gama"), {}, "kullanılıyor"}},
        {"other locks a row, Kayıt Sil on it",
         [](P& p) {
             p.otherDoes(kRename + QString::number(kBeta));
             p.grid->setCurrentSourceRow(p.grid->sourceRowOf(p.visibleRowOf("Beta")));
             p.gui.answer(QMessageBox::Yes);
             // The list's delete goes straight to the database, so the lock refuses it with
             // "kullanılıyor" and Beta stays.
             p.gui.click(p.window, "btnKayitSil");
             p.other.rollback();
         },
         {seeds("Alfa", "Beta", "Gama"), {}, "kullanılıyor", 1}},
        {"other deletes a row, Kayıt Sil on it",
         [](P& p) {
             p.otherDoes(kDelete + QString::number(kBeta));
             p.other.commit();
             p.grid->setCurrentSourceRow(p.grid->sourceRowOf(p.visibleRowOf("Beta")));
             p.gui.answer(QMessageBox::Yes);
             // Deleting a row already gone elsewhere brings no refusal; only the question is
             // counted.
             p.gui.click(p.window, "btnKayitSil");
         },
         {seeds("Alfa", nullptr, "Gama"), {}, {}, 1}},
    };
    return orders;
}

struct ListWindowRow {
    CatalogueList list;
    const char* table;
    const char* field;
};

// List windows with their tables and name fields.
const ListWindowRow kListWindows[] = {{CatalogueList::Asi, "ASI_TANIM", "ASI_ADI"},
                                      {CatalogueList::Parazit, "PARAZIT_TANIM", "PARAZIT_ADI"},
                                      {CatalogueList::Ilac, "ILAC_TANIM", "ILAC_ADI"},
                                      {CatalogueList::Laboratuvar, "TAHLIL_TANIM", "TANIM"},
                                      {CatalogueList::Operasyon, "OPERASYON_TANIM", "OPERASYON"},
                                      {CatalogueList::SarfMalzeme, "SMLZ_TANIM", "SARF_MALZEME"},
                                      {CatalogueList::Personel, "PERSONEL", "ADI_SOYADI"}};

// Deletes the three IDs first, so whatever the last order left on them is replaced by the same
// three names.
void seedRows(const fixture::DataFolder& folder, const QString& table, const QString& field) {
    folder.exec({QStringLiteral("DELETE FROM %1 WHERE ID BETWEEN %2 AND %3").arg(table).arg(kAlfa).arg(kGama),
                 QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, 'Alfa')").arg(table, field).arg(kAlfa),
                 QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, 'Beta')").arg(table, field).arg(kBeta),
                 QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, 'Gama')").arg(table, field).arg(kGama)});
}

} // namespace

void TestCatalogues::ordersOfActions_data() {
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("order");
    // Each grid window with each grid order, then each list window with each list order: 5 × 16
    // grid rows and 7 × 13 list rows, tagged like "TFrm_Hasta_Tur: type, move, İptal".
    for (int w = 0; w < int(std::size(kGridWindows)); ++w)
        for (int o = 0; o < gridOrders().size(); ++o)
            QTest::addRow("%s: %s", kGridWindows[w].window, gridOrders()[o].name) << true << w << o;
    for (int w = 0; w < int(std::size(kListWindows)); ++w)
        for (int o = 0; o < listOrders().size(); ++o)
            QTest::addRow("%s: %s", kListWindows[w].table, listOrders()[o].name) << false << w << o;
}

void TestCatalogues::ordersOfActions() {
    QFETCH(bool, grid);
    QFETCH(int, window);
    QFETCH(int, order);
    const QString table = QLatin1String(grid ? kGridWindows[window].table : kListWindows[window].table);
    // For grid windows the field is the table name too.
    const QString field = QLatin1String(grid ? kGridWindows[window].table : kListWindows[window].field);
    const Order& o = (grid ? gridOrders() : listOrders())[order];
    seedRows(*folder_, table, field);
    // Taken after seeding, so it holds the three seeds and every other row of the table.
    const Rows before = storedRows(table, field);
    // A new second workstation for each data row, on the company database.
    OtherWorkstation other(folder_->created().companyDatabase);
    Play play{*gui_, other, table, field};
    data::Dataset* dataset = nullptr;
    const auto steps = [&](QDialog* w) {
        play.window = w;
        play.grid = gridOf(w);
        o.play(play);
        play.window = w;
        // Whatever state the order left, the window is closed before the checks.
        leave(*gui_, w, grid ? "btnIptal" : "btnKapat");
    };
    if (grid) {
        auto w = makeGridWindow(QLatin1String(kGridWindows[window].window));
        dataset = &w->dataset();
        gui_->onNextWindow(steps);
        modal::run(*w);
    } else {
        gui_->onNextWindow([&](QDialog* w) {
            dataset = &static_cast<CatalogueListWindow*>(w)->dataset();
            steps(w);
        });
        openCatalogueList(nullptr, kListWindows[window].list);
    }
    // Drops anything the other workstation left uncommitted, such as a lock it never released,
    // before the stored rows are read.
    other.rollback();

    // Only what the user saved changed; the rows the other workstation wrote are as it left them.
    const Rows after = storedRows(table, field);
    // Every row stored before, with the three seeded IDs replaced by the order's expected seeds;
    // for "type, Kayıt Sil, Kaydet" that leaves Beta and Gama and no 301.
    Rows expected = before;
    for (int id : {kAlfa, kBeta, kGama})
        expected.remove(id);
    expected.insert(o.expect.seeds);
    QStringList added;
    Rows unchangedOrNamed;
    // Rows stored before keep their IDs and are compared as a map; any other ID is a new row, and
    // only its name counts since its key comes from a generator.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.contains(it.key()))
            unchangedOrNamed.insert(it.key(), it.value());
        else
            added << it.value();
    }
    QCOMPARE(unchangedOrNamed, expected);
    added.sort();
    QStringList addedExpected = o.expect.added;
    // Both sides sorted, since the order new rows come back in is not fixed.
    addedExpected.sort();
    QCOMPARE(added, addedExpected);
    // What the window's dataset shows is what is stored.
    QVERIFY(dataset);
    // The window's dataset must hold exactly what is stored, new rows included.
    QCOMPARE(datasetRows(*dataset, field), after);
    // A refusal is said in Turkish, once, and what was typed stays for another try.
    const QList<msg::testing::Shown> shown = gui_->shown();
    QStringList refusals;
    int questions = 0;
    // Every message other than the delete question counts as a refusal.
    for (const auto& m : shown) {
        if (m.text == QStringLiteral("Seçili kaydı silmek istiyor musunuz?"))
            ++questions;
        else
            refusals << m.text;
    }
    QCOMPARE(questions, o.expect.questions);
    if (o.expect.refusal.isEmpty()) {
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join('\n')));
    } else {
        // Exactly one refusal, holding the expected Turkish word.
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals[0].contains(o.expect.refusal), qPrintable(refusals[0]));
    }
    QVERIFY(play.keptTyped);
}

// Pictures of one list window, one entry form and one grid window, for a person to look at:
// MOLVENA_SCREENSHOTS=<folder>, best under Xvfb with the xcb platform.
void TestCatalogues::screenshots() {
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    // One flag per picture, all checked at the end.
    bool saved[3] = {};
    gui_->onNextWindow([&](QDialog* list) {
        // A short wait so the window has painted before grab.
        QTest::qWait(200);
        saved[0] = list->grab().save(folder + "/catalogue_list.png");
        gui_->onNextWindow([&](QDialog* entry) {
            QTest::qWait(200);
            saved[1] = entry->grab().save(folder + "/catalogue_entry_form.png");
            gui_->click(entry, "btnIptal");
        });
        gui_->click(list, "btnDegistir");
        gui_->click(list, "btnKapat");
    });
    openCatalogueList(nullptr, CatalogueList::Laboratuvar);
    runGridWindow(*gui_, "TFrm_Muayene_Sekli", [&](QDialog* w, DataGrid*) {
        QTest::qWait(200);
        saved[2] = w->grab().save(folder + "/catalogue_grid_window.png");
    });
    QVERIFY(saved[0] && saved[1] && saved[2]);
}

// A main of its own instead of QTEST_MAIN, so the tests run under this program's Application
// object.
int main(int argc, char** argv) {
    Application app(argc, argv); // its error display shows what the database refuses
    TestCatalogues test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_catalogues.moc"
