// Creates a data folder: the registry, the blank company template, a first company and its first
// administrator; optionally fills the company with demonstration data. The folder is built under a
// temporary name and appears only when complete.
#include "command_start.h"
#include "data/data_folder.h"
#include "data/lock_folder.h"
#include "data/registry_module.h"
#include "data/server_account.h"
#include "demo_loader.h"
#include "fb/db_error.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "staged_folder.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The first line of a file, or of standard input for "-": secrets stay out of the process list.
QString readSecret(const QString& source) {
    // A path of "-" reads one line from standard input; any other value is opened as a file and
    // only its first line is used.
    std::string line;
    if (source == QLatin1String("-")) {
        std::getline(std::cin, line);
    } else {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Okunamadı: %1").arg(source).toStdString());
        line = f.readLine().toStdString();
    }
    // Strips every trailing CR and LF, so a first line saved as "abc\r\n" gives "abc".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // A blank first line, or an empty file, fails here instead of yielding an empty password.
    if (line.empty())
        throw std::runtime_error(QStringLiteral("Şifre boş: %1").arg(source).toStdString());
    return QString::fromStdString(line);
}

QString promptHidden(const char* prompt) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // tcgetattr fails when standard input is not a terminal; the line is then read with echo left
    // as it is.
    termios old{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only ECHO is cleared: canonical mode stays on, so getline still receives a whole line
        // ended by Enter.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    // The saved settings are restored after reading, so the shell gets its echo back.
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so this newline moves later output off the prompt line.
    std::fputs("\n", stderr);
    return QString::fromStdString(line);
}

QString askPassword() {
    const QString first = promptHidden("İlk kullanıcının şifresi: ");
    // Thanks to the short-circuit, an empty first entry fails at once and the second prompt is
    // never shown.
    if (first.isEmpty() || promptHidden("Şifre (tekrar): ") != first)
        throw std::runtime_error("Şifreler boş ya da birbirinden farklı.");
    return first;
}

// Created empty with mode 0600 before anything secret is written; an existing file is narrowed to it.
void makePrivate(const QString& path) {
    // The file is opened write-only, without O_TRUNC, so an existing Db_Ayar.ini keeps its other
    // entries.
    const QByteArray name = QFile::encodeName(path);
    // The mode 0600 applies only when the file is created; fchmod also narrows a file that already
    // exists, before IniFile writes the password into it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0)
        throw settings::WriteError(path);
    ::close(fd);
}

void writeSettings(const QString& settingsFolder, const QString& folder, const fb::Account* account) {
    const QString path = QDir(settingsFolder).filePath(QStringLiteral("Db_Ayar.ini"));
    // The file is narrowed only when an account is written; an embedded folder's settings keep
    // their current mode.
    if (account)
        makePrivate(path);
    settings::IniFile ini(path);
    // The caller passes the final target, never the temporary path, so the program opens the
    // folder under its lasting name.
    ini.writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), folder);
    if (account) {
        ini.writeString(QStringLiteral("VERITABANI"), QStringLiteral("Kullanici"), account->user);
        ini.writeString(QStringLiteral("VERITABANI"), QStringLiteral("Sifre"), account->password);
    }
}

