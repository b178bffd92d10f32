#include "report/page_pictures.h"
#include "report/page_rows.h"
#include "report/run_deflate.h"
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <vector>

namespace report {
namespace {

const QRgb* dotsOf(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// A third of a page's rows are the same as the one above: paper, and tables between their lines of
// text. Their bytes are known without looking at their dots again.
bool sameAsAbove(const QImage& image, int y) {
    return y > 0 && std::memcmp(image.constScanLine(y), image.constScanLine(y - 1),
                                size_t(image.width()) * sizeof(QRgb)) == 0;
}

bool writeAll(QIODevice& device, const void* data, qsizetype size) {
    return device.write(static_cast<const char*>(data), size) == size;
}

bool writeAll(QIODevice& device, const QByteArray& bytes) {
    return writeAll(device, bytes.constData(), bytes.size());
}

void little16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void little32(QByteArray& b, quint32 v) {
    little16(b, v & 0xffff);
    little16(b, v >> 16);
}

void big32(QByteArray& b, quint32 v) {
    b.append(char(v >> 24))
        .append(char((v >> 16) & 0xff))
        .append(char((v >> 8) & 0xff))
        .append(char(v & 0xff));
}

// The dots per metre of a page, or 72 dots per inch when it has none.
quint32 dotsPerMeter(int dots) {
    return dots > 0 ? quint32(dots) : 2835;
}

// --- PNG ---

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
        const QRgb* line = dotsOf(image, y);
        if (sameAsAbove(image, y)) {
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

// --- BMP ---

QByteArray bmpHead(const QImage& image, bool grey, quint32 imageBytes) {
    const quint32 palette = grey ? 256 * 4 : 0;
    const quint32 offset = 14 + 40 + palette;
    QByteArray head("BM");
    little32(head, offset + imageBytes);
    little32(head, 0);
    little32(head, offset);
    little32(head, 40);
    little32(head, quint32(image.width()));
    little32(head, quint32(image.height())); // positive: the bottom row comes first
    little16(head, 1);
    little16(head, grey ? 8 : 24);
    little32(head, 0); // not compressed
    little32(head, imageBytes);
    little32(head, dotsPerMeter(image.dotsPerMeterX()));
    little32(head, dotsPerMeter(image.dotsPerMeterY()));
    little32(head, grey ? 256 : 0);
    little32(head, 0);
    for (quint32 v = 0; grey && v < 256; ++v)
        little32(head, v | v << 8 | v << 16); // blue, green, red, nothing
    return head;
}

// --- TIFF ---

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

bool writePageBmp(QIODevice& device, const QImage& page) {
    const QImage image = pagerows::rgb32(page);
    const bool grey = pagerows::isGrey(image);
    const int width = image.width(), height = image.height();
    const int stride = (width * (grey ? 1 : 3) + 3) & ~3;
    if (!writeAll(device, bmpHead(image, grey, quint32(stride) * quint32(height))))
        return false;
    // Some rows at a time, bottom up, each padded with zeros to four bytes.
    constexpr int kRowsAtOnce = 64;
    const int bytes = width * (grey ? 1 : 3);
    std::vector<uchar> rows(size_t(stride) * kRowsAtOnce + 1, 0);
    for (int done = 0; done < height;) {
        const int n = qMin(kRowsAtOnce, height - done);
        for (int i = 0; i < n; ++i) {
            const QRgb* dots = dotsOf(image, height - 1 - done - i);
            uchar* out = rows.data() + size_t(i) * size_t(stride);
            if (grey)
                pagerows::grey(dots, width, out);
            else
                pagerows::bgr(dots, width, out);
            std::fill(out + bytes, out + stride, uchar(0));
        }
        if (!writeAll(device, rows.data(), qsizetype(n) * stride))
            return false;
        done += n;
    }
    return true;
}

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
            if (sameAsAbove(image, r)) { // packed as the row above was
                end = std::copy(above, above + aboveBytes, end);
                continue;
            }
            if (grey)
                pagerows::grey(dotsOf(image, r), width, row.data());
            else
                pagerows::rgb(dotsOf(image, r), width, row.data());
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
