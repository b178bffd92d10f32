/*
 * Helpers that split address lists, strip display names, and encode non-ASCII header text for
 * outgoing mail.
 */
#include "mail/mail_message.h"

#include <QRegularExpression>

namespace mail {

QStringList splitAddresses(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList out;
    // Empty pieces are dropped, so "a@x; ;b@y," gives two addresses.
    for (const QString& part : text.split(separators))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QString bareAddress(const QString& text) {
    // The last brackets are used: "Ad <a@x>" gives "a@x", and text whose '>' does not follow its
    // '<' is returned whole, only trimmed.
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open)
        return text.mid(open + 1, close - open - 1).trimmed();
    return text.trimmed();
}

QByteArray encodedWords(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bool plain = true;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) > 126 || c < 32)
            plain = false;
    if (plain)
        return utf8;
    // Words of at most 75 characters, each holding whole characters.
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // 45 bytes become 60 base64 characters, and with the 12-character wrapper each word stays
        // at 72.
        qsizetype end = qMin(start + 45, utf8.size());
        // Backs off while the byte at the cut is a UTF-8 continuation byte, so each word starts on
        // a character boundary.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

} // namespace mail
