// The report screen on 100,000 patients and a million clinical rows: every page's query with no filter
// and, on the pages that have dates, with a one-month range, to its first rows on screen and to every
// row in the grid, next to the raw fetch of the same statement through src/fb and the plan the server
// chose.
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "reports/raporlar.h"
#include "reports/report_page.h"
#include "reports/report_statements.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include <QApplication>
#include <QPushButton>
#include <memory>

namespace {

constexpr int kRounds = 3;
constexpr int kSlice = 500;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

struct Case {
    int page;
    bool month; // the one-month date range, else no filter
};

struct Fetch {
    double first = 0, all = 0;
    int rows = 0, shownFirst = 0;
};

// The floor: the statement prepared once, executed, its first slice and then every row fetched.
Fetch rawFetch(fb::Statement& s, const reports::Statement& built) {
    QElapsedTimer t;
    t.start();
    for (const auto& [name, value] : built.params)
        s.setParam(name, value);
    s.execute();
    Fetch f;
    while (s.fetch())
        if (++f.rows == kSlice)
            f.first = seconds(t);
    f.all = seconds(t);
    if (f.rows < kSlice)
        f.first = f.all;
    return f;
}

// The page's query button clicked: its rows painted, then every row pulled into the grid between events.
Fetch press(reports::ReportPage& page, const QString& button) {
    auto* b = page.findChild<QPushButton*>(button);
    QElapsedTimer t;
    t.start();
    b->click();
    page.grid()->repaint();
    Fetch f;
    f.first = seconds(t);
    f.shownFirst = page.grid()->rowCount();
    while (!page.dataset().isFetchComplete())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // the grid's last pull
    f.all = seconds(t);
    f.rows = page.grid()->rowCount();
    return f;
}

bool naturalScanOfRecords(const QString& plan, int page) {
    const char* tables[] = {"HASTA",      "ASI_KARTI",       "MUAYENE",    "PARAZIT_KARTI", "TAHLIL_KARTI",
                            "ILAC_KARTI", "OPERASYON_KARTI", "SMLZ_KARTI", "HASTA"};
    return plan.contains(QLatin1String(tables[page - 1]) + QStringLiteral(" NATURAL"), Qt::CaseInsensitive);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const auto created = bench::practice(patients, bench::kClinicalPerPatient);
    const QDate until = bench::generatedOn(created), from = until.addDays(-30);
    bench::SignedIn signedIn(created);
    TFrm_DataModule& clinic = signedIn.clinic;
    auto floorTr = std::make_unique<fb::Transaction>(clinic.Database);
    std::printf("patients: %d, month: %s to %s\n", patients, qPrintable(from.toString(Qt::ISODate)),
                qPrintable(until.toString(Qt::ISODate)));

    std::vector<Case> cases;
    for (int page = 1; page <= reports::kPageCount; ++page) {
        cases.push_back({page, false});
        if (page >= 2 && page <= 8)
            cases.push_back({page, true});
    }
    struct Figures {
        std::vector<double> first, all, floorFirst, floorAll;
        int rows = 0, floorRows = 0, shownFirst = 0;
        QString plan;
    };
    std::vector<Figures> figures(cases.size());
    std::vector<std::unique_ptr<fb::Statement>> statements;
    std::vector<reports::Statement> built;
    for (const Case& c : cases) {
        auto filters = reports::makeFilterRecord();
        filters->open();
        if (c.month) {
            filters->setValue(QStringLiteral("ftarih"), from);
            filters->setValue(QStringLiteral("etarih"), until);
        }
        const auto query = c.page == 9 ? reports::Query::ForSale : reports::Query::Page;
        built.push_back(reports::build(c.page, *filters, query));
        statements.push_back(std::make_unique<fb::Statement>(*floorTr, built.back().sql));
        statements.back()->prepare();
        figures[statements.size() - 1].plan = statements.back()->plan();
        rawFetch(*statements.back(), built.back()); // warms the page cache
    }

    for (int round = 0; round < kRounds; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            Figures& f = figures[i];
            const Fetch floor = rawFetch(*statements[i], built[i]);
            session::ReportSelector = c.page;
            auto window = std::make_unique<TFrm_Raporlar>();
            window->show();
            reports::ReportPage& page = *window->currentPage();
            if (c.month) {
                window->filters().setValue(QStringLiteral("ftarih"), from);
                window->filters().setValue(QStringLiteral("etarih"), until);
            }
            const Fetch shown = press(page, c.page == 9 ? QStringLiteral("btnSatilacakSorgula")
                                                        : QStringLiteral("btnSorgula"));
            window.reset();
            f.floorFirst.push_back(floor.first);
            f.floorAll.push_back(floor.all);
            f.first.push_back(shown.first);
            f.all.push_back(shown.all);
            f.rows = shown.rows;
            f.floorRows = floor.rows;
            f.shownFirst = shown.shownFirst;
        }

    std::printf(
        "median of %d rounds, seconds; floor: the same statement prepared once, executed and fetched "
        "through src/fb (first: %d rows);\n  first: the query button clicked and its rows painted; all: "
        "every row in the grid\n",
        kRounds, kSlice);
    std::printf("%-4s %-6s %8s %8s %8s %8s %8s %8s %6s  %s\n", "page", "filter", "rows", "first", "floor",
                "all", "floor", "x", "", "goals");
    bool allMet = true;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Figures& f = figures[i];
        const double first = bench::median(f.first), all = bench::median(f.all);
        const double floorFirst = bench::median(f.floorFirst), floorAll = bench::median(f.floorAll);
        QStringList missed;
        if (first > 0.2)
            missed << QStringLiteral("first 0.2 s");
        if (all > 1.3 * floorAll)
            missed << QStringLiteral("all 1.3 x");
        if (c.month && naturalScanOfRecords(f.plan, c.page))
            missed << QStringLiteral("date index");
        allMet = allMet && missed.isEmpty();
        std::printf("%-4d %-6s %8d %8.4f %8.4f %8.4f %8.4f %8.2f %6s  %s\n", c.page,
                    c.month ? "month" : "none", f.rows, first, floorFirst, all, floorAll, all / floorAll, "",
                    missed.isEmpty() ? "met" : qPrintable(QStringLiteral("MISSED ") + missed.join(u',')));
        if (f.rows != f.floorRows || (f.shownFirst == 0 && f.rows > 0))
            std::printf("  ROWS DIFFER: the floor fetched %d, the grid holds %d, %d at first\n", f.floorRows,
                        f.rows, f.shownFirst);
    }
    std::printf("plans:\n");
    for (size_t i = 0; i < cases.size(); ++i)
        std::printf("  page %d %s: %s\n", cases[i].page, cases[i].month ? "month" : "none",
                    qPrintable(figures[i].plan));
    std::printf("%s\n", allMet ? "every goal met" : "GOALS MISSED");
    statements.clear(); // before the connection
    floorTr.reset();
    clinic.disconnect();
    return 0;
}
