/*
 * Drives the login dialog TFrm_Giris end to end under Qt Test: each test writes settings into
 * fresh temporary folders, opens the window through openLogin, fills the company, user and
 * password widgets by object name, clicks or presses keys, then checks the message boxes recorded
 * by the GUI driver, the session's main window, the open databases and the Acilis.ini keys the
 * dialog wrote. initTestCase builds one data folder for the whole run; init gives each test new
 * settings and key folders and a Db_Ayar.ini pointing at that folder; cleanup shuts the session
 * down before the driver goes. Some tests call run() instead and act on the shown dialog through
 * the driver's onNextWindow hook. main uses the program's own Application so its error display and
 * translations are exercised too.
 */
#include "app/ana_form.h"
#include "app/application.h"
#include "app/caps_lock.h"
#include "app/contact.h"
#include "app/giris.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/rights.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "settings/remembered_password.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>

namespace {

// Receives the links the login window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Kept in click order; contactLinks expects the web label's link first and the mail link
    // second.
    QList<QUrl> urls;
  public slots:
    // Registered by name ("open") with QDesktopServices::setUrlHandler; each URL handed over is
    // appended.
    void open(const QUrl& url) { urls << url; }
};

// An object whose event handler fails the way a slot of a window would.
class Thrower : public QObject {
  public:
    explicit Thrower(std::function<void()> f) : f_(std::move(f)) {}
    // Runs f_ for every event whatever its type; errorDisplay expects sendEvent to return false
    // and one box to be recorded when f_ throws, so the exception has to be caught by the
    // application's event delivery rather than reach the test.
    bool event(QEvent*) override {
        f_();
        return true;
    }

  private:
    std::function<void()> f_;
};

// Returns the text of the DbError raised when the fixture account opens the database, or an empty
// string when the open succeeds; tests assert it is non-empty, proving the path really is
// unreachable, then compare it with the detail of the box the dialog shows.
QString openError(const QString& database) {
    try {
        fb::Connection c;
        c.open(database, fixture::account());
    } catch (const fb::DbError& e) {
        return e.text();
    }
    return {};
}

// True only when the clinic data module exists and its Database is open; used to prove a refused,
// failed or cancelled sign-in leaves no company database open.
bool clinicOpen() {
    return TFrm_DataModule::instance() && TFrm_DataModule::instance()->Database.isOpen();
}

} // namespace

// Every slot ending in _data feeds rows to the slot of the same name without the suffix, whose
// QFETCH and QTEST read the columns by name.
class TestLogin : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void companyListInServerOrder();
    void capsLockNotice();
    void titleWholeInTheFrame();
    void rememberedLoginOnShow_data();
    void rememberedLoginOnShow();
    void rememberedRoundTripSignsInWithOneEnter();
    void uncheckedSignInEmptiesKeys();
    void refusedAttempts_data();
    void refusedAttempts();
    void signsIn_data();
    void signsIn();
    void plainPasswordHashedAtFirstSignIn();
    void signInBacksUpWhenSet();
    void keyboard_data();
    void keyboard();
    void cancelWritesNothing();
    void missingCompanyDatabaseKeepsWindowOpen();
    void emptyCompanyListSignsNobodyIn();
    void unwritableAcilisIsReported();
    void registryErrorEndsBeforeShowing();
    void dataFolderSettingMissing_data();
    void dataFolderSettingMissing();
    void reminderSettingReadByMainWindow_data();
    void reminderSettingReadByMainWindow();
    void remindersOpenOverTheMainWindowWhenAsked();
    void exitAsksThenDisconnects();
    void rightsCheck_data();
    void rightsCheck();
    void errorDisplay_data();
    void errorDisplay();
    void contactLinks();
    void signsInThroughServer();

  private:
    // Writes the data folder under [DB_YOL] "Veri Tabani Yol" in this test's Db_Ayar.ini, the
    // setting the dialog reads to find the registry database.
    void writeDbAyar(const QString& dataFolder);
    // Tests that refuse, fail or cancel a sign-in assert this file does not exist, so it is
    // written only by an accepted sign-in.
    QString acilis() const { return settingsDir_->filePath(QStringLiteral("Acilis.ini")); }
    // Returns null when prepareShow refuses or the window does not become active in time; callers
    // check with QVERIFY(w), and activation is needed before focus and key tests can work.
    std::unique_ptr<TFrm_Giris> openLogin();
    // Sets only the visible widgets; nothing is submitted until the caller clicks Btn_Tamam or
    // presses a key.
    void fill(TFrm_Giris& w, const QString& company, const QString& user, const QString& password,
              bool remember = false);
    // Looks the widget up by object name and aborts the whole run with qFatal when it is absent,
    // so a renamed widget stops every test instead of crashing on a null pointer.
    template <class T> static T* child(QWidget& w, const char* name) {
        T* c = fixture::GuiDriver::find<T>(&w, QString::fromLatin1(name));
        if (!c)
            qFatal("no widget %s", name);
        return c;
    }

    // Shared by every test: created once in initTestCase and never reset, so rows added there or
    // by plainPasswordHashedAtFirstSignIn stay for later tests.
    std::unique_ptr<fixture::DataFolder> folder_;
    // Replaced in init, so Acilis.ini and Db_Ayar.ini never carry over from one test to the next.
    std::unique_ptr<QTemporaryDir> settingsDir_;
    // Folder handed to settings::setRememberKeyFolder, also new for every test.
    std::unique_ptr<QTemporaryDir> keyDir_;
    // DATA_YOL of the ZETA company; its database is a copy of the fixture's own company database.
    QString zetaDataYol_ = QStringLiteral("ZETA_DB");
    // Records the message boxes shown, answers questions and runs onNextWindow hooks; rebuilt in
    // init so shown() starts empty in each test.
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// After this the registry holds three companies: the fixture's own, used as TEST throughout, plus
// ZETA and ALFA, which companyListInServerOrder and keyboard count.
void TestLogin::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    // A second company on a copy of the first database, and one whose database file is missing.
    QVERIFY(QFile::copy(folder_->created().companyDatabase,
                        data::companyDatabasePath(folder_->folder(), zetaDataYol_)));
    // The rights lists follow the column order EKLE, SIL, DEGISTIR, INCELE, YONETICI, so kisitli
    // has only INCELE as True and an empty YONETICI, as rightsCheck expects.
    const QString registry = folder_->registry();
    data::addUser(registry, fixture::account(), "eski", "x", "Eski Kullanıcı",
                  {"True", "True", "True", "True", "True"});
    data::addUser(registry, fixture::account(), "kisitli", "sifre2", "Kısıtlı Kullanıcı",
                  {"False", "False", "False", "True", ""});
    // ALFA points at the DATA_YOL YOK, which has no database file, for
    // missingCompanyDatabaseKeepsWindowOpen; eski's password is then overwritten with plain text
    // so signsIn can check the old format.
    folder_->execRegistry(
        {"INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES (1000, 'ZETA', 'ZETA_DB')",
         "INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) VALUES (1001, 'ALFA', 'YOK')",
         // a user from an older registry, password in plain text
         "UPDATE KULLANICI SET SIFRE = 'duz1' WHERE KULLANICI_ADI = 'eski'"});
}

