/*
 * Interns strings into one byte buffer laid out as the SST stores them, and finds them again
 * through an open-addressed, linearly probed table of indices. Strings are hashed either from a
 * QStringView or from their stored bytes, so grow can rehash without decoding. write emits the
 * SST, with SstSink splitting it across CONTINUE records, and then an EXTSST listing where every
 * bucket of strings begins.
 */
#include "xls/shared_strings.h"

#include "xls/record_writer.h"

#include <QList>

namespace xls {

namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;
constexpr int kMaxBuckets = 128;

// Reads one little-endian UTF-16 code unit from stored wide characters.
char16_t unitAt(const char* wideChars, qsizetype i) {
    const uchar* p = reinterpret_cast<const uchar*>(wideChars) + 2 * i;
    return char16_t(p[0] | (p[1] << 8));
}

// Stream position of a string's header, and its offset within the record that holds it, as EXTSST
// lists them.
struct BucketStart {
    quint32 streamPos;
    quint16 recordOffset;
};

// Writes strings into SST, opening a CONTINUE record whenever the current one is full. A string's
// header stays whole; its characters may break between records, each piece restating the width.
class SstSink {
  public:
    explicit SstSink(RecordWriter& w) : w_(w) {}

    // A stored string: u16 length, u8 flags, then its characters.
    BucketStart add(const char* stored) {
        const uchar* p = reinterpret_cast<const uchar*>(stored);
        const qsizetype size = p[0] | (p[1] << 8);
        const bool wide = p[2] & 1;
        const int charSize = wide ? 2 : 1;
        const char* chars = stored + 3;
        // A header plus at least one character must fit in the current record; otherwise a
        // CONTINUE record is opened first.
        if (room() < 3 + charSize)
            next();
        // Taken after any next(), so it names where the header actually lands.
        const BucketStart start{quint32(w_.position()), quint16(w_.position() - w_.recordStart())};
        w_.bytes(stored, 3);
        qsizetype done = 0;
        while (done < size) {
            // As many whole characters as fit: 10 bytes of room hold 5 wide characters.
            qsizetype n = qMin<qsizetype>(size - done, room() / charSize);
            // Readers decode each piece on its own, so a surrogate pair stays in one piece.
            if (wide && n > 0 && done + n < size && QChar::isHighSurrogate(unitAt(chars, done + n - 1)))
                --n;
            // No character fits here, or only a held-back high surrogate would. A new CONTINUE
            // record begins with the width flag and the loop retries.
            if (n == 0) {
                next();
                w_.u8(wide ? 1 : 0);
                continue;
            }
            w_.bytes(chars + done * charSize, n * charSize);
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

constexpr quint32 kFirstSlots = 1024;

SharedStrings::SharedStrings() : slots_(kFirstSlots, 0) {}

// One hash over the code units, whichever width they are kept in, so that a stored string hashes
// again from its bytes when the index grows.
quint32 SharedStrings::hash(QStringView text) {
    // Seeded with the length and mixed once per code unit. The final shift folds high bits down,
    // since only the low bits pick a slot.
    quint32 h = 0x811C9DC5u ^ quint32(text.size());
    for (QChar c : text)
        h = (h ^ c.unicode()) * 0x01000193u;
    return h ^ (h >> 15);
}

// Gives the same value as hash for the same string, because narrow bytes equal their code units.
quint32 SharedStrings::hashAt(quint32 index) const {
    const uchar* p = reinterpret_cast<const uchar*>(bytes_.constData()) + starts_[index];
    const quint32 size = quint32(p[0] | (p[1] << 8));
    const bool wide = p[2] & 1;
    p += 3;
    quint32 h = 0x811C9DC5u ^ size;
    for (quint32 i = 0; i < size; ++i)
        h = (h ^ (wide ? quint32(p[2 * i] | (p[2 * i + 1] << 8)) : quint32(p[i]))) * 0x01000193u;
    return h ^ (h >> 15);
}

bool SharedStrings::equals(quint32 index, QStringView text) const {
    const uchar* p = reinterpret_cast<const uchar*>(bytes_.constData()) + starts_[index];
    // A length mismatch rejects without comparing characters.
    if (qsizetype(p[0] | (p[1] << 8)) != text.size())
        return false;
    const bool wide = p[2] & 1;
    p += 3;
    const char16_t* u = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = wide ? char16_t(p[2 * i] | (p[2 * i + 1] << 8)) : char16_t(p[i]);
        if (c != u[i])
            return false;
    }
    return true;
}

void SharedStrings::grow() {
    // Doubling keeps the size a power of two, so & mask wraps the probe. Slots hold index + 1, so
    // 0 means free.
    std::vector<quint32> table(slots_.size() * 2, 0);
    const quint32 mask = quint32(table.size() - 1);
    for (quint32 i = 0; i < quint32(starts_.size()); ++i) {
        quint32 at = hashAt(i) & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = i + 1;
    }
    slots_ = std::move(table);
}

quint32 SharedStrings::indexOf(QStringView text) {
    // Counts every call, repeats included, since the SST header reports total references.
    ++references_;
    const quint32 mask = quint32(slots_.size() - 1);
    quint32 at = hash(text) & mask;
    // Linear probing stops at the first free slot. grow keeps the table at most 70% full, so a
    // free slot is always reached.
    for (; slots_[at] != 0; at = (at + 1) & mask) {
        if (equals(slots_[at] - 1, text))
            return slots_[at] - 1;
    }
    const bool wide = !fitsLatin1(text);
    const qsizetype bytes = 3 + text.size() * (wide ? 2 : 1);
    // Offsets in starts_ are 32-bit. Past that limit, nothing is stored, fits_ turns false and 0
    // is returned, so callers check fits().
    if (bytes_.size() + bytes > qsizetype(0xFFFFFFFFu)) {
        fits_ = false;
        return 0;
    }
    const quint32 index = quint32(starts_.size());
    starts_.push_back(quint32(bytes_.size()));
    // at is the free slot where the probe stopped.
    slots_[at] = index + 1;
    const char head[3] = {char(text.size() & 0xFF), char(text.size() >> 8), char(wide ? 1 : 0)};
    bytes_.append(head, 3);
    appendChars(bytes_, text, wide);
    // At most 70% full, so that a probe ends soon.
    if (starts_.size() * 10 > slots_.size() * 7)
        grow();
    return index;
}

bool SharedStrings::write(RecordWriter& w, const std::function<bool(const QByteArray&)>& drain) const {
    constexpr qsizetype kDrainAt = 1 << 20;
    const qsizetype count = uniqueCount();
    // At least 8 strings a bucket, and few enough buckets for 128: 1,000 strings give 8 a bucket,
    // 5,000 give 40.
    const qsizetype perBucket = qMax<qsizetype>(8, (count + kMaxBuckets - 1) / kMaxBuckets);
    QList<BucketStart> buckets;

    w.begin(kSst);
    // Total references, then unique strings.
    w.u32(references_);
    w.u32(quint32(count));
    SstSink sink(w);
    for (qsizetype i = 0; i < count; ++i) {
        const BucketStart start = sink.add(bytes_.constData() + starts_[size_t(i)]);
        // The first string of each bucket is recorded for EXTSST.
        if (i % perBucket == 0)
            buckets.append(start);
        // Drains only between strings. takeFinished keeps the open record in the buffer, and
        // positions stay absolute through the writer's base.
        if (drain && w.buffered() >= kDrainAt && !drain(w.takeFinished()))
            return false;
    }
    w.end();

    w.begin(kExtSst);
    // Strings per bucket, then for each bucket its stream position, in-record offset and a
    // reserved zero.
    w.u16(quint16(perBucket));
    for (const BucketStart& b : buckets) {
        w.u32(b.streamPos);
        w.u16(b.recordOffset);
        w.u16(0);
    }
    w.end();
    return true;
}

} // namespace xls
