/*
 * Stores each column in typed vectors indexed by slot. Every column has a null bitmap and exactly
 * one of i32, i64 or textAt chosen by its type, plus a text arena and a map of blob values. reset
 * fixes the layout from the statement's columns. appendFetched and appendEmpty add one slot to
 * every column, so all vectors stay index-aligned. set and get convert between QVariant and the
 * stored form. A blob cell keeps its server id in i64 until the dataset reads it and stores the
 * value with set; from then on the map answers for it.
 */
#include "data/row_store.h"
#include "fb/statement.h"
#include "fb/win1254.h"
#include <QDateTime>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>

namespace data {

using fb::ValueType;

namespace {

bool uses32(ValueType t) {
    return t == ValueType::Integer || t == ValueType::Date || t == ValueType::Time || t == ValueType::Boolean;
}
bool usesText(ValueType t) {
    return t == ValueType::Text;
}
bool isBlob(ValueType t) {
    return t == ValueType::TextBlob || t == ValueType::BinaryBlob;
}

// The Fill chosen here decides how appendFetched reads the row buffer: VARYING has a 2-byte length
// prefix, TEXT is fixed width, and every type not listed falls to Wide, read as 8 bytes.
RowStore::Fill fillOf(unsigned sqlType) {
    switch (sqlType) {
    case SQL_VARYING:
        return RowStore::Fill::Varying;
    case SQL_TEXT:
        return RowStore::Fill::Fixed;
    case SQL_SHORT:
        return RowStore::Fill::Short;
    case SQL_LONG:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return RowStore::Fill::Long;
    case SQL_FLOAT:
        return RowStore::Fill::Float;
    case SQL_BOOLEAN:
        return RowStore::Fill::Boolean;
    default:
        return RowStore::Fill::Wide;
    }
}

// Scale -2 gives 100; scale 0 or a positive scale gives 1.
double scaleOf(int scale) {
    double f = 1;
    for (int i = 0; i < -scale; ++i)
        f *= 10;
    return f;
}

} // namespace

// Discards every column and its values along with the old layout. The copied offsets locate each
// value and its null indicator in the fetched row.
void RowStore::reset(const std::vector<fb::ColumnInfo>& columns) {
    cols_.clear();
    cols_.reserve(columns.size());
    for (const auto& c : columns) {
        Col& col = cols_.emplace_back();
        col.type = c.type;
        col.fill = fillOf(c.sqlType);
        col.scale = c.scale;
        col.offset = c.offset;
        col.nullOffset = c.nullOffset;
        col.length = c.length;
    }
    slots_ = 0;
    dataBytes_ = 0;
}

// Keeps the layout for a refetch; assigning an empty PodVector frees each buffer.
void RowStore::clear() {
    for (Col& c : cols_) {
        c.nulls = {};
        c.i32 = {};
        c.i64 = {};
        c.textAt = {};
        c.arena = {};
        c.blobs.clear();
    }
    slots_ = 0;
    dataBytes_ = 0;
}

void RowStore::grow(Col& c) {
    // One null byte covers eight slots: slot 8 finds a size of 1 and adds a second byte, which
    // starts with all bits clear.
    if (size_t(slots_) / 8 >= c.nulls.size())
        c.nulls.push_back(0);
    if (uses32(c.type))
        c.i32.push_back(0);
    else if (usesText(c.type))
        c.textAt.push_back(0);
    else
        c.i64.push_back(0);
}

void RowStore::setNull(Col& c, int slot, bool null) {
    // Example: slot 10 touches byte 1 with mask 4 (bit 2).
    const std::uint8_t bit = std::uint8_t(1u << (slot & 7));
    if (null)
        c.nulls[size_t(slot) >> 3] |= bit;
    else
        c.nulls[size_t(slot) >> 3] &= std::uint8_t(~bit);
}

void RowStore::putText(Col& c, int slot, const char* p, unsigned len) {
    c.textAt[size_t(slot)] = toArena(c, p, len);
}

// Length as a varint in front of the bytes: short texts cost one byte of overhead. Returns the offset.
quint32 RowStore::toArena(Col& c, const char* p, unsigned len) {
    // Example: length 300 is written as 0xAC 0x02, the low seven bits (44) with the continuation
    // bit, then 2. A length under 128 takes one byte.
    const auto at = quint32(c.arena.size());
    unsigned n = len;
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n)
            b |= 0x80;
        c.arena.push_back(char(b));
    } while (n);
    c.arena.append(p, len);
    return at;
}