// The session's settings folder and the remember-key folder are pointed at the new temporary
// folders before anything reads them; writeDbAyar writes straight into settingsDir_.
void TestLogin::init() {
    settingsDir_ = std::make_unique<QTemporaryDir>();
    keyDir_ = std::make_unique<QTemporaryDir>();
    session::setSettingsFolder(settingsDir_->path());
    settings::setRememberKeyFolder(keyDir_->path());
    writeDbAyar(folder_->folder());
    gui_ = std::make_unique<fixture::GuiDriver>();
}

// The session is shut down first so the main window and open databases are released before the
// driver goes; the settings folder is then reset to empty until the next init sets a new one.
void TestLogin::cleanup() {
    session::shutdown();
    gui_.reset();
    session::setSettingsFolder({});
}

void TestLogin::writeDbAyar(const QString& dataFolder) {
    settings::IniFile(settingsDir_->filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", dataFolder);
}

// Calls prepareShow before show, so a failure found while preparing ends the attempt without the
// window ever appearing.
std::unique_ptr<TFrm_Giris> TestLogin::openLogin() {
    auto w = std::make_unique<TFrm_Giris>();
    if (!w->prepareShow())
        return {};
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return {};
    return w;
}

// remember defaults to false, so Chk_Animsa is unchecked unless a test asks otherwise.
void TestLogin::fill(TFrm_Giris& w, const QString& company, const QString& user, const QString& password,
                     bool remember) {
    child<QComboBox>(w, "Cmb_Firma")->setEditText(company);
    child<QLineEdit>(w, "Edt_Kullanici")->setText(user);
    child<QLineEdit>(w, "Edt_Sifre")->setText(password);
    child<QCheckBox>(w, "Chk_Animsa")->setChecked(remember);
}

// Reads FIRMA_KODU with no ORDER BY and expects the combo to list exactly those codes in the same
// order, then checks the combo is editable, the password is masked, the title and that the frame
// offers no close, minimize or maximize button.
void TestLogin::companyListInServerOrder() {
    QStringList server;
    {
        fb::Connection c;
        c.open(folder_->registry(), fixture::account());
        // The inner braces end statement, transaction and connection before the window opens its
        // own connection.
        fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
        fb::Statement st(tr, "SELECT FIRMA_KODU FROM FIRMA_TANIM");
        st.execute();
        while (st.fetch())
            server << st.value(0).toString();
    }
    QCOMPARE(server.size(), 3);

    auto w = openLogin();
    QVERIFY(w);
    auto* combo = child<QComboBox>(*w, "Cmb_Firma");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, server);
    QVERIFY(combo->isEditable());
    QCOMPARE(child<QLineEdit>(*w, "Edt_Sifre")->echoMode(), QLineEdit::Password);
    QCOMPARE(w->windowTitle(), QStringLiteral("Zembra Yazılım - Molvena Takip Programı 2.0.2"));
    QVERIFY(!(w->windowFlags() &
              (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

// Only the exact text True counts as remembered: it checks the box and puts focus on OK, while
// "true" and "False" leave it unchecked with focus on the company; in every row the saved company,
// user and password are still filled in.
void TestLogin::rememberedLoginOnShow_data() {
    QTest::addColumn<QString>("animsa");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("focus");
    QTest::newRow("True") << "True" << true << "Btn_Tamam";
    QTest::newRow("other case") << "true" << false << "Cmb_Firma";
    QTest::newRow("False") << "False" << false << "Cmb_Firma";
}

void TestLogin::rememberedLoginOnShow() {
    QFETCH(QString, animsa);
    settings::IniFile ini(acilis());
    ini.writeString("ACILIS", "ANIMSA", animsa);
    ini.writeString("ACILIS", "FIRMA", "ZETA");
    ini.writeString("ACILIS", "KULLANICI", "admin");
    // rememberPassword encodes the password with the key in keyDir_; the dialog must decode it
    // back to gizli.
    ini.writeString("ACILIS", "SIFRE", settings::rememberPassword("gizli"));

    auto w = openLogin();
    QVERIFY(w);
    QTEST(child<QCheckBox>(*w, "Chk_Animsa")->isChecked(), "checked");
    QCOMPARE(child<QComboBox>(*w, "Cmb_Firma")->currentText(), QStringLiteral("ZETA"));
    QCOMPARE(child<QLineEdit>(*w, "Edt_Kullanici")->text(), QStringLiteral("admin"));
    QCOMPARE(child<QLineEdit>(*w, "Edt_Sifre")->text(), QStringLiteral("gizli"));
    QVERIFY(w->focusWidget());
    QTEST(w->focusWidget()->objectName(), "focus");
}

// The first window, with remember checked, writes Acilis.ini; the stored password must be
// non-empty, must not contain the clear text and must differ from what EncodeRememberedPassword
// gives for the same text.
void TestLogin::rememberedRoundTripSignsInWithOneEnter() {
    {
        auto w = openLogin();
        QVERIFY(w);
        fill(*w, "ZETA", "admin", "gizli", true);
        QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }
    settings::IniFile ini(acilis());
    QCOMPARE(ini.readString("ACILIS", "ANIMSA"), QStringLiteral("True"));
    QCOMPARE(ini.readString("ACILIS", "FIRMA"), QStringLiteral("ZETA"));
    QCOMPARE(ini.readString("ACILIS", "KULLANICI"), QStringLiteral("admin"));
    const QString stored = ini.readString("ACILIS", "SIFRE");
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains("gizli"));
    QVERIFY(stored != settings::EncodeRememberedPassword("gizli"));

    // Next start: the program's own way, one Enter on whatever has the focus.
    session::shutdown();
    QString focused;
    // The hook presses Return on whatever has focus once the dialog shows, then rejects it if it
    // is still visible so run() cannot wait for ever; focused records which widget that was.
    gui_->onNextWindow([&focused](QDialog* d) {
        QWidget* f = d->focusWidget();
        focused = f ? f->objectName() : QString();
        if (f)
            QTest::keyClick(f, Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
    TFrm_Giris w;
    // run() is the program's own start path: it prepares, shows the dialog modally and returns its
    // result.
    QCOMPARE(w.run(), int(QDialog::Accepted));
    QCOMPARE(focused, QStringLiteral("Btn_Tamam"));
    QVERIFY(session::mainWindow());
    QCOMPARE(TFrm_DataModule::instance()->Database.database(),
             data::companyDatabasePath(folder_->folder(), zetaDataYol_));
    QVERIFY(gui_->shownTexts().isEmpty());
}

// Unchecking the box before signing in sets ANIMSA to False and keeps the other three keys with
// empty values; readString with the default "missing" returning an empty string shows each key
// exists but is empty.
void TestLogin::uncheckedSignInEmptiesKeys() {
    settings::IniFile before(acilis());
    before.writeString("ACILIS", "ANIMSA", "True");
    before.writeString("ACILIS", "FIRMA", "TEST");
    before.writeString("ACILIS", "KULLANICI", "admin");
    before.writeString("ACILIS", "SIFRE", settings::rememberPassword("gizli"));
    auto w = openLogin();
    QVERIFY(w);
    child<QCheckBox>(*w, "Chk_Animsa")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QVERIFY(session::mainWindow());

    settings::IniFile ini(acilis());
    QCOMPARE(ini.readString("ACILIS", "ANIMSA"), QStringLiteral("False"));
    for (const char* key : {"FIRMA", "KULLANICI", "SIFRE"}) {
        QVERIFY2(ini.hasKey("ACILIS", key), key);
        QCOMPARE(ini.readString("ACILIS", key, "missing"), QString());
    }
}

// An empty message column means no box at all: a lower-case company and any empty field are
// refused silently with focus left on OK. An unknown or differently cased user warns and focuses
// the user field; a wrong password warns and focuses the password field, and the stored plain text
// duz1 is not accepted from its prefix duz.
void TestLogin::refusedAttempts_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("company in lower case") << "test"
                                           << "admin"
                                           << "gizli"
                                           << ""
                                           << "Btn_Tamam";
    QTest::newRow("empty company") << ""
                                   << "admin"
                                   << "gizli"
                                   << ""
                                   << "Btn_Tamam";
    QTest::newRow("empty user") << "TEST"
                                << ""
                                << "gizli"
                                << ""
                                << "Btn_Tamam";
    QTest::newRow("empty password") << "TEST"
                                    << "admin"
                                    << ""
                                    << ""
                                    << "Btn_Tamam";
    QTest::newRow("unknown user") << "TEST"
                                  << "mehmet"
                                  << "gizli"
                                  << "Yanlış Kullanıcı Adı"
                                  << "Edt_Kullanici";
    QTest::newRow("user in other case") << "TEST"
                                        << "Admin"
                                        << "gizli"
                                        << "Yanlış Kullanıcı Adı"
                                        << "Edt_Kullanici";
    QTest::newRow("wrong password") << "TEST"
                                    << "admin"
                                    << "Gizli"
                                    << "Yanlış Şifre"
                                    << "Edt_Sifre";
    QTest::newRow("plain text compared whole") << "TEST"
                                               << "eski"
                                               << "duz"
                                               << "Yanlış Şifre"
                                               << "Edt_Sifre";
}

// After a refusal the window stays open with the entries as typed, no main window or company
// database is open and Acilis.ini is not written.
void TestLogin::refusedAttempts() {
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, company, user, password);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);

    const auto shown = gui_->shown();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
    }
    QVERIFY(w->focusWidget());
    QTEST(w->focusWidget()->objectName(), "focus");
    QVERIFY(w->isVisible());
    QVERIFY(!session::mainWindow());
    QVERIFY(!clinicOpen());
    QVERIFY(!QFile::exists(acilis()));
    QCOMPARE(child<QComboBox>(*w, "Cmb_Firma")->currentText(), company);
    QCOMPARE(child<QLineEdit>(*w, "Edt_Sifre")->text(), password);
}

// dataYol is the folder name the company database path must be built from; the third row signs the
// restricted user kisitli into ZETA, so limited rights do not stop a sign-in.
void TestLogin::signsIn_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("dataYol");
    QTest::newRow("hashed password") << "TEST"
                                     << "admin"
                                     << "gizli" << folder_->created().dataYol;
    QTest::newRow("older plain-text password") << "TEST"
                                               << "eski"
                                               << "duz1" << folder_->created().dataYol;
    QTest::newRow("any user to any company") << "ZETA"
                                             << "kisitli"
                                             << "sifre2" << zetaDataYol_;
}

// A good sign-in shows no box, accepts and hides the dialog, shows a main window with its own
// title, opens the chosen company's database and leaves the registry module's user and company
// tables on the signed-in rows.
void TestLogin::signsIn() {
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, dataYol);
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, company, user, password);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);

    QVERIFY(gui_->shownTexts().isEmpty());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    QMainWindow* main = session::mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Zembra Yazılım - Molvena Takip Programı Sürüm : 2.0.2"));
    // The session's data folder is the one read from Db_Ayar.ini.
    QCOMPARE(session::DataFolder, folder_->folder());
    QVERIFY(clinicOpen());
    QCOMPARE(TFrm_DataModule::instance()->Database.database(),
             data::companyDatabasePath(folder_->folder(), dataYol));
    auto* registry = TFrm_DataModule_Firma::instance();
    QCOMPARE(registry->Tbl_Kullanicilar.value("KULLANICI_ADI").toString(), user);
    QCOMPARE(registry->Tbl_Firmalar.value("FIRMA_KODU").toString(), company);
}

