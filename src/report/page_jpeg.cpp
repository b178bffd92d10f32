#include "report/page_pictures.h"
#include "report/page_rows.h"
#include <QIODevice>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace report {
namespace {

// libjpeg ends the program on an error unless told otherwise: here it jumps back to the encoder.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<Failure*>(jpeg->err)->jump, 1);
}

void hearNothing(j_common_ptr) {}

// Into memory (`out`, malloc'ed by libjpeg); nothing with a destructor is made between setjmp and
// the end. A colour page goes in as its rows are, the library reading the dots' bytes in their order
// in memory; a grey page one byte a dot through `row`.
bool encode(const QImage& image, bool grey, std::vector<uchar>& row, unsigned char** out,
            unsigned long* size) {
    jpeg_compress_struct jpeg;
    Failure failure;
    jpeg.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jumpBack;
    failure.manager.output_message = hearNothing;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&jpeg);
        return false;
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, out, size);
    jpeg.image_width = JDIMENSION(image.width());
    jpeg.image_height = JDIMENSION(image.height());
    jpeg.input_components = grey ? 1 : 4;
    jpeg.in_color_space =
        grey ? JCS_GRAYSCALE : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB);
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 92, TRUE);
    // The dots per inch, rounded, as Qt's writer gives them.
    jpeg.density_unit = 1;
    jpeg.X_density = UINT16(qMax(1, int(image.dotsPerMeterX() * 0.0254 + 0.5)));
    jpeg.Y_density = UINT16(qMax(1, int(image.dotsPerMeterY() * 0.0254 + 0.5)));
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        const QRgb* dots = pagerows::dotsOf(image, int(jpeg.next_scanline));
        if (grey)
            pagerows::grey(dots, image.width(), row.data());
        JSAMPROW line = grey ? row.data() : reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(dots));
        jpeg_write_scanlines(&jpeg, &line, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return true;
}

} // namespace

bool writePageJpeg(QIODevice& device, const QImage& page) {
    const QImage image = pagerows::rgb32(page);
    const bool grey = pagerows::isGrey(image);
    std::vector<uchar> row(static_cast<size_t>(image.width()));
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const bool written = encode(image, grey, row, &bytes, &size) &&
                         device.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size);
    std::free(bytes);
    return written;
}

} // namespace report
