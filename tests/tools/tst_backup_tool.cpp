// The backup command as a cron job runs it: backups verified and thinned out, restores from a file.
#include "backup/company_backup.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include "settings/ini_file.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// code stays -1 when the tool did not end normally, as after the kill in runTool.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MOLVENA_BINARY_DIR "/molvena-backup"), args);
    // The tool gets up to 300000 ms, five minutes, before it is killed.
    if (!p.waitForFinished(300000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Opens a connection of its own with the fixture account and reads one value, so it sees what the
// tool committed in its own process.
QVariant scalar(const QString& database, const QString& sql) {
    fb::Connection c;
    c.open(database, fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, sql);
    return st.scalar();
}

} // namespace

class TestBackupTool : public QObject {
    Q_OBJECT
  private slots:
    // Two nights with --keep 1: each night's backups are verified, and the first night's go only
    // once the second night's are.
    void backupKeepsGenerations() {
        // One company, TEST, with a single patient; its folder goes into the Db_Ayar.ini that
        // --settings points the tool at.
        fixture::DataFolder folder;
        folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
        QTemporaryDir settingsDir;
        settings::IniFile(settingsDir.filePath(QStringLiteral("Db_Ayar.ini")))
            .writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), folder.folder());
        QTemporaryDir out;
        const QStringList args{"backup", "--settings", settingsDir.path(), "--to", out.path(), "--keep", "1"};
        Result r = runTool(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.count(QStringLiteral("doğrulandı")), 2); // the registry and the one company
        // listBackups finds the backups of one label in the output folder; with --keep 1 a single
        // one is left.
        const QList<backup::BackupFile> first = backup::listBackups(out.path(), QStringLiteral("TEST"));
        QCOMPARE(first.size(), 1);
        QVERIFY(first[0].verification.verified);
        QCOMPARE(first[0].verification.rows.value(QStringLiteral("HASTA")), qint64(1));

        QTest::qWait(1100); // names go by the second
        r = runTool(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Each of the two labels, the registry and TEST, loses its first-night backup.
        QCOMPARE(r.out.count(QStringLiteral("eski yedek silindi")), 2);
        const QList<backup::BackupFile> second = backup::listBackups(out.path(), QStringLiteral("TEST"));
        QCOMPARE(second.size(), 1);
        QVERIFY(second[0].moment > first[0].moment);
        QVERIFY(!QFile::exists(first[0].path));
        QCOMPARE(backup::listBackups(out.path(), backup::kRegistryLabel).size(), 1);

        r = runTool({"list", "--settings", settingsDir.path(), "--to", out.path()});
        QCOMPARE(r.code, 0);
        // list marks each verified backup after a tab, one per label here.
        QCOMPARE(r.out.count(QStringLiteral("\tdoğrulandı")), 2);

        // Restore as a new company, then in place of the first one.
        r = runTool({"restore", "--settings", settingsDir.path(), "--file", second[0].path, "--new-company",
                     "KOPYA"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The new company adds a second row to FIRMA_TANIM.
        QCOMPARE(scalar(folder.registry(), "SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 2);
        // A second patient after the backup tells the databases apart: the in-place restore must
        // leave the old database with both patients.
        folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Sonra')"});
        r = runTool(
            {"restore", "--settings", settingsDir.path(), "--file", second[0].path, "--in-place", "TEST"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The output names the old database, which keeps 2 patients, while DATA_YOL now points to
        // a new path whose database holds the backup's single patient.
        QVERIFY(r.out.contains(folder.created().companyDatabase));
        QCOMPARE(scalar(folder.created().companyDatabase, "SELECT COUNT(*) FROM HASTA").toInt(), 2);
        const QString now =
            scalar(folder.registry(), "SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'TEST'")
                .toString();
        QVERIFY(now != folder.created().dataYol);
        QCOMPARE(
            scalar(data::companyDatabasePath(folder.folder(), now), "SELECT COUNT(*) FROM HASTA").toInt(), 1);
    }

    // A restore killed halfway leaves the company on its database, whole; what it began is named by
    // nothing.
    void killedRestoreLeavesCurrent() {
        fixture::DataFolder folder;
        // 60000 patients make the restore slow enough to be killed before it ends.
        folder.exec({"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 60000) DO BEGIN "
                     "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (:I, 'Hasta ' || :I); I = I + 1; END END"});
        QTemporaryDir out;
        const backup::BackupFile f =
            backup::backupCompany(folder.folder(), fixture::account(), QStringLiteral("TEST"), out.path(),
                                  QDateTime::currentDateTime());
        // After the backup the company keeps 10 patients, so the current database and the backup
        // differ.
        folder.exec({"DELETE FROM HASTA WHERE ID > 10"});
        // The files present now, so that a new one marks the database the restore began.
        const QStringList before = QDir(folder.folder()).entryList(QDir::Files);
        QProcess p;
        p.start(QStringLiteral(MOLVENA_BINARY_DIR "/molvena-backup"),
                {"restore", "--data", folder.folder(), "--file", f.path, "--in-place", "TEST"});
        QVERIFY(p.waitForStarted());
        // Killed as soon as the new database appears, well before the restore can finish.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(folder.folder()).entryList(QDir::Files).size() > before.size(), 60000);
        p.kill();
        QVERIFY(p.waitForFinished());
        // The kill ends the process with CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // The registry still names the old DATA_YOL, and that database still holds the 10
        // patients.
        QCOMPARE(scalar(folder.registry(), "SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'TEST'")
                     .toString(),
                 folder.created().dataYol);
        QCOMPARE(scalar(folder.created().companyDatabase, "SELECT COUNT(*) FROM HASTA").toInt(), 10);
    }

    // A bad file or a missing argument fails with a word and a non-zero status.
    void refusals() {
        fixture::DataFolder folder;
        QTemporaryDir out;
        const QString bad = out.filePath(QStringLiteral("bozuk.fbk.gz"));
        // A five-byte file that is no backup.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bozuk");
        f.close();
        Result r = runTool({"restore", "--data", folder.folder(), "--file", bad, "--in-place", "TEST"});
        // A failed restore exits with 1 and states in its error output that the current database
        // was left alone.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("mevcut veri tabanına dokunulmadı")), qPrintable(r.err));
        // backup without --to and restore without --in-place or --new-company exit with 2, apart
        // from the 1 of a failed restore.
        r = runTool({"backup", "--data", folder.folder()});
        QCOMPARE(r.code, 2);
        r = runTool({"restore", "--data", folder.folder(), "--file", bad});
        QCOMPARE(r.code, 2);
    }
};

QTEST_MAIN(TestBackupTool)
#include "tst_backup_tool.moc"