// With backups at sign-in set, signing in backs up the company chosen and the registry, verified.
void TestLogin::signInBacksUpWhenSet() {
    // Db_Ayar.ini's [YEDEK] section names the backup folder and turns on backup at sign-in; one
    // signed-in TEST must leave exactly one verified company backup, one registry backup and a
    // Succeeded status.
    QTemporaryDir out;
    settings::IniFile ini(settingsDir_->filePath("Db_Ayar.ini"));
    ini.writeString("YEDEK", "Klasor", out.path());
    ini.writeString("YEDEK", "Giriste", "True");
    auto w = openLogin();
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QVERIFY(session::mainWindow());
    QVERIFY(gui_->shownTexts().isEmpty());
    const QList<backup::BackupFile> company = backup::listBackups(out.path(), "TEST");
    QCOMPARE(company.size(), 1);
    QVERIFY(company[0].verification.verified);
    QCOMPARE(backup::listBackups(out.path(), backup::kRegistryLabel).size(), 1);
    QCOMPARE(backup::readStatus(out.path(), "TEST").state, backup::RunStatus::Succeeded);
}

// A user stored with a plain-text password is refused on a wrong password with the row unchanged,
// accepted on the right one, which replaces the stored text with a hash that verifies; later
// sign-ins use the hash and leave it unchanged, and the wrong password is still refused.
void TestLogin::plainPasswordHashedAtFirstSignIn() {
    folder_->execRegistry(
        {"INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI) "
         "VALUES (2000, 'duz', 'açık şifre', 'True', 'True', 'True', 'True', 'True')"});
    // Opens a new connection on each call so it reads what the dialog committed.
    const auto stored = [this] {
        fb::Connection c;
        c.open(folder_->registry(), fixture::account());
        fb::Transaction tr(c);
        fb::Statement st(tr, "SELECT SIFRE FROM KULLANICI WHERE ID = 2000");
        return st.scalar().toString();
    };
    // Destroys the window and shuts the session down after every attempt so the next one starts
    // signed out; returns whether a main window existed.
    const auto signIn = [this](const QString& password) {
        auto w = openLogin();
        fill(*w, "TEST", "duz", password);
        QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
        const bool in = session::mainWindow() != nullptr;
        w.reset();
        session::shutdown();
        return in;
    };
    QVERIFY(!signIn("açık"));
    QCOMPARE(stored(), QStringLiteral("açık şifre"));
    QVERIFY(signIn("açık şifre"));
    const QString hash = stored();
    QVERIFY(settings::isPasswordHash(hash));
    QVERIFY(settings::verifyPassword(hash, "açık şifre"));
    QVERIFY(signIn("açık şifre"));
    QVERIFY(!signIn("açık"));
    QCOMPARE(stored(), hash);
}

