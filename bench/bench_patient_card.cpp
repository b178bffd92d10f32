// The patient card on 100,000 patients: "Değiştir" on the main window to the card shown with every
// tab's list filled, and the card's "Kaydet" to the main window usable again on the saved patient,
// each next to the floor of the same statements fetched raw through src/fb in the same run.
#include "app/ana_form.h"
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/modal.h"
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

constexpr int kLongHistoryRows = 2000;
constexpr int kRounds = 5;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// Statements prepared once, as the datasets keep theirs: the floor is executing and fetching.
class Prepared {
  public:
    explicit Prepared(fb::Transaction& tr) : tr_(tr) {}
    fb::Transaction& transaction() const { return tr_; }
    fb::Statement& operator()(const QString& sql) {
        auto& s = statements_[sql];
        if (!s) {
            s = std::make_unique<fb::Statement>(tr_, sql);
            s->prepare();
        }
        return *s;
    }

  private:
    fb::Transaction& tr_;
    std::map<QString, std::unique_ptr<fb::Statement>> statements_;
};

// Execute and fetch every row, as the dataset does for a list that fits its first slice.
int rawRows(Prepared& prepared, const QString& sql, const QVariant& param = {}) {
    fb::Statement& s = prepared(sql);
    for (const QString& name : s.paramNames())
        s.setParam(name, param);
    s.execute();
    int n = 0;
    while (s.fetch())
        ++n;
    return n;
}

// The card's statements: its patient, the four catalogues its pick lists show, and the eight lists.
QList<data::Dataset*> cardDatasets(TFrm_DataModule& m) {
    return {&m.Tbl_Hasta_Karti,   &m.Tbl_Tur,
            &m.Tbl_Irk,           &m.Tbl_Renk,
            &m.Tbl_Hasta_Tipi,    &m.Tbl_Muayene,
            &m.Tbl_Asi_Karti,     &m.Tbl_Tahlil_Karti,
            &m.Tbl_Ilac_Karti,    &m.Tbl_Operasyon_Karti,
            &m.Tbl_Parazit_Karti, &m.Tbl_Dosyalar,
            &m.Tbl_Smlz_Karti};
}

QList<data::Dataset*> cardLists(TFrm_DataModule& m) {
    return cardDatasets(m).mid(5);
}

struct CardFloor {
    double seconds;
    int rows; // of the eight lists
};

CardFloor cardFloor(TFrm_DataModule& m, Prepared& tr, const QVariant& id) {
    QElapsedTimer t;
    t.start();
    int rows = 0;
    for (data::Dataset* ds : cardDatasets(m)) {
        const int n = rawRows(tr, ds->selectSql(), id);
        if (ds != &m.Tbl_Hasta_Karti && ds->master())
            rows += n;
    }
    return {seconds(t), rows};
}

// The same rows through the card's datasets, without the window: the data layer's share of the card.
double cardDatasetsOpen(TFrm_DataModule& m, const QVariant& id) {
    QElapsedTimer t;
    t.start();
    patients::openPatient(m, id);
    for (data::Dataset* ds : cardDatasets(m)) {
        ds->open();
        ds->fetchAll();
    }
    const double s = seconds(t);
    for (data::Dataset* ds : cardDatasets(m))
        ds->close();
    return s;
}

// The save's own statements: the patient's change stamp written, its row re-read, the ear-number
// check, the commit; then the list's select to its first slice, the least a list on screen needs.
double saveFloor(TFrm_DataModule& m, Prepared& prepared, const QVariant& id, int slice) {
    QElapsedTimer t;
    t.start();
    fb::Statement& stamp = prepared(QStringLiteral("UPDATE HASTA SET DUZENLEME_TARIH = :T WHERE ID = :ID"));
    stamp.setParam(QStringLiteral("T"), QDateTime::currentDateTime());
    stamp.setParam(QStringLiteral("ID"), id);
    stamp.execute();
    rawRows(prepared, TFrm_DataModule::patientSelect() + QStringLiteral(" WHERE HASTA.ID = :ID"), id);
    rawRows(prepared, QStringLiteral("select id,KULAK_NO from hasta where KULAK_NO=:p1 "),
            QStringLiteral("TR000000000"));
    prepared.transaction().commitRetaining();
    fb::Statement& list = prepared(m.Tbl_Hasta_Liste.selectSql());
    list.execute();
    for (int n = 0; n < slice && list.fetch(); ++n) {
    }
    list.closeCursor();
    return seconds(t);
}

// Raw fetch of the list until the patient's row: what re-running the list and returning to that
// patient costs at least when the rows before it are fetched.
double listUpTo(Prepared& prepared, const QString& sql, const QVariant& id) {
    QElapsedTimer t;
    t.start();
    fb::Statement& s = prepared(sql);
    s.execute();
    const int col = s.columnIndex(QStringLiteral("ID"));
    while (s.fetch())
        if (s.value(col).toInt() == id.toInt())
            break;
    const double took = seconds(t);
    s.closeCursor();
    return took;
}

void untilFetched(data::Dataset& ds) {
    while (!ds.isFetchComplete() || ds.isRefreshing())
        QCoreApplication::processEvents();
}

struct Round {
    double prepared = 0, onScreen = 0, shown = 0, saved = 0;
    bool filled = false, currentAfterSave = false;
};

