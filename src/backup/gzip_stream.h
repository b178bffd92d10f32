#pragma once
#include <QFile>
#include <QString>
#include <memory>

namespace backup {

// A gzip file written piece by piece: the engine's backup stream is compressed as it arrives,
// never held whole in memory.
class GzipWriter {
  public:
    // Creates `path` (replacing it). Throws BackupError when it cannot be written.
    explicit GzipWriter(const QString& path);
    ~GzipWriter();
    void write(const char* data, qsizetype size);
    // Ends the stream and flushes it to the disk.
    void finish();
    qint64 bytesIn() const { return bytesIn_; }

  private:
    void deflateAll(int flush);
    struct State;
    std::unique_ptr<State> state_;
    QFile file_;
    qint64 bytesIn_ = 0;
};

// Reads a gzip file back piece by piece. A file that is not gzip, damaged (checksum) or cut short
// throws BackupError instead of yielding its last bytes as if complete.
class GzipReader {
  public:
    explicit GzipReader(const QString& path);
    ~GzipReader();
    // Up to `max` bytes; 0 only at the verified end of the stream.
    qsizetype read(char* buffer, qsizetype max);
    qint64 compressedRead() const { return compressedRead_; }

  private:
    struct State;
    std::unique_ptr<State> state_;
    QFile file_;
    QString path_;
    qint64 compressedRead_ = 0;
    bool ended_ = false;
};

} // namespace backup
