#include "widgets/turkish_text.h"

namespace {

constexpr char16_t kDotlessI = 0x0131;
constexpr char16_t kDottedCapitalI = 0x0130;

} // namespace

// Characters the server's Turkish collation leaves alone stay as they are, so a folded search text
// is what the folded column would hold.
char16_t foldTurkish(char16_t c) {
    if (c < 0x80) {
        if (c == u'i')
            return kDottedCapitalI;
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    if (c < 0x100) {
        // à..ï, ñ..ö and ù..ü, as the collation has them (it leaves ø alone); ð, ý and þ are not in
        // the code page (their places hold ğ, ı and ş).
        if ((c >= 0xE0 && c <= 0xEF) || (c >= 0xF1 && c <= 0xF6) || (c >= 0xF9 && c <= 0xFC))
            return char16_t(c - 32);
        return c == 0xFF ? u'Y' : c;
    }
    switch (c) {
    case kDotlessI:
        return u'I';
    case 0x011F: // ğ
        return 0x011E;
    case 0x015F: // ş
        return 0x015E;
    default:
        return c;
    }
}

QString foldTurkish(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = QChar(foldTurkish(text[i].unicode()));
    return out;
}

QString foldCode(QStringView text) {
    QString out = foldTurkish(text);
    out.replace(QChar(kDottedCapitalI), QLatin1Char('I'));
    return out;
}

QString turkishSortKey(QStringView text) {
    // Capitals A..Z spread out above every other character, each Turkish letter just after its base.
    constexpr char16_t kLetters = 0xE000;
    QString key = foldTurkish(text);
    for (QChar& ch : key) {
        char16_t c = ch.unicode();
        char16_t base = 0;
        char16_t after = 0;
        if (c >= u'A' && c <= u'Z')
            base = c;
        else if (c == 0x00C7) // Ç
            base = u'C', after = 1;
        else if (c == 0x011E) // Ğ
            base = u'G', after = 1;
        else if (c == kDottedCapitalI)
            base = u'I', after = 1;
        else if (c == 0x00D6) // Ö
            base = u'O', after = 1;
        else if (c == 0x015E) // Ş
            base = u'S', after = 1;
        else if (c == 0x00DC) // Ü
            base = u'U', after = 1;
        if (base)
            ch = QChar(char16_t(kLetters + (base - u'A') * 2 + after));
    }
    return key;
}
