#pragma once
#include <QMetaType>
#include <QString>

namespace fb {

// What a column's values are, as far as the rest of the program cares.
enum class ValueType {
    Text,
    Integer,
    BigInt,
    Decimal,
    Double,
    Date,
    Time,
    Timestamp,
    TextBlob,
    BinaryBlob,
    Boolean,
    Null
};

struct ColumnInfo {
    QString name;     // alias as the statement names it
    QString field;    // underlying column name
    QString relation; // table, or empty for expressions
    ValueType type = ValueType::Text;
    int scale = 0;        // decimals for Decimal
    unsigned sqlType = 0; // raw client type
    unsigned length = 0;  // bytes in the message
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned charLength = 0; // declared characters of a text column
    bool nullable = true;    // false for a column declared NOT NULL
};

// A timestamp as the server keeps it, to 1/10,000 s, where QDateTime keeps milliseconds: bound as it
// was read, it compares equal to the stored value, whoever wrote it.
struct ExactTimestamp {
    int date = 0;      // the server's day number
    unsigned time = 0; // 1/10,000 s since midnight
};

} // namespace fb

Q_DECLARE_METATYPE(fb::ExactTimestamp)
