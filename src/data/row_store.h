#pragma once
#include "data/pod_vector.h"
#include "fb/column.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace fb {
class Statement;
}

namespace data {

// Column-typed storage of a dataset's rows: fixed-size values in plain vectors, texts as stored (WIN1254) in
// one arena per column, blobs as ids read on first use. No QVariant per cell.
class RowStore {
  public:
    void reset(const std::vector<fb::ColumnInfo>& columns);
    void clear();

    int slotCount() const { return slots_; }
    int columnCount() const { return int(cols_.size()); }

    // Appends the statement's current row; returns its slot.
    int appendFetched(const fb::Statement& s);
    int appendEmpty();
    void set(int slot, int col, const QVariant& value);
    QVariant get(int slot, int col) const;
    // A timestamp cell as fetched, to the server's precision (fb::ExactTimestamp); null for a null
    // cell and for other columns.
    QVariant exactTimestamp(int slot, int col) const;
    // The bytes of a text cell as stored; false for other columns. A null cell has none.
    bool text(int slot, int col, QByteArrayView* bytes) const;
    // The same for many slots at once (a column read whole); false for other columns.
    bool texts(int col, const int* slotsOf, size_t count, QByteArrayView* bytes) const;
    bool isNull(int slot, int col) const;
    // Blob columns not yet read; the dataset reads them through its statement.
    bool needsBlobRead(int slot, int col) const;
    quint64 blobId(int slot, int col) const;

    // Gives back the spare capacity once every row is in.
    void squeeze();
    qint64 dataBytes() const { return dataBytes_; } // size of the values as fetched
    qint64 memoryBytes() const;

    // How a fetched value is read from the statement's row: settled once per column.
    enum class Fill : std::uint8_t { Varying, Fixed, Short, Long, Float, Boolean, Wide };

  private:
    struct Col {
        fb::ValueType type;
        Fill fill;
        int scale;
        unsigned offset, nullOffset, length;
        PodVector<std::uint8_t> nulls; // one bit a row
        PodVector<qint32> i32;         // Integer, Date, Time, Boolean
        PodVector<qint64> i64;         // BigInt, Decimal, Timestamp, Double (bit pattern), blob ids
        PodVector<quint32> textAt;     // offset into arena (length-prefixed)
        PodVector<char> arena;
        QHash<int, QVariant> blobs; // blob values already read or written
    };
    static QByteArrayView textAt(const Col& c, int slot);
    void setNull(Col& c, int slot, bool null);
    void grow(Col& c);
    void putText(Col& c, int slot, const char* p, unsigned len);
    static void pushEmpty(Col& c);
    static void pushNumber(Col& c, qint32 x);
    static void appendText(Col& c, const char* p, unsigned len);
    static quint32 toArena(Col& c, const char* p, unsigned len);

    std::vector<Col> cols_;
    int slots_ = 0;
    qint64 dataBytes_ = 0;
};

} // namespace data
