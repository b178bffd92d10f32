#include "xls/shared_strings.h"

#include "xls/record_writer.h"

namespace xls {

namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;
constexpr int kMaxBuckets = 128;

struct BucketStart {
    quint32 streamPos;
    quint16 recordOffset;
};

// Writes strings into SST, opening a CONTINUE record whenever the current one is full. A string's
// header stays whole; its characters may break between records, each piece restating the width.
class SstSink {
  public:
    explicit SstSink(RecordWriter& w) : w_(w) {}

    BucketStart add(const QString& s) {
        const bool wide = !fitsLatin1(s);
        const int charSize = wide ? 2 : 1;
        if (room() < 3 + charSize)
            next();
        const BucketStart start{quint32(w_.position()), quint16(w_.position() - w_.recordStart())};
        w_.u16(quint16(s.size()));
        w_.u8(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype n = qMin<qsizetype>(s.size() - done, room() / charSize);
            // Readers decode each piece on its own, so a surrogate pair stays in one piece.
            if (n > 0 && done + n < s.size() && s.at(done + n - 1).isHighSurrogate())
                --n;
            if (n == 0) {
                next();
                w_.u8(wide ? 1 : 0);
                continue;
            }
            w_.chars(QStringView(s).mid(done, n), wide);
            done += n;
        }
        return start;
    }

  private:
    int room() const { return kMaxRecordData - int(w_.dataSize()); }
    void next() {
        w_.end();
        w_.begin(kContinue);
    }

    RecordWriter& w_;
};

} // namespace

quint32 SharedStrings::indexOf(const QString& text) {
    ++references_;
    auto it = index_.constFind(text);
    if (it != index_.constEnd())
        return it.value();
    const quint32 i = quint32(strings_.size());
    index_.insert(text, i);
    strings_.append(text);
    return i;
}

void SharedStrings::write(RecordWriter& w) const {
    const qsizetype perBucket = qMax<qsizetype>(8, (strings_.size() + kMaxBuckets - 1) / kMaxBuckets);
    QList<BucketStart> buckets;

    w.begin(kSst);
    w.u32(references_);
    w.u32(quint32(strings_.size()));
    SstSink sink(w);
    for (qsizetype i = 0; i < strings_.size(); ++i) {
        const BucketStart start = sink.add(strings_.at(i));
        if (i % perBucket == 0)
            buckets.append(start);
    }
    w.end();

    w.begin(kExtSst);
    w.u16(quint16(perBucket));
    for (const BucketStart& b : buckets) {
        w.u32(b.streamPos);
        w.u16(b.recordOffset);
        w.u16(0);
    }
    w.end();
}

} // namespace xls
