#pragma once
// Shared by the benchmarks: their start (command line, application, header), a cached data folder with
// a practice of the requested size, a figure's ratio to its floor, and the floor and the independent
// reader of a grid's export.
#include "app/allocator.h"
#include "data/clinic_module.h"
#include "data/data_folder.h"
#include "data/registry_module.h"
#include "demo_loader.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/data_grid.h"
#include "xls/csv_writer.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace bench {

// Benchmarks draw nowhere unless a platform is asked for, and allocate as the program does. Before
// the application is made.
inline void startLikeTheProgram() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app::tuneAllocator();
}

// A benchmark's command line, "patients [rounds [extra]]", read over the benchmark's defaults. Rounds
// 0: the benchmark's rounds are its own, and it reads the patients only.
struct Arguments {
    int patients;
    int rounds;
    QString extra;
};

inline Arguments readArguments(int argc, char** argv, int patients, int rounds) {
    Arguments read{patients, rounds, QString()};
    if (argc > 1)
        read.patients = std::atoi(argv[1]);
    if (argc > 2 && rounds > 0)
        read.rounds = qMax(1, std::atoi(argv[2]));
    if (argc > 3)
        read.extra = QString::fromLocal8Bit(argv[3]);
    return read;
}

// The load averages over 1, 5 and 15 minutes, as uptime prints them, and the cores that share them:
// figures of a busy machine are read beside it.
inline QString machineLoad() {
    QFile f(QStringLiteral("/proc/loadavg"));
    const QList<QByteArray> load = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
    return QStringLiteral("load %1 %2 %3 on %4 cores")
        .arg(QString::fromLatin1(load.value(0, "?")), QString::fromLatin1(load.value(1, "?")),
             QString::fromLatin1(load.value(2, "?")))
        .arg(QThread::idealThreadCount());
}

// The first line of every benchmark's output: what ran, when, and how busy the machine was.
inline void printHeader(const char* program, const Arguments& args) {
    QString asked = QStringLiteral("%1 patients").arg(args.patients);
    if (args.rounds > 0)
        asked += QStringLiteral(", %1 rounds").arg(args.rounds);
    if (!args.extra.isEmpty())
        asked += QStringLiteral(", ") + args.extra;
    std::printf("%s: %s; %s, %s\n", qPrintable(QFileInfo(QString::fromLocal8Bit(program)).fileName()),
                qPrintable(asked), qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(machineLoad()));
    std::fflush(stdout);
}

// Made before the application, so the tuning comes first.
template <class App> struct StartedLikeTheProgram {
    StartedLikeTheProgram() {
        // A benchmark without windows starts as the command-line tools do, untuned.
        if constexpr (std::is_base_of_v<QGuiApplication, App>)
            startLikeTheProgram();
    }
};

// A benchmark's start: the application made as the program makes it (QCoreApplication for one without
// windows), its command line read, and the header printed.
template <class App = QApplication> struct Run : private StartedLikeTheProgram<App> {
    Run(int& argc, char** argv, int patients, int rounds = 0)
        : app(argc, argv), args(readArguments(argc, argv, patients, rounds)) {
        printHeader(argv[0], args);
    }
    App app;
    const Arguments args;
};

// A figure's ratio to its floor beside the goal for that ratio, as every benchmark prints it:
// "= 1.05 x floor  (goal 1.3 x)", and MISSED after a ratio above its goal.
inline QByteArray againstFloor(double ratio, double goal, const char* floor = "floor") {
    return QStringLiteral("= %1 x %2  (goal %3 x)%4")
        .arg(ratio, 0, 'f', 2)
        .arg(QString::fromUtf8(floor))
        .arg(goal)
        .arg(ratio <= goal ? QString() : QStringLiteral("  MISSED"))
        .toUtf8();
}

// The program's default database account (the embedded engine does not check it).
inline fb::Account account() {
    const settings::AppSettings defaults{QString()};
    return {defaults.defaultValue(settings::Setting::DbUser),
            defaults.defaultValue(settings::Setting::DbPassword)};
}

// Clinical rows a patient has in every benchmark's practice, so that each finds the set another made.
inline constexpr int kClinicalPerPatient = 10;

inline QString generatedOnFile(const QString& folder) {
    return folder + QStringLiteral("/generated.txt");
}

