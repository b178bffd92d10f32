// The report screen on 100,000 patients and a million clinical rows: every page's query with no filter
// and, on the pages that list records, with a one-month range, a name and a species, to its first rows
// on screen and to every row in the grid, next to the raw fetch of the same statement through src/fb and
// the plan the server chose. On the largest page that groups, its first grouping button pressed and the
// export of the grouped grid next to writing the same cells as CSV, the workbook read back by
// python3-xlrd. Last, pages 2 to 8 with the statement as written (joined from the records, sorted by
// name) in place of the one the server runs, which is the floor "written" of the first table.
// Arguments: patients (100,000), rounds (3), and optionally one filter alone: none, month, name or
// species (a million patients take long).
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
#include "widgets/grid_export.h"
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kRounds = 3;
constexpr int kSlice = 500;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// The filters a page is measured with: none, the last month, a patient name a user would type
// (one of 80 names), a species few patients have (one in twenty).
enum class Filter { None, Month, Name, Species };

struct Case {
    int page;
    Filter filter;
};

const char* filterName(Filter f) {
    const char* names[] = {"none", "month", "name", "species"};
    return names[int(f)];
}

void setFilter(data::MemoryRecord& filters, Filter f, QDate from, QDate until) {
    switch (f) {
    case Filter::None:
        break;
    case Filter::Month:
        filters.setValue(QStringLiteral("ftarih"), from);
        filters.setValue(QStringLiteral("etarih"), until);
        break;
    case Filter::Name:
        filters.setValue(QStringLiteral("HASTA_ADI"), QStringLiteral("pamuk"));
        break;
    case Filter::Species:
        filters.setValue(QStringLiteral("TURU"), 4);
        break;
    }
}

// Every page without a filter; pages 2 to 8, which list records, with each filter too. `only` names
// one filter to measure alone (a run at a million patients takes long).
std::vector<Case> allCases(const QString& only) {
    std::vector<Case> cases;
    for (int page = 1; page <= reports::kPageCount; ++page)
        for (Filter f : {Filter::None, Filter::Month, Filter::Name, Filter::Species})
            if ((f == Filter::None || (page >= 2 && page <= 8)) &&
                (only.isEmpty() || only == QLatin1String(filterName(f))))
                cases.push_back({page, f});
    return cases;
}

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

// The table whose records a page lists.
QString recordTable(int page) {
    const char* tables[] = {"HASTA",      "ASI_KARTI",       "MUAYENE",    "PARAZIT_KARTI", "TAHLIL_KARTI",
                            "ILAC_KARTI", "OPERASYON_KARTI", "SMLZ_KARTI", "HASTA"};
    return QLatin1String(tables[page - 1]);
}

bool naturalScanOfRecords(const QString& plan, int page) {
    return plan.contains(recordTable(page) + QStringLiteral(" NATURAL"), Qt::CaseInsensitive);
}

bool usesDateIndex(const QString& plan, int page) {
    return plan.contains(QStringLiteral("IX_") + recordTable(page) + QStringLiteral("_TARIH"),
                         Qt::CaseInsensitive);
}

// The page's result opened on another statement the way its query button opens its own, so that the
// grid, its hidden sort and its pulling are those the user sees.
Fetch pressWith(reports::ReportPage& page, const reports::Statement& s) {
    data::Dataset& ds = page.dataset();
    QElapsedTimer t;
    t.start();
    page.grid()->clearFilters();
    ds.close();
    ds.setSelectSql(s.sql);
    for (const auto& [name, value] : s.params)
        ds.setParam(name, value);
    ds.prepare();
    ds.open();
    page.grid()->repaint();
    Fetch f;
    f.first = seconds(t);
    f.shownFirst = page.grid()->rowCount();
    while (!ds.isFetchComplete())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    f.all = seconds(t);
    f.rows = page.grid()->rowCount();
    return f;
}

struct GroupRun {
    double group = 0, csv = 0, xls = 0;
    int rows = 0, groups = 0, columns = 0;
    bool grouped = false, written = false;
};

