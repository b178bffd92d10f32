// The dataset's write path: editing a row, posting it with only the changed columns, and what a
// refused or lost write leaves behind.
#include "data/dataset.h"
#include "data/dataset_internal.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "fb/win1254.h"

namespace data {

using fb::DbError;
using fb::ValueType;
using namespace detail;

// Starts a new row at the current position, or at row 0 when there is no current row (current_ of
// -1 gives qMax(0, -1) = 0).
void Dataset::insert() {
    beginRow(qMax(0, current_));
}

// Fetches every row first, so that fetchedCount() is the full row count and the new row goes after
// the last one.
void Dataset::append() {
    fetchAll();
    beginRow(fetchedCount());
}

void Dataset::edit() {
    // A second call while editing returns here, so it does not refill the buffer from the stored
    // row and lose what was already typed.
    if (isEditing())
        return;
    finishRerun();
    if (!isOpen() || current_ < 0)
        throw DbError(QStringLiteral("%1: düzenlenecek kayıt yok.").arg(objectName()));
    // The buffer holds the values being edited while the stored row keeps the values as read;
    // oldValue and updateSql compare the two.
    buffer_.resize(columns_.size());
    for (int c = 0; c < fieldCount(); ++c)
        buffer_[size_t(c)] = value(current_, c);
    setState(State::Edit);
    emit afterEdit();
}

// Returns null for an unknown field or when there is no current row. An inserted row has no stored
// values, so its buffer is returned; otherwise the stored slot is read, loading a blob from the
// server first if it has not been read yet.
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
    // Only a timestamp column of a stored row takes the exact path; every other case falls back to
    // oldValue.
    const int col = fieldIndex(name);
    if (col >= 0 && current_ >= 0 && state_ != State::Insert &&
        columns_[size_t(col)].type == ValueType::Timestamp)
        return store_.exactTimestamp(slotOf(current_), col);
    return oldValue(name);
}

// Text blobs are decoded from the Turkish code page into a QString and other blobs are kept as
// bytes. The result is stored in the slot, so the next read does not go to the server again.
void Dataset::readBlobIfNeeded(int slot, int col) {
    if (!store_.needsBlobRead(slot, col))
        return;
    const QByteArray data = select_->readBlob(store_.blobId(slot, col));
    store_.set(slot, col,
               columns_[size_t(col)].type == ValueType::TextBlob ? QVariant(fb::win1254::decode(data))
                                                                 : QVariant(data));
}

// Resolves each statement parameter in this order: ":OLD_<field>" gets the value as read, a select
// parameter gets its own value when asked for, a field name gets the edited value, and anything
// else goes to the dataset's parameters. For example, ":OLD_ID" binds the ID as read, while ":ID"
// binds the ID in the buffer.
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

// Keeps the table's columns that the query also returns, in table order; columns missing from the
// query's fields are never written.
QStringList Dataset::writableColumns() const {
    QStringList columns;
    for (const QString& c : tableColumns_)
        if (fieldIndex(c) >= 0)
            columns << c;
    return columns;
}

// For table T with columns A and B this builds "INSERT INTO T (A,B) VALUES (:A,:B)", and bindWrite
// fills each parameter from the buffer.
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
        // The key column is never SET: it finds the row through :OLD_<key>.
        if (c.compare(keyField_, Qt::CaseInsensitive) != 0 && !sameValue(buffer_[size_t(col)], oldValue(c)))
            sets << c + QStringLiteral(" = :") + c;
    }
    if (sets.isEmpty())
        return {};
    // For example: "UPDATE T SET NAME = :NAME WHERE ID = :OLD_ID".
    QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(table_, sets.join(u','), keyField_);
    // The stamp must still hold the value read, so an update after another workstation's save
    // matches no row. IS NOT DISTINCT FROM lets a null stamp match null.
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
    // An insert is not checked for affected rows; only an update or a delete that touched nothing
    // goes on.
    if (kind == Write::Insert || s.affectedRows() > 0)
        return;
    if (kind == Write::Delete)
        throw DbError(QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş."));
    // Looks the key up again to tell a deleted row from one whose stamp changed.
    fb::Statement& exists =
        statement(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :OLD_%2").arg(table_, keyField_));
    bindWrite(exists);
    if (exists.scalar().isNull())
        throw DbError(QStringLiteral(
            "Kayıt başka bir kullanıcı tarafından silinmiş; değişiklikleriniz kaydedilemedi."));
    // Thrown as its own type, so a caller can tell it apart from the deleted-row error above.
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
    // An edit with no changed columns skips the database but still goes through the steps below,
    // so the row leaves edit state.
    if (state_ == State::Insert)
        executeWrite(insertSql(), Write::Insert);
    else if (const QString sql = updateSql(); !sql.isEmpty())
        executeWrite(sql, Write::Update);
    // order_ is pointed at a new slot rather than overwriting the old one, so a snapshot's order_
    // still finds the values it held.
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

// Does nothing outside Insert and Edit. The inserted row is removed from order_ and the current
// row is clamped to the last row left; an edited row keeps its stored values and is redrawn.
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
    // For a row being inserted, dropping it is the whole delete: nothing has reached the database.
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
    // If no row is deleted, executeWrite throws before order_ is touched, so the row stays in the
    // dataset.
    executeWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table_, keyField_), Write::Delete);
    const int row = current_;
    order_.erase(order_.begin() + row);
    current_ = qMin(row, fetchedCount() - 1);
    emit rowRemoved(row);
    emit afterDelete();
    emit afterScroll();
}

// Collects the columns whose edited value differs from the value as read, then drops the edit,
// refreshes and edits the stored row again. A column whose stored value still equals what was read
// gets the user's value back; a column changed elsewhere to something else is returned by name.
// Example: NAME was read as "A" and typed as "B"; if it is still stored as "A", "B" is set again;
// if another user stored "C", NAME is returned.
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
    // Either no row is current after the refresh, or a different row took its place.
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

// Copies the row order, the buffer, the position and the state. The store's slots are not copied:
// post never overwrites a slot that order_ points to.
Dataset::Snapshot Dataset::snapshot() {
    finishRerun();
    return {order_, buffer_, current_, state_, eof_};
}

void Dataset::restore(const Snapshot& snapshot) {
    // Drops any pending rerun, so it cannot later overwrite the order being restored.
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

} // namespace data
