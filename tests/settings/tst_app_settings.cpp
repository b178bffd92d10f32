/*
 * Exercises AppSettings, which reads its values from INI files in a settings folder and writes
 * them back. Each test builds a throwaway folder with QTemporaryDir and may drop fixture bytes
 * into Db_Ayar.ini or acilis.ini. It then constructs AppSettings on that folder, so nothing
 * carries over between rows. The cases cover the defaults used when files or keys are absent and
 * the fallbacks for the server wait and backup values. They also cover file lookup that ignores
 * case, writes a second instance must see at once, a failing write into a missing folder, and how
 * forProgram picks its folder.
 */
#include "settings/app_settings.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using settings::AppSettings;
using settings::Setting;

class TestAppSettings : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        // Aborts the whole run with qFatal rather than failing one row, since a refused or short
        // write would leave the later checks reading a fixture other than the one intended.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
    }

  private slots:
    // Every setting read from an empty folder. Rows expecting an empty string show that a missing
    // key yields an empty value, while the database user, the database password and the server
    // wait have built-in defaults.
    void defaultsWhenFilesAreMissing_data() {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("data folder") << Setting::DataFolder << "";
        QTest::newRow("database user") << Setting::DbUser << "SYSDBA";
        QTest::newRow("database password") << Setting::DbPassword << "pinecones";
        QTest::newRow("remember") << Setting::Remember << "";
        QTest::newRow("company") << Setting::Company << "";
        QTest::newRow("user") << Setting::UserName << "";
        QTest::newRow("password") << Setting::StoredPassword << "";
        QTest::newRow("reminders") << Setting::ShowReminders << "";
        QTest::newRow("server wait") << Setting::ServerWait << "15";
    }
    void defaultsWhenFilesAreMissing() {
        QFETCH(Setting, setting);
        QFETCH(QString, expected);
        // A fresh, empty temporary folder means neither INI file exists, so every value must come
        // from the defaults.
        QTemporaryDir dir;
        QCOMPARE(AppSettings(dir.path()).value(setting), expected);
    }

    // A value that is no whole number of seconds above zero cannot leave a silent server unwatched.
    void serverWaitSeconds_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QByteArray() << 15;
        // The blanks around 40 are trimmed before conversion, as the row expects 40.
        QTest::newRow("set") << QByteArray("[VERITABANI]\nYanit Bekleme= 40 \n") << 40;
        // Zero is rejected like text, so this row and the next both expect the default 15 rather
        // than 0.
        QTest::newRow("zero") << QByteArray("[VERITABANI]\nYanit Bekleme=0\n") << 15;
        QTest::newRow("not a number") << QByteArray("[VERITABANI]\nYanit Bekleme=uzun\n") << 15;
    }
    void serverWaitSeconds() {
        QFETCH(QByteArray, file);
        QFETCH(int, seconds);
        QTemporaryDir dir;
        // An empty fixture means the file is not written at all, so the missing row tests an
        // absent Db_Ayar.ini rather than an empty one.
        if (!file.isEmpty())
            writeFile(dir.filePath("Db_Ayar.ini"), file);
        QCOMPARE(AppSettings(dir.path()).serverWaitSeconds(), seconds);
    }

    // The automatic backup's settings: unreadable values fall back to the defaults (off, 7, 17:00).
    void backupSettings_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("keep");
        QTest::addColumn<bool>("atSignIn");
        QTest::addColumn<bool>("atDayEnd");
        QTest::addColumn<QTime>("dayEnd");
        QTest::newRow("missing") << QByteArray() << QString() << 7 << false << false << QTime(17, 0);
        // Klasor is trimmed to /yedek, Gun Sonunda accepts True in another case than Giriste's
        // true, and the one-digit hour in 8:30 still parses.
        QTest::newRow("set") << QByteArray(
                                    "[YEDEK]\nKlasor= /yedek \nKusak=3\nGiriste=true\nGun Sonunda=True\n"
                                    "Gun Sonu Saati=8:30\n")
                             << QString("/yedek") << 3 << true << true << QTime(8, 30);
        // Kusak=0 is out of range, Evet is not read as a boolean, and the time is not numeric, so
        // each falls back. The absent Klasor and Gun Sonunda keys give an empty folder and false.
        QTest::newRow("unreadable") << QByteArray("[YEDEK]\nKusak=0\nGiriste=Evet\nGun Sonu Saati=akşam\n")
                                    << QString() << 7 << false << false << QTime(17, 0);
    }
    void backupSettings() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        if (!file.isEmpty())
            writeFile(dir.filePath("Db_Ayar.ini"), file);
        const AppSettings s(dir.path());
        // QTEST compares against the data column by name, so only file needs a QFETCH.
        QTEST(s.backupFolder(), "folder");
        QTEST(s.backupKeep(), "keep");
        QTEST(s.backupAtSignIn(), "atSignIn");
        QTEST(s.backupAtDayEnd(), "atDayEnd");
        QTEST(s.dayEndTime(), "dayEnd");
    }

    // The file names differ in case from the spellings AppSettings uses (DB_AYAR.INI, acilis.ini),
    // and so do the section names, yet both files must be found and read.
    void readsBothFilesWhateverTheirCase() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("ayarlar"));
        writeFile(root.filePath("ayarlar/DB_AYAR.INI"),
                  "[db_yol]\nveri tabani yol=/data/klinik\n[VERITABANI]\nKullanici=MOLVENA\n");
        writeFile(root.filePath("ayarlar/acilis.ini"),
                  "[ACILIS]\nANIMSA=true\nFIRMA=F01\n[Hatirlatma]\nDurum=True\n");

        // The folder beside the program is spelled ayarlar, and folder() reports that spelling as
        // found on disk.
        const AppSettings s = AppSettings::forProgram(root.path(), root.filePath("config"));
        QCOMPARE(s.folder(), root.filePath("ayarlar"));
        QCOMPARE(s.dataFolder(), QString("/data/klinik"));
        QCOMPARE(s.dbUser(), QString("MOLVENA"));
        // The password key is absent from the file, so its default comes through even though the
        // same section supplies the user.
        QCOMPARE(s.dbPassword(), QString("pinecones"));
        // Values keep their written case: true and True come back verbatim, not normalised.
        QCOMPARE(s.remember(), QString("true"));
        QCOMPARE(s.company(), QString("F01"));
        QCOMPARE(s.showReminders(), QString("True"));
    }

    // Two instances share one folder. The test fails if reminders keeps the values it saw before
    // login writes.
    void writesGoToTheExistingFileAndAreSeenAtOnce() {
        QTemporaryDir dir;
        writeFile(dir.filePath("acilis.ini"), "[ACILIS]\nANIMSA=True\nFIRMA=F01\n");
        AppSettings login(dir.path());
        const AppSettings reminders(dir.path());

        login.setRemember("False");
        // An empty string is written as an empty key (FIRMA=), not removed.
        login.setCompany("");
        login.setUserName("");
        login.setStoredPassword("");
        login.setShowReminders("True");

        QCOMPARE(reminders.remember(), QString("False"));
        QCOMPARE(reminders.showReminders(), QString("True"));
        // Writes must go to the existing lowercase acilis.ini, not create a second file in the
        // Acilis.ini spelling that filePath reports for a missing file.
        QVERIFY(!QFile::exists(dir.filePath("Acilis.ini")));
        QFile file(dir.filePath("acilis.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Existing keys change in place, and the missing KULLANICI and SIFRE keys are appended to
        // their section. The missing reminder section is added after a blank line, with upper-case
        // names.
        QCOMPARE(
            file.readAll(),
            QByteArray("[ACILIS]\nANIMSA=False\nFIRMA=\nKULLANICI=\nSIFRE=\n\n[HATIRLATMA]\nDURUM=True\n"));
    }

    // The Ayarlar folder is never created, so the write must throw WriteError. filePath still
    // reports where the file would be, in the program's own spelling.
    void writeWithoutSettingsFolderFails() {
        QTemporaryDir root;
        AppSettings s(root.filePath("Ayarlar"));
        QVERIFY_THROWS_EXCEPTION(settings::WriteError, s.setRemember("True"));
        QCOMPARE(s.filePath(Setting::Remember), root.filePath("Ayarlar/Acilis.ini"));
    }

    // A portable copy keeps Ayarlar beside the program; an installed one, which cannot write there,
    // keeps the user's own.
    void settingsFolderOfTheProgram_data() {
        QTest::addColumn<QString>("beside"); // "" = no folder next to the program
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("portable");
        QTest::newRow("portable") << "Ayarlar" << true << true;
        QTest::newRow("portable, other case") << "AYARLAR" << true << true;
        // With no folder beside the program, the user's folder is chosen.
        QTest::newRow("installed, none beside") << "" << true << false;
        // A folder that exists but cannot be written is treated like no folder at all.
        QTest::newRow("installed, read-only beside") << "Ayarlar" << false << false;
    }
    void settingsFolderOfTheProgram() {
        QFETCH(QString, beside);
        QFETCH(bool, writable);
        QFETCH(bool, portable);
        // Root ignores the owner permission bits, so the read-only row could not show a refused
        // write and is skipped.
        if (!writable && ::geteuid() == 0)
            QSKIP("root may write into a read-only folder");
        QTemporaryDir root;
        const QString program = root.filePath("usr/lib/molvena");
        const QString config = root.filePath("home/.config");
        QVERIFY(QDir().mkpath(program));
        if (!beside.isEmpty()) {
            QVERIFY(QDir(program).mkdir(beside));
            if (!writable)
                QVERIFY(QFile::setPermissions(program + "/" + beside, QFile::ReadOwner | QFile::ExeOwner));
        }
        AppSettings s = AppSettings::forProgram(program, config);
        // A portable copy reports the folder in its on-disk spelling, as the AYARLAR row shows.
        // Otherwise the folder is a fixed Ayarlar under a subfolder of config.
        const QString expected = portable ? program + "/" + beside : config + "/molvena/Ayarlar";
        QCOMPARE(s.folder(), expected);
        s.setRemember("True"); // the user's folder is made when missing
        // A second instance on the expected path must read the value, which proves the write
        // landed in the reported folder.
        QCOMPARE(AppSettings(expected).remember(), QString("True"));
        // Restores write permission so QTemporaryDir can delete the tree when root goes out of
        // scope.
        if (!beside.isEmpty())
            QFile::setPermissions(program + "/" + beside,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