// An empty to column means the attempt signs in. Enter and Down move forward, Up moves back; Down
// in the password field, Enter on Cancel and Escape leave the focus where it was; Return in the
// password field or on OK signs in.
void TestLogin::keyboard_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to"); // "" = signed in
    QTest::newRow("company Enter") << "Cmb_Firma" << int(Qt::Key_Return) << "Edt_Kullanici";
    QTest::newRow("user Enter") << "Edt_Kullanici" << int(Qt::Key_Enter) << "Edt_Sifre";
    QTest::newRow("user Down") << "Edt_Kullanici" << int(Qt::Key_Down) << "Edt_Sifre";
    QTest::newRow("user Up") << "Edt_Kullanici" << int(Qt::Key_Up) << "Cmb_Firma";
    QTest::newRow("password Up") << "Edt_Sifre" << int(Qt::Key_Up) << "Edt_Kullanici";
    QTest::newRow("password Down unhandled") << "Edt_Sifre" << int(Qt::Key_Down) << "Edt_Sifre";
    QTest::newRow("cancel Enter unhandled") << "Btn_Iptal" << int(Qt::Key_Return) << "Btn_Iptal";
    QTest::newRow("Escape unhandled") << "Edt_Kullanici" << int(Qt::Key_Escape) << "Edt_Kullanici";
    QTest::newRow("password Enter") << "Edt_Sifre" << int(Qt::Key_Return) << "";
    QTest::newRow("OK Enter") << "Btn_Tamam" << int(Qt::Key_Return) << "";
}