// The last words: where the settings went and what to type at the login.
void printHowToSignIn(const QString& settingsFolder, const QString& folder, const QString& company,
                      const QString& user) {
    // Without --settings nothing was written, so the exact entry is printed for the user to add by
    // hand.
    if (settingsFolder.isEmpty()) {
        std::printf(
            "Ayar yazılmadı (--settings verilmedi). Programın bu klasörü açması için ayar klasöründeki\n"
            "Db_Ayar.ini dosyasına şunu yazın (kurulu program ~/.config/molvena/Ayarlar/ içine bakar):\n"
            "  [DB_YOL]\n  Veri Tabani Yol=%s\n",
            qPrintable(folder));
    } else {
        // Prints the absolute path, so a relative --settings value still shows where the file
        // went.
        std::printf("Ayarlar yazıldı: %s\n",
                    qPrintable(QDir(settingsFolder).absoluteFilePath(QStringLiteral("Db_Ayar.ini"))));
    }
    std::printf("Giriş: programı açın (molvena); Firma Kodu: %s, Kullanıcı Adı: %s, Şifre: kurulumda verilen "
                "şifre.\n",
                qPrintable(company), qPrintable(user));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    startCommand(app);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Molvena için yeni bir veri klasörü kurar: firma kaydı (FIRMA.FDB), boş firma şablonu\n"
        "(Bos_Data/DATA.FDB), ilk firmanın veri tabanı ve bütün yetkileri olan ilk kullanıcı.\n"
        "Klasör geçici bir adla kurulur ve ancak tamamlanınca yerine taşınır; dolu bir klasöre\n"
        "dokunmaz. --settings verilirse programın okuyacağı Db_Ayar.ini o klasöre yazılır.\n"
        "\n"
        "Program ayarlarını, yanında yazılabilir bir Ayarlar/ klasörü varsa orada (taşınabilir\n"
        "kurulum), yoksa ~/.config/molvena/Ayarlar/ içinde arar.\n"
        "\n"
        "Örnekler:\n"
        "  molvena-setup --data ~/molvena-veri --settings ~/.config/molvena/Ayarlar\n"
        "  molvena-setup --data sunucu:/srv/molvena/klinik --settings Ayarlar \\\n"
        "      --password-file - --admin-password-file /root/sysdba.txt"));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption data(
        "data",
        "Kurulacak veri klasörü (zorunlu). Yerel bir yol ya da sunucudaki bir klasör: "
        "sunucu:/klasör veya sunucu/port:/klasör. Klasör yok ya da boş olmalıdır.",
        "folder");
    const QCommandLineOption settingsDir(
        "settings",
        "Db_Ayar.ini'nin yazılacağı Ayarlar klasörü (yoksa açılır). Verilmezse ayar yazılmaz; "
        "sunucu klasöründe zorunludur, çünkü veri tabanı hesabının şifresi oraya yazılır.",
        "folder");
    const QCommandLineOption company(
        "company", "İlk firmanın kodu; girişte \"Firma Kodu\" (varsayılan: DEMO).", "code", "DEMO");
    const QCommandLineOption title("title", "İlk firmanın ünvanı (varsayılan: Molvena Veteriner Kliniği).",
                                   "text", "Molvena Veteriner Kliniği");
    const QCommandLineOption user("user", "İlk kullanıcının giriş adı (varsayılan: admin).", "name", "admin");
    const QCommandLineOption password(
        "password",
        "İlk kullanıcının şifresi. İşlem listesinde görünür: --password-file daha güvenlidir. "
        "Hiçbiri verilmezse ve bir terminal varsa şifre iki kez sorulur.",
        "password");
    const QCommandLineOption passwordFile(
        "password-file",
        "İlk kullanıcının şifresi bu dosyanın ilk satırında; - ise standart girdiden okunur.", "file");
    const QCommandLineOption fullName("full-name",
                                      "İlk kullanıcının adı soyadı, kayıtların ekleyen/düzenleyen bilgisinde "
                                      "görünür (varsayılan: Yönetici).",
                                      "name", "Yönetici");
    const QCommandLineOption demo("demo", "Firmayı örnek verilerle doldurur: katalog tanımları, hastalar ve "
                                          "klinik kayıtlar (deneme ve eğitim için).");
    const QCommandLineOption patients(
        "patients", "--demo ile yazılacak örnek hasta sayısı (varsayılan: 150).", "n", "150");
    const QCommandLineOption dbUser(
        "db-user",
        "Yalnız sunucu klasörü: programın kendi veri tabanı hesabı; rastgele bir şifreyle açılır, "
        "klasörün veri tabanlarının sahibi olur ve Db_Ayar.ini'ye yazılır (varsayılan: MOLVENA). "
        "Aynı sunucudaki ikinci bir veri klasörü başka bir ad ister.",
        "name", "MOLVENA");
    const QCommandLineOption adminUser(
        "admin-user",
        "Yalnız sunucu klasörü: hesabı açmak için bir kez girilen sunucu yöneticisi "
        "(varsayılan: Db_Ayar.ini'deki hesap, o da yoksa SYSDBA).",
        "name");
    const QCommandLineOption adminPasswordFile(
        "admin-password-file",
        "Yönetici şifresi bu dosyanın ilk satırında; - ise standart girdiden okunur. Verilmezse "
        "Db_Ayar.ini'deki şifre kullanılır. Hiçbir yere yazılmaz.",
        "file");
    p.addOptions({data, settingsDir, company, title, user, password, passwordFile, fullName, demo, patients,
                  dbUser, adminUser, adminPasswordFile});
    // process() handles --help and --version and stops the program on unknown options, before any
    // check below.
    p.process(app);
    // Usage errors exit with 2, while failures during set-up exit with 1 further down.
    if (!p.isSet(data)) {
        std::fprintf(stderr, "--data gerekli.\n");
        return 2;
    }
    const QString folder = p.value(data);
    const bool server = fb::Connection::isServerPath(folder);
    const QString settingsFolder = p.value(settingsDir);
    // A server folder gets a generated account whose password is kept only in Db_Ayar.ini, so
    // without --settings it would be lost.
    if (server && settingsFolder.isEmpty()) {
        std::fprintf(stderr, "Sunucu klasörü için --settings gerekli: hesabın şifresi oraya yazılır.\n");
        return 2;
    }
    // Standard input can give only one line, so two secrets cannot both be read from "-".
    if (p.value(passwordFile) == QLatin1String("-") && p.value(adminPasswordFile) == QLatin1String("-")) {
        std::fprintf(stderr, "Standart girdiden yalnız bir şifre okunabilir.\n");
        return 2;
    }
    // The name is upper-cased, so "molvena" and "MOLVENA" are the same account; it is checked only
    // for server folders, the only ones that use it.
    const QString accountName = p.value(dbUser).toUpper();
    if (server && !data::isValidAccountName(accountName)) {
        std::fprintf(stderr, "Geçersiz hesap adı: %s\n", qPrintable(accountName));
        return 2;
    }

    try {
        QString firstPassword;
        // The first user's password is chosen in this order: --password-file, then --password,
        // then a hidden prompt when standard input is a terminal.
        if (p.isSet(passwordFile))
            firstPassword = readSecret(p.value(passwordFile));
        else if (p.isSet(password))
            firstPassword = p.value(password);
        else if (::isatty(STDIN_FILENO))
            firstPassword = askPassword();
        else
            throw std::runtime_error("--password-file ya da --password gerekli.");

        // The folder is created first, so AppSettings below reads from and Db_Ayar.ini is later
        // written to a folder that exists.
        if (!settingsFolder.isEmpty())
            QDir().mkpath(settingsFolder);
        // An embedded folder uses the account of the settings the program itself will read.
        const settings::AppSettings s(settingsFolder.isEmpty() ? QDir::currentPath() : settingsFolder);
        // This is the account from the settings; for a server folder it is replaced by the newly
        // created account.
        fb::Account account{s.dbUser(), s.dbPassword()};
        // Each part of the administrator can be overridden on its own; whatever is not given falls
        // back to the account in the settings.
        const fb::Account admin{p.isSet(adminUser) ? p.value(adminUser) : s.dbUser(),
                                p.isSet(adminPasswordFile) ? readSecret(p.value(adminPasswordFile))
                                                           : s.dbPassword()};

        // If anything below throws, the destructor of staged removes the temporary folder while
        // the stack unwinds, before the outer catch runs.
        setup::StagedFolder staged(folder);
        // The lock folder travels with the data folder when it is renamed into place.
        if (const QString problem = data::useLockFolderOf(staged.path()); !problem.isEmpty())
            throw std::runtime_error(problem.toStdString());
        // The same HESAP.FDB path inside the temporary folder is used both to create the server
        // account and to drop it again if set-up fails.
        const QString scratch = data::databasePath(staged.path(), QStringLiteral("HESAP.FDB"));
        if (server)
            account = data::createServerAccount(scratch, admin, accountName);
        data::CreatedDataFolder created;
        // This inner try exists only to undo the server account; the exception is then rethrown to
        // the outer handlers.
        try {
            created = data::createDataFolder({staged.path(), account, p.value(company), p.value(title),
                                              p.value(user), firstPassword, p.value(fullName)});
            if (p.isSet(demo)) {
                std::printf("Örnek veriler yükleniyor...\n");
                std::fflush(stdout);
                // --patients is read with toInt, so a value that is not a number becomes 0.
                const qint64 rows = demo::loadDemoData(created.companyDatabase, account,
                                                       {p.value(patients).toInt(), 6}, QDate::currentDate());
                std::printf("%lld örnek kayıt yazıldı.\n", static_cast<long long>(rows));
            }
            // Both the registry and the company database are processed after the demo rows are
            // written, so the keys those rows use are covered as well.
            data::raiseGeneratorsToKeys(data::databasePath(staged.path(), QStringLiteral("FIRMA.FDB")),
                                        account);
            data::raiseGeneratorsToKeys(created.companyDatabase, account);
            // commit comes last, so a failure in any earlier step leaves no folder under the
            // target name; if the rename itself fails, the account is dropped too.
            staged.commit();
        } catch (...) {
            if (server) {
                try {
                    data::dropServerAccount(scratch, admin, accountName);
                } catch (const fb::DbError& e) {
                    std::fprintf(stderr, "%s hesabı kaldırılamadı: %s\n", qPrintable(accountName),
                                 qPrintable(e.text()));
                }
            }
            throw;
        }

        // Settings are written only after the commit, so Db_Ayar.ini never names a folder that did
        // not get finished.
        if (!settingsFolder.isEmpty())
            writeSettings(settingsFolder, staged.target(), server ? &account : nullptr);
        std::printf("Veri klasörü hazır: %s (firma veri tabanı %s)\n", qPrintable(staged.target()),
                    qPrintable(data::companyDatabasePath(staged.target(), created.dataYol)));
        printHowToSignIn(settingsFolder, staged.target(), p.value(company), p.value(user));
    } catch (const fb::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const settings::WriteError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Success is reported only after the folder is in place and every message has been printed.
    return 0;
}
