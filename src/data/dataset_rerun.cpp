// Running the select again: one row from the server (refresh), or the whole select behind the rows
// shown, taking over once it holds the current row (fullRefresh).
#include "data/dataset.h"
#include "data/dataset_internal.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include <QElapsedTimer>
#include <QTimer>

namespace data {

using fb::DbError;
using fb::ValueType;
using namespace detail;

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