// "Değiştir" on the list's row of the patient, the card measured once every list is filled and it
// is painted, then "Kaydet" to the main window back on the saved patient.
Round cardRound(TFRMANAFORM& window, TFrm_DataModule& m, const QVariant& id) {
    data::Dataset& list = m.Tbl_Hasta_Liste;
    int row = 0;
    while (list.value(row, list.fieldIndex(QStringLiteral("ID"))).toInt() != id.toInt())
        ++row;
    list.first(); // only the grid is put on the patient, as a user does
    window.grid()->setCurrentSourceRow(row);
    Round r;
    QElapsedTimer t;
    const auto prepared =
        QObject::connect(&window, &TFRMANAFORM::patientCardRequested, [&] { r.prepared = seconds(t); });
    modal::testing::onNextShown([&](QDialog* card) {
        r.onScreen = seconds(t);
        r.filled = true;
        for (data::Dataset* ds : cardLists(m)) {
            untilFetched(*ds);
            r.filled = r.filled && ds->isOpen();
        }
        QCoreApplication::processEvents();
        card->repaint();
        r.shown = seconds(t);
        t.restart();
        card->findChild<QPushButton*>(QStringLiteral("btnKaydet"))->click();
    });
    t.start();
    window.degistir();
    window.grid()->repaint();
    r.saved = seconds(t);
    QObject::disconnect(prepared);
    const auto onPatient = [&] {
        const int row = window.grid()->currentSourceRow();
        return row >= 0 && list.value(row, list.fieldIndex(QStringLiteral("ID"))).toInt() == id.toInt();
    };
    r.currentAfterSave = onPatient();
    untilFetched(list); // the rest of the list arrives before the next round, still on the patient
    r.currentAfterSave = r.currentAfterSave && onPatient();
    return r;
}

struct Figures {
    double prepared, onScreen, shown, saved, datasets, cardFloor, saveFloor, listFloor;
    int rows, listRow;
    bool filled, current;
};

Figures measure(TFRMANAFORM& window, TFrm_DataModule& m, Prepared& floorTr, const QVariant& id) {
    std::vector<double> prepared, onScreen, shown, saved, datasets, floors, saveFloors;
    Figures f{};
    f.filled = f.current = true;
    cardFloor(m, floorTr, id); // prepares the statements and warms the page cache
    for (int round = 0; round < kRounds; ++round) {
        const CardFloor floor = cardFloor(m, floorTr, id);
        floors.push_back(floor.seconds);
        f.rows = floor.rows;
        datasets.push_back(cardDatasetsOpen(m, id));
        saveFloors.push_back(saveFloor(m, floorTr, id, 500));
        const Round r = cardRound(window, m, id);
        prepared.push_back(r.prepared);
        onScreen.push_back(r.onScreen);
        shown.push_back(r.shown);
        saved.push_back(r.saved);
        f.filled = f.filled && r.filled;
        f.current = f.current && r.currentAfterSave;
    }
    m.Tbl_Hasta_Liste.locate(QStringLiteral("ID"), id);
    f.listRow = m.Tbl_Hasta_Liste.currentRow();
    f.listFloor = listUpTo(floorTr, m.Tbl_Hasta_Liste.selectSql(), id);
    f.prepared = bench::median(prepared);
    f.onScreen = bench::median(onScreen);
    f.shown = bench::median(shown);
    f.saved = bench::median(saved);
    f.cardFloor = bench::median(floors);
    f.datasets = bench::median(datasets);
    f.saveFloor = bench::median(saveFloors);
    return f;
}

void print(const char* who, const Figures& f, double cardGoal) {
    std::printf("%s: %d rows in its lists, row %d of the patient list\n", who, f.rows, f.listRow + 1);
    std::printf(
        "  Değiştir to the card shown, lists filled:  %.4f s = %.2f x floor %.4f s  (goal %.2f s, 2 x)%s\n",
        f.shown, f.shown / f.cardFloor, f.cardFloor, cardGoal, f.filled ? "" : "  LISTS NOT FILLED");
    std::printf("    the same rows through the card's datasets: %.4f s = %.2f x floor\n", f.datasets,
                f.datasets / f.cardFloor);
    std::printf("    patient row read and put into edit:      %.4f s\n", f.prepared);
    std::printf("    card built and on screen:                %.4f s\n", f.onScreen);
    std::printf("  Kaydet to the main window usable again:    %.4f s = %.2f x floor %.4f s  (goal 0.2 s)%s\n",
                f.saved, f.saved / f.saveFloor, f.saveFloor,
                f.current ? "" : "  SAVED PATIENT NOT THE CURRENT ROW");
    std::printf("    raw fetch of the list up to the patient:  %.4f s\n", f.listFloor);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const auto created = bench::practice(patients, 10, kLongHistoryRows);
    const QString folder = QFileInfo(created.companyDatabase).absolutePath();
    QTemporaryDir work;
    session::setSettingsFolder(work.path());

    TFrm_DataModule_Firma registry;
    registry.connect(folder, bench::account());
    registry.Tbl_Kullanicilar.open(); // the first user, with every right
    TFrm_DataModule clinic;
    clinic.connect(created.companyDatabase, bench::account());
    fb::Transaction floorTransaction(clinic.Database);
    auto floorTr = std::make_unique<Prepared>(floorTransaction);

    auto* window = new TFRMANAFORM;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    untilFetched(clinic.Tbl_Hasta_Liste);

    // A patient of the generated kind half-way down the list, one near its top, and the one with
    // the long history, written last.
    const Figures typical = measure(*window, clinic, *floorTr, patients / 2);
    const Figures top = measure(*window, clinic, *floorTr, 20);
    const Figures longest = measure(*window, clinic, *floorTr, patients + 1);
    floorTr.reset(); // its statements go before the connection
    std::printf("patients: %d (median of %d rounds each; floors: the same statements prepared once, "
                "executed and fetched through src/fb)\n",
                clinic.Tbl_Hasta_Liste.fetchedCount(), kRounds);
    print("typical patient", typical, 0.15);
    print("patient near the top of the list", top, 0.15);
    print("patient with the long history", longest, 0.3);
    delete window;
    clinic.disconnect();
    return 0;
}
