#include "widgets/column_text_cache.h"

#include "widgets/formats.h"
#include "widgets/turkish_text.h"
#include "xls/cell_kind.h"

#include <QAbstractItemModel>
#include <QDateTime>

namespace {

QString foldedText(const QAbstractItemModel* model, int row, int column, int decimals) {
    return foldTurkish(formats::displayText(model->index(row, column).data(), decimals));
}

// Dates sort as numbers too.
bool isNumeric(const QVariant& v) {
    const xls::CellKind kind = xls::cellKind(v);
    return xls::isNumber(kind) || kind == xls::CellKind::Date || kind == xls::CellKind::DateTime;
}

double numericKey(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return double(v.toDate().toJulianDay());
    if (v.typeId() == QMetaType::QDateTime)
        return double(v.toDateTime().toMSecsSinceEpoch());
    return v.toDouble();
}

} // namespace

void ColumnTextCache::fill(const QAbstractItemModel* model, int column, int decimals, int rowCount) {
    text_.reserve(size_t(rowCount));
    for (int row = size(); row < rowCount; ++row)
        text_.push_back(foldedText(model, row, column, decimals));
}

void ColumnTextCache::refresh(const QAbstractItemModel* model, int column, int decimals, int first,
                              int last) {
    for (int row = first; row <= last && row < size(); ++row)
        text_[size_t(row)] = foldedText(model, row, column, decimals);
}

void ColumnTextCache::insert(const QAbstractItemModel* model, int column, int decimals, int first, int last) {
    if (first > size())
        return;
    std::vector<QString> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(foldedText(model, row, column, decimals));
    text_.insert(text_.begin() + first, rows.begin(), rows.end());
}

void ColumnTextCache::erase(int first, int last) {
    if (first >= size())
        return;
    text_.erase(text_.begin() + first, text_.begin() + qMin(last + 1, size()));
}

void SortKeys::fill(const QAbstractItemModel* model, int column, int rowCount) {
    clear();
    numeric_ = true;
    for (int row = 0; row < rowCount && numeric_; ++row) {
        const QVariant v = model->index(row, column).data();
        numeric_ = v.isNull() || isNumeric(v);
    }
    null_.reserve(size_t(rowCount));
    for (int row = 0; row < rowCount; ++row)
        append(model, column, row);
}

void SortKeys::extend(const QAbstractItemModel* model, int column, int rowCount) {
    if (empty()) {
        fill(model, column, rowCount);
        return;
    }
    for (int row = size(); row < rowCount; ++row) {
        const QVariant v = model->index(row, column).data();
        if (numeric_ && !v.isNull() && !isNumeric(v)) {
            fill(model, column, rowCount);
            return;
        }
        append(model, column, row);
    }
}

void SortKeys::append(const QAbstractItemModel* model, int column, int row) {
    const QVariant v = model->index(row, column).data();
    null_.push_back(v.isNull());
    if (numeric_)
        num_.push_back(v.isNull() ? 0.0 : numericKey(v));
    else
        text_.push_back(turkishSortKey(v.toString()));
}

bool SortKeys::less(int a, int b) const {
    if (null_[size_t(a)] || null_[size_t(b)])
        return null_[size_t(a)] && !null_[size_t(b)];
    if (numeric_)
        return num_[size_t(a)] < num_[size_t(b)];
    return text_[size_t(a)] < text_[size_t(b)];
}
