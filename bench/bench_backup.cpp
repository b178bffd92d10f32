// Backup and verified restore of the benchmark practice (the size on the command line, 10,000 patients
// by default, then the rounds, 3), each next to the engine's own command-line tool doing the same work in the
// same run: the program's backup (the engine's services backup, gzip level 1) against `gbak -b` to stdout
// piped into `gzip -1` (the same work: the floor) and against `gbak -b` to a plain file (no compressing), and
// its restore with every table's rows checked against `gbak -c` from that file. Then the backup's size
// against the database file's. Rounds alternate which goes first, so a busy machine weighs on both.
#include "backup/database_backup.h"
#include "bench_support.h"
#include "data/lock_folder.h"
#include <QCoreApplication>

namespace {

constexpr int kRounds = 3;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// The tool in a process of its own; it inherits this process's lock folder (FIREBIRD_LOCK), as an
// embedded file must be opened through one lock folder by every process.
double gbak(const QStringList& args) {
    const fb::Account a = bench::account();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("gbak"), QStringList{"-user", a.user, "-password", a.password} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "gbak %s failed\n", qPrintable(args.join(u' ')));
        std::exit(1);
    }
    return seconds(t);
}

// `gbak -b database stdout | gzip -1 > file`, the tool's backup compressed as the program compresses.
double gbakCompressed(const QString& database, const QString& file) {
    const fb::Account a = bench::account();
    QProcess tool, gzip;
    tool.setStandardOutputProcess(&gzip);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gzip.setStandardOutputFile(file);
    QElapsedTimer t;
    t.start();
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-1")});
    tool.start(QStringLiteral("gbak"), {"-user", a.user, "-password", a.password, "-b", database, "stdout"});
    const bool ok =
        tool.waitForFinished(-1) && tool.exitCode() == 0 && gzip.waitForFinished(-1) && gzip.exitCode() == 0;
    if (!ok) {
        std::fprintf(stderr, "gbak -b | gzip -1 failed\n");
        std::exit(1);
    }
    return seconds(t);
}

struct Round {
    double ourBackup = 0, gbakBackup = 0, gbakGzip = 0, ourRestore = 0, gbakRestore = 0;
    qint64 ourSize = 0, gbakSize = 0;
};

Round round(const QString& database, const QString& scratch, int n) {
    Round r;
    const QString ours = scratch + QStringLiteral("/ours-%1.fbk.gz").arg(n);
    const QString plain = scratch + QStringLiteral("/gbak-%1.fbk").arg(n);
    const QString packed = scratch + QStringLiteral("/gbak-%1.fbk.gz").arg(n);
    const QString oursDb = scratch + QStringLiteral("/ours-%1.fdb").arg(n);
    const QString plainDb = scratch + QStringLiteral("/gbak-%1.fdb").arg(n);
    const auto ourBackup = [&] {
        QElapsedTimer t;
        t.start();
        r.ourSize = backup::backupDatabase(database, bench::account(), ours);
        r.ourBackup = seconds(t);
    };
    const auto ourRestore = [&] {
        QElapsedTimer t;
        t.start();
        backup::restoreDatabase(ours, oursDb, bench::account());
        r.ourRestore = seconds(t);
    };
    const bool oursFirst = n % 2 == 0;
    if (oursFirst)
        ourBackup();
    r.gbakBackup = gbak({"-b", database, plain});
    r.gbakGzip = gbakCompressed(database, packed);
    if (!oursFirst)
        ourBackup();
    if (oursFirst)
        ourRestore();
    r.gbakRestore = gbak({"-c", plain, plainDb});
    if (!oursFirst)
        ourRestore();
    r.gbakSize = QFileInfo(plain).size();
    for (const QString& f : {ours, plain, packed, oursDb, plainDb})
        QFile::remove(f);
    return r;
}

// A practice generated before uses its own lock folder, as the program takes it. A new one is made
// through the default one, which the tool inherits all the same. Returns what stops it, if anything.
QString useLockFolderOfPractice(int patients) {
    const QString folder = QDir::tempPath() + QStringLiteral("/molvena-bench-%1-patients-%2-clinical")
                                                  .arg(patients)
                                                  .arg(bench::kClinicalPerPatient);
    if (QFileInfo::exists(folder + QStringLiteral("/company.txt")) &&
        qEnvironmentVariableIsEmpty("MOLVENA_BENCH_DATA"))
        return data::useLockFolderOf(folder);
    return {};
}

void printPractice(int patients, const QString& database) {
    const backup::TableCounts rows = backup::countRows(database, bench::account());
    qint64 total = 0;
    for (qint64 n : rows)
        total += n;
    std::printf("patients: %d, rows in all tables: %lld, database file: %.1f MB, lock folder: %s\n", patients,
                static_cast<long long>(total), QFileInfo(database).size() / 1e6,
                qEnvironmentVariable("FIREBIRD_LOCK", QStringLiteral("(default)")).toUtf8().constData());
}

void backupRounds(const QString& database, int rounds) {
    const qint64 databaseSize = QFileInfo(database).size();
    QTemporaryDir scratch;
    std::vector<double> ob, gb, gz, orr, gr, ratio;
    Round last;
    for (int n = 0; n < rounds; ++n) {
        last = round(database, scratch.path(), n);
        ob.push_back(last.ourBackup);
        gb.push_back(last.gbakBackup);
        gz.push_back(last.gbakGzip);
        orr.push_back(last.ourRestore);
        gr.push_back(last.gbakRestore);
        ratio.push_back((last.ourBackup + last.ourRestore) / (last.gbakGzip + last.gbakRestore));
        std::printf("round %d: backup %.2f s (gbak -b | gzip -1 %.2f s, gbak -b %.2f s), verified restore "
                    "%.2f s (gbak -c %.2f s)\n",
                    n + 1, last.ourBackup, last.gbakGzip, last.gbakBackup, last.ourRestore, last.gbakRestore);
    }
    std::printf(
        "median backup: %.2f s  %s; gbak -b | gzip -1 %.2f s, gbak -b to a plain file %.2f s: %.2fx\n",
        bench::median(ob),
        bench::againstFloor(bench::median(ob) / bench::median(gz), 1.1, "gbak -b | gzip -1").constData(),
        bench::median(gz), bench::median(gb), bench::median(ob) / bench::median(gb));
    std::printf("median verified restore: %.2f s, gbak -c %.2f s: %.2fx\n", bench::median(orr),
                bench::median(gr), bench::median(orr) / bench::median(gr));
    std::printf("median backup + verified restore %s\n",
                bench::againstFloor(bench::median(ratio), 1.1, "gbak -b | gzip -1 + gbak -c").constData());
    std::printf("backup size: %.1f MB = %.3f of the database file (gbak's uncompressed file: %.3f)\n",
                last.ourSize / 1e6, double(last.ourSize) / databaseSize,
                double(last.gbakSize) / databaseSize);
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run<QCoreApplication> run(argc, argv, 10000, kRounds);
    if (const QString problem = useLockFolderOfPractice(run.args.patients); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QString database = bench::practice(run.args.patients, bench::kClinicalPerPatient).companyDatabase;
    printPractice(run.args.patients, database);
    backupRounds(database, run.args.rounds);
    return 0;
}
