#pragma once
// The backup cases, run once on an embedded data folder (tst_backup) and once on the test server
// (tst_backup_server).
#include "backup/backup_error.h"
#include "backup/company_backup.h"
#include "backup/gzip_stream.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/temp_db.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

namespace backup_cases {

inline QVariant scalar(const QString& database, const QString& sql) {
    fb::Connection c;
    c.open(database, fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, sql);
    return st.scalar();
}

inline QList<qint64> ids(const QString& database, const QString& table) {
    fb::Connection c;
    c.open(database, fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table));
    st.execute();
    QList<qint64> out;
    while (st.fetch())
        out << st.value(0).toLongLong();
    return out;
}

inline QString dataYol(const fixture::DataFolder& folder, const QString& code) {
    fb::Connection c;
    c.open(folder.registry(), fixture::account());
    fb::Transaction tr(c);
    fb::Statement st(tr, QStringLiteral("SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :C"));
    st.setParam("C", code);
    return st.scalar().toString();
}

inline QString database(const fixture::DataFolder& folder, const QString& code) {
    return data::companyDatabasePath(folder.folder(), dataYol(folder, code));
}

// The data folder's files, for "nothing was made or replaced".
inline QStringList files(const fixture::DataFolder& folder) {
    const QString local =
        fb::Connection::isServerPath(folder.folder()) ? folder.folder().section(u':', 1) : folder.folder();
    return QDir(local).entryList(QDir::Files, QDir::Name);
}

// A backup taken while another connection inserts and commits pairs of rows holds the database of
// one moment: both tables hold the same first n pairs, n between the counts before and after the
// backup, and every other table as it was.
inline void backupWhileWriting(const fixture::DataFolder& folder) {
    folder.exec({"CREATE TABLE CIFT_A (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))",
                 "CREATE TABLE CIFT_B (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))"});
    // Enough rows that the backup takes a while for the writer to commit during it.
    folder.exec({"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30000) DO BEGIN "
                 "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (:I, 'Hasta ' || :I); I = I + 1; END END"});
    const QString db = folder.created().companyDatabase;
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        fb::Connection c;
        c.open(db, fixture::account());
        fb::Transaction tr(c);
        fb::Statement a(tr, QStringLiteral("INSERT INTO CIFT_A (ID, AD) VALUES (:ID, 'a')"));
        fb::Statement b(tr, QStringLiteral("INSERT INTO CIFT_B (ID, AD) VALUES (:ID, 'b')"));
        for (int i = 1; !stop; ++i) {
            a.setParam("ID", i);
            a.execute();
            b.setParam("ID", i);
            b.execute();
            tr.commitRetaining();
            written = i;
        }
        tr.commit();
    });
    QTRY_VERIFY(written > 20);
    const int before = written;
    QTemporaryDir out;
    backup::BackupFile f;
    try {
        f = backup::backupCompany(folder.folder(), fixture::account(), QStringLiteral("TEST"), out.path(),
                                  QDateTime::currentDateTime());
    } catch (...) {
        stop = true;
        writer.join();
        throw;
    }
    const int after = written;
    stop = true;
    writer.join();
    QVERIFY2(f.verification.verified, qPrintable(f.verification.problem));
    QVERIFY(backup::readVerification(f.path).verified);

    QTemporaryDir scratch;
    const QString restored = scratch.filePath(QStringLiteral("GERI.FDB"));
    const backup::TableCounts rows = backup::restoreDatabase(f.path, restored, fixture::account());
    const QList<qint64> a = ids(restored, QStringLiteral("CIFT_A"));
    const QList<qint64> b = ids(restored, QStringLiteral("CIFT_B"));
    QCOMPARE(a, b);
    QVERIFY2(
        a.size() >= before && a.size() <= after,
        qPrintable(QStringLiteral("%1 pairs, %2 before and %3 after").arg(a.size()).arg(before).arg(after)));
    for (int i = 0; i < a.size(); ++i)
        QCOMPARE(a[i], qint64(i + 1));
    // Every table the writer left alone is as in the source, and as the verification recorded it.
    const backup::TableCounts source = backup::countRows(db, fixture::account());
    QCOMPARE(rows.keys(), source.keys());
    for (auto it = source.begin(); it != source.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("CIFT_")))
            QCOMPARE(rows.value(it.key()), it.value());
    }
    QCOMPARE(rows.value(QStringLiteral("HASTA")), qint64(30000));
    QCOMPARE(f.verification.rows, rows);
    qInfo("backup %lld bytes, database holds %lld rows of HASTA; pairs %lld (%d before, %d after)", f.size,
          rows.value(QStringLiteral("HASTA")), qint64(a.size()), before, after);
}

