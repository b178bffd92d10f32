/*
 * Reads a picture file for storing and tells apart files that are not pictures, unreadable ones
 * and damaged ones. JPEG files are checked twice. isWholeJpeg walks the raw bytes for intact
 * structure, and a DecoderWarnings object, alive only across the read, catches the decoder's
 * data-loss warnings. Large pictures are decoded straight to the reduced size.
 */
#include "widgets/picture_file.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace bound {

namespace {

constexpr char kJpegDecoder[] = "qt.gui.imageio.jpeg";

// Notes whether the JPEG decoder, while this lives, warns of image data lost: its only word about a
// damaged file. Warnings about bytes around the image (common in camera files) do not count.
class DecoderWarnings {
  public:
    // current_ is a single static, so only one instance can be active at a time; the destructor
    // puts the previous handler back.
    DecoderWarnings() : previous_(qInstallMessageHandler(&DecoderWarnings::handle)) { current_ = this; }
    ~DecoderWarnings() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;
    bool dataLost() const { return dataLost_; }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Every message in the JPEG decoder's category is swallowed here, loss or not; other
        // messages pass on to the previous handler.
        if (context.category && qstrcmp(context.category, kJpegDecoder) == 0) {
            for (const char* loss : {"premature end", "bad huffman code", "instead of rst"})
                if (text.contains(QLatin1String(loss), Qt::CaseInsensitive))
                    current_->dataLost_ = true;
            return;
        }
        if (current_->previous_)
            current_->previous_(type, context, text);
    }

    static inline DecoderWarnings* current_ = nullptr;
    QtMessageHandler previous_;
    bool dataLost_ = false;
};

quint8 at(QByteArrayView bytes, qsizetype i) {
    // char may be signed, so converting to quint8 lets bytes compare with 0xFF.
    return quint8(bytes[i]);
}

} // namespace

bool isWholeJpeg(QByteArrayView bytes) {
    if (bytes.size() < 4 || at(bytes, 0) != 0xFF || at(bytes, 1) != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos + 1 < bytes.size()) {
        if (at(bytes, pos) != 0xFF)
            return false;
        const quint8 marker = at(bytes, pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9)
            return false; // ended before any image data
        if (pos + 3 >= bytes.size())
            return false;
        // Segment lengths are big-endian and count their own two bytes: FF E0 00 10 gives 16,
        // moving pos 18 bytes on to the next marker.
        const qsizetype length = (qsizetype(at(bytes, pos + 2)) << 8) | at(bytes, pos + 3);
        if (length < 2 || pos + 2 + length > bytes.size())
            return false;
        pos += 2 + length;
        if (marker == 0xDA) // the image data follows; stuffed, so only the end marker reads FF D9
            return bytes.sliced(pos).indexOf(QByteArrayView("\xFF\xD9", 2)) >= 0;
    }
    return false;
}

PictureFile readPictureFile(const QString& path, int maxSide) {
    const QString shown = QDir::toNativeSeparators(path);
    const QString damaged =
        QStringLiteral("Resim dosyası bozuk (eksik ya da hatalı), yüklenmedi:\n%1").arg(shown);
    QImageReader reader(path);
    if (!reader.canRead())
        return {{}, QStringLiteral("Seçilen dosya bir resim değil:\n%1").arg(shown)};
    if (reader.format() == "jpeg") {
        // Checked on the raw file before decoding, since a cut JPEG still decodes.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !isWholeJpeg(file.readAll()))
            return {{}, damaged};
    }
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Example: a 4000×3000 picture with maxSide 1600 decodes at 1600×1200.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio)); // a JPEG decodes smaller
    // Installed only now, so warnings from the probing calls above are not counted.
    const DecoderWarnings warnings;
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("Resim okunamadı (dosya bozuk ya da çok büyük):\n%1").arg(shown)};
    if (warnings.dataLost())
        return {{}, damaged};
    return {image, {}};
}

} // namespace bound
