#include "widgets/column_text_cache.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/win1254.h"
#include "widgets/formats.h"
#include "widgets/turkish_text.h"

#include <QAbstractItemModel>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

// Each code-page byte as it reads folded: a stored text folds without being decoded first.
const std::array<char16_t, 256>& foldedCodePage() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            t[size_t(b)] = foldTurkish(fb::win1254::decode(&byte, 1).at(0).unicode());
        }
        return t;
    }();
    return table;
}

// Dates sort as numbers too.
bool isNumeric(xls::CellKind kind) {
    return xls::isNumber(kind) || kind == xls::CellKind::Date || kind == xls::CellKind::DateTime;
}

double numericKey(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return double(v.toDate().toJulianDay());
    if (v.typeId() == QMetaType::QDateTime)
        return double(v.toDateTime().toMSecsSinceEpoch());
    return v.toDouble();
}

// The source of a dataset's text column, whose cells are kept as stored bytes; null for other columns.
const data::DataSource* storedTextSource(const QAbstractItemModel* model, int column) {
    const auto* source = qobject_cast<const data::DataSource*>(model);
    if (!source || column < 0 || column >= source->columnCount())
        return nullptr;
    return source->dataset().fieldType(column) == fb::ValueType::Text ? source : nullptr;
}

// A folded needle sought in stored bytes, each byte folded as it is compared: the same rows match
// as in the texts folded first.
class StoredNeedle {
  public:
    explicit StoredNeedle(QStringView needle) : needle_(needle), fold_(foldedCodePage()) {
        // Bytes that may open a hit, and that may come second in it: most places are passed over by
        // looking both up, with no branch taken.
        for (size_t b = 0; b < fold_.size(); ++b) {
            opens_[b] = fold_[b] == needle_.front().unicode();
            seconds_[b] = needle_.size() < 2 || fold_[b] == needle_[1].unicode();
        }
    }
    bool in(QByteArrayView bytes) const {
        const auto* from = reinterpret_cast<const uchar*>(bytes.data());
        const uchar* to = from + bytes.size();
        return bytes.size() > 0 && find(from, to) != to;
    }
    // Clears keep[i] for each cell that does not hold the needle. Cells that lie in memory in their
    // order, as rows fetched one after another do, are searched in one sweep; a hit counts only
    // inside one cell.
    void mark(const QByteArrayView* cells, size_t count, char* keep) const;

  private:
    static const uchar* begin(QByteArrayView cell) { return reinterpret_cast<const uchar*>(cell.data()); }
    static const uchar* end(QByteArrayView cell) { return begin(cell) + cell.size(); }
    // Where the needle first lies wholly in from..to, else to.
    const uchar* find(const uchar* from, const uchar* to) const {
        if (to - from < needle_.size())
            return to;
        const uchar* last = to - needle_.size();
        if (needle_.size() == 1) {
            for (const uchar* p = from; p <= last; ++p) {
                if (opens_[*p])
                    return p;
            }
            return to;
        }
        for (const uchar* p = from; p <= last; ++p) {
            if ((opens_[p[0]] & seconds_[p[1]]) && restFrom(p))
                return p;
        }
        return to;
    }
    bool restFrom(const uchar* p) const {
        for (qsizetype i = 2; i < needle_.size(); ++i) {
            if (fold_[p[i]] != needle_[i].unicode())
                return false;
        }
        return true;
    }
    static bool inOrder(const QByteArrayView* cells, size_t count, const uchar** from, const uchar** to);

    QStringView needle_;
    const std::array<char16_t, 256>& fold_;
    std::array<uchar, 256> opens_{};   // bytes that fold to the needle's first character
    std::array<uchar, 256> seconds_{}; // and to its second (every byte for a needle of one)
};

// Whether the cells with bytes follow one another in memory with little between them (their length
// prefixes); from..to then spans them.
bool StoredNeedle::inOrder(const QByteArrayView* cells, size_t count, const uchar** from, const uchar** to) {
    const uchar* first = nullptr;
    const uchar* last = nullptr;
    qsizetype bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        if (cells[i].isEmpty())
            continue;
        if (last && begin(cells[i]) < last)
            return false;
        first = first ? first : begin(cells[i]);
        last = end(cells[i]);
        bytes += cells[i].size();
    }
    *from = first;
    *to = last;
    return !first || last - first <= bytes + 8 * qsizetype(count);
}