// The page's first grouping button pressed over every row, then the grouped grid exported through the
// shared export and, as its floor, its cells written as CSV.
GroupRun groupAndExport(reports::ReportPage& page, const QString& csvPath, const QString& xlsPath) {
    const reports::GroupButton& button = reports::pageDef(page.number()).grouping.first();
    DataGrid& grid = *page.grid();
    auto* b = page.findChild<QPushButton*>(button.name);
    GroupRun r;
    QElapsedTimer t;
    t.start();
    b->click();
    QCoreApplication::processEvents();
    grid.repaint();
    r.group = seconds(t);
    r.grouped = grid.groupedFields() == QStringList{button.field};
    r.rows = grid.rowCount();
    r.columns = int(grid.visibleColumns().size());
    for (int row = 0, shown = grid.viewModel()->rowCount(); row < shown; ++row)
        r.groups += grid.isGroupRow(row) ? 1 : 0;
    QFile::remove(csvPath);
    QFile::remove(xlsPath);
    r.csv = bench::csvOfGrid(grid, csvPath);
    t.restart();
    r.written = gridexport::writeWorkbook(grid, xlsPath);
    r.xls = seconds(t);
    return r;
}

struct Figures {
    std::vector<double> first, all, floorFirst, floorAll;
    int rows = 0, floorRows = 0, shownFirst = 0;
    QString plan;
    // One round: the floor's fetch and the screen's.
    void add(const Fetch& floor, const Fetch& shown) {
        floorFirst.push_back(floor.first);
        floorAll.push_back(floor.all);
        first.push_back(shown.first);
        all.push_back(shown.all);
        rows = shown.rows;
        floorRows = floor.rows;
        shownFirst = shown.shownFirst;
    }
};

// Every page with no filter, and pages 2 to 8 with each filter too; each case's statement as the screen
// runs it prepared once for the floor and, where the server runs another, the one as written beside it.
struct Cases {
    std::vector<Case> cases;
    std::vector<Figures> figures, byIdFigures;
    std::vector<std::unique_ptr<fb::Statement>> statements, byIdStatements;
    std::vector<reports::Statement> built, byId;
    int largest = -1; // the case of the page that groups with the most rows and no filter
    QDate from, until;
};

void prepareCases(fb::Transaction& floorTr, Cases* all, const QString& only) {
    std::vector<Case>& cases = all->cases;
    cases = allCases(only);
    all->figures.resize(cases.size());
    all->byIdFigures.resize(cases.size());
    all->byIdStatements.resize(cases.size());
    all->byId.resize(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto filters = reports::makeFilterRecord();
        filters->open();
        setFilter(*filters, c.filter, all->from, all->until);
        const auto query = c.page == 9 ? reports::Query::ForSale : reports::Query::Page;
        const reports::Statement written = reports::build(c.page, *filters, query);
        all->built.push_back(reports::forServer(c.page, *filters, written));
        all->statements.push_back(std::make_unique<fb::Statement>(floorTr, all->built.back().sql));
        all->statements.back()->prepare();
        all->figures[i].plan = all->statements.back()->plan();
        const Fetch warm = rawFetch(*all->statements.back(), all->built.back()); // warms the page cache
        if (c.filter == Filter::None && !reports::pageDef(c.page).grouping.isEmpty() &&
            (all->largest < 0 || warm.rows > all->figures[size_t(all->largest)].floorRows))
            all->largest = int(i);
        all->figures[i].floorRows = warm.rows;
        if (all->built.back().sql != written.sql) {
            all->byId[i] = written;
            all->byIdStatements[i] = std::make_unique<fb::Statement>(floorTr, all->byId[i].sql);
            all->byIdStatements[i]->prepare();
            all->byIdFigures[i].plan = all->byIdStatements[i]->plan();
            rawFetch(*all->byIdStatements[i], all->byId[i]);
        }
    }
}

