// "Yedekle": the signed-in company and the registry backed up into a chosen folder.
#include "admin/yedekle.h"
#include "backup/company_backup.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include <QTemporaryDir>
#include <QtTest>

// Every test runs between init() and cleanup() on a fresh data folder holding one HASTA row, with
// a signed-in session on it and a GUI driver that records each message shown and supplies the
// answers to folder dialogs.
class TestBackupCommand : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        session::setSettingsFolder(settingsDir_.path());
        folder_ = std::make_unique<fixture::DataFolder>();
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
        // Only the data folder is set here; the backup folder comes from the dialog answer each
        // test gives with chooseFolder().
        settings::IniFile(settingsDir_.filePath("Db_Ayar.ini"))
            .writeString("DB_YOL", "Veri Tabani Yol", folder_->folder());
        signedIn_ = std::make_unique<fixture::SignedIn>(*folder_);
        gui_ = std::make_unique<fixture::GuiDriver>();
    }
    void cleanup() {
        // Torn down in the reverse of the order init() built them, so the sign-in goes before the
        // data folder it uses.
        gui_.reset();
        signedIn_.reset();
        folder_.reset();
        session::setSettingsFolder({});
    }

    // Both files are written, verified, and named with their sizes in one "Bilgi".
    void backsUpCompanyAndRegistry() {
        QTemporaryDir out;
        // The folder dialog that backupSignedInCompany() opens gets this path as its answer, so
        // the test never waits on it.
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
        // One "doğrulandı" per backup file: one for the company, one for the registry.
        QCOMPARE(shown[0].text.count(QStringLiteral("doğrulandı")), 2);
    }

    // No folder chosen: nothing written, nothing said.
    void cancelledFolderDoesNothing() {
        // An empty path is the answer a cancelled folder dialog gives.
        gui_->chooseFolder(QString());
        admin::backupSignedInCompany(nullptr);
        QVERIFY(gui_->shown().isEmpty());
    }

    // A folder that cannot be written to is said in words, as an error.
    void unwritableFolderSaid() {
        QTemporaryDir out;
        // A plain file named "dosya" makes "dosya/alt" impossible to create as a directory, so the
        // chosen folder cannot be opened.
        QFile blocker(out.filePath("dosya"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        gui_->chooseFolder(out.filePath("dosya/alt"));
        admin::backupSignedInCompany(nullptr);
        const QList<msg::testing::Shown> shown = gui_->shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Yedek alınamadı."));
        // The short text is fixed; the reason is only in the detail.
        QVERIFY(shown[0].detail.contains(QStringLiteral("Yedek klasörü açılamadı")));
    }

  private:
    QTemporaryDir settingsDir_;
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> signedIn_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

QTEST_MAIN(TestBackupCommand)
#include "tst_backup_command.moc"