// A restore as a new company: a new database, a row in the registry, the old company untouched;
// the new company signs in and shows the patients.
inline void restoreAsNewCompany(const fixture::DataFolder& folder) {
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')",
                 "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')"});
    QTemporaryDir out;
    const backup::BackupFile f =
        backup::backupCompany(folder.folder(), fixture::account(), QStringLiteral("TEST"), out.path(),
                              QDateTime::currentDateTime());
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (3, 'Sonra')"});
    const QString oldYol = dataYol(folder, QStringLiteral("TEST"));

    // A code that is taken, in any letter case, is refused before anything is made.
    const QStringList before = files(folder);
    QVERIFY_THROWS_EXCEPTION(backup::BackupError,
                             backup::restoreAsNewCompany(folder.folder(), fixture::account(), f.path,
                                                         QStringLiteral("test"), QString()));
    QCOMPARE(files(folder), before);

    const QString yol = backup::restoreAsNewCompany(folder.folder(), fixture::account(), f.path,
                                                    QStringLiteral("YEDEK"), QStringLiteral("Geri Yüklenen"));
    QVERIFY(yol != oldYol);
    QCOMPARE(dataYol(folder, QStringLiteral("TEST")), oldYol);
    QCOMPARE(scalar(database(folder, QStringLiteral("TEST")), "SELECT COUNT(*) FROM HASTA").toInt(), 3);

    TFrm_DataModule_Firma registry;
    registry.connect(folder.folder(), fixture::account());
    registry.Tbl_Firmalar.open();
    registry.Tbl_Kullanicilar.open();
    QVERIFY(registry.Tbl_Firmalar.locate("FIRMA_KODU", "YEDEK"));
    QCOMPARE(registry.Tbl_Firmalar.value("UNVANI").toString(), QStringLiteral("Geri Yüklenen"));
    QVERIFY(registry.Tbl_Kullanicilar.locate("KULLANICI_ADI", "admin"));
    TFrm_DataModule clinic;
    clinic.connect(
        data::companyDatabasePath(folder.folder(), registry.Tbl_Firmalar.value("DATA_YOL").toString()),
        fixture::account());
    clinic.Tbl_Hasta_Liste.open();
    QCOMPARE(clinic.Tbl_Hasta_Liste.recordCount(), 2);
    QVERIFY(clinic.Tbl_Hasta_Liste.locate("HASTA_ADI", "Pamuk"));
    clinic.disconnect();
    registry.IBDatabase.close();
}

// In place: refused while another connection is attached, also when the caller's own is left out of
// the count, then done once it is gone, with the caller's own still attached; the replaced database
// stays beside it with what it held.
// A record of notices sent to owners beside the company's database, with one notice after the backup.
inline void writeNoticeRecord(const QString& companyDatabase) {
    const QString record = data::noticeDatabasePath(companyDatabase);
    fb::Connection::create(record, fixture::account());
    fb::Connection c;
    c.open(record, fixture::account());
    fb::Transaction tr(c);
    fb::Statement(tr, QStringLiteral("CREATE TABLE BILDIRIM (ID INTEGER, ADRES VARCHAR(40))")).execute();
    tr.commitRetaining();
    fb::Statement(tr, QStringLiteral("INSERT INTO BILDIRIM VALUES (7, 'pamuk@ornek.com')")).execute();
    tr.commit();
}

