// The quick-search statement: fragments in order, typed texts as parameters, and the same rows as the
// statement with the patterns written in.
#include "app/patient_search.h"
#include "data/clinic_module.h"
#include "fixture/data_folder_fixture.h"
#include <QtTest>

namespace {

// The same search with each pattern written into the text between quotes.
QString literalStatement(const patientsearch::Statement& s) {
    // Each placeholder appears in the built text as a space, a colon and its name. Matching that
    // whole sequence replaces exactly the placeholders with their quoted pattern values.
    QString sql = s.sql;
    for (const auto& [name, value] : s.params)
        sql.replace(QStringLiteral(" :") + name, u'\'' + value.toString() + u'\'');
    return sql;
}

// All rows are fetched first so fetchedCount covers the whole result. IDs are then read in result
// order, so the later comparison also checks ordering.
QList<int> ids(data::Dataset& ds) {
    ds.fetchAll();
    QList<int> out;
    const int id = ds.fieldIndex("ID");
    for (int row = 0; row < ds.fetchedCount(); ++row)
        out << ds.value(row, id).toInt();
    return out;
}

} // namespace

class TestPatientSearch : public QObject {
    Q_OBJECT
  private slots:
    void upperChangesOnlyAsciiLetters_data();
    void upperChangesOnlyAsciiLetters();
    void fragmentsInOrder();
    void sameRowsAsWrittenPatterns_data();
    void sameRowsAsWrittenPatterns();
};

// Each row pairs typed text with the pattern likePattern must return: the text is wrapped in %,
// and only ASCII a–z is uppercased. So "şeker" gives "%şEKER%", "i" becomes "I" rather than "İ", ı
// and ü stay as typed, and % and _ pass through, giving "%TR-9_%%".
void TestPatientSearch::upperChangesOnlyAsciiLetters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("ascii") << "boncuk"
                           << "%BONCUK%";
    QTest::newRow("turkish first") << "şeker"
                                   << "%şEKER%";
    QTest::newRow("dotted and dotless") << "iİıI"
                                        << "%IİıI%";
    QTest::newRow("digits and signs") << "tr-9_%"
                                      << "%TR-9_%%";
    QTest::newRow("umlauts") << "ümit öz"
                             << "%üMIT öZ%";
}

void TestPatientSearch::upperChangesOnlyAsciiLetters() {
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(patientsearch::likePattern(typed), pattern);
}

// The seven build values map, in order, to name, owner, identity number, ear number, patient type,
// species and the death flag. An empty list yields only the fixed head plus the Turkish-collated
// order by, with no parameters.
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
    patientsearch::Statement s = patientsearch::build({});
    QCOMPARE(s.sql, head + order);
    QVERIFY(s.params.isEmpty());

    // The four texts become LIKE placeholders :P1 to :P4 in this fixed order. The two numbers are
    // written inline, and "True" adds "is null" on OLUM_TARIHI.
    s = patientsearch::build({"a", "b", "c", "d", 2, 7, "True"});
    QCOMPARE(s.sql, head +
                        "  and upper(HASTA_ADI) LIKE :P1  and upper(HS_ADI_UNVANI) LIKE :P2"
                        "  and upper(KIMLIK_NO) LIKE :P3  and upper(KULAK_NO) LIKE :P4"
                        "  and hasta.HASTA_TIPI = 2  and hasta.TUR_ID = 7  and hasta.OLUM_TARIHI is null" +
                        order);
    QCOMPARE(s.params.size(), 4);
    // The fourth parameter carries "d" as the pattern "%D%", confirming that parameter values are
    // already uppercased and wrapped.
    QCOMPARE(s.params[3].second.toString(), QStringLiteral("%D%"));

    // A null value skips its filter, and placeholder numbering counts only the texts present, so
    // the owner alone becomes :P1. "False" negates the null test.
    s = patientsearch::build({{}, "x", {}, {}, {}, {}, "False"});
    QCOMPARE(s.sql, head + "  and upper(HS_ADI_UNVANI) LIKE :P1  and not hasta.OLUM_TARIHI is null" + order);
    // The flag is matched case-sensitively, so any value other than "True" or "False" adds no
    // death condition.
    QCOMPARE(patientsearch::build({{}, {}, {}, {}, {}, {}, "true"}).sql, head + order); // exactly "True"
}

// Rows mix lower and capital Turkish letters, dotted and dotless i, and the LIKE wildcards _ and
// %. This checks that bound parameters reach the same rows as the patterns quoted into the text.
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

// Each row runs its statement twice on one table, first with patterns written in and then with
// bound parameters. It compares the ID lists, so both row set and order must match.
void TestPatientSearch::sameRowsAsWrittenPatterns() {
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(QString, idNo);
    QFETCH(QString, dead);
    // The data folder and its seed rows are static, so all data rows share one inserted set of 40
    // patients.
    static fixture::DataFolder folder;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        QStringList sql;
        const char* names[] = {"Şeker", "şeker",  "Ilık",  "ılık",    "İnci",
                               "inci",  "Fındık", "Pamuk", "Karamel", "Duman"};
        const char* owners[] = {"Mehmet Öz", "mehmet öz", "Ayşe", "AYŞE", "Işık", "ışık"};
        // Names repeat every 10 rows, and every third row (i % 3 == 0) gains " an". Owners repeat
        // every 6 rows, odd rows get "TR-" plus i*10 and even rows get "tr" plus i, and every
        // fourth row has a death date. For example, i=5 gives ID 6, "inci", "ışık", "TR-50", NULL.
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
    // A fresh sign-in for each row supplies the clinic module whose patient list dataset runs both
    // queries.
    fixture::SignedIn s(folder);
    data::Dataset& list = s.clinic().Tbl_Hasta_Liste;
    // Ear number, type and species stay null, so only the three text filters and the death flag
    // vary.
    const patientsearch::Statement st = patientsearch::build({name, owner, idNo, {}, {}, {}, dead});
    list.setSelectSql(literalStatement(st));
    list.open();
    const QList<int> written = ids(list);
    // The dataset is closed before its select text and parameters change, then reopened with the
    // placeholder form.
    list.close();
    list.setSelectSql(st.sql);
    // Each placeholder name from build is bound to its pattern value, the same values
    // literalStatement quoted in.
    for (const auto& [param, value] : st.params)
        list.setParam(param, value);
    list.open();
    QCOMPARE(ids(list), written);
}

QTEST_MAIN(TestPatientSearch)
#include "tst_patient_search.moc"
