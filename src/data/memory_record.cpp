/*
 * Holds one record of typed fields in memory, with a value vector that parallels the field
 * definitions and three states: Inactive, Browse and Edit. setValue looks up the field, enters
 * edit (which saves a copy of all values), normalises the value to its field's type, and emits
 * valueChanged only when the value really changed. cancel puts the copy back and announces every
 * field; post only returns to Browse; open and close reset every value to null.
 */
#include "data/memory_record.h"
#include "fb/db_error.h"
#include <QDate>

namespace data {

MemoryRecord::MemoryRecord(const QString& name, std::vector<FieldDef> fields, QObject* parent)
    : QObject(parent), fields_(std::move(fields)), values_(fields_.size()) {
    setObjectName(name);
}

void MemoryRecord::open() {
    if (isOpen())
        return;
    // Starts every field at null and announces each one, so bound editors clear.
    values_.assign(fields_.size(), QVariant());
    setState(State::Browse);
    for (const FieldDef& f : fields_)
        emit valueChanged(f.name);
}

void MemoryRecord::close() {
    values_.assign(fields_.size(), QVariant());
    setState(State::Inactive);
}

void MemoryRecord::edit() {
    if (state_ == State::Edit)
        return;
    if (!isOpen())
        throw fb::DbError(QStringLiteral("%1: kayıt açık değil.").arg(objectName()));
    // The copy cancel() returns to; it is taken only when entering edit, not on each setValue.
    saved_ = values_;
    setState(State::Edit);
}

void MemoryRecord::post() {
    if (state_ == State::Edit)
        setState(State::Browse);
}

void MemoryRecord::cancel() {
    if (state_ != State::Edit)
        return;
    values_ = saved_;
    setState(State::Browse);
    for (const FieldDef& f : fields_)
        emit valueChanged(f.name);
}

int MemoryRecord::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int MemoryRecord::indexOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw fb::DbError(QStringLiteral("%1: %2 alanı yok.").arg(objectName(), name));
    return i;
}

QVariant MemoryRecord::value(const QString& name) const {
    return isOpen() ? values_[size_t(indexOrThrow(name))] : QVariant();
}

// Null stays null; an integer that does not convert and an invalid date become null. Text is cut
// to the field's size and an empty text becomes null. Example: size 3 turns "Ankara" into "Ank".
QVariant MemoryRecord::normalised(int index, const QVariant& v) const {
    const FieldDef& f = fields_[size_t(index)];
    if (v.isNull())
        return {};
    if (f.type == Type::Integer) {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (f.type == Type::Date) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    QString text = v.toString();
    if (f.size > 0 && text.size() > f.size)
        text.truncate(f.size);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void MemoryRecord::setValue(const QString& name, const QVariant& value) {
    const int i = indexOrThrow(name);
    // Throws on a closed record before anything changes, and does nothing when the record is
    // already in edit.
    edit();
    QVariant v = normalised(i, value);
    // A change from null to a value, or back, always counts as a change, even where the two values
    // compare equal.
    if (v == values_[size_t(i)] && v.isNull() == values_[size_t(i)].isNull())
        return;
    values_[size_t(i)] = std::move(v);
    emit valueChanged(fields_[size_t(i)].name);
}

// stateChanged is emitted only when the state actually changes.
void MemoryRecord::setState(State s) {
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

} // namespace data
