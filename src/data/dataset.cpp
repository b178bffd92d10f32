#include "data/dataset.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fb/win1254.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace data {

using fb::DbError;
using fb::ValueType;

namespace {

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

const int kSliceMs = 25;

// The refresh statement is the select narrowed to one key: same message layout, so its row can be
// stored as fetched.
bool sameLayout(const std::vector<fb::ColumnInfo>& a, const std::vector<fb::ColumnInfo>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sqlType != b[i].sqlType || a[i].offset != b[i].offset ||
            a[i].nullOffset != b[i].nullOffset || a[i].length != b[i].length || a[i].scale != b[i].scale)
            return false;
    return true;
}

} // namespace

// The select run again behind the rows shown (fullRefresh): its cursor, the rows it has fetched, and
// the key of the row it returns to, with that row once among them.
struct Dataset::Rerun {
    std::unique_ptr<fb::Statement> select;
    RowStore store;
    std::vector<int> order;
    QVariant key;
    int found = -1;
};

// ---- Field ----

QStringList fieldNames(const QStringList& columnNames) {
    QStringList names;
    for (const QString& c : columnNames) {
        QString n = c;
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
    const QVariant key =
        master_->isOpen() && master_->currentRow() >= 0 ? master_->value(masterField_) : QVariant();
    if (sameValue(key, param(masterParam_)))
        return;
    if (isEditing())
        post(); // a pending detail row is written before the list moves to another patient
    close();
    open();
}

void Dataset::open() {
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
    rerun_.reset();
    runSelect();
    loadFirstSlice();
}

void Dataset::runSelect() {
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
    emit afterScroll();
}

void Dataset::close() {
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
    finishRerun();
    if (isFetchComplete())
        return;
    const int first = fetchedCount();
    int got = 0;
    while ((atLeast < 0 || got < atLeast) && select_->fetch()) {
        order_.push_back(store_.appendFetched(*select_));
        ++got;
    }
    if (isFetchComplete())
        store_.squeeze();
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
    if (order_.empty())
        fetchMore(1);
    return order_.empty();
}

void Dataset::setCurrentRow(int row) {
    if (!isOpen())
        return;
    if (row >= fetchedCount())
        fetchMore(row - fetchedCount() + 1);
    row = qBound(order_.empty() ? -1 : 0, row, fetchedCount() - 1);
    eof_ = false;
    if (row == current_)
        return;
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
    if (col < 0)
        throw DbError(QStringLiteral("%1: %2 alanı bulunamadı.").arg(objectName(), name));
    return Field(this, col);
}

QVariant Dataset::value(int row, int col) {
    if (row < 0 || row >= fetchedCount() || col < 0 || col >= fieldCount())
        return {};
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

QVariant Dataset::currentValue(int col) {
    if (current_ < 0 || col < 0)
        return {};
    return value(current_, col);
}

void Dataset::setCurrentValue(int col, const QVariant& v) {
    if (!isEditing())
        throw DbError(QStringLiteral("%1: kayıt düzenleme durumunda değil.").arg(objectName()));
    buffer_[size_t(col)] = coerce(columns_[size_t(col)].type, v);
    emit rowChanged(current_);
}

void Dataset::setState(State s) {
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged();
}

void Dataset::beginRow(int at) {
    finishRerun();
    if (!isOpen())
        throw DbError(QStringLiteral("%1: veri kümesi açık değil.").arg(objectName()));
    if (isEditing())
        post();
    QVariant key;
    if (!generator_.isEmpty()) {
        // Drawn now, so a new row has its final key before it is posted; a cancelled row uses it up.
        key = statement(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator_)).scalar();
    }
    buffer_.assign(columns_.size(), QVariant());
    const int k = fieldIndex(keyField_);
    if (k >= 0 && !key.isNull())
        buffer_[size_t(k)] = coerce(columns_[size_t(k)].type, key);
    order_.insert(order_.begin() + at, store_.appendEmpty());
    current_ = at;
    setState(State::Insert);
    emit rowInserted(at);
    emit afterInsert();
    emit afterScroll();
}

void Dataset::insert() {
    beginRow(qMax(0, current_));
}

void Dataset::append() {
    fetchAll();
    beginRow(fetchedCount());
}

void Dataset::edit() {
    if (isEditing())
        return;
    finishRerun();
    if (!isOpen() || current_ < 0)
        throw DbError(QStringLiteral("%1: düzenlenecek kayıt yok.").arg(objectName()));
    buffer_.resize(columns_.size());
    for (int c = 0; c < fieldCount(); ++c)
        buffer_[size_t(c)] = value(current_, c);
    setState(State::Edit);
    emit afterEdit();
}

QVariant Dataset::oldValue(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0 || current_ < 0)
        return {};
    if (state_ == State::Insert)
        return buffer_[size_t(col)];
    const int slot = slotOf(current_);
    readBlobIfNeeded(slot, col);
    return store_.get(slot, col);
}

