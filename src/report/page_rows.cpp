#include "report/page_rows.h"
#include <QtEndian>
#include <cstring>

namespace report::pagerows {
namespace {

// Each byte of `a` less the same byte of `b`, without borrowing from the next byte.
quint32 bytesLess(quint32 a, quint32 b) {
    constexpr quint32 high = 0x80808080u;
    return ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
}

// Red, green, blue (and nothing) in the order of the bytes in memory: one instruction to swap the
// bytes, where shifting and masking them one by one takes twice the time over a page.
quint32 swapRedBlue(quint32 dot) {
    return __builtin_bswap32(dot) >> 8;
}

} // namespace

bool isGrey(const QImage& page) {
    for (int y = 0; y < page.height(); ++y) {
        const auto* dots = reinterpret_cast<const QRgb*>(page.constScanLine(y));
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

void greySub(const QRgb* dots, int width, uchar* out) {
    uchar left = 0;
    for (int x = 0; x < width; ++x) {
        const auto g = uchar(dots[x]);
        out[x] = uchar(g - left);
        left = g;
    }
}

void rgbSub(const QRgb* dots, int width, uchar* out) {
    quint32 left = 0;
    for (int x = 0; x < width; ++x) {
        qToLittleEndian(swapRedBlue(bytesLess(dots[x], left)), out + 3 * x);
        left = dots[x];
    }
}

qsizetype runOf(const uchar* data, qsizetype size) {
    if (size == 0)
        return 0;
    quint64 eight;
    std::memset(&eight, data[0], sizeof eight);
    qsizetype n = 1;
    // Eight bytes at a time over the paper's long runs.
    for (quint64 next; n + 8 <= size; n += 8) {
        std::memcpy(&next, data + n, sizeof next);
        if (next != eight)
            break;
    }
    while (n < size && data[n] == data[0])
        ++n;
    return n;
}

} // namespace report::pagerows
