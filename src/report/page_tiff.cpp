#include "report/page_pictures.h"
#include "report/page_rows.h"
#include "report/picture_bytes.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace report {
namespace {

using namespace picturebytes;

// One row packed by itself, as baseline TIFF asks: a run of 3 to 128 equal bytes as its count and the
// byte, anything else as its count and up to 128 bytes as they are. Returns the end of what was written.
uchar* packBits(const uchar* row, int size, uchar* out) {
    int i = 0;
    while (i < size) {
        const auto run = int(pagerows::runOf(row + i, qMin(128, size - i)));
        if (run >= 3) {
            *out++ = uchar(257 - run);
            *out++ = row[i];
            i += run;
            continue;
        }
        // Up to where a run of three begins; the last two bytes of a row cannot begin one.
        const int start = i, stop = qMin(size, start + 128), last = qMin(stop, size - 2);
        while (i < last && !(row[i] == row[i + 1] && row[i] == row[i + 2]))
            ++i;
        if (i >= last)
            i = stop;
        *out++ = uchar(i - start - 1);
        out = std::copy(row + start, row + i, out);
    }
    return out;
}

enum TiffType : quint32 { Short = 3, Long = 4, Rational = 5 };

void tiffEntry(QByteArray& b, quint32 tag, TiffType type, quint32 count, quint32 value) {
    little16(b, tag);
    little16(b, type);
    little32(b, count);
    if (type == Short && count == 1) {
        little16(b, value);
        little16(b, 0);
    } else {
        little32(b, value);
    }
}

constexpr int kTiffRowsPerStrip = 64;

// The header, the one directory and the values too long for it; the strips follow at its end.
QByteArray tiffHead(const QImage& image, bool grey, const std::vector<quint32>& stripBytes) {
    constexpr quint32 kEntries = 13, kDirectory = 8;
    const auto strips = quint32(stripBytes.size());
    const quint32 bitsAt = kDirectory + 2 + kEntries * 12 + 4;
    const quint32 xAt = bitsAt + 8, yAt = xAt + 8, offsetsAt = yAt + 8;
    // One strip's offset and size fit in their entries.
    const quint32 countsAt = offsetsAt + (strips > 1 ? 4 * strips : 0);
    const quint32 dataAt = countsAt + (strips > 1 ? 4 * strips : 0);
    QByteArray b("II");
    little16(b, 42);
    little32(b, kDirectory);
    little16(b, kEntries);
    tiffEntry(b, 256, Long, 1, quint32(image.width()));
    tiffEntry(b, 257, Long, 1, quint32(image.height()));
    tiffEntry(b, 258, Short, grey ? 1u : 3u, grey ? 8u : bitsAt);
    tiffEntry(b, 259, Short, 1, 32773);        // PackBits
    tiffEntry(b, 262, Short, 1, grey ? 1 : 2); // black is zero, or RGB
    tiffEntry(b, 273, Long, strips, strips > 1 ? offsetsAt : dataAt);
    tiffEntry(b, 277, Short, 1, grey ? 1 : 3);
    tiffEntry(b, 278, Long, 1, kTiffRowsPerStrip);
    tiffEntry(b, 279, Long, strips, strips > 1 ? countsAt : stripBytes.front());
    tiffEntry(b, 282, Rational, 1, xAt);
    tiffEntry(b, 283, Rational, 1, yAt);
    tiffEntry(b, 284, Short, 1, 1); // the samples of a dot together
    tiffEntry(b, 296, Short, 1, 3); // per centimetre
    little32(b, 0);                 // no further directory
    for (quint32 v : {8u, 8u, 8u, 0u})
        little16(b, v);
    for (quint32 v : {dotsPerMeter(image.dotsPerMeterX()), 100u, dotsPerMeter(image.dotsPerMeterY()), 100u})
        little32(b, v);
    if (strips > 1) {
        quint32 at = dataAt;
        for (quint32 bytes : stripBytes) {
            little32(b, at);
            at += bytes;
        }
        for (quint32 bytes : stripBytes)
            little32(b, bytes);
    }
    Q_ASSERT(quint32(b.size()) == dataAt);
    return b;
}

} // namespace

bool writePageTiff(QIODevice& device, const QImage& page) {
    const QImage image = pagerows::rgb32(page);
    const bool grey = pagerows::isGrey(image);
    const int width = image.width(), height = image.height(), bytes = width * (grey ? 1 : 3);
    std::vector<uchar> row(static_cast<size_t>(bytes) + 1);
    // Packing adds at most a byte to each 128.
    const std::unique_ptr<uchar[]> packed(new uchar[size_t(height) * size_t(bytes + bytes / 128 + 2)]);
    std::vector<quint32> stripBytes;
    uchar* end = packed.get();
    const uchar* above = end;
    qsizetype aboveBytes = 0;
    for (int y = 0; y < height; y += kTiffRowsPerStrip) {
        const uchar* strip = end;
        for (int r = y; r < qMin(height, y + kTiffRowsPerStrip); ++r) {
            if (pagerows::sameAsAbove(image, r)) { // packed as the row above was
                end = std::copy(above, above + aboveBytes, end);
                continue;
            }
            if (grey)
                pagerows::grey(pagerows::dotsOf(image, r), width, row.data());
            else
                pagerows::rgb(pagerows::dotsOf(image, r), width, row.data());
            above = end;
            end = packBits(row.data(), bytes, end);
            aboveBytes = end - above;
        }
        stripBytes.push_back(quint32(end - strip));
    }
    return !stripBytes.empty() && writeAll(device, tiffHead(image, grey, stripBytes)) &&
           writeAll(device, packed.get(), end - packed.get());
}

} // namespace report