// The grouping and export on the largest page that groups, each round.
struct Grouping {
    GroupRun last;
    std::vector<double> groupTimes, csvTimes, xlsTimes, xlsRatios;
    QString csvPath, xlsPath;
};

// Each round, every case on a report screen of its own next to its floor.
void caseRounds(Cases& all, int rounds, Grouping* grouping) {
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < all.cases.size(); ++i) {
            const Case& c = all.cases[i];
            Figures& f = all.figures[i];
            const Fetch floor = rawFetch(*all.statements[i], all.built[i]);
            session::ReportSelector.set(c.page);
            auto window = std::make_unique<TFrm_Raporlar>();
            window->show();
            reports::ReportPage& page = *window->currentPage();
            setFilter(window->filters(), c.filter, all.from, all.until);
            const Fetch shown = press(page, c.page == 9 ? QStringLiteral("btnSatilacakSorgula")
                                                        : QStringLiteral("btnSorgula"));
            if (int(i) == all.largest) {
                grouping->last = groupAndExport(page, grouping->csvPath, grouping->xlsPath);
                grouping->groupTimes.push_back(grouping->last.group);
                grouping->csvTimes.push_back(grouping->last.csv);
                grouping->xlsTimes.push_back(grouping->last.xls);
                grouping->xlsRatios.push_back(grouping->last.xls / grouping->last.csv);
            }
            if (all.byIdStatements[i]) {
                Figures& g = all.byIdFigures[i];
                const Fetch idFloor = rawFetch(*all.byIdStatements[i], all.byId[i]);
                window.reset(); // one report screen at a time, as the program opens it
                session::ReportSelector.set(c.page);
                window = std::make_unique<TFrm_Raporlar>();
                window->show();
                g.add(idFloor, pressWith(*window->currentPage(), all.byId[i]));
            }
            window.reset();
            f.add(floor, shown);
        }
}

// The cases' table and their plans; `program`: the figures of the statements the screen runs, set
// against the lesser of their own floor and the written statement's. Returns whether every goal was met.
bool printTable(const Cases& all, const std::vector<Figures>& rows, bool program) {
    bool met = true;
    std::printf("%-4s %-7s %8s %8s %8s %8s %8s %8s %8s  %s\n", "page", "filter", "rows", "first", "floor",
                "all", "floor", "written", "x", "goals");
    for (size_t i = 0; i < all.cases.size(); ++i) {
        const Case& c = all.cases[i];
        const Figures& f = rows[i];
        if (f.first.empty())
            continue;
        const double first = bench::median(f.first), allRows = bench::median(f.all);
        const double floorFirst = bench::median(f.floorFirst), ownFloor = bench::median(f.floorAll);
        const double written = program && !all.byIdFigures[i].floorAll.empty()
                                   ? bench::median(all.byIdFigures[i].floorAll)
                                   : ownFloor;
        const double floorAll = std::min(ownFloor, written);
        QStringList missed;
        if (first > 0.2)
            missed << QStringLiteral("first 0.2 s");
        if (allRows > 1.3 * floorAll)
            missed << QStringLiteral("all 1.3 x");
        if (c.filter == Filter::Month &&
            (naturalScanOfRecords(f.plan, c.page) || (!program && !usesDateIndex(f.plan, c.page))))
            missed << QStringLiteral("date index");
        met = met && missed.isEmpty();
        std::printf("%-4d %-7s %8d %8.4f %8.4f %8.4f %8.4f %8.4f %8.2f  %s\n", c.page, filterName(c.filter),
                    f.rows, first, floorFirst, allRows, ownFloor, written, allRows / floorAll,
                    missed.isEmpty() ? "met" : qPrintable(QStringLiteral("MISSED ") + missed.join(u',')));
        if (f.rows != f.floorRows || (f.shownFirst == 0 && f.rows > 0))
            std::printf("  ROWS DIFFER: the floor fetched %d, the grid holds %d, %d at first\n", f.floorRows,
                        f.rows, f.shownFirst);
    }
    std::printf("plans:\n");
    for (size_t i = 0; i < all.cases.size(); ++i)
        if (!rows[i].plan.isEmpty())
            std::printf("  page %d %s: %s\n", all.cases[i].page, filterName(all.cases[i].filter),
                        qPrintable(rows[i].plan));
    return met;
}

