#pragma once
// Shared by the dataset's source files only: the reading, writing and re-running halves of Dataset.
#include "data/dataset.h"
#include "data/row_store.h"
#include "fb/statement.h"
#include <QVariant>
#include <memory>
#include <vector>

namespace data::detail {

// Equal as stored values: null only equals null, integers of any width compare as numbers.
bool sameValue(const QVariant& a, const QVariant& b);
// A value as the column of `type` holds it; an empty text is null in a column that is not text.
QVariant coerce(fb::ValueType type, const QVariant& v);
// The refresh statement is the select narrowed to one key: same message layout, so its row can be
// stored as fetched.
bool sameLayout(const std::vector<fb::ColumnInfo>& a, const std::vector<fb::ColumnInfo>& b);

// How long one slice of fetching (or of a re-run) may keep the event loop waiting.
inline constexpr int kSliceMs = 25;

} // namespace data::detail

namespace data {

// The select run again behind the rows shown (fullRefresh): its cursor, the rows it has fetched, and
// the key of the row it returns to, with that row once among them.
struct Dataset::Rerun {
    std::unique_ptr<fb::Statement> select;
    RowStore store;
    std::vector<int> order;
    QVariant key;
    int found = -1;
};

} // namespace data
