/*
 * Drives the patient card dialog through a GuiDriver against a shared data folder, and checks what
 * each action writes to the database and what it shows. initTestCase seeds species, patients and
 * pick-list rows once. init gives every test a fresh driver and signed-in session, and cleanup
 * drops both and clears the session-wide card mode so one test's mode cannot leak into the next.
 * Tests usually place the card dataset on a row through the patients:: helpers, set the card mode,
 * then let runCard act on the open dialog through a lambda. Afterwards they check the driver's
 * recorded message boxes and count rows through committed.
 */
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "fb/statement.h"
#include "fixture/card_run.h"
#include "fixture/cut_capitals.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "patients/documents_tab.h"
#include "patients/hasta_karti.h"
#include "patients/kayit_bilgisi.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/bound_editors.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"
#include "widgets/property_list.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using fixture::GuiDriver;

// Each private slot is one QtTest case, run in declaration order between init and cleanup.
class TestPatientCard : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newPatientTypedAndSaved();
    void duplicateEarNumberKeepsTheCardOpenOnTheField();
    void viewModeCannotSave();
    void speciesChangeWrittenAtOnceAndCancelLeavesNoPatient();
    void recordInformationShowsTheStamps();
    void enterMovesOnFromMemosAndButtons();
    void goingToACardFromAList();
    void listsMadeWhenTheirTabIsFirstShown();
    void printCommandsNeedTheAdministratorRight();
    void documentPathTheDatabaseCannotHoldRefused_data();
    void documentPathTheDatabaseCannotHoldRefused();
    void pickListsEmptiedByDelete();
    void capitalsWholeOnEveryTab_data();
    void capitalsWholeOnEveryTab();
    void screenshots();

  private:
    // Runs the card on the prepared patient row with `steps`; whatever happens it is left.
    int committed(const QString& sql);
    // Lives for the whole test case, so rows changed by one test are seen by the next unless the
    // test puts them back.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Made fresh in init and destroyed in cleanup before gui_.
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
};

// Patient 1 has ear number K1 and species 1, patient 2 has K2 and no species, and patient 3 has
// all four pick lists filled. The generator is set to 10 so ids drawn for new patients stay clear
// of the seeded 1 to 3.
void TestPatientCard::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO, TUR_ID) VALUES (1, 'Boncuk', 'K1', 1)",
        "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (2, 'Pamuk', 'K2')",
        "INSERT INTO HASTA_TIPI (ID, HASTA_TIPI) VALUES (1, 'Ev Hayvanı')",
        "INSERT INTO IRK (ID, IRK) VALUES (1, 'Tekir')",
        "INSERT INTO RENK (ID, RENK) VALUES (1, 'Beyaz')",
        "INSERT INTO HASTA (ID, HASTA_ADI, HASTA_TIPI, TUR_ID, IRK_ID, RENK_ID) VALUES (3, 'Tarçın', 1, 1, "
        "1, 1)",
        "SET GENERATOR GEN_HASTA_ID TO 10",
    });
}