// The key goes to QApplication::focusWidget only after QTRY_COMPARE has waited for the focus to
// land on the start widget, since setFocus may take effect later.
void TestLogin::keyboard() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli");
    auto* start = w->findChild<QWidget*>(from);
    QVERIFY(start);
    start->setFocus();
    QTRY_COMPARE(w->focusWidget(), start);
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    if (to.isEmpty()) {
        QVERIFY(session::mainWindow());
        QVERIFY(!w->isVisible());
    } else {
        QVERIFY(!session::mainWindow());
        QVERIFY(w->isVisible());
        QCOMPARE(w->focusWidget()->objectName(), to);
        QCOMPARE(child<QComboBox>(*w, "Cmb_Firma")->count(), 3); // Enter adds nothing to the list
    }
}

// Even with remember checked, Cancel rejects the dialog, opens nothing and does not create
// Acilis.ini.
void TestLogin::cancelWritesNothing() {
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli", true);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Iptal"), Qt::LeftButton);
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->isVisible());
    QVERIFY(!session::mainWindow());
    QVERIFY(!clinicOpen());
    QVERIFY(!QFile::exists(acilis()));
}

// ALFA's database file does not exist: one Critical box must name its path and carry the raw
// DbError text as detail, the window stays open with nothing written, and a second attempt with
// TEST in the same window then signs in.
void TestLogin::missingCompanyDatabaseKeepsWindowOpen() {
    const QString expected = openError(data::companyDatabasePath(folder_->folder(), "YOK"));
    QVERIFY(!expected.isEmpty());
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "ALFA", "admin", "gizli", true);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);

    QCOMPARE(gui_->shown().size(), 1);
    const msg::testing::Shown shown = gui_->shown().at(0);
    QCOMPARE(shown.detail, expected);
    QVERIFY2(shown.text.startsWith("Veri tabanı dosyası bulunamadı: " +
                                   data::companyDatabasePath(folder_->folder(), "YOK")),
             qPrintable(shown.text));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QVERIFY(w->isVisible());
    QVERIFY(!session::mainWindow());
    QVERIFY(!clinicOpen());
    QVERIFY(!QFile::exists(acilis()));

    // The window is still good for another attempt.
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QVERIFY(session::mainWindow());
}

