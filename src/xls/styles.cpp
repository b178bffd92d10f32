#include "xls/styles.h"

#include "xls/record_writer.h"

namespace xls {

namespace {

constexpr quint16 kFirstCustomFormat = 164;
constexpr quint16 kGeneralFormat = 0;
constexpr int kStyleXfs = 15;
// Font index 4 does not exist in the format, so the fifth FONT record is referenced as 5.
constexpr quint16 kBoldFont = 5;

constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;

void writeFont(RecordWriter& w, bool bold) {
    w.begin(kFont);
    w.u16(200);          // 10 pt in twips
    w.u16(bold ? 1 : 0); // redundant bold bit; the weight below is what counts
    w.u16(0x7FFF);       // window text colour
    w.u16(bold ? 700 : 400);
    w.u16(0); // no super/subscript
    w.u8(0);  // no underline
    w.u8(0);  // family
    w.u8(1);  // default charset
    w.u8(0);
    w.shortString(QStringLiteral("Arial"));
    w.end();
}

// usedAttributes: the bits that say which attributes this XF sets itself (inverted for style XFs).
void writeXf(RecordWriter& w, quint16 font, quint16 format, bool style, quint8 usedAttributes) {
    w.begin(kXf);
    w.u16(font);
    w.u16(format);
    w.u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF has Normal
    w.u8(0x20);                     // general alignment, bottom
    w.u8(0);                        // no rotation
    w.u8(0);                        // no indent
    w.u8(usedAttributes);
    w.u32(0); // no borders
    w.u32(0);
    w.u16(0x20C0); // automatic pattern colours, no fill
    w.end();
}

} // namespace

Styles::Styles() {
    cellXfFormats_.append(kGeneralFormat); // the caption XF
}

quint16 Styles::xfFor(const QString& numberFormat) {
    if (numberFormat.isEmpty())
        return kGeneralXf;
    qsizetype f = formats_.indexOf(numberFormat);
    if (f < 0) {
        f = formats_.size();
        formats_.append(numberFormat);
    }
    const quint16 format = quint16(kFirstCustomFormat + f);
    qsizetype xf = cellXfFormats_.indexOf(format, 1);
    if (xf < 0) {
        xf = cellXfFormats_.size();
        cellXfFormats_.append(format);
    }
    return quint16(kCaptionXf + xf);
}

void Styles::write(RecordWriter& w) const {
    for (int i = 0; i < 4; ++i)
        writeFont(w, false);
    writeFont(w, true);

    for (qsizetype i = 0; i < formats_.size(); ++i) {
        w.begin(kFormat);
        w.u16(quint16(kFirstCustomFormat + i));
        w.longString(formats_.at(i));
        w.end();
    }

    writeXf(w, 0, kGeneralFormat, true, 0x00);
    for (int i = 1; i < kStyleXfs; ++i)
        writeXf(w, 0, kGeneralFormat, true, 0xF4);
    writeXf(w, 0, kGeneralFormat, false, 0x00);         // kGeneralXf
    writeXf(w, kBoldFont, kGeneralFormat, false, 0x08); // kCaptionXf
    for (qsizetype i = 1; i < cellXfFormats_.size(); ++i)
        writeXf(w, 0, cellXfFormats_.at(i), false, 0x04);

    w.begin(kStyle);
    w.u16(0x8000); // built-in style on XF 0
    w.u8(0);       // Normal
    w.u8(0xFF);
    w.end();
}

} // namespace xls
