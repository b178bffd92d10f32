#pragma once
#include <QByteArray>
#include <QIODevice>

namespace report::picturebytes {

// The numbers in the headers of picture files, little- or big-endian, and writing bytes whole.

inline bool writeAll(QIODevice& device, const void* data, qsizetype size) {
    return device.write(static_cast<const char*>(data), size) == size;
}

inline bool writeAll(QIODevice& device, const QByteArray& bytes) {
    return writeAll(device, bytes.constData(), bytes.size());
}

inline void little16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

inline void little32(QByteArray& b, quint32 v) {
    little16(b, v & 0xffff);
    little16(b, v >> 16);
}

inline void big32(QByteArray& b, quint32 v) {
    b.append(char(v >> 24))
        .append(char((v >> 16) & 0xff))
        .append(char((v >> 8) & 0xff))
        .append(char(v & 0xff));
}

// The dots per metre of a page, or 72 dots per inch when it has none.
inline quint32 dotsPerMeter(int dots) {
    return dots > 0 ? quint32(dots) : 2835;
}

} // namespace report::picturebytes