// The grouping's figures and the workbook read back; returns whether every goal was met.
bool printGrouping(const Cases& all, const Grouping& g) {
    if (all.largest < 0) {
        std::printf("grouping: no page that groups has rows\n");
        return false;
    }
    const Case& c = all.cases[size_t(all.largest)];
    const reports::GroupButton& button = reports::pageDef(c.page).grouping.first();
    const double group = bench::median(g.groupTimes), ratio = bench::median(g.xlsRatios);
    const bool grouped = g.last.grouped && g.last.rows == all.figures[size_t(all.largest)].rows;
    std::printf("grouping, page %d with no filter, %d rows: \"%s\" pressed\n", c.page, g.last.rows,
                qPrintable(button.caption));
    std::printf("  grouped by %s into %d groups:        %.3f s  (goal 0.3 s)%s\n", qPrintable(button.field),
                g.last.groups, group, grouped ? "" : "  NOT GROUPED AS PRESSED");
    const QString csv =
        QStringLiteral("CSV of the same cells (%1 s)").arg(bench::median(g.csvTimes), 0, 'f', 3);
    std::printf("  export of the grouped grid:           %.3f s  %s%s\n", bench::median(g.xlsTimes),
                bench::againstFloor(ratio, 3.0, qPrintable(csv)).constData(),
                g.last.written ? "" : "  NOT WRITTEN");
    std::fflush(stdout);
    QString complaint;
    QElapsedTimer t;
    t.start();
    const qint64 readRows = bench::readBack(g.xlsPath, g.last.columns, &complaint);
    std::printf("  read back by python3-xlrd:            %lld rows, %s (%.1f s)  -> %s\n",
                static_cast<long long>(readRows), qPrintable(complaint), seconds(t),
                readRows == g.last.rows ? "every row" : "MISMATCH");
    return grouped && g.last.written && group <= 0.3 && ratio <= 3.0 && readRows == g.last.rows;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000, kRounds);
    const int rounds = run.args.rounds;
    const auto created = bench::practice(run.args.patients, bench::kClinicalPerPatient);
    Cases all;
    all.until = bench::generatedOn(created);
    all.from = all.until.addDays(-30);
    bench::SignedIn signedIn(created);
    TFrm_DataModule& clinic = signedIn.clinic;
    auto floorTr = std::make_unique<fb::Transaction>(clinic.Database);
    std::printf("patients: %d, month: %s to %s\n", run.args.patients,
                qPrintable(all.from.toString(Qt::ISODate)), qPrintable(all.until.toString(Qt::ISODate)));

    prepareCases(*floorTr, &all, run.args.extra);
    const QTemporaryDir work;
    Grouping grouping;
    grouping.csvPath = work.filePath(QStringLiteral("gruplu.csv"));
    grouping.xlsPath = work.filePath(QStringLiteral("gruplu.xls"));
    caseRounds(all, rounds, &grouping);

    std::printf(
        "median of %d rounds, seconds; floor: the same statement prepared once, executed and fetched "
        "through src/fb (first: %d rows);\n  first: the query button clicked and its rows painted; all: "
        "every row in the grid; written: the raw fetch of the statement as written, where the server runs\n"
        "  another; x: all over the lesser of the two floors\n",
        rounds, kSlice);
    const bool tableMet = printTable(all, all.figures, true);
    const bool groupingMet = printGrouping(all, grouping);
    std::printf("%s\n", tableMet && groupingMet ? "every goal met" : "GOALS MISSED");

    std::printf("\nthe same with pages 2 to 8 running the statement as written (measured only):\n");
    printTable(all, all.byIdFigures, false);

    all.statements.clear(); // before the connection
    all.byIdStatements.clear();
    floorTr.reset();
    clinic.disconnect();
    return 0;
}
