#include "report/page_pictures.h"
#include "report/page_rows.h"
#include "report/picture_bytes.h"
#include "report/run_deflate.h"
#include <libdeflate.h>
#include <vector>

namespace report {
namespace {

using namespace picturebytes;

bool pngChunk(QIODevice& device, const char* type, const uchar* data, qsizetype size) {
    QByteArray head;
    big32(head, quint32(size));
    head.append(type, 4);
    quint32 crc = quint32(libdeflate_crc32(0, type, 4));
    if (size > 0) // a null buffer would start the checksum again
        crc = quint32(libdeflate_crc32(crc, data, size_t(size)));
    QByteArray tail;
    big32(tail, crc);
    return writeAll(device, head) && (size == 0 || writeAll(device, data, size)) && writeAll(device, tail);
}

bool pngChunk(QIODevice& device, const char* type, const QByteArray& data) {
    return pngChunk(device, type, reinterpret_cast<const uchar*>(data.constData()), data.size());
}

// Each row after the "sub" filter, which turns the runs of one colour into runs of zeros; a row the
// same as the one above after the "up" filter, which makes it all zeros.
bool pngRows(QIODevice& device, const QImage& image, bool grey) {
    const int width = image.width(), dot = grey ? 1 : 3, bytes = width * dot;
    RunDeflate deflate(qsizetype(image.height()) * (bytes + 1));
    std::vector<uchar> dots(static_cast<size_t>(bytes) + 1), row(static_cast<size_t>(bytes) + 1),
        same(static_cast<size_t>(bytes) + 1, 0);
    row[0] = 1;
    same[0] = 2;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = pagerows::dotsOf(image, y);
        if (pagerows::sameAsAbove(image, y)) {
            deflate.add(same.data(), bytes + 1);
            continue;
        }
        if (grey)
            pagerows::grey(line, width, dots.data());
        else
            pagerows::rgb(line, width, dots.data());
        pagerows::sub(dots.data(), bytes, dot, row.data() + 1);
        deflate.add(row.data(), bytes + 1);
    }
    qsizetype size = 0;
    const uchar* stream = deflate.finish(size);
    return pngChunk(device, "IDAT", stream, size);
}

} // namespace

bool writePagePng(QIODevice& device, const QImage& page) {
    const QImage image = pagerows::rgb32(page);
    const bool grey = pagerows::isGrey(image);
    QByteArray header;
    big32(header, quint32(image.width()));
    big32(header, quint32(image.height()));
    header.append(char(8)).append(char(grey ? 0 : 2)); // 8 bits; grey or RGB
    header.append(3, char(0));                         // deflate, the usual filters, not interlaced
    QByteArray dots;
    big32(dots, dotsPerMeter(image.dotsPerMeterX()));
    big32(dots, dotsPerMeter(image.dotsPerMeterY()));
    dots.append(char(1)); // per metre
    return writeAll(device, "\x89PNG\r\n\x1a\n", 8) && pngChunk(device, "IHDR", header) &&
           pngChunk(device, "pHYs", dots) && pngRows(device, image, grey) &&
           pngChunk(device, "IEND", nullptr, 0);
}

} // namespace report