// A fetched row goes straight into each column's vectors: one value pushed per cell, the null bit
// set only for a null (a new slot's bit starts clear), the way of each column settled at reset.
int RowStore::appendFetched(const fb::Statement& s) {
    const int slot = slots_;
    const unsigned char* row = s.row();
    const auto bit = std::uint8_t(1u << (slot & 7));
    qint64 bytes = 0;
    for (Col& c : cols_) {
        if (size_t(slot) / 8 >= c.nulls.size())
            c.nulls.push_back(0);
        short null;
        // The null indicator is a 2-byte short at nullOffset; any nonzero value marks the cell
        // null.
        std::memcpy(&null, row + c.nullOffset, 2);
        if (null) {
            c.nulls[size_t(slot) >> 3] |= bit;
            // A placeholder still goes into the value vector so that every column's index equals
            // the slot.
            pushEmpty(c);
            continue;
        }
        const unsigned char* p = row + c.offset;
        switch (c.fill) {
        case Fill::Varying: {
            unsigned short len;
            std::memcpy(&len, p, 2);
            appendText(c, reinterpret_cast<const char*>(p + 2), len);
            bytes += len;
            break;
        }
        case Fill::Fixed: {
            unsigned len = c.length;
            // CHAR values arrive padded to their full length. Trailing spaces are stripped, so an
            // all-blank value is stored as empty text.
            while (len > 0 && p[len - 1] == ' ')
                --len;
            appendText(c, reinterpret_cast<const char*>(p), len);
            bytes += len;
            break;
        }
        case Fill::Short: {
            qint16 x;
            std::memcpy(&x, p, 2);
            pushNumber(c, x);
            bytes += 2;
            break;
        }
        case Fill::Long: {
            qint32 x;
            std::memcpy(&x, p, 4);
            pushNumber(c, x);
            bytes += 4;
            break;
        }
        case Fill::Float: {
            float f;
            std::memcpy(&f, p, 4);
            // Widened to double and kept as its bit pattern, the same form an 8-byte double takes
            // in i64.
            const double d = f;
            qint64 x;
            std::memcpy(&x, &d, 8);
            c.i64.push_back(x);
            bytes += 4;
            break;
        }
        case Fill::Boolean:
            c.i32.push_back(*p);
            bytes += 1;
            break;
        case Fill::Wide: { // INT64, DOUBLE, TIMESTAMP, BLOB ids
            qint64 x;
            std::memcpy(&x, p, 8);
            c.i64.push_back(x);
            bytes += 8;
            break;
        }
        }
    }
    // Counts sizes as fetched: a float counts 4 bytes although it is held in 8.
    dataBytes_ += bytes;
    return slots_++;
}

// A null cell's place in its column's values.
void RowStore::pushEmpty(Col& c) {
    if (uses32(c.type))
        c.i32.push_back(0);
    else if (usesText(c.type))
        c.textAt.push_back(0);
    else
        c.i64.push_back(0);
}

// Short and Long values go to i64 when the column type is not a 32-bit one, for example a scaled
// decimal held in a SMALLINT or INTEGER.
void RowStore::pushNumber(Col& c, qint32 x) {
    if (uses32(c.type))
        c.i32.push_back(x);
    else
        c.i64.push_back(x);
}

