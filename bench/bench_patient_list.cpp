// Opening the patient list on 100,000 patients (or the count given first; the second argument:
// rounds, 5 by default): time to the first readable slice and to the last row, in the dataset and in a
// grid over it, in source order and sorted by name as catalogue grids are, against a raw fetch of the
// same statement (the floor), and the memory the rows take. Then, on 300,000 clinical rows in a grid,
// grouping by a column and the export of the grouped grid, against writing the same cells as CSV.
#include "bench_support.h"
#include "data/clinic_module.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "widgets/data_grid.h"
#include "widgets/grid_export.h"
#include <QApplication>

namespace {

double rawFetch(TFrm_DataModule& m, int* rows) {
    QElapsedTimer t;
    t.start();
    fb::Statement s(m.Tr_Liste, TFrm_DataModule::patientSelect());
    s.execute();
    int n = 0;
    while (s.fetch())
        ++n;
    *rows = n;
    return t.nsecsElapsed() / 1e9;
}

struct DatasetRun {
    double firstSlice, allRows;
    qint64 dataBytes, memoryBytes;
    int rows;
};

DatasetRun datasetOpen(TFrm_DataModule& m) {
    auto& ds = m.Tbl_Hasta_Liste;
    ds.close();
    QElapsedTimer t;
    t.start();
    ds.open();
    DatasetRun r{};
    r.firstSlice = t.nsecsElapsed() / 1e9;
    // The rest arrives a slice between events, as a grid pulls it in the program.
    while (!ds.isFetchComplete()) {
        ds.fetchSlice();
        QCoreApplication::processEvents();
    }
    r.allRows = t.nsecsElapsed() / 1e9;
    r.dataBytes = ds.dataBytes();
    r.memoryBytes = ds.memoryBytes();
    r.rows = ds.fetchedCount();
    return r;
}

// Every row of a freshly opened list through a grid, as a window shows it; sortField "" keeps source order.
double gridOpen(TFrm_DataModule& m, const QString& sortField, int* shown) {
    auto& ds = m.Tbl_Hasta_Liste;
    ds.close();
    DataGrid grid;
    grid.setColumns({{QStringLiteral("HASTA_ADI"), QStringLiteral("Hasta Adı"), DataGrid::Left, 120},
                     {QStringLiteral("HS_ADI_UNVANI"), QStringLiteral("Hasta Sahibi"), DataGrid::Middle, 160},
                     {QStringLiteral("TUR"), QStringLiteral("Tür"), DataGrid::Middle, 80},
                     {QStringLiteral("IRK"), QStringLiteral("Irk"), DataGrid::Middle, 80}});
    grid.setSortColumn(sortField);
    grid.resize(800, 600);
    grid.show();
    QElapsedTimer t;
    t.start();
    ds.open();
    grid.setModel(&m.Ds_Hasta_Liste);
    while (!ds.isFetchComplete())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    *shown = grid.rowCount();
    return t.nsecsElapsed() / 1e9;
}

// Clinical rows of three kinds with their patient's name, species and breed.
const char* const kClinicalRows =
    "select first 300000 k.ID, k.TARIH, h.HASTA_ADI, t.TUR, i.IRK, h.HS_ADI_UNVANI from ("
    " select ID, HASTA_ID, TARIH from ASI_KARTI union all"
    " select ID, HASTA_ID, TARIH from PARAZIT_KARTI union all"
    " select ID, HASTA_ID, TARIH from MUAYENE) k"
    " left join HASTA h on h.ID = k.HASTA_ID left join TUR t on t.ID = h.TUR_ID"
    " left join IRK i on i.ID = h.IRK_ID";

struct GroupRun {
    double group, nested, exportXls, csv;
    int rows;
};

GroupRun groupAndExport(TFrm_DataModule& m, const QString& folder) {
    data::Dataset ds(QStringLiteral("Tbl_Gruplama"), m.Tr_Liste);
    data::DataSource source(ds);
    ds.setSelectSql(QString::fromLatin1(kClinicalRows));
    ds.open();
    ds.fetchAll();
    DataGrid grid;
    grid.setColumns(
        {{QStringLiteral("TARIH"), QStringLiteral("Tarih"), DataGrid::Left, 75},
         {QStringLiteral("HASTA_ADI"), QStringLiteral("Hasta Adı"), DataGrid::Middle, 175},
         {QStringLiteral("TUR"), QStringLiteral("Türü"), DataGrid::Middle, 120},
         {QStringLiteral("IRK"), QStringLiteral("Irkı"), DataGrid::Middle, 120},
         {QStringLiteral("HS_ADI_UNVANI"), QStringLiteral("Hasta Sahibi"), DataGrid::Middle, 175}});
    grid.setSortColumn(QStringLiteral("ID"));
    grid.setGroupCountColumn(QStringLiteral("HASTA_ADI"));
    grid.setModel(&source);
    grid.resize(1000, 600);
    grid.show();
    QCoreApplication::processEvents();
    GroupRun r{};
    r.rows = grid.rowCount();
    QElapsedTimer t;
    t.start();
    grid.toggleGrouping(QStringLiteral("TUR"));
    QCoreApplication::processEvents();
    r.group = t.nsecsElapsed() / 1e9;
    t.restart();
    grid.toggleGrouping(QStringLiteral("IRK"));
    QCoreApplication::processEvents();
    r.nested = t.nsecsElapsed() / 1e9;
    r.csv = bench::csvOfGrid(grid, folder + QStringLiteral("/grouped.csv"));
    t.restart();
    gridexport::writeWorkbook(grid, folder + QStringLiteral("/grouped.xls"));
    r.exportXls = t.nsecsElapsed() / 1e9;
    return r;
}

// The list opened in the dataset and in grids, each round next to a raw fetch. Returns whether every
// way held the same rows.
bool listRounds(TFrm_DataModule& m, int rounds) {
    std::vector<double> floor, first, all, allRatio, plainRatio, sortedRatio;
    DatasetRun last{};
    int rows = 0, plainRows = 0, sortedRows = 0;
    rawFetch(m, &rows); // warm the page cache
    for (int round = 0; round < rounds; ++round) {
        const double f = rawFetch(m, &rows);
        floor.push_back(f);
        last = datasetOpen(m);
        first.push_back(last.firstSlice);
        all.push_back(last.allRows);
        allRatio.push_back(last.allRows / f);
        plainRatio.push_back(gridOpen(m, QString(), &plainRows) / f);
        sortedRatio.push_back(gridOpen(m, QStringLiteral("HASTA_ADI"), &sortedRows) / f);
    }
    const double f = bench::median(floor), a = bench::median(all);
    std::printf("patients: %d rows x %d fields (median of %d rounds)\n", last.rows,
                m.Tbl_Hasta_Liste.fieldCount(), rounds);
    std::printf("raw fetch through src/fb (floor):   %.3f s\n", f);
    std::printf("first slice readable:               %.4f s  (goal 0.05 s)\n", bench::median(first));
    std::printf("all rows in the dataset:            %.3f s  %s\n", a,
                bench::againstFloor(bench::median(allRatio), 1.3).constData());
    std::printf("all rows in a grid, source order:   %s\n",
                bench::againstFloor(bench::median(plainRatio), 1.25).constData());
    std::printf("all rows in a grid sorted by name:  %s\n",
                bench::againstFloor(bench::median(sortedRatio), 1.25).constData());
    std::printf("data fetched:                       %.1f MB\n", last.dataBytes / 1e6);
    std::printf(
        "memory held by the dataset:         %.1f MB  %s\n", last.memoryBytes / 1e6,
        bench::againstFloor(double(last.memoryBytes) / double(last.dataBytes), 2.0, "data").constData());
    return rows == last.rows && plainRows == rows && sortedRows == rows;
}

void groupRounds(TFrm_DataModule& m, int rounds) {
    QTemporaryDir out;
    std::vector<double> group, nested, exportRatio, exportTimes;
    int groupedRows = 0;
    for (int round = 0; round < rounds; ++round) {
        const GroupRun g = groupAndExport(m, out.path());
        groupedRows = g.rows;
        group.push_back(g.group);
        nested.push_back(g.nested);
        exportTimes.push_back(g.exportXls);
        exportRatio.push_back(g.exportXls / g.csv);
    }
    std::printf("clinical rows in a grid:            %d\n", groupedRows);
    std::printf("grouping them by species:           %.3f s  (goal 0.3 s)\n", bench::median(group));
    std::printf("and then by breed inside:           %.3f s  (goal 0.3 s)\n", bench::median(nested));
    std::printf("export of the grouped grid:         %.3f s  %s\n", bench::median(exportTimes),
                bench::againstFloor(bench::median(exportRatio), 3.0, "CSV of the same cells").constData());
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000, 5);
    const auto created = bench::practice(run.args.patients, bench::kClinicalPerPatient);
    TFrm_DataModule m;
    m.connect(created.companyDatabase, bench::account());
    const bool sameRows = listRounds(m, run.args.rounds);
    groupRounds(m, run.args.rounds);
    m.disconnect();
    return sameRows ? 0 : 1;
}
