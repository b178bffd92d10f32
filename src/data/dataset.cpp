/*
 * Implements the reading half of Dataset: opening and closing its select, fetching rows in slices,
 * moving the current row, looking rows up and starting a new row, plus the value helpers the other
 * halves share. Rows live in store_ as slots, and order_ maps each list position to a slot.
 * buffer_ holds the row being edited, which value() returns in place of the stored one while the
 * dataset is editing. open() prepares select_, runs it with params_ (the master's key first),
 * names the columns and loads the first slice, and every rebuild of the rows is bracketed by
 * aboutToReset and reset. Several entry points call finishRerun() first, so a full refresh running
 * behind the rows takes over before rows are read or changed.
 */
#include "data/dataset.h"
#include "data/dataset_internal.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fb/win1254.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace data::detail {

using fb::ValueType;

// Null equals only null. Int 5 and LongLong 5 are equal through the numeric branch, and Int 5
// against the string "5" is compared as text, "5" == "5".
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
               t == QMetaType::ULongLong;
    };
    if (numeric(a) && numeric(b))
        return a.toLongLong() == b.toLongLong();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// Null stays null. An empty string becomes null for every non-text type, so clearing an Integer
// cell stores null rather than the 0 that toInt() would give, while a Text column keeps the empty
// string. Types outside the switch pass through unchanged.
QVariant coerce(ValueType type, const QVariant& v) {
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty() &&
                       type != ValueType::Text && type != ValueType::TextBlob))
        return QVariant();
    switch (type) {
    case ValueType::Text:
    case ValueType::TextBlob:
        return v.toString();
    case ValueType::Integer:
        return v.toInt();
    case ValueType::BigInt:
        return v.toLongLong();
    case ValueType::Decimal:
    case ValueType::Double:
        return v.toDouble();
    case ValueType::Date:
        // A timestamp given for a Date column keeps only its date part.
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v.toDate();
    case ValueType::Timestamp:
        return v.toDateTime();
    case ValueType::Time:
        return v.toTime();
    case ValueType::Boolean:
        return v.toBool();
    case ValueType::BinaryBlob:
        return v.toByteArray();
    default:
        return v;
    }
}

// Only the buffer layout is compared (type, offsets, length, scale), not names, so a row fetched
// by one statement can be stored as if fetched by the other.
bool sameLayout(const std::vector<fb::ColumnInfo>& a, const std::vector<fb::ColumnInfo>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sqlType != b[i].sqlType || a[i].offset != b[i].offset ||
            a[i].nullOffset != b[i].nullOffset || a[i].length != b[i].length || a[i].scale != b[i].scale)
            return false;
    return true;
}

} // namespace data::detail