void TestPatientCard::init() {
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestPatientCard::cleanup() {
    session_.reset();
    gui_.reset();
    // PatientCardMode is session-wide state that several tests set, so it is reset here and not
    // left to the next test.
    session::PatientCardMode.clear();
}

int TestPatientCard::committed(const QString& sql) {
    fb::Statement count(session_->clinic().Tr_Liste, sql);
    return count.scalar().toInt();
}

// The list's row count is taken before the save, so the +1 afterwards shows the open list was
// reloaded and not merely left as it was.
void TestPatientCard::newPatientTypedAndSaved() {
    TFrm_DataModule& m = session_->clinic();
    m.Tbl_Hasta_Liste.open();
    const int listed = m.Tbl_Hasta_Liste.recordCount();
    // beginNewPatient prepares a new card row. The New mode must be set before runCard so the
    // dialog opens as a new card.
    patients::beginNewPatient(m);
    session::PatientCardMode.set(session::CardMode::New);
    bool closed = false;
    fixture::runCard(*gui_, [&](QDialog* card) {
        GuiDriver::type(card, "HASTA_ADI", "Şirin");
        GuiDriver::type(card, "HS_ADI_UNVANI", "İbrahim Çağlar");
        GuiDriver::click(card, "btnKaydet");
        // Read inside the lambda because the dialog may no longer exist once runCard returns.
        closed = !card->isVisible();
    });
    QVERIFY(closed);
    QVERIFY(gui_->shown().isEmpty());
    // The ear number was left untouched, so the saved row must hold null there, not empty text.
    QCOMPARE(
        committed("select count(*) from HASTA where HASTA_ADI = 'Şirin' and HS_ADI_UNVANI = 'İbrahim Çağlar' "
                  "and KULAK_NO is null"),
        1);
    QCOMPARE(m.Tbl_Hasta_Liste.recordCount(), listed + 1); // the open list was refreshed
    // A successful save puts the mode back to Change and closes the card dataset.
    QCOMPARE(session::PatientCardMode.get(), session::CardMode::Change);
    QVERIFY(!m.Tbl_Hasta_Karti.isOpen());
}

// Patient 2 is given K1, which already belongs to patient 1. The first save must be refused with
// the dialog left open and focus back on the ear field. The second save, with the unused K3, goes
// through.
void TestPatientCard::duplicateEarNumberKeepsTheCardOpenOnTheField() {
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 2));
    bool stayed = false, focused = false;
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* ear = GuiDriver::find<QLineEdit>(card, "KULAK_NO");
        // The selection makes the typed text replace K2 instead of being added to it.
        ear->selectAll();
        GuiDriver::type(card, "KULAK_NO", "K1");
        GuiDriver::click(card, "btnKaydet");
        stayed = card->isVisible();
        focused = card->focusWidget() == ear;
        ear->selectAll();
        GuiDriver::type(card, "KULAK_NO", "K3");
        GuiDriver::click(card, "btnKaydet");
    });
    QVERIFY(stayed);
    QVERIFY(focused);
    QCOMPARE(gui_->shownTexts(), QStringList{"Kulak No Kullanımda ! "});
    QCOMPARE(committed("select count(*) from HASTA where ID = 2 and KULAK_NO = 'K3'"), 1);
    // Puts patient 2 back to its seeded number, because the folder outlives this test.
    folder_->exec({"UPDATE HASTA SET KULAK_NO = 'K2' WHERE ID = 2"});
}

// In View mode typed text must never reach the database: the save button is disabled, and a direct
// save() call also leaves the dialog open and the name still Boncuk.
void TestPatientCard::viewModeCannotSave() {
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::openPatient(m, 1));
    session::PatientCardMode.set(session::CardMode::View);
    bool saveEnabled = true;
    fixture::runCard(*gui_, [&](QDialog* card) {
        GuiDriver::type(card, "HASTA_ADI", " değişti");
        saveEnabled = GuiDriver::find<QPushButton>(card, "btnKaydet")->isEnabled();
        static_cast<TFrm_Hasta_Karti*>(card)->save(); // even called directly
        QVERIFY(card->isVisible());
    });
    QVERIFY(!saveEnabled);
    QCOMPARE(committed("select count(*) from HASTA where ID = 1 and HASTA_ADI = 'Boncuk'"), 1);
}

// Picking a species on a new card writes the row at once into the card's Tr_Kayit transaction.
// Cancelling must then undo that write, so the committed HASTA count ends where it started.
void TestPatientCard::speciesChangeWrittenAtOnceAndCancelLeavesNoPatient() {
    TFrm_DataModule& m = session_->clinic();
    const int before = committed("select count(*) from HASTA");
    patients::beginNewPatient(m);
    const int id = m.Tbl_Hasta_Karti.value("ID").toInt();
    session::PatientCardMode.set(session::CardMode::New);
    int writtenInCard = -1;
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* species = GuiDriver::find<bound::LookupEdit>(card, "TUR_ID_lookup");
        emit species->combo()->activated(species->combo()->findText("Köpek"));
        // Checked with QTRY because the write happens after the activation has been handled, not
        // within emit.
        QTRY_COMPARE(m.Tbl_Hasta_Karti.state(), data::Dataset::State::Edit);
        fb::Statement inCard(
            m.Tr_Kayit, QStringLiteral("select count(*) from HASTA where ID = %1 and TUR_ID = 2").arg(id));
        // The assignment sits inside QTRY so the last value read is kept for the check after
        // runCard returns.
        QTRY_COMPARE((writtenInCard = inCard.scalar().toInt()), 1);
        // The answer is queued before the click because the confirmation box blocks until
        // answered.
        gui_->answer(QMessageBox::No);
        GuiDriver::click(card, "btnIptal"); // No: nothing happens
        QVERIFY(card->isVisible());
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(card, "btnIptal");
    });
    QCOMPARE(writtenInCard, 1);
    // Two identical prompts, one per İptal click: the No answer and the Yes answer.
    QCOMPARE(gui_->shownTexts(), QStringList(2, "İşlemleri kaydetmeden çıkmak istiyor musunuz?"));
    QCOMPARE(committed("select count(*) from HASTA"), before);
}

