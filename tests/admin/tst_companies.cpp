/*
 * Tests the company definitions window (TFrm_Firma_Tanimlari) against a real test database folder.
 * Each case signs in to a fixture folder, drives the window's buttons and typed Enter keys, and
 * checks three things: the message boxes the GUI driver records, the registry rows committed as
 * seen from a fresh connection, and the *.fdb files in the data folder. The window's clock is
 * replaced by one that stands still, so database names are predictable and each wait for a new
 * second can be counted. init() and cleanup() build and tear down the settings folder, data
 * folder, session and driver around every case.
 */
#include "admin/firma_tanimlari.h"
#include "app/application.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/login.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "widgets/data_grid.h"
#include "widgets/property_list.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Exact message expected when a save is refused for an empty company code. Both the new-company
// and change paths compare against it.
const QString kCodeRefused = QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz.");
const QString kCopyFailed = QStringLiteral("Yeni firmanın veri tabanı oluşturulamadı.");
// Start time of the test clock. The expected database names carry its year, hour, minute and
// second, so one clock wait moves the last part from 05 to 06.
const QDateTime kSaved(QDate(2024, 3, 5), QTime(9, 41, 5));

using fixture::button;
using fixture::registry;
using fixture::typeAndEnter;

// Index of the "pages" tab widget. The tests expect 1 while a row is being edited and 0 after a
// save or discard.
int page(TFrm_Firma_Tanimlari& w) {
    return w.findChild<QTabWidget*>(QStringLiteral("pages"))->currentIndex();
}

// On a failed open this returns a marker plus the path rather than empty bytes. Two unreadable
// files therefore never compare equal, and a failed compare shows which path could not be read.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable: ") + path.toUtf8();
}

// User tables of a database with their row counts: what "holds the empty schema" means.
QStringList tablesAndRows(const QString& database) {
    // A separate connection and transaction, so only what other transactions have committed is
    // counted.
    fb::Connection c;
    c.open(database, fixture::account());
    fb::Transaction tr(c);
    QStringList tables;
    {
        // A system flag of zero with no view BLR selects user tables only. ORDER BY keeps the
        // lists of two databases comparable element by element.
        fb::Statement names(tr, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                "ORDER BY 1");
        // The braces end this name query before the count queries run on the same transaction.
        names.execute();
        while (names.fetch())
            tables << names.value(0).toString();
    }
    QStringList out;
    for (const QString& t : tables)
        out << t + u'=' + fb::Statement(tr, "SELECT COUNT(*) FROM " + t).scalar().toString();
    return out;
}

// Returns whether the window became active. Several checks inspect QApplication::focusWidget(),
// which needs an active window.
bool showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

// One fresh data folder, signed-in session and GUI driver exist per test function, built in init()
// and dropped in cleanup(). The _data functions feed rows to the test of the same name.
class TestCompanies : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void newCompanyCopiesTheTemplateAndSignsIn();
    void emptyCodeRefusedBeforeTheCopy();
    void addThenDiscardLeavesNothing();
    void changeNeverCopies();
    void failedCopySavesNoCompany_data();
    void failedCopySavesNoCompany();
    void failedSaveLeavesNoCopy_data();
    void failedSaveLeavesNoCopy();
    void takenCodeRefused_data();
    void takenCodeRefused();
    void companyCreatedThroughTheServer();
    void screenshots();

  private:
    void useFolder(const fixture::DataFolder& folder);
    QVariant committed(const QString& sql) const;
    void refuseOnServer(const char* name, const char* condition) const;
    QStringList databaseFiles() const;
    void addCompany(TFrm_Firma_Tanimlari& w, const QString& code);

    // Owns the local fixture folder that every test starts from.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Replaced by useFolder() and by tests that sign in again; reset before the folder it belongs
    // to goes away.
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<fixture::GuiDriver> gui_;
    std::unique_ptr<QTemporaryDir> settingsDir_;
    // Non-owning pointer to the folder whose registry committed() and refuseOnServer() open and
    // whose files databaseFiles() lists. It must be pointed back at folder_ before any other
    // folder it names is destroyed.
    const fixture::DataFolder* used_ = nullptr;
    // Current time of the test clock. It changes only when the window calls the wait function.
    QDateTime now_;
    // Counts how often the window waited for the next second.
    int waits_ = 0;
};