void StoredNeedle::mark(const QByteArrayView* cells, size_t count, char* keep) const {
    const uchar* from = nullptr;
    const uchar* to = nullptr;
    if (!inOrder(cells, count, &from, &to)) {
        for (size_t i = 0; i < count; ++i) {
            if (keep[i])
                keep[i] = in(cells[i]);
        }
        return;
    }
    std::vector<char> found(count, 0);
    size_t cell = 0;
    for (const uchar* hit = find(from, to); hit != to; hit = find(hit, to)) {
        while (cells[cell].isEmpty() || end(cells[cell]) <= hit)
            ++cell;
        if (hit >= begin(cells[cell]) && hit + needle_.size() <= end(cells[cell])) {
            found[cell] = 1;
            hit = end(cells[cell]);
        } else {
            ++hit;
        }
    }
    for (size_t i = 0; i < count; ++i)
        keep[i] = char(keep[i] && found[i]);
}

// Whether a row shows the needle: its stored bytes, or its text as shown while it is in edit.
bool rowHolds(const data::DataSource& source, int row, int column, const StoredNeedle& sought,
              QStringView needle) {
    QByteArrayView bytes;
    if (source.storedText(row, column, &bytes))
        return sought.in(bytes);
    return foldTurkish(formats::displayText(source.index(row, column).data(), -1)).contains(needle);
}

// A stored text column, read a block of rows at a time.
void matchStored(const data::DataSource& source, int column, QStringView needle, int first, int last,
                 std::vector<char>& keep) {
    constexpr int kBlock = 1024;
    const StoredNeedle sought(needle);
    std::vector<QByteArrayView> cells(size_t(qMin(kBlock, last - first + 1)));
    for (int from = first; from <= last; from += kBlock) {
        const int to = qMin(last, from + kBlock - 1);
        if (source.storedTexts(from, to, column, cells.data())) {
            sought.mark(cells.data(), size_t(to - from + 1), keep.data() + (from - first));
            continue;
        }
        for (int row = from; row <= to; ++row) {
            char& kept = keep[size_t(row - first)];
            if (kept)
                kept = rowHolds(source, row, column, sought, needle);
        }
    }
}

} // namespace

void ColumnTextCache::folded(const QAbstractItemModel* model, int column, int decimals, int first, int last,
                             std::vector<char16_t>& text, std::vector<quint32>& ends) const {
    if (last < first)
        return;
    ends.reserve(ends.size() + size_t(last - first + 1));
    for (int row = first; row <= last; ++row) {
        const QString shown = formats::displayText(model->index(row, column).data(), decimals);
        for (QChar c : shown)
            text.push_back(foldTurkish(c.unicode()));
        ends.push_back(quint32(text.size()));
    }
}

void ColumnTextCache::fill(const QAbstractItemModel* model, int column, int decimals, int rowCount) {
    if (rowCount <= size() || storedTextSource(model, column))
        return;
    // Appended to text_ directly, so the ends count from its start already.
    std::vector<quint32> ends;
    folded(model, column, decimals, size(), rowCount - 1, text_, ends);
    starts_.insert(starts_.end(), ends.begin(), ends.end());
}

// Replaces rows first..last (none when last < first) by the given texts, which count from 0.
void ColumnTextCache::splice(int first, int last, const std::vector<char16_t>& text,
                             const std::vector<quint32>& ends) {
    const quint32 from = starts_[size_t(first)];
    const quint32 to = starts_[size_t(last + 1)];
    const qint64 shift = qint64(text.size()) - qint64(to - from);
    text_.erase(text_.begin() + from, text_.begin() + to);
    text_.insert(text_.begin() + from, text.begin(), text.end());
    starts_.erase(starts_.begin() + first + 1, starts_.begin() + last + 2);
    for (auto it = starts_.begin() + first + 1; it != starts_.end(); ++it)
        *it = quint32(qint64(*it) + shift);
    std::vector<quint32> placed(ends.size());
    std::transform(ends.begin(), ends.end(), placed.begin(), [from](quint32 e) { return from + e; });
    starts_.insert(starts_.begin() + first + 1, placed.begin(), placed.end());
}

void ColumnTextCache::refresh(const QAbstractItemModel* model, int column, int decimals, int first,
                              int last) {
    last = qMin(last, size() - 1);
    if (first > last || storedTextSource(model, column))
        return;
    std::vector<char16_t> text;
    std::vector<quint32> ends;
    folded(model, column, decimals, first, last, text, ends);
    splice(first, last, text, ends);
}

void ColumnTextCache::insert(const QAbstractItemModel* model, int column, int decimals, int first, int last) {
    if (first > size() || storedTextSource(model, column))
        return;
    std::vector<char16_t> text;
    std::vector<quint32> ends;
    folded(model, column, decimals, first, last, text, ends);
    splice(first, first - 1, text, ends);
}

void ColumnTextCache::erase(int first, int last) {
    if (first >= size())
        return;
    splice(first, qMin(last, size() - 1), {}, {});
}

