// The patient card on 100,000 patients: "Değiştir" on the main window to the card shown with every
// tab's list open (a list fetches its rest when its tab is shown), and the card's "Kaydet" to the main window
// usable again on the saved patient, each next to the floor of the same statements fetched raw through src/fb
// in the same run. Then the clinical editors on the card: "Kaydet" of a new vaccination with its follow-up,
// next to its raw statements, and each editor's window opened from "Kayıt Ekle" and "Değiştir".
#include "app/ana_form.h"
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "patients/clinical_tab.h"
#include "patients/hasta_karti.h"
#include "patients/patient_records.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>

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

// "Değiştir" on the list's row of the patient, the card measured once every list is open and it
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
        for (data::Dataset* ds : cardLists(m)) // a list's rest is fetched when its tab is shown
            r.filled = r.filled && ds->isOpen();
        QCoreApplication::processEvents();
        card->repaint();
        r.shown = seconds(t);
        t.restart();
        card->findChild<QPushButton*>(QStringLiteral("btnKaydet"))->click();
    });
    t.start();
    window.changePatient();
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
        "  Değiştir to the card shown, lists open:    %.4f s = %.2f x floor %.4f s  (goal %.2f s, 2 x)%s\n",
        f.shown, f.shown / f.cardFloor, f.cardFloor, cardGoal, f.filled ? "" : "  LISTS NOT OPEN");
    std::printf("    the same rows through the card's datasets: %.4f s = %.2f x floor\n", f.datasets,
                f.datasets / f.cardFloor);
    std::printf("    patient row read and put into edit:      %.4f s\n", f.prepared);
    std::printf("    card built and on screen:                %.4f s\n", f.onScreen);
    std::printf("  Kaydet to the main window usable again:    %.4f s = %.2f x floor %.4f s  (goal 0.2 s)%s\n",
                f.saved, f.saved / f.saveFloor, f.saveFloor,
                f.current ? "" : "  SAVED PATIENT NOT THE CURRENT ROW");
    std::printf("    raw fetch of the list up to the patient:  %.4f s\n", f.listFloor);
}

// ---- The clinical editors on the card ----

constexpr int kFollowUpDays = 365;
const QString kDone = QStringLiteral("YAPILDI");
const QString kPending = QStringLiteral("BEKLİYOR");

QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QLatin1String(name));
}

QVariant firstId(data::Dataset& ds) {
    return ds.value(0, ds.fieldIndex(QStringLiteral("ID")));
}

bool sameKey(const QVariant& a, const QVariant& b) {
    return !a.isNull() && a.toLongLong() == b.toLongLong();
}

// The insert the vaccination's dataset writes: every column of the table.
QString vaccinationInsert() {
    const QStringList columns = data::tableColumns(data::clinicSchema(), QStringLiteral("ASI_KARTI"));
    QStringList params;
    for (const QString& c : columns)
        params << u':' + c;
    return QStringLiteral("INSERT INTO ASI_KARTI (%1) VALUES (%2)")
        .arg(columns.join(u','), params.join(u','));
}

void insertRow(fb::Statement& insert, const QVariantMap& values) {
    for (const QString& name : insert.paramNames())
        insert.setParam(name, values.value(name));
    insert.execute();
}

// What the vaccination names: the first vaccine and staff member of their pick lists.
struct Picks {
    QVariant vaccine, staff;
};

// The least a vaccination's "Kaydet" can cost: the follow-up's key drawn, the row and its follow-up
// inserted and the patient's vaccinations selected again, prepared once in a transaction of the
// card's kind, which is then rolled back.
double vaccinationFloor(Prepared& prepared, TFrm_DataModule& m, const QVariant& patient, const Picks& picks) {
    fb::Statement& key = prepared(QStringLiteral("SELECT GEN_ID(GEN_ASI_KARTI_ID, 1) FROM RDB$DATABASE"));
    fb::Statement& insert = prepared(vaccinationInsert());
    const QVariant own = key.scalar(); // the editor's row has its key from "Kayıt Ekle", before the click
    const QDate today = QDate::currentDate();
    const QVariantMap common{{"HASTA_ID", patient},
                             {"ASI_TANIM_ID", picks.vaccine},
                             {"EKLEYEN", QStringLiteral("Bench Kullanıcı")},
                             {"EKLEME_TARIH", QDateTime::currentDateTime()}};
    QVariantMap row = common, followUp = common;
    row.insert({{"ID", own},
                {"TARIH", today},
                {"PERSONEL_ID", picks.staff},
                {"SONRAKI_ASI", kFollowUpDays},
                {"SONUC", kDone}});
    followUp.insert({{"ONCEKI_ASI_ID", own}, {"TARIH", today.addDays(kFollowUpDays)}, {"SONUC", kPending}});
    QElapsedTimer t;
    t.start();
    followUp.insert(QStringLiteral("ID"), key.scalar());
    insertRow(insert, row);
    insertRow(insert, followUp);
    rawRows(prepared, m.Tbl_Asi_Karti.selectSql(), patient);
    const double took = seconds(t);
    prepared.transaction().rollbackRetaining();
    return took;
}

