#pragma once
#include <QImage>

namespace report {

// The rows of a drawn page (RGB32) as the picture files store them.
namespace pagerows {

// True when every dot is grey (red, green and blue alike): the page can be stored one byte a dot.
bool isGrey(const QImage& page);

void grey(const QRgb* dots, int width, uchar* out);
void rgb(const QRgb* dots, int width, uchar* out);
void bgr(const QRgb* dots, int width, uchar* out);

} // namespace pagerows
} // namespace report
