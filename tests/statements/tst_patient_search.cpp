// The quick-search statement: fragments in order, typed texts as parameters, the same rows as the
// statement with the patterns written in, Turkish case on both sides, and texts as long as the
// search fields allow.
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fb/win1254.h"
#include "fixture/data_folder_fixture.h"
#include "statements/patient_search.h"
#include "widgets/turkish_text.h"
#include <QtTest>

namespace {

// The same search with each pattern written into the text between quotes.
QString literalStatement(const patientsearch::Statement& s) {
    // Each parameter name from params, with a colon in front, is replaced by its value in single
    // quotes, so ":P1" with value "%AN%" becomes '%AN%' and the cast around the placeholder stays
    // as it was.
    QString sql = s.sql;
    for (const auto& [name, value] : s.params)
        sql.replace(u':' + name, u'\'' + value.toString() + u'\'');
    return sql;
}

// Patients with Turkish names and owners, and texts as long as their columns.
const QString kLongName = QStringLiteral("Çağlar") + QString(94, u'ı'); // 100, all of HASTA_ADI
const QString kLongId = QStringLiteral("TR-İ") + QString(26, u'9');     // 30, all of KIMLIK_NO
const QString kLongEar = QStringLiteral("KŞ-") + QString(27, u'0');     // 30, all of KULAK_NO

// The folder and its rows are made once per test process and shared by foldIsTheServersUpper and
// every row of turkishCaseOnBothSides; seeded is set before exec, so the inserts are tried only
// once even when exec fails.
const fixture::DataFolder& turkishPractice() {
    static fixture::DataFolder folder;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        // Rows 1 to 3 hold one owner name in three cases and row 6 the same name with a plain C,
        // rows 4 and 5 tell the dotless from the dotted I, row 7 fills its text columns to the
        // limit, and rows 8 to 11 hold the codes.
        folder.exec({
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (1, 'İbrahim', 'Çağlar Yılmaz')",
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (2, 'Boncuk', 'ÇAĞLAR DEMİR')",
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (3, 'Pamuk', 'çağlar kaya')",
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (4, 'Işıl', 'ÖZDEMİR')",
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (5, 'İŞİL', 'Ali Özdemir')",
            "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI) VALUES (6, 'ibrahim', 'Cağlar Uz')",
            QStringLiteral(
                "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO, KULAK_NO) VALUES (7, '%1', '%2', '%3')")
                .arg(kLongName, kLongId, kLongEar),
            // Codes with the letter I written in each case.
            "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO) VALUES (8, 'Kod', 'KI5')",
            "INSERT INTO HASTA (ID, HASTA_ADI, KIMLIK_NO) VALUES (9, 'Kod', 'ki6')",
            "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (10, 'Kod', 'Kİ7')",
            "INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (11, 'Kod', 'kı8')",
        });
    }
    return folder;
}

// fetchAll comes first so that fetchedCount covers the whole result; the ids keep the order the
// server returned, which sameRowsAsWrittenPatterns compares as it is.
QList<int> ids(data::Dataset& ds) {
    ds.fetchAll();
    QList<int> out;
    const int id = ds.fieldIndex("ID");
    for (int row = 0; row < ds.fetchedCount(); ++row)
        out << ds.value(row, id).toInt();
    return out;
}

} // namespace

// The slots share the folder from turkishPractice, and QtTest runs them in the order declared
// here.
class TestPatientSearch : public QObject {
    Q_OBJECT
  private slots:
    void foldIsTheServersUpper();
    void fragmentsInOrder();
    void sameRowsAsWrittenPatterns_data();
    void sameRowsAsWrittenPatterns();
    void turkishCaseOnBothSides_data();
    void turkishCaseOnBothSides();
};