// A new slot's text at the arena's end.
void RowStore::appendText(Col& c, const char* p, unsigned len) {
    c.textAt.push_back(toArena(c, p, len));
}

int RowStore::appendEmpty() {
    for (Col& c : cols_) {
        grow(c);
        // A blank row has every cell null, and its values stay zero until set writes them.
        setNull(c, slots_, true);
    }
    return slots_++;
}

bool RowStore::isNull(int slot, int col) const {
    const Col& c = cols_[size_t(col)];
    // Once a blob is read or written, its map entry decides whether it is null; before that, the
    // fetched null bit does.
    if (isBlob(c.type)) {
        auto it = c.blobs.constFind(slot);
        if (it != c.blobs.constEnd())
            return it->isNull();
    }
    return (c.nulls[size_t(slot) >> 3] >> (slot & 7)) & 1;
}

bool RowStore::needsBlobRead(int slot, int col) const {
    const Col& c = cols_[size_t(col)];
    // True only for a fetched, non-null blob not yet in the map; blobId then gives the id to read.
    return isBlob(c.type) && !c.blobs.contains(slot) && !isNull(slot, col);
}

quint64 RowStore::blobId(int slot, int col) const {
    return quint64(cols_[size_t(col)].i64[size_t(slot)]);
}

QByteArrayView RowStore::textAt(const Col& c, int slot) {
    // Decodes toArena's varint: each byte adds seven bits, lowest first, until a byte arrives
    // without the high bit.
    const char* p = c.arena.data() + c.textAt[size_t(slot)];
    unsigned len = 0, shift = 0;
    std::uint8_t b;
    do {
        b = std::uint8_t(*p++);
        len |= unsigned(b & 0x7F) << shift;
        shift += 7;
    } while (b & 0x80);
    return QByteArrayView(p, qsizetype(len));
}

bool RowStore::text(int slot, int col, QByteArrayView* bytes) const {
    const Col& c = cols_[size_t(col)];
    if (!usesText(c.type))
        return false;
    *bytes = isNull(slot, col) ? QByteArrayView() : textAt(c, slot);
    return true;
}

bool RowStore::texts(int col, const int* slotsOf, size_t count, QByteArrayView* bytes) const {
    const Col& c = cols_[size_t(col)];
    if (!usesText(c.type))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int slot = slotsOf[i];
        // Reads the bit directly, since text columns have no blob map to consult.
        const bool null = (c.nulls[size_t(slot) >> 3] >> (slot & 7)) & 1;
        bytes[i] = null ? QByteArrayView() : textAt(c, slot);
    }
    return true;
}

QVariant RowStore::get(int slot, int col) const {
    const Col& c = cols_[size_t(col)];
    if (isBlob(c.type)) {
        auto it = c.blobs.constFind(slot);
        // An unread blob gives a null QVariant, so callers check needsBlobRead and store the read
        // value with set first.
        return it != c.blobs.constEnd() ? *it : QVariant();
    }
    if (isNull(slot, col))
        return QVariant();
    switch (c.type) {
    case ValueType::Text: {
        const QByteArrayView bytes = textAt(c, slot);
        // Texts stay in WIN1254 and are decoded here, on every read.
        return fb::win1254::decode(bytes.data(), bytes.size());
    }
    case ValueType::Integer:
        return c.i32[size_t(slot)];
    case ValueType::Boolean:
        return c.i32[size_t(slot)] != 0;
    case ValueType::Date:
        return fb::Statement::toDate(c.i32[size_t(slot)]);
    case ValueType::Time:
        return fb::Statement::toTime(unsigned(c.i32[size_t(slot)]));
    case ValueType::BigInt:
        return c.i64[size_t(slot)];
    case ValueType::Decimal:
        // Example: a stored 12345 with scale -2 reads as 123.45.
        return double(c.i64[size_t(slot)]) / scaleOf(c.scale);
    case ValueType::Double: {
        double d;
        std::memcpy(&d, &c.i64[size_t(slot)], 8);
        return d;
    }
    case ValueType::Timestamp: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, &c.i64[size_t(slot)], 8);
        // Going through QTime keeps only milliseconds; exactTimestamp returns the fetched date and
        // time units without that loss.
        return QDateTime(fb::Statement::toDate(ts.timestamp_date), fb::Statement::toTime(ts.timestamp_time));
    }
    default:
        return QVariant();
    }
}

