// The main window on 100,000 patients (or the count given first; the second argument: rounds, 3 by
// default): creation to first rows on screen and to every row, "Sorgula" with a name, a filter-row
// condition and the export with the memory it takes, each next to its floor (raw fetch, a plain scan of
// the folded texts, CSV of the same cells) and its goal; then the workbook is read back by an
// independent reader.
#include "app/ana_form.h"
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/memory_record.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "session/session.h"
#include "widgets/data_grid.h"
#include "widgets/grid_export.h"
#include "widgets/turkish_text.h"
#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <tuple>

namespace {

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// Raw fetch of a statement through src/fb: time to the first n rows and to the last.
std::pair<double, double> rawFetch(fb::Transaction& tr, const QString& sql, const QVariant& p1,
                                   int firstRows) {
    QElapsedTimer t;
    t.start();
    fb::Statement s(tr, sql);
    if (p1.isValid())
        s.setParam(QStringLiteral("P1"), p1);
    s.execute();
    int n = 0;
    double first = 0;
    while (s.fetch())
        if (++n == firstRows)
            first = seconds(t);
    return {first, seconds(t)};
}

void untilFetched(data::Dataset& ds) {
    while (!ds.isFetchComplete())
        QCoreApplication::processEvents();
}

// The least a filter does: a substring test of the folded text of every row, held as strings.
double plainScan(DataGrid& grid, const QString& field, const QString& typed, int* matches) {
    const int column = grid.columnOf(field);
    std::vector<QString> texts;
    texts.reserve(size_t(grid.model()->rowCount()));
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts.push_back(foldTurkish(grid.model()->index(row, column).data().toString()));
    const QString needle = foldTurkish(typed);
    QElapsedTimer t;
    t.start();
    int n = 0;
    for (const QString& s : texts)
        n += s.contains(needle) ? 1 : 0;
    *matches = n;
    return seconds(t);
}

constexpr int kSlice = 500;

// Creation to the first rows painted and to the last row arrived, each round next to a raw fetch.
struct Opening {
    std::vector<double> floorFirsts, floorAlls, firsts, alls, ratios;
    int firstRows = 0;
};

// Leaves the last round's window open.
Opening openRounds(TFrm_DataModule& clinic, int rounds, std::unique_ptr<TFRMANAFORM>* window) {
    Opening o;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        window->reset();
        clinic.Tbl_Hasta_Liste.close();
        const auto [floorFirst, floorAll] =
            rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, kSlice);
        t.restart();
        *window = std::make_unique<TFRMANAFORM>();
        (*window)->setAttribute(Qt::WA_DeleteOnClose, false);
        (*window)->show();
        (*window)->grid()->repaint();
        o.firsts.push_back(seconds(t));
        o.firstRows = (*window)->grid()->rowCount();
        untilFetched(clinic.Tbl_Hasta_Liste);
        o.alls.push_back(seconds(t));
        o.floorFirsts.push_back(floorFirst);
        o.floorAlls.push_back(floorAll);
        o.ratios.push_back(o.alls.back() / floorAll);
    }
    return o;
}

// "Sorgula" with a name, every patient's state.
struct Search {
    QString name = QStringLiteral("a");
    double first = 0, all = 0, floorFirst = 0, floorAll = 0;
    int found = 0;
};

Search searchByName(TFRMANAFORM& window, TFrm_DataModule& clinic) {
    Search r;
    window.Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), r.name);
    window.Tbl_Sorgu().setValue(QStringLiteral("OLENLER"), QString());
    QElapsedTimer t;
    t.start();
    window.search();
    window.grid()->repaint();
    r.first = seconds(t);
    untilFetched(clinic.Tbl_Hasta_Liste);
    r.all = seconds(t);
    r.found = clinic.Tbl_Hasta_Liste.fetchedCount();
    const QString searchSql = clinic.Tbl_Hasta_Liste.selectSql();
    std::tie(r.floorFirst, r.floorAll) = rawFetch(clinic.Tr_Liste, searchSql, QStringLiteral("%A%"), kSlice);
    return r;
}

// Every patient again for the filter row. The first condition on a column after the rows arrived is
// the one a user waits for; each round starts from fresh rows.
struct Filtering {
    QString typed = QStringLiteral("yıl");
    std::vector<double> firsts, nexts;
    int filtered = 0, scanned = 0;
    double scan = 0;
};

Filtering filterRounds(TFRMANAFORM& window, TFrm_DataModule& clinic, int rounds) {
    Filtering r;
    DataGrid& grid = *window.grid();
    const QString filterField = QStringLiteral("HS_ADI_UNVANI");
    window.Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), QString());
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        window.search();
        untilFetched(clinic.Tbl_Hasta_Liste);
        t.restart();
        grid.setFilterText(filterField, r.typed);
        r.firsts.push_back(seconds(t));
        r.filtered = grid.rowCount();
        t.restart();
        grid.setFilterText(filterField, r.typed + QStringLiteral("d"));
        r.nexts.push_back(seconds(t));
        grid.clearFilters();
    }
    r.scan = plainScan(grid, filterField, r.typed, &r.scanned);
    return r;
}

