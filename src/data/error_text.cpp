/*
 * Turns a database engine failure into one Turkish sentence for the user, and reports a missing or
 * empty data folder setting. explain tests groups of engine status codes in a fixed order, and the
 * first group that matches decides the sentence; some groups are refined by the operating system's
 * error number and by phrases in the server's text. Helpers take the file or folder name from the
 * error's database name or from the server's message, and name the settings through
 * AppSettings::describe. dataFolderSettingProblem checks the settings file and its data folder
 * key, and shows setupCommand's command for making them.
 */
#include "data/error_text.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "settings/app_settings.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace data {

namespace {

using settings::AppSettings;
using settings::Setting;

// Engine status codes (ibase.h); only this list decides which sentence a failure gets.
constexpr qint64 kBadDbFormat = 335544323;
constexpr qint64 kDeadlock = 335544336;
constexpr qint64 kIoError = 335544344;
constexpr qint64 kLockConflict = 335544345;
constexpr qint64 kNoPriv = 335544352;
constexpr qint64 kUnavailable = 335544375;
constexpr qint64 kWrongOds = 335544379;
constexpr qint64 kConnectReject = 335544421;
constexpr qint64 kUpdateConflict = 335544451;
constexpr qint64 kLogin = 335544472;
constexpr qint64 kShutdown = 335544528;
constexpr qint64 kConnLost = 335544648;
constexpr qint64 kNetworkError = 335544721;
constexpr qint64 kNetConnectErr = 335544722;
constexpr qint64 kNetConnectListenErr = 335544723;
constexpr qint64 kNetReadErr = 335544726;
constexpr qint64 kNetWriteErr = 335544727;
constexpr qint64 kIoOpenErr = 335544734;
constexpr qint64 kIoAccessErr = 335544739;
constexpr qint64 kLostDbConnection = 335544741;
constexpr qint64 kAttShutdown = 335544856;
constexpr qint64 kConcurrentTransaction = 335544878;
constexpr qint64 kInstanceConflict = 335544984;
constexpr qint64 kAlreadyOpened = 335545107; // the file's lock is held by another program or engine
constexpr qint64 kTransliterationFailed = 335544565;
constexpr qint64 kReadOnlyDatabase = 335544765;
constexpr qint64 kDateRangeExceeded = 335544810;
constexpr qint64 kDatetimeRangeExceeded = 335544913;
constexpr qint64 kIoCreateErr = 335544733;
constexpr qint64 kIoWriteErr = 335544737;
constexpr qint64 kSysRequest = 335544373; // "operating system directive ... failed" (the lock folder's files)

// True as soon as the error carries one of the codes; false for an empty list.
bool hasAny(const fb::DbError& e, std::initializer_list<qint64> codes) {
    for (qint64 c : codes)
        if (e.hasCode(c))
            return true;
    return false;
}

QString dataFolderKey() {
    return AppSettings::describe(Setting::DataFolder);
}

QString accountKeys() {
    return QStringLiteral("%1 ve %2")
        .arg(AppSettings::describe(Setting::DbUser), AppSettings::describe(Setting::DbPassword));
}

// The file the engine tried: the name the program asked for, else the one in the server's text.
QString fileOf(const fb::DbError& e) {
    // The name the program passed takes precedence over parsing the server's text.
    if (!e.database().isEmpty())
        return e.database();
    const qsizetype open = e.text().indexOf(QLatin1String("for file \""));
    if (open < 0)
        return {};
    // Ten is the length of `for file "`, so the name starts after the opening quote. Example: `...
    // for file "/d/X.FDB"` gives "/d/X.FDB". With no closing quote the length is negative and mid
    // returns the rest of the text.
    const qsizetype from = open + 10;
    return e.text().mid(from, e.text().indexOf(u'"', from) - from);
}

QString localFolderOf(const QString& file) {
    // Empty for a server path, so the callers' local folder checks are skipped for files on a
    // server.
    if (file.isEmpty() || fb::Connection::isServerPath(file))
        return {};
    return QFileInfo(file).absolutePath();
}

// The first quoted text of the server's message (the character a transliteration met).
QString quoted(const QString& text) {
    const qsizetype open = text.indexOf(u'"');
    // A single quote with no closing one gives an empty string, and the message then names no
    // character.
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
    return close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

// The database the server names in "... access to database <file>" (a file it may not write).
QString deniedDatabase(const fb::DbError& e) {
    if (!e.database().isEmpty())
        return e.database();
    const QLatin1String marker("access to database ");
    const qsizetype at = e.text().indexOf(marker);
    if (at < 0)
        return {};
    // Takes the first line after the marker, trimmed. Example: "...access to database
    // /d/X.FDB\n..." gives "/d/X.FDB".
    return e.text().mid(at + marker.size()).section(u'\n', 0, 0).trimmed();
}

// Any one sign is enough: the OS error number, the engine's access code, or the system's own
// phrase in the text.
bool permissionDenied(const fb::DbError& e) {
    return e.osError() == EACCES || e.osError() == EPERM || e.hasCode(kIoAccessErr) ||
           e.text().contains(QLatin1String("Permission denied"));
}

bool missingFile(const fb::DbError& e) {
    return e.osError() == ENOENT || e.osError() == ENOTDIR ||
           e.text().contains(QLatin1String("No such file or directory"));
}

// The folder part of a database name, a server's ("host:/folder/X.FDB") included.
QString folderPart(const QString& file) {
    // Example: "host:/folder/X.FDB" drops the host and gives "/folder"; a local "/d/X.FDB" gives
    // "/d".
    const QString path = fb::Connection::isServerPath(file) ? file.section(u':', 1) : file;
    return QFileInfo(path).path();
}

// A database file that may be read but not written, or a folder where none may be made.
QString readOnlyText(const QString& file, bool creating) {
    const QString local = localFolderOf(file);
    // The folder sentence is used when creating, or when a local folder exists but cannot be
    // written. A server path leaves local empty, so it gets the file sentence unless creating.
    if (creating || (!local.isEmpty() && QFileInfo(local).isDir() && !QFileInfo(local).isWritable()))
        return QStringLiteral("Veri klasörüne yazılamıyor: %1 klasörüne yazma izni yok, bu yüzden %2 "
                              "dosyası %3. Klasörün yazma iznini denetleyin (sunucuda Firebird sunucusunun "
                              "kullanıcısı da yazabilmelidir); veri klasörü %4 ile belirlenir.")
            .arg(folderPart(file), file,
                 creating ? QStringLiteral("oluşturulamıyor") : QStringLiteral("yazılamıyor"),
                 dataFolderKey());
    return QStringLiteral("Veri tabanı dosyasına yazılamıyor: %1 dosyası salt okunur (yazma izni yok). "
                          "Dosyanın ve klasörünün yazma iznini denetleyin (sunucuda Firebird sunucusunun "
                          "kullanıcısı da yazabilmelidir); veri klasörü %2 ile belirlenir.")
        .arg(file, dataFolderKey());
}

bool noSpace(const fb::DbError& e) {
    return e.osError() == ENOSPC || e.osError() == EDQUOT ||
           e.text().contains(QLatin1String("No space left on device")) ||
           e.text().contains(QLatin1String("Disk quota exceeded"));
}

// `file` a database file, or a folder when `isFolder`.
QString noSpaceText(const QString& file, bool isFolder = false) {
    // With isFolder the path is named as given; otherwise its folder part is named.
    const bool onServer = fb::Connection::isServerPath(file);
    return QStringLiteral("Diskte yer kalmadı: %1 %2. %3 yer açın (eski yedekleri ve gereksiz dosyaları "
                          "başka bir diske taşıyın ya da silin), sonra yeniden deneyin; son işlem "
                          "kaydedilmemiş olabilir.")
        .arg(isFolder ? file : folderPart(file),
             onServer ? QStringLiteral("klasörüne (sunucuda) yazılamıyor")
                      : QStringLiteral("klasörüne yazılamıyor"),
             onServer ? QStringLiteral("Sunucunun bu klasörün bulunduğu diskinde")
                      : QStringLiteral("Bu klasörün bulunduğu diskte"));
}

// The folder the engine names on the last line of an operating-system failure: its lock folder, or
// a lock file in it.
QString namedFolder(const fb::DbError& e) {
    // Takes the last line of the text, without a leading '-', and accepts only an absolute path. A
    // trailing slash names the folder itself and anything else names the file's parent:
    // "/d/.lock/" and "/d/.lock/f" both give "/d/.lock".
    QString path = e.text().section(u'\n', -1).trimmed();
    if (path.startsWith(u'-'))
        path.remove(0, 1);
    if (!path.startsWith(u'/'))
        return {};
    return path.endsWith(u'/') ? path.chopped(1) : QFileInfo(path).path();
}

QString sysRequestText(const fb::DbError& e) {
    const QString folder = namedFolder(e);
    // A full disk is reported as such only when a folder could be named; otherwise the lock folder
    // sentences below are used.
    if (noSpace(e) && !folder.isEmpty())
        return noSpaceText(folder, true);
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(": %1").arg(folder);
    if (permissionDenied(e))
        return QStringLiteral("Veri tabanı kilit klasörü kullanılamıyor%1 (izin yok). Programı kullanan her "
                              "kullanıcı bu klasöre ve içindeki dosyalara yazabilmelidir: izinlerini "
                              "düzeltin ya da programı kimse kullanmıyorken klasörü silin, program onu "
                              "yeniden açar.")
            .arg(where);
    return QStringLiteral("Veri tabanı kilit klasörü kullanılamıyor%1. Programı kapatıp yeniden açın; sorun "
                          "sürerse programı kimse kullanmıyorken bu klasörü silin, program onu yeniden "
                          "açar.")
        .arg(where);
}

// Checked in this order: a full disk, no permission, a missing file or folder, an open failure or
// any OS error, and finally a short read.
QString ioText(const fb::DbError& e) {
    const QString file = fileOf(e);
    if (noSpace(e))
        return noSpaceText(file);
    if (permissionDenied(e))
        return QStringLiteral("Veri tabanı dosyası okunamıyor: %1 için izin yok. Dosyanın ve klasörünün "
                              "izinlerini denetleyin (sunucuda Firebird sunucusunun kullanıcısı da "
                              "okuyup yazabilmelidir). Veri klasörü %2 ile belirlenir.")
            .arg(file, dataFolderKey());
    if (missingFile(e)) {
        const QString folder = localFolderOf(file);
        // A server file gives an empty folder and falls through to the missing-file sentence.
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            return QStringLiteral("Veri klasörü bulunamadı: %1 yok. %2 doğru klasörü göstermeli; "
                                  "klasör taşındıysa bu anahtarı düzeltin.")
                .arg(folder, dataFolderKey());
        return QStringLiteral("Veri tabanı dosyası bulunamadı: %1. Dosyanın veri klasöründe olduğunu ve "
                              "%2 ile doğru klasörün yazıldığını denetleyin.")
            .arg(file, dataFolderKey());
    }
    if (e.hasCode(kIoOpenErr) || e.osError() != 0)
        return QStringLiteral("Veri tabanı dosyası açılamıyor: %1. Dosyanın bir klasör değil, okunabilir "
                              "bir veri tabanı dosyası olduğunu denetleyin; veri klasörü %2 ile "
                              "belirlenir.")
            .arg(file, dataFolderKey());
    // A short read: the file is shorter than its own header says, so it is no database (or damaged).
    return QStringLiteral("%1 geçerli bir veri tabanı dosyası değil ya da bozuk. %2 doğru klasörü "
                          "göstermeli; dosya bozulduysa yedekten geri yükleyin.")
        .arg(file, dataFolderKey());
}

// The set-up tool as the user can start it: by name when installed on the PATH, else beside the program.
QString setupCommand() {
    // The bare name is used only when the PATH lookup resolves to the same file as the one beside
    // the program. Otherwise the copy beside the program is used if it can run, else the bare
    // name.
    const QString name = QStringLiteral("molvena-setup");
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
    if (QFileInfo(QStandardPaths::findExecutable(name)).canonicalFilePath() ==
        QFileInfo(beside).canonicalFilePath())
        return name;
    return QFileInfo(beside).isExecutable() ? beside : name;
}

} // namespace

// The order decides when an error carries several codes. Conflicts come first, then a timeout,
// refused and lost connections, the login, a character, a date, and the read-only cases before the
// general privilege case. The I/O code is checked last, so a more specific code carried with it
// wins. Returns empty when nothing matches.
QString explain(const fb::DbError& e) {
    if (hasAny(e, {kLockConflict, kDeadlock, kUpdateConflict, kConcurrentTransaction}))
        return QStringLiteral("Kayıt başka bir kullanıcı tarafından kullanılıyor. Diğer kullanıcı "
                              "kaydı bırakınca yeniden deneyin.");
    // The timeout is checked before the lost-connection codes, so a call that timed out gets the
    // sentence that names its seconds.
    if (e.timeoutSeconds() > 0)
        return QStringLiteral("Veri tabanı sunucusu %1 saniye içinde yanıt vermedi. Sunucunun çalıştığını "
                              "ve ağ bağlantısını denetleyip yeniden deneyin.")
            .arg(e.timeoutSeconds());
    if (hasAny(e, {kNetConnectErr, kNetConnectListenErr, kConnectReject, kUnavailable}))
        return QStringLiteral("Veri tabanı sunucusuna bağlanılamadı. Sunucunun açık olduğunu, veri "
                              "klasöründeki sunucu adını (%1) ve ağ bağlantısını denetleyin.")
            .arg(dataFolderKey());
    if (hasAny(e, {kNetReadErr, kNetWriteErr, kNetworkError, kConnLost, kLostDbConnection, kAttShutdown,
                   kShutdown}))
        return QStringLiteral("Veri tabanı bağlantısı koptu. Son işlem kaydedilmemiş olabilir: programı "
                              "kapatıp yeniden açın; sorun sürerse sunucuyu ve ağ bağlantısını denetleyin.");
    if (e.hasCode(kLogin))
        return QStringLiteral("Veri tabanı hesabı kabul edilmedi: kullanıcı adı ya da şifresi yanlış. "
                              "%1 denetlenmeli.")
            .arg(accountKeys());
    if (e.hasCode(kTransliterationFailed)) {
        const QString character = quoted(e.text());
        // When the server's text quotes no character, the sentence leaves the character out.
        return QStringLiteral("Yazılan metindeki %1karakter Türkçe kod sayfasında yok, bu yüzden "
                              "saklanamaz. Bu karakteri silip yeniden deneyin.")
            .arg(character.isEmpty() ? QString() : QStringLiteral("\"%1\" ").arg(character));
    }
    if (hasAny(e, {kDateRangeExceeded, kDatetimeRangeExceeded}))
        return QStringLiteral("Tarih saklanabilecek aralığın dışında: 31.12.9999 tarihinden sonraki bir "
                              "tarih saklanamaz. Tarihi ve tarihe eklenen gün sayısını denetleyin.");
    // A refused read-write access means a file that can only be read. It is tested here, before
    // the general privilege case further down, which would otherwise take it.
    if (e.hasCode(kNoPriv) && e.text().contains(QLatin1String("read-write access to database")))
        return readOnlyText(deniedDatabase(e), false);
    if (e.hasCode(kReadOnlyDatabase))
        return readOnlyText(fileOf(e), false);
    // A failure to create a file points at the folder; a failure to write goes to readOnlyText,
    // which decides between the file and its folder.
    if (hasAny(e, {kIoCreateErr, kIoWriteErr}) && permissionDenied(e))
        return readOnlyText(fileOf(e), e.hasCode(kIoCreateErr));
    if (e.hasCode(kNoPriv))
        return QStringLiteral("Veri tabanı hesabının bu işlem için yetkisi yok. %1 veri tabanlarının sahibi "
                              "olan hesabı göstermeli; sistem yöneticinize başvurun.")
            .arg(AppSettings::describe(Setting::DbUser));
    if (hasAny(e, {kInstanceConflict, kAlreadyOpened}))
        return QStringLiteral(
                   "Bu veri tabanı başka bir program tarafından kullanılıyor: %1. Dosyayı açık tutan "
                   "programı (başka bir veri tabanı aracı, yedekleme ya da kopyalama) kapatıp "
                   "yeniden deneyin. Birden fazla program aynı veri tabanında çalışacaksa veri "
                   "klasörü bir Firebird sunucusu üzerinden (sunucu:/klasör) tanımlanmalıdır: %2.")
            .arg(fileOf(e), dataFolderKey());
    if (e.hasCode(kSysRequest))
        return sysRequestText(e);
    if (hasAny(e, {kBadDbFormat, kWrongOds}))
        return QStringLiteral("%1 geçerli bir veri tabanı dosyası değil. %2 doğru klasörü göstermeli; "
                              "dosya bozulduysa yedekten geri yükleyin.")
            .arg(fileOf(e), dataFolderKey());
    if (e.hasCode(kIoError))
        return ioText(e);
    return {};
}

// Checks only that the settings file exists and that the data folder key is not blank; whether the
// folder itself exists is left to opening the database.
QString dataFolderSettingProblem(const AppSettings& s) {
    const QString file = s.filePath(Setting::DataFolder);
    if (!QFileInfo::exists(file))
        return QStringLiteral("Ayar dosyası bulunamadı: %1. Yeni bir veri klasörü kurup bu dosyayı yazmak "
                              "için şu komutu çalıştırın: %2 --data ~/molvena-veri --settings %3 . Var olan "
                              "bir veri klasörü için bu dosyaya %4 olarak yazın (örnek: Veri Tabani "
                              "Yol=/srv/molvena/veri).")
            .arg(file, setupCommand(), s.folder(), dataFolderKey());
    if (s.dataFolder().trimmed().isEmpty())
        return QStringLiteral("Veri klasörü yazılmamış: %1 boş. Veri klasörünü bu anahtara yazın "
                              "(ayar dosyası: %2).")
            .arg(dataFolderKey(), file);
    return {};
}

} // namespace data
