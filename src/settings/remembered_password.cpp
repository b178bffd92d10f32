/*
 * Stores the passwords a user asks to remember, encrypted with libsodium's secretbox under a
 * random key kept in remember.key. The result is written as text in a 64-symbol alphabet that fits
 * an INI line. rememberPassword() reads or creates the key, then seals the UTF-8 text with a fresh
 * nonce. recallPassword() reverses this and returns empty text on any mismatch.
 * EncodeRememberedPassword and DecodeRememberedPassword use the same text encoding with no key.
 */
#include "settings/remembered_password.h"

#include "settings/ini_file.h"
#include "settings/sodium_init.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <array>

namespace settings {

namespace {

// Letters, digits and two marks: nothing an INI line treats specially.
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._";
// Sixty-four symbols plus the terminating null, so each symbol carries exactly six bits.
static_assert(sizeof(kAlphabet) == 65);

int alphabetIndex(QChar c) {
    static const std::array<signed char, 128> table = [] {
        std::array<signed char, 128> t;
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    return c.unicode() < 128 ? table[c.unicode()] : -1;
}

// Bits enter buffer eight at a time and leave six at a time, most significant first. The mask
// keeps buffer at 13 bits or fewer. Example: three bytes give exactly four symbols, while one byte
// gives one symbol plus two bits padded with zeros into a second.
QString encodeBytes(const QByteArray& bytes) {
    QString out;
    out.reserve((bytes.size() * 8 + 5) / 6);
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(kAlphabet[(buffer >> bits) & 63]);
        }
        buffer &= (1u << bits) - 1;
    }
    if (bits > 0)
        out += QLatin1Char(kAlphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

// Stops at the first character outside the alphabet and drops leftover bits under eight. Example:
// two symbols give twelve bits, which is one byte plus four discarded bits.
QByteArray decodeBytes(const QString& encoded) {
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : encoded) {
        const int index = alphabetIndex(c);
        if (index < 0)
            break;
        buffer = (buffer << 6) | static_cast<quint32>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
            buffer &= (1u << bits) - 1;
        }
    }
    return out;
}

QString g_keyFolder;

QString keyFolder() {
    if (!g_keyFolder.isEmpty())
        return g_keyFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/molvena");
}

QByteArray readKey() {
    QFile file(rememberKeyPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading one byte past the key size tells a longer file apart from a key of the right length.
    const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

QByteArray createKey() {
    const QString folder = keyFolder();
    const QString path = rememberKeyPath();
    // The parent path is made first, so that mkdir can give the key folder itself owner-only
    // permissions.
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A key of the wrong size cannot decrypt anything; replace it.
    QFile::remove(path);

    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    QFile file(path);
    // NewOnly fails when the file already exists. Two processes racing here then share the first
    // one's key.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        // Another process may have created it just now.
        const QByteArray theirs = readKey();
        if (theirs.isEmpty())
            throw WriteError(path);
        return theirs;
    }
    if (file.write(key) != key.size() || !file.flush()) {
        file.remove();
        throw WriteError(path);
    }
    return key;
}

const unsigned char* bytesOf(const QByteArray& a, qsizetype offset = 0) {
    return reinterpret_cast<const unsigned char*>(a.constData() + offset);
}

} // namespace

// Text with any character above 255 does not fit Latin-1, so it is encoded as UTF-8. Otherwise
// each character becomes one byte.
QString EncodeRememberedPassword(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 255)
            return encodeBytes(text.toUtf8());
    }
    return encodeBytes(text.toLatin1());
}

QString DecodeRememberedPassword(const QString& encoded) {
    return QString::fromLatin1(decodeBytes(encoded));
}

void setRememberKeyFolder(const QString& folder) {
    g_keyFolder = folder;
}

QString rememberKeyPath() {
    return keyFolder() + QStringLiteral("/remember.key");
}

// Empty text gives an empty result without reading or creating the key.
QString rememberPassword(const QString& plain) {
    if (plain.isEmpty())
        return {};
    ensureSodium();
    QByteArray key = readKey();
    if (key.isEmpty())
        key = createKey();

    const QByteArray message = plain.toUtf8();
    // The box holds the nonce, then the MAC and ciphertext that crypto_secretbox_easy writes after
    // it.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                   Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, bytesOf(message), message.size(), out,
                          bytesOf(key));
    sodium_memzero(key.data(), key.size());
    return encodeBytes(box);
}

QString recallPassword(const QString& stored) {
    const QByteArray box = decodeBytes(stored);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Only the exact text we wrote is accepted: no foreign tail, no altered filler bits.
    if (box.size() <= overhead || encodeBytes(box) != stored)
        return {};
    ensureSodium();
    QByteArray key = readKey();
    if (key.isEmpty())
        return {};

    // Decrypts everything after the nonce. A wrong key or altered bytes make open_easy fail, which
    // gives an empty result.
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const int failed = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(message.data()), bytesOf(box, crypto_secretbox_NONCEBYTES),
        box.size() - crypto_secretbox_NONCEBYTES, bytesOf(box), bytesOf(key));
    sodium_memzero(key.data(), key.size());
    if (failed)
        return {};
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), message.size());
    return plain;
}

} // namespace settings
