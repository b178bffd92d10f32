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

} // namespace

int main(int argc, char** argv) {
    bench::startLikeTheProgram();
    QApplication app(argc, argv);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? qMax(1, std::atoi(argv[2])) : 3;
    const auto created = bench::practice(patients, bench::kClinicalPerPatient);
    bench::SignedIn signedIn(created);
    TFrm_DataModule& clinic = signedIn.clinic;
    const int slice = 500;
    rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, slice); // warm the page cache

    // Creation to the first rows painted and to the last row arrived, each round next to a raw fetch.
    std::vector<double> floorFirsts, floorAlls, firsts, alls, openRatios;
    TFRMANAFORM* window = nullptr;
    int firstRows = 0;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        delete window;
        clinic.Tbl_Hasta_Liste.close();
        const auto [floorFirst, floorAll] =
            rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, slice);
        t.restart();
        window = new TFRMANAFORM;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->grid()->repaint();
        firsts.push_back(seconds(t));
        firstRows = window->grid()->rowCount();
        untilFetched(clinic.Tbl_Hasta_Liste);
        alls.push_back(seconds(t));
        floorFirsts.push_back(floorFirst);
        floorAlls.push_back(floorAll);
        openRatios.push_back(alls.back() / floorAll);
    }

    // "Sorgula" with a name, every patient's state.
    const QString name = QStringLiteral("a");
    window->Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), name);
    window->Tbl_Sorgu().setValue(QStringLiteral("OLENLER"), QString());
    t.restart();
    window->search();
    window->grid()->repaint();
    const double searchFirst = seconds(t);
    untilFetched(clinic.Tbl_Hasta_Liste);
    const double searchAll = seconds(t);
    const int found = clinic.Tbl_Hasta_Liste.fetchedCount();
    const QString searchSql = clinic.Tbl_Hasta_Liste.selectSql();
    const auto [searchFloorFirst, searchFloorAll] =
        rawFetch(clinic.Tr_Liste, searchSql, QStringLiteral("%A%"), slice);

    // Every patient again for the filter row and the export. The first condition on a column after
    // the rows arrived is the one a user waits for; each round starts from fresh rows.
    DataGrid& grid = *window->grid();
    const QString filterField = QStringLiteral("HS_ADI_UNVANI");
    const QString typed = QStringLiteral("yıl");
    std::vector<double> filterRows, nextConditions;
    int filtered = 0;
    window->Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), QString());
    for (int round = 0; round < rounds; ++round) {
        window->search();
        untilFetched(clinic.Tbl_Hasta_Liste);
        t.restart();
        grid.setFilterText(filterField, typed);
        filterRows.push_back(seconds(t));
        filtered = grid.rowCount();
        t.restart();
        grid.setFilterText(filterField, typed + QStringLiteral("d"));
        nextConditions.push_back(seconds(t));
        grid.clearFilters();
    }
    int scanned = 0;
    const double scan = plainScan(grid, filterField, typed, &scanned);

    const QTemporaryDir work;
    const QString csvPath = work.filePath(QStringLiteral("liste.csv"));
    const QString xlsPath = work.filePath(QStringLiteral("liste.xls"));
    std::vector<double> csvs, xlss, ratios;
    qint64 extraMemory = 0;
    for (int round = 0; round < rounds; ++round) {
        csvs.push_back(bench::csvOfGrid(grid, csvPath));
        QFile::remove(csvPath);
        QFile::remove(xlsPath);
        bench::resetPeakMemory();
        const qint64 before = bench::residentBytes();
        t.restart();
        gridexport::writeWorkbook(grid, xlsPath);
        xlss.push_back(seconds(t));
        ratios.push_back(xlss.back() / csvs.back());
        extraMemory = qMax(extraMemory, bench::peakBytes() - before);
    }
    const qint64 fileBytes = QFileInfo(xlsPath).size();
    const int exported = grid.rowCount();
    const int columns = int(grid.visibleColumns().size());

    const auto med = bench::median;
    std::printf("patients: %d (first slice %d rows), median of %d rounds\n", exported, firstRows, rounds);
    std::printf("raw fetch, first %d rows / all (floor):   %.4f s / %.3f s\n", slice, med(floorFirsts),
                med(floorAlls));
    std::printf("window created to first rows on screen:   %.4f s  (goal 0.2 s)\n", med(firsts));
    std::printf("  ... every row arrived (window usable):   %.3f s  = %.2f x floor  (goal 1.25 x)\n",
                med(alls), med(openRatios));
    std::printf("Sorgula name '%s', first rows on screen:   %.4f s  (floor %.4f s for %d rows)\n",
                qPrintable(name), searchFirst, searchFloorFirst, slice);
    std::printf("  ... every row of %d arrived:          %.3f s  (floor %.3f s)\n", found, searchAll,
                searchFloorAll);
    std::printf("filter-row condition over all rows:       %.4f s  -> %d rows  (goal 0.1 s; floor, a scan of "
                "texts folded beforehand: %.4f s -> %d rows)\n",
                med(filterRows), filtered, scan, scanned);
    std::printf("  ... a second condition on that column:  %.4f s\n", med(nextConditions));
    std::printf("export .xls of %d rows:                %.3f s\n", exported, med(xlss));
    std::printf("CSV of the same cells (floor):            %.3f s  -> xls = %.2f x CSV  (goal 2.0 x)\n",
                med(csvs), med(ratios));
    std::printf(
        "extra memory during the .xls export:      %.1f MB  = %.2f x the file of %.1f MB  (goal 0.5 x)\n",
        extraMemory / 1e6, double(extraMemory) / double(fileBytes), fileBytes / 1e6);
    std::fflush(stdout);
    delete window;
    clinic.disconnect();

    QString complaint;
    t.restart();
    const qint64 readRows = bench::readBack(xlsPath, columns, &complaint);
    std::printf("read back by python3-xlrd:                %lld rows, %s (%.1f s)  -> %s\n",
                static_cast<long long>(readRows), qPrintable(complaint), seconds(t),
                readRows == exported ? "every row" : "MISMATCH");
    return readRows == exported ? 0 : 1;
}