// As read, with a timestamp to the server's own precision: the change stamp of a row another program
// wrote to 1/10,000 s must still compare equal to itself.
QVariant Dataset::exactOldValue(const QString& name) {
    const int col = fieldIndex(name);
    if (col >= 0 && current_ >= 0 && state_ != State::Insert &&
        columns_[size_t(col)].type == ValueType::Timestamp)
        return store_.exactTimestamp(slotOf(current_), col);
    return oldValue(name);
}

void Dataset::readBlobIfNeeded(int slot, int col) {
    if (!store_.needsBlobRead(slot, col))
        return;
    const QByteArray data = select_->readBlob(store_.blobId(slot, col));
    store_.set(slot, col,
               columns_[size_t(col)].type == ValueType::TextBlob ? QVariant(fb::win1254::decode(data))
                                                                 : QVariant(data));
}

void Dataset::bindWrite(fb::Statement& s, Binding binding) {
    for (const QString& p : s.paramNames()) {
        const bool selectParam = std::any_of(params_.begin(), params_.end(), [&p](const auto& kv) {
            return kv.first.compare(p, Qt::CaseInsensitive) == 0;
        });
        QVariant v;
        if (p.startsWith(QLatin1String("OLD_")) && fieldIndex(p.mid(4)) >= 0)
            v = exactOldValue(p.mid(4));
        else if (binding == Binding::SelectParamsFirst && selectParam)
            v = param(p); // the refresh's ":id" is the master's key, not the row's own ID
        else if (const int col = fieldIndex(p); col >= 0)
            v = currentValue(col);
        else
            v = param(p);
        s.setParam(p, v);
    }
}

QStringList Dataset::writableColumns() const {
    QStringList columns;
    for (const QString& c : tableColumns_)
        if (fieldIndex(c) >= 0)
            columns << c;
    return columns;
}

QString Dataset::insertSql() const {
    QStringList columns = writableColumns(), params;
    for (const QString& c : columns)
        params << u':' + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table_, columns.join(u','), params.join(u','));
}

// Only what the user changed, so a save does not put back values another workstation has committed
// since the row was read. Empty when nothing changed.
QString Dataset::updateSql() {
    QStringList sets;
    for (const QString& c : writableColumns()) {
        const int col = fieldIndex(c);
        if (c.compare(keyField_, Qt::CaseInsensitive) != 0 && !sameValue(buffer_[size_t(col)], oldValue(c)))
            sets << c + QStringLiteral(" = :") + c;
    }
    if (sets.isEmpty())
        return {};
    QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(table_, sets.join(u','), keyField_);
    if (!changeStamp_.isEmpty() && fieldIndex(changeStamp_) >= 0)
        sql += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :OLD_%1").arg(changeStamp_);
    return sql;
}