// The info window lists four rows. Index 3 holds the signed-in user's name and index 2 the change
// stamp set by editPatient. Indexes 0 and 1 stay empty because patient 1 was seeded directly,
// never through an add.
void TestPatientCard::recordInformationShowsTheStamps() {
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 1)); // the change stamp is set as the row goes into edit
    QStringList values;
    fixture::runCard(*gui_, [&](QDialog* card) {
        // Registered before the click because the info window is modal: the click returns only
        // after this handler has closed it.
        gui_->onNextWindow([&](QDialog* info) {
            auto* list = GuiDriver::find<bound::PropertyList>(info, "Bilgiler");
            for (int row = 0; row < 4; ++row)
                values << list->valueText(row);
            GuiDriver::click(info, "btnKapat");
        });
        GuiDriver::click(card, "btnKayitBilgisi");
    });
    QCOMPARE(values.size(), 4);
    QCOMPARE(values[3], QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(!values[2].isEmpty());
    QVERIFY(values[0].isEmpty() && values[1].isEmpty()); // never stamped as added
    // Closing the info window resets the session's record-information selector.
    QCOMPARE(session::Kayit_Bilgisi_Kaynagi.get(), session::RecordInfo::None);
}

// Return must act like Tab on a memo and on a button: focus moves on, no newline is typed, and the
// button opens nothing.
void TestPatientCard::enterMovesOnFromMemosAndButtons() {
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    fixture::runCard(*gui_, [&](QDialog* card) {
        card->activateWindow();
        // Key events and focus changes are only reliable once the card is the active window.
        QVERIFY(QTest::qWaitForWindowActive(card));
        auto* pages = GuiDriver::find<QTabWidget>(card, "AltSayfalar");
        pages->setCurrentIndex(3); // "Öz Geçmiş"
        auto* memo = GuiDriver::find<QPlainTextEdit>(card, "OZGEMIS");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(!memo->hasFocus());
        QVERIFY(!memo->toPlainText().contains('\n'));
        auto* info = GuiDriver::find<QPushButton>(card, "btnKayitBilgisi");
        info->setFocus();
        QTest::keyClick(info, Qt::Key_Return);
        // A button activated by Return would open the record-information window, so no pending
        // modal proves it was not pressed.
        QCOMPARE(modal::testing::pending(), 0); // nothing opened
        QVERIFY(!info->hasFocus());
    });
}

// goToPatientCard opens the card itself in Edit on the requested row and returns true. For an id
// with no row it returns false, shows an info box and opens no card.
void TestPatientCard::goingToACardFromAList() {
    QString title;
    gui_->onNextWindow([&](QDialog* card) {
        title = card->windowTitle();
        QCOMPARE(session_->clinic().Tbl_Hasta_Karti.state(), data::Dataset::State::Edit);
        QCOMPARE(session_->clinic().Tbl_Hasta_Karti.value("ID").toInt(), 2);
        // Yes answers the leave-without-saving prompt that İptal raises on a card in Edit.
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(card, "btnIptal");
    });
    QVERIFY(patients::goToPatientCard(nullptr, 2));
    QCOMPARE(title, QStringLiteral("Hasta Kartı"));
    QVERIFY(!patients::goToPatientCard(nullptr, 999)); // gone meanwhile: no card on another row
    QCOMPARE(gui_->shown().last().text, QStringLiteral("Hasta kaydı bulunamadı !"));
    QCOMPARE(gui_->shown().last().title, QStringLiteral("Bilgi"));
    QCOMPARE(gui_->pendingWindows(), 0);
}

// The card opens on the patient's data: no tab's list is built until that tab is shown, and then
// only its own, once.
void TestPatientCard::listsMadeWhenTheirTabIsFirstShown() {
    // Expected counts, traced: none on opening, 1 after the first tab, 2 after the second, and
    // still 2 when the first tab is shown again.
    QList<int> grids;
    gui_->onNextWindow([&](QDialog* dialog) {
        auto* card = static_cast<TFrm_Hasta_Karti*>(dialog);
        const auto count = [&] {
            // Events are processed first so any grid built on a tab change exists before it is
            // counted.
            QCoreApplication::processEvents();
            grids << int(card->findChildren<DataGrid*>().size());
        };
        count();
        for (const char* tab : {"tabAsi", "tabDosyalar", "tabAsi"}) {
            card->pages()->setCurrentWidget(card->findChild<QWidget*>(QLatin1String(tab)));
            count();
        }
        gui_->answer(QMessageBox::Yes);
        GuiDriver::click(card, "btnIptal");
    });
    QVERIFY(patients::goToPatientCard(nullptr, 1));
    QCOMPARE(grids, (QList<int>{0, 1, 2, 2}));
}