// From `from` on, a generated patient with a realistic vaccination history: four, the most the
// generator gives anyone but the long-history patient.
QVariant vaccinatedPatient(Prepared& prepared, int from, int patients) {
    fb::Statement& s =
        prepared(QStringLiteral("SELECT FIRST 1 HASTA_ID FROM ASI_KARTI WHERE HASTA_ID BETWEEN "
                                ":LO AND :HI GROUP BY HASTA_ID HAVING COUNT(*) >= 4 ORDER BY 1"));
    s.setParam(QStringLiteral("LO"), from);
    s.setParam(QStringLiteral("HI"), patients);
    const QVariant id = s.scalar();
    return id.isNull() ? QVariant(from) : id;
}

struct SaveRound {
    double saved = 0, closed = 0, reread = 0; // saved: the window's own save, up to its closing
    // The row and its follow-up were listed, the list back on the row, and both gone after the rollback.
    bool written = false;
};

// "Kayıt Ekle" on the vaccination tab and a vaccination of 365 days typed in (done, as preset), then
// timed from the click on "Kaydet" to the window closed and the patient's vaccinations re-read.
// The card's transaction is rolled back afterwards, so the data set stays as generated.
SaveRound saveVaccination(patients::ClinicalTab& tab, TFrm_DataModule& m, Picks* picks) {
    data::Dataset& list = m.Tbl_Asi_Karti;
    const int before = list.recordCount();
    SaveRound r;
    QVariant own;
    QElapsedTimer t;
    modal::testing::onNextShown([&](QDialog* editor) {
        own = list.value(QStringLiteral("ID"));
        picks->vaccine = firstId(m.Tbl_Asi_Tanim);
        picks->staff = firstId(m.Tbl_Lkp_Personel);
        list.setValue(QStringLiteral("ASI_TANIM_ID"), picks->vaccine);
        list.setValue(QStringLiteral("PERSONEL_ID"), picks->staff);
        list.setValue(QStringLiteral("SONRAKI_ASI"), kFollowUpDays);
        QObject::connect(editor, &QDialog::finished, editor, [&] { r.saved = seconds(t); });
        t.start();
        button(editor, "btnKaydet")->click();
    });
    button(&tab, "btnKayitEkle")->click();
    modal::testing::clear();
    if (!t.isValid())
        return r;
    r.closed = seconds(t);
    untilFetched(list);
    r.reread = seconds(t);
    r.written = sameKey(list.value(QStringLiteral("ID")), own) && list.recordCount() == before + 2 &&
                list.locate(QStringLiteral("ONCEKI_ASI_ID"), own) &&
                list.value(QStringLiteral("TARIH")).toDate() == QDate::currentDate().addDays(kFollowUpDays) &&
                list.value(QStringLiteral("SONUC")).toString() == kPending;
    m.Tr_Kayit.rollbackRetaining();
    list.fullRefresh();
    untilFetched(list);
    r.written = r.written && list.recordCount() == before;
    return r;
}

// From the tab's button to its editor painted, which is then closed with "İptal". Nothing when no
// window opened: the kind has none yet.
std::optional<double> openEditor(patients::ClinicalTab& tab, data::Dataset& list, const char* buttonName,
                                 QString* window) {
    QElapsedTimer t;
    std::optional<double> took;
    modal::testing::onNextShown([&](QDialog* editor) {
        editor->repaint();
        took = seconds(t);
        *window = editor->objectName();
        if (QPushButton* cancel = button(editor, "btnIptal"))
            cancel->click();
        else
            editor->reject();
    });
    t.start();
    button(&tab, buttonName)->click();
    modal::testing::clear(); // still queued when nothing opened
    untilFetched(list);      // the re-read of "İptal" finished before the next round
    return took;
}

struct EditorOpening {
    QString caption, window;
    bool built = false, hasRows = false;
    double add = 0, change = 0; // medians
};

// Each kind's editor opened from "Kayıt Ekle" and from "Değiştir" on the list's first row.
std::vector<EditorOpening> measureOpenings(TFrm_Hasta_Karti& card) {
    std::vector<EditorOpening> out;
    for (const patients::ClinicalKind& kind : patients::clinicalKinds()) {
        auto* tab = card.findChild<patients::ClinicalTab*>(QStringLiteral("tab") + QLatin1String(kind.name));
        data::Dataset& list = kind.source.dataset();
        card.pages()->setCurrentWidget(tab);
        untilFetched(list);
        QCoreApplication::processEvents();
        EditorOpening f;
        f.caption = kind.caption;
        const bool hasRows = !list.isEmpty();
        std::vector<double> add, change;
        for (int round = 0; round < kRounds; ++round) {
            const auto added = openEditor(*tab, list, "btnKayitEkle", &f.window);
            if (!added)
                break;
            add.push_back(*added);
            if (!hasRows)
                continue;
            tab->grid()->setCurrentSourceRow(0);
            if (const auto changed = openEditor(*tab, list, "btnDegistir", &f.window))
                change.push_back(*changed);
        }
        f.built = !add.empty();
        if (f.built)
            f.add = bench::median(add);
        f.hasRows = !change.empty();
        if (f.hasRows)
            f.change = bench::median(change);
        out.push_back(f);
    }
    return out;
}