// An update or delete that finds no row has lost its row to another workstation: that is an error,
// never a quiet success.
void Dataset::executeWrite(const QString& sql, Write kind) {
    fb::Statement& s = statement(sql);
    bindWrite(s);
    s.execute();
    if (kind == Write::Insert || s.affectedRows() > 0)
        return;
    if (kind == Write::Delete)
        throw DbError(QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş."));
    fb::Statement& exists =
        statement(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :OLD_%2").arg(table_, keyField_));
    bindWrite(exists);
    if (exists.scalar().isNull())
        throw DbError(QStringLiteral(
            "Kayıt başka bir kullanıcı tarafından silinmiş; değişiklikleriniz kaydedilemedi."));
    throw ChangedElsewhere(
        QStringLiteral("Kayıt, siz açtıktan sonra başka bir kullanıcı tarafından değiştirilmiş; "
                       "değişiklikleriniz kaydedilmedi. Kaydı kapatıp yeniden açarak tekrar deneyin."));
}

void Dataset::post() {
    if (!isEditing())
        return;
    emit beforePost();
    if (table_.isEmpty())
        throw DbError(QStringLiteral("%1: bu veri kümesine yazılamaz.").arg(objectName()));
    if (state_ == State::Insert)
        executeWrite(insertSql(), Write::Insert);
    else if (const QString sql = updateSql(); !sql.isEmpty())
        executeWrite(sql, Write::Update);
    const int slot = store_.appendEmpty(); // the row as read stays for a snapshot that names it
    for (int c = 0; c < fieldCount(); ++c)
        store_.set(slot, c, buffer_[size_t(c)]);
    order_[size_t(current_)] = slot;
    buffer_.clear();
    setState(State::Browse);
    refresh();
    emit rowChanged(current_);
    emit afterPost();
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    const bool inserting = state_ == State::Insert;
    buffer_.clear();
    setState(State::Browse);
    if (inserting) {
        const int row = current_;
        order_.erase(order_.begin() + row);
        current_ = qMin(row, fetchedCount() - 1);
        emit rowRemoved(row);
        emit afterCancel();
        emit afterScroll();
    } else {
        emit rowChanged(current_);
        emit afterCancel();
    }
}

void Dataset::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    finishRerun();
    if (!isOpen() || current_ < 0)
        return;
    if (table_.isEmpty())
        throw DbError(QStringLiteral("%1: bu veri kümesinden silinemez.").arg(objectName()));
    executeWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table_, keyField_), Write::Delete);
    const int row = current_;
    order_.erase(order_.begin() + row);
    current_ = qMin(row, fetchedCount() - 1);
    emit rowRemoved(row);
    emit afterDelete();
    emit afterScroll();
}

QStringList Dataset::editAgainOnStored() {
    if (state_ != State::Edit)
        return {};
    const QVariant key = value(keyField_);
    std::vector<std::pair<int, QVariant>> mine; // column, own value
    std::vector<QVariant> read(columns_.size());
    for (int c = 0; c < fieldCount(); ++c) {
        read[size_t(c)] = oldValue(names_[c]);
        if (!sameValue(buffer_[size_t(c)], read[size_t(c)]))
            mine.emplace_back(c, buffer_[size_t(c)]);
    }
    cancel();
    refresh();
    if (current_ < 0 || !sameValue(value(keyField_), key))
        throw DbError(QStringLiteral(
            "Kayıt başka bir kullanıcı tarafından silinmiş; değişiklikleriniz kaydedilemedi."));
    edit(); // stamps the edit anew
    QStringList both;
    for (const auto& [c, own] : mine) {
        const QVariant stored = oldValue(names_[c]);
        if (sameValue(stored, read[size_t(c)]))
            setCurrentValue(c, own);
        else if (!sameValue(stored, own) && sameValue(buffer_[size_t(c)], stored)) // not a stamp set anew
            both << names_[c];
    }
    return both;
}

Dataset::Snapshot Dataset::snapshot() {
    finishRerun();
    return {order_, buffer_, current_, state_, eof_};
}

void Dataset::restore(const Snapshot& snapshot) {
    rerun_.reset();
    emit aboutToReset();
    order_ = snapshot.order;
    buffer_ = snapshot.buffer;
    current_ = snapshot.current;
    eof_ = snapshot.eof;
    state_ = snapshot.state;
    emit reset();
    emit stateChanged();
    emit afterScroll();
}

