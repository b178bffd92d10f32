#pragma once
#include <QImage>
#include <QtEndian>
#include <cstring>

namespace report {

// The rows of a drawn page (RGB32) as the picture files store them. The three-byte kinds write each
// dot as four bytes, the fourth overwritten by the next dot: `out` has room for one byte more.
namespace pagerows {

// The page as RGB32, as drawn; another format converted.
QImage rgb32(const QImage& page);

inline const QRgb* dotsOf(const QImage& page, int y) {
    return reinterpret_cast<const QRgb*>(page.constScanLine(y));
}

// A third of a page's rows are the same as the one above: paper, and tables between their lines of
// text. Their bytes are known without looking at their dots again.
bool sameAsAbove(const QImage& page, int y);

// True when every dot is grey (red, green and blue alike): the page can be stored one byte a dot.
bool isGrey(const QImage& page);

void grey(const QRgb* dots, int width, uchar* out);
void rgb(const QRgb* dots, int width, uchar* out);
void bgr(const QRgb* dots, int width, uchar* out);

// PNG's "sub" filter of a row of `size` bytes with `dot` bytes a dot: each byte less the same byte
// of the dot to its left, which turns runs of one colour into runs of zeros.
void sub(const uchar* bytes, int size, int dot, uchar* out);

// The bytes of a row that are one byte repeated from the start, up to `size` (at least one). Inline,
// and eight bytes at a time: the encoders call it for every run of a page.
inline qsizetype runOf(const uchar* data, qsizetype size) {
    quint64 eight;
    std::memset(&eight, data[0], sizeof eight);
    qsizetype n = 1;
    for (quint64 next; n + 8 <= size; n += 8) {
        std::memcpy(&next, data + n, sizeof next);
        if (const quint64 differ = qFromLittleEndian(next ^ eight))
            return n + qCountTrailingZeroBits(differ) / 8;
    }
    while (n < size && data[n] == data[0])
        ++n;
    return n;
}

} // namespace pagerows
} // namespace report
