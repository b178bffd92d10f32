#pragma once
#include "fb/connection.h"
#include <QString>

namespace data {

// The program's own account on a Firebird server, so that workstations do not sign in to the
// databases as the server's administrator. User management needs an administrator's attachment
// to some database: `scratchDatabase` (server notation) is created for that and dropped again.

// Upper case, a letter then letters, digits or "_", at most 31 characters, not SYSDBA.
bool isValidAccountName(const QString& name);

// Creates the account with a random password and the right to create databases. Throws DbError when
// the name is taken or the administrator is refused.
fb::Account createServerAccount(const QString& scratchDatabase, const fb::Account& admin,
                                const QString& name);

// Takes the right back and removes the account.
void dropServerAccount(const QString& scratchDatabase, const fb::Account& admin, const QString& name);

} // namespace data
