/*
 * Writes a page image as an uncompressed BMP. bmpHead gives the file and info headers and, for a
 * grey page, a 256-entry grey palette. The rows then follow bottom up in lots of 64, at 8 bits a
 * dot for grey and 24 for colour.
 */
#include "report/page_pictures.h"
#include "report/page_rows.h"
#include "report/picture_bytes.h"
#include <algorithm>
#include <vector>

namespace report {
namespace {

using namespace picturebytes;

QByteArray bmpHead(const QImage& image, bool grey, quint32 imageBytes) {
    const quint32 palette = grey ? 256 * 4 : 0;
    // 54 header bytes, so the pixel data starts at 54 for colour and at 1078 after the grey
    // palette.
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

} // namespace

bool writePageBmp(QIODevice& device, const QImage& page) {
    const QImage image = pagerows::rgb32(page);
    const bool grey = pagerows::isGrey(image);
    const int width = image.width(), height = image.height();
    // Rows are padded to four bytes: a colour page 1001 dots wide needs 3003 bytes a row, rounded
    // up to 3004.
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
            const int y = height - 1 - done - i;
            uchar* out = rows.data() + size_t(i) * size_t(stride);
            // Row y+1 was written just before row y, so when y+1 equals its upper neighbour y, its
            // converted bytes are reused.
            if (y + 1 < height && pagerows::sameAsAbove(image, y + 1)) {
                // The row below, written just before: last in this lot, or last in the one before.
                const uchar* below = rows.data() + size_t(i > 0 ? i - 1 : kRowsAtOnce - 1) * size_t(stride);
                std::copy(below, below + stride, out);
                continue;
            }
            const QRgb* dots = pagerows::dotsOf(image, y);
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

} // namespace report