// The server's own upper under the pxw_turk collation is the reference: the test stops at the
// first character where foldTurkish differs and prints that character with both results.
void TestPatientSearch::foldIsTheServersUpper() {
    // Every character of the code page, folded here and by the server's Turkish collation.
    QByteArray bytes;
    // Bytes 0x20 through 0xFF, with the eight listed left out, give 216 characters, which fit the
    // varchar(250) cast below.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8E && b != 0x8F && b != 0x90 && b != 0x9D &&
            b != 0x9E)
            bytes.append(char(b));
    const QString all = fb::win1254::decode(bytes);
    fixture::SignedIn s(turkishPractice());
    fb::Statement upper(s.clinic().Tr_Liste,
                        "select upper(cast(:t as varchar(250) character set win1254) collate pxw_turk) "
                        "from rdb$database");
    upper.setParam("t", all);
    const QString server = upper.scalar().toString();
    // The sizes are checked first, so server[i] in the loop stays in range.
    QCOMPARE(server.size(), all.size());
    const QString ours = foldTurkish(all);
    for (qsizetype i = 0; i < all.size(); ++i)
        QVERIFY2(
            ours[i] == server[i],
            qPrintable(QStringLiteral("%1: ours %2, server %3").arg(all[i]).arg(ours[i]).arg(server[i])));
    QCOMPARE(patientsearch::likePattern("çağlar ıi"), QStringLiteral("%ÇAĞLAR Iİ%"));
}

// The statement text is compared character for character, spaces included, so any change in the
// spacing of a fragment shows here.
void TestPatientSearch::fragmentsInOrder() {
    const QString head = QStringList{"select ",
                                     " hasta.*, ",
                                     " tur.tur, ",
                                     " renk.renk, ",
                                     " irk.irk,  ",
                                     " hasta_tipi.hasta_tipi   ",
                                     " from hasta    ",
                                     " left join tur on (hasta.tur_id = tur.id)   ",
                                     " left join renk on (hasta.renk_id = renk.id)   ",
                                     " left join irk on (hasta.irk_id = irk.id)   ",
                                     " left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  ",
                                     " where 1=1 "}
                             .join(QString());
    const QString order = " order by HASTA_ADI collate pxw_turk";
    // With every field empty, no condition is added and nothing needs a parameter.
    patientsearch::Statement s = patientsearch::build({});
    QCOMPARE(s.sql, head + order);
    QVERIFY(s.params.isEmpty());

    // The fields go name, owner, identity no, ear no, the HASTA_TIPI and TUR_ID values, and the
    // "True"/"False" text, and the fragments come in that same order.
    s = patientsearch::build({"a", "bb", "c", "d", 2, 7, "True"});
    // The cast length is the typed length plus two for the % on each side: "bb" becomes "%BB%" in
    // a varchar(4).
    const QString pattern = " cast(:P%1 as varchar(%2) character set win1254)";
    QCOMPARE(s.sql,
             head + "  and upper(HASTA_ADI collate pxw_turk) LIKE" + pattern.arg(1).arg(3) +
                 "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE" + pattern.arg(2).arg(4) +
                 "  and replace(upper(KIMLIK_NO collate pxw_turk), 'İ', 'I') LIKE" + pattern.arg(3).arg(3) +
                 "  and replace(upper(KULAK_NO collate pxw_turk), 'İ', 'I') LIKE" + pattern.arg(4).arg(3) +
                 "  and hasta.HASTA_TIPI = 2  and hasta.TUR_ID = 7  and hasta.OLUM_TARIHI is null" + order);
    QCOMPARE(s.params.size(), 4);
    // Parameters are numbered in the order of their fragments, so the fourth is the ear number
    // "d", sent as "%D%".
    QCOMPARE(s.params[3].second.toString(), QStringLiteral("%D%"));

    // Numbering follows only the fragments present: the owner alone gets P1, and "False" gives the
    // negated null test on OLUM_TARIHI.
    s = patientsearch::build({{}, "x", {}, {}, {}, {}, "False"});
    QCOMPARE(s.sql, head + "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE" + pattern.arg(1).arg(3) +
                        "  and not hasta.OLUM_TARIHI is null" + order);
    // A name typed narrows enough for the server to sort the matches; a species alone does not.
    QCOMPARE(patientsearch::build({{}, {}, {}, {}, {}, 3, {}}).sql, head + "  and hasta.TUR_ID = 3" + order);
    // Here the order gains hasta.ID as a second key after the name, so matches with equal names
    // come back in a fixed order.
    QCOMPARE(patientsearch::build({{}, "Ali", {}, {}, {}, {}, {}}).sql,
             head + "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE" + pattern.arg(1).arg(5) + order +
                 ", hasta.ID");
    QCOMPARE(patientsearch::build({{}, {}, {}, {}, {}, {}, "true"}).sql, head + order); // exactly "True"
}

