#pragma once

#include <QString>

#include <vector>

class QAbstractItemModel;

// Folded display text of one source column, filled on demand and grown as
// rows arrive, so filter conditions test plain strings.
class ColumnTextCache {
  public:
    void fill(const QAbstractItemModel* model, int column, int decimals, int rowCount);
    const QString& at(int row) const { return text_[size_t(row)]; }
    int size() const { return int(text_.size()); }

    void refresh(const QAbstractItemModel* model, int column, int decimals, int first, int last);
    void insert(const QAbstractItemModel* model, int column, int decimals, int first, int last);
    void erase(int first, int last);

  private:
    std::vector<QString> text_;
};

// Sort keys of the hidden sort column: numbers (and dates) as doubles, other
// values as folded text; nulls sort first.
class SortKeys {
  public:
    void fill(const QAbstractItemModel* model, int column, int rowCount);
    // Adds keys for rows appended since the last fill.
    void extend(const QAbstractItemModel* model, int column, int rowCount);
    void clear() {
        num_.clear();
        text_.clear();
        null_.clear();
    }
    bool empty() const { return null_.empty(); }
    int size() const { return int(null_.size()); }
    bool less(int a, int b) const;

  private:
    void append(const QAbstractItemModel* model, int column, int row);

    bool numeric_ = true;
    std::vector<double> num_;
    std::vector<QString> text_;
    std::vector<char> null_;
};
