// The reminder window on 100,000 patients and a million clinical rows: each tab's "Bugün", "Önceki"
// and "Tüm Bekleyenler" to its first rows on screen and to every row fetched, next to the raw fetch
// of the same statement through src/fb with the plan the server chose; and the window opened with
// its first tab's rows shown. Arguments: patients (100,000) and rounds (7).
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "reminders/hatirlatma.h"
#include "reminders/owner_notices.h"
#include "reminders/reminder_statements.h"
#include "reminders/reminder_tab.h"
#include "session/session.h"
#include "session/today.h"
#include "widgets/data_grid.h"
#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

using reminders::Kind;
using reminders::List;

constexpr int kRounds = 7;
constexpr int kClinicalPerPatient = 11;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// Where a long run is, on the error stream, so a slow step shows while it runs.
void progress(const char* step, const QString& detail = {}) {
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    std::fprintf(stderr, "[%8.1f s] %s %s\n", seconds(since), step, qPrintable(detail));
}

struct Button {
    Kind kind;
    List list;
    int tab;
    const char* table;
    const char* caption;
    const char* name;
};

const Button kButtons[] = {
    {Kind::Muayene, List::Today, 0, "MUAYENE", "Bugün", "btnBugun"},
    {Kind::Muayene, List::Overdue, 0, "MUAYENE", "Önceki", "btnOnceki"},
    {Kind::Muayene, List::AllPending, 0, "MUAYENE", "Tüm Bekleyenler", "btnTumBekleyenler"},
    {Kind::Asi, List::Today, 1, "ASI_KARTI", "Bugün", "btnBugun"},
    {Kind::Asi, List::Overdue, 1, "ASI_KARTI", "Önceki", "btnOnceki"},
    {Kind::Asi, List::AllPending, 1, "ASI_KARTI", "Tüm Bekleyenler", "btnTumBekleyenler"},
    {Kind::Parazit, List::Today, 2, "PARAZIT_KARTI", "Bugün", "btnBugun"},
    {Kind::Parazit, List::Overdue, 2, "PARAZIT_KARTI", "Önceki", "btnOnceki"},
    {Kind::Parazit, List::AllPending, 2, "PARAZIT_KARTI", "Tüm Bekleyenler", "btnTumBekleyenler"},
};
constexpr int kButtonCount = int(std::size(kButtons));

// The list's parameters as the tab sets them.
void bind(fb::Statement& s, List list) {
    if (reminders::usesToday(list))
        s.setParam(QStringLiteral("p1"), QDateTime(session::today(), QTime(0, 0)));
    s.setParam(QStringLiteral("p2"), reminders::pendingStatus());
}

struct Fetch {
    double first = 0, all = 0;
    int rows = 0;
    double loaded = 0;  // the click handled: first slice in the dataset and the grid's model
    int shownFirst = 0; // grid rows when first painted
};

// The floor: the statement prepared once, executed, its first slice and then every row fetched.
Fetch rawFetch(fb::Statement& s, List list, int slice) {
    QElapsedTimer t;
    t.start();
    bind(s, list);
    s.execute();
    Fetch f;
    while (s.fetch())
        if (++f.rows == slice)
            f.first = seconds(t);
    f.all = seconds(t);
    if (f.rows < slice)
        f.first = f.all;
    return f;
}

// The same statement through a dataset of its own without a grid, prepared once: the data layer's
// share (first slice on open, the rest in one go).
Fetch throughDataset(data::Dataset& ds, List list) {
    QElapsedTimer t;
    t.start();
    ds.close();
    if (reminders::usesToday(list))
        ds.setParam(QStringLiteral("p1"), QDateTime(session::today(), QTime(0, 0)));
    ds.setParam(QStringLiteral("p2"), reminders::pendingStatus());
    ds.open();
    Fetch f;
    f.first = seconds(t);
    ds.fetchAll();
    f.all = seconds(t);
    f.rows = ds.fetchedCount();
    ds.close();
    return f;
}

void untilFetched(data::Dataset& ds) {
    while (!ds.isFetchComplete())
        QCoreApplication::processEvents();
}

// The button clicked: its rows laid out and painted, then every row pulled between events.
Fetch press(reminders::ReminderTab& tab, const char* name) {
    auto* button = tab.findChild<QPushButton*>(QLatin1String(name));
    QElapsedTimer t;
    t.start();
    button->click();
    Fetch f;
    f.loaded = seconds(t);
    tab.grid()->repaint();
    f.first = seconds(t);
    f.shownFirst = tab.grid()->rowCount();
    untilFetched(tab.dataset());
    f.all = seconds(t);
    f.rows = tab.dataset().fetchedCount();
    return f;
}

