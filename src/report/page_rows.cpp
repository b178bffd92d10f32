#include "report/page_rows.h"

namespace report::pagerows {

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
    for (int x = 0; x < width; ++x) {
        out[3 * x] = uchar(dots[x] >> 16);
        out[3 * x + 1] = uchar(dots[x] >> 8);
        out[3 * x + 2] = uchar(dots[x]);
    }
}

void bgr(const QRgb* dots, int width, uchar* out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = uchar(dots[x]);
        out[3 * x + 1] = uchar(dots[x] >> 8);
        out[3 * x + 2] = uchar(dots[x] >> 16);
    }
}

} // namespace report::pagerows
