/*
 * Maps each Setting to its INI file, section, key and default through one table indexed by the
 * enum. Each read or write goes through a new IniFile. entryOf() is the single lookup every
 * accessor uses. The typed getters parse the text and fall back to the table's default when the
 * value is unreadable or out of range.
 */
#include "settings/app_settings.h"

#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <unistd.h>

namespace settings {

namespace {

// One row of the settings table. Its strings are Latin-1 literals, converted with fromLatin1 where
// they are used.
struct Entry {
    Setting setting;
    const char* file;
    const char* section;
    const char* key;
    const char* fallback;
};

constexpr const char* kDbFile = "Db_Ayar.ini";
constexpr const char* kStartFile = "Acilis.ini";

// The database account is the documented default of the data folders that setup creates.
constexpr Entry kEntries[] = {
    {Setting::DataFolder, kDbFile, "DB_YOL", "Veri Tabani Yol", ""},
    {Setting::DbUser, kDbFile, "VERITABANI", "Kullanici", "SYSDBA"},
    {Setting::DbPassword, kDbFile, "VERITABANI", "Sifre", "pinecones"},
    {Setting::Remember, kStartFile, "ACILIS", "ANIMSA", ""},
    {Setting::Company, kStartFile, "ACILIS", "FIRMA", ""},
    {Setting::UserName, kStartFile, "ACILIS", "KULLANICI", ""},
    {Setting::StoredPassword, kStartFile, "ACILIS", "SIFRE", ""},
    {Setting::ShowReminders, kStartFile, "HATIRLATMA", "DURUM", ""},
    {Setting::ServerWait, kDbFile, "VERITABANI", "Yanit Bekleme", "15"},
    {Setting::BackupFolder, kDbFile, "YEDEK", "Klasor", ""},
    {Setting::BackupKeep, kDbFile, "YEDEK", "Kusak", "7"},
    {Setting::BackupAtSignIn, kDbFile, "YEDEK", "Giriste", "False"},
    {Setting::BackupAtDayEnd, kDbFile, "YEDEK", "Gun Sonunda", "False"},
    {Setting::DayEndTime, kDbFile, "YEDEK", "Gun Sonu Saati", "17:00"},
    {Setting::ExportFormat, kStartFile, "ONIZLEME", "Son Bicim", "pdf"},
    {Setting::ExportFolder, kStartFile, "ONIZLEME", "Son Klasor", ""},
    {Setting::MailServer, kDbFile, "EPOSTA", "Sunucu", ""},
    {Setting::MailPort, kDbFile, "EPOSTA", "Port", "25"},
    {Setting::MailSender, kDbFile, "EPOSTA", "Gonderen", ""},
    {Setting::MailAccount, kDbFile, "EPOSTA", "Hesap", ""},
    {Setting::MailPassword, kDbFile, "EPOSTA", "Sifre", ""},
    {Setting::MailTimeout, kDbFile, "EPOSTA", "Zaman Asimi", "60"},
};

// Rows are found by position, so kEntries must list the settings in the enum's order. The
// static_assert catches a missing or extra row at compile time, and the Q_ASSERT catches a
// misplaced row in debug builds.
const Entry& entryOf(Setting setting) {
    static_assert(std::size(kEntries) == static_cast<size_t>(Setting::MailTimeout) + 1);
    const Entry& e = kEntries[static_cast<int>(setting)];
    Q_ASSERT(e.setting == setting);
    return e;
}

} // namespace

AppSettings::AppSettings(const QString& settingsFolder) : m_folder(settingsFolder) {}

AppSettings AppSettings::forProgram(const QString& programFolder, const QString& configHome) {
    // findFileIgnoringCase keeps the given spelling when nothing matches, so a missing folder
    // yields a path that isDir() then rejects.
    const QString portable = findFileIgnoringCase(programFolder, QStringLiteral("Ayarlar"));
    // access() rather than the permission bits: it also sees a read-only file system.
    if (QFileInfo(portable).isDir() && ::access(QFile::encodeName(portable).constData(), W_OK) == 0)
        return AppSettings(portable);
    const QString own = QDir(configHome).filePath(QStringLiteral("molvena/Ayarlar"));
    QDir().mkpath(own); // remembered logins are written here; a failure shows when writing
    return AppSettings(own);
}

QString AppSettings::filePath(Setting setting) const {
    return findFileIgnoringCase(m_folder, QString::fromLatin1(entryOf(setting).file));
}

QString AppSettings::defaultValue(Setting setting) const {
    return QString::fromLatin1(entryOf(setting).fallback);
}

QString AppSettings::describe(Setting setting) {
    const Entry& e = entryOf(setting);
    return QStringLiteral("Ayarlar/%1 dosyasının [%2] bölümündeki \"%3\" anahtarı")
        .arg(QString::fromLatin1(e.file), QString::fromLatin1(e.section), QString::fromLatin1(e.key));
}

// A missing file, section or key gives the table's default, since an unreadable file leaves
// IniFile with no lines.
QString AppSettings::value(Setting setting) const {
    const Entry& e = entryOf(setting);
    return IniFile(filePath(setting))
        .readString(QString::fromLatin1(e.section), QString::fromLatin1(e.key), defaultValue(setting));
}

// Example: "0", "-5" or "abc" give the default 15, and " 30 " gives 30 after trimming.
int AppSettings::serverWaitSeconds() const {
    bool ok = false;
    const int seconds = value(Setting::ServerWait).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : defaultValue(Setting::ServerWait).toInt();
}

int AppSettings::backupKeep() const {
    bool ok = false;
    const int n = value(Setting::BackupKeep).trimmed().toInt(&ok);
    return ok && n > 0 ? n : defaultValue(Setting::BackupKeep).toInt();
}

// Only the word True turns this on, in any case and with spaces around it ignored. "1" or "yes"
// read as false.
bool AppSettings::backupAtSignIn() const {
    return value(Setting::BackupAtSignIn).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool AppSettings::backupAtDayEnd() const {
    return value(Setting::BackupAtDayEnd).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The format H:mm accepts "7:05" and "17:00", but "17" alone fails and gives the default 17:00.
QTime AppSettings::dayEndTime() const {
    const QTime t = QTime::fromString(value(Setting::DayEndTime).trimmed(), QStringLiteral("H:mm"));
    return t.isValid() ? t : QTime::fromString(defaultValue(Setting::DayEndTime), QStringLiteral("H:mm"));
}

// The file is read anew just before the write, so values written elsewhere since this object was
// made are kept. A WriteError from IniFile reaches the caller unchanged.
void AppSettings::setValue(Setting setting, const QString& value) {
    const Entry& e = entryOf(setting);
    IniFile(filePath(setting)).writeString(QString::fromLatin1(e.section), QString::fromLatin1(e.key), value);
}

} // namespace settings
