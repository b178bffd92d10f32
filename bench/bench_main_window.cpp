// The main window on 100,000 patients: creation to first rows on screen, "Sorgula" with a name,
// a filter-row condition and the export, each next to its floor (raw fetch, CSV of the same cells).
#include "app/ana_form.h"
#include "session/session.h"
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/memory_record.h"
#include "data/registry_module.h"
#include "fb/statement.h"
#include "widgets/data_grid.h"
#include "widgets/grid_export.h"
#include "xls/csv_writer.h"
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

double csvOfGrid(DataGrid& grid, const QString& path) {
    QElapsedTimer t;
    t.start();
    QList<xls::Column> columns;
    std::vector<int> modelColumns;
    for (const GridColumn& c : grid.visibleColumns()) {
        columns.append({c.caption, 12, {}});
        modelColumns.push_back(grid.columnOf(c.field));
    }
    xls::CsvWriter csv(columns);
    QVariantList cells;
    for (int row = 0; row < grid.rowCount(); ++row) {
        cells.clear();
        const int source = grid.sourceRowOf(row);
        for (int c : modelColumns)
            cells.append(grid.model()->index(source, c).data());
        csv.addRow(cells);
    }
    csv.save(path);
    return seconds(t);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const auto created = bench::practice(patients, 0);
    const QString folder = QFileInfo(created.companyDatabase).absolutePath();
    QTemporaryDir work;
    session::setSettingsFolder(work.path());

    TFrm_DataModule_Firma registry;
    registry.connect(folder, bench::account());
    registry.Tbl_Kullanicilar.open(); // the first user, with every right
    TFrm_DataModule clinic;
    clinic.connect(created.companyDatabase, bench::account());
    const int slice = 500;
    rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, slice); // warm the page cache
    const auto [floorFirst, floorAll] =
        rawFetch(clinic.Tr_Liste, TFrm_DataModule::patientSelect(), {}, slice);

    // Creation to the first rows painted.
    QElapsedTimer t;
    t.start();
    auto* window = new TFRMANAFORM;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->grid()->repaint();
    const double firstOnScreen = seconds(t);
    const int firstRows = window->grid()->rowCount();
    untilFetched(clinic.Tbl_Hasta_Liste);
    const double openAll = seconds(t);

    // "Sorgula" with a name, every patient's state.
    const QString name = QStringLiteral("a");
    window->Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), name);
    window->Tbl_Sorgu().setValue(QStringLiteral("OLENLER"), QString());
    t.restart();
    window->sorgula();
    window->grid()->repaint();
    const double searchFirst = seconds(t);
    untilFetched(clinic.Tbl_Hasta_Liste);
    const double searchAll = seconds(t);
    const int found = clinic.Tbl_Hasta_Liste.fetchedCount();
    const QString searchSql = clinic.Tbl_Hasta_Liste.selectSql();
    const auto [searchFloorFirst, searchFloorAll] =
        rawFetch(clinic.Tr_Liste, searchSql, QStringLiteral("%A%"), slice);

    // Every patient again for the filter row and the export.
    window->Tbl_Sorgu().setValue(QStringLiteral("HASTA_ADI"), QString());
    window->sorgula();
    untilFetched(clinic.Tbl_Hasta_Liste);
    t.restart();
    window->grid()->setFilterText(QStringLiteral("HS_ADI_UNVANI"), QStringLiteral("yıl"));
    const double filterRow = seconds(t);
    const int filtered = window->grid()->rowCount();
    window->grid()->clearFilters();

    const double csv = csvOfGrid(*window->grid(), work.filePath(QStringLiteral("liste.csv")));
    t.restart();
    gridexport::writeWorkbook(*window->grid(), work.filePath(QStringLiteral("liste.xls")));
    const double xls = seconds(t);
    const int exported = window->grid()->rowCount();

    std::printf("patients: %d (first slice %d rows)\n", exported, firstRows);
    std::printf("raw fetch, first %d rows / all (floor):   %.4f s / %.3f s\n", slice, floorFirst, floorAll);
    std::printf("window created to first rows on screen:   %.4f s  (goal 0.2 s)\n", firstOnScreen);
    std::printf("  ... every row arrived (window usable):   %.3f s\n", openAll);
    std::printf("Sorgula name '%s', first rows on screen:   %.4f s  (floor %.4f s for %d rows)\n",
                qPrintable(name), searchFirst, searchFloorFirst, slice);
    std::printf("  ... every row of %d arrived:          %.3f s  (floor %.3f s)\n", found, searchAll,
                searchFloorAll);
    std::printf("filter-row condition over all rows:       %.4f s  -> %d rows  (goal 0.1 s)\n", filterRow,
                filtered);
    std::printf("export .xls of %d rows:                %.3f s\n", exported, xls);
    std::printf("CSV of the same cells (floor):            %.3f s  -> xls = %.2f x CSV  (goal 3 x)\n", csv,
                xls / csv);
    delete window;
    clinic.disconnect();
    return 0;
}
