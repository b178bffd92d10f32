#include "report/page_rows.h"
#include <QtEndian>
#include <cstring>

namespace report::pagerows {
namespace {

// Red, green, blue (and nothing) in the order of the bytes in memory: one instruction to swap the
// bytes, where shifting and masking them one by one takes twice the time over a page.
quint32 swapRedBlue(quint32 dot) {
    return __builtin_bswap32(dot) >> 8;
}

} // namespace

QImage rgb32(const QImage& page) {
    return page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
}

bool sameAsAbove(const QImage& page, int y) {
    return y > 0 && std::memcmp(page.constScanLine(y), page.constScanLine(y - 1),
                                size_t(page.width()) * sizeof(QRgb)) == 0;
}

bool isGrey(const QImage& page) {
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* dots = dotsOf(page, y);
        // Red against green and green against blue, a whole row at a time: the loop has no branch.
        quint32 differ = 0;
        for (int x = 0, w = page.width(); x < w; ++x)
            differ |= (dots[x] ^ (dots[x] >> 8)) & 0xffffu;
        if (differ != 0)
            return false;
    }
    return true;
}

void grey(const QRgb* dots, int width, uchar* out) {
    for (int x = 0; x < width; ++x)
        out[x] = uchar(dots[x]);
}

void rgb(const QRgb* dots, int width, uchar* out) {
    for (int x = 0; x < width; ++x)
        qToLittleEndian(swapRedBlue(dots[x]), out + 3 * x);
}

void bgr(const QRgb* dots, int width, uchar* out) {
    for (int x = 0; x < width; ++x)
        qToLittleEndian(quint32(dots[x]), out + 3 * x); // blue, green, red, (alpha)
}

void sub(const uchar* bytes, int size, int dot, uchar* out) {
    int i = 0;
    for (; i < qMin(dot, size); ++i)
        out[i] = bytes[i];
    // Sixteen bytes at a time: the compiler's vectors, which it does not make of this loop by itself.
    using Sixteen = uchar __attribute__((vector_size(16)));
    for (; i + 16 <= size; i += 16) {
        Sixteen here, left;
        std::memcpy(&here, bytes + i, 16);
        std::memcpy(&left, bytes + i - dot, 16);
        const Sixteen less = here - left;
        std::memcpy(out + i, &less, 16);
    }
    for (; i < size; ++i)
        out[i] = uchar(bytes[i] - bytes[i - dot]);
}

} // namespace report::pagerows
