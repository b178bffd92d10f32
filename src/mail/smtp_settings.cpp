/*
 * Reads and writes the workstation's SMTP settings through the application settings store. Text
 * fields are trimmed on the way in and on the way out, and the password passes through
 * recallPassword on load and rememberPassword on save. A port or time-out that is missing, not a
 * number, zero or negative falls back to the store's own default for that setting.
 */
#include "mail/smtp_settings.h"

#include "settings/app_settings.h"
#include "settings/remembered_password.h"

namespace mail {

namespace {

// Parses the trimmed text: "587" gives 587, while "", "abc", "0" and "-5" all give `fallback`.
int positive(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

} // namespace

SmtpSettings loadSmtpSettings(const settings::AppSettings& store) {
    using settings::Setting;
    SmtpSettings s;
    s.server = store.value(Setting::MailServer).trimmed();
    // When the saved port is unusable, the store's default replaces the struct's own default of
    // 25.
    s.port = positive(store.value(Setting::MailPort), store.defaultValue(Setting::MailPort).toInt());
    s.sender = store.value(Setting::MailSender).trimmed();
    s.account = store.value(Setting::MailAccount).trimmed();
    s.password = settings::recallPassword(store.value(Setting::MailPassword));
    s.timeoutSeconds =
        positive(store.value(Setting::MailTimeout), store.defaultValue(Setting::MailTimeout).toInt());
    return s;
}

void saveSmtpSettings(settings::AppSettings& store, const SmtpSettings& smtp) {
    using settings::Setting;
    store.setValue(Setting::MailServer, smtp.server.trimmed());
    store.setValue(Setting::MailPort, QString::number(smtp.port));
    store.setValue(Setting::MailSender, smtp.sender.trimmed());
    store.setValue(Setting::MailAccount, smtp.account.trimmed());
    store.setValue(Setting::MailPassword, settings::rememberPassword(smtp.password));
    store.setValue(Setting::MailTimeout, QString::number(smtp.timeoutSeconds));
}

// Turkish text for the user that names the definitions menu and the mail settings window where the
// server and sender are entered.
QString whereToSet() {
    return QStringLiteral(
        "E-posta gönderebilmek için e-posta sunucusu tanımlanmalıdır: \"Tanımlar\" menüsündeki "
        "\"E-Posta Ayarları\" penceresinden sunucuyu ve gönderen adresini giriniz.");
}

} // namespace mail