void ColumnTextCache::match(const QAbstractItemModel* model, int column, QStringView needle, int first,
                            int last, std::vector<char>& keep) const {
    if (last < first)
        return;
    if (const data::DataSource* source = storedTextSource(model, column))
        matchStored(*source, column, needle, first, last, keep);
    else
        matchKept(needle, first, last, keep);
}

void ColumnTextCache::matchKept(QStringView needle, int first, int last, std::vector<char>& keep) const {
    last = qMin(last, size() - 1);
    if (first > last)
        return;
    // One search through the rows' texts end to end; a hit that runs over a row's end is no hit.
    std::vector<char> found(size_t(last - first + 1), 0);
    const QStringView all(text_.data(), qsizetype(text_.size()));
    const qsizetype end = starts_[size_t(last) + 1];
    qsizetype at = starts_[size_t(first)];
    int row = first;
    while (at < end) {
        const qsizetype hit = all.first(end).indexOf(needle, at);
        if (hit < 0)
            break;
        while (starts_[size_t(row) + 1] <= quint32(hit))
            ++row;
        if (hit + needle.size() <= qsizetype(starts_[size_t(row) + 1])) {
            found[size_t(row - first)] = 1;
            at = starts_[size_t(row) + 1];
        } else {
            at = hit + 1;
        }
    }
    for (int r = first; r <= last; ++r) {
        if (!found[size_t(r - first)])
            keep[size_t(r - first)] = 0;
    }
}

// Each code-page byte as a sort key unit.
static const std::array<char16_t, 256>& sortUnitOfCodePage() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            t[size_t(b)] = turkishSortKey(fb::win1254::decode(&byte, 1)).at(0).unicode();
        }
        return t;
    }();
    return table;
}

void SortKeys::fill(const QAbstractItemModel* model, int column, xls::CellKind kind, int rowCount) {
    clear();
    if (kind != xls::CellKind::Empty) {
        numeric_ = isNumeric(kind);
        null_.reserve(size_t(rowCount));
        if (!numeric_ && appendStored(model, column, rowCount))
            return;
        for (int row = 0; row < rowCount; ++row)
            append(model->index(row, column).data());
        return;
    }
    // No declared type: the values say, each read once.
    std::vector<QVariant> values;
    values.reserve(size_t(rowCount));
    numeric_ = true;
    for (int row = 0; row < rowCount; ++row) {
        values.push_back(model->index(row, column).data());
        numeric_ = numeric_ && (values.back().isNull() || isNumeric(xls::cellKind(values.back())));
    }
    null_.reserve(size_t(rowCount));
    for (const QVariant& v : values)
        append(v);
}

void SortKeys::extend(const QAbstractItemModel* model, int column, xls::CellKind kind, int rowCount) {
    if (empty()) {
        fill(model, column, kind, rowCount);
        return;
    }
    if (!numeric_ && kind != xls::CellKind::Empty && appendStored(model, column, rowCount))
        return;
    for (int row = size(); row < rowCount; ++row) {
        const QVariant v = model->index(row, column).data();
        if (numeric_ && !v.isNull() && !isNumeric(xls::cellKind(v))) {
            fill(model, column, kind, rowCount);
            return;
        }
        append(v);
    }
}

bool SortKeys::appendStored(const QAbstractItemModel* model, int column, int rowCount) {
    const auto* source = qobject_cast<const data::DataSource*>(model);
    const int first = size();
    if (!source)
        return false;
    if (rowCount <= first)
        return true; // nothing to add
    std::vector<QByteArrayView> cells(size_t(rowCount - first));
    if (!source->storedTexts(first, rowCount - 1, column, cells.data()))
        return false;
    const auto& table = sortUnitOfCodePage();
    for (const QByteArrayView& bytes : cells) {
        null_.push_back(bytes.data() == nullptr); // a null cell has no bytes, an empty text has
        const qsizetype from = qsizetype(text_.size());
        for (char b : bytes)
            text_.push_back(table[uchar(b)]);
        endText(from);
    }
    return true;
}

// Closes the key begun at from: its end and its first four units.
void SortKeys::endText(qsizetype from) {
    ends_.push_back(quint32(text_.size()));
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const qsizetype at = from + i;
        head = (head << 16) | (at < qsizetype(text_.size()) ? text_[size_t(at)] : 0);
    }
    head_.push_back(head);
}

void SortKeys::append(const QVariant& v) {
    null_.push_back(v.isNull());
    if (numeric_) {
        num_.push_back(v.isNull() ? 0.0 : numericKey(v));
        return;
    }
    const qsizetype from = qsizetype(text_.size());
    const QString key = turkishSortKey(v.toString());
    text_.insert(text_.end(), key.utf16(), key.utf16() + key.size());
    endText(from);
}