namespace data {

using fb::DbError;
using fb::ValueType;
using namespace detail;

// ---- Field ----

QStringList fieldNames(const QStringList& columnNames) {
    QStringList names;
    for (const QString& c : columnNames) {
        QString n = c;
        // Matching is case-insensitive. For columns ID, id, ID the names become ID, id1, ID2,
        // because "ID1" already matches "id1" and the loop moves on to 2.
        for (int k = 1; names.contains(n, Qt::CaseInsensitive); ++k)
            n = c + QString::number(k);
        names << n;
    }
    return names;
}

QString Field::name() const {
    return ds_->fieldName(col_);
}
QVariant Field::value() const {
    return ds_->currentValue(col_);
}
bool Field::isNull() const {
    return value().isNull();
}
QString Field::asString() const {
    const QVariant v = value();
    // Dates and timestamps are formatted day first, separated by dots. Any other type uses
    // QVariant's own text.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return v.toString();
}
int Field::asInt() const {
    return value().toInt();
}
qint64 Field::asInt64() const {
    return value().toLongLong();
}
double Field::asDouble() const {
    return value().toDouble();
}
QDate Field::asDate() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime Field::asDateTime() const {
    return value().toDateTime();
}
void Field::setValue(const QVariant& v) const {
    ds_->setCurrentValue(col_, v);
}

// ---- Dataset ----

Dataset::Dataset(const QString& name, fb::Transaction& transaction, QObject* parent)
    : QObject(parent), transaction_(transaction) {
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setSelectSql(const QString& sql) {
    // An open dataset is closed first so its rows never outlive the select they came from. An
    // existing select_ takes the new text; otherwise prepare() builds it from selectSql_ later.
    if (isOpen())
        close();
    selectSql_ = sql;
    if (select_)
        select_->setSql(sql);
}

void Dataset::setTableStatements(const QString& table, const QStringList& columns,
                                 const QString& refreshSql) {
    table_ = table;
    tableColumns_ = columns;
    refreshSql_ = refreshSql;
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    // Names match case-insensitively, and an existing entry is overwritten, so each name appears
    // once, in the order first set.
    for (auto& p : params_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    params_.emplace_back(name, value);
}

QVariant Dataset::param(const QString& name) const {
    for (const auto& p : params_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

fb::Statement& Dataset::statement(const QString& sql) {
    // operator[] inserts an empty pointer for unseen text, so each distinct SQL text gets one
    // Statement, created on first use and kept with the dataset.
    std::unique_ptr<fb::Statement>& s = statements_[sql];
    if (!s)
        s = std::make_unique<fb::Statement>(transaction_, sql);
    return *s;
}

void Dataset::run(const QString& sql) {
    statement(sql).execute();
}

void Dataset::prepare() {
    if (!select_)
        select_ = std::make_unique<fb::Statement>(transaction_, selectSql_);
    select_->prepare();
}

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& param) {
    // The old master's links are cut first, so after switching masters only the new one drives
    // this detail.
    if (masterLink_)
        disconnect(masterLink_);
    if (masterCloseLink_)
        disconnect(masterCloseLink_);
    master_ = master;
    masterField_ = masterField;
    masterParam_ = param;
    if (master_) {
        // A closed master leaves its details open and empty; they follow it again once it reopens.
        masterLink_ = connect(master_, &Dataset::afterScroll, this, &Dataset::followMaster);
        masterCloseLink_ = connect(master_, &Dataset::afterClose, this, &Dataset::followMaster);
    }
}

void Dataset::followMaster() {
    if (!isOpen() || !master_)
        return;
    // With the master closed or on no row, the key is null, and the reopen is skipped only when
    // the parameter is already null.
    const QVariant key =
        master_->isOpen() && master_->currentRow() >= 0 ? master_->value(masterField_) : QVariant();
    if (sameValue(key, param(masterParam_)))
        return;
    if (isEditing())
        post(); // a pending detail row is written before the list moves to another patient
    // close() then open() re-runs the select, and runSelect() reads the master's current key into
    // the parameter.
    close();
    open();
}

void Dataset::open() {
    // Already open means nothing happens; re-running needs close() first or reopen().
    if (isOpen())
        return;
    prepare();
    runSelect();
    columns_ = select_->columns();
    QStringList columnNames;
    for (const auto& c : columns_)
        columnNames << c.name;
    names_ = fieldNames(columnNames);
    loadFirstSlice();
}

// The same statement again over the rows held: one reset for the views, and no moment closed in
// between (the details of a closed master would first follow it to nothing).
void Dataset::reopen() {
    // A background re-run is dropped before select_ runs again, so its cursor and rows cannot take
    // over afterwards.
    rerun_.reset();
    runSelect();
    loadFirstSlice();
}

void Dataset::runSelect() {
    // The master's current key, or null when it has no row, is stored in params_, so
    // param(masterParam_) holds exactly what followMaster() compares against.
    if (master_)
        setParam(masterParam_,
                 master_->isOpen() && master_->currentRow() >= 0 ? master_->value(masterField_) : QVariant());
    for (const auto& [name, value] : params_)
        if (select_->hasParam(name))
            select_->setParam(name, value);
    select_->execute();
}

void Dataset::loadFirstSlice() {
    emit aboutToReset();
    store_.reset(columns_);
    order_.clear();
    buffer_.clear();
    try {
        fetchMore(sliceRows_);
    } catch (...) {
        select_->closeCursor();
        store_.clear();
        order_.clear();
        current_ = -1;
        const bool wasOpen = isOpen();
        setState(State::Inactive);
        emit reset(); // stays closed
        if (wasOpen)
            emit afterClose();
        throw;
    }
    current_ = order_.empty() ? -1 : 0;
    eof_ = false;
    setState(State::Browse);
    emit reset();
    emit afterOpen();
    // afterScroll comes last, so detail datasets follow the master's first row once everything is
    // in place.
    emit afterScroll();
}

void Dataset::close() {
    // A background re-run is dropped even when the dataset is already closed.
    rerun_.reset();
    if (!isOpen())
        return;
    if (select_)
        select_->closeCursor();
    emit aboutToReset();
    store_.clear();
    order_.clear();
    buffer_.clear();
    current_ = -1;
    setState(State::Inactive);
    emit reset();
    emit afterClose();
}

// The rows held while a re-run goes on behind them are complete: nothing pulls the re-run, it runs
// between events by itself.
bool Dataset::isFetchComplete() const {
    return !select_ || !select_->isCursorOpen();
}

void Dataset::fetchMore(int atLeast) {
    // A pending re-run is completed first, so the rows fetched here are appended to the list that
    // stays.
    finishRerun();
    if (isFetchComplete())
        return;
    const int first = fetchedCount();
    int got = 0;
    // A negative atLeast reads every remaining row. Otherwise fetchMore(500) after 1000 rows reads
    // rows 1000..1499 and emits rowsFetched(1000, 1499).
    while ((atLeast < 0 || got < atLeast) && select_->fetch()) {
        order_.push_back(store_.appendFetched(*select_));
        ++got;
    }
    if (isFetchComplete())
        store_.squeeze();
    // During open() the state is still Inactive, so the first slice emits no rowsFetched; the
    // reset that follows announces those rows.
    if (got > 0 && isOpen())
        emit rowsFetched(first, first + got - 1);
}

void Dataset::fetchAll() {
    fetchMore(-1);
}

void Dataset::fetchSlice() {
    if (!isOpen() || isFetchComplete())
        return;
    const int first = fetchedCount();
    QElapsedTimer t;
    t.start();
    int got = 0;
    try {
        while (select_->fetch()) {
            order_.push_back(store_.appendFetched(*select_));
            // Time is checked only every 64 rows. A slice that passes kSliceMs after 1000 rows
            // therefore stops at row 1024.
            if ((++got & 63) == 0 && t.elapsed() >= kSliceMs)
                break;
        }
    } catch (const DbError&) {
        // The rows so far stay listed, and the failure reaches the user instead of a shorter list.
        select_->closeCursor();
        if (got > 0)
            emit rowsFetched(first, first + got - 1);
        throw;
    }
    if (isFetchComplete())
        store_.squeeze();
    if (got > 0)
        emit rowsFetched(first, first + got - 1);
}

int Dataset::recordCount() {
    fetchAll();
    return fetchedCount();
}

bool Dataset::isEmpty() {
    // At most one row is fetched to answer, instead of counting every row.
    if (order_.empty())
        fetchMore(1);
    return order_.empty();
}

void Dataset::setCurrentRow(int row) {
    if (!isOpen())
        return;
    // A row past the fetched ones fetches just enough to reach it: row 600 with 500 fetched asks
    // for 101 more.
    if (row >= fetchedCount())
        fetchMore(row - fetchedCount() + 1);
    // The row is clamped to the fetched range, so a row beyond the end lands on the last one, and
    // an empty list gives -1.
    row = qBound(order_.empty() ? -1 : 0, row, fetchedCount() - 1);
    eof_ = false;
    if (row == current_)
        return;
    // Leaving an edited row posts it first. A failing post throws before current_ moves.
    if (isEditing())
        post();
    current_ = row;
    emit afterScroll();
}

void Dataset::first() {
    eof_ = false;
    setCurrentRow(0);
}

void Dataset::next() {
    // At the end of the list one more row is fetched. Only when none arrives does eof stay set,
    // with current_ still on the last row.
    if (current_ + 1 >= fetchedCount())
        fetchMore(1);
    if (current_ + 1 < fetchedCount())
        setCurrentRow(current_ + 1);
    else
        eof_ = true;
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    finishRerun();
    const int col = fieldIndex(field);
    if (col < 0 || !isOpen())
        return false;
    // Rows are scanned in order, fetching sliceRows_ more whenever the fetched ones run out. The
    // result is false only once the cursor yields nothing further.
    for (int row = 0;; ++row) {
        if (row >= fetchedCount()) {
            fetchMore(sliceRows_);
            if (row >= fetchedCount())
                return false;
        }
        if (sameValue(this->value(row, col), value)) {
            setCurrentRow(row);
            return true;
        }
    }
}

bool Dataset::locateStored(const QString& field, const QVariant& value) {
    const int keyCol = fieldIndex(keyField_);
    // Each match is re-read by refresh(). A row gone from the database is dropped, and a row whose
    // key or searched value changed fails the check. Either way locate() searches again from the
    // top and cannot meet that row again.
    while (locate(field, value)) {
        const QVariant key = this->value(current_, keyCol);
        refresh();
        if (current_ >= 0 && sameValue(this->value(current_, keyCol), key) &&
            sameValue(this->value(current_, fieldIndex(field)), value))
            return true;
    }
    return false;
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Dataset::field(const QString& name) {
    const int col = fieldIndex(name);
    // Unlike fieldIndex(), an unknown name throws a DbError naming the dataset and the field.
    if (col < 0)
        throw DbError(QStringLiteral("%1: %2 alanı bulunamadı.").arg(objectName(), name));
    return Field(this, col);
}

QVariant Dataset::value(int row, int col) {
    if (row < 0 || row >= fetchedCount() || col < 0 || col >= fieldCount())
        return {};
    // While editing, the current row reads from buffer_, so unposted changes show. Other rows read
    // from the store, loading a blob on first access.
    if (row == current_ && isEditing())
        return buffer_[size_t(col)];
    const int slot = slotOf(row);
    readBlobIfNeeded(slot, col);
    return store_.get(slot, col);
}

bool Dataset::storedText(int row, int col, QByteArrayView* bytes) const {
    if (row < 0 || row >= fetchedCount() || col < 0 || col >= fieldCount() ||
        (row == current_ && isEditing()))
        return false;
    return store_.text(slotOf(row), col, bytes);
}

bool Dataset::storedTexts(int first, int last, int col, QByteArrayView* bytes) const {
    if (first < 0 || last < first || last >= fetchedCount() || col < 0 || col >= fieldCount() ||
        (isEditing() && current_ >= first && current_ <= last))
        return false;
    // The slots for the range are contiguous in order_, so they are passed as one array.
    return store_.texts(col, order_.data() + first, size_t(last - first + 1), bytes);
}

QVariant Dataset::currentValue(int col) {
    if (current_ < 0 || col < 0)
        return {};
    return value(current_, col);
}

void Dataset::setCurrentValue(int col, const QVariant& v) {
    if (!isEditing())
        throw DbError(QStringLiteral("%1: kayıt düzenleme durumunda değil.").arg(objectName()));
    // The value is converted to the column's type before buffering, so views see it as it will be
    // written.
    buffer_[size_t(col)] = coerce(columns_[size_t(col)].type, v);
    emit rowChanged(current_);
}

void Dataset::setState(State s) {
    // stateChanged is emitted only on an actual change.
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged();
}

void Dataset::beginRow(int at) {
    finishRerun();
    if (!isOpen())
        throw DbError(QStringLiteral("%1: veri kümesi açık değil.").arg(objectName()));
    // A pending edit is posted before the new row starts, so only one row is in edit at a time.
    if (isEditing())
        post();
    QVariant key;
    if (!generator_.isEmpty()) {
        // Drawn now, so a new row has its final key before it is posted; a cancelled row uses it up.
        key = statement(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator_)).scalar();
    }
    // Every column starts null except the key, when a generator supplied one.
    buffer_.assign(columns_.size(), QVariant());
    const int k = fieldIndex(keyField_);
    if (k >= 0 && !key.isNull())
        buffer_[size_t(k)] = coerce(columns_[size_t(k)].type, key);
    // A fresh slot is inserted at position at, shifting later rows down: at = 3 makes the old row
    // 3 row 4.
    order_.insert(order_.begin() + at, store_.appendEmpty());
    current_ = at;
    setState(State::Insert);
    emit rowInserted(at);
    emit afterInsert();
    emit afterScroll();
}

} // namespace data
