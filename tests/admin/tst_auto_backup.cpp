// The automatic backup: at sign-in at most once a day and as the program ends after the day's end;
// a failure is said at the next sign-in.
#include "admin/auto_backup.h"
#include "backup/backup_status.h"
#include "backup/company_backup.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "fixture/temp_db.h"
#include "session/session.h"
#include "settings/ini_file.h"
#include <QTemporaryDir>
#include <QtTest>

using backup::RunStatus;

class TestAutoBackup : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        session::setSettingsFolder(settingsDir_.path());
        folder_ = std::make_unique<fixture::DataFolder>();
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
        out_ = std::make_unique<QTemporaryDir>();
        set("DB_YOL", "Veri Tabani Yol", folder_->folder());
        set("YEDEK", "Klasor", out_->path());
        set("YEDEK", "Kusak", "1");
        set("YEDEK", "Giriste", "False");
        set("YEDEK", "Gun Sonunda", "False");
        signedIn_ = std::make_unique<fixture::SignedIn>(*folder_);
        gui_ = std::make_unique<fixture::GuiDriver>();
    }
    void cleanup() {
        gui_.reset();
        signedIn_.reset();
        out_.reset();
        folder_.reset();
        QFile::remove(settingsDir_.filePath("Db_Ayar.ini"));
        session::setSettingsFolder({});
    }

    // Once a day at sign-in: the company and the registry are backed up and verified while the
    // signed-in program stays attached; a second sign-in that day starts nothing; the next day's
    // backup replaces the older generation only once it is verified.
    void atSignInOnceADay() {
        set("YEDEK", "Giriste", "True");
        admin::autoBackupAtSignIn(nullptr);
        QCOMPARE(status("TEST").state, RunStatus::Succeeded);
        QCOMPARE(status(backup::kRegistryLabel).state, RunStatus::Succeeded);
        QList<backup::BackupFile> company = backup::listBackups(out_->path(), "TEST");
        QCOMPARE(company.size(), 1);
        QVERIFY(company[0].verification.verified);
        QCOMPARE(company[0].verification.rows.value("HASTA"), qint64(1));
        QCOMPARE(backup::listBackups(out_->path(), backup::kRegistryLabel).size(), 1);
        QVERIFY(gui_->shown().isEmpty());

        const RunStatus first = status("TEST");
        admin::autoBackupAtSignIn(nullptr); // the same day: nothing runs
        QCOMPARE(status("TEST").state, RunStatus::Succeeded);
        QCOMPARE(status("TEST").started, first.started);

        // As if that backup had been yesterday's.
        for (const QString& label : {QStringLiteral("TEST"), backup::kRegistryLabel}) {
            RunStatus s = status(label);
            s.started = s.started.addDays(-1);
            backup::writeStatus(out_->path(), label, s);
        }
        folder_->exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')"});
        QTest::qWait(1100); // names go by the second
        admin::autoBackupAtSignIn(nullptr);
        QCOMPARE(status("TEST").state, RunStatus::Succeeded);
        QCOMPARE(status(backup::kRegistryLabel).state, RunStatus::Succeeded);
        company = backup::listBackups(out_->path(), "TEST");
        QCOMPARE(company.size(), 1); // "Kusak=1"
        QCOMPARE(company[0].verification.rows.value("HASTA"), qint64(2));
        QVERIFY(gui_->shown().isEmpty());
    }

    // A backup that fails is said at once and recorded beside the backups, to be said, in words, at
    // the next sign-in too; so is one stopped halfway; a folder that cannot be used is said each time.
    void failureSaidAtNextSignIn() {
        set("YEDEK", "Giriste", "True");
        // The company's database is missing: its backup fails, the registry's does not.
        folder_->execRegistry({"UPDATE FIRMA_TANIM SET DATA_YOL = 'YOK' WHERE FIRMA_KODU = 'TEST'"});
        admin::autoBackupAtSignIn(nullptr);
        QCOMPARE(status("TEST").state, RunStatus::Failed);
        QCOMPARE(status(backup::kRegistryLabel).state, RunStatus::Succeeded);
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(gui_->shown()[0].text.startsWith(QStringLiteral("Otomatik yedek alınamadı.\nTEST: ")));
        gui_->clearMessages();
        folder_->execRegistry(
            {QStringLiteral("UPDATE FIRMA_TANIM SET DATA_YOL = '%1' WHERE FIRMA_KODU = 'TEST'")
                 .arg(folder_->created().dataYol)});

        admin::autoBackupAtSignIn(nullptr); // the next sign-in, the same day: said, not retried
        QCOMPARE(gui_->shown().size(), 1);
        QCOMPARE(gui_->shown()[0].title, QStringLiteral("Uyarı"));
        QVERIFY(gui_->shown()[0].text.startsWith(QStringLiteral("Son yedek alınamadı")));
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("TEST: ")));
        QVERIFY(!gui_->shown()[0].text.contains(backup::kRegistryLabel));
        QCOMPARE(status("TEST").state, RunStatus::Failed);
        gui_->clearMessages();

        // Stopped halfway: begun long ago, never ended; said also when only the day's end backs up.
        const QDateTime now = QDateTime::currentDateTime();
        backup::writeStatus(out_->path(), "TEST", {RunStatus::Running, now.addSecs(-7 * 3600), {}, {}});
        set("YEDEK", "Giriste", "False");
        set("YEDEK", "Gun Sonunda", "True");
        admin::autoBackupAtSignIn(nullptr, now);
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("yarıda kaldı")));
        gui_->clearMessages();
        // Still running, begun a moment ago: nothing to say.
        backup::writeStatus(out_->path(), "TEST", {RunStatus::Running, now.addSecs(-60), {}, {}});
        admin::autoBackupAtSignIn(nullptr, now);
        QVERIFY(gui_->shown().isEmpty());

        // A backup folder that cannot be made: said, and nothing is tried.
        QFile blocker(out_->filePath("dosya"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        set("YEDEK", "Klasor", out_->filePath("dosya/alt"));
        set("YEDEK", "Giriste", "True");
        admin::autoBackupAtSignIn(nullptr, now.addDays(1));
        QCOMPARE(gui_->shown().size(), 1);
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("yedek klasörü kullanılamıyor")));
        QVERIFY(gui_->shown()[0].text.contains(QStringLiteral("[YEDEK]")));
    }

    // At the program's end: only when set and from the day-end time on.
    void atProgramEndFromDayEnd() {
        set("YEDEK", "Gun Sonu Saati", "18:00");
        const QDate day = QDate::currentDate();
        admin::autoBackupAtProgramEnd(nullptr, QDateTime(day, QTime(19, 0))); // not set
        QCOMPARE(status("TEST").state, RunStatus::None);
        set("YEDEK", "Gun Sonunda", "True");
        admin::autoBackupAtProgramEnd(nullptr, QDateTime(day, QTime(17, 59)));
        QCOMPARE(status("TEST").state, RunStatus::None);
        admin::autoBackupAtProgramEnd(nullptr, QDateTime(day, QTime(18, 0)));
        QCOMPARE(status("TEST").state, RunStatus::Succeeded);
        QCOMPARE(status(backup::kRegistryLabel).state, RunStatus::Succeeded);
        QCOMPARE(backup::listBackups(out_->path(), "TEST").size(), 1);
    }

  private:
    void set(const char* section, const char* key, const QString& value) {
        settings::IniFile(settingsDir_.filePath("Db_Ayar.ini"))
            .writeString(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    RunStatus status(const QString& label) const { return backup::readStatus(out_->path(), label); }

    QTemporaryDir settingsDir_;
    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<QTemporaryDir> out_;
    std::unique_ptr<fixture::SignedIn> signedIn_;
    std::unique_ptr<fixture::GuiDriver> gui_;
};

QTEST_MAIN(TestAutoBackup)
#include "tst_auto_backup.moc"
