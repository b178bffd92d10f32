#pragma once

#include <QString>
#include <QTime>

namespace settings {

// Every setting the program keeps, each with its file, section, key and default in one table.
enum class Setting {
    DataFolder,     // Db_Ayar.ini [DB_YOL] "Veri Tabani Yol"
    DbUser,         // Db_Ayar.ini [VERITABANI] "Kullanici"
    DbPassword,     // Db_Ayar.ini [VERITABANI] "Sifre"
    Remember,       // Acilis.ini [ACILIS] "ANIMSA"
    Company,        // Acilis.ini [ACILIS] "FIRMA"
    UserName,       // Acilis.ini [ACILIS] "KULLANICI"
    StoredPassword, // Acilis.ini [ACILIS] "SIFRE", as written by rememberPassword()
    ShowReminders,  // Acilis.ini [HATIRLATMA] "DURUM"
    ServerWait,     // Db_Ayar.ini [VERITABANI] "Yanit Bekleme": seconds before asking about a silent server
    BackupFolder,   // Db_Ayar.ini [YEDEK] "Klasor": where automatic backups go; empty: none
    BackupKeep,     // Db_Ayar.ini [YEDEK] "Kusak": verified generations kept of each database
    BackupAtSignIn, // Db_Ayar.ini [YEDEK] "Giriste": "True": at most once a day, at sign-in
    BackupAtDayEnd, // Db_Ayar.ini [YEDEK] "Gun Sonunda": "True": when the program ends after "Gun Sonu Saati"
    DayEndTime,     // Db_Ayar.ini [YEDEK] "Gun Sonu Saati": HH:mm
    ExportFormat,   // Acilis.ini [ONIZLEME] "Son Bicim": the preview's last export, by its file suffix
    ExportFolder,   // Acilis.ini [ONIZLEME] "Son Klasor": the folder it went to
    MailServer,     // Db_Ayar.ini [EPOSTA] "Sunucu": the SMTP server's name; empty: no e-mail
    MailPort,       // Db_Ayar.ini [EPOSTA] "Port"
    MailSender,     // Db_Ayar.ini [EPOSTA] "Gonderen": the From address
    MailAccount,    // Db_Ayar.ini [EPOSTA] "Hesap": empty: the server is used without signing in
    MailPassword,   // Db_Ayar.ini [EPOSTA] "Sifre", as written by rememberPassword()
    MailTimeout,    // Db_Ayar.ini [EPOSTA] "Zaman Asimi": seconds a silent server is waited for
};

// The two settings files in one folder. Values are text, returned verbatim; each call reads the
// file afresh, so windows that share a file see each other's writes.
class AppSettings {
  public:
    explicit AppSettings(const QString& settingsFolder);
    // The "Ayarlar" folder next to the program (found without regard to case) when it exists and can
    // be written: a portable copy keeps its settings with it. Otherwise, as for an installed program
    // that cannot write next to itself, "molvena/Ayarlar" in the user's configuration folder
    // (configHome, e.g. ~/.config), created when missing.
    static AppSettings forProgram(const QString& programFolder, const QString& configHome);

    QString folder() const { return m_folder; }
    QString filePath(Setting setting) const;
    QString defaultValue(Setting setting) const;
    // Where a setting is kept, in words a user can follow: the file under "Ayarlar", section and key.
    static QString describe(Setting setting);

    QString value(Setting setting) const;
    // Throws WriteError when the file cannot be written.
    void setValue(Setting setting, const QString& value);

    QString dataFolder() const { return value(Setting::DataFolder); }
    QString dbUser() const { return value(Setting::DbUser); }
    QString dbPassword() const { return value(Setting::DbPassword); }
    QString remember() const { return value(Setting::Remember); }
    QString company() const { return value(Setting::Company); }
    QString userName() const { return value(Setting::UserName); }
    QString storedPassword() const { return value(Setting::StoredPassword); }
    QString showReminders() const { return value(Setting::ShowReminders); }
    // A whole number of seconds above zero; anything else gives the default.
    int serverWaitSeconds() const;
    QString backupFolder() const { return value(Setting::BackupFolder).trimmed(); }
    // A whole number of at least one; anything else gives the default.
    int backupKeep() const;
    bool backupAtSignIn() const;
    bool backupAtDayEnd() const;
    // From this time on a program end counts as the end of the day; unreadable gives the default.
    QTime dayEndTime() const;

    void setRemember(const QString& v) { setValue(Setting::Remember, v); }
    void setCompany(const QString& v) { setValue(Setting::Company, v); }
    void setUserName(const QString& v) { setValue(Setting::UserName, v); }
    void setStoredPassword(const QString& v) { setValue(Setting::StoredPassword, v); }
    void setShowReminders(const QString& v) { setValue(Setting::ShowReminders, v); }

  private:
    QString m_folder;
};

} // namespace settings