// Each row gives name, owner, identity no and the "True"/"False"/empty text; "_a" and "tr%0" carry
// LIKE's own wildcards, which reach both forms of the statement the same way.
void TestPatientSearch::sameRowsAsWrittenPatterns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("idNo");
    QTest::addColumn<QString>("dead");
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
    QTest::newRow("ascii name") << "an"
                                << ""
                                << ""
                                << "True";
    QTest::newRow("turkish first letter") << "şek"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("capital turkish") << "Şek"
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("dotless") << "ılık"
                             << ""
                             << ""
                             << "";
    QTest::newRow("dotted capital") << "İn"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("owner") << ""
                           << "mehmet ö"
                           << ""
                           << "False";
    QTest::newRow("wildcards") << "_a"
                               << ""
                               << "tr%0"
                               << "";
    QTest::newRow("all texts") << "a"
                               << "e"
                               << "tr"
                               << "True";
}

void TestPatientSearch::sameRowsAsWrittenPatterns() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(QString, idNo);
    QFETCH(QString, dead);
    // Forty patients in a folder of this test's own, made once per process; for i = 0 the row is
    // "Şeker an", owner "Mehmet Öz", identity "tr0" and a death date, and for i = 1 it is "şeker",
    // "mehmet öz", "TR-10" and NULL.
    static fixture::DataFolder folder;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        QStringList sql;
        const char* names[] = {"Şeker", "şeker",  "Ilık",  "ılık",    "İnci",
                               "inci",  "Fındık", "Pamuk", "Karamel", "Duman"};
        const char* owners[] = {"Mehmet Öz", "mehmet öz", "Ayşe", "AYŞE", "Işık", "ışık"};
        for (int i = 0; i < 40; ++i)
            sql << QStringLiteral(
                       "INSERT INTO HASTA (ID, HASTA_ADI, HS_ADI_UNVANI, KIMLIK_NO, OLUM_TARIHI) VALUES "
                       "(%1, '%2', '%3', '%4', %5)")
                       .arg(i + 1)
                       .arg(QString::fromUtf8(names[i % 10]) + (i % 3 ? QString() : QStringLiteral(" an")))
                       .arg(QString::fromUtf8(owners[i % 6]))
                       .arg(i % 2 ? QStringLiteral("TR-%1").arg(i * 10) : QStringLiteral("tr%1").arg(i))
                       .arg(i % 4 ? QStringLiteral("NULL") : QStringLiteral("DATE '2020-01-01'"));
        folder.exec(sql);
    }
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    const patientsearch::Statement st = patientsearch::build({name, owner, idNo, {}, {}, {}, dead});
    // The statement with the patterns written in runs first and its ids are kept; the dataset is
    // then closed before its text is swapped for the one with placeholders.
    list.setSelectSql(literalStatement(st));
    list.open();
    const QList<int> written = ids(list);
    list.close();
    list.setSelectSql(st.sql);
    for (const auto& [param, value] : st.params)
        list.setParam(param, value);
    list.open();
    // The ids are compared in order, so both statements must also return the rows sorted alike.
    QCOMPARE(ids(list), written);
}

