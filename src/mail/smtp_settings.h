#pragma once

#include <QString>

namespace settings {
class AppSettings;
}

namespace mail {

// The SMTP server the program sends through, kept with the other settings of this workstation; the
// account's password is kept encrypted as the remembered sign-in password is.
struct SmtpSettings {
    QString server;
    int port = 25;
    QString sender;  // the From address, "Ad <adres>" or the address alone
    QString account; // empty: no sign-in
    QString password;
    int timeoutSeconds = 60;

    bool isSet() const { return !server.trimmed().isEmpty() && !sender.trimmed().isEmpty(); }
    bool operator==(const SmtpSettings&) const = default;
};

SmtpSettings loadSmtpSettings(const settings::AppSettings& store);
// Throws settings::WriteError when the file or the password's key cannot be written.
void saveSmtpSettings(settings::AppSettings& store, const SmtpSettings& smtp);

// Where the user sets the server, for the message shown when it is missing.
QString whereToSet();

} // namespace mail
