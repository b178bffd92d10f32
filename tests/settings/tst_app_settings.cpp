#include "settings/app_settings.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using settings::AppSettings;
using settings::Setting;

class TestAppSettings : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
    }

  private slots:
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
    }
    void defaultsWhenFilesAreMissing() {
        QFETCH(Setting, setting);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QCOMPARE(AppSettings(dir.path()).value(setting), expected);
    }

    void readsBothFilesWhateverTheirCase() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("ayarlar"));
        writeFile(root.filePath("ayarlar/DB_AYAR.INI"),
                  "[db_yol]\nveri tabani yol=/data/klinik\n[VERITABANI]\nKullanici=MOLVENA\n");
        writeFile(root.filePath("ayarlar/acilis.ini"),
                  "[ACILIS]\nANIMSA=true\nFIRMA=F01\n[Hatirlatma]\nDurum=True\n");

        const AppSettings s = AppSettings::besideProgram(root.path());
        QCOMPARE(s.dataFolder(), QString("/data/klinik"));
        QCOMPARE(s.dbUser(), QString("MOLVENA"));
        QCOMPARE(s.dbPassword(), QString("pinecones"));
        QCOMPARE(s.remember(), QString("true"));
        QCOMPARE(s.company(), QString("F01"));
        QCOMPARE(s.showReminders(), QString("True"));
    }

    void writesGoToTheExistingFileAndAreSeenAtOnce() {
        QTemporaryDir dir;
        writeFile(dir.filePath("acilis.ini"), "[ACILIS]\nANIMSA=True\nFIRMA=F01\n");
        AppSettings login(dir.path());
        const AppSettings reminders(dir.path());

        login.setRemember("False");
        login.setCompany("");
        login.setUserName("");
        login.setStoredPassword("");
        login.setShowReminders("True");

        QCOMPARE(reminders.remember(), QString("False"));
        QCOMPARE(reminders.showReminders(), QString("True"));
        QVERIFY(!QFile::exists(dir.filePath("Acilis.ini")));
        QFile file(dir.filePath("acilis.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            file.readAll(),
            QByteArray("[ACILIS]\nANIMSA=False\nFIRMA=\nKULLANICI=\nSIFRE=\n\n[HATIRLATMA]\nDURUM=True\n"));
    }

    void writeWithoutSettingsFolderFails() {
        QTemporaryDir root;
        AppSettings s = AppSettings::besideProgram(root.path());
        QVERIFY_THROWS_EXCEPTION(settings::WriteError, s.setRemember("True"));
        QCOMPARE(s.filePath(Setting::Remember), root.filePath("Ayarlar/Acilis.ini"));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
