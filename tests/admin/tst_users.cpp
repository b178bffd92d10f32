/*
 * Tests for the user window TFrm_Kullanici, driven by its buttons and keys against a temporary
 * data folder. Each test gets a fresh folder whose registry holds the signed-in "admin" and a
 * second user "ikinci", a signed-in session, and a GuiDriver that records every message box and
 * supplies the answer to the next question. The tests check what the window shows (tab page, grid
 * rows, enabled buttons, property rows) against what `committed` reads through its own connection,
 * which sees only committed work. Destroying the session commits registry work still pending, so
 * several tests reset it before their last checks.
 */
#include "admin/kullanici.h"
#include "app/application.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/connection.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/rights.h"
#include "settings/password_hash.h"
#include "widgets/data_grid.h"
#include "widgets/property_list.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The one text each refused right produces; the tests compare the recorded boxes against copies of
// it, one per refusal.
const QString kRefused = QStringLiteral("Giriş Yetkiniz Yok !");
// The five right columns. The tests check "EKLE" on its own and the other four through mid(1).
const QStringList kRights = {"EKLE", "DEGISTIR", "INCELE", "SIL", "YONETICI"};

using fixture::button;
using fixture::registry;
using fixture::typeAndEnter;

// Index of the "pages" tab widget: the tests expect 0 while browsing the list and 1 while a row is
// edited. The child must exist, because the pointer is used unchecked.
int page(TFrm_Kullanici& w) {
    return w.findChild<QTabWidget*>(QStringLiteral("pages"))->currentIndex();
}

// The password column as the list draws it, row by row.
QStringList shownPasswords(DataGrid* grid) {
    // columnOf gives a negative number when the grid has no such column; each band is then skipped
    // and the sentinel list below is returned, so any comparison fails with a readable value.
    const int column = grid->columnOf(QStringLiteral("SIFRE"));
    for (auto band : {DataGrid::Left, DataGrid::Middle, DataGrid::Right}) {
        QTableView* view = grid->bandView(band);
        if (column < 0 || view->isColumnHidden(column))
            continue;
        // The band's delegate is asked for the display text, so a mask the delegate applies shows
        // up here; without a delegate the raw model value is returned.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForColumn(column));
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QVariant value = view->model()->index(row, column).data();
            shown << (delegate ? delegate->displayText(value, QLocale()) : value.toString());
        }
        // Only the first band that shows the column is read; the other bands are not looked at.
        return shown;
    }
    return {QStringLiteral("no password column")};
}

// typeAndEnter types into QApplication::focusWidget(), so the window must be active before a test
// types into it.
bool showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void newUserSavedHashedWithNoRights();
    void addThenDiscardAndEmptySave();
    void deleteIsPendingUntilCommit();
    void ownAdministratorRightRemoved();
    void lastAdministratorKept();
    void passwordKeptOrRehashedOnSave();
    void plainPasswordSavedAfterEscape();
    void lockConflictKeepsTheChangePending();
    void gridKeysAndCheckBoxes();
    void screenshots();

  private:
    // What another workstation reads: the registry as committed.
    QVariant committed(const QString& sql) const;
    // The old session is destroyed first, which commits its pending registry work, before the
    // named user signs in afresh and the rights are read again.
    void signInAs(const QString& user);

    // The data folder must outlive the session and the driver; cleanup resets all three in reverse
    // order to keep that.
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// Each test starts with two users: "admin" from the fixture and "ikinci", whose four rights are
// "True" and YONETICI "False". The counts of 2 and the row indexes 0 and 1 below rely on this.
void TestUsers::init() {
    folder_ = std::make_unique<fixture::DataFolder>();
    data::addUser(folder_->registry(), fixture::account(), "ikinci", "pw2", "İkinci Kullanıcı",
                  {"True", "True", "True", "True", "False"});
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
    gui_ = std::make_unique<fixture::GuiDriver>();
}

// Reverse order of init: the driver and the session let go before the folder holding the registry
// is removed.
void TestUsers::cleanup() {
    gui_.reset();
    session_.reset();
    folder_.reset();
}

QVariant TestUsers::committed(const QString& sql) const {
    fb::Connection c;
    c.open(folder_->registry(), fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, sql);
    return st.scalar();
}

void TestUsers::signInAs(const QString& user) {
    session_.reset();
    session_ = std::make_unique<fixture::SignedIn>(*folder_, user);
}

