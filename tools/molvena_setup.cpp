// Creates a data folder: the registry, the blank company template, a first company and its first
// administrator; optionally fills the company with demonstration data.
#include "data/data_folder.h"
#include "demo_loader.h"
#include "fb/db_error.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Molvena veri klasörü kurulumu"));
    p.addHelpOption();
    const QCommandLineOption data("data", "Veri klasörü (yerel klasör ya da sunucu:/klasör).", "folder");
    const QCommandLineOption settingsDir("settings", "Db_Ayar.ini yazılacak Ayarlar klasörü.", "folder");
    const QCommandLineOption company("company", "İlk firmanın kodu.", "code", "DEMO");
    const QCommandLineOption title("title", "İlk firmanın ünvanı.", "text", "Molvena Veteriner Kliniği");
    const QCommandLineOption user("user", "İlk kullanıcının adı.", "name", "admin");
    const QCommandLineOption password("password", "İlk kullanıcının şifresi.", "password");
    const QCommandLineOption fullName("full-name", "İlk kullanıcının adı soyadı.", "name", "Yönetici");
    const QCommandLineOption demo("demo", "Firmayı örnek verilerle doldurur.");
    const QCommandLineOption patients("patients", "Örnek hasta sayısı.", "n", "150");
    p.addOptions({data, settingsDir, company, title, user, password, fullName, demo, patients});
    p.process(app);
    if (!p.isSet(data) || !p.isSet(password)) {
        std::fprintf(stderr, "--data ve --password gerekli.\n");
        return 2;
    }
    QString folder = p.value(data);
    if (!fb::Connection::isServerPath(folder))
        folder = QDir(folder).absolutePath();
    try {
        const QString settingsFolder = p.value(settingsDir);
        // The database account comes from the settings the program itself will read.
        if (!settingsFolder.isEmpty())
            QDir().mkpath(settingsFolder);
        const settings::AppSettings s(settingsFolder.isEmpty() ? QDir::currentPath() : settingsFolder);
        const fb::Account account{s.dbUser(), s.dbPassword()};
        const data::CreatedDataFolder created =
            data::createDataFolder({folder, account, p.value(company), p.value(title), p.value(user),
                                    p.value(password), p.value(fullName)});
        if (p.isSet(demo)) {
            const qint64 rows = demo::loadDemoData(created.companyDatabase, account,
                                                   {p.value(patients).toInt(), 6}, QDate::currentDate());
            std::printf("%lld örnek kayıt yazıldı.\n", static_cast<long long>(rows));
        }
        if (!settingsFolder.isEmpty()) {
            settings::IniFile ini(QDir(settingsFolder).filePath(QStringLiteral("Db_Ayar.ini")));
            ini.writeString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), folder);
        }
        std::printf("Veri klasörü hazır: %s (firma veri tabanı %s)\n", qPrintable(folder),
                    qPrintable(created.companyDatabase));
    } catch (const fb::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