struct Figures {
    std::vector<double> first, all, floorFirst, floorAll, loaded, datasetFirst, datasetAll;
    int rows = 0, floorRows = 0, shownFirst = 0;
    QString plan;
};

struct Opening {
    double shown, floor;
    int rows;
};

// Constructed, shown, the first tab's "Bugün" rows painted; the floor prepares the same statement
// too, as each opening prepares its tabs' statements afresh.
Opening openWindow(fb::Transaction& floorTr) {
    QElapsedTimer t;
    t.start();
    fb::Statement s(floorTr, reminders::statement(Kind::Muayene, List::Today));
    s.prepare();
    const Fetch floor = rawFetch(s, List::Today, 500);
    Opening o{0, seconds(t), floor.rows};

    t.restart();
    auto* window = new TFrm_Hatirlatma;
    window->show();
    window->tab(0)->grid()->repaint();
    o.shown = seconds(t);
    delete window;
    return o;
}

bool planUsesStatusIndex(const QString& plan, const char* table) {
    const QString natural = QLatin1String(table) + QStringLiteral(" NATURAL");
    const QString statusIndex =
        QStringLiteral("IX_%1_%2_TARIH")
            .arg(QLatin1String(table),
                 QLatin1String(std::strcmp(table, "MUAYENE") == 0 ? "GERCEKLESME" : "SONUC"));
    return plan.contains(statusIndex) && !plan.contains(natural);
}

