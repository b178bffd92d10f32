// Backs up and restores the databases of a data folder from the command line, for a cron job on the
// server or the practice's own machine. Each backup is verified by a restore into a scratch file;
// older generations are removed only after a newer one is verified.
#include "backup/backup_error.h"
#include "command_start.h"
#include "backup/company_backup.h"
#include "backup/scheduled_backup.h"
#include "data/lock_folder.h"
#include "data/registry_module.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "settings/app_settings.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Where to work and how to sign in, built once in main and handed to every command.
struct Target {
    // An empty value stops main with exit code 2 before any database is touched.
    QString dataFolder;
    // User and password always come from the settings, even when --data overrides the folder.
    fb::Account account;
};

// Flushed after each line, because stdout sent to a file or pipe (as under cron) is block-buffered
// and progress lines would otherwise appear late or be lost if the process dies.
void say(const QString& text) {
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// stderr is unbuffered by default in C, so no flush is needed here.
void complain(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Reads the company codes from the registry database FIRMA.FDB in ID order, skipping rows with no
// code or no DATA_YOL. The list is empty when the registry has no such rows.
QStringList companyCodes(const Target& t) {
    fb::Connection c;
    c.open(data::databasePath(t.dataFolder, QStringLiteral("FIRMA.FDB")), t.account);
    fb::Transaction tr(c);
    fb::Statement st(tr, QStringLiteral("SELECT FIRMA_KODU FROM FIRMA_TANIM WHERE FIRMA_KODU IS NOT NULL "
                                        "AND DATA_YOL IS NOT NULL ORDER BY ID"));
    st.execute();
    QStringList out;
    while (st.fetch())
        out << st.value(0).toString();
    return out;
}

// Formats with one decimal in the Turkish locale, with traditional units on base 1024: 1536 bytes
// gives 1,5 KB, with a decimal comma.
QString size(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Each backup verified before older generations go; how each went is recorded beside the backups,
// so that the next sign-in says a failure.
int runBackup(const Target& t, QStringList labels, const QString& folder, int keep) {
    // With no --company given, the registry comes first and then every company in ID order.
    if (labels.isEmpty())
        labels = QStringList{backup::kRegistryLabel} + companyCodes(t);
    const int failed = backup::backupAndThinOut(t.dataFolder, t.account, labels, folder, keep,
                                                [](bool failure, const QString& line) {
                                                    if (failure)
                                                        complain(line);
                                                    else
                                                        say(line);
                                                });
    // Exits with 1 for any number of failures; how many failed is not passed on.
    return failed == 0 ? 0 : 1;
}

// Prints one tab-separated line per backup: label, moment, size, and a Turkish word for verified
// or not verified. A label with no backups prints nothing.
int runList(const Target& t, QStringList labels, const QString& folder) {
    if (labels.isEmpty())
        labels = QStringList{backup::kRegistryLabel} + companyCodes(t);
    for (const QString& label : labels) {
        for (const backup::BackupFile& f : backup::listBackups(folder, label))
            say(QStringLiteral("%1\t%2\t%3\t%4")
                    .arg(label, f.moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), size(f.size),
                         f.verification.verified ? QStringLiteral("doğrulandı")
                                                 : QStringLiteral("doğrulanmadı")));
    }
    // Returns 0 even when nothing was listed.
    return 0;
}

} // namespace

// Exit codes are 2 for wrong usage, 1 for a failed operation or a caught database or backup error,
// and 0 for success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    startCommand(app);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Molvena veri klasörünün yedeğini alır ve geri yükler.\n"
        "\n"
        "  backup   firma kaydının (FIRMA.FDB) ve firmaların yedeğini --to klasörüne alır; her yedek\n"
        "           geçici bir dosyaya geri yüklenerek doğrulanır, eskiler ancak yenisi doğrulanınca\n"
        "           silinir (--keep); sonuç yedek klasöründe <firma kodu>.durum.json dosyasına yazılır\n"
        "  list     --to klasöründeki yedekleri tarih, boyut ve doğrulama durumuyla listeler\n"
        "  restore  --file yedeğini yeni bir firma olarak (--new-company) ya da bir firmanın yerine\n"
        "           (--in-place; o firmaya bağlı kimse yokken) geri yükler; eski veri tabanı yanında kalır\n"
        "\n"
        "Veri klasörü ve veri tabanı hesabı programın Db_Ayar.ini'sinden okunur.\n"
        "\n"
        "Örnek (her gece 23.30'da, 7 kuşak):\n"
        "  30 23 * * * molvena-backup backup --settings /etc/molvena/Ayarlar --to /yedek/molvena --keep 7"));
    p.addHelpOption();
    p.addVersionOption();
    p.addPositionalArgument(QStringLiteral("komut"), QStringLiteral("backup, list ya da restore"));
    const QCommandLineOption settingsDir(
        "settings", "Db_Ayar.ini'nin bulunduğu Ayarlar klasörü (varsayılan: programın kendi ayarları).",
        "folder");
    const QCommandLineOption dataOpt("data", "Veri klasörü; verilirse Db_Ayar.ini'dekinin yerine kullanılır.",
                                     "folder");
    const QCommandLineOption to("to", "Yedek klasörü.", "folder");
    const QCommandLineOption keep("keep", "Her firmanın saklanacak doğrulanmış yedek sayısı (varsayılan: 7).",
                                  "n", "7");
    const QCommandLineOption company(
        "company", "Yalnız bu firma (birden çok verilebilir); FIRMA.FDB firma kaydının kendisidir.", "code");
    const QCommandLineOption file("file", "Geri yüklenecek yedek dosyası.", "file");
    const QCommandLineOption newCompany("new-company", "Yeni firma olarak geri yükle; yeni firmanın kodu.",
                                        "code");
    const QCommandLineOption title("title", "Yeni firmanın ünvanı.", "text");
    const QCommandLineOption inPlace("in-place", "Bu kodlu firmanın veri tabanının yerine geri yükle.",
                                     "code");
    p.addOptions({settingsDir, dataOpt, to, keep, company, file, newCompany, title, inPlace});
    // Qt ends the process here on --help, --version or an unknown option, before any check below
    // runs.
    p.process(app);

    const QStringList args = p.positionalArguments();
    const QString command = args.value(0);
    // Exactly one positional word is allowed; backup list, for example, is rejected with 2.
    if (args.size() != 1 || !QStringList{"backup", "list", "restore"}.contains(command)) {
        complain(QStringLiteral("Bir komut gerekli: backup, list ya da restore (--help)."));
        return 2;
    }
    // An explicit --settings folder wins; otherwise the program's own settings are used, looked up
    // from its directory and the user's generic config location.
    const settings::AppSettings s =
        p.isSet(settingsDir) ? settings::AppSettings(p.value(settingsDir))
                             : settings::AppSettings::forProgram(
                                   app.applicationDirPath(),
                                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // A --data folder replaces the one from Db_Ayar.ini for this run only.
    const Target t{p.isSet(dataOpt) ? p.value(dataOpt) : s.dataFolder(), {s.dbUser(), s.dbPassword()}};
    if (t.dataFolder.isEmpty()) {
        complain(QStringLiteral("Veri klasörü bilinmiyor: --data verin ya da %1 ayarını yapın.")
                     .arg(settings::AppSettings::describe(settings::Setting::DataFolder)));
        return 2;
    }
    // The same lock folder as every program on this data folder, before the engine's first use.
    if (const QString problem = data::useLockFolderOf(t.dataFolder); !problem.isEmpty()) {
        complain(problem);
        return 1;
    }
    try {
        if (command == QLatin1String("restore")) {
            // The second test is true when both or neither of --new-company and --in-place are
            // set, so exactly one must be given.
            if (!p.isSet(file) || p.isSet(newCompany) == p.isSet(inPlace)) {
                complain(QStringLiteral("restore için --file ve --new-company ya da --in-place gerekli."));
                return 2;
            }
            if (p.isSet(newCompany)) {
                // The returned stem gets .Fdb appended only for the message; an absent --title
                // passes an empty string.
                const QString yol = backup::restoreAsNewCompany(t.dataFolder, t.account, p.value(file),
                                                                p.value(newCompany), p.value(title));
                say(QStringLiteral("%1 firması olarak geri yüklendi: %2")
                        .arg(p.value(newCompany),
                             data::databasePath(t.dataFolder, yol + QStringLiteral(".Fdb"))));
            } else {
                // The returned stem names the old database, which stays next to the restored one.
                const QString old =
                    backup::restoreInPlace(t.dataFolder, t.account, p.value(inPlace), p.value(file));
                say(QStringLiteral("%1 firmasının yerine geri yüklendi; eski veri tabanı yanında duruyor: %2")
                        .arg(p.value(inPlace),
                             data::databasePath(t.dataFolder, old + QStringLiteral(".Fdb"))));
            }
            // Restore never needs --to, so it returns before that check.
            return 0;
        }
        if (!p.isSet(to)) {
            complain(QStringLiteral("%1 için --to gerekli.").arg(command));
            return 2;
        }
        // list ignores --keep, so a bad value there is not reported.
        if (command == QLatin1String("list"))
            return runList(t, p.values(company), p.value(to));
        bool ok = false;
        // Non-numbers such as abc fail toInt, and 0 is below the minimum; both exit with 2.
        const int generations = p.value(keep).toInt(&ok);
        if (!ok || generations < 1) {
            complain(QStringLiteral("--keep en az 1 olmalı."));
            return 2;
        }
        return runBackup(t, p.values(company), p.value(to), generations);
    } catch (const backup::BackupError& e) {
        complain(e.text());
    } catch (const fb::DbError& e) {
        complain(e.text());
    }
    // Reached only after one of the two caught exceptions; any other exception type is not caught
    // here.
    return 1;
}