// The export of every row with the memory it takes, each round next to CSV of the same cells.
struct Export {
    std::vector<double> csvs, xlss, ratios;
    qint64 extraMemory = 0, fileBytes = 0;
    int rows = 0, columns = 0;
};

Export exportRounds(DataGrid& grid, const QString& xlsPath, const QString& csvPath, int rounds) {
    Export r;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        r.csvs.push_back(bench::csvOfGrid(grid, csvPath));
        QFile::remove(csvPath);
        QFile::remove(xlsPath);
        bench::resetPeakMemory();
        const qint64 before = bench::residentBytes();
        t.restart();
        gridexport::writeWorkbook(grid, xlsPath);
        r.xlss.push_back(seconds(t));
        r.ratios.push_back(r.xlss.back() / r.csvs.back());
        r.extraMemory = qMax(r.extraMemory, bench::peakBytes() - before);
    }
    r.fileBytes = QFileInfo(xlsPath).size();
    r.rows = grid.rowCount();
    r.columns = int(grid.visibleColumns().size());
    return r;
}

void print(const Opening& o, const Search& s, const Filtering& f, const Export& e, int rounds) {
    const auto med = bench::median;
    std::printf("patients: %d (first slice %d rows), median of %d rounds\n", e.rows, o.firstRows, rounds);
    std::printf("raw fetch, first %d rows / all (floor):   %.4f s / %.3f s\n", kSlice, med(o.floorFirsts),
                med(o.floorAlls));
    std::printf("window created to first rows on screen:   %.4f s  (goal 0.2 s)\n", med(o.firsts));
    std::printf("  ... every row arrived (window usable):   %.3f s  %s\n", med(o.alls),
                bench::againstFloor(med(o.ratios), 1.25).constData());
    std::printf("Sorgula name '%s', first rows on screen:   %.4f s  (floor %.4f s for %d rows)\n",
                qPrintable(s.name), s.first, s.floorFirst, kSlice);
    std::printf("  ... every row of %d arrived:          %.3f s  (floor %.3f s)\n", s.found, s.all,
                s.floorAll);
    std::printf("filter-row condition over all rows:       %.4f s  -> %d rows  (goal 0.1 s; floor, a scan of "
                "texts folded beforehand: %.4f s -> %d rows)\n",
                med(f.firsts), f.filtered, f.scan, f.scanned);
    std::printf("  ... a second condition on that column:  %.4f s\n", med(f.nexts));
    std::printf("export .xls of %d rows:                %.3f s  %s\n", e.rows, med(e.xlss),
                bench::againstFloor(med(e.ratios), 2.0, "CSV").constData());
    std::printf("CSV of the same cells (floor):            %.3f s\n", med(e.csvs));
    const QString file = QStringLiteral("the file of %1 MB").arg(e.fileBytes / 1e6, 0, 'f', 1);
    std::printf(
        "extra memory during the .xls export:      %.1f MB  %s\n", e.extraMemory / 1e6,
        bench::againstFloor(double(e.extraMemory) / double(e.fileBytes), 0.5, qPrintable(file)).constData());
    std::fflush(stdout);
}

// The workbook read by an independent reader: every row must be there.
bool readBack(const QString& xlsPath, const Export& e) {
    QString complaint;
    QElapsedTimer t;
    t.start();
    const qint64 readRows = bench::readBack(xlsPath, e.columns, &complaint);
    std::printf("read back by python3-xlrd:                %lld rows, %s (%.1f s)  -> %s\n",
                static_cast<long long>(readRows), qPrintable(complaint), seconds(t),
                readRows == e.rows ? "every row" : "MISMATCH");
    return readRows == e.rows;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000, 3);
    const int rounds = run.args.rounds;
    bench::SignedIn signedIn(bench::practice(run.args.patients, bench::kClinicalPerPatient));
    TFrm_DataModule& clinic = signedIn.clinic;
    rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, kSlice); // warm the page cache

    std::unique_ptr<TFRMANAFORM> window;
    const Opening opening = openRounds(clinic, rounds, &window);
    const Search search = searchByName(*window, clinic);
    const Filtering filtering = filterRounds(*window, clinic, rounds);
    const QTemporaryDir work;
    const QString xlsPath = work.filePath(QStringLiteral("liste.xls"));
    const Export exported =
        exportRounds(*window->grid(), xlsPath, work.filePath(QStringLiteral("liste.csv")), rounds);
    print(opening, search, filtering, exported, rounds);
    window.reset();
    clinic.disconnect();
    return readBack(xlsPath, exported) ? 0 : 1;
}