QVariant RowStore::exactTimestamp(int slot, int col) const {
    const Col& c = cols_[size_t(col)];
    if (c.type != ValueType::Timestamp || isNull(slot, col))
        return QVariant();
    ISC_TIMESTAMP ts;
    std::memcpy(&ts, &c.i64[size_t(slot)], 8);
    return QVariant::fromValue(fb::ExactTimestamp{int(ts.timestamp_date), unsigned(ts.timestamp_time)});
}

// The slot must already exist. For a null value only the bit changes; the old stored value stays
// in place and reads ignore it.
void RowStore::set(int slot, int col, const QVariant& v) {
    Col& c = cols_[size_t(col)];
    if (isBlob(c.type)) {
        c.blobs.insert(slot, v);
        return;
    }
    setNull(c, slot, v.isNull());
    if (v.isNull())
        return;
    switch (c.type) {
    case ValueType::Text: {
        const QByteArray u = fb::win1254::encode(v.toString());
        // The encoded text is added at the arena's end and the slot points there. The arena only
        // grows.
        putText(c, slot, u.constData(), unsigned(u.size()));
        break;
    }
    case ValueType::Integer:
        c.i32[size_t(slot)] = v.toInt();
        break;
    case ValueType::Boolean:
        c.i32[size_t(slot)] = v.toBool();
        break;
    case ValueType::Date:
        // Stored in the server's day count: the Julian day minus 2400001.
        c.i32[size_t(slot)] = qint32(v.toDate().toJulianDay() - 2400001);
        break;
    case ValueType::Time:
        // Time is kept in ten-thousandths of a second: 01:00:00 is 3,600,000 ms, stored as
        // 36,000,000.
        c.i32[size_t(slot)] = qint32(v.toTime().msecsSinceStartOfDay()) * 10;
        break;
    case ValueType::BigInt:
        c.i64[size_t(slot)] = v.toLongLong();
        break;
    case ValueType::Decimal:
        // Rounds to the nearest unit: 123.456 with scale -2 stores 12346.
        c.i64[size_t(slot)] = std::llround(v.toDouble() * scaleOf(c.scale));
        break;
    case ValueType::Double: {
        const double d = v.toDouble();
        std::memcpy(&c.i64[size_t(slot)], &d, 8);
        break;
    }
    case ValueType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        ISC_TIMESTAMP ts;
        ts.timestamp_date = ISC_DATE(dt.date().toJulianDay() - 2400001);
        ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
        std::memcpy(&c.i64[size_t(slot)], &ts, 8);
        break;
    }
    default:
        break;
    }
}

// Pays off after the last append; any later append grows the buffers again.
void RowStore::squeeze() {
    for (Col& c : cols_) {
        c.nulls.shrink_to_fit();
        c.i32.shrink_to_fit();
        c.i64.shrink_to_fit();
        c.textAt.shrink_to_fit();
        c.arena.shrink_to_fit();
    }
}

qint64 RowStore::memoryBytes() const {
    qint64 n = 0;
    for (const Col& c : cols_) {
        n += qint64(c.nulls.capacity() + c.i32.capacity() * 4 + c.i64.capacity() * 8 +
                    c.textAt.capacity() * 4 + c.arena.capacity());
        for (const QVariant& v : c.blobs)
            n += 32 + (v.typeId() == QMetaType::QString ? v.toString().size() * 2 : v.toByteArray().size());
    }
    return n + qint64(sizeof(Col) * cols_.size());
}

} // namespace data
