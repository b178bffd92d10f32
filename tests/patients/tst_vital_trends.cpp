// The examination tab's chart of weight, temperature, pulse and respiration over the examination
// dates: what it draws is read back from the chart's own line and compared with the database.
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fixture/data_folder_fixture.h"
#include "fixture/gui_driver.h"
#include "patients/clinical_tab.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "session/today.h"
#include "widgets/data_grid.h"
#include "widgets/trend_chart.h"
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QtTest>

using fixture::GuiDriver;

namespace {

// The points the chart draws now, as "dd.MM.yyyy=value".
QStringList drawn(const TrendChart* chart) {
    QStringList points;
    const QLineSeries* line = chart->series();
    for (int i = 0; line && i < line->count(); ++i)
        points << QDateTime::fromMSecsSinceEpoch(qint64(line->at(i).x())).date().toString("dd.MM.yyyy") +
                      "=" + QString::number(line->at(i).y());
    return points;
}

} // namespace

class TestVitalTrends : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pointsAreTheDoneExaminations_data();
    void pointsAreTheDoneExaminations();
    void noMeasurementShowsAnEmptyChartWithText();
    void hoverShowsDateAndValue();
    void followsExaminationsAddedAndChanged();

  private:
    // The examination tab of a patient, as the card shows it.
    std::unique_ptr<patients::ClinicalTab> examinations(int patient);
    // "dd.MM.yyyy=value" of the patient's done examinations with that measure, as stored.
    QStringList stored(int patient, const QString& field);

    std::unique_ptr<fixture::DataFolder> folder_;
    std::unique_ptr<fixture::SignedIn> session_;
};

void TestVitalTrends::initTestCase() {
    folder_ = std::make_unique<fixture::DataFolder>();
    folder_->exec({
        "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (1, 'Boncuk')",
        "INSERT INTO HASTA (ID, HASTA_ADI) VALUES (2, 'Pamuk')",
        // Listed by ID, drawn by date: the February examination was entered last.
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, ATES, NABIZ, SOLUNUM, GERCEKLESME) VALUES "
        "(1, 1, '2026-01-10', 4.10, 38.5, 120, 24, 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, ATES, NABIZ, SOLUNUM, GERCEKLESME) VALUES "
        "(2, 1, '2026-03-14', 4.35, 39.1, 130, 28, 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, ATES, GERCEKLESME) VALUES "
        "(3, 1, '2026-04-01', 4.90, 40.2, 'BEKLİYOR')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, ATES, GERCEKLESME) VALUES (4, 1, '2026-02-01', 38.8, "
        "'YAPILDI')",
        // Pamuk was examined once, nothing measured; her pending check-up has a weight written ahead.
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, GERCEKLESME) VALUES (5, 2, '2026-03-05', 'YAPILDI')",
        "INSERT INTO MUAYENE (ID, HASTA_ID, TARIH, KILO, GERCEKLESME) VALUES (6, 2, '2026-05-05', 3.0, "
        "'BEKLİYOR')",
        "SET GENERATOR GEN_MUAYENE_ID TO 10",
    });
}

void TestVitalTrends::init() {
    session_ = std::make_unique<fixture::SignedIn>(*folder_);
}

void TestVitalTrends::cleanup() {
    if (session_)
        patients::cancelCard(session_->clinic()); // nothing a test did on the card is kept
    session_.reset();
    session::testing::setToday({});
}

std::unique_ptr<patients::ClinicalTab> TestVitalTrends::examinations(int patient) {
    TFrm_DataModule& m = session_->clinic();
    patients::openPatient(m, patient);
    m.Tbl_Muayene.open();
    auto tab = std::make_unique<patients::ClinicalTab>(patients::clinicalKinds().at(0));
    tab->resize(800, 500);
    tab->show(); // a hidden chart waits to be seen before it reads the rows
    return tab;
}

QStringList TestVitalTrends::stored(int patient, const QString& field) {
    fb::Transaction tr(session_->clinic().Tr_Kayit.connection());
    fb::Statement s(tr, QStringLiteral("SELECT TARIH, %1 FROM MUAYENE WHERE HASTA_ID = :P AND GERCEKLESME = "
                                       "'YAPILDI' AND %1 IS NOT NULL ORDER BY TARIH")
                            .arg(field));
    s.setParam("P", patient);
    QStringList rows;
    for (s.execute(); s.fetch();)
        rows << s.value(0).toDate().toString("dd.MM.yyyy") + "=" + QString::number(s.value(1).toDouble());
    tr.commit();
    return rows;
}

void TestVitalTrends::pointsAreTheDoneExaminations_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("points");
    QTest::newRow("weight") << "KILO" << QStringList{"10.01.2026=4.1", "14.03.2026=4.35"};
    QTest::newRow("temperature") << "ATES"
                                 << QStringList{"10.01.2026=38.5", "01.02.2026=38.8", "14.03.2026=39.1"};
    QTest::newRow("pulse") << "NABIZ" << QStringList{"10.01.2026=120", "14.03.2026=130"};
    QTest::newRow("respiration") << "SOLUNUM" << QStringList{"10.01.2026=24", "14.03.2026=28"};
}

