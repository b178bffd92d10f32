// Backup and restore of an embedded data folder.
#include "backup/pipe_backup.h"
#include "backup_cases.h"

class TestBackup : public QObject {
    Q_OBJECT
  private slots:
    void backupWhileWriting() {
        fixture::DataFolder folder;
        backup_cases::backupWhileWriting(folder);
    }
    void restoreAsNewCompany() {
        fixture::DataFolder folder;
        backup_cases::restoreAsNewCompany(folder);
    }
    void restoreInPlace() {
        fixture::DataFolder folder;
        backup_cases::restoreInPlace(folder);
    }
    void badFileRefused_data() { backup_cases::badFileKinds(); }
    void badFileRefused() {
        QFETCH(QString, kind);
        fixture::DataFolder folder;
        backup_cases::badFileRefused(folder, kind);
    }

    // A write that fails here (a full disk) ends the engine's backup of a local database: the failure is
    // said, the program goes on, and the next backup of the database is whole.
    void failedWriteEndsBackup() {
        fixture::DataFolder folder;
        // Far more backup than a pipe holds, so the engine is still writing when the write here fails.
        folder.exec(
            {"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
             "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (:I, 'Hasta ' || :I || ' ' || RPAD('', 60, 'x')); "
             "I = I + 1; END END"});
        const QString database = folder.created().companyDatabase;
        qint64 handed = 0;
        try {
            backup::backupThroughPipe(database, fixture::account(), [&](const char*, qsizetype size) {
                handed += size;
                throw backup::BackupError(QStringLiteral("Disk dolu."));
            });
            QFAIL("the failed write was not said");
        } catch (const backup::BackupError& e) {
            QCOMPARE(e.text(), QStringLiteral("Disk dolu."));
        }
        QVERIFY(handed > 0);
        QTemporaryDir out;
        const QString file = out.filePath("yedek.fbk.gz");
        QVERIFY(backup::backupDatabase(database, fixture::account(), file) > 0);
        QCOMPARE(backup::restoreDatabase(file, out.filePath("geri.fdb"), fixture::account()).value("HASTA"),
                 qint64(5000));
    }

    // Where no pipe can be made (the temporary folder is not a folder) a local backup goes through the
    // services stream and is whole all the same.
    void backupWithoutPipe() {
        fixture::DataFolder folder;
        folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
        QTemporaryDir out;
        const QString file = out.filePath("yedek.fbk.gz");
        const bool tmpSet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray tmp = qgetenv("TMPDIR");
        QFile notAFolder(out.filePath("dosya"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        const bool piped = backup::backupThroughPipe(folder.created().companyDatabase, fixture::account(),
                                                     [](const char*, qsizetype) {});
        const qint64 size =
            backup::backupDatabase(folder.created().companyDatabase, fixture::account(), file);
        if (tmpSet)
            qputenv("TMPDIR", tmp);
        else
            qunsetenv("TMPDIR");
        QVERIFY(!piped);
        QVERIFY(size > 0);
        QCOMPARE(backup::restoreDatabase(file, out.filePath("geri.fdb"), fixture::account()).value("HASTA"),
                 qint64(1));
    }

    // The registry is backed up under its own label, and its backup holds the companies and users.
    void registryBackup() {
        fixture::DataFolder folder;
        QTemporaryDir out;
        const backup::BackupFile f =
            backup::backupCompany(folder.folder(), fixture::account(), backup::kRegistryLabel, out.path(),
                                  QDateTime(QDate(2026, 3, 5), QTime(9, 41, 5)));
        QCOMPARE(QFileInfo(f.path).fileName(), QStringLiteral("FIRMA.FDB_2026-03-05_09-41-05.fbk.gz"));
        QVERIFY2(f.verification.verified, qPrintable(f.verification.problem));
        // Users' password hashes and patients' records: the owner's alone.
        QCOMPARE(QFileInfo(f.path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QCOMPARE(f.verification.rows.value(QStringLiteral("FIRMA_TANIM")), qint64(1));
        QCOMPARE(f.verification.rows.value(QStringLiteral("KULLANICI")), qint64(1));
        const QList<backup::BackupFile> listed = backup::listBackups(out.path(), backup::kRegistryLabel);
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed[0].verification.verified);
        QVERIFY(backup::listBackups(out.path(), QStringLiteral("TEST")).isEmpty());
    }

    // Older generations go only when enough newer ones are verified; an unverified newest one counts
    // for nothing and is kept.
    void oldGenerationsRemoved() {
        QTemporaryDir out;
        auto make = [&](int day, bool verified) {
            const QString path =
                QDir(out.path())
                    .filePath(backup::backupFileName("TEST", QDateTime(QDate(2026, 3, day), QTime(22, 0))));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("yedek");
            f.close();
            QFile side(backup::verificationPath(path));
            QVERIFY(side.open(QIODevice::WriteOnly));
            side.write(QStringLiteral("{\"dogrulandi\": %1, \"boyut\": 5, \"degisme\": %2}")
                           .arg(verified ? "true" : "false")
                           .arg(QFileInfo(path).lastModified().toMSecsSinceEpoch())
                           .toUtf8());
        };
        make(1, true);
        make(2, true);
        make(3, false);
        make(4, true);
        make(5, false);
        // Left by backups stopped halfway: before and after the newest verified one.
        auto part = [&](int day) {
            const QString path =
                QDir(out.path())
                    .filePath(backup::backupFileName("TEST", QDateTime(QDate(2026, 3, day), QTime(22, 0))) +
                              ".part");
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            return path;
        };
        const QString stoppedBefore = part(3);
        const QString stoppedAfter = part(6);
        QVERIFY(QFile::exists(stoppedBefore) && QFile::exists(stoppedAfter));
        // Two verified kept (the 4th and the 2nd) with the unverified ones newer than them; the 1st goes,
        // and the stopped one older than the 4th.
        QCOMPARE(backup::removeOldBackups(out.path(), "TEST", 2).size(), 2);
        QVERIFY(!QFile::exists(stoppedBefore));
        QVERIFY(QFile::exists(stoppedAfter));
        QStringList left;
        for (const backup::BackupFile& f : backup::listBackups(out.path(), "TEST"))
            left << f.moment.toString("d");
        QCOMPARE(left, (QStringList{"5", "4", "3", "2"}));
        QVERIFY(!QFile::exists(backup::verificationPath(
            QDir(out.path())
                .filePath(backup::backupFileName("TEST", QDateTime(QDate(2026, 3, 1), QTime(22, 0)))))));
        // Nothing verified: nothing removed.
        QTemporaryDir none;
        QCOMPARE(backup::removeOldBackups(none.path(), "TEST", 1).size(), 0);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
