#pragma once

#include <QByteArray>
#include <QString>

namespace xls {

// Largest payload a single record may carry; longer data continues in CONTINUE records.
inline constexpr int kMaxRecordData = 8224;

bool fitsLatin1(QStringView text);
// Appends the characters of text, one byte each (compressed) or UTF-16LE (wide).
void appendChars(QByteArray& out, QStringView text, bool wide);

// Appends little-endian BIFF records to a byte array; each record's length is patched on end().
// Positions count from base, where the array's first byte lies in the stream.
class RecordWriter {
  public:
    explicit RecordWriter(QByteArray& out, qint64 base = 0) : out_(out), base_(base) {}

    void begin(quint16 type);
    void end();
    // Payload bytes written so far into the open record.
    qsizetype dataSize() const { return out_.size() - start_ - 4; }
    qint64 recordStart() const { return base_ + start_; }
    qint64 position() const { return base_ + out_.size(); }
    // Takes the bytes before the open record out of the array (all of them between records), so that
    // a long run of records can go elsewhere a piece at a time.
    QByteArray takeFinished();
    qsizetype buffered() const { return out_.size(); }

    void u8(quint8 v) { out_.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void f64(double v);
    void zeros(int count) { out_.append(count, '\0'); }
    void bytes(const char* data, qsizetype size) { out_.append(data, size); }
    // ShortXLUnicodeString: 8-bit length, flags, characters.
    void shortString(const QString& text);
    // XLUnicodeString: 16-bit length, flags, characters.
    void longString(const QString& text);
    void chars(QStringView text, bool wide) { appendChars(out_, text, wide); }

    // Writes a whole record with the given payload.
    void record(quint16 type, const QByteArray& data);

  private:
    QByteArray& out_;
    qint64 base_;
    qsizetype start_ = -1;
    bool open_ = false;
};

} // namespace xls
