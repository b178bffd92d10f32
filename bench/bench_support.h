#pragma once
// Shared by the benchmarks: a cached data folder with a practice of the requested size.
#include "data/data_folder.h"
#include "demo_loader.h"
#include "settings/app_settings.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The program's default database account (the embedded engine does not check it).
inline fb::Account account() {
    const settings::AppSettings defaults{QString()};
    return {defaults.defaultValue(settings::Setting::DbUser),
            defaults.defaultValue(settings::Setting::DbPassword)};
}

// Made once and kept: generating a million clinical rows takes minutes. A practice with a
// long-history patient is kept in a folder of its own, so the other benchmarks' lists stay as they are.
inline data::CreatedDataFolder practice(int patients, int clinicalPerPatient, int longHistoryRows = 0) {
    QString folder = qEnvironmentVariable(
        "MOLVENA_BENCH_DATA", QDir::tempPath() + QStringLiteral("/molvena-bench-%1").arg(patients));
    if (longHistoryRows > 0)
        folder += QStringLiteral("-long%1").arg(longHistoryRows);
    const QString marker = folder + QStringLiteral("/company.txt");
    QFile f(marker);
    if (f.open(QIODevice::ReadOnly)) {
        const QString dataYol = QString::fromUtf8(f.readAll()).trimmed();
        return {data::companyDatabasePath(folder, dataYol), dataYol};
    }
    QDir(folder).removeRecursively();
    std::printf("generating %d patients (one time, kept in %s)...\n", patients, qPrintable(folder));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    const auto created =
        data::createDataFolder({folder, account(), "BENCH", "Bench", "admin", "bench", "Bench Kullanıcı"});
    const qint64 rows =
        demo::loadDemoData(created.companyDatabase, account(),
                           {patients, clinicalPerPatient, longHistoryRows}, QDate::currentDate());
    std::printf("  %lld rows in %.1f s\n", static_cast<long long>(rows), t.elapsed() / 1000.0);
    f.open(QIODevice::WriteOnly);
    f.write(created.dataYol.toUtf8());
    return created;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