// A separate data folder whose company table is emptied: the combo is empty and the typed code
// TEST matches no company, so the attempt fails without any box and nobody is signed in.
void TestLogin::emptyCompanyListSignsNobodyIn() {
    fixture::DataFolder empty;
    empty.execRegistry({"DELETE FROM FIRMA_TANIM"});
    writeDbAyar(empty.folder());
    auto w = openLogin();
    QVERIFY(w);
    QCOMPARE(child<QComboBox>(*w, "Cmb_Firma")->count(), 0);
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QVERIFY(gui_->shownTexts().isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(!session::mainWindow());
    w.reset();
    // Has to run before empty is destroyed at the end of the scope.
    session::shutdown(); // let go of the folder before it is removed
}

// The settings folder is switched to a subfolder that does not exist only after the window is
// open, so only writing Acilis.ini fails; the box shows the write error text while the sign-in is
// still accepted.
void TestLogin::unwritableAcilisIsReported() {
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli", true);
    const QString missing = settingsDir_->filePath("yok");
    session::setSettingsFolder(missing);
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);

    QCOMPARE(gui_->shownTexts(), QStringList{"Unable to write to " + missing + "/Acilis.ini"});
    // The sign-in itself stands; only the remembered login is lost.
    QVERIFY(session::mainWindow());
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

// Db_Ayar.ini names a data folder that does not exist: run() must reject without ever showing the
// dialog, so the hook never fires, and show one Critical box with the DbError from opening
// FIRMA.FDB there and text naming the setting to correct.
void TestLogin::registryErrorEndsBeforeShowing() {
    const QString missingFolder = settingsDir_->filePath("veri");
    writeDbAyar(missingFolder);
    const QString expected = openError(data::databasePath(missingFolder, "FIRMA.FDB"));
    QVERIFY(!expected.isEmpty());
    bool shown = false;
    gui_->onNextWindow([&shown](QDialog* d) {
        shown = true;
        d->reject();
    });
    TFrm_Giris w;
    QCOMPARE(w.run(), int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(gui_->shown().size(), 1);
    const msg::testing::Shown box = gui_->shown().at(0);
    QCOMPARE(box.detail, expected);
    QVERIFY2(box.text.startsWith("Veri klasörü bulunamadı: " + missingFolder + " yok."),
             qPrintable(box.text));
    QVERIFY(box.text.contains("Ayarlar/Db_Ayar.ini dosyasının [DB_YOL] bölümündeki \"Veri Tabani Yol\""));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(!session::mainWindow());
}

// One row removes Db_Ayar.ini, the other keeps it with an empty data folder value; each expects
// its own opening text.
void TestLogin::dataFolderSettingMissing_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("says");
    QTest::newRow("no Db_Ayar.ini") << false << "Ayar dosyası bulunamadı: ";
    QTest::newRow("empty key") << true << "Veri klasörü yazılmamış: ";
}

// Either way run() rejects with one box that names the settings file and the key, mentions no
// database, and leaves the registry database closed; only the missing-file row must also give the
// setup command for this settings folder.
void TestLogin::dataFolderSettingMissing() {
    QFETCH(bool, fileThere);
    QFETCH(QString, says);
    const QString ini = settingsDir_->filePath("Db_Ayar.ini");
    // Removing first means every row starts without the file; the empty-key row then writes it
    // back with an empty value.
    QFile::remove(ini);
    if (fileThere)
        settings::IniFile(ini).writeString("DB_YOL", "Veri Tabani Yol", "");
    TFrm_Giris w;
    QCOMPARE(w.run(), int(QDialog::Rejected));
    QCOMPARE(gui_->shown().size(), 1);
    const QString text = gui_->shown().at(0).text;
    QVERIFY2(text.startsWith(says), qPrintable(text));
    QVERIFY2(text.contains(ini), qPrintable(text));
    QVERIFY(text.contains("[DB_YOL] bölümündeki \"Veri Tabani Yol\" anahtarı"));
    QVERIFY2(!text.contains("FIRMA.FDB"), qPrintable(text)); // no database is looked for
    // A missing file names the command that makes it.
    if (!fileThere)
        QVERIFY2(text.contains("molvena-setup --data ~/molvena-veri --settings " + settingsDir_->path()),
                 qPrintable(text));
    QVERIFY(!TFrm_DataModule_Firma::instance()->IBDatabase.isOpen());
}

// The main window reads the reminder setting when it is constructed: a written value, even empty,
// replaces session::ShowRemindersAtStart, while a missing key leaves the previous value in place.
void TestLogin::reminderSettingReadByMainWindow_data() {
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("True") << true << "True"
                          << "True";
    QTest::newRow("empty value") << true << ""
                                 << "";
    QTest::newRow("key missing keeps the value") << false << ""
                                                 << "önceki";
}

// fixture::SignedIn opens the modules the main window needs without going through the dialog;
// constructing TFRMANAFORM is what reads the setting.
void TestLogin::reminderSettingReadByMainWindow() {
    QFETCH(bool, written);
    QFETCH(QString, value);
    if (written)
        settings::IniFile(settingsDir_->filePath("acilis.ini")).writeString("hatirlatma", "durum", value);
    session::ShowRemindersAtStart = QStringLiteral("önceki");
    fixture::SignedIn signedIn(*folder_); // the main window lives on the signed-in modules
    TFRMANAFORM main;
    QTEST(session::ShowRemindersAtStart, "expected");
}

// This test writes the section and key in upper case while the previous one uses lower case, and
// both must reach the main window; after sign-in the first dialog to open must be TFrm_Hatirlatma,
// parented to the visible main window.
void TestLogin::remindersOpenOverTheMainWindowWhenAsked() {
    settings::IniFile(settingsDir_->filePath("acilis.ini")).writeString("HATIRLATMA", "DURUM", "True");
    QString opened;
    bool overMain = false;
    gui_->onNextWindow([&](QDialog* window) {
        opened = window->objectName();
        overMain = session::mainWindow() && window->parentWidget() == session::mainWindow() &&
                   session::mainWindow()->isVisible();
    });
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("TFrm_Hatirlatma"));
    QVERIFY(overMain);
}

