// Two workstations on one registry through the loopback server: one administers the users while the
// other signs in, or changes the same user.
#include "admin/kullanici.h"
#include "app/application.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/login.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "settings/password_hash.h"
#include "widgets/data_grid.h"
#include "widgets/property_list.h"

#include <QPushButton>
#include <QtTest>

namespace {

using fixture::button;

// The row of the user window's list that shows `user`.
int rowOf(TFrm_Kullanici& w, const QString& user) {
    for (int row = 0; row < w.grid()->rowCount(); ++row)
        if (w.grid()->cellText(row, "KULLANICI_ADI") == user)
            return w.grid()->sourceRowOf(row);
    return -1;
}

void setRow(TFrm_Kullanici& w, int row, const QString& value) {
    QAbstractItemModel* m = w.properties()->model();
    QVERIFY(m->setData(m->index(row, 1), value));
}

} // namespace

class TestRegistryWorkstations : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signInSeesOnlyCommittedUsers();
    void lockConflictShowsServerTextAndKeepsTheChange();
    void twoWorkstationsKeepAnAdministrator();

  private:
    // The other workstation starts the program and signs in: true when it got in. Its run ends at once.
    bool otherSignsIn(const QString& user, const QString& password);
    QVariant committed(const QString& sql) const;

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

void TestRegistryWorkstations::initTestCase() {
    MOLVENA_REQUIRE_SERVER_FOLDER(server)
    folder_ = std::make_unique<fixture::DataFolder>(server);
    QVERIFY(fb::Connection::isServerPath(folder_->registry()));
    settingsDir_ = std::make_unique<QTemporaryDir>();
    settings::IniFile(settingsDir_->filePath("Db_Ayar.ini"))
        .writeString("DB_YOL", "Veri Tabani Yol", folder_->folder());
}

void TestRegistryWorkstations::init() {
    if (!folder_)
        QSKIP("no test server");
    session::setSettingsFolder(settingsDir_->path());
    folder_->execRegistry({"DELETE FROM KULLANICI WHERE KULLANICI_ADI <> 'admin'"});
    data::addUser(folder_->registry(), fixture::account(), "ikinci", "eski", "İkinci Kullanıcı",
                  {"True", "True", "True", "True", "False"});
    gui_ = std::make_unique<fixture::GuiDriver>();
}

void TestRegistryWorkstations::cleanup() {
    session::shutdown();
    gui_.reset();
    session::setSettingsFolder({});
}

bool TestRegistryWorkstations::otherSignsIn(const QString& user, const QString& password) {
    const bool in = fixture::signInAtStart("TEST", user, password);
    session::shutdown();
    return in;
}

QVariant TestRegistryWorkstations::committed(const QString& sql) const {
    fb::Connection c;
    c.open(folder_->registry(), fixture::account());
    fb::Transaction tr(c);
    return fb::Statement(tr, sql).scalar();
}

void TestRegistryWorkstations::signInSeesOnlyCommittedUsers() {
    fixture::SignedIn admin(*folder_);
    TFrm_Kullanici w; // the administrator's workstation
    w.show();

    // A new password written to the registry, the moment before "Kaydet" commits it: the other
    // workstation still needs the old one, and is not held up by the written row.
    w.grid()->setCurrentSourceRow(rowOf(w, "ikinci"));
    button(&w, "btnKullaniciDegistir")->click();
    setRow(w, 1, "yeni1");
    admin.registry().Tbl_Kullanici.post();
    QVERIFY(!otherSignsIn("ikinci", "yeni1"));
    QCOMPARE(gui_->shownTexts(), QStringList{"Yanlış Şifre"});
    QVERIFY(otherSignsIn("ikinci", "eski"));
    button(&w, "btnKaydet")->click();
    QVERIFY(!w.isEditing());
    gui_->clearMessages();
    QVERIFY(otherSignsIn("ikinci", "yeni1"));
    QVERIFY(!otherSignsIn("ikinci", "eski"));

    // A user being added, written to the registry but not committed, is not there for the others.
    button(&w, "btnKullaniciEkle")->click();
    setRow(w, 0, "ucuncu");
    setRow(w, 1, "pw3");
    admin.registry().Tbl_Kullanici.post();
    gui_->clearMessages();
    QVERIFY(!otherSignsIn("ucuncu", "pw3"));
    QCOMPARE(gui_->shownTexts(), QStringList{"Yanlış Kullanıcı Adı"});
    button(&w, "btnKaydet")->click();
    QVERIFY(otherSignsIn("ucuncu", "pw3"));

    // A deletion stays pending until a commit: the user still signs in elsewhere, then no more.
    w.grid()->setCurrentSourceRow(rowOf(w, "ucuncu"));
    gui_->clearMessages();
    gui_->answer(QMessageBox::Yes);
    button(&w, "btnKullaniciSil")->click();
    QCOMPARE(rowOf(w, "ucuncu"), -1);
    QVERIFY(otherSignsIn("ucuncu", "pw3"));
    admin.registry().IBTransaction.commitRetaining(); // as the next save anywhere in the registry
    QVERIFY(!otherSignsIn("ucuncu", "pw3"));
    QCOMPARE(gui_->shownTexts().last(), QStringLiteral("Yanlış Kullanıcı Adı"));
}

