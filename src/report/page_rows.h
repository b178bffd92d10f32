#pragma once
#include <QImage>

namespace report {

// The rows of a drawn page (RGB32) as the picture files store them. The three-byte kinds write each
// dot as four bytes, the fourth overwritten by the next dot: `out` has room for one byte more.
namespace pagerows {

// True when every dot is grey (red, green and blue alike): the page can be stored one byte a dot.
bool isGrey(const QImage& page);

void grey(const QRgb* dots, int width, uchar* out);
void rgb(const QRgb* dots, int width, uchar* out);
void bgr(const QRgb* dots, int width, uchar* out);

// PNG's "sub" filter: each byte less the same byte of the dot to its left, which turns runs of one
// colour into runs of zeros.
void greySub(const QRgb* dots, int width, uchar* out);
void rgbSub(const QRgb* dots, int width, uchar* out);

// The bytes of a row that are one byte repeated from the start, up to `size`.
qsizetype runOf(const uchar* data, qsizetype size);

} // namespace pagerows
} // namespace report
