/*
 * Hashes and verifies login passwords in libsodium's argon2id string format, and makes random
 * passwords from a fixed alphabet.
 */
#include "settings/password_hash.h"

#include "settings/sodium_init.h"

#include <sodium.h>

#include <stdexcept>

namespace settings {

QString hashPassword(const QString& plain) {
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

// Only strings beginning with $argon2 are verified as hashes. Any other stored value matches only
// identical typed text, case included.
bool verifyPassword(const QString& stored, const QString& typed) {
    if (!isPasswordHash(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

QString randomPassword(int length) {
    ensureSodium();
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

} // namespace settings
