// "Yedekle": the signed-in company and the registry backed up into a chosen folder; "Geri Yükle": its
// backups listed and one restored as a new company.
#include "admin/auto_backup.h"
#include "admin/geri_yukle.h"
#include "admin/yedekle.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include "widgets/data_grid.h"
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs between init() and cleanup() on a fresh data folder with one HASTA row, a
// signed-in session, and a GUI driver that records messages and answers dialogs; helpers at the
// end read the registry and count rows on their own connections.
class TestBackupWindows : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        session::setSettingsFolder(settingsDir_.path());
        folder_ = std::make_unique<fixture::DataFolder>();
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
        // No YEDEK section is written here, so the automatic backup is off unless a test sets it.
        settings::IniFile(settingsDir_.filePath("Db_Ayar.ini"))
            .writeString("DB_YOL", "Veri Tabani Yol", folder_->folder());
        signedIn_ = std::make_unique<fixture::SignedIn>(*folder_);
        gui_ = std::make_unique<fixture::GuiDriver>();
    }
    void cleanup() {
        gui_.reset();
        signedIn_.reset();
        folder_.reset();
        // Removing the settings file keeps YEDEK keys written by one test from reaching the next,
        // since settingsDir_ lives as long as the test object.
        QFile::remove(settingsDir_.filePath("Db_Ayar.ini"));
        session::setSettingsFolder({});
    }

    // Both files are written, verified, and named with their sizes in one "Bilgi".
    void backsUpCompanyAndRegistry() {
        QTemporaryDir out;
        gui_->chooseFolder(out.path());
        admin::backupSignedInCompany(nullptr);
        const QList<backup::BackupFile> company = backup::listBackups(out.path(), QStringLiteral("TEST"));
        const QList<backup::BackupFile> registry = backup::listBackups(out.path(), backup::kRegistryLabel);
        QCOMPARE(company.size(), 1);
        QCOMPARE(registry.size(), 1);
        QVERIFY(company[0].verification.verified);
        QCOMPARE(company[0].verification.rows.value(QStringLiteral("HASTA")), qint64(1));
        QVERIFY(registry[0].verification.verified);
        const QList<msg::testing::Shown> shown = gui_->shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Bilgi"));
        QVERIFY(shown[0].text.contains(QFileInfo(company[0].path).fileName()));
        QVERIFY(shown[0].text.contains(QFileInfo(registry[0].path).fileName()));
        QCOMPARE(shown[0].text.count(QStringLiteral("doğrulandı")), 2);
        // The manual backup writes the same status record the automatic backup reads; for a
        // success its text is the path of the company's backup file.
        QCOMPARE(backup::readStatus(out.path(), "TEST").state, backup::RunStatus::Succeeded);
        QCOMPARE(backup::readStatus(out.path(), "TEST").text, company[0].path);
        QCOMPARE(backup::readStatus(out.path(), backup::kRegistryLabel).state, backup::RunStatus::Succeeded);
    }

    // A failed backup is recorded as an automatic one's is: in the automatic backups' folder it is said
    // at the next sign-in.
    void failureSaidAtNextSignIn() {
        QTemporaryDir out;
        settings::IniFile ini(settingsDir_.filePath("Db_Ayar.ini"));
        // The automatic backups' folder is the one the dialog is answered with, so the manual
        // failure lands where the sign-in check looks. With "Giriste" off, sign-in runs no backup
        // of its own and only reports.
        ini.writeString("YEDEK", "Klasor", out.path());
        ini.writeString("YEDEK", "Giriste", "False");
        ini.writeString("YEDEK", "Gun Sonunda", "True");
        // A company path that names no database makes the company's backup fail.
        folder_->execRegistry({"UPDATE FIRMA_TANIM SET DATA_YOL = 'YOK' WHERE FIRMA_KODU = 'TEST'"});
        gui_->chooseFolder(out.path());
        admin::backupSignedInCompany(nullptr);
        QCOMPARE(gui_->shownTexts(), QStringList{"Yedek alınamadı."});
        const backup::RunStatus status = backup::readStatus(out.path(), "TEST");
        QCOMPARE(status.state, backup::RunStatus::Failed);
        // An end time marks the run as finished and failed, not as one stopped halfway.
        QVERIFY(status.ended.isValid());
        gui_->clearMessages();

        // The failure is said here, and the title and wording match a failed automatic backup's.
        admin::autoBackupAtSignIn(nullptr);
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(gui_->shown()[0].text.startsWith(QStringLiteral("Son yedek alınamadı")));
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("TEST: ")));
    }

    // No folder chosen: nothing written, nothing said.
    void cancelledFolderDoesNothing() {
        gui_->chooseFolder(QString());
        admin::backupSignedInCompany(nullptr);
        QVERIFY(gui_->shown().isEmpty());
    }

    // A folder that cannot be written to is said in words, as an error.
    void unwritableFolderSaid() {
        QTemporaryDir out;
        QFile blocker(out.filePath("dosya"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        gui_->chooseFolder(out.filePath("dosya/alt"));
        admin::backupSignedInCompany(nullptr);
        const QList<msg::testing::Shown> shown = gui_->shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Yedek alınamadı."));
        QVERIFY(shown[0].detail.contains(QStringLiteral("Yedek klasörü açılamadı")));
    }

    // The list shows the company's backups newest first with their verified state; the chosen one
    // becomes a new company, the signed-in one untouched.
    void restoreListedBackupAsNewCompany() {
        QTemporaryDir out;
        // Each backup gets a fixed time, which shows as its date in the list and fixes which one
        // is newer.
        const backup::BackupFile older =
            backup::backupCompany(folder_->folder(), fixture::account(), "TEST", out.path(),
                                  QDateTime(QDate(2026, 3, 4), QTime(22, 0)));
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')"});
        const backup::BackupFile newer =
            backup::backupCompany(folder_->folder(), fixture::account(), "TEST", out.path(),
                                  QDateTime(QDate(2026, 3, 5), QTime(22, 0)));
        // Without its verification file the older backup is listed as not verified.
        QFile::remove(backup::verificationPath(older.path)); // as if never verified
        // A registry backup in the same folder checks that the list holds only the company's
        // backups.
        backup::backupCompany(folder_->folder(), fixture::account(), backup::kRegistryLabel, out.path(),
                              QDateTime(QDate(2026, 3, 5), QTime(22, 0)));

        TFrm_Geri_Yukle w(out.path());
        DataGrid* grid = w.grid();
        QCOMPARE(grid->rowCount(), 2); // the registry's backup is not the company's
        // Row 0 is the later backup: the list is newest first.
        QCOMPARE(grid->cellText(0, "TARIH"), QStringLiteral("05.03.2026 22:00:00"));
        QCOMPARE(grid->cellText(0, "DOGRULANDI"), QStringLiteral("Evet"));
        QCOMPARE(grid->cellText(1, "TARIH"), QStringLiteral("04.03.2026 22:00:00"));
        QCOMPARE(grid->cellText(1, "DOGRULANDI"), QStringLiteral("Hayır"));

        // No code: refused before anything is made.
        grid->setCurrentSourceRow(0);
        fixture::GuiDriver::click(&w, "btnYeniFirma");
        // With an empty company code the button shows only this warning and makes no company.
        QCOMPARE(gui_->shownTexts(), QStringList{"Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."});
        gui_->clearMessages();

        fixture::GuiDriver::find<QLineEdit>(&w, "edtYeniFirmaKodu")->setText("YEDEK");
        fixture::GuiDriver::find<QLineEdit>(&w, "edtYeniFirmaUnvani")->setText("Geri Yüklenen");
        fixture::GuiDriver::click(&w, "btnYeniFirma");
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Bilgi"));
        // TEST and the new YEDEK company: the restore added one company.
        QCOMPARE(registryValue("SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 2);
        const QString yol =
            registryValue("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'YEDEK'").toString();
        // The new company's database holds both rows from the newer backup, and the signed-in
        // company still holds its own two.
        QCOMPARE(count(data::companyDatabasePath(folder_->folder(), yol)), 2);
        QCOMPARE(count(folder_->created().companyDatabase), 2);
        gui_->clearMessages();

        // The unverified one is asked about; "Hayır" restores nothing.
        grid->setCurrentSourceRow(1);
        fixture::GuiDriver::find<QLineEdit>(&w, "edtYeniFirmaKodu")->setText("ESKI");
        gui_->answer(QMessageBox::No);
        fixture::GuiDriver::click(&w, "btnYeniFirma");
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Dikkat"));
        // Still two companies: answering "Hayır" made none.
        QCOMPARE(registryValue("SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 2);
    }

    // In place: the program's own connection is not another workstation; a question names the company
    // and the date, "Hayır" changes nothing; another connection refuses it; "Evet" points the company at
    // the restored file, keeps the old one and closes the window so the program can be ended.
    void restoreInPlaceFromWindow() {
        QTemporaryDir out;
        backup::backupCompany(folder_->folder(), fixture::account(), "TEST", out.path(),
                              QDateTime(QDate(2026, 3, 4), QTime(22, 0)));
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')"});
        // The registry's path for TEST before any restore, to tell whether the company was
        // repointed.
        const QString before = dataYol();

        TFrm_Geri_Yukle w(out.path());
        w.grid()->setCurrentSourceRow(0);
        gui_->answer(QMessageBox::No);
        // With "Hayır" as the answer, only the question is shown.
        fixture::GuiDriver::click(&w, "btnYerine");
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Dikkat"));
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("TEST firmasının")));
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("04.03.2026 22:00:00 tarihli")));
        QCOMPARE(dataYol(), before);
        gui_->clearMessages();

        {
            // The block closes this connection at its end, so only this attempt sees another
            // workstation.
            fb::Connection other; // another workstation on the company
            other.open(folder_->created().companyDatabase, fixture::account());
            gui_->answer(QMessageBox::Yes);
            fixture::GuiDriver::click(&w, "btnYerine");
            // Two messages: the question answered "Evet", then the refusal.
            QCOMPARE(gui_->shown().size(), 2);
            QCOMPARE(gui_->shown()[1].text, QStringLiteral("Geri yükleme yapılamadı."));
            QVERIFY(gui_->shown()[1].detail.contains(QStringLiteral("başka bir bağlantı var")));
            QCOMPARE(dataYol(), before);
            QVERIFY(!w.restoredInPlace());
            gui_->clearMessages();
        }

        // The session's own connection is still open, yet the restore below goes ahead.
        QVERIFY(signedIn_->clinic().Database.isOpen()); // the program's own: not counted
        gui_->answer(QMessageBox::Yes);
        fixture::GuiDriver::click(&w, "btnYerine");
        QCOMPARE(gui_->shown().size(), 2);
        QCOMPARE(gui_->shown()[1].title, QStringLiteral("Bilgi"));
        // The message names the old path and says the program will close.
        QVERIFY(gui_->shown()[1].text.contains(before));
        QVERIFY(gui_->shown()[1].text.contains(QStringLiteral("kapanacak")));
        QVERIFY(w.restoredInPlace());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString after = dataYol();
        QVERIFY(after != before);
        // The restored file holds one row, as the backup was taken before the second row was
        // inserted.
        QCOMPARE(count(data::companyDatabasePath(folder_->folder(), after)), 1);
        // The old database keeps both rows; the restore repoints the company and leaves this file
        // as it was.
        QCOMPARE(count(folder_->created().companyDatabase), 2); // the replaced file stays as it was
    }

  private:
    // The TEST company's database path as the registry holds it now.
    QString dataYol() const {
        return registryValue("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'TEST'").toString();
    }
    // Opens its own connection and transaction for each query, apart from the session's.
    QVariant registryValue(const QString& sql) const {
        fb::Connection c;
        c.open(folder_->registry(), fixture::account());
        fb::Transaction tr(c);
        return fb::Statement(tr, sql).scalar();
    }
    // The HASTA row count of the database at the given path, read on a connection of its own.
    int count(const QString& database) const {
        fb::Connection c;
        c.open(database, fixture::account());
        fb::Transaction tr(c);
        return fb::Statement(tr, "SELECT COUNT(*) FROM HASTA").scalar().toInt();
    }

    // Kept for the whole test object; each test's init() points the session's settings at this
    // folder.
    QTemporaryDir settingsDir_;
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> signedIn_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

// QTEST_MAIN supplies main(), which runs each private slot as one test between init() and
// cleanup().
QTEST_MAIN(TestBackupWindows)
#include "tst_backup_windows.moc"
