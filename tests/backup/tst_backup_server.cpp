// Backup and restore of a data folder on the loopback server: the backup streamed to this machine.
#include "backup_cases.h"

// Runs the shared backup cases against a data folder on the test server instead of an embedded
// one. Each slot first calls MOLVENA_REQUIRE_SERVER_FOLDER, which names the folder server, then
// builds a fresh DataFolder on it and hands that to the matching case; the bad-file slot takes its
// kinds from badFileKinds.
class TestBackupServer : public QObject {
    Q_OBJECT
  private slots:
    void backupWhileWriting() {
        MOLVENA_REQUIRE_SERVER_FOLDER(server);
        fixture::DataFolder folder(server);
        backup_cases::backupWhileWriting(folder);
    }
    void restoreAsNewCompany() {
        MOLVENA_REQUIRE_SERVER_FOLDER(server);
        fixture::DataFolder folder(server);
        backup_cases::restoreAsNewCompany(folder);
    }
    void restoreInPlace() {
        MOLVENA_REQUIRE_SERVER_FOLDER(server);
        fixture::DataFolder folder(server);
        backup_cases::restoreInPlace(folder);
    }
    void badFileRefused_data() { backup_cases::badFileKinds(); }
    void badFileRefused() {
        QFETCH(QString, kind);
        MOLVENA_REQUIRE_SERVER_FOLDER(server);
        fixture::DataFolder folder(server);
        backup_cases::badFileRefused(folder, kind);
    }
};

QTEST_MAIN(TestBackupServer)
#include "tst_backup_server.moc"
