/*
 * Wraps one prepared statement of the engine's OO API. setSql() keeps the translated text and
 * parameter names from translateNamedParams() and resets their values. prepare() runs lazily from
 * execute(), columns(), plan() and isSelect(), and it records the connection's generation so that
 * a statement from an older generation is prepared again. execute() builds an input message shaped
 * by the Qt types of the values, writing blob parameters first, then opens a cursor or fills out_.
 * fetch() refills out_ row by row, and value() decodes it through the offsets that
 * describeOutput() stored.
 */
#include "fb/statement.h"
#include "fb/api.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/named_params.h"
#include "fb/server_wait.h"
#include "fb/transaction.h"
#include "fb/win1254.h"
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace fb {

namespace {

// Maps the server's SQL type to the kind shown to callers: a negative scale makes a small or big
// integer a Decimal, blob sub-type 1 gives a TextBlob, and unknown types give Null.
ValueType valueTypeOf(unsigned t, int scale, int subType) {
    switch (t) {
    case SQL_VARYING:
    case SQL_TEXT:
        return ValueType::Text;
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? ValueType::Decimal : ValueType::Integer;
    case SQL_INT64:
        return scale < 0 ? ValueType::Decimal : ValueType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ValueType::Double;
    case SQL_TYPE_DATE:
        return ValueType::Date;
    case SQL_TYPE_TIME:
        return ValueType::Time;
    case SQL_TIMESTAMP:
        return ValueType::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? ValueType::TextBlob : ValueType::BinaryBlob;
    case SQL_BOOLEAN:
        return ValueType::Boolean;
    default:
        return ValueType::Null;
    }
}

// 10 to the power n, used for scaling; pow10(2) is 100, and an n of zero or less gives 1.
qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

bool isIntegral(unsigned t) {
    return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64;
}

} // namespace

bool Statement::onServer() const {
    return transaction_.connection().isServer();
}

// The server's time counts tenths of a millisecond, as encodeInput() multiplies by 10; 36,000,000
// gives 3,600,000 ms, which is 01:00:00.
QTime Statement::toTime(unsigned iscTime) {
    return QTime::fromMSecsSinceStartOfDay(int(iscTime / 10));
}

// The callback registered here only drops the cursor; the id it returns lets the destructor remove
// it again.
Statement::Statement(Transaction& transaction, const QString& sql) : transaction_(transaction) {
    endListener_ = transaction_.addEndListener([this] { dropCursor(); });
    setSql(sql);
}

// Errors while letting go of the cursor and the statement are swallowed, as a destructor must not
// throw.
Statement::~Statement() {
    transaction_.removeEndListener(endListener_);
    try {
        dropCursor();
        releaseMeta();
    } catch (const DbError&) {
    }
}

// The same non-empty text keeps the prepared statement and the values already set. Any other text
// releases both and starts every parameter position at NULL.
void Statement::setSql(const QString& sql) {
    if (sql == sql_ && !sql.isEmpty())
        return;
    dropCursor();
    releaseMeta();
    sql_ = sql;
    const TranslatedSql t = translateNamedParams(sql);
    translated_ = t.sql;
    names_ = t.names;
    values_.assign(size_t(names_.size()), QVariant());
}

// Metadata is released before the statement itself. free() reaches the server, so it runs inside a
// Call. columns_ is emptied so that no column describes a statement that is gone.
void Statement::releaseMeta() {
    api::Status st;
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    inMeta_ = outMeta_ = nullptr;
    if (stmt_) {
        {
            server_wait::Call call(onServer());
            stmt_->free(&st);
        }
        if (st.failed())
            stmt_->release(); // its attachment is gone
        stmt_ = nullptr;
    }
    columns_.clear();
}

// True only for a handle prepared under the connection's current generation; prepare() treats any
// other handle as dead.
bool Statement::isPrepared() const {
    return stmt_ && generation_ == transaction_.connection().generation();
}

void Statement::prepare() {
    if (isPrepared())
        return;
    if (stmt_) {
        // Prepared on an attachment that is gone: its handles can only be let go.
        if (cursor_)
            cursor_->release();
        cursor_ = nullptr;
        releaseMeta();
    }
    if (translated_.trimmed().isEmpty())
        throw DbError(QStringLiteral("Boş bir sorgu çalıştırılamaz."));
    api::Status st;
    const QByteArray text = win1254::encode(translated_);
    IAttachment* attachment = transaction_.connection().attachment();
    ITransaction* tra = transaction_.handle();
    IStatement* s = nullptr;
    {
        server_wait::Call call(onServer());
        // A length of 0 makes the text zero-terminated, and 3 is the SQL dialect; the text is sent
        // as win1254::encode produced it.
        s = attachment->prepare(&st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    }
    st.check();
    // Handles are stored only after check() passes, so a failed prepare leaves the statement
    // unprepared.
    stmt_ = s;
    generation_ = transaction_.connection().generation();
    type_ = stmt_->getType(&st);
    inMeta_ = stmt_->getInputMetadata(&st);
    outMeta_ = stmt_->getOutputMetadata(&st);
    st.check();
    describeOutput();
}

void Statement::describeOutput() {
    api::Status st;
    const unsigned n = outMeta_->getCount(&st);
    columns_.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[i];
        c.name = QString::fromLatin1(outMeta_->getAlias(&st, i));
        c.field = QString::fromLatin1(outMeta_->getField(&st, i));
        c.relation = QString::fromLatin1(outMeta_->getRelation(&st, i));
        // The low bit of a type is the nullable flag; it is stripped here so that sqlType compares
        // equal to the plain SQL_ constants.
        c.sqlType = outMeta_->getType(&st, i) & ~1u;
        c.scale = outMeta_->getScale(&st, i);
        c.length = outMeta_->getLength(&st, i);
        c.offset = outMeta_->getOffset(&st, i);
        c.nullOffset = outMeta_->getNullOffset(&st, i);
        c.nullable = outMeta_->isNullable(&st, i);
        c.type = valueTypeOf(c.sqlType, c.scale, outMeta_->getSubType(&st, i));
        const unsigned cs = outMeta_->getCharSet(&st, i) & 0xFF;
        // The byte length is divided by 4 or 3 for character sets 4 and 3 and kept as it is for
        // others; e.g. 40 bytes in set 4 give 10 characters.
        c.charLength = (cs == 4) ? c.length / 4 : (cs == 3 ? c.length / 3 : c.length);
    }
    st.check();
    // out_ is sized to the whole output message and zeroed; execute() and fetch() write rows into
    // it at the offsets stored above.
    out_.assign(outMeta_->getMessageLength(&st), 0);
    st.check();
}

bool Statement::isSelect() {
    prepare();
    // Selects for update count as selects, so they too get a cursor in execute().
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

const QStringList& Statement::paramNames() {
    return names_;
}

bool Statement::hasParam(const QString& name) {
    // The name is upper-cased before the lookup, as setParam() does too.
    return names_.contains(name.toUpper());
}

void Statement::setParam(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    bool found = false;
    // Every position carrying the name gets the value, because one name may appear more than once;
    // no match at all throws.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i] == key) {
            values_[size_t(i)] = value;
            found = true;
        }
    if (!found)
        throw DbError(QStringLiteral("Parametre bulunamadı: %1").arg(name));
}

namespace {

// The input message's field `i` as the value needs it; `text` receives a text value's bytes.
void describeInput(api::Status& st, IMetadataBuilder* b, unsigned i, const QVariant& v, unsigned server,
                   int serverScale, QByteArray& text) {
    const int typeId = v.typeId();
    auto set = [&](unsigned type, unsigned length) {
        b->setType(&st, i, type | 1);
        b->setLength(&st, i, length);
    };
    // A NULL value keeps the server's own type with the nullable bit set, and so does a parameter
    // that the server typed SQL_NULL.
    if (v.isNull() || server == SQL_NULL) {
        b->setType(&st, i, server | 1);
    } else if (server == SQL_BLOB) {
        set(SQL_BLOB, 8);
    } else if (typeId == QMetaType::QString || typeId == QMetaType::QByteArray) {
        // The message type follows the value's Qt type, not the server's. A QString is encoded
        // with win1254 and tagged with that charset, while a QByteArray goes out as it is under
        // charset 1.
        text = typeId == QMetaType::QString ? win1254::encode(v.toString()) : v.toByteArray();
        if (text.size() > 32765)
            throw DbError(QStringLiteral("Metin parametresi çok uzun (%1 bayt).").arg(text.size()));
        b->setType(&st, i, SQL_VARYING | 1);
        b->setCharSet(&st, i, typeId == QMetaType::QString ? win1254::kCharsetId : 1);
        // The declared length is at least 1, even for an empty text.
        b->setLength(&st, i, unsigned(qMax<qsizetype>(1, text.size())));
    } else if (typeId == QMetaType::QDate) {
        set(SQL_TYPE_DATE, 4);
    } else if (typeId == QMetaType::QDateTime || typeId == qMetaTypeId<ExactTimestamp>()) {
        set(SQL_TIMESTAMP, 8);
    } else if (typeId == QMetaType::QTime) {
        set(SQL_TYPE_TIME, 4);
    } else if (typeId == QMetaType::Bool) {
        set(SQL_BOOLEAN, 1);
    } else if ((typeId == QMetaType::Double || typeId == QMetaType::Float) && isIntegral(server) &&
               serverScale < 0) {
        set(SQL_INT64, 8);
        // A double bound to a scaled integer column goes as INT64 with the column's scale, so
        // encodeInput() sends an exact scaled integer; 1.15 at scale -2 becomes 115.
        b->setScale(&st, i, serverScale);
    } else {
        set(typeId == QMetaType::Double || typeId == QMetaType::Float ? SQL_DOUBLE : SQL_INT64, 8);
        // Any other value, integers included, goes out as an unscaled INT64 or as a double.
        b->setScale(&st, i, 0);
    }
    st.check();
}

// An ExactTimestamp carries the server's date and time words and passes through unchanged; a
// QDateTime is converted the same way encodeInput() converts dates and times.
ISC_TIMESTAMP timestampOf(const QVariant& v) {
    ISC_TIMESTAMP ts;
    if (v.typeId() == qMetaTypeId<ExactTimestamp>()) {
        const auto exact = v.value<ExactTimestamp>();
        ts.timestamp_date = ISC_DATE(exact.date);
        ts.timestamp_time = ISC_TIME(exact.time);
    } else {
        const QDateTime dt = v.toDateTime();
        ts.timestamp_date = ISC_DATE(dt.date().toJulianDay() - 2400001);
        ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
    }
    return ts;
}

// memcpy lets a value be written at any offset of the message, whether aligned or not.
template <class T>
void put(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Writes a non-null value of any type but a blob at `p`, as described for the input message.
void encodeInput(unsigned char* p, unsigned type, int scale, const QVariant& v, const QByteArray& text) {
    switch (type) {
    case SQL_VARYING:
        // A VARYING field is a 2-byte length followed by the bytes that describeInput() already
        // encoded.
        put(p, static_cast<unsigned short>(text.size()));
        std::memcpy(p + 2, text.constData(), size_t(text.size()));
        break;
    case SQL_TYPE_DATE:
        put(p, ISC_DATE(v.toDate().toJulianDay() - 2400001));
        break;
    case SQL_TIMESTAMP:
        put(p, timestampOf(v));
        break;
    case SQL_TYPE_TIME:
        put(p, ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10);
        break;
    case SQL_BOOLEAN:
        *p = v.toBool() ? 1 : 0;
        break;
    case SQL_DOUBLE:
        put(p, v.toDouble());
        break;
    case SQL_INT64:
        // A scaled value is rounded, not truncated: 1.15 * 100 is 114.99999999999999 in double,
        // and llround() makes it 115.
        put(p, scale < 0 ? qint64(std::llround(v.toDouble() * double(pow10(-scale)))) : v.toLongLong());
        break;
    default:
        break;
    }
}

} // namespace

// A blob parameter is written before the statement runs; its id goes into the message at `into`.
void Statement::writeBlob(const QVariant& v, unsigned char* into) {
    // Text is encoded with win1254 before it is written, and any other value is written as its
    // QByteArray. Data goes in segments of up to 32768 bytes, so 70000 bytes take three: 32768,
    // 32768 and 4464. Empty data creates an empty blob.
    api::Status st;
    const QByteArray data = v.typeId() == QMetaType::QString ? win1254::encode(v.toString()) : v.toByteArray();
    ISC_QUAD id;
    IBlob* blob = transaction_.connection().attachment()->createBlob(&st, transaction_.handle(), &id, 0, nullptr);
    st.check();
    for (qsizetype off = 0; off < data.size(); off += 32768) {
        const unsigned len = unsigned(qMin<qsizetype>(32768, data.size() - off));
        blob->putSegment(&st, len, data.constData() + off);
        if (st.failed()) {
            api::Status cancel; // the write's own error is the one to report
            blob->cancel(&cancel);
            api::raise(&st);
        }
    }
    blob->close(&st);
    st.check();
    // The id is written only after the blob has been closed and checked, so a failed blob never
    // reaches the message.
    put(into, id);
}

// Returns the input message and hands its metadata to the caller through `meta`, and the caller
// releases it. With no parameters, `meta` is null and the buffer is empty.
QByteArray Statement::buildInput(IMessageMetadata** meta) {
    api::Status st;
    const unsigned n = inMeta_->getCount(&st);
    st.check();
    if (n == 0) {
        *meta = nullptr;
        return {};
    }
    // Positions that no name covered are added as NULL values.
    if (values_.size() < n)
        values_.resize(n);
    // Holds each text parameter's encoded bytes from describeInput() until encodeInput() copies
    // them, so each string is encoded only once.
    std::vector<QByteArray> text(n);
    api::Owned<IMetadataBuilder> builder(inMeta_->getBuilder(&st));
    st.check();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned server = inMeta_->getType(&st, i) & ~1u;
        describeInput(st, builder.get(), i, values_[i], server, inMeta_->getScale(&st, i), text[i]);
    }
    api::Owned<IMessageMetadata> m(builder->getMetadata(&st));
    st.check();
    // The buffer starts zeroed, and each field's null indicator is set to -1 or 0 before its data.
    QByteArray buf(int(m->getMessageLength(&st)), '\0');
    unsigned char* base = reinterpret_cast<unsigned char*>(buf.data());
    for (unsigned i = 0; i < n; ++i) {
        const QVariant& v = values_[i];
        unsigned char* p = base + m->getOffset(&st, i);
        *reinterpret_cast<short*>(base + m->getNullOffset(&st, i)) = v.isNull() ? -1 : 0;
        const unsigned type = m->getType(&st, i) & ~1u;
        if (v.isNull() || type == SQL_NULL)
            continue;
        // A blob parameter is written to the server now, inside the transaction, and only its id
        // goes into the message.
        if (type == SQL_BLOB)
            writeBlob(v, p);
        else
            encodeInput(p, type, m->getScale(&st, i), v, text[i]);
    }
    st.check();
    *meta = m.take();
    return buf;
}

void Statement::execute() {
    prepare();
    dropCursor();
    server_wait::Call call(onServer()); // text blobs are written as the input is built
    IMessageMetadata* meta = nullptr;
    QByteArray in = buildInput(&meta);
    api::Status st;
    ITransaction* tra = transaction_.handle();
    // isSelect() only reads the type here, because the statement is prepared already. A select
    // gets a cursor whose rows come from fetch(); anything else runs once and writes any output
    // row straight into out_.
    if (isSelect()) {
        cursor_ = stmt_->openCursor(&st, tra, meta, in.isEmpty() ? nullptr : in.data(), outMeta_, 0);
    } else {
        stmt_->execute(&st, tra, meta, in.isEmpty() ? nullptr : in.data(), outMeta_,
                       out_.empty() ? nullptr : out_.data());
    }
    // The input metadata is released before check(), so a failing call does not leave it behind.
    if (meta)
        meta->release();
    st.check();
}

qint64 Statement::affectedRows() {
    api::Status st;
    server_wait::Call call(onServer());
    // A statement that was never prepared reports 0 rows without asking the server.
    const ISC_UINT64 n = stmt_ ? stmt_->getAffectedRecords(&st) : 0;
    st.check();
    return qint64(n);
}

// Errors throw with the cursor still open. Any result but RESULT_OK closes the cursor, so after
// the last row fetch() returns false and isCursorOpen() turns false.
bool Statement::fetch() {
    if (!cursor_)
        return false;
    api::Status st;
    int r = 0;
    {
        server_wait::Call call(onServer());
        r = cursor_->fetchNext(&st, out_.data());
    }
    st.check();
    if (r == IStatus::RESULT_OK)
        return true;
    dropCursor();
    return false;
}

void Statement::dropCursor() {
    if (!cursor_)
        return;
    api::Status st;
    {
        server_wait::Call call(onServer());
        cursor_->close(&st);
    }
    // If closing fails, release() follows, so the handle is dropped either way.
    if (st.failed())
        cursor_->release();
    cursor_ = nullptr;
}

void Statement::closeCursor() {
    dropCursor();
}

// The cursor is dropped after the first row, so later rows are never read; with no row or no
// columns the result is a null QVariant.
QVariant Statement::scalar() {
    execute();
    QVariant v;
    if (fetch() && !columns_.empty())
        v = value(0);
    dropCursor();
    return v;
}

QString Statement::plan() {
    prepare();
    api::Status st;
    server_wait::Call call(onServer());
    const char* text = stmt_->getPlan(&st, false);
    st.check();
    // A null plan text gives an empty string; otherwise the text is decoded and trimmed.
    return text ? win1254::decode(text, qsizetype(std::strlen(text))).trimmed() : QString();
}

const std::vector<ColumnInfo>& Statement::columns() {
    prepare();
    return columns_;
}

int Statement::columnIndex(const QString& name) {
    const auto& cols = columns();
    // Compares column aliases without regard to case and returns the first match, or -1 when none
    // matches.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Statement::isNull(int col) const {
    const ColumnInfo& c = columns_[size_t(col)];
    short null;
    // The indicator is a 2-byte short at the column's null offset; any non-zero value means NULL.
    std::memcpy(&null, out_.data() + c.nullOffset, 2);
    return null != 0;
}

quint64 Statement::blobId(int col) const {
    quint64 id;
    // The 8-byte blob id is copied as it lies in the row, and readBlob() copies it back into an
    // ISC_QUAD the same way.
    std::memcpy(&id, out_.data() + columns_[size_t(col)].offset, 8);
    return id;
}

QByteArray Statement::readBlob(quint64 id) const {
    // One Call covers the open, every segment and the close.
    server_wait::Call call(onServer());
    api::Status st;
    ISC_QUAD q;
    std::memcpy(&q, &id, 8);
    IBlob* blob =
        transaction_.connection().attachment()->openBlob(&st, transaction_.handle(), &q, 0, nullptr);
    st.check();
    QByteArray data;
    char buf[32768];
    for (;;) {
        unsigned len = 0;
        // Each call fills at most 32768 bytes. Data is appended on every result, and the loop ends
        // only on RESULT_NO_DATA, so a segment longer than the buffer arrives over several rounds.
        const int r = blob->getSegment(&st, sizeof buf, buf, &len);
        if (st.failed()) {
            // On failure the blob handle is released before the error is raised.
            blob->release();
            api::raise(&st);
        }
        data.append(buf, qsizetype(len));
        if (r == IStatus::RESULT_NO_DATA)
            break;
    }
    blob->close(&st);
    st.check();
    return data;
}

QVariant Statement::value(int col) const {
    if (isNull(col))
        return QVariant();
    const ColumnInfo& c = columns_[size_t(col)];
    const unsigned char* p = out_.data() + c.offset;
    switch (c.sqlType) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        return win1254::decode(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_TEXT: {
        // CHAR values arrive padded with spaces to their full length, and trailing spaces are cut,
        // so "AB  " gives "AB".
        int len = int(c.length);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return win1254::decode(reinterpret_cast<const char*>(p), len);
    }
    case SQL_SHORT: {
        qint16 x;
        std::memcpy(&x, p, 2);
        // A scaled integer becomes a double: 12345 at scale -2 gives 123.45.
        return c.scale < 0 ? QVariant(double(x) / double(pow10(-c.scale))) : QVariant(int(x));
    }
    case SQL_LONG: {
        qint32 x;
        std::memcpy(&x, p, 4);
        return c.scale < 0 ? QVariant(double(x) / double(pow10(-c.scale))) : QVariant(int(x));
    }
    case SQL_INT64: {
        qint64 x;
        std::memcpy(&x, p, 8);
        return c.scale < 0 ? QVariant(double(x) / double(pow10(-c.scale))) : QVariant(x);
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        return toDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        return toTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, 8);
        return QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        // Any non-zero byte reads as true.
        return bool(*p);
    case SQL_BLOB: {
        // The whole blob is read on every call, so each value() call on a blob column goes to the
        // server.
        const QByteArray data = readBlob(blobId(col));
        return c.type == ValueType::TextBlob ? QVariant(win1254::decode(data)) : QVariant(data);
    }
    default:
        return QVariant();
    }
}

} // namespace fb