void TestPatientSearch::turkishCaseOnBothSides_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("idNo");
    QTest::addColumn<QString>("earNo");
    QTest::addColumn<QList<int>>("found");
    // Any case of the typed owner folds to ÇAĞLAR, which the server's upper gives for rows 1 to 3
    // alike; row 6 has a plain C and so differs.
    const QList<int> caglar{1, 2, 3}; // not "Cağlar"
    QTest::newRow("çağlar") << ""
                            << "çağlar"
                            << ""
                            << "" << caglar;
    QTest::newRow("ÇAĞLAR") << ""
                            << "ÇAĞLAR"
                            << ""
                            << "" << caglar;
    QTest::newRow("Çağlar") << ""
                            << "Çağlar"
                            << ""
                            << "" << caglar;
    // "ibrahim" and "İBRAHİM" both fold to İBRAHİM, the server's upper of row 1 "İbrahim" and of
    // row 6 "ibrahim".
    QTest::newRow("ibrahim") << "ibrahim"
                             << ""
                             << ""
                             << "" << QList<int>{1, 6};
    QTest::newRow("İBRAHİM") << "İBRAHİM"
                             << ""
                             << ""
                             << "" << QList<int>{1, 6};
    QTest::newRow("özdemir") << ""
                             << "özdemir"
                             << ""
                             << "" << QList<int>{4, 5};
    // "ışıl" folds to IŞIL and finds only row 4 "Işıl"; "işil" below folds to İŞİL and finds only
    // row 5 "İŞİL".
    QTest::newRow("ışıl, not işil") << "ışıl"
                                    << ""
                                    << ""
                                    << "" << QList<int>{4};
    QTest::newRow("işil, not ışıl") << "işil"
                                    << ""
                                    << ""
                                    << "" << QList<int>{5};
    // Texts as long as their columns (the pattern is two longer), and as long as the search fields.
    QTest::newRow("name, 100") << kLongName.toUpper() << ""
                               << ""
                               << "" << QList<int>{7};
    // The first 99 characters lie inside row 7's name, so the %...% pattern still finds it.
    QTest::newRow("name, 99") << kLongName.left(99) << ""
                              << ""
                              << "" << QList<int>{7};
    // A 200-character text is cast to varchar(202), longer than the 100-character column, and
    // finds nothing.
    QTest::newRow("name, 200") << QString(200, u'a') << ""
                               << ""
                               << "" << QList<int>{};
    QTest::newRow("owner, 200") << "" << QString(200, u'ş') << ""
                                << "" << QList<int>{};
    // "tr-i" folds to TR-İ, the same as the stored "TR-İ" upper-cased, so row 7 is expected.
    QTest::newRow("identity no, 30") << ""
                                     << ""
                                     << "tr-i" + QString(26, u'9') << "" << QList<int>{7};
    // right(29) drops the leading T, and the rest still lies inside row 7's identity number.
    QTest::newRow("identity no, 29") << ""
                                     << "" << kLongId.right(29) << "" << QList<int>{7};
    QTest::newRow("ear no, 30") << ""
                                << ""
                                << ""
                                << "kş-" + QString(27, u'0') << QList<int>{7};
    // Codes: the letter I in Turkish or plain case finds it written either way.
    for (const char* typed : {"ki", "KI", "kı", "Kİ"}) {
        // Typed "ki" and "Kİ" fold to Kİ and "KI" and "kı" to KI, while the stored codes upper to
        // KI5, Kİ6, Kİ7 and KI8 before the column side turns İ into I; every spelling is expected
        // to find both codes of its column.
        const QString code = QString::fromUtf8(typed);
        // addRow puts the typed text into the row name, so the loop adds eight rows.
        QTest::addRow("identity no %s", typed) << ""
                                               << "" << code << "" << QList<int>{8, 9};
        QTest::addRow("ear no %s", typed) << ""
                                          << ""
                                          << "" << code << QList<int>{10, 11};
    }
}

void TestPatientSearch::turkishCaseOnBothSides() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(QString, idNo);
    QFETCH(QString, earNo);
    QFETCH(QList<int>, found);
    // Runs on the shared Turkish folder; only the text fields are set, so no type, species or
    // death-date condition is added.
    fixture::SignedIn s(turkishPractice());
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    const patientsearch::Statement st = patientsearch::build({name, owner, idNo, earNo, {}, {}, {}});
    list.setSelectSql(st.sql);
    for (const auto& [param, value] : st.params)
        list.setParam(param, value);
    list.open();
    QList<int> got = ids(list);
    // Sorted because only which rows match is checked here, not their order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, found);
}

QTEST_MAIN(TestPatientSearch)
#include "tst_patient_search.moc"
