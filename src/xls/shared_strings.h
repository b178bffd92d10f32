#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace xls {

class RecordWriter;

// The workbook's shared string table: every text cell refers to its string by index. Strings are kept
// as the table stores them in the file (a header, then one byte a character, or two when any character
// needs it), found again through an open-addressed index of their positions: memory stays close to
// the size the table takes in the file.
class SharedStrings {
  public:
    SharedStrings();

    // Index of text in the table, adding it on first use; counts one more reference.
    quint32 indexOf(QStringView text);
    qsizetype uniqueCount() const { return qsizetype(starts_.size()); }
    // False once the strings outgrow what a file can address.
    bool fits() const { return fits_; }

    // SST (continued in CONTINUE records as needed) and EXTSST. Positions in the writer are stream
    // offsets, since EXTSST records absolute stream positions. With a drain, finished records are
    // handed to it as they pile up; false when the drain fails.
    bool write(RecordWriter& w, const std::function<bool(const QByteArray&)>& drain = {}) const;

  private:
    static quint32 hash(QStringView text);
    quint32 hashAt(quint32 index) const;
    bool equals(quint32 index, QStringView text) const;
    void grow();

    QByteArray bytes_;            // each string: u16 length, u8 flags (1: two bytes a character), characters
    std::vector<quint32> starts_; // where each string begins in bytes_
    std::vector<quint32> slots_;  // index + 1 of the string hashed there, 0 when free; a power of two long
    quint32 references_ = 0;
    bool fits_ = true;
};

} // namespace xls