// The exit action asks first: answering No keeps the main window and company database open;
// answering Yes closes the database and deletes the main window.
void TestLogin::exitAsksThenDisconnects() {
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QPointer<QMainWindow> main = session::mainWindow();
    QVERIFY(main);
    auto* exit = main->findChild<QAction*>("Programdan_Cikis");
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("Programdan Çıkış"));

    // Sets the reply the driver gives to the next question box, before trigger shows it.
    gui_->answer(QMessageBox::No);
    exit->trigger();
    const auto asked = gui_->shown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Uyarı"));
    QCOMPARE(asked[0].text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
    QCOMPARE(asked[0].icon, QMessageBox::Warning);
    QVERIFY(main->isVisible());
    QVERIFY(clinicOpen());

    gui_->answer(QMessageBox::Yes);
    exit->trigger();
    QVERIFY(!clinicOpen());
    // QPointer becomes null when the window is deleted; QTRY_VERIFY keeps the event loop turning
    // until a deferred deletion has run.
    QTRY_VERIFY(!main); // freed once closed
    QVERIFY(!session::mainWindow());
}

// Column names match in either case, since incele and INCELE are both granted; only a True value
// grants, so False and an empty value both refuse.
void TestLogin::rightsCheck_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("granted");
    QTest::newRow("INCELE True") << "incele" << true;
    QTest::newRow("upper-case name") << "INCELE" << true;
    QTest::newRow("EKLE False") << "ekle" << false;
    QTest::newRow("YONETICI empty") << "yonetici" << false;
}

// checkRight gets no parent widget here; a refusal must show exactly one warning and a grant none.
void TestLogin::rightsCheck() {
    QFETCH(QString, column);
    QFETCH(bool, granted);
    fixture::SignedIn signedIn(*folder_, "kisitli");
    QTEST(session::checkRight(nullptr, column), "granted");
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), granted ? 0 : 1);
    if (!granted) {
        QCOMPARE(shown[0].title, QStringLiteral("Uyarı"));
        QCOMPARE(shown[0].text, QStringLiteral("Giriş Yetkiniz Yok !"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
    }
}

// kind picks the exception type thrown from the event handler: a database error, a settings write
// error or a plain std::runtime_error.
void TestLogin::errorDisplay_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("database") << 0 << "lock conflict on no wait transaction";
    QTest::newRow("settings file") << 1 << "Unable to write to /yok/Acilis.ini";
    QTest::newRow("other") << 2 << "bozuk değer";
}

// Every kind must end as one box titled Hata whose text is the exception's text; for the write
// error that is "Unable to write to " followed by the path.
void TestLogin::errorDisplay() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    Thrower thrower([kind] {
        if (kind == 0)
            throw fb::DbError("lock conflict on no wait transaction");
        if (kind == 1)
            throw settings::WriteError("/yok/Acilis.ini");
        throw std::runtime_error("bozuk değer");
    });
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, text);
    QCOMPARE(shown[0].title, QStringLiteral("Hata"));
    // The application speaks Turkish too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
}

