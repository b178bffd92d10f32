#include "report/page_pictures.h"
#include <QIODevice>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace report {
namespace {

void writeToDevice(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the file refused the bytes");
}

void flushNothing(png_structp) {}

// libpng reports its errors by a long jump back here, so nothing with a destructor is made between
// setjmp and the end. `row` has room for one row of RGB bytes.
bool encode(QIODevice& device, const QImage& page, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &device, writeToDevice, flushNothing);
    png_set_IHDR(png, info, png_uint_32(page.width()), png_uint_32(page.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (page.dotsPerMeterX() > 0 && page.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(page.dotsPerMeterX()), png_uint_32(page.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    // A page is mostly runs of one colour (paper, table backgrounds), which the left-difference filter
    // turns into runs of zeros; packing runs alone is several times faster than a full search.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < page.height(); ++y) {
        const auto* dots = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        png_bytep out = row.data();
        for (int x = 0; x < page.width(); ++x) {
            *out++ = png_byte(qRed(dots[x]));
            *out++ = png_byte(qGreen(dots[x]));
            *out++ = png_byte(qBlue(dots[x]));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePagePng(QIODevice& device, const QImage& page) {
    const QImage image =
        page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    std::vector<png_byte> row(size_t(image.width()) * 3);
    return encode(device, image, row);
}

} // namespace report