void Dataset::refresh() {
    if (refreshSql_.isEmpty() || isEditing() || current_ < 0)
        return;
    fb::Statement& s = statement(refreshSql_);
    bindWrite(s, Binding::SelectParamsFirst);
    s.execute();
    if (!s.fetch()) {
        // Gone from the database: drop it from the list as well.
        const int row = current_;
        order_.erase(order_.begin() + row);
        current_ = qMin(row, fetchedCount() - 1);
        emit rowRemoved(row);
        emit afterScroll();
        return;
    }
    if (sameLayout(s.columns(), columns_)) {
        order_[size_t(current_)] = store_.appendFetched(s);
    } else {
        const int slot = slotOf(current_);
        for (int c = 0; c < fieldCount(); ++c)
            if (const int sc = s.columnIndex(names_[c]); sc >= 0)
                store_.set(slot, c, s.value(sc));
    }
    s.closeCursor();
    emit rowChanged(current_);
}

void Dataset::fullRefresh() {
    rerun_.reset();
    const QVariant key =
        isOpen() && current_ >= 0 && fieldIndex(keyField_) >= 0 ? value(keyField_) : QVariant();
    // Fetching every row up to a key far down a long list would keep the window waiting for them.
    if (key.isNull() || isEditing() || current_ < sliceRows_ || !isFetchComplete() || !select_) {
        if (isOpen() && !isEditing() && select_) {
            reopen();
        } else {
            close();
            open();
        }
        if (!key.isNull())
            locate(keyField_, key);
        return;
    }
    auto rerun = std::make_unique<Rerun>();
    rerun->select = std::make_unique<fb::Statement>(transaction_, selectSql_);
    for (const auto& [name, v] : params_)
        if (rerun->select->hasParam(name))
            rerun->select->setParam(name, v);
    rerun->select->execute();
    if (!sameLayout(rerun->select->columns(), columns_)) { // not expected from the same statement
        rerun->select->closeCursor();
        close();
        open();
        locate(keyField_, key);
        return;
    }
    rerun->store.reset(rerun->select->columns());
    rerun->key = key;
    rerun_ = std::move(rerun);
    refresh(); // the row itself as it is now, at once; the rest between events
    QTimer::singleShot(0, this, &Dataset::rerunSlice);
}

void Dataset::rerunSlice() {
    if (rerun_ && !advanceRerun(false))
        QTimer::singleShot(0, this, &Dataset::rerunSlice);
}

void Dataset::finishRerun() {
    if (rerun_)
        advanceRerun(true);
}

// Fetches the rerun's rows for a slice of time (or until it is done) and lets them take over once
// they hold the current row's key, or all of them when that row is gone. True once taken over.
bool Dataset::advanceRerun(bool wholly) {
    Rerun& r = *rerun_;
    const int keyCol = fieldIndex(keyField_);
    const QVariant key = current_ >= 0 ? value(current_, keyCol) : r.key;
    if (!sameValue(key, r.key)) { // the current row moved meanwhile: return to that one instead
        r.key = key;
        r.found = -1;
        for (size_t row = 0; row < r.order.size() && r.found < 0; ++row)
            if (sameValue(r.store.get(r.order[row], keyCol), key))
                r.found = int(row);
    }
    QElapsedTimer t;
    t.start();
    try {
        for (int got = 1; r.found < 0 && r.select->fetch(); ++got) {
            r.order.push_back(r.store.appendFetched(*r.select));
            if (sameValue(r.store.get(r.order.back(), keyCol), key))
                r.found = int(r.order.size()) - 1;
            else if (!wholly && (got & 63) == 0 && t.elapsed() >= kSliceMs)
                return false;
        }
    } catch (...) {
        rerun_.reset(); // the rows shown stay
        throw;
    }
    const std::unique_ptr<Rerun> done = std::move(rerun_);
    emit aboutToReset();
    if (select_)
        select_->closeCursor();
    select_ = std::move(done->select);
    store_ = std::move(done->store);
    order_ = std::move(done->order);
    if (!select_->isCursorOpen())
        store_.squeeze();
    current_ = done->found >= 0 ? done->found : (order_.empty() ? -1 : 0);
    eof_ = false;
    emit reset();
    emit afterScroll();
    return true;
}

} // namespace data
