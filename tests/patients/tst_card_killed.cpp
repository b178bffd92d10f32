// A program killed in the middle of a card's save: what it had committed stays, and nothing of the
// half-done save does. The save runs in a child process (card_save_child) on an embedded data
// folder; once the child has posted the patient it is killed with SIGKILL before the commit.
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fixture/data_folder_fixture.h"
#include "patients/patient_records.h"
#include <QProcess>
#include <QtTest>

class TestCardKilled : public QObject {
    Q_OBJECT
  private slots:
    void killedBetweenPostAndCommit_data();
    void killedBetweenPostAndCommit();
};

namespace {

// The line the child prints with this word, waiting for it while the child lives.
QString waitForLine(QProcess& child, const QString& word) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        while (child.canReadLine()) {
            const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
            if (line.startsWith(word + u' '))
                return line.mid(word.size() + 1);
        }
        if (child.state() == QProcess::NotRunning)
            break;
        child.waitForReadyRead(1000);
    }
    return {};
}

// The patient row and everything hanging off it, as one text to compare before and after.
QString patientState(fb::Transaction& tr, int id) {
    fb::Statement s(tr, QStringLiteral("SELECT HASTA_ADI, KULAK_NO, DUZENLEYEN, DUZENLEME_TARIH, "
                                       "(SELECT COUNT(*) FROM ASI_KARTI WHERE HASTA_ID = HASTA.ID) "
                                       "FROM HASTA WHERE ID = %1")
                            .arg(id));
    s.execute();
    if (!s.fetch())
        return QStringLiteral("none");
    QStringList values;
    for (int c = 0; c < 5; ++c)
        values << s.value(c).toString();
    s.closeCursor();
    return values.join(u'|');
}

int scalar(fb::Transaction& tr, const QString& sql) {
    fb::Statement s(tr, sql);
    return s.scalar().toInt();
}

} // namespace

void TestCardKilled::killedBetweenPostAndCommit_data() {
    QTest::addColumn<QString>("card");
    QTest::newRow("existing patient changed") << "change";
    QTest::newRow("new patient") << "new";
}

void TestCardKilled::killedBetweenPostAndCommit() {
    QFETCH(QString, card);
    fixture::DataFolder folder;
    folder.exec({"INSERT INTO HASTA (ID, HASTA_ADI, KULAK_NO) VALUES (1, 'Boncuk', 'K1')",
                 "INSERT INTO ASI_KARTI (ID, HASTA_ID, TARIH, SONUC) VALUES (1, 1, '01.01.2026', 'YAPILDI')",
                 "SET GENERATOR GEN_HASTA_ID TO 10", "SET GENERATOR GEN_ASI_KARTI_ID TO 10"});
    const QString before = [&] {
        fixture::SignedIn s(folder);
        return patientState(s.clinic().Tr_Liste, 1);
    }();

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(CARD_SAVE_CHILD), {folder.folder(), folder.created().companyDatabase, card});
    const int saved = waitForLine(child, "saved").toInt();
    const int posted = waitForLine(child, "posted").toInt();
    QVERIFY2(saved > 10 && posted > 0, "the child did not reach the patient's post");
    // Posted inside the save: the patient row has gone to the database, the commit has not.
    QCOMPARE(child.state(), QProcess::Running);
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    fixture::SignedIn after(folder);
    TFrm_DataModule& m = after.clinic();
    // What was committed before stays, with its vaccination.
    QCOMPARE(scalar(m.Tr_Liste, QStringLiteral("SELECT COUNT(*) FROM HASTA WHERE ID = %1 AND HASTA_ADI = "
                                               "'Kaydedildi'")
                                    .arg(saved)),
             1);
    QCOMPARE(
        scalar(m.Tr_Liste, QStringLiteral("SELECT COUNT(*) FROM ASI_KARTI WHERE HASTA_ID = %1").arg(saved)),
        1);
    // Nothing of the killed save: the database is as it was before that card was opened.
    QCOMPARE(patientState(m.Tr_Liste, 1), before);
    if (card == QLatin1String("new"))
        QCOMPARE(patientState(m.Tr_Liste, posted), QStringLiteral("none"));
    QCOMPARE(scalar(m.Tr_Liste, "SELECT COUNT(*) FROM HASTA"), 2);
    QCOMPARE(scalar(m.Tr_Liste, "SELECT COUNT(*) FROM ASI_KARTI"), 2);
    QCOMPARE(scalar(m.Tr_Liste, "SELECT COUNT(*) FROM HASTA WHERE KULAK_NO = 'K9'"), 0);

    // And the next card works: the dead save holds no lock on the patient, and a new patient's
    // number does not fall back onto one already committed. (The killed card's own number may come
    // again: it was never committed, and what it left in the file is dead.)
    QVERIFY(patients::editPatient(m, 1));
    m.Tbl_Hasta_Karti.setValue("KULAK_NO", "K9");
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    patients::beginNewPatient(m);
    const int next = m.Tbl_Hasta_Karti.value("ID").toInt();
    QVERIFY2(next > saved, qPrintable(QString::number(next)));
    m.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Sonraki");
    QCOMPARE(patients::saveCard(m), patients::CardSave::Saved);
    m.Tbl_Hasta_Karti.close();
    QCOMPARE(scalar(m.Tr_Liste, "SELECT COUNT(*) FROM HASTA WHERE KULAK_NO = 'K9' AND ID = 1"), 1);
    QCOMPARE(scalar(m.Tr_Liste, "SELECT COUNT(*) FROM HASTA"), 3);
}

QTEST_GUILESS_MAIN(TestCardKilled)
#include "tst_card_killed.moc"