void TestCompanies::init() {
    // The settings folder has to exist before useFolder(), which writes Db_Ayar.ini into it.
    settingsDir_ = std::make_unique<QTemporaryDir>();
    session::setSettingsFolder(settingsDir_->path());
    folder_ = std::make_unique<fixture::DataFolder>();
    useFolder(*folder_);
    gui_ = std::make_unique<fixture::GuiDriver>();
    now_ = kSaved;
    waits_ = 0;
    // A clock that stands still until the window waits for the next second.
    admin::testing::setClock({[this] { return now_; },
                              [this] {
                                  // Each wait counts once and moves the clock one second on.
                                  // Saving two companies within kSaved's second therefore yields
                                  // waits_ == 1 and a name ending in 06.
                                  ++waits_;
                                  now_ = now_.addSecs(1);
                              }});
}

void TestCompanies::cleanup() {
    // The clock is reset first because its lambdas capture this test object.
    admin::testing::setClock({});
    session::shutdown();
    // The driver goes first, then the session, then the folder the session was signed in to.
    gui_.reset();
    session_.reset();
    folder_.reset();
    session::setSettingsFolder({});
}

// Signs in to `folder`'s company TEST, with Db_Ayar.ini pointing at it.
void TestCompanies::useFolder(const fixture::DataFolder& folder) {
    // The old session ends before used_ and the ini file change, so only one sign-in is live at a
    // time.
    session_.reset();
    used_ = &folder;
    // Points the program's database folder setting at the folder about to be signed in to.
    settings::IniFile(settingsDir_->filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", folder.folder());
    session_ = std::make_unique<fixture::SignedIn>(folder);
}

QVariant TestCompanies::committed(const QString& sql) const {
    fb::Connection c;
    // Opens the registry of used_, so after useFolder() on a server folder the queries follow that
    // folder.
    c.open(used_->registry(), fixture::account());
    fb::Transaction tr(c);
    return fb::Statement(tr, sql).scalar();
}

// A trigger that makes the server refuse a company row under `condition`, as only the server can.
void TestCompanies::refuseOnServer(const char* name, const char* condition) const {
    fb::Connection c;
    c.open(used_->registry(), fixture::account());
    fb::Transaction tr(c);
    // `name` becomes part of both the exception and the trigger name, so each call needs a
    // distinct name within one registry.
    fb::Statement(tr, QStringLiteral("CREATE EXCEPTION REFUSED_%1 'refused by the server'").arg(name)).execute();
    // The exception is committed while the transaction stays open, so it exists when the trigger
    // that raises it is created next.
    tr.commitRetaining();
    fb::Statement(tr, QStringLiteral("CREATE TRIGGER REFUSE_%1 FOR FIRMA_TANIM BEFORE INSERT OR UPDATE AS "
                                     "BEGIN IF (%2) THEN EXCEPTION REFUSED_%1; END")
                          .arg(name, condition))
        .execute();
    tr.commit();
}

// The folder in use, seen from here (a server's folder is this machine's too in the tests).
QStringList TestCompanies::databaseFiles() const {
    const QString folder = used_->folder();
    // For a server path, the text after the first colon is read as a local path; "srv:/data/x"
    // becomes "/data/x". Entries come sorted by name, which is why callers sort their expected
    // lists before comparing.
    const QString local = fb::Connection::isServerPath(folder) ? folder.section(u':', 1) : folder;
    return QDir(local).entryList({"*.fdb"}, QDir::Files, QDir::Name);
}

// "Firma Ekle", the code typed into the first row (nothing typed for an empty code).
void TestCompanies::addCompany(TFrm_Firma_Tanimlari& w, const QString& code) {
    // QVERIFY only leaves this helper on failure. The failure is still recorded against the
    // calling test.
    button(&w, "btnFirmaEkle")->click();
    QVERIFY(w.isEditing());
    if (!code.isEmpty())
        typeAndEnter(code);
}

void TestCompanies::newCompanyCopiesTheTemplateAndSignsIn() {
    // The template database that a new company's file is copied from.
    const QString blank = folder_->folder() + "/Bos_Data/DATA.FDB";
    const QStringList before = databaseFiles();
    {
        TFrm_Firma_Tanimlari w;
        QVERIFY(showActive(w));
        QCOMPARE(w.dataFolder(), folder_->folder());
        // The only row at the start is the fixture company TEST.
        QCOMPARE(w.grid()->rowCount(), 1);
        QVERIFY(!w.properties()->isEnabled());
        QVERIFY(!button(&w, "btnKaydet")->isEnabled() && !button(&w, "btnVazgec")->isEnabled());

        button(&w, "btnFirmaEkle")->click();
        // Mode 1 is what the add button sets; mode 2, set by change, is checked in
        // changeNeverCopies.
        QCOMPARE(w.mode(), 1);
        QCOMPARE(page(w), 1);
        QVERIFY(w.properties()->isEnabled());
        QVERIFY(button(&w, "btnKaydet")->isEnabled() && button(&w, "btnVazgec")->isEnabled());
        QVERIFY(!button(&w, "btnKapat")->isEnabled());
        QCOMPARE(w.properties()->currentRowIndex(), 0);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // The key is drawn as soon as the row is added. DATA_YOL stays null until a save creates
        // the database.
        QVERIFY(registry().Tbl_Firma_Tanim.value("ID").toInt() > 0); // drawn at once
        QVERIFY(registry().Tbl_Firma_Tanim.value("DATA_YOL").isNull());
        QCOMPARE(databaseFiles(), before); // nothing is copied before "Kaydet"

        // The first Enter fills the code row 0 and moves on; the second fills the title row.
        typeAndEnter("YENI");
        typeAndEnter("Yeni Şube Kliniği");
        button(&w, "btnKaydet")->click();
        QVERIFY(gui_->shown().isEmpty());
        QVERIFY(!w.isEditing());
        QCOMPARE(page(w), 0);
        QVERIFY(button(&w, "btnKapat")->isEnabled());
        QCOMPARE(w.grid()->rowCount(), 2);
        // Listed in key order: the new company last.
        QCOMPARE(w.grid()->cellText(1, "FIRMA_KODU"), QStringLiteral("YENI"));
        // The name comes from the clock's time with nothing waited: kSaved's year, hour, minute
        // and second.
        QCOMPARE(w.grid()->cellText(1, "DATA_YOL"), QStringLiteral("2024_09_41_05"));

        // A second company within the same second waits for the next second's name.
        addCompany(w, "UCUNCU");
        button(&w, "btnKaydet")->click();
        QVERIFY(gui_->shown().isEmpty());
        // The clock had not moved since the first save, so the window waited once and named this
        // file with second 06.
        QCOMPARE(waits_, 1);
    }
    // Sorted because databaseFiles() lists by name.
    QStringList expected = before + QStringList{"2024_09_41_05.Fdb", "2024_09_41_06.Fdb"};
    expected.sort();
    QCOMPARE(databaseFiles(), expected);
    // The new file is a byte-for-byte copy of the template.
    QCOMPARE(bytesOf(folder_->folder() + "/2024_09_41_05.Fdb"), bytesOf(blank));
    QCOMPARE(committed("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'YENI'").toString(),
             QStringLiteral("2024_09_41_05"));
    QCOMPARE(committed("SELECT UNVANI FROM FIRMA_TANIM WHERE FIRMA_KODU = 'YENI'").toString(),
             QStringLiteral("Yeni Şube Kliniği"));
    QCOMPARE(committed("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'UCUNCU'").toString(),
             QStringLiteral("2024_09_41_06"));

    // The next start lists the company and signs in to its database, which holds the empty schema.
    session_.reset();
    QVERIFY(fixture::signInAtStart("YENI", "admin", "gizli"));
    QVERIFY(gui_->shown().isEmpty());
    const QString opened = TFrm_DataModule::instance()->Database.database();
    QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("2024_09_41_05.Fdb"));
    // The program's session is shut down before this test opens the database itself.
    session::shutdown();
    const QStringList schema = tablesAndRows(opened);
    QVERIFY(schema.contains("HASTA=0"));
    // The same tables with the same row counts as the template, HASTA among them with no rows.
    QCOMPARE(schema, tablesAndRows(blank));
}

