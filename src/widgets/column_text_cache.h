#pragma once

#include "xls/cell_kind.h"

#include <QString>

#include <cstring>
#include <vector>

class QAbstractItemModel;

// Folded display text of one source column, every row's one after another in a single buffer,
// filled on demand and grown as rows arrive, so filter conditions scan plain memory. A dataset's text
// column keeps nothing here: its stored bytes are folded while they are compared, which costs less
// than folding them all first and holds no copy of the column.
class ColumnTextCache {
  public:
    // Appends the rows from size() up to rowCount.
    void fill(const QAbstractItemModel* model, int column, int decimals, int rowCount);
    QStringView at(int row) const {
        return QStringView(text_.data() + starts_[size_t(row)],
                           starts_[size_t(row) + 1] - starts_[size_t(row)]);
    }
    int size() const { return int(starts_.size()) - 1; }

    void refresh(const QAbstractItemModel* model, int column, int decimals, int first, int last);
    void insert(const QAbstractItemModel* model, int column, int decimals, int first, int last);
    void erase(int first, int last);

    // Clears keep[row - first] for each row of first..last whose text does not hold needle (folded,
    // not empty).
    void match(const QAbstractItemModel* model, int column, QStringView needle, int first, int last,
               std::vector<char>& keep) const;

  private:
    // Folded texts of rows first..last, in the layout of this cache, starting at offset 0.
    void folded(const QAbstractItemModel* model, int column, int decimals, int first, int last,
                std::vector<char16_t>& text, std::vector<quint32>& ends) const;
    void matchKept(QStringView needle, int first, int last, std::vector<char>& keep) const;
    void splice(int first, int last, const std::vector<char16_t>& text, const std::vector<quint32>& ends);

    std::vector<char16_t> text_;
    std::vector<quint32> starts_{0}; // row r is text_[starts_[r] .. starts_[r + 1])
};

// Sort keys of the hidden sort column: numbers (and dates) as doubles, other
// values as folded text; nulls sort first. Text keys lie end to end in one buffer, with each key's
// first four units in a number of their own, which settles most comparisons in one look.
class SortKeys {
  public:
    // kind: the column's declared kind (Empty when the model declares none, then found from the values).
    void fill(const QAbstractItemModel* model, int column, xls::CellKind kind, int rowCount);
    // Adds keys for rows appended since the last fill.
    void extend(const QAbstractItemModel* model, int column, xls::CellKind kind, int rowCount);
    void clear() {
        num_.clear();
        text_.clear();
        ends_.clear();
        head_.clear();
        null_.clear();
    }
    bool empty() const { return null_.empty(); }
    int size() const { return int(null_.size()); }
    bool less(int a, int b) const { return compare(a, b) < 0; }
    // Below, at or above 0 as a's key comes before b's, equals it or comes after: one look at the texts.
    int compare(int a, int b) const {
        if (null_[size_t(a)] || null_[size_t(b)])
            return int(null_[size_t(b)]) - int(null_[size_t(a)]);
        if (numeric_)
            return int(num_[size_t(b)] < num_[size_t(a)]) - int(num_[size_t(a)] < num_[size_t(b)]);
        if (head_[size_t(a)] != head_[size_t(b)])
            return head_[size_t(a)] < head_[size_t(b)] ? -1 : 1;
        return textAt(a).compare(textAt(b));
    }
    // A number for a row's key: where two rows' numbers differ they order as less() does; equal
    // numbers leave it to less(). Nulls have the least.
    quint64 prefix(int row) const {
        if (null_[size_t(row)])
            return 0;
        if (!numeric_)
            return head_[size_t(row)];
        const double d = num_[size_t(row)] == 0 ? 0.0 : num_[size_t(row)]; // -0 is 0
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits >> 63 ? ~bits : bits | (quint64(1) << 63);
    }

  private:
    void append(const QVariant& v);
    // Text keys straight from a text column's stored bytes; false (nothing added) where they are not at hand.
    bool appendStored(const QAbstractItemModel* model, int column, int rowCount);
    void endText(qsizetype from);
    QStringView textAt(int row) const {
        const quint32 from = row == 0 ? 0 : ends_[size_t(row) - 1];
        return QStringView(text_.data() + from, qsizetype(ends_[size_t(row)] - from));
    }

    bool numeric_ = true;
    std::vector<double> num_;
    std::vector<char16_t> text_;
    std::vector<quint32> ends_;
    std::vector<quint64> head_;
    std::vector<char> null_;
};
