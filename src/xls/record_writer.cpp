/*
 * Appends little-endian BIFF data to a byte array the caller owns. begin writes the type and a
 * zero length, the typed appenders add payload, and end patches the length from dataSize. Stream
 * positions are base_ plus the offset in the array. takeFinished moves completed bytes out while
 * keeping an open record in the array, shifting base_ so positions stay right.
 */
#include "xls/record_writer.h"

#include <QtEndian>

#include <cstring>

namespace xls {

bool fitsLatin1(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void appendChars(QByteArray& out, QStringView text, bool wide) {
    const qsizetype at = out.size();
    const char16_t* src = text.utf16();
    // Compressed form keeps the low byte of each code unit. Callers choose it only when fitsLatin1
    // holds.
    if (!wide) {
        out.resize(at + text.size());
        char* dst = out.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i)
            dst[i] = char(src[i]);
        return;
    }
    out.resize(at + text.size() * 2);
    char* dst = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(src[i], dst + 2 * i);
}

void RecordWriter::begin(quint16 type) {
    // end patches the length two bytes past start_.
    start_ = out_.size();
    open_ = true;
    u16(type);
    u16(0);
}

void RecordWriter::end() {
    // The length is whatever was appended since begin. Splitting long data into CONTINUE records
    // is left to callers such as the SST writer.
    qToLittleEndian<quint16>(quint16(dataSize()), out_.data() + start_ + 2);
    open_ = false;
}

QByteArray RecordWriter::takeFinished() {
    // With 5,000 bytes buffered and a record open at 4,000, the first 4,000 bytes are taken, base_
    // grows by 4,000 and start_ becomes 0, so recordStart still names the same stream position.
    const qsizetype n = open_ ? start_ : out_.size();
    QByteArray done = out_.left(n);
    out_.remove(0, n);
    base_ += n;
    if (open_)
        start_ = 0;
    return done;
}

void RecordWriter::u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out_.append(b, 2);
}

void RecordWriter::u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out_.append(b, 4);
}

void RecordWriter::f64(double v) {
    quint64 bits;
    // memcpy gives the double's bit pattern without aliasing through a pointer cast.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out_.append(b, 8);
}

void RecordWriter::shortString(const QString& text) {
    const bool wide = !fitsLatin1(text);
    u8(quint8(text.size()));
    // Flags byte: 1 for two bytes a character, 0 for one.
    u8(wide ? 1 : 0);
    chars(text, wide);
}

void RecordWriter::longString(const QString& text) {
    const bool wide = !fitsLatin1(text);
    u16(quint16(text.size()));
    u8(wide ? 1 : 0);
    chars(text, wide);
}

void RecordWriter::record(quint16 type, const QByteArray& data) {
    begin(type);
    out_.append(data);
    end();
}

} // namespace xls
