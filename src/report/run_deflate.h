#pragma once
#include <QtGlobal>
#include <memory>

namespace report {

// A zlib stream made at the speed of memory, for the rows of a page picture after PNG's filters: a
// run of one byte becomes the byte and matches one byte back, everything else is stored as it is, all
// in one block with deflate's fixed codes. Filtered pages are mostly runs of zeros (paper, table
// backgrounds), so the file stays small without the search a general compressor makes: about twice
// the size zlib makes at its usual level, in a tenth of the time.
class RunDeflate {
  public:
    // `total`: every byte that will be added, which bounds the stream's size.
    explicit RunDeflate(qsizetype total);
    void add(const uchar* data, qsizetype size);
    // The stream, ended and with its checksum; nothing may be added after.
    const uchar* finish(qsizetype& size);

  private:
    void put(quint32 bits, int count);

    std::unique_ptr<uchar[]> out_;
    qsizetype used_ = 0;
    qsizetype capacity_ = 0;
    quint64 bits_ = 0;
    int count_ = 0;
    quint32 adler_ = 1;
};

} // namespace report
