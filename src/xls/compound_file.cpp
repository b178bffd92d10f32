/*
 * Writes a compound file holding one stream. planLayout numbers the sectors: the stream first,
 * zero-padded to whole sectors and at least 4,096 bytes, then one directory sector, then the FAT,
 * then the DIFAT. writeCompoundFile writes the header, the stream parts in order, the padding and
 * then the directory, FAT and DIFAT built from that same layout. Parts backed by a device are
 * copied in pieces.
 */
#include "xls/compound_file.h"

#include <QIODevice>
#include <QtEndian>

namespace xls {

namespace {

// Sector numbers start after the 512-byte header, which is not numbered itself; sector 0 is the
// first stream sector.
constexpr int kSector = 512;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr qint64 kMiniStreamCutoff = 4096;
constexpr int kHeaderDifat = 109;
// A sector holds 128 32-bit sector ids.
constexpr int kIdsPerSector = kSector / 4;

// Where every part of the file goes, in sector numbers.
struct Layout {
    qint64 streamSize = 0;
    quint32 streamSectors = 0;
    // The directory takes the sector straight after the stream's last one.
    quint32 dirSector = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    quint32 fatStart() const { return dirSector + 1; }
    quint32 difatStart() const { return fatStart() + fatSectors; }
    quint32 totalSectors() const { return difatStart() + difatSectors; }
};

// Rounds up, so 4,097 bytes need 9 sectors of 512.
quint32 ceilDiv(qint64 a, qint64 b) {
    return quint32((a + b - 1) / b);
}

Layout planLayout(qint64 contentSize) {
    Layout l;
    // With 10,000 bytes of content: 20 stream sectors and the directory in sector 20. The first
    // pass gives ceilDiv(21, 128) = 1 FAT sector. The second pass counts 22 sectors and still
    // needs 1 FAT sector, so the layout is settled.
    l.streamSize = qMax(contentSize, kMiniStreamCutoff);
    l.streamSectors = ceilDiv(l.streamSize, kSector);
    l.dirSector = l.streamSectors;
    // The FAT must also cover its own sectors and the DIFAT sectors: grow until it settles.
    for (;;) {
        const quint32 fat = ceilDiv(l.totalSectors(), kIdsPerSector);
        // The header lists 109 FAT sectors. Each DIFAT sector lists 127 more and uses its last id
        // to link to the next.
        const quint32 difat = fat > kHeaderDifat ? ceilDiv(fat - kHeaderDifat, kIdsPerSector - 1) : 0;
        // Adding FAT or DIFAT sectors only raises the total, so the counts only grow, and the loop
        // stops on the first pass that changes nothing.
        if (fat == l.fatSectors && difat == l.difatSectors)
            return l;
        l.fatSectors = fat;
        l.difatSectors = difat;
    }
}

void put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

QByteArray header(const Layout& l) {
    QByteArray h(kSector, '\0');
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, h.data());
    put16(h, 24, 0x003E); // minor version
    put16(h, 26, 0x0003); // major version 3: 512-byte sectors
    put16(h, 28, 0xFFFE); // little-endian
    put16(h, 30, 9);      // sector shift
    put16(h, 32, 6);      // mini sector shift
    put32(h, 44, l.fatSectors);
    put32(h, 48, l.dirSector);
    put32(h, 56, quint32(kMiniStreamCutoff));
    put32(h, 60, kEndOfChain); // no mini FAT
    // The DIFAT chain starts at its first sector, or is marked empty when the header's 109 slots
    // are enough.
    put32(h, 68, l.difatSectors ? l.difatStart() : kEndOfChain);
    put32(h, 72, l.difatSectors);
    // The header's slots name the FAT sectors in order. Unused slots are free.
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(h, 76 + 4 * i, quint32(i) < l.fatSectors ? l.fatStart() + i : kFreeSect);
    return h;
}

void directoryEntry(QByteArray& d, int index, const QString& name, quint8 type, quint32 child, quint32 start,
                    quint32 size) {
    // Each entry takes 128 bytes, so four fill a sector.
    const int at = index * 128;
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        put16(d, at + 2 * i, n.at(i).unicode());
    // The stored length counts the terminating zero in bytes. "Root Entry" has 10 characters, so
    // it is stored as 22. An empty name is stored as 0.
    put16(d, at + 64, quint16(n.isEmpty() ? 0 : (n.size() + 1) * 2));
    d[at + 66] = char(type);
    d[at + 67] = 1; // black: a one-entry tree is trivially balanced
    // Neither entry has siblings. Only the root has a child, entry 1.
    put32(d, at + 68, kNoStream);
    put32(d, at + 72, kNoStream);
    put32(d, at + 76, child);
    put32(d, at + 116, start);
    put32(d, at + 120, size);
}

QByteArray directory(const Layout& l, const QString& streamName) {
    QByteArray d(kSector, '\0');
    // Type 5 is the root. No mini stream is written, so its start is end-of-chain and its size 0.
    // The stream, type 2, starts at sector 0, and the two empty entries fill out the sector.
    directoryEntry(d, 0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directoryEntry(d, 1, streamName, 2, kNoStream, 0, quint32(l.streamSize));
    directoryEntry(d, 2, QString(), 0, kNoStream, 0, 0);
    directoryEntry(d, 3, QString(), 0, kNoStream, 0, 0);
    return d;
}

QByteArray fat(const Layout& l) {
    // The stream chain runs 0→1→…, with its last sector ending the chain. The directory is a
    // one-sector chain, and FAT and DIFAT sectors are marked as such. The 0xFF fill leaves every
    // other id free.
    QByteArray f(int(l.fatSectors) * kSector, '\xFF'); // FREESECT everywhere to start with
    for (quint32 i = 0; i < l.streamSectors; ++i)
        put32(f, 4 * i, i + 1 == l.streamSectors ? kEndOfChain : i + 1);
    put32(f, 4 * l.dirSector, kEndOfChain);
    for (quint32 i = 0; i < l.fatSectors; ++i)
        put32(f, 4 * (l.fatStart() + i), kFatSect);
    for (quint32 i = 0; i < l.difatSectors; ++i)
        put32(f, 4 * (l.difatStart() + i), kDifSect);
    return f;
}

// FAT sector numbers past the 109 held in the header, 127 per sector plus a link to the next.
QByteArray difat(const Layout& l) {
    // Slots left unfilled in the last DIFAT sector stay 0xFF, which reads as free.
    QByteArray d(int(l.difatSectors) * kSector, '\xFF');
    quint32 fatIndex = kHeaderDifat;
    for (quint32 s = 0; s < l.difatSectors; ++s) {
        const int base = int(s) * kSector;
        for (int i = 0; i < kIdsPerSector - 1 && fatIndex < l.fatSectors; ++i, ++fatIndex)
            put32(d, base + 4 * i, l.fatStart() + fatIndex);
        put32(d, base + kSector - 4, s + 1 == l.difatSectors ? kEndOfChain : l.difatStart() + s + 1);
    }
    return d;
}

bool writeAll(QIODevice& out, const QByteArray& data) {
    // Empty data succeeds without calling write.
    return data.isEmpty() || out.write(data) == data.size();
}

// Copies a range of a device in pieces, so that a large part never sits in memory whole.
bool copyRange(QIODevice& out, QIODevice& in, qint64 from, qint64 size, QString* error) {
    constexpr qint64 kPiece = 1 << 20;
    if (!in.seek(from)) {
        *error = in.errorString();
        return false;
    }
    // The buffer is at least one byte and at most 1 MiB. A size of zero never enters the loop.
    QByteArray buffer(int(qMin(kPiece, qMax<qint64>(size, 1))), Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 n = in.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        // A short read before size bytes have arrived, whether at end of device or on an error,
        // fails with the input device's message.
        if (n <= 0) {
            *error = in.errorString();
            return false;
        }
        if (out.write(buffer.constData(), n) != n) {
            *error = out.errorString();
            return false;
        }
        left -= n;
    }
    return true;
}

} // namespace

bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<StreamPart>& parts,
                       QString* error) {
    qint64 contentSize = 0;
    for (const StreamPart& p : parts)
        contentSize += p.length();
    QString failure;
    // Keeps the size, even after rounding up to whole sectors, within the directory entry's 32-bit
    // size field.
    if (contentSize >= 0xFFFFFE00LL) {
        if (error)
            *error = QStringLiteral("Dosya çok büyük.");
        return false;
    }
    const Layout l = planLayout(contentSize);
    // Writes go in the order planLayout numbered the sectors. After the first failure, the loop
    // breaks and the ok && chain skips every later write.
    bool ok = writeAll(out, header(l));
    for (const StreamPart& p : parts) {
        if (!ok)
            break;
        if (p.device)
            ok = copyRange(out, *p.device, p.from, p.size, &failure);
        else
            ok = writeAll(out, p.bytes);
    }
    // For 10,000 bytes this is 20 × 512 − 10,000 = 240 zeros. For 100 bytes it is 4,096 − 100 =
    // 3,996.
    const qint64 padding = qint64(l.streamSectors) * kSector - contentSize;
    ok = ok && writeAll(out, QByteArray(padding, '\0'));
    ok = ok && writeAll(out, directory(l, streamName));
    ok = ok && writeAll(out, fat(l));
    ok = ok && writeAll(out, difat(l));
    if (!ok && error)
        *error = failure.isEmpty() ? out.errorString() : failure;
    return ok;
}

// Wraps each byte array as an in-memory part.
bool writeCompoundFile(QIODevice& out, const QString& streamName, const QList<QByteArray>& parts,
                       QString* error) {
    QList<StreamPart> pieces;
    for (const QByteArray& p : parts)
        pieces.append({p});
    return writeCompoundFile(out, streamName, pieces, error);
}

} // namespace xls