inline void restoreInPlace(const fixture::DataFolder& folder) {
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
    QTemporaryDir out;
    const backup::BackupFile f =
        backup::backupCompany(folder.folder(), fixture::account(), QStringLiteral("TEST"), out.path(),
                              QDateTime::currentDateTime());
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Sonra')"});
    const QString oldYol = dataYol(folder, QStringLiteral("TEST"));
    const QString oldDb = database(folder, QStringLiteral("TEST"));
    writeNoticeRecord(oldDb);
    const QStringList before = files(folder);
    fb::Connection own; // the signed-in program's
    own.open(oldDb, fixture::account());
    const QList<qint64> ours{backup::attachmentId(own)};
    {
        fb::Connection other;
        other.open(oldDb, fixture::account());
        try {
            backup::restoreInPlace(folder.folder(), fixture::account(), QStringLiteral("TEST"), f.path, {},
                                   ours);
            QFAIL("restored in place while another connection was attached");
        } catch (const backup::BackupError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("bağlı başka bir bağlantı var")), qPrintable(e.text()));
        }
        QCOMPARE(dataYol(folder, QStringLiteral("TEST")), oldYol);
        QCOMPARE(files(folder), before);
    }
    try {
        backup::restoreInPlace(folder.folder(), fixture::account(), QStringLiteral("TEST"), f.path);
        QFAIL("the caller's own connection was not counted without being named");
    } catch (const backup::BackupError&) {
    }
    const QString replaced =
        backup::restoreInPlace(folder.folder(), fixture::account(), QStringLiteral("TEST"), f.path, {}, ours);
    own.close();
    QCOMPARE(replaced, oldYol);
    QVERIFY(dataYol(folder, QStringLiteral("TEST")) != oldYol);
    QCOMPARE(scalar(database(folder, QStringLiteral("TEST")), "SELECT COUNT(*) FROM HASTA").toInt(), 1);
    QCOMPARE(scalar(oldDb, "SELECT COUNT(*) FROM HASTA").toInt(), 2);
    // What was sent stays known beside the restored database, and beside the replaced one.
    const QString sent = QStringLiteral("SELECT ADRES FROM BILDIRIM WHERE ID = 7");
    QCOMPARE(scalar(data::noticeDatabasePath(database(folder, QStringLiteral("TEST"))), sent).toString(),
             QStringLiteral("pamuk@ornek.com"));
    QCOMPARE(scalar(data::noticeDatabasePath(oldDb), sent).toString(), QStringLiteral("pamuk@ornek.com"));
}

// A truncated, damaged or foreign file is refused in words, and nothing is made or replaced.
inline void badFileRefused(const fixture::DataFolder& folder, const QString& kind) {
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')"});
    QTemporaryDir out;
    const backup::BackupFile f =
        backup::backupCompany(folder.folder(), fixture::account(), QStringLiteral("TEST"), out.path(),
                              QDateTime::currentDateTime());
    QVERIFY(f.verification.verified);
    QFile file(f.path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (kind == QLatin1String("truncated")) {
        bytes.truncate(bytes.size() / 2);
    } else if (kind == QLatin1String("damaged")) {
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 16; ++i)
            bytes[i] = char(bytes[i] ^ 0x5A);
    } else if (kind == QLatin1String("foreign")) {
        bytes = QByteArray("Bu bir yedek değil.\n").repeated(500);
    } else if (kind == QLatin1String("foreign gzip")) {
        // A well-formed gzip file of something that is not a backup.
        QFile text(QStringLiteral(MOLVENA_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(text.open(QIODevice::ReadOnly));
        file.close();
        QVERIFY(QFile::remove(f.path));
        backup::GzipWriter w(f.path);
        const QByteArray t = text.readAll();
        w.write(t.constData(), t.size());
        w.finish();
    }
    if (file.isOpen()) {
        file.resize(0);
        file.seek(0);
        file.write(bytes);
        file.close();
    }
    QVERIFY(!backup::readVerification(f.path).verified); // changed since it was verified
    const backup::Verification v = backup::verifyBackup(f.path, fixture::account());
    QVERIFY(!v.verified);
    QVERIFY(!v.problem.isEmpty());

    const QString oldYol = dataYol(folder, QStringLiteral("TEST"));
    const QStringList before = files(folder);
    try {
        backup::restoreInPlace(folder.folder(), fixture::account(), QStringLiteral("TEST"), f.path);
        QFAIL("a bad backup was restored");
    } catch (const backup::BackupError& e) {
        QVERIFY2(
            e.text().startsWith(QStringLiteral("Yedek geri yüklenemedi; mevcut veri tabanına dokunulmadı.")),
            qPrintable(e.text()));
    }
    QVERIFY_THROWS_EXCEPTION(backup::BackupError,
                             backup::restoreAsNewCompany(folder.folder(), fixture::account(), f.path,
                                                         QStringLiteral("YEDEK"), QString()));
    QCOMPARE(dataYol(folder, QStringLiteral("TEST")), oldYol);
    QCOMPARE(files(folder), before);
    QCOMPARE(scalar(database(folder, QStringLiteral("TEST")), "SELECT HASTA_ADI FROM HASTA").toString(),
             QStringLiteral("Boncuk"));
    QCOMPARE(scalar(folder.registry(), "SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 1);
}

inline void badFileKinds() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"truncated", "damaged", "foreign", "foreign gzip"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace backup_cases
