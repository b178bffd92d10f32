/*
 * Tests the record editor windows that a ClinicalTab opens from the patient card, without the card
 * itself: tab() puts the module on patient 1, opens the kind's dataset and wraps it in a
 * ClinicalTab. Each test registers a window handler with the GuiDriver before clicking a list
 * button. The editor is modal, so the handler runs while it is open and the click returns only
 * after it closes. The kKinds table lets the parameterised tests run the same steps over four
 * editor kinds. Writes go into the card's Tr_Kayit and are checked there through inCard. cleanup
 * rolls that transaction back, so every test starts from the seeded rows.
 */
#include "app/application.h"
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "patients/clinical_tab.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/bound_editors.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"
#include "widgets/picture_edit.h"
#include "widgets/record_dialog.h"
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// The card's tabs of the four kinds, as clinicalKinds() lists them.
constexpr int kLabTab = 3;

// One editor kind. tab indexes clinicalKinds() and is passed to tab(); window is the editor's
// expected objectName; table is the table its records are counted in.
struct Kind {
    int tab;
    const char* window;
    const char* table;
    const char* catalogueField; // the record's catalogue column, chosen through its drop-down
    const char* pick;           // an entry of that catalogue
    const char* listed;         // the card list's column that shows the entry's name
    const char* entryWindow;    // the catalogue's own entry window, opened by "..."
    const char* entryName;      // its name field
    int recordInfo;             // what "Kayıt Bilgisi" shows (the record-information selector)
};

// The array index only names data rows and the new catalogue entries. Tests open the tab through
// each entry's tab field.
const Kind kKinds[] = {
    {3, "TFrm_Laboratuvar_Kart", "TAHLIL_KARTI", "TAHLIL_TANIM_ID", "Hemogram", "TANIM",
     "TFrm_Laboratuvar_Tanim", "TANIM", 5},
    {4, "TFrm_Ilac_Kart", "ILAC_KARTI", "ILAC_TANIM_ID", "Amoksisilin", "ILAC_ADI", "TFrm_Ilac_Tanim",
     "ILAC_ADI", 4},
    {5, "TFrm_Operasyon_Kart", "OPERASYON_KARTI", "OPERASYON_TANIM_ID", "Kısırlaştırma", "OPERASYON",
     "TFrm_Operasyon_Tanim", "OPERASYON", 6},
    {6, "TFrm_SarfMalzeme_Kart", "SMLZ_KARTI", "SMLZ_TANIM_ID", "Serum", "SARF_MALZEME",
     "TFrm_SarfMalzeme_Tanim", "SARF_MALZEME", 8},
};

// setCurrentIndex alone does not emit activated, so the signal is emitted as well for code that
// listens only to the user's choice. A failed QVERIFY here returns from pick only, but the test is
// still marked failed.
void pick(QDialog* window, const QString& field, const QString& text) {
    auto* combo = GuiDriver::find<QComboBox>(window, field);
    QVERIFY(combo);
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at); // as the user's choice leaves it
    emit combo->activated(at);
}

QString shown(QDialog* window, const QString& box) {
    auto* edit = GuiDriver::find<QLineEdit>(window, box);
    return edit ? edit->text() : QStringLiteral("<none>");
}

// The four reference boxes in the order the expected lists use: EN_DUSUK, EN_YUKSEK,
// KAREKTER_DEGER, BIRIM.
QStringList references(QDialog* window) {
    return {shown(window, "EN_DUSUK"), shown(window, "EN_YUKSEK"), shown(window, "KAREKTER_DEGER"),
            shown(window, "BIRIM")};
}

