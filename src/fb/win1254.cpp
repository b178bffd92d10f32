/*
 * Converts between this code page's bytes and UTF-16 through one 256-entry table built at compile
 * time. decode indexes the table byte by byte. encode and firstForeign share byteOf, which looks
 * up the reverse mapping. Each byte maps to one UTF-16 unit, so the output of either direction is
 * as long as its input.
 */
#include "fb/win1254.h"
#include "fb/db_error.h"
#include <array>

namespace fb::win1254 {

namespace {

// 0x80-0x9F: the code page's own characters; holes keep the C1 control of the same code, so every
// byte reads back as itself.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

constexpr std::array<char16_t, 256> makeTable() {
    // The table starts as the identity, and then the 0x80-0x9F block and six upper slots are
    // overridden.
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = char16_t(i);
    for (int i = 0; i < 32; ++i)
        t[size_t(0x80 + i)] = kHigh[i];
    t[0xD0] = 0x011E; // Ğ
    t[0xDD] = 0x0130; // İ
    t[0xDE] = 0x015E; // Ş
    t[0xF0] = 0x011F; // ğ
    t[0xFD] = 0x0131; // ı
    t[0xFE] = 0x015F; // ş
    return t;
}

constexpr std::array<char16_t, 256> kTable = makeTable();

int byteOf(char16_t c) {
    // Fast path for slots that still hold their own value. U+00D0 fails it because slot 0xD0 was
    // overridden, and the search below finds no slot holding U+00D0, so the result is -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF && kTable[c] == c))
        return c;
    for (int i = 0x80; i < 256; ++i)
        if (kTable[size_t(i)] == c)
            return i;
    // Surrogate halves never occur in the table, so any character outside the BMP lands here.
    return -1;
}

} // namespace

QString decode(const char* bytes, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar(kTable[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encode(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text[i].unicode());
        if (b < 0)
            throw DbError(QStringLiteral("Cannot transliterate character between character sets: \"%1\" "
                                         "Türkçe kod sayfasında yok.")
                              .arg(text.mid(i, text[i].isHighSurrogate() ? 2 : 1)),
                          {kTransliterationFailed});
        d[i] = char(b);
    }
    return out;
}

QString firstForeign(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (byteOf(text[i].unicode()) < 0)
            return text.mid(i, text[i].isHighSurrogate() ? 2 : 1).toString();
    return {};
}

} // namespace fb::win1254