// A second user without the administrator right signs in in place of the default session. Each of
// the five print commands must then be refused with its own message.
void TestPatientCard::printCommandsNeedTheAdministratorRight() {
    folder_->addVet();
    session_.reset();
    // The old session is reset first so only one signed-in session exists at a time.
    session_ = std::make_unique<fixture::SignedIn>(*folder_, "hekim");
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    QStringList items;
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* menu = GuiDriver::find<QMenu>(card, "YazdirMenu");
        for (QAction* item : menu->actions())
            if (!item->isSeparator()) {
                items << item->text();
                item->trigger();
            }
    });
    QCOMPARE(items, (QStringList{"Hasta Tanıtım Kartı", "Hasta Özgeçmiş Raporu", "Hasta Aşı Kartı",
                                 "Tıbbi Ve Cerrahi Tedavi İçin İzin  Formu", "Ötenazi İzin Formu"}));
    // Only the first five messages are compared, one refusal per triggered command.
    QCOMPARE(gui_->shownTexts().mid(0, 5), QStringList(5, "Giriş Yetkiniz Yok !"));
}

void TestPatientCard::documentPathTheDatabaseCannotHoldRefused_data() {
    QTest::addColumn<QString>("path");
    // The longest row's path is "/belgeler/" plus 1000 letters plus ".pdf", 1014 characters in
    // all.
    QTest::addColumn<QString>("named"); // what the message points at
    QTest::newRow("cyrillic") << QStringLiteral("/belgeler/Отчёт.pdf") << QStringLiteral("О");
    QTest::newRow("emoji") << QStringLiteral("/belgeler/aşı 💉.pdf") << QStringLiteral("💉");
    QTest::newRow("longer than the column")
        << QStringLiteral("/belgeler/") + QString(1000, u'a') + QStringLiteral(".pdf")
        << QStringLiteral("1000");
}

// A chosen path the column cannot hold is refused at once, from "Dosya Ekle" (no row) and from the
// path cell's "..." (the row keeps its path); the card's "Kaydet" then saves the rest of its work.
void TestPatientCard::documentPathTheDatabaseCannotHoldRefused() {
    // Each bad path is tried twice: through btnDosyaEkle it must leave no row, and through
    // choosePath on an existing row it must leave that row's path as it was. Kaydet must still
    // close the card and commit both the phone number and the one good document.
    QFETCH(QString, path);
    QFETCH(QString, named);
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 2));
    const QString kept = QStringLiteral("/belgeler/aşı karnesi.pdf");
    bool closed = false;
    fixture::runCard(*gui_, [&](QDialog* card) {
        GuiDriver::type(card, "HS_GSM", "0555 111 22 33");
        GuiDriver::find<QTabWidget>(card, "Sayfalar")->setCurrentIndex(8); // "Dosyalar"
        filedlg::testing::setNextPath(path);
        GuiDriver::click(card, "btnDosyaEkle");
        // The refused add must leave DOSYALAR empty and out of insert state.
        QCOMPARE(m.Tbl_Dosyalar.recordCount(), 0);
        QCOMPARE(m.Tbl_Dosyalar.state(), data::Dataset::State::Browse);
        filedlg::testing::setNextPath(kept);
        GuiDriver::click(card, "btnDosyaEkle");
        filedlg::testing::setNextPath(path);
        GuiDriver::find<patients::DocumentsTab>(card, "tabDosyalar")->choosePath();
        QCOMPARE(m.Tbl_Dosyalar.value("DOSYA_YOLU").toString(), kept);
        QCOMPARE(m.Tbl_Dosyalar.state(), data::Dataset::State::Browse);
        GuiDriver::click(card, "btnKaydet");
        closed = !card->isVisible();
    });
    const auto shown = gui_->shown();
    // Exactly two info boxes, one per refused attempt, each naming the bad part of the path and
    // the word Dosya.
    QCOMPARE(shown.size(), 2);
    for (const auto& box : shown) {
        QCOMPARE(box.title, QStringLiteral("Bilgi"));
        QVERIFY2(box.text.contains(named) && box.text.contains(QStringLiteral("Dosya")),
                 qPrintable(box.text));
    }
    QVERIFY(closed);
    QCOMPARE(committed("select count(*) from DOSYALAR where HASTA_ID = 2"), 1);
    // The kept path is pasted into the SQL text, which is sound only while it contains no quote.
    QCOMPARE(committed("select count(*) from DOSYALAR where HASTA_ID = 2 and DOSYA_YOLU = '" + kept + "'"),
             1);
    QCOMPARE(committed("select count(*) from HASTA where ID = 2 and HS_GSM = '0555 111 22 33'"), 1);
    // Puts patient 2 back as seeded, because the folder outlives this test.
    folder_->exec({"UPDATE HASTA SET HS_GSM = NULL WHERE ID = 2", "DELETE FROM DOSYALAR WHERE HASTA_ID = 2"});
}