// User names and passwords are case-sensitive: the window says when Caps Lock is on, and follows the
// key while it is open.
void TestLogin::capsLockNotice() {
    // An empty optional from capslock::state means the key state cannot be read here, so the test
    // is skipped.
    if (!capslock::state())
        QSKIP("needs an X11 display (tst_login_desktop runs it)");
    // Each press toggles Caps Lock and returns the new state; turning it off first makes the next
    // press leave it on before the window opens.
    if (capslock::state() == std::optional<bool>(true))
        capslock::press();
    QCOMPARE(capslock::press(), std::optional<bool>(true)); // on before the window opens
    auto w = openLogin();
    QVERIFY(w);
    auto* notice = child<QLabel>(*w, "Lbl_CapsLock");
    QCOMPARE(notice->text(), QStringLiteral("Caps Lock açık"));
    QVERIFY(notice->isVisible());
    if (const QString shots = qEnvironmentVariable("MOLVENA_SCREENSHOTS"); !shots.isEmpty())
        QVERIFY(w->grab().save(shots + "/login_caps_lock.png"));
    // Taken before the key changes, to prove that hiding the notice keeps its room in the layout.
    const QSize size = w->size();
    child<QLineEdit>(*w, "Edt_Sifre")->setFocus();
    QCOMPARE(capslock::press(), std::optional<bool>(false)); // the key, through the X server
    QTRY_VERIFY(!notice->isVisible());
    QCOMPARE(w->size(), size); // the room stays: the window does not jump
    QCOMPARE(capslock::press(), std::optional<bool>(true));
    QTRY_VERIFY(notice->isVisible());
    // Turns Caps Lock off again so later tests and the desktop are left as found.
    capslock::press();
}

// The window manager cuts a title wider than the window ("Molv…"): the window is as wide as its
// title in the title bar's bold face, with room for the frame's icon and buttons.
void TestLogin::titleWholeInTheFrame() {
    // Requires the window width to be at least the title's advance in the bold window font plus
    // six font heights for the frame's icon and buttons; for a 300 px title and a 16 px font
    // height that is 396 px.
    auto w = openLogin();
    QVERIFY(w);
    QFont bold = w->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int title = fm.horizontalAdvance(w->windowTitle());
    // The screenshot is taken only on xcb: it waits until the window manager has framed the
    // window, whose frame top then sits above the client area, pauses 200 ms, then grabs the
    // screen and crops it to the frame.
    if (const QString shots = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
        !shots.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTRY_VERIFY(w->frameGeometry().top() < w->geometry().top()); // framed
        QTest::qWait(200);
        QVERIFY(w->screen()->grabWindow(0).copy(w->frameGeometry()).save(shots + "/login_frame.png"));
    }
    QVERIFY2(w->width() >= title + 6 * fm.height(),
             qPrintable(QStringLiteral("window %1 px, title %2 px").arg(w->width()).arg(title)));
}

// All three schemes are routed to catcher so clicks reach no real browser or mail program; each
// label is clicked at x = 4, half way down.
void TestLogin::contactLinks() {
    UrlCatcher catcher;
    for (const char* scheme : {"mailto", "https", "http"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    auto w = openLogin();
    QVERIFY(w);
    for (const char* name : {"Lbl_Web", "Lbl_EMail"}) {
        auto* label = child<QLabel>(*w, name);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
    }
    // Unset before the checks, since a failing QCOMPARE returns at once and would otherwise leave
    // the handlers pointing at the destroyed catcher.
    for (const char* scheme : {"mailto", "https", "http"})
        QDesktopServices::unsetUrlHandler(scheme);

    // The web link's host must equal contact::webAddress; the mail link's path is the support
    // address and its query carries the fully decoded subject with no body.
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls[0].host(), contact::webAddress());
    const QUrl mail = catcher.urls[1];
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), contact::supportAddress());
    const QUrlQuery query(mail);
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded),
             QStringLiteral("Zembra Molvena Takip Programı 2.0.2"));
    QVERIFY(!query.hasQueryItem("body"));
}

// The application object of the program itself, so that its error display and translation are tested too.
int main(int argc, char** argv) {
    Application app(argc, argv);
    // Many tests close the last visible window, and that must not make the application quit.
    app.setQuitOnLastWindowClosed(false);
    TestLogin test;
    // Records this source's folder so QFINDTESTDATA can find files next to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

// Uses the data folder given by server and signs in a second client there first; the dialog's
// sign-in must still succeed with the registry database opened by a server path equal to that
// folder's registry, and no box shown.
void TestLogin::signsInThroughServer() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    fixture::DataFolder onServer(server);
    writeDbAyar(onServer.folder());
    fixture::SignedIn otherWorkstation(onServer); // a second client on the same databases
    auto w = openLogin();
    QVERIFY(w);
    fill(*w, "TEST", "admin", "gizli");
    QTest::mouseClick(child<QPushButton>(*w, "Btn_Tamam"), Qt::LeftButton);
    QVERIFY(session::mainWindow());
    QVERIFY(clinicOpen());
    QVERIFY(fb::Connection::isServerPath(TFrm_DataModule_Firma::instance()->IBDatabase.database()));
    QCOMPARE(TFrm_DataModule_Firma::instance()->IBDatabase.database(), onServer.registry());
    QVERIFY(gui_->shown().isEmpty());
}

#include "tst_login.moc"
