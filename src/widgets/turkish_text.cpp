#include "widgets/turkish_text.h"

namespace {

constexpr char16_t kDotlessI = 0x0131;
constexpr char16_t kDottedCapitalI = 0x0130;

char16_t foldChar(char16_t c) {
    if (c < 0x80) {
        if (c == u'I')
            return kDotlessI;
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    if (c == kDottedCapitalI)
        return u'i';
    return QChar(c).toLower().unicode();
}

} // namespace

QString foldTurkish(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = QChar(foldChar(text[i].unicode()));
    return out;
}
