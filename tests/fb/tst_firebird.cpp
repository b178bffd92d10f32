/*
 * Exercises the database layer against a temporary database: named parameters turned into
 * positional ones, typed values written and read back, query plans, transaction conflicts,
 * retaining commits and rollbacks, server error text, the WIN1254 code page and telling server
 * paths from local ones. Each database test builds an OpenDb, makes a Transaction on its
 * Connection and Statements on that transaction, and sets named parameters before execute, fetch
 * or scalar. The translation and path tests use no database, and the code page test uses one only
 * in its second half.
 */
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/named_params.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fb/win1254.h"
#include "fixture/temp_db.h"
#include <QtTest>

using namespace fb;

namespace {
// The columns cover each value type typedRoundTrip writes, with NOT_ a text blob and RESIM a
// binary blob.
const char* kDdl = R"(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40), KOD CHAR(6), TUTAR NUMERIC(15,2),
  TARIH DATE, ZAMAN TIMESTAMP, NOT_ BLOB SUB_TYPE TEXT, RESIM BLOB SUB_TYPE BINARY, SAYI BIGINT);
CREATE GENERATOR GEN_T_ID;
)";

// A fresh database of the table above with one connection to it.
struct OpenDb {
    // Members are built in declaration order, so the database file exists before the constructor
    // opens the connection, and the connection is destroyed before the file.
    fixture::TempDb file{kDdl};
    Connection c;
    OpenDb() { c.open(file.path(), fixture::account()); }
};
} // namespace

class TestFirebird : public QObject {
    Q_OBJECT
  private slots:
    void namedParams_data();
    void namedParams();
    void typedRoundTrip();
    void parameterBesideQuotesAndComments();
    void planNamesTheIndexUsed();
    void nowaitConflictBetweenTransactions();
    void retainingCommitKeepsCursorOpen();
    void rollbackRetainingUndoes();
    void serverTextInErrors();
    void win1254CodePage();
    void serverPathDetection_data();
    void serverPathDetection();
};

// Each row gives the SQL, the text expected with `?` in place of each parameter, and the parameter
// names in order of appearance.
void TestFirebird::namedParams_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QStringList>("names");
    // Names come back upper-cased: `:Ad_1` becomes AD_1.
    QTest::newRow("plain") << "select * from t where id=:id and x = :Ad_1"
                           << "select * from t where id=? and x = ?" << QStringList{"ID", "AD_1"};
    // A colon inside single quotes, including after a doubled quote, is part of the literal and
    // not a parameter.
    QTest::newRow("quote") << "select ':a' , :b from t where c='it''s :x'"
                           << "select ':a' , ? from t where c='it''s :x'" << QStringList{"B"};
    QTest::newRow("double quote") << "select \":x\" from t where a=:p"
                                  << "select \":x\" from t where a=?" << QStringList{"P"};
    // Text inside a `q'{...}'` literal is also left alone.
    QTest::newRow("q literal") << "select q'{:no}' from t where a=:yes"
                               << "select q'{:no}' from t where a=?" << QStringList{"YES"};
    QTest::newRow("line comment") << "select a -- :no\n from t where b=:yes"
                                  << "select a -- :no\n from t where b=?" << QStringList{"YES"};
    // A name used twice appears twice in the list, once for each `?`.
    QTest::newRow("block comment") << "select /* :no */ a from t where b=:yes and c=:yes"
                                   << "select /* :no */ a from t where b=? and c=?"
                                   << QStringList{"YES", "YES"};
    // The expected text and names show that a CREATE statement is passed through untranslated and
    // yields no names.
    QTest::newRow("ddl untouched") << "CREATE TRIGGER x FOR t BEFORE INSERT AS BEGIN new.id = :a; END"
                                   << "CREATE TRIGGER x FOR t BEFORE INSERT AS BEGIN new.id = :a; END"
                                   << QStringList{};
    // A parameter directly after a keyword, with no blank before the colon, is still found.
    QTest::newRow("no blank before") << "where x LIKE:p"
                                     << "where x LIKE?" << QStringList{"P"};
}

void TestFirebird::namedParams() {
    QFETCH(QString, sql);
    QFETCH(QString, translated);
    QFETCH(QStringList, names);
    const TranslatedSql t = translateNamedParams(sql);
    QCOMPARE(t.sql, translated);
    QCOMPARE(t.names, names);
}

