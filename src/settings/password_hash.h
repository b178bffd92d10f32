#pragma once

#include <QString>

namespace settings {

// An argon2id hash string of the password (libsodium's interactive limits).
QString hashPassword(const QString& plain);
// A stored hash is verified; any other stored value is an older plain-text password, compared exactly.
bool verifyPassword(const QString& stored, const QString& typed);
bool isPasswordHash(const QString& stored);
// Letters and digits drawn from the system's random source, safe to write into a statement or INI file.
QString randomPassword(int length);

} // namespace settings