void countRows(fb::Transaction& tr) {
    const char* tables[] = {"MUAYENE",    "ASI_KARTI",       "PARAZIT_KARTI", "TAHLIL_KARTI",
                            "ILAC_KARTI", "OPERASYON_KARTI", "SMLZ_KARTI"};
    qint64 clinical = 0;
    QStringList pending;
    for (const char* table : tables) {
        fb::Statement n(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        clinical += n.scalar().toLongLong();
    }
    for (const Button& b : kButtons) {
        if (b.list != List::AllPending)
            continue;
        const QString status =
            b.kind == Kind::Muayene ? QStringLiteral("GERCEKLESME") : QStringLiteral("SONUC");
        fb::Statement n(tr, QStringLiteral("SELECT COUNT(*), SUM(IIF(TARIH = :p1, 1, 0)), "
                                           "SUM(IIF(TARIH < :p1, 1, 0)), SUM(IIF(TARIH > :p1, 1, 0)) "
                                           "FROM %1 WHERE %2 = :p2")
                                .arg(QLatin1String(b.table), status));
        bind(n, List::Today);
        n.execute();
        n.fetch();
        pending << QStringLiteral("%1 %2 (today %3, overdue %4, ahead %5)")
                       .arg(QLatin1String(b.table))
                       .arg(n.value(0).toInt())
                       .arg(n.value(1).toInt())
                       .arg(n.value(2).toInt())
                       .arg(n.value(3).toInt());
        n.closeCursor();
    }
    std::printf("clinical rows: %lld; pending: %s\n", static_cast<long long>(clinical),
                qPrintable(pending.join(QStringLiteral("; "))));
}

// "Sahiplere Bildir" over every row of a kind's "Tüm Bekleyenler": the messages prepared (the rows
// taken from the dataset, the owners' addresses read, one notice per owner with its text) against the
// rows fetched through a dataset of their own. Goal: preparing within 1.3 x the fetch.
bool noticeFigures(TFrm_DataModule& clinic, int rounds) {
    std::printf("owner notices over Tüm Bekleyenler (median of %d rounds, seconds; goal: prepare <= 1.3 x "
                "fetch)\n",
                rounds);
    std::printf("%-14s %7s %7s %8s %8s %5s\n", "table", "rows", "owners", "fetch", "prepare", "x");
    const reminders::Practice practice{QStringLiteral("Klinik"), QStringLiteral("0216 555 00 00"), {}};
    bool met = true;
    for (const Button& b : kButtons) {
        if (b.list != List::AllPending)
            continue;
        std::vector<double> fetch, prepare;
        int rows = 0, owners = 0;
        for (int round = 0; round < rounds; ++round) {
            data::Dataset ds(QStringLiteral("Bench"), clinic.Tr_Liste);
            ds.setSelectSql(reminders::statement(b.kind, b.list));
            QElapsedTimer t;
            t.start();
            ds.setParam(QStringLiteral("p2"), reminders::pendingStatus());
            ds.open();
            ds.fetchAll();
            fetch.push_back(seconds(t));
            rows = ds.fetchedCount();
            t.restart();
            QList<int> all(rows);
            for (int r = 0; r < rows; ++r)
                all[r] = r;
            const QList<reminders::DueItem> items = reminders::dueItems(b.kind, ds, all);
            QSet<int> patients;
            for (const reminders::DueItem& item : items)
                patients.insert(item.patientId);
            const QList<reminders::Notice> notices =
                reminders::groupByOwner(items, reminders::contacts(clinic.Tr_Liste, patients));
            qsizetype length = 0;
            for (const reminders::Notice& n : notices)
                length += reminders::mailText(n, practice).size();
            prepare.push_back(seconds(t));
            owners = int(notices.size());
            progress("notices", QLatin1String(b.table));
            if (length == 0 && rows > 0)
                std::printf("  NO TEXT\n");
            ds.close();
        }
        const double f = bench::median(fetch), p = bench::median(prepare);
        met = met && p <= 1.3 * f;
        std::printf("%-14s %7d %7d %8.4f %8.4f %5.2f%s\n", b.table, rows, owners, f, p, p / f,
                    p <= 1.3 * f ? "" : "  MISSED");
    }
    return met;
}

// Each button's statement prepared once for the floor, and a dataset of its own for the data layer's
// share; both in the order of kButtons.
struct Floors {
    std::vector<std::unique_ptr<fb::Statement>> statements;
    std::vector<std::unique_ptr<data::Dataset>> datasets;
};

Floors prepareFloors(fb::Transaction& floorTr, TFrm_DataModule& clinic, std::vector<Figures>* figures) {
    Floors floors;
    for (int i = 0; i < kButtonCount; ++i) {
        const Button& b = kButtons[i];
        floors.statements.push_back(
            std::make_unique<fb::Statement>(floorTr, reminders::statement(b.kind, b.list)));
        floors.statements.back()->prepare();
        (*figures)[size_t(i)].plan = floors.statements.back()->plan();
        rawFetch(*floors.statements.back(), b.list, 500); // warms the page cache
        progress("warmed", QLatin1String(b.table) + u' ' + QString::fromUtf8(b.caption));
        floors.datasets.push_back(std::make_unique<data::Dataset>(QStringLiteral("Bench"), clinic.Tr_Liste));
        floors.datasets.back()->setSelectSql(reminders::statement(b.kind, b.list));
    }
    return floors;
}

// Every button of every tab pressed, each round, next to its floor and its dataset alone.
void buttonRounds(Floors& floors, int rounds, std::vector<Figures>* figures) {
    auto* window = new TFrm_Hatirlatma;
    window->show();
    untilFetched(window->tab(0)->dataset());
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < kButtonCount; ++i) {
            const Button& b = kButtons[i];
            reminders::ReminderTab& tab = *window->tab(b.tab);
            if (window->pages()->currentIndex() != b.tab) {
                window->pages()->setCurrentIndex(b.tab);
                untilFetched(tab.dataset());
            }
            Figures& f = (*figures)[size_t(i)];
            const int slice = 500;
            const Fetch floor = rawFetch(*floors.statements[size_t(i)], b.list, slice);
            progress("floor", QLatin1String(b.table) + u' ' + QString::fromUtf8(b.caption));
            const Fetch alone = throughDataset(*floors.datasets[size_t(i)], b.list);
            progress("dataset");
            const Fetch shown = press(tab, b.name);
            progress("pressed");
            f.datasetFirst.push_back(alone.first);
            f.datasetAll.push_back(alone.all);
            f.loaded.push_back(shown.loaded);
            f.floorFirst.push_back(floor.first);
            f.floorAll.push_back(floor.all);
            f.first.push_back(shown.first);
            f.all.push_back(shown.all);
            f.floorRows = floor.rows;
            f.rows = shown.rows;
            f.shownFirst = shown.shownFirst;
        }
    }
    delete window;
}