QStringList items(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// JPEG bytes of an image of the given size, half yellow, so the viewer's shown size can be checked
// against it.
QByteArray jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The temporary QPainter ends at the semicolon, which finishes the painting before the image
    // is saved.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

class TestRecordEditors : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedAndListedOrCancelled_data();
    void savedAndListedOrCancelled();
    void catalogueEntryListedNotChosen_data();
    void catalogueEntryListedNotChosen();
    void labTestOfAnotherSpeciesKeptOnSave();
    void referenceValuesFollowTheTest();
    void pictureDoubleClickWritesTheRowAndShowsIt();
    void doseAndUsageLists();
    void consumableUnitFollowsTheMaterial();
    void dropDownsEmptiedByDelete();
    void dayCountPastTheLastDateRefused_data();
    void dayCountPastTheLastDateRefused();
    void screenshots();

  private:
    // The card's tab of a kind on patient 1, its list open as the card has it.
    std::unique_ptr<patients::ClinicalTab> tab(int index);
    int scalar(fb::Transaction& tr, const QString& sql);
    // Reads through the card's Tr_Kayit, so it sees rows the editors wrote but nothing has
    // committed yet.
    int inCard(const QString& sql) { return scalar(session_->clinic().Tr_Kayit, sql); }
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<GuiDriver> gui_;
};

// Patient 1 is species 1. Hemogram has all four reference values, Glukoz only the bounds, and
// Parvo is for species 2. Generators start at 10 so new ids stay clear of the seeded ones.
void TestRecordEditors::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({
        "INSERT INTO TUR (ID, TUR) VALUES (1, 'Kedi')",
        "INSERT INTO TUR (ID, TUR) VALUES (2, 'Köpek')",
        "INSERT INTO HASTA (ID, HASTA_ADI, TUR_ID) VALUES (1, 'Boncuk', 1)",
        "INSERT INTO PERSONEL (ID, ADI_SOYADI) VALUES (1, 'Ayşe Işık')",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID, EN_DUSUK, EN_YUKSEK, KAREKTER_DEGER, BIRIM) "
        "VALUES (1, 'Hemogram', 1, 5.5, 12, 'negatif', 'g/dL')",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID, EN_DUSUK, EN_YUKSEK) VALUES (2, 'Glukoz', 1, "
        "70, 110)",
        "INSERT INTO TAHLIL_TANIM (ID, TANIM, HASTA_TURU_ID, EN_DUSUK, BIRIM) VALUES (3, 'Parvo', 2, 1, "
        "'titre')",
        "INSERT INTO ILAC_TANIM (ID, ILAC_ADI) VALUES (1, 'Amoksisilin')",
        "INSERT INTO OPERASYON_TANIM (ID, OPERASYON) VALUES (1, 'Kısırlaştırma')",
        "INSERT INTO SMLZ_TANIM (ID, SARF_MALZEME, BIRIM) VALUES (1, 'Serum', 'ml')",
        "INSERT INTO SMLZ_TANIM (ID, SARF_MALZEME, BIRIM) VALUES (2, 'Gazlı bez', 'adet')",
        // A dog's test on the cat's card, as when the species was changed after the test.
        "INSERT INTO TAHLIL_KARTI (ID, HASTA_ID, TAHLIL_TANIM_ID, TARIH) VALUES (1, 1, 3, '01.02.2026')",
        "INSERT INTO ILAC_KARTI (ID, HASTA_ID, ILAC_TANIM_ID, PERSONEL_ID, TARIH) VALUES (1, 1, 1, 1, "
        "'01.02.2026')",
        "SET GENERATOR GEN_TAHLIL_TANIM_ID TO 10",
        "SET GENERATOR GEN_ILAC_TANIM_ID TO 10",
        "SET GENERATOR GEN_OPERASYON_TANIM_ID TO 10",
        "SET GENERATOR GEN_SMLZ_TANIM_ID TO 10",
        "SET GENERATOR GEN_TAHLIL_KARTI_ID TO 10",
    });
}