struct EditorFigures {
    bool opened = false; // the card came up
    int vaccinations = 0;
    double saved = 0, closed = 0, reread = 0, floor = 0;
    bool written = true;
    std::vector<EditorOpening> openings;
};

// On the patient's card: the vaccination's "Kaydet" round after round, each next to its floor, then
// every editor opened; the card is left with "İptal".
EditorFigures measureEditors(TFRMANAFORM& window, TFrm_DataModule& m, Prepared& floorTr, const QVariant& id) {
    EditorFigures f;
    modal::testing::onNextShown([&](QDialog* shown) {
        auto* card = qobject_cast<TFrm_Hasta_Karti*>(shown);
        if (!card)
            return;
        f.opened = true;
        auto* tab = card->findChild<patients::ClinicalTab*>(QStringLiteral("tabAsi"));
        card->pages()->setCurrentWidget(tab);
        untilFetched(m.Tbl_Asi_Karti);
        QCoreApplication::processEvents();
        f.vaccinations = m.Tbl_Asi_Karti.recordCount();
        std::vector<double> saved, closed, reread, floors;
        Picks picks;
        for (int round = 0; round < kRounds; ++round) {
            const SaveRound r = saveVaccination(*tab, m, &picks);
            saved.push_back(r.saved);
            closed.push_back(r.closed);
            reread.push_back(r.reread);
            f.written = f.written && r.written;
            if (round == 0)
                vaccinationFloor(floorTr, m, id, picks); // prepares its statements
            floors.push_back(vaccinationFloor(floorTr, m, id, picks));
        }
        f.saved = bench::median(saved);
        f.closed = bench::median(closed);
        f.reread = bench::median(reread);
        f.floor = bench::median(floors);
        f.openings = measureOpenings(*card);
        msg::testing::setNextAnswer(QMessageBox::Yes); // "İşlemleri kaydetmeden çıkmak istiyor musunuz?"
        button(card, "btnIptal")->click();
    });
    patients::goToPatientCard(&window, id);
    modal::testing::clear();
    return f;
}

void printEditors(const char* who, const EditorFigures& f) {
    if (!f.opened) {
        std::printf("%s: THE CARD DID NOT OPEN\n", who);
        return;
    }
    std::printf("%s: %d vaccinations\n", who, f.vaccinations);
    std::printf("  Kaydet of a vaccination to the editor gone, list re-read: %.4f s = %.2f x floor %.4f s  "
                "(goal 0.05 s, 2 x)%s\n",
                f.reread, f.reread / f.floor, f.floor, f.written ? "" : "  NOT WRITTEN AS EXPECTED");
    std::printf("    the editor's save: rows written, list re-read:        %.4f s\n", f.saved);
    std::printf("    then the editor closed and the card repainted:        %.4f s\n", f.closed - f.saved);
    if (f.reread - f.closed >= 0.0005)
        std::printf("    then the rest of the list re-read:                    %.4f s\n",
                    f.reread - f.closed);
    std::printf("  editor opened and painted (goal 0.1 s)             Kayıt Ekle   Değiştir\n");
    for (const EditorOpening& o : f.openings) {
        std::printf("    %s %s", qPrintable(o.caption.leftJustified(14)),
                    qPrintable(o.window.leftJustified(30)));
        if (!o.built) {
            std::printf("not built\n");
            continue;
        }
        std::printf("%.4f s", o.add);
        if (o.hasRows)
            std::printf("     %.4f s\n", o.change);
        else
            std::printf("     (no row to change)\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000);
    const int patients = run.args.patients;
    const auto created = bench::practice(patients, 10, kLongHistoryRows);
    bench::SignedIn signedIn(created);
    TFrm_DataModule& clinic = signedIn.clinic;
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
    msg::testing::setEnabled(true); // a kind without its editor yet says so in a box
    const EditorFigures typicalEditors =
        measureEditors(*window, clinic, *floorTr, vaccinatedPatient(*floorTr, patients / 2, patients));
    const EditorFigures longestEditors = measureEditors(*window, clinic, *floorTr, patients + 1);
    floorTr.reset(); // its statements go before the connection
    std::printf("patients: %d (median of %d rounds each; floors: the same statements prepared once, "
                "executed and fetched through src/fb)\n",
                clinic.Tbl_Hasta_Liste.fetchedCount(), kRounds);
    print("typical patient", typical, 0.03);
    print("patient near the top of the list", top, 0.03);
    print("patient with the long history", longest, 0.05);
    std::printf("clinical editors on the card (median of %d rounds; the card's transaction rolled back after "
                "each save; floor: the same inserts and select prepared once, through src/fb)\n",
                kRounds);
    printEditors("typical patient", typicalEditors);
    printEditors("patient with the long history", longestEditors);
    delete window;
    clinic.disconnect();
    return 0;
}
