/*
 * Writes and reads single-stream gzip files through zlib in 64 KiB chunks. GzipWriter passes each
 * write through deflate without flushing and writes whatever output appears. finish then drains
 * the stream with Z_FINISH, flushes it and syncs it to disk before closing. GzipReader refills its
 * input buffer from the file as inflate consumes it and returns as soon as any output is produced.
 * It treats an early file end, a stream error or bytes after the stream end as damage. Each class
 * keeps its z_stream and buffer in a heap-allocated State.
 */
#include "backup/gzip_stream.h"
#include "backup/backup_error.h"
#include <QByteArray>
#include <unistd.h>
#include <zlib.h>

namespace backup {

namespace {

constexpr int kGzipWindow = 15 + 16; // zlib's way of asking for a gzip header and trailer
constexpr qsizetype kChunk = 64 * 1024;

QString damaged(const QString& path) {
    return QStringLiteral("Yedek dosyası bozuk ya da eksik: %1").arg(path);
}

} // namespace

struct GzipWriter::State {
    z_stream z{};
    // Output buffer reused by every deflate pass.
    QByteArray out = QByteArray(kChunk, Qt::Uninitialized);
};

// Truncate replaces any existing file at path, and the permissions are narrowed right after it is
// opened.
GzipWriter::GzipWriter(const QString& path) : state_(std::make_unique<State>()), file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BackupError(QStringLiteral("Yedek dosyası yazılamadı: %1 (%2)").arg(path, file_.errorString()));
    // Patients' records: the owner's alone, as the databases are.
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Level 1: on the engine's backup format it packs to about a sixth (level 6: an eighth) at under
    // half level 6's time, which otherwise makes compressing the backup slower than taking it.
    if (deflateInit2(&state_->z, 1, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw BackupError(QStringLiteral("Sıkıştırma başlatılamadı."));
}

GzipWriter::~GzipWriter() {
    deflateEnd(&state_->z);
}

// Repeats while a pass fills the whole 64 KiB buffer, since more output may be pending. Example:
// 200 KiB pending is written as 64, 64, 64 and 8 KiB, stopping at the pass that left room.
void GzipWriter::deflateAll(int flush) {
    z_stream& z = state_->z;
    do {
        z.next_out = reinterpret_cast<Bytef*>(state_->out.data());
        z.avail_out = uInt(kChunk);
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            throw BackupError(QStringLiteral("Sıkıştırma hatası."));
        // Bytes this pass produced.
        const qsizetype n = kChunk - qsizetype(z.avail_out);
        if (n > 0 && file_.write(state_->out.constData(), n) != n)
            throw BackupError(QStringLiteral("Yedek dosyası yazılamadı: %1 (%2)")
                                  .arg(file_.fileName(), file_.errorString()));
    } while (z.avail_out == 0);
}

void GzipWriter::write(const char* data, qsizetype size) {
    z_stream& z = state_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    deflateAll(Z_NO_FLUSH);
    // Counts uncompressed input, which backupDatabase checks for zero.
    bytesIn_ += size;
}

void GzipWriter::finish() {
    // No more input: Z_FINISH emits what is buffered plus the gzip trailer.
    state_->z.next_in = nullptr;
    state_->z.avail_in = 0;
    deflateAll(Z_FINISH);
    // The sync is required so the data is on disk before the caller renames the file.
    if (!file_.flush() || ::fsync(file_.handle()) != 0)
        throw BackupError(
            QStringLiteral("Yedek dosyası yazılamadı: %1 (%2)").arg(file_.fileName(), file_.errorString()));
    file_.close();
}

struct GzipReader::State {
    z_stream z{};
    QByteArray in = QByteArray(kChunk, Qt::Uninitialized);
};

GzipReader::GzipReader(const QString& path) : state_(std::make_unique<State>()), file_(path), path_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Yedek dosyası açılamadı: %1 (%2)").arg(path, file_.errorString()));
    // The same window value makes inflate demand a gzip header, so other data fails as damaged.
    if (inflateInit2(&state_->z, kGzipWindow) != Z_OK)
        throw BackupError(QStringLiteral("Sıkıştırma başlatılamadı."));
}

GzipReader::~GzipReader() {
    inflateEnd(&state_->z);
}

qsizetype GzipReader::read(char* buffer, qsizetype max) {
    // After the verified end, or for a zero max, returns 0 without touching the file.
    if (ended_ || max <= 0)
        return 0;
    z_stream& z = state_->z;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = uInt(max);
    // Loops only until some output exists, so fewer than max bytes may be returned. Example: 10
    // KiB produced from the buffered input ends the loop with 10 KiB.
    while (z.avail_out == uInt(max)) {
        if (z.avail_in == 0) {
            const qint64 n = file_.read(state_->in.data(), kChunk);
            if (n < 0)
                throw BackupError(
                    QStringLiteral("Yedek dosyası okunamadı: %1 (%2)").arg(path_, file_.errorString()));
            if (n == 0)
                throw BackupError(damaged(path_)); // the file ended before the stream did
            compressedRead_ += n;
            z.next_in = reinterpret_cast<Bytef*>(state_->in.data());
            z.avail_in = uInt(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        // zlib reports the end only after checking the trailer's checksum and length.
        if (rc == Z_STREAM_END) {
            // One stream per file: anything after it is not ours.
            if (z.avail_in > 0 || !file_.atEnd())
                throw BackupError(damaged(path_));
            ended_ = true;
            break;
        }
        // Z_BUF_ERROR only means no progress without more input, and the loop refills the buffer.
        // Other codes, such as a data error, mean damage.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw BackupError(damaged(path_));
    }
    return max - qsizetype(z.avail_out);
}

} // namespace backup