// Pending examinations and those without the measure give no point; the line runs in date order.
void TestVitalTrends::pointsAreTheDoneExaminations() {
    QFETCH(QString, field);
    QFETCH(QStringList, points);
    auto tab = examinations(1);
    TrendChart* chart = tab->trendChart();
    QVERIFY(chart);
    QCOMPARE(chart->measure(), QStringLiteral("KILO")); // weight first
    GuiDriver::choose(chart, "cmbOlcum",
                      chart->findChild<QComboBox*>("cmbOlcum")
                          ->itemText(chart->findChild<QComboBox*>("cmbOlcum")->findData(field)));
    QCOMPARE(chart->measure(), field);
    QCOMPARE(drawn(chart), points);
    QCOMPARE(drawn(chart), stored(1, field));
    QVERIFY(GuiDriver::find<QLabel>(chart, "lblOlcumYok")->text().isEmpty());
}

void TestVitalTrends::noMeasurementShowsAnEmptyChartWithText() {
    auto tab = examinations(2);
    TrendChart* chart = tab->trendChart();
    QVERIFY(chart->series());
    QCOMPARE(chart->series()->count(), 0);
    QCOMPARE(GuiDriver::find<QLabel>(chart, "lblOlcumYok")->text(),
             QStringLiteral("Kilo (kg) için kayıtlı ölçüm bulunmuyor."));
    chart->setMeasure("NABIZ");
    QCOMPARE(GuiDriver::find<QLabel>(chart, "lblOlcumYok")->text(),
             QStringLiteral("Nabız (/dk) için kayıtlı ölçüm bulunmuyor."));
    // No other tab draws a chart.
    for (int kind = 1; kind < patients::clinicalKinds().size(); ++kind)
        QVERIFY(!patients::ClinicalTab(patients::clinicalKinds().at(kind)).trendChart());
}

void TestVitalTrends::hoverShowsDateAndValue() {
    auto tab = examinations(1);
    QLineSeries* line = tab->trendChart()->series();
    QCOMPARE(line->count(), 2);
    emit line->hovered(line->at(1), true);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("14.03.2026\nKilo (kg): 4,35"));
    // Between two points, the nearer one.
    emit line->hovered(QPointF(line->at(0).x() + (line->at(1).x() - line->at(0).x()) * 0.2, 4.2), true);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("10.01.2026\nKilo (kg): 4,10"));
    emit line->hovered(line->at(0), false);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// An examination added through the tab's editor, then a pending one set done, and a weight changed:
// the chart draws each as soon as the editor saves.
void TestVitalTrends::followsExaminationsAddedAndChanged() {
    session::testing::setToday(QDate(2026, 5, 2));
    auto tab = examinations(1);
    TrendChart* chart = tab->trendChart();
    GuiDriver gui;
    gui.onNextWindow([](QDialog* editor) {
        GuiDriver::retype(editor, "KILO", "4,60");
        GuiDriver::click(editor, "btnKaydet");
    });
    GuiDriver::click(tab.get(), "btnKayitEkle");
    QTRY_COMPARE(drawn(chart), (QStringList{"10.01.2026=4.1", "14.03.2026=4.35", "02.05.2026=4.6"}));

    // The pending April check-up (4,90) is done now.
    data::Dataset& ds = session_->clinic().Tbl_Muayene;
    QVERIFY(ds.locate("ID", 3));
    tab->grid()->setCurrentSourceRow(ds.currentRow());
    gui.onNextWindow([](QDialog* editor) {
        GuiDriver::choose(editor, "GERCEKLESME", "YAPILDI");
        GuiDriver::click(editor, "btnKaydet");
    });
    GuiDriver::click(tab.get(), "btnDegistir");
    QTRY_COMPARE(drawn(chart),
                 (QStringList{"10.01.2026=4.1", "14.03.2026=4.35", "01.04.2026=4.9", "02.05.2026=4.6"}));

    // January's weight corrected, on temperature's chart too when switched back.
    QVERIFY(ds.locate("ID", 1));
    tab->grid()->setCurrentSourceRow(ds.currentRow());
    gui.onNextWindow([](QDialog* editor) {
        GuiDriver::retype(editor, "KILO", "4,05");
        GuiDriver::click(editor, "btnKaydet");
    });
    GuiDriver::click(tab.get(), "btnDegistir");
    QTRY_COMPARE(drawn(chart).value(0), QStringLiteral("10.01.2026=4.05"));
    chart->setMeasure("ATES");
    QCOMPARE(drawn(chart),
             (QStringList{"10.01.2026=38.5", "01.02.2026=38.8", "14.03.2026=39.1", "01.04.2026=40.2"}));

    // Out of sight (another tab in front) the chart waits, and catches up when shown again.
    tab->hide();
    QVERIFY(ds.locate("ID", 4));
    tab->grid()->setCurrentSourceRow(ds.currentRow());
    gui.onNextWindow([](QDialog* editor) {
        GuiDriver::retype(editor, "ATES", "39,0");
        GuiDriver::click(editor, "btnKaydet");
    });
    GuiDriver::click(tab.get(), "btnDegistir");
    QTest::qWait(50);
    QCOMPARE(drawn(chart).value(1), QStringLiteral("01.02.2026=38.8"));
    tab->show();
    QCOMPARE(drawn(chart).value(1), QStringLiteral("01.02.2026=39"));
}

QTEST_MAIN(TestVitalTrends)
#include "tst_vital_trends.moc"
