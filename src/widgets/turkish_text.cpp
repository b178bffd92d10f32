#include "widgets/turkish_text.h"

namespace {

constexpr char16_t kDotlessI = 0x0131;
constexpr char16_t kDottedCapitalI = 0x0130;

// Characters the server's Turkish collation leaves alone stay as they are, so a folded search text
// is what the folded column would hold.
char16_t foldChar(char16_t c) {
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

} // namespace

QString foldTurkish(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = QChar(foldChar(text[i].unicode()));
    return out;
}