// Refused before a database is copied for it: no file is left that no company names.
void TestCompanies::emptyCodeRefusedBeforeTheCopy() {
    const QStringList files = databaseFiles();
    TFrm_Firma_Tanimlari w;
    QVERIFY(showActive(w));
    data::Dataset& companies = registry().Tbl_Firma_Tanim;
    addCompany(w, QString());
    button(&w, "btnKaydet")->click();
    // The driver records every message box. The list is only emptied by clearMessages(), so later
    // size checks include earlier boxes.
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, kCodeRefused);
    QCOMPARE(shown[0].title, QStringLiteral("Bilgi"));
    QCOMPARE(shown[0].icon, QMessageBox::Information);
    QVERIFY(w.isEditing());
    QCOMPARE(page(w), 1);
    QCOMPARE(w.properties()->currentRowIndex(), 0);
    QVERIFY(!button(&w, "btnKapat")->isEnabled());
    // The refusal came before any copy, so the folder is unchanged.
    QCOMPARE(databaseFiles(), files);
    QVERIFY(companies.value("DATA_YOL").isNull());
    // Only the fixture company TEST is committed.
    QCOMPARE(committed("SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 1);

    // Saved with a code: one database, named after this second.
    typeAndEnter("KOD");
    button(&w, "btnKaydet")->click();
    // Still one box: the earlier refusal, with nothing new shown.
    QCOMPARE(gui_->shown().size(), 1);
    QVERIFY(!w.isEditing());
    // No database had been made yet in kSaved's second, so no wait was needed.
    QCOMPARE(waits_, 0);
    QCOMPARE(committed("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'KOD'").toString(),
             QStringLiteral("2024_09_41_05"));
    QStringList expected = files + QStringList{"2024_09_41_05.Fdb"};
    expected.sort();
    QCOMPARE(databaseFiles(), expected);
}

void TestCompanies::addThenDiscardLeavesNothing() {
    const QStringList files = databaseFiles();
    // Other registry work still pending, a user deleted in the user window, is undone with it.
    data::addUser(folder_->registry(), fixture::account(), "ikinci", "pw", "İkinci", {});
    data::Dataset& users = registry().Tbl_Kullanici;
    users.open();
    QVERIFY(users.locate("KULLANICI_ADI", "ikinci"));
    users.remove();

    {
        TFrm_Firma_Tanimlari w;
        QVERIFY(showActive(w));
        addCompany(w, "GEÇİCİ");
        QCOMPARE(w.grid()->rowCount(), 2);
        button(&w, "btnVazgec")->click();
        QVERIFY(!w.isEditing());
        QCOMPARE(page(w), 0);
        QVERIFY(button(&w, "btnKapat")->isEnabled());
        // The added row is gone from the grid again.
        QCOMPARE(w.grid()->rowCount(), 1);
    }
    QCOMPARE(databaseFiles(), files);
    QCOMPARE(waits_, 0);
    QVERIFY(gui_->shown().isEmpty());
    users.close();
    // Reopening reads the table again, and the deleted user is back.
    users.open();
    QVERIFY(users.locate("KULLANICI_ADI", "ikinci"));
    // Ending the session commits whatever is still pending. The counts below show nothing was.
    session_.reset(); // the end of the program commits what is pending: nothing
    QCOMPARE(committed("SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 1);
    // The user added above is still committed.
    QCOMPARE(committed("SELECT COUNT(*) FROM KULLANICI").toInt(), 2);
}

void TestCompanies::changeNeverCopies() {
    const QStringList files = databaseFiles();
    // The database name the fixture gave TEST, which a change must leave as it is.
    const QString dataYol = folder_->created().dataYol;
    {
        TFrm_Firma_Tanimlari w;
        QVERIFY(showActive(w));
        button(&w, "btnFirmaDegistir")->click();
        QCOMPARE(w.mode(), 2);
        QVERIFY(w.isEditing());
        QVERIFY(!button(&w, "btnKapat")->isEnabled());
        QCOMPARE(QApplication::focusWidget()->property("text").toString(), QStringLiteral("TEST"));
        bound::PropertyList* rows = w.properties();
        // Row 14 holds the database file name.
        QCOMPARE(rows->captionText(14), QStringLiteral("Veri Tabanı Adı"));
        // Pins the colours of the code caption (row 0), the file name caption (row 14) and the row
        // 3 value cell.
        QCOMPARE(rows->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(rows->model()->index(14, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        QCOMPARE(rows->model()->index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

        // Enter down the rows: the notes' memo does not drop down, and the file name is never reached.
        typeAndEnter(QString());
        typeAndEnter("Değişen Ünvan");
        // Rows 2 through 12 take eleven Enters, leaving row 13 current.
        for (int row = 2; row < 13; ++row)
            typeAndEnter(QString());
        QCOMPARE(rows->currentRowIndex(), 13);
        QVERIFY(!qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));
        // Return on row 13 neither opens the notes editor nor moves on to row 14.
        QTest::keyClick(rows, Qt::Key_Return);
        QCOMPARE(rows->currentRowIndex(), 13);
        QVERIFY(!(rows->model()->flags(rows->model()->index(14, 1)) & Qt::ItemIsEditable));

        // An emptied code is refused as for a new company, with nothing copied.
        QVERIFY(rows->model()->setData(rows->model()->index(0, 1), QString()));
        button(&w, "btnKaydet")->click();
        QCOMPARE(gui_->shownTexts(), QStringList{kCodeRefused});
        QVERIFY(w.isEditing());
        // Focus goes back to the code row so the user can type it again.
        QCOMPARE(rows->currentRowIndex(), 0);
        typeAndEnter("TEST");
        button(&w, "btnKaydet")->click();
        QVERIFY(!w.isEditing());
        QCOMPARE(gui_->shown().size(), 1);
    }
    QCOMPARE(databaseFiles(), files);
    QCOMPARE(committed("SELECT DATA_YOL FROM FIRMA_TANIM").toString(), dataYol);
    QCOMPARE(committed("SELECT UNVANI FROM FIRMA_TANIM").toString(), QStringLiteral("Değişen Ünvan"));
    // The signed-in company's row, which printed documents show, is read again only at the next start.
    QCOMPARE(registry().Tbl_Firmalar.value("UNVANI").toString(), QStringLiteral("Test Veteriner Kliniği"));

    // Nothing to change.
    folder_->execRegistry({"DELETE FROM FIRMA_TANIM"});
    gui_->clearMessages();
    TFrm_Firma_Tanimlari empty;
    button(&empty, "btnFirmaDegistir")->click();
    QCOMPARE(gui_->shownTexts(), QStringList{"Değiştirilecek firma kaydı bulunamadı !"});
    QCOMPARE(gui_->shown().first().title, QStringLiteral("Bilgi"));
    QVERIFY(!empty.isEditing());
}

void TestCompanies::failedCopySavesNoCompany_data() {
    QTest::addColumn<QString>("blocked");
    // Removing the template makes the copy fail at its source.
    QTest::newRow("blank database missing") << "Bos_Data/DATA.FDB";
    // Something the copy cannot replace stands where the file would go.
    QTest::newRow("target not writable") << "2024_09_41_05.Fdb/";
}

void TestCompanies::failedCopySavesNoCompany() {
    QFETCH(QString, blocked);
    const QString path = folder_->folder() + u'/' + blocked;
    // A trailing slash means make a directory, otherwise delete the file.
    if (blocked.endsWith(u'/'))
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::remove(path));
    const QStringList files = databaseFiles();

    TFrm_Firma_Tanimlari w;
    QVERIFY(showActive(w));
    addCompany(w, "KOPYASIZ");
    button(&w, "btnKaydet")->click();
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, kCopyFailed);
    QCOMPARE(shown[0].title, QStringLiteral("Hata"));
    // Besides the fixed message, the box carries a detail text with the reason.
    QVERIFY2(!shown[0].detail.isEmpty(), "the reason is shown");
    QVERIFY(w.isEditing());
    // No name is kept for a failed copy, so the next save starts over.
    QVERIFY(registry().Tbl_Firma_Tanim.value("DATA_YOL").isNull());
    QCOMPARE(databaseFiles(), files);
    // Nothing was committed for the new company.
    QCOMPARE(committed("SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 1);
    button(&w, "btnVazgec")->click();
    // Discarding removes the uncommitted row from the grid.
    QCOMPARE(w.grid()->rowCount(), 1);
}

void TestCompanies::failedSaveLeavesNoCopy_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("copied here") << false;
    QTest::newRow("made by the server") << true;
}

// A new company refused by the server after its database was made: the database goes, with its name.
void TestCompanies::failedSaveLeavesNoCopy() {
    QFETCH(bool, server);
    std::unique_ptr<fixture::DataFolder> onServer;
    if (server) {
        // The macro yields `folder`, a server data folder, used for the second row.
        MOLVENA_REQUIRE_SERVER_FOLDER(folder)
        onServer = std::make_unique<fixture::DataFolder>(folder);
        useFolder(*onServer);
    }
    // The trigger refuses only when DATA_YOL is filled and the title is 'Reddedilir'. The refusal
    // therefore comes at save time, after the database has been made and named.
    refuseOnServer("DATA_YOL", "NEW.DATA_YOL IS NOT NULL AND NEW.UNVANI = 'Reddedilir'");
    const QStringList files = databaseFiles();
    {
        TFrm_Firma_Tanimlari w;
        QVERIFY(showActive(w));
        addCompany(w, "KIRIL");
        data::Dataset& companies = registry().Tbl_Firma_Tanim;
        companies.setValue("UNVANI", QStringLiteral("Reddedilir"));
        button(&w, "btnKaydet")->click();
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(w.isEditing());
        // The database made for the refused save has been removed.
        QCOMPARE(databaseFiles(), files);
        QVERIFY(companies.value("DATA_YOL").isNull());
        // What the user typed stays in the code row.
        QCOMPARE(w.properties()->valueText(0), QStringLiteral("KIRIL"));

        // Corrected, the save makes its database anew.
        companies.setValue("UNVANI", QStringLiteral("Kiril Kliniği"));
        button(&w, "btnKaydet")->click();
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(!w.isEditing());
    }
    // Read back rather than predicted, since the second save makes its database anew and may wait
    // for a fresh second.
    const QString saved = committed("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'KIRIL'").toString();
    QVERIFY(!saved.isEmpty());
    QStringList expected = files + QStringList{saved + ".Fdb"};
    expected.sort();
    QCOMPARE(databaseFiles(), expected);
    // Signs back in to the local folder so used_ stops pointing at onServer before it is
    // destroyed.
    if (onServer)
        useFolder(*folder_);
}

void TestCompanies::takenCodeRefused_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    struct Case {
        const char* name;
        const char* stored;
        const char* typed;
        bool refused;
    };
    // Codes compare without letter case under Turkish rules: "İ" lowers to "i" and "I" to "ı". So
    // İZMİR matches izmir but not IZMIR.
    for (const Case& c :
         {Case{"same", "IKINCI", "IKINCI", true}, Case{"lower case", "MERKEZ", "Merkez", true},
          Case{"dotted capital", "İZMİR", "izmir", true}, Case{"dotless small", "ISPARTA", "ısparta", true},
          Case{"Turkish letters", "ŞUBE ÇAĞ", "şube çağ", true},
          Case{"dotless is not dotted", "İZMİR", "IZMIR", false},
          Case{"another code", "IKINCI", "UCUNCU", false}})
        QTest::newRow(c.name) << QString::fromUtf8(c.stored) << QString::fromUtf8(c.typed) << c.refused;
}

// Sign-in opens one company per code: a code another company has, letter case aside, is refused
// before anything is copied, with what was typed kept.
void TestCompanies::takenCodeRefused() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    // Inserts a second company with the case's stored code and a DATA_YOL of 'ikinci'.
    folder_->execRegistry({QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES "
                                          "(GEN_ID(GEN_FIRMA_TANIM_ID, 1), '%1', 'ikinci')")
                               .arg(stored)});
    const QString taken = QStringLiteral("Bu firma kodu başka bir firmada kullanılıyor. Lütfen başka bir "
                                         "firma kodu giriniz.");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM");
    const QStringList files = databaseFiles();
    TFrm_Firma_Tanimlari w;
    QVERIFY(showActive(w));
    // A new company, and the code of an existing one changed to it.
    addCompany(w, typed);
    button(&w, "btnKaydet")->click();
    if (refused) {
        QCOMPARE(gui_->shownTexts(), QStringList{taken});
        QCOMPARE(gui_->shown().first().title, QStringLiteral("Bilgi"));
        QVERIFY(w.isEditing());
        QCOMPARE(w.properties()->valueText(0), typed);
        QCOMPARE(w.properties()->currentRowIndex(), 0);
        QCOMPARE(databaseFiles(), files);
        button(&w, "btnVazgec")->click();
    } else {
        QVERIFY(gui_->shown().isEmpty());
    }
    // If refused, TEST and the inserted row; otherwise the new company makes three.
    QCOMPARE(committed(count).toInt(), refused ? 2 : 3);

    gui_->clearMessages();
    // Source row 0 is the fixture company TEST.
    w.grid()->setCurrentSourceRow(0); // TEST
    button(&w, "btnFirmaDegistir")->click();
    // Saving TEST with its own code unchanged is never taken for a clash with itself.
    typeAndEnter(QString()); // the code as it is: never refused
    button(&w, "btnKaydet")->click();
    QVERIFY(gui_->shown().isEmpty());
    QAbstractItemModel* m = w.properties()->model();
    button(&w, "btnFirmaDegistir")->click();
    // The second change sets TEST's code to the taken one, or back to TEST when nothing clashes.
    QVERIFY(m->setData(m->index(0, 1), refused ? typed : QStringLiteral("TEST")));
    button(&w, "btnKaydet")->click();
    QCOMPARE(gui_->shownTexts(), refused ? QStringList{taken} : QStringList{});
    if (refused)
        button(&w, "btnVazgec")->click();
    // TEST's row was never overwritten with another code.
    QCOMPARE(committed("SELECT COUNT(*) FROM FIRMA_TANIM WHERE FIRMA_KODU = 'TEST'").toInt(), 1);
}

void TestCompanies::companyCreatedThroughTheServer() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    fixture::DataFolder onServer(server);
    useFolder(onServer);
    // Another workstation made a database under this second's name a moment ago.
    const QString taken = data::companyDatabasePath(onServer.folder(), "2024_09_41_05");
    data::createDatabase(taken, fixture::account(), data::clinicSchema());
    {
        TFrm_Firma_Tanimlari w;
        QVERIFY(showActive(w));
        QCOMPARE(w.dataFolder(), onServer.folder());
        addCompany(w, "SUNUCU");
        button(&w, "btnKaydet")->click();
        // Any box fails the test and shows its text and detail.
        for (const auto& box : gui_->shown())
            QFAIL(qPrintable(box.text + u' ' + box.detail));
        QVERIFY(!w.isEditing());
        QCOMPARE(waits_, 1);
    }
    QCOMPARE(committed("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'SUNUCU'").toString(),
             QStringLiteral("2024_09_41_06"));
    const QString created = data::companyDatabasePath(onServer.folder(), "2024_09_41_06");
    const QStringList schema = tablesAndRows(created);
    QVERIFY(schema.contains("HASTA=0"));
    QCOMPARE(schema, tablesAndRows(data::databasePath(onServer.folder(), "Bos_Data/DATA.FDB")));

    // Signed in at the next start, through the server.
    session_.reset();
    QVERIFY(fixture::signInAtStart("SUNUCU", "admin", "gizli"));
    // The session opens the server path itself, the same path companyDatabasePath gave.
    QCOMPARE(TFrm_DataModule::instance()->Database.database(), created);
    session::shutdown();
    // onServer is destroyed at the end of this function, so used_ goes back to the local folder.
    used_ = folder_.get();
}

// Both states, for a person to look at: MOLVENA_SCREENSHOTS=<folder>, best under Xvfb at 1366x768.
void TestCompanies::screenshots() {
    // Without the variable the case is skipped, so normal runs write no images.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    // Fills address, city, phone and notes so both images show content.
    folder_->execRegistry({"UPDATE FIRMA_TANIM SET ADRES_1 = 'Atatürk Cad. No: 12', IL = 'İzmir', "
                           "TELEFON_1 = '0232 555 12 34', NOTLAR = 'Hafta sonu açık.'"});
    TFrm_Firma_Tanimlari w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A short pause before grabbing the window, likewise after entering edit mode.
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + "/company_window_browsing.png"));
    button(&w, "btnFirmaDegistir")->click();
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + "/company_window_editing.png"));
    button(&w, "btnVazgec")->click();
}

int main(int argc, char** argv) {
    // The Application object is built before the test object and qExec run.
    Application app(argc, argv);
    TestCompanies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_companies.moc"