// Delete empties each of the card's pick lists, and the card saves them empty.
void TestPatientCard::pickListsEmptiedByDelete() {
    // Patient 3 is the one seeded with all four pick lists set. Each list's text is recorded
    // before Delete, to prove there was a value to clear.
    TFrm_DataModule& m = session_->clinic();
    QVERIFY(patients::editPatient(m, 3));
    QStringList chosen;
    bool closed = false;
    fixture::runCard(*gui_, [&](QDialog* card) {
        for (const char* field : {"HASTA_TIPI", "TUR_ID", "IRK_ID", "RENK_ID"}) {
            auto* combo = GuiDriver::find<QComboBox>(card, field);
            chosen << combo->currentText();
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Delete);
            QCOMPARE(combo->currentIndex(), -1);
        }
        // Without this the species change could still be pending when Kaydet is clicked.
        QCoreApplication::processEvents(); // the species is posted once the pick has settled
        GuiDriver::click(card, "btnKaydet");
        closed = !card->isVisible();
    });
    QCOMPARE(chosen, (QStringList{"Ev Hayvanı", "Kedi", "Tekir", "Beyaz"}));
    QVERIFY(closed);
    QVERIFY(gui_->shown().isEmpty());
    // All four pick columns must be stored as null.
    QCOMPARE(committed("select count(*) from HASTA where ID = 3 and HASTA_TIPI is null and TUR_ID is null "
                       "and IRK_ID is null and RENK_ID is null"),
             1);
}

// "Ölüm Tarihi" must not read "Olüm Tarihi": every caption and group title on every tab keeps the
// marks of its capitals, measured in the font it is drawn with, at the sizes a desktop may give.
void TestPatientCard::capitalsWholeOnEveryTab_data() {
    // Supplies the points column that capitalsWholeOnEveryTab fetches.
    fixture::addFontSizeRows();
}

void TestPatientCard::capitalsWholeOnEveryTab() {
    QFETCH(int, points);
    // Holds the application font at this row's size for the whole test.
    const fixture::ApplicationFontSize size(points);
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    QStringList cut;
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* pages = GuiDriver::find<QTabWidget>(card, "Sayfalar");
        auto* details = GuiDriver::find<QTabWidget>(card, "AltSayfalar");
        // Every detail tab is shown first, then every main page from index 1. Each pass measures
        // the whole card after a short wait for layout.
        for (int d = 0; d < details->count(); ++d) {
            details->setCurrentIndex(d);
            QTest::qWait(20);
            cut << fixture::cutCapitals(card);
        }
        for (int p = 1; p < pages->count(); ++p) {
            pages->setCurrentIndex(p);
            QTest::qWait(20);
            cut << fixture::cutCapitals(card);
        }
    });
    // A label cut on several passes is reported once.
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
}

// Every tab of the card, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb.
void TestPatientCard::screenshots() {
    // Without the variable the test is skipped, so normal runs write no files.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    QVERIFY(patients::editPatient(session_->clinic(), 1));
    int saved = 0;
    fixture::runCard(*gui_, [&](QDialog* card) {
        auto* pages = GuiDriver::find<QTabWidget>(card, "Sayfalar");
        auto* details = GuiDriver::find<QTabWidget>(card, "AltSayfalar");
        for (int d = 0; d < details->count(); ++d) {
            details->setCurrentIndex(d);
            QTest::qWait(100);
            // QPixmap::save returns a bool, so saved counts only the images actually written.
            saved += card->grab().save(QStringLiteral("%1/card_hasta_%2.png").arg(folder).arg(d));
        }
        for (int p = 1; p < pages->count(); ++p) {
            pages->setCurrentIndex(p);
            QTest::qWait(100);
            saved += card->grab().save(QStringLiteral("%1/card_tab_%2.png").arg(folder).arg(p));
        }
    });
    QVERIFY(saved > 8);
}

int main(int argc, char** argv) {
    // The application object is built before qExec because every test shows widgets.
    Application app(argc, argv);
    TestPatientCard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_patient_card.moc"