void TestUsers::newUserSavedHashedWithNoRights() {
    {
        // The window lives in its own scope so that it is gone before the same session signs in
        // again below.
        TFrm_Kullanici w;
        QVERIFY(showActive(w));
        // Before "btnKullaniciEkle", the property list and the save button are disabled.
        QVERIFY(!w.properties()->isEnabled());
        QVERIFY(!button(&w, "btnKaydet")->isEnabled());

        button(&w, "btnKullaniciEkle")->click();
        QCOMPARE(page(w), 1);
        QVERIFY(w.properties()->isEnabled());
        QVERIFY(button(&w, "btnKaydet")->isEnabled() && button(&w, "btnVazgec")->isEnabled());
        QVERIFY(!button(&w, "btnKapat")->isEnabled());
        // The list and its buttons stay on the row being edited until "Kaydet" or "Vazgeç".
        QVERIFY(!button(&w, "btnKullaniciSil")->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        // Adding puts the cursor on property row 0 with its line editor already focused, so typing
        // can start at once.
        QCOMPARE(w.properties()->currentRowIndex(), 0);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));

        // Enter commits the name and moves to row 1, whose editor takes the focus and hides what
        // is typed.
        typeAndEnter("yeni");
        auto* secret = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(secret);
        QCOMPARE(w.properties()->currentRowIndex(), 1);
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        typeAndEnter("parola1");
        QCOMPARE(w.properties()->currentRowIndex(), 2);
        button(&w, "btnKaydet")->click();
        // A complete save shows no box and goes back to the list on page 0.
        QVERIFY(gui_->shown().isEmpty());
        QCOMPARE(page(w), 0);
        QVERIFY(!w.properties()->isEnabled());
        QVERIFY(button(&w, "btnKapat")->isEnabled());

        // Neither the hash nor the password is ever on the list.
        QCOMPARE(w.grid()->rowCount(), 3);
        QCOMPARE(shownPasswords(w.grid()), QStringList(3, bound::passwordMask()));
    }

    const QString where = QStringLiteral(" FROM KULLANICI WHERE KULLANICI_ADI = 'yeni'");
    const QString stored = committed("SELECT SIFRE" + where).toString();
    // Only the hash of "parola1" is stored, never the typed text.
    QVERIFY(settings::isPasswordHash(stored));
    QVERIFY(settings::verifyPassword(stored, "parola1"));
    // YONETICI is written as "False", while the four other rights stay NULL, which the count of 1
    // confirms.
    QCOMPARE(committed("SELECT YONETICI" + where).toString(), QStringLiteral("False"));
    QCOMPARE(committed("SELECT COUNT(*)" + where +
                       " AND EKLE IS NULL AND SIL IS NULL AND DEGISTIR IS NULL "
                       "AND INCELE IS NULL")
                 .toInt(),
             1);

    // The saved user signs in and is refused every guarded action; only exactly "True" grants a right.
    struct Case {
        const char* ekle;
        bool granted;
    };
    // The cases build on each other: the first leaves EKLE NULL, the second sets it to "true", the
    // third to "True".
    for (const Case c : {Case{nullptr, false}, Case{"true", false}, Case{"True", true}}) {
        if (c.ekle)
            folder_->execRegistry(
                {QStringLiteral("UPDATE KULLANICI SET EKLE = '%1' WHERE KULLANICI_ADI = 'yeni'")
                     .arg(QLatin1String(c.ekle))});
        signInAs("yeni");
        // Tbl_Kullanicilar holds the signed-in user's row, read again by signInAs.
        QCOMPARE(registry().Tbl_Kullanicilar.value("KULLANICI_ADI").toString(), QStringLiteral("yeni"));
        gui_->clearMessages();
        QCOMPARE(session::checkRight(nullptr, "EKLE"), c.granted);
        for (const QString& right : kRights.mid(1))
            QVERIFY2(!session::checkRight(nullptr, right), qPrintable(right));
        // Five checkRight calls, each refusal showing kRefused once: 5 boxes, or 4 when EKLE is
        // granted.
        QCOMPARE(gui_->shownTexts(), QStringList(c.granted ? 4 : 5, kRefused));
    }
}

