#pragma once
#include "fb/connection.h"
#include <QDateTime>
#include <QString>

namespace data {

struct NewDataFolder {
    QString folder;      // local folder, or "host:/folder" on a server of this machine
    fb::Account account; // database account
    QString companyCode;
    QString companyTitle;
    QString userName;
    QString password; // stored as a hash
    QString fullName;
};

struct CreatedDataFolder {
    QString companyDatabase; // full name of the first company's database
    QString dataYol;         // its base name
};

// Base name of a new company database: year, hour, minutes, seconds ("2024_14_05_09").
QString newDatabaseName(const QDateTime& when);
// File name of a company database: the data folder, the base name and ".Fdb".
QString companyDatabasePath(const QString& dataFolder, const QString& dataYol);

// The record of the notices sent to the owners, a database beside the company's:
// "<company file>_BILDIRIM.FDB".
QString noticeDatabasePath(const QString& companyDatabase);

// Removes a database the program has just made and nothing names: the file itself here, or through
// the server, which drops it, in a folder on a server. One the server will not open stays there.
void removeDatabase(const QString& database, const fb::Account& account);

// FIRMA.FDB, the blank template Bos_Data/DATA.FDB, a first company on a copy of the template and a
// first user with every right.
CreatedDataFolder createDataFolder(const NewDataFolder& request);

// Moves every generator GEN_<table>_ID up to the highest ID of its table (the registry's one
// generator serves KULLANICI too), so that a new row never meets a key that is already taken.
void raiseGeneratorsToKeys(const QString& database, const fb::Account& account);

// Adds a user; rights are "True" or "False" in the order EKLE, SIL, DEGISTIR, INCELE, YONETICI.
void addUser(const QString& registryDatabase, const fb::Account& account, const QString& userName,
             const QString& password, const QString& fullName, const QStringList& rights);

} // namespace data