void TestFirebird::typedRoundTrip() {
    OpenDb db;
    Transaction tr(db.c);
    Statement ins(tr, "INSERT INTO T (ID, AD, KOD, TUTAR, TARIH, ZAMAN, NOT_, RESIM, SAYI) "
                      "VALUES (:ID, :AD, :KOD, :TUTAR, :TARIH, :ZAMAN, :NOT_, :RESIM, :SAYI)");
    const QString turkish = QStringLiteral("Şükrü Çağlayan ığüşöçİĞÜŞÖÇ");
    // Milliseconds are included so the check at the read-back shows the TIMESTAMP keeps them.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
    const QByteArray jpeg =
        QByteArray::fromHex("FFD8FFE000104A46494600") + "binary" + QByteArray(1, '\0') + "data";
    // 70000 characters, more than a 16-bit length can count.
    const QString longText = QString(70000, QChar(u'ğ'));
    ins.setParam("ID", 1);
    ins.setParam("AD", turkish);
    ins.setParam("KOD", "AB");
    // NUMERIC(15,2) keeps two decimals; the read-back expects 1234.57 and a Decimal column.
    ins.setParam("TUTAR", 1234.565);
    ins.setParam("TARIH", QDate(2024, 3, 5));
    ins.setParam("ZAMAN", when);
    ins.setParam("NOT_", longText);
    ins.setParam("RESIM", jpeg);
    // Beyond the 32-bit range, so it needs the BIGINT column.
    ins.setParam("SAYI", Q_INT64_C(9000000000));
    ins.execute();
    // Re-executing the same statement with every non-key parameter set to an empty QVariant writes
    // a row of nulls.
    ins.setParam("ID", 2);
    for (const char* n : {"AD", "KOD", "TUTAR", "TARIH", "ZAMAN", "NOT_", "RESIM", "SAYI"})
        ins.setParam(n, QVariant());
    ins.execute();

    Statement sel(tr, "SELECT * FROM T ORDER BY ID");
    sel.execute();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(1).toString(), turkish);
    QCOMPARE(sel.value(2).toString(), QStringLiteral("AB")); // CHAR comes back trimmed
    QCOMPARE(sel.value(3).toDouble(), 1234.57);
    QCOMPARE(sel.columns()[3].type, ValueType::Decimal);
    QCOMPARE(sel.value(4).toDate(), QDate(2024, 3, 5));
    QCOMPARE(sel.value(5).toDateTime(), when);
    QCOMPARE(sel.value(6).toString(), longText);
    QCOMPARE(sel.value(7).toByteArray(), jpeg);
    QCOMPARE(sel.value(8).toLongLong(), Q_INT64_C(9000000000));
    QVERIFY(sel.fetch());
    // Every column of the second row must read as null both through isNull and as a null QVariant.
    for (int i = 1; i <= 8; ++i)
        QVERIFY2(sel.isNull(i) && sel.value(i).isNull(), qPrintable(QString::number(i)));
    QVERIFY(!sel.fetch());

    // Text a WIN1254 column cannot hold is refused, not stored as garbage.
    ins.setParam("ID", 3);
    ins.setParam("AD", QStringLiteral("漢字"));
    // The error comes when the statement runs, not when the parameter is set.
    QVERIFY_THROWS_EXCEPTION(DbError, ins.execute());
}

void TestFirebird::parameterBesideQuotesAndComments() {
    OpenDb db;
    Transaction tr(db.c);
    Statement ins(tr, "INSERT INTO T (ID, AD) VALUES (:ID, :AD)");
    ins.setParam("ID", 1);
    ins.setParam("AD", "a:b");
    ins.execute();
    // Only `:ID` is a parameter; the names in the comments and the colon inside the quoted value
    // are skipped, as paramNames shows.
    Statement sel(tr, "select /* :x */ count(*) from T where AD = 'a:b' -- :y\n and ID = :ID");
    QCOMPARE(sel.paramNames(), QStringList{"ID"});
    sel.setParam("ID", 1);
    QCOMPARE(sel.scalar().toInt(), 1);
    // A typed quote is only ever a value.
    Statement q(tr, "select count(*) from T where AD = :AD");
    // The quotes travel inside the bound value, so no row matches and the count is 0.
    q.setParam("AD", "x' or '1'='1");
    QCOMPARE(q.scalar().toInt(), 0);
}

void TestFirebird::planNamesTheIndexUsed() {
    OpenDb db;
    Transaction tr(db.c);
    // The index is created and committed before the statements whose plans are checked are
    // prepared.
    Statement ddl(tr, "CREATE INDEX IX_T_AD ON T (AD)");
    ddl.execute();
    tr.commit();
    Statement byName(tr, "select ID from T where AD = :AD");
    QVERIFY2(byName.plan().contains("INDEX (IX_T_AD)"), qPrintable(byName.plan()));
    Statement bySum(tr, "select ID from T where TUTAR > 0");
    // No index covers TUTAR, so the plan reads the table in natural order.
    QVERIFY2(bySum.plan().contains("NATURAL"), qPrintable(bySum.plan()));
}