// The buttons' table with each one's goals; returns whether every goal was met.
bool printButtons(const std::vector<Figures>& figures, int rounds) {
    std::printf(
        "median of %d rounds, seconds; floor: the same statement prepared once, executed and fetched "
        "through src/fb;\n  click: the button handled, first slice in the grid's model; first: its rows "
        "painted (first 500 rows for the floor); all: every row pulled between events;\n  ds: the "
        "statement through a dataset without a grid\n",
        rounds);
    std::printf("%-14s %-16s %6s %8s %8s %8s %5s %8s %8s %5s %8s %8s  %s\n", "table", "button", "rows",
                "click", "first", "floor", "x", "all", "floor", "x", "ds 1st", "ds all", "goal");
    bool allMet = true;
    for (int i = 0; i < kButtonCount; ++i) {
        const Button& b = kButtons[i];
        const Figures& f = figures[size_t(i)];
        const double first = bench::median(f.first), floorFirst = bench::median(f.floorFirst);
        const double all = bench::median(f.all), floorAll = bench::median(f.floorAll);
        const bool today = b.list == List::Today;
        QStringList missed;
        if (first > 1.3 * floorFirst)
            missed << QStringLiteral("first");
        if (all > 1.3 * floorAll)
            missed << QStringLiteral("all");
        if (today && all > 0.05)
            missed << QStringLiteral("0.05 s");
        if (today && !planUsesStatusIndex(f.plan, b.table))
            missed << QStringLiteral("index");
        allMet = allMet && missed.isEmpty();
        std::printf("%-14s %s %6d %8.4f %8.4f %8.4f %5.2f %8.4f %8.4f %5.2f %8.4f %8.4f  %s%s\n", b.table,
                    qPrintable(QString::fromUtf8(b.caption).leftJustified(16)), f.rows,
                    bench::median(f.loaded), first, floorFirst, first / floorFirst, all, floorAll,
                    all / floorAll, bench::median(f.datasetFirst), bench::median(f.datasetAll),
                    today ? "1.3 x, 0.05 s, index" : "1.3 x",
                    missed.isEmpty() ? "" : qPrintable(QStringLiteral("  MISSED ") + missed.join(u',')));
        if (f.rows != f.floorRows || f.shownFirst != std::min(f.rows, 500))
            std::printf("  ROWS DIFFER: the floor fetched %d, the grid showed %d at first\n", f.floorRows,
                        f.shownFirst);
    }
    std::printf("plans:\n");
    for (int i = 0; i < kButtonCount; ++i)
        std::printf("  %s %s: %s\n", kButtons[i].table, kButtons[i].caption,
                    qPrintable(figures[size_t(i)].plan));
    return allMet;
}

// The window opened, each round; returns whether its goal was met.
bool openingRounds(fb::Transaction& floorTr, int rounds) {
    std::vector<double> opened, openFloor;
    int openRows = 0;
    for (int round = 0; round < rounds; ++round) {
        const Opening o = openWindow(floorTr);
        opened.push_back(o.shown);
        openFloor.push_back(o.floor);
        openRows = o.rows;
    }
    progress("window opened");
    const double open = bench::median(opened);
    std::printf("window opened, first tab's Bugün (%d rows) shown: %.4f s (goal 0.2 s; its statement "
                "prepared and fetched raw: %.4f s)%s\n",
                openRows, open, bench::median(openFloor), open <= 0.2 ? "" : "  MISSED");
    return open <= 0.2;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000, kRounds);
    const int patients = run.args.patients, rounds = run.args.rounds;
    progress("start");
    const auto created = bench::practice(patients, kClinicalPerPatient, 0, demo::PendingDates::Calendar);
    // Due dates count from the day the practice was generated.
    const QDate today = bench::generatedOn(created);
    session::testing::setToday(today);
    bench::SignedIn signedIn(created);
    TFrm_DataModule& clinic = signedIn.clinic;
    auto floorTr = std::make_unique<fb::Transaction>(clinic.Database);
    std::printf("patients: %d, today: %s\n", patients, qPrintable(today.toString(Qt::ISODate)));
    countRows(*floorTr);
    progress("rows counted");

    std::vector<Figures> figures(kButtonCount);
    Floors floors = prepareFloors(*floorTr, clinic, &figures);
    buttonRounds(floors, rounds, &figures);
    const bool buttonsMet = printButtons(figures, rounds);
    const bool openMet = openingRounds(*floorTr, rounds);
    const bool noticesMet = noticeFigures(clinic, qMin(rounds, 3));
    std::printf("%s\n", buttonsMet && openMet && noticesMet ? "every goal met" : "GOALS MISSED");
    floors = {}; // its statements and datasets before the connection
    floorTr.reset();
    clinic.disconnect();
    return 0;
}
