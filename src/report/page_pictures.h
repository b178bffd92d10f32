#pragma once
#include <QImage>

class QIODevice;

namespace report {

// A drawn page as a lossless picture file, written straight from its rows: PNG, BMP, or TIFF packed
// by runs (PackBits). A page with no colour is stored as 8-bit grey, a third of the bytes; either
// way the dots read back are the page's. The dots per inch go with it. False when the device refuses
// the bytes.
bool writePagePng(QIODevice& device, const QImage& page);
bool writePageBmp(QIODevice& device, const QImage& page);
bool writePageTiff(QIODevice& device, const QImage& page);

// The page as JPEG at quality 92, the same file as Qt's writer makes, without converting the dots
// first; a page with no colour as a grey JPEG.
bool writePageJpeg(QIODevice& device, const QImage& page);

} // namespace report