void TestRegistryWorkstations::lockConflictShowsServerTextAndKeepsTheChange() {
    // Each window works on its own workstation's registry module, taken as it opens.
    fixture::SignedIn first(*folder_);
    TFrm_Kullanici a;
    a.show();
    fixture::SignedIn second(*folder_);
    TFrm_Kullanici b;
    b.show();

    // The first deletes the user, not yet committed; the second changes the same user and saves.
    a.grid()->setCurrentSourceRow(rowOf(a, "ikinci"));
    gui_->answer(QMessageBox::Yes);
    button(&a, "btnKullaniciSil")->click();
    gui_->clearMessages();
    b.grid()->setCurrentSourceRow(rowOf(b, "ikinci"));
    button(&b, "btnKullaniciDegistir")->click();
    setRow(b, 2, "İkinci Makineden");
    QElapsedTimer waited;
    waited.start();
    button(&b, "btnKaydet")->click();
    QVERIFY(waited.elapsed() < 5000); // no wait on the other's lock
    const auto shown = gui_->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Hata"));
    QVERIFY2(shown[0].detail.contains("update conflicts with concurrent update"),
             qPrintable(shown[0].detail));
    QVERIFY(b.isEditing());
    QCOMPARE(second.registry().Tbl_Kullanici.value("ADI_SOYADI").toString(),
             QStringLiteral("İkinci Makineden"));

    // The first gives way: the same save goes through, and nothing was lost on either side.
    button(&a, "btnKullaniciEkle")->click();
    button(&a, "btnVazgec")->click();
    QCOMPARE(a.grid()->rowCount(), 2);
    button(&b, "btnKaydet")->click();
    QVERIFY(!b.isEditing());
    QCOMPARE(gui_->shown().size(), 1);
    QCOMPARE(committed("SELECT ADI_SOYADI FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString(),
             QStringLiteral("İkinci Makineden"));
    QVERIFY(settings::verifyPassword(
        committed("SELECT SIFRE FROM KULLANICI WHERE KULLANICI_ADI = 'ikinci'").toString(), "eski"));
}

// Two administrators, each workstation taking the right from one of them: the check that one is left
// is made in the transaction of the change, so the second workstation cannot pass it as well.
void TestRegistryWorkstations::twoWorkstationsKeepAnAdministrator() {
    folder_->execRegistry({"UPDATE KULLANICI SET YONETICI = 'True' WHERE KULLANICI_ADI = 'ikinci'"});
    const QString kept =
        QStringLiteral("En az bir yönetici kalmalıdır: son yöneticinin yönetici yetkisi kaldırılamaz, "
                       "kaydı silinemez !");
    fixture::SignedIn first(*folder_);
    TFrm_Kullanici a;
    a.show();
    fixture::SignedIn second(*folder_);
    TFrm_Kullanici b;
    b.show();

    // The first deletes "ikinci", not yet committed: "admin" is left, and held for it.
    a.grid()->setCurrentSourceRow(rowOf(a, "ikinci"));
    gui_->answer(QMessageBox::Yes);
    button(&a, "btnKullaniciSil")->click();
    QCOMPARE(rowOf(a, "ikinci"), -1);
    gui_->clearMessages();

    // The second takes the right from "admin" meanwhile: refused at once, its change kept.
    b.grid()->setCurrentSourceRow(rowOf(b, "admin"));
    button(&b, "btnKullaniciDegistir")->click();
    QAbstractItemModel* m = b.properties()->model();
    QVERIFY(m->setData(m->index(7, 1), Qt::Unchecked, Qt::CheckStateRole));
    QElapsedTimer waited;
    waited.start();
    button(&b, "btnKaydet")->click();
    QVERIFY(waited.elapsed() < 5000);
    QCOMPARE(gui_->shown().size(), 1);
    QVERIFY2(gui_->shown()[0].text.startsWith("Kayıt başka bir kullanıcı tarafından kullanılıyor"),
             qPrintable(gui_->shown()[0].text));
    QVERIFY(b.isEditing());
    QCOMPARE(m->index(7, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // The first's deletion is committed; the second tries again and is told why it cannot.
    first.registry().IBTransaction.commitRetaining();
    gui_->clearMessages();
    button(&b, "btnKaydet")->click();
    QCOMPARE(gui_->shownTexts(), QStringList{kept});
    QVERIFY(b.isEditing());
    button(&b, "btnVazgec")->click();
    QCOMPARE(committed("SELECT COUNT(*) FROM KULLANICI WHERE YONETICI = 'True'").toInt(), 1);
    QCOMPARE(committed("SELECT KULLANICI_ADI FROM KULLANICI WHERE YONETICI = 'True'").toString(),
             QStringLiteral("admin"));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestRegistryWorkstations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry_workstations_server.moc"