void TestFirebird::nowaitConflictBetweenTransactions() {
    OpenDb db;
    Transaction a(db.c), b(db.c);
    Statement seed(a, "INSERT INTO T (ID, AD) VALUES (1, 'eski')");
    seed.execute();
    // The seed row is committed so that transaction b sees it, while a stays open for the update
    // below.
    a.commitRetaining();

    Statement upA(a, "UPDATE T SET AD = :AD WHERE ID = 1");
    upA.setParam("AD", "A");
    upA.execute();
    Statement upB(b, "UPDATE T SET AD = :AD WHERE ID = 1");
    upB.setParam("AD", "B");
    // The timer shows the conflict is reported without waiting for a to finish.
    QElapsedTimer t;
    t.start();
    try {
        upB.execute();
        QFAIL("the second update should have failed");
    } catch (const DbError& e) {
        QVERIFY(t.elapsed() < 5000); // nowait: at once
        QVERIFY(e.isUpdateConflict());
        QVERIFY2(e.text().contains("update conflicts with concurrent update"), qPrintable(e.text()));
        QCOMPARE(e.sqlCode(), -913);
    }
    // Once a commits, b's blocked update can be run again and succeeds.
    a.commitRetaining();
    upB.execute(); // the conflict is over once the first one committed
    b.commitRetaining();
    Statement sel(a, "SELECT AD FROM T WHERE ID = 1");
    // The test expects a, read after b's retaining commit, to see b's value.
    QCOMPARE(sel.scalar().toString(), QStringLiteral("B"));
}

void TestFirebird::retainingCommitKeepsCursorOpen() {
    OpenDb db;
    Transaction tr(db.c);
    Statement ins(tr, "INSERT INTO T (ID) VALUES (:ID)");
    for (int i = 1; i <= 3; ++i) {
        ins.setParam("ID", i);
        ins.execute();
    }
    Statement sel(tr, "SELECT ID FROM T ORDER BY ID");
    sel.execute();
    QVERIFY(sel.fetch());
    // A retaining commit keeps the open cursor, so the next fetch returns row 2.
    tr.commitRetaining();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(0).toInt(), 2);
    // A retaining rollback also keeps the cursor; the next fetch gives row 3.
    tr.rollbackRetaining();
    QVERIFY(sel.fetch());
    QCOMPARE(sel.value(0).toInt(), 3);
    tr.commit(); // a real end drops the cursor
    QVERIFY(!sel.isCursorOpen());
}

void TestFirebird::rollbackRetainingUndoes() {
    OpenDb db;
    Transaction tr(db.c);
    Statement ins(tr, "INSERT INTO T (ID) VALUES (7)");
    ins.execute();
    // The insert is undone while the transaction stays usable for the count that follows.
    tr.rollbackRetaining();
    Statement count(tr, "SELECT COUNT(*) FROM T");
    QCOMPARE(count.scalar().toInt(), 0);
}

void TestFirebird::serverTextInErrors() {
    OpenDb db;
    Transaction tr(db.c);
    Statement bad(tr, "SELECT * FROM NO_SUCH_TABLE");
    try {
        bad.execute();
        QFAIL("expected an error");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("Table unknown") && e.text().contains("NO_SUCH_TABLE"),
                 qPrintable(e.text()));
    }
    // Opening a file that does not exist throws, and the message names the path.
    Connection missing;
    try {
        missing.open(db.file.folder() + "/YOK.FDB", fixture::account());
        QFAIL("expected an error");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("YOK.FDB"), qPrintable(e.text()));
    }
}

void TestFirebird::win1254CodePage() {
    // All 256 byte values, each read back as itself through decode then encode.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QCOMPARE(win1254::encode(win1254::decode(all)), all); // every byte reads back as itself
    // Each of the nine characters encodes to exactly one byte.
    QCOMPARE(win1254::encode(u"ĞİŞğış€Çç"), QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE\x80\xC7\xE7"));
    // A character outside the code page throws rather than being replaced.
    QVERIFY_THROWS_EXCEPTION(DbError, win1254::encode(u"Ω"));

    // The server keeps one byte a Turkish letter and sees a typed value and a literal as equal.
    OpenDb db;
    Transaction tr(db.c);
    Statement ins(tr, "INSERT INTO T (ID, AD) VALUES (1, :AD)");
    ins.setParam("AD", QStringLiteral("Işık Ağaç"));
    ins.execute();
    // The row is matched by a literal, so a bound value and a literal must compare equal for the
    // fetch to succeed.
    Statement check(tr, "SELECT OCTET_LENGTH(AD), CHAR_LENGTH(AD) FROM T WHERE AD = 'Işık Ağaç'");
    check.execute();
    QVERIFY(check.fetch());
    // "Işık Ağaç" is 9 characters and also 9 bytes, one byte per letter.
    QCOMPARE(check.value(0).toInt(), 9);
    QCOMPARE(check.value(1).toInt(), 9);
}

// Each row gives a database path and whether it names a server.
void TestFirebird::serverPathDetection_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("server");
    QTest::newRow("local") << "/var/data/FIRMA.FDB" << false;
    // The drive letter's colon does not make a path a server path.
    QTest::newRow("windows local") << "C:\\data\\FIRMA.FDB" << false;
    QTest::newRow("host") << "127.0.0.1:/var/data/FIRMA.FDB" << true;
    // A host with a port after the slash, followed by the colon, counts as a server.
    QTest::newRow("host port") << "server/3051:/var/data/FIRMA.FDB" << true;
    QTest::newRow("relative") << "data/FIRMA.FDB" << false;
}

void TestFirebird::serverPathDetection() {
    QFETCH(QString, path);
    QFETCH(bool, server);
    QCOMPARE(Connection::isServerPath(path), server);
}

QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
