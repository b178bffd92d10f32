// Opening the patient list on 100,000 patients: time to the first readable slice and to the last
// row, against a raw fetch of the same statement (the floor), and the memory the rows take.
#include "bench_support.h"
#include "data/clinic_module.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include <QCoreApplication>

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
    // The rest arrives between events, as in the program.
    while (!ds.isFetchComplete())
        QCoreApplication::processEvents();
    r.allRows = t.nsecsElapsed() / 1e9;
    r.dataBytes = ds.dataBytes();
    r.memoryBytes = ds.memoryBytes();
    r.rows = ds.fetchedCount();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int patients = argc > 1 ? std::atoi(argv[1]) : 100000;
    const auto created = bench::practice(patients, 10);
    TFrm_DataModule m;
    m.connect(created.companyDatabase, bench::account());

    std::vector<double> floor, first, all;
    DatasetRun last{};
    int rows = 0;
    rawFetch(m, &rows); // warm the page cache
    for (int round = 0; round < 5; ++round) {
        floor.push_back(rawFetch(m, &rows));
        last = datasetOpen(m);
        first.push_back(last.firstSlice);
        all.push_back(last.allRows);
    }
    const double f = bench::median(floor), a = bench::median(all);
    std::printf("patients: %d rows x %d fields (median of 5 rounds)\n", last.rows,
                m.Tbl_Hasta_Liste.fieldCount());
    std::printf("raw fetch through src/fb (floor):   %.3f s\n", f);
    std::printf("first slice readable:               %.4f s  (goal 0.05 s)\n", bench::median(first));
    std::printf("all rows in the dataset:            %.3f s  = %.2f x floor  (goal 1.3 x)\n", a, a / f);
    std::printf("data fetched:                       %.1f MB\n", last.dataBytes / 1e6);
    std::printf("memory held by the dataset:         %.1f MB  = %.2f x data  (goal 2.0 x)\n",
                last.memoryBytes / 1e6, double(last.memoryBytes) / double(last.dataBytes));
    m.disconnect();
    return rows == last.rows ? 0 : 1;
}