void TestUsers::addThenDiscardAndEmptySave() {
    TFrm_Kullanici w;
    QVERIFY(showActive(w));
    data::Dataset& users = registry().Tbl_Kullanici;

    button(&w, "btnKullaniciEkle")->click();
    // The key is drawn when the row is inserted, before any save.
    const int firstId = users.value("ID").toInt();
    QVERIFY(firstId > 0);
    QCOMPARE(w.grid()->rowCount(), 3); // inserted, not yet committed
    // Nothing typed: refused, still editing, nothing written.
    button(&w, "btnKaydet")->click();
    // The message is compared as it stands, double space included.
    QCOMPARE(gui_->shownTexts(), QStringList{"Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"});
    QCOMPARE(gui_->shown().first().title, QStringLiteral("Bilgi"));
    QCOMPARE(gui_->shown().first().icon, QMessageBox::Information);
    QVERIFY(w.isEditing());
    QCOMPARE(page(w), 1);
    QCOMPARE(w.properties()->currentRowIndex(), 0);
    QVERIFY(!button(&w, "btnKapat")->isEnabled());
    // Still only admin and ikinci are committed.
    QCOMPARE(committed("SELECT COUNT(*) FROM KULLANICI").toInt(), 2);

    // A name alone is refused the same way.
    typeAndEnter("yarim");
    button(&w, "btnKaydet")->click();
    // The second refusal adds one more box to the first.
    QCOMPARE(gui_->shownTexts().size(), 2);
    QVERIFY(w.isEditing());

    button(&w, "btnVazgec")->click();
    QVERIFY(!w.isEditing());
    QCOMPARE(page(w), 0);
    QVERIFY(button(&w, "btnKapat")->isEnabled());
    // "btnVazgec" removes the inserted row, leaving 2.
    QCOMPARE(w.grid()->rowCount(), 2);
    QCOMPARE(committed("SELECT COUNT(*) FROM KULLANICI").toInt(), 2);

    // The key drawn for the discarded row is not handed out again.
    button(&w, "btnKullaniciEkle")->click();
    // A second add draws a larger ID than the discarded row's.
    QVERIFY(users.value("ID").toInt() > firstId);
    button(&w, "btnVazgec")->click();
    QCOMPARE(w.grid()->rowCount(), 2);
}

