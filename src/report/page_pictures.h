#pragma once
#include <QImage>

class QIODevice;

namespace report {

// A drawn page (RGB32) as PNG, made quickly: each row stored as its differences from the dot to its
// left and packed as runs of equal bytes at zlib's fastest level. A larger file than the usual
// settings give, with the same dots; the dots per inch go with it. False when the device refuses the
// bytes.
bool writePagePng(QIODevice& device, const QImage& page);

} // namespace report