// Made once and kept: generating a million clinical rows takes minutes. The folder's name carries the
// size, so practices of different sizes live side by side. A practice with a long-history patient, or
// with another spread of due dates, is kept in a folder of its own, so the other benchmarks' lists stay
// as they are.
inline data::CreatedDataFolder practice(int patients, int clinicalPerPatient, int longHistoryRows = 0,
                                        demo::PendingDates pending = demo::PendingDates::Turns) {
    QString folder = qEnvironmentVariable(
        "MOLVENA_BENCH_DATA",
        QDir::tempPath() +
            QStringLiteral("/molvena-bench-%1-patients-%2-clinical").arg(patients).arg(clinicalPerPatient));
    if (longHistoryRows > 0)
        folder += QStringLiteral("-long%1").arg(longHistoryRows);
    if (pending == demo::PendingDates::Calendar)
        folder += QStringLiteral("-calendar%1").arg(clinicalPerPatient);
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
    const QDate today = QDate::currentDate();
    const auto created =
        data::createDataFolder({folder, account(), "BENCH", "Bench", "admin", "bench", "Bench Kullanıcı"});
    const qint64 rows = demo::loadDemoData(created.companyDatabase, account(),
                                           {patients, clinicalPerPatient, longHistoryRows, pending}, today);
    std::printf("  %lld rows in %.1f s\n", static_cast<long long>(rows), t.elapsed() / 1000.0);
    std::fflush(stdout); // said even when the benchmark after it ends badly
    QFile dated(generatedOnFile(folder));
    if (dated.open(QIODevice::WriteOnly))
        dated.write(today.toString(Qt::ISODate).toUtf8());
    f.open(QIODevice::WriteOnly);
    f.write(created.dataYol.toUtf8());
    return created;
}

// The day a practice was generated as its today: due dates and record dates count from it. Folders
// made before it was written down fall back to the day their marker was written, after the load.
inline QDate generatedOn(const data::CreatedDataFolder& created) {
    const QString folder = QFileInfo(created.companyDatabase).absolutePath();
    QFile dated(generatedOnFile(folder));
    if (dated.open(QIODevice::ReadOnly))
        return QDate::fromString(QString::fromUtf8(dated.readAll()).trimmed(), Qt::ISODate);
    return QFileInfo(folder + QStringLiteral("/company.txt")).lastModified().date();
}

// Resident memory of this process now, and the most it held since resetPeakMemory(), in bytes.
inline qint64 statusBytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}
inline qint64 residentBytes() {
    return statusBytes("VmRSS:");
}
inline qint64 peakBytes() {
    return statusBytes("VmHWM:");
}
inline void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The practice's modules signed in as its first user (every right), with settings in a folder of
// their own.
struct SignedIn {
    QTemporaryDir settings;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule clinic;

    explicit SignedIn(const data::CreatedDataFolder& practice) {
        session::setSettingsFolder(settings.path());
        registry.connect(QFileInfo(practice.companyDatabase).absolutePath(), account());
        registry.Tbl_Kullanicilar.open();
        clinic.connect(practice.companyDatabase, account());
    }
};

// The grid's cells in its order (the export's rows and columns) through the program's CSV writer:
// the floor of the export. Returns the seconds it took.
inline double csvOfGrid(const DataGrid& grid, const QString& path) {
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
    return t.nsecsElapsed() / 1e9;
}

// Reads every cell of every sheet with python3-xlrd; returns the data rows it saw (captions left
// out), or -1 with the reader's complaint.
inline qint64 readBack(const QString& path, int columns, QString* complaint) {
    static const char script[] = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
rows = cells = 0
for i in range(book.nsheets):
    sheet = book.sheet_by_index(i)
    if sheet.ncols != int(sys.argv[2]):
        sys.exit('sheet %d has %d columns' % (i, sheet.ncols))
    for r in range(1, sheet.nrows):
        for c in sheet.row(r):
            cells += c.ctype != xlrd.XL_CELL_EMPTY
    rows += sheet.nrows - 1
    book.unload_sheet(i)
print(rows, cells, book.nsheets)
)";
    // The system's interpreter carries python3-xlrd; one first on PATH may not.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(columns)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *complaint = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return -1;
    }
    const QList<QByteArray> seen = p.readAllStandardOutput().trimmed().split(' ');
    *complaint = QStringLiteral("%1 filled cells on %2 sheets")
                     .arg(QString::fromLatin1(seen.value(1)), QString::fromLatin1(seen.value(2)));
    return seen.value(0).toLongLong();
}

} // namespace bench