void TestRecordEditors::init() {
    gui_ = std::make_unique<GuiDriver>();
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestRecordEditors::cleanup() {
    // Rolled back before the session is dropped, because the session owns the module that holds
    // Tr_Kayit.
    session_->clinic().Tr_Kayit.rollbackRetaining(); // the card's "İptal"
    session_.reset();
    gui_.reset();
}

// Also used for the first three tabs, whose kinds are not in kKinds. openPatient's result is not
// checked here.
std::unique_ptr<patients::ClinicalTab> TestRecordEditors::tab(int index) {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, 1);
    const patients::ClinicalKind kind = patients::clinicalKinds().at(index);
    kind.source.dataset().open();
    if (index == kLabTab)
        patients::restrictLabTestsToSpecies(m); // the card does so on entering the tab
    return std::make_unique<patients::ClinicalTab>(kind);
}

int TestRecordEditors::scalar(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    return st.scalar().toInt();
}

void TestRecordEditors::savedAndListedOrCancelled_data() {
    QTest::addColumn<int>("kind");
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        QTest::newRow(kKinds[k].window) << k;
}

// "Kayıt Ekle" on the card opens the kind's window; "İptal" leaves nothing, "Kaydet" writes what
// was typed into the card's transaction and the card's list shows it.
void TestRecordEditors::savedAndListedOrCancelled() {
    // The first run opens the record-information window, picks an entry, types a note and cancels:
    // no row may remain. The second run saves, and the row must be in Tr_Kayit with today's date,
    // the note and catalogue id 1, and must also appear in the tab's grid.
    QFETCH(int, kind);
    const Kind& k = kKinds[kind];
    auto list = tab(k.tab);
    data::Dataset& records = patients::clinicalKinds().at(k.tab).source.dataset();
    const QString count = QStringLiteral("select count(*) from %1 where HASTA_ID = 1").arg(k.table);
    const int before = inCard(count);
    QString window;
    int info = -1;
    gui_->onNextWindow([&](QDialog* w) {
        window = w->objectName();
        // Registered inside the editor's handler so it catches the information window opened from
        // the editor, not the next editor.
        gui_->onNextWindow([&](QDialog*) { info = int(session::Kayit_Bilgisi_Kaynagi.get()); });
        GuiDriver::click(w, "btnKayitBilgisi");
        pick(w, k.catalogueField, k.pick);
        GuiDriver::typeKeys(GuiDriver::find(w, "ACIKLAMA"), "vazgeçildi");
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QCOMPARE(window, QString(k.window));
    QCOMPARE(info, k.recordInfo);
    QCOMPARE(records.state(), data::Dataset::State::Browse);
    QCOMPARE(records.recordCount(), before);
    QCOMPARE(inCard(count), before);

    bool closed = false;
    gui_->onNextWindow([&](QDialog* w) {
        pick(w, k.catalogueField, k.pick);
        auto* memo = GuiDriver::find(w, "ACIKLAMA");
        memo->setFocus();
        GuiDriver::typeKeys(memo, "İğne sonrası");
        GuiDriver::click(w, "btnKaydet");
        closed = !w->isVisible();
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QVERIFY(closed);
    QVERIFY(gui_->shown().isEmpty());
    QCOMPARE(inCard(QStringLiteral(
                        "select count(*) from %1 where HASTA_ID = 1 and %2 = 1 and TARIH = CURRENT_DATE "
                        "and cast(ACIKLAMA as varchar(100)) = 'İğne sonrası'")
                        .arg(k.table, k.catalogueField)),
             1);
    DataGrid* grid = list->grid();
    QStringList listed;
    // Reads the view model, which holds the text the grid shows, in the column named by listed.
    for (int row = 0; row < grid->viewModel()->rowCount(); ++row)
        listed << grid->viewModel()->index(row, grid->columnOf(k.listed)).data().toString();
    QVERIFY2(listed.contains(k.pick), qPrintable(listed.join(", ")));
    QCOMPARE(records.recordCount(), before + 1);
}

void TestRecordEditors::catalogueEntryListedNotChosen_data() {
    savedAndListedOrCancelled_data();
}

// "..." beside the catalogue: a new entry, committed by its own window, is offered at once but not
// put into the record.
void TestRecordEditors::catalogueEntryListedNotChosen() {
    // The entry window opened by the lookup button commits the new catalogue row itself. The
    // editor's list must offer it at once, while the record's combo stays empty and its field
    // stays null.
    QFETCH(int, kind);
    const Kind& k = kKinds[kind];
    auto list = tab(k.tab);
    const QString name = QStringLiteral("Yeni %1").arg(kind);
    QString entryWindow, chosen;
    QStringList offered;
    // Starts non-null so a handler that never ran cannot pass the null check.
    QVariant stored = -1;
    gui_->onNextWindow([&](QDialog* w) {
        auto* lookup = GuiDriver::find<bound::LookupEdit>(w, QString(k.catalogueField) + "_lookup");
        QVERIFY(lookup && lookup->button());
        gui_->onNextWindow([&](QDialog* entry) {
            entryWindow = entry->objectName();
            GuiDriver::type(entry, k.entryName, name);
            if (QString(k.entryWindow) == "TFrm_Laboratuvar_Tanim")
                pick(entry, "HASTA_TURU_ID", "Kedi"); // offered only for the patient's species
            GuiDriver::click(entry, "btnKaydet");
        });
        QTest::mouseClick(lookup->button(), Qt::LeftButton);
        // Read straight after the click because the entry window is modal and is closed by then.
        offered = items(lookup->combo());
        chosen = lookup->combo()->currentText();
        stored = static_cast<RecordDialog*>(w)->dataset().value(k.catalogueField);
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QCOMPARE(entryWindow, QString(k.entryWindow));
    QVERIFY2(offered.contains(name), qPrintable(offered.join(", ")));
    QCOMPARE(chosen, QString());
    QVERIFY(stored.isNull());
    const QString table = QString(k.catalogueField).chopped(3); // ILAC_TANIM_ID -> ILAC_TANIM
    // Counted through Tr_Liste, so the entry must already be committed even though the editor was
    // cancelled.
    QCOMPARE(scalar(session_->clinic().Tr_Liste,
                    QStringLiteral("select count(*) from %1 where %2 = '%3'").arg(table, k.entryName, name)),
             1);
}

// A stored test of another species: no name shown, no reference values, and saving keeps it.
// The result is stored as typed, whatever the reference values say.
void TestRecordEditors::labTestOfAnotherSpeciesKeptOnSave() {
    // Record 1 holds test 3, for species 2, while the patient is species 1, so the restricted list
    // lacks it: the combo and all four reference boxes show empty. The typed "12,5" must be stored
    // as 12.5, and the test id kept.
    auto list = tab(kLabTab);
    data::Dataset& records = session_->clinic().Tbl_Tahlil_Karti;
    QVERIFY(records.locate("ID", 1));
    QString name = "<unread>";
    QStringList boxes;
    gui_->onNextWindow([&](QDialog* w) {
        name = GuiDriver::find<QComboBox>(w, "TAHLIL_TANIM_ID")->currentText();
        boxes = references(w);
        GuiDriver::type(w, "TAHLIL_DEGER_SAYISAL", "12,5");
        pick(w, "SONUC", "YÜKSEK");
        GuiDriver::click(w, "btnKaydet");
    });
    GuiDriver::click(list.get(), "btnDegistir");
    QCOMPARE(name, QString());
    QCOMPARE(boxes, QStringList(4, QString()));
    QCOMPARE(inCard("select count(*) from TAHLIL_KARTI where ID = 1 and TAHLIL_TANIM_ID = 3 "
                    "and TAHLIL_DEGER_SAYISAL = 12.5 and SONUC = 'YÜKSEK'"),
             1);
}

void TestRecordEditors::referenceValuesFollowTheTest() {
    auto list = tab(kLabTab);
    data::Dataset& records = session_->clinic().Tbl_Tahlil_Karti;
    QList<QStringList> seen;
    QVariant id;
    gui_->onNextWindow([&](QDialog* w) {
        id = records.value("ID");
        seen << references(w);
        pick(w, "TAHLIL_TANIM_ID", "Hemogram");
        seen << references(w);
        pick(w, "TAHLIL_TANIM_ID", "Glukoz"); // no text value, no unit
        seen << references(w);
        GuiDriver::click(w, "btnKaydet");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QCOMPARE(seen,
             (QList<QStringList>{{"", "", "", ""}, {"5,5", "12", "negatif", "g/dL"}, {"70", "110", "", ""}}));
    // Opened again, the boxes show the stored test's values at once.
    QVERIFY(records.locate("ID", id));
    // Moves the grid onto the saved row so btnDegistir opens that record.
    list->grid()->setCurrentSourceRow(records.currentRow());
    QStringList opened;
    gui_->onNextWindow([&](QDialog* w) {
        opened = references(w);
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnDegistir");
    QCOMPARE(opened, (QStringList{"70", "110", "", ""}));
}

// The double click writes the new row before showing its picture, so "İptal" afterwards keeps it.
void TestRecordEditors::pictureDoubleClickWritesTheRowAndShowsIt() {
    // The picture is set on the dataset and the editor's picture tab shown. A double click must
    // write the row to Tr_Kayit before the viewer opens, and the viewer must show the picture at
    // its own size, read-only, and close on Escape. The row must survive the later İptal.
    auto list = tab(kLabTab);
    data::Dataset& records = session_->clinic().Tbl_Tahlil_Karti;
    const int before = records.recordCount();
    QVariant id;
    QString viewer, title;
    QSize viewerSize, shownSize;
    // Each flag starts at the opposite of the expected value, so a handler that never ran fails
    // the checks.
    bool viewerEnabled = true, closedByEscape = false, writtenFirst = false;
    gui_->onNextWindow([&](QDialog* w) {
        id = records.value("ID");
        records.setValue("RESIM", jpeg({40, 30})); // as loaded through the picture's menu
        GuiDriver::find<QTabWidget>(w, "Sayfalar")->setCurrentIndex(1);
        auto* picture = GuiDriver::find<bound::PictureEdit>(w, "RESIM");
        gui_->onNextWindow([&](QDialog* v) {
            writtenFirst =
                inCard(QStringLiteral("select count(*) from TAHLIL_KARTI where ID = %1 and RESIM is not null")
                           .arg(id.toInt())) == 1;
            viewer = v->objectName();
            title = v->windowTitle();
            viewerSize = v->size();
            auto* big = GuiDriver::find<bound::PictureEdit>(v, "RESIM");
            shownSize = big->image().size();
            viewerEnabled = big->isEnabled();
            QTest::keyClick(v, Qt::Key_Escape);
            closedByEscape = !v->isVisible();
        });
        QTest::mouseDClick(picture, Qt::LeftButton);
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QCOMPARE(viewer, QStringLiteral("TFrm_Resim_Goster"));
    QCOMPARE(title, QStringLiteral("Resim Göster"));
    QVERIFY(writtenFirst);
    QCOMPARE(viewerSize, QSize(600, 600));
    QCOMPARE(shownSize, QSize(40, 30));
    QVERIFY(!viewerEnabled);
    QVERIFY(closedByEscape);
    QCOMPARE(records.recordCount(), before + 1);
    QVERIFY(records.locate("ID", id));
    QCOMPARE(inCard(QStringLiteral("select count(*) from TAHLIL_KARTI where ID = %1").arg(id.toInt())), 1);
}

// Doses run from 1B to 9B. Usages are every N x M with N from 1 to 8 and M from 1 to 4, 32 entries
// in N-major order.
void TestRecordEditors::doseAndUsageLists() {
    auto list = tab(4);
    QStringList doses, usages;
    gui_->onNextWindow([&](QDialog* w) {
        doses = items(GuiDriver::find<QComboBox>(w, "ILAC_DOZU"));
        usages = items(GuiDriver::find<QComboBox>(w, "KULLANIM_SEKLI"));
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QCOMPARE(doses, (QStringList{"1B", "2B", "3B", "4B", "5B", "6B", "7B", "8B", "9B"}));
    QCOMPARE(usages, (QStringList{"1x1", "1x2", "1x3", "1x4", "2x1", "2x2", "2x3", "2x4", "3x1", "3x2", "3x3",
                                  "3x4", "4x1", "4x2", "4x3", "4x4", "5x1", "5x2", "5x3", "5x4", "6x1", "6x2",
                                  "6x3", "6x4", "7x1", "7x2", "7x3", "7x4", "8x1", "8x2", "8x3", "8x4"}));
}

// The unit box is disabled and follows the chosen material: empty, then "ml" for Serum, then
// "adet" for Gazlı bez.
void TestRecordEditors::consumableUnitFollowsTheMaterial() {
    auto list = tab(6);
    QStringList units;
    bool editable = true;
    gui_->onNextWindow([&](QDialog* w) {
        auto* unit = GuiDriver::find<bound::LookupEdit>(w, "BIRIM_lookup");
        editable = unit->isEnabled();
        units << unit->combo()->currentText();
        pick(w, "SMLZ_TANIM_ID", "Serum");
        units << unit->combo()->currentText();
        pick(w, "SMLZ_TANIM_ID", "Gazlı bez");
        units << unit->combo()->currentText();
        GuiDriver::click(w, "btnIptal");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QVERIFY(!editable);
    QCOMPARE(units, (QStringList{"", "ml", "adet"}));
}

// Delete empties the staff and the catalogue drop-downs of an editor, and the row is saved so.
void TestRecordEditors::dropDownsEmptiedByDelete() {
    // Drug record 1 was seeded with staff 1 and drug 1. Delete must empty both combos, and the
    // save must store both as null without any message.
    auto list = tab(4);
    QStringList chosen;
    gui_->onNextWindow([&](QDialog* w) {
        for (const char* field : {"PERSONEL_ID", "ILAC_TANIM_ID"}) {
            auto* combo = GuiDriver::find<QComboBox>(w, field);
            chosen << combo->currentText();
            QTest::keyClick(combo, Qt::Key_Delete);
            QCOMPARE(combo->currentIndex(), -1);
        }
        GuiDriver::click(w, "btnKaydet");
    });
    GuiDriver::click(list.get(), "btnDegistir");
    QCOMPARE(chosen, (QStringList{"Ayşe Işık", "Amoksisilin"}));
    QVERIFY(gui_->shown().isEmpty());
    QCOMPARE(inCard("select count(*) from ILAC_KARTI where ID = 1 and PERSONEL_ID is null and "
                    "ILAC_TANIM_ID is null"),
             1);
}

// The first three tabs: for each, the table, the days field and the caption the refusal must name.
void TestRecordEditors::dayCountPastTheLastDateRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("caption");
    QTest::newRow("examination") << 0 << "MUAYENE"
                                 << "SONRAKI_MUAYENE"
                                 << "Bir Sonraki Muayene";
    QTest::newRow("vaccination") << 1 << "ASI_KARTI"
                                 << "SONRAKI_ASI"
                                 << "Bir Sonraki Aşı";
    QTest::newRow("parasite treatment") << 2 << "PARAZIT_KARTI"
                                        << "SONRAKI_ISLEM"
                                        << "Bir Sonraki İşlem";
}

// Days that would date the follow-up past the calendar's end are refused by name before anything
// is written; a count within it then saves the row and its follow-up.
void TestRecordEditors::dayCountPastTheLastDateRefused() {
    // 3000000 days is over 8000 years ahead, past the last date the database can hold. The save
    // must be refused with the dialog open, nothing written and the typed text kept. With 30 days
    // the save must write both the record and a follow-up dated 30 days from today.
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, days);
    QFETCH(QString, caption);
    auto list = tab(kind);
    const QString count = QStringLiteral("select count(*) from %1 where HASTA_ID = 1").arg(table);
    const int before = inCard(count);
    bool stayed = false;
    int afterRefusal = -1;
    QString kept;
    gui_->onNextWindow([&](QDialog* w) {
        GuiDriver::type(w, days, "3000000");
        GuiDriver::click(w, "btnKaydet");
        stayed = w->isVisible();
        afterRefusal = inCard(count);
        kept = GuiDriver::find<QLineEdit>(w, days)->text();
        // retype replaces the whole text, so the field holds exactly 30.
        GuiDriver::retype(w, days, "30");
        GuiDriver::click(w, "btnKaydet");
    });
    GuiDriver::click(list.get(), "btnKayitEkle");
    QVERIFY(stayed);
    QCOMPARE(afterRefusal, before);
    QCOMPARE(kept, QStringLiteral("3000000"));
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Bilgi"));
    QVERIFY2(shown[0].text.contains(caption), qPrintable(shown[0].text));
    QCOMPARE(inCard(count), before + 2); // the row and its follow-up
    QCOMPARE(inCard(QStringLiteral("select count(*) from %1 where HASTA_ID = 1 and TARIH = "
                                   "dateadd(30 day to current_date)")
                        .arg(table)),
             1);
}

// The four windows and the picture viewer, for a person to look at: MOLVENA_SCREENSHOTS=<folder>,
// best under Xvfb.
void TestRecordEditors::screenshots() {
    // Without the variable the test is skipped.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    int saved = 0;
    // Waits for painting to settle, then adds 1 for each image actually written.
    const auto grab = [&](QWidget* w, const QString& name) {
        QTest::qWait(150);
        saved += w->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
    };
    for (const Kind& k : kKinds) {
        auto list = tab(k.tab);
        gui_->onNextWindow([&](QDialog* w) {
            pick(w, k.catalogueField, k.pick);
            // Only editors that have a staff box get one picked.
            if (w->findChild<QComboBox*>("PERSONEL_ID"))
                pick(w, "PERSONEL_ID", "Ayşe Işık");
            if (k.tab == 4) {
                pick(w, "ILAC_DOZU", "2B");
                pick(w, "KULLANIM_SEKLI", "3x1");
            }
            if (k.tab == kLabTab) {
                GuiDriver::type(w, "TAHLIL_DEGER_SAYISAL", "9,8");
                pick(w, "SONUC", "NORMAL");
                // Set on the dataset directly so the picture tab has an image to show.
                session_->clinic().Tbl_Tahlil_Karti.setValue("RESIM", jpeg({320, 240}));
            }
            grab(w, k.window);
            if (k.tab == kLabTab) {
                GuiDriver::find<QTabWidget>(w, "Sayfalar")->setCurrentIndex(1);
                grab(w, QString(k.window) + "_resim");
                // Registered before the double click because the viewer is modal.
                gui_->onNextWindow([&](QDialog* v) { grab(v, "TFrm_Resim_Goster"); });
                QTest::mouseDClick(GuiDriver::find(w, "RESIM"), Qt::LeftButton);
            }
            GuiDriver::click(w, "btnIptal");
        });
        GuiDriver::click(list.get(), "btnKayitEkle");
    }
    // One image per kind, plus the lab editor's picture tab and the viewer: 6.
    QCOMPARE(saved, 6);
}

int main(int argc, char** argv) {
    // The application object is built before qExec because every test shows widgets.
    Application app(argc, argv);
    TestRecordEditors test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_record_editors.moc"