void TestUsers::deleteIsPendingUntilCommit() {
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KULLANICI");
    {
        TFrm_Kullanici w;
        w.show();
        // Row 1 is "ikinci", following the order init leaves.
        w.grid()->setCurrentSourceRow(1); // "ikinci"

        // The answer is queued before the click that asks the question; "No" leaves both rows in
        // place.
        gui_->answer(QMessageBox::No);
        button(&w, "btnKullaniciSil")->click();
        QCOMPARE(w.grid()->rowCount(), 2);
        const auto asked = gui_->shown().first();
        QCOMPARE(asked.text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
        QCOMPARE(asked.title, QStringLiteral("Bilgi"));
        QCOMPARE(asked.icon, QMessageBox::Warning);

        // Deleted in the registry's transaction only: "Kullanıcı Ekle" then "Vazgeç" brings it back.
        gui_->answer(QMessageBox::Yes);
        button(&w, "btnKullaniciSil")->click();
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(committed(count).toInt(), 2);
        button(&w, "btnKullaniciEkle")->click();
        button(&w, "btnVazgec")->click();
        QCOMPARE(w.grid()->rowCount(), 2);

        gui_->clearMessages();
        w.grid()->setCurrentSourceRow(1);
        gui_->answer(QMessageBox::Yes);
        button(&w, "btnKullaniciSil")->click();
        QCOMPARE(w.grid()->rowCount(), 1);
        // With one row left, the delete is refused with a message and the row stays.
        button(&w, "btnKullaniciSil")->click(); // the last one
        QCOMPARE(gui_->shownTexts().last(), QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
        QCOMPARE(w.grid()->rowCount(), 1);
        button(&w, "btnKapat")->click();
    }
    QCOMPARE(committed(count).toInt(), 2); // still pending after the window closed
    session_.reset();                      // the end of the program commits it
    QCOMPARE(committed(count).toInt(), 1);
    // The delete of "ikinci" committed with the session, leaving only admin.
    QCOMPARE(committed("SELECT KULLANICI_ADI FROM KULLANICI").toString(), QStringLiteral("admin"));

    // An empty registry has nothing to change.
    folder_->execRegistry({"DELETE FROM KULLANICI"});
    signInAs("admin");
    TFrm_Kullanici w;
    gui_->clearMessages();
    // With no row to change, a box says so and the window stays in browsing mode.
    button(&w, "btnKullaniciDegistir")->click();
    QCOMPARE(gui_->shownTexts(), QStringList{"Değiştirilecek kullanici kaydı bulunamadı !"});
    QVERIFY(!w.isEditing());
}

void TestUsers::ownAdministratorRightRemoved() {
    // A second administrator is needed first, so that admin may lose the right without being the
    // last.
    folder_->execRegistry({"UPDATE KULLANICI SET YONETICI = 'True' WHERE KULLANICI_ADI = 'ikinci'"});
    QVERIFY(session::checkRight(nullptr, "YONETICI"));
    TFrm_Kullanici w;
    w.show();
    w.grid()->setCurrentSourceRow(0); // "admin", the signed-in user
    QCOMPARE(registry().Tbl_Kullanici.value("KULLANICI_ADI").toString(), QStringLiteral("admin"));
    button(&w, "btnKullaniciDegistir")->click();
    QVERIFY(w.isEditing());
    QAbstractItemModel* m = w.properties()->model();
    // Property row 7 holds the check box whose value the save writes to YONETICI, as the committed
    // check below confirms.
    QVERIFY(m->setData(m->index(7, 1), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(session::checkRight(nullptr, "YONETICI")); // not before the save
    button(&w, "btnKaydet")->click();
    QVERIFY(!w.isEditing());

    // The save reloads the signed-in user's row: the YONETICI right is gone at once while EKLE
    // stays.
    QCOMPARE(registry().Tbl_Kullanicilar.value("KULLANICI_ADI").toString(), QStringLiteral("admin"));
    QVERIFY(!session::checkRight(nullptr, "YONETICI"));
    QVERIFY(session::checkRight(nullptr, "EKLE"));
    QCOMPARE(committed("SELECT YONETICI FROM KULLANICI WHERE KULLANICI_ADI = 'admin'").toString(),
             QStringLiteral("False"));
}

// Nothing could give the right back: the last administrator keeps it, and their row.
void TestUsers::lastAdministratorKept() {
    // The one message shown for both refusals: removing the last administrator's right and
    // deleting their row.
    const QString kept =
        QStringLiteral("En az bir yönetici kalmalıdır: son yöneticinin yönetici yetkisi kaldırılamaz, "
                       "kaydı silinemez !");
    const QString admins = QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE YONETICI = 'True'");
    {
        TFrm_Kullanici w;
        QVERIFY(showActive(w));
        w.grid()->setCurrentSourceRow(0); // "admin", the only administrator
        button(&w, "btnKullaniciDegistir")->click();
        QAbstractItemModel* m = w.properties()->model();
        // Row 2's value is saved to ADI_SOYADI, as the later committed check shows. It is changed
        // together with the right so that the refused save can be seen to keep both edits.
        QVERIFY(m->setData(m->index(2, 1), "Yeni Ad"));
        QVERIFY(m->setData(m->index(7, 1), Qt::Unchecked, Qt::CheckStateRole));
        button(&w, "btnKaydet")->click();
        QCOMPARE(gui_->shownTexts(), QStringList{kept});
        QCOMPARE(gui_->shown().first().title, QStringLiteral("Bilgi"));
        QVERIFY(w.isEditing());
        // A refused save leaves every edit as typed and commits nothing; the administrator count
        // stays at 1.
        QCOMPARE(m->index(7, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // as typed
        QCOMPARE(w.properties()->valueText(2), QStringLiteral("Yeni Ad"));
        QCOMPARE(committed(admins).toInt(), 1);
        // Ticked again, the same save goes through.
        QVERIFY(m->setData(m->index(7, 1), Qt::Checked, Qt::CheckStateRole));
        button(&w, "btnKaydet")->click();
        QVERIFY(!w.isEditing());
        QCOMPARE(committed("SELECT ADI_SOYADI FROM KULLANICI WHERE KULLANICI_ADI = 'admin'").toString(),
                 QStringLiteral("Yeni Ad"));

        gui_->clearMessages();
        w.grid()->setCurrentSourceRow(0);
        // Even with "Yes" queued, the delete is refused after the question; the row and the
        // current record stay on admin.
        gui_->answer(QMessageBox::Yes);
        button(&w, "btnKullaniciSil")->click();
        QCOMPARE(gui_->shownTexts().last(), kept);
        QCOMPARE(w.grid()->rowCount(), 2);
        QCOMPARE(registry().Tbl_Kullanici.value("KULLANICI_ADI").toString(), QStringLiteral("admin"));
        button(&w, "btnKapat")->click();
    }
    session_.reset(); // the end of the program commits whatever is pending
    // After the commit there is still one administrator among two users.
    QCOMPARE(committed(admins).toInt(), 1);
    QCOMPARE(committed("SELECT COUNT(*) FROM KULLANICI").toInt(), 2);
}

void TestUsers::passwordKeptOrRehashedOnSave() {
    // ikinci gets a plain-text password, while admin keeps the hash the fixture stored.
    folder_->execRegistry({"UPDATE KULLANICI SET SIFRE = 'duz1' WHERE KULLANICI_ADI = 'ikinci'"});
    const QString adminHash =
        committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'admin'").toString();
    QVERIFY(settings::isPasswordHash(adminHash));

    TFrm_Kullanici w;
    QVERIFY(showActive(w));
    // Neither the plain-text password nor the hash shows on the list.
    QCOMPARE(shownPasswords(w.grid()), QStringList(2, bound::passwordMask()));

    // Row 0 has a hashed password and row 1 a plain one. Each row is opened, its password left
    // empty, and only the name on row 2 changed.
    for (int row : {0, 1}) {
        w.grid()->setCurrentSourceRow(row);
        button(&w, "btnKullaniciDegistir")->click();
        // An empty Enter keeps the name and moves the focus to the password editor.
        typeAndEnter(QString()); // the name as it is
        auto* secret = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(secret);
        QCOMPARE(secret->text(), QString()); // the stored value never reaches the editor
        QCOMPARE(w.properties()->valueText(1), bound::passwordMask());
        typeAndEnter(QString()); // left empty: the stored password stands
        // Row 2 gets "Değişen Ad 0" or "Değişen Ad 1"; the check below reads the row-1 value for
        // ikinci.
        typeAndEnter(QStringLiteral("Değişen Ad %1").arg(row));
        button(&w, "btnKaydet")->click();
        QVERIFY(!w.isEditing());
    }
    // An existing hash is written back unchanged, not hashed again.
    QCOMPARE(committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'admin'").toString(), adminHash);
    const QString rehashed =
        committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString();
    // The plain "duz1" is replaced by its hash on save.
    QVERIFY(settings::isPasswordHash(rehashed));
    QVERIFY(settings::verifyPassword(rehashed, "duz1"));
    QCOMPARE(committed("SELECT ADI_SOYADI FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString(),
             QStringLiteral("Değişen Ad 1"));

    // A new password typed over the old one replaces it.
    w.grid()->setCurrentSourceRow(1);
    button(&w, "btnKullaniciDegistir")->click();
    typeAndEnter(QString());
    // Typing over the empty password replaces the old one, which no longer verifies.
    typeAndEnter("yepyeni");
    button(&w, "btnKaydet")->click();
    const QString changed =
        committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString();
    QVERIFY(settings::verifyPassword(changed, "yepyeni"));
    QVERIFY(!settings::verifyPassword(changed, "duz1"));
}

// A row only looked at, its editor closed with Escape, is saved all the same: its older plain-text
// password stored as a hash.
void TestUsers::plainPasswordSavedAfterEscape() {
    // Same setup as the test above: ikinci's password is plain text.
    folder_->execRegistry({"UPDATE KULLANICI SET SIFRE = 'duz1' WHERE KULLANICI_ADI = 'ikinci'"});
    TFrm_Kullanici w;
    QVERIFY(showActive(w));
    w.grid()->setCurrentSourceRow(1);
    button(&w, "btnKullaniciDegistir")->click();
    // Escape closes the property editor, but the window stays in editing mode.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(w.isEditing());
    button(&w, "btnKaydet")->click();
    // Any box at all fails the test, giving its text and detail.
    for (const auto& box : gui_->shown())
        QFAIL(qPrintable(box.text + u' ' + box.detail));
    QVERIFY(!w.isEditing());
    const QString stored = committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString();
    QVERIFY(settings::isPasswordHash(stored));
    QVERIFY(settings::verifyPassword(stored, "duz1"));
}

void TestUsers::lockConflictKeepsTheChangePending() {
    // Another workstation holds an unsaved change to the same user.
    fb::Connection other;
    other.open(folder_->registry(), fixture::account());
    auto otherTr = std::make_unique<fb::Transaction>(other);
    fb::Statement(*otherTr, "UPDATE KULLANICI SET ADI_SOYADI = 'Öteki' WHERE KULLANICI_ADI = 'ikinci'")
        .execute();

    TFrm_Kullanici w;
    QVERIFY(showActive(w));
    w.grid()->setCurrentSourceRow(1);
    button(&w, "btnKullaniciDegistir")->click();
    QAbstractItemModel* m = w.properties()->model();
    QVERIFY(m->setData(m->index(2, 1), "Bu Makine"));
    button(&w, "btnKaydet")->click();
    // The failed save shows exactly one "Hata" box. The window stays on page 1 in editing mode,
    // and the dataset keeps the typed value.
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Hata"));
    QVERIFY2(shown[0].detail.contains("deadlock"), qPrintable(shown[0].detail)); // the server's own text
    QVERIFY(w.isEditing());
    QCOMPARE(page(w), 1);
    QCOMPARE(registry().Tbl_Kullanici.value("ADI_SOYADI").toString(), QStringLiteral("Bu Makine"));

    // Once the other workstation gives way, the same save goes through.
    otherTr->rollback();
    otherTr.reset();
    // The same click, with nothing typed again, now succeeds.
    button(&w, "btnKaydet")->click();
    QVERIFY(!w.isEditing());
    QCOMPARE(committed("SELECT ADI_SOYADI FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString(),
             QStringLiteral("Bu Makine"));
}

void TestUsers::gridKeysAndCheckBoxes() {
    // The user table is edited directly to make admin's SIL NULL. users.cancel at the end of the
    // test discards this.
    data::Dataset& users = registry().Tbl_Kullanici;
    users.open();
    QVERIFY(users.locate("KULLANICI_ADI", "admin"));
    users.edit();
    users.setValue("SIL", QVariant()); // a right never set
    users.post();

    QWidget window;
    bound::PropertyList list(&window);
    using Kind = bound::Property::Kind;
    // Rows 0 to 4 in this order. Row 1 ("Kodu") is the one with the flag false and gray colour,
    // and the checks below show it read-only and gray.
    list.setProperties({{"Kullanıcı Adı", "KULLANICI_ADI", Kind::Text, true, Qt::red, Qt::blue},
                        {"Kodu", "ID", Kind::Text, false, Qt::gray},
                        {"Adı Soyadı", "ADI_SOYADI", Kind::Memo, true},
                        {"Sil", "SIL", Kind::Check, true},
                        {"Ekle", "EKLE", Kind::Check, true}});
    list.setSource(&registry().Ds_Kullanici);
    list.setReadOnly(false);
    window.resize(400, 300);
    QVERIFY(showActive(window));
    QAbstractItemModel* m = list.model();

    // Null shows undetermined, and a click goes to ticked, then cleared: never back to null.
    QCOMPARE(m->index(3, 1).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(m->index(4, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Enter from the name skips the read-only row and lands on the memo without opening it.
    list.editRow(0);
    typeAndEnter(QString());
    QCOMPARE(list.currentRowIndex(), 2);
    QVERIFY(!qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&list));
    // Enter again reaches the check box; Space ticks it.
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.currentRowIndex(), 3);
    // From NULL, Space gives "True" and then "False", as the dataset's values show.
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(users.value("SIL").toString(), QStringLiteral("True"));
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(users.value("SIL").toString(), QStringLiteral("False"));
    // Tab goes on to the next row, and back past the read-only row.
    QTest::keyClick(&list, Qt::Key_Tab);
    QCOMPARE(list.currentRowIndex(), 4);
    // Three Backtabs from row 4: to 3, to 2, then over row 1 to 0.
    QTest::keyClick(&list, Qt::Key_Backtab);
    QTest::keyClick(&list, Qt::Key_Backtab);
    QTest::keyClick(&list, Qt::Key_Backtab);
    QCOMPARE(list.currentRowIndex(), 0);
    // The read-only row has neither an editable nor a checkable value cell.
    QVERIFY(!(m->flags(m->index(1, 1)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    users.cancel();
    // The source is cleared before the list goes out of scope, after the edits have been
    // cancelled.
    list.setSource(nullptr);
}

void TestUsers::screenshots() {
    // Screenshots are only taken when this environment variable names an output folder.
    const QString folder = qEnvironmentVariable("MOLVENA_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MOLVENA_SCREENSHOTS not set");
    TFrm_Kullanici w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Short waits let the window finish painting before each grab.
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + "/user_window_browsing.png"));
    button(&w, "btnKullaniciDegistir")->click();
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + "/user_window_editing.png"));
    button(&w, "btnVazgec")->click();
}

int main(int argc, char** argv) {
    // The program's own application object is created before any test window.
    Application app(argc, argv);
    TestUsers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_users.moc"
