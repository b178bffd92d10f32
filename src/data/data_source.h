#pragma once
#include <QAbstractTableModel>
#include <QByteArrayView>
#include <exception>

namespace data {

class Dataset;

// What grids and editors bind to: a table model over a dataset (rows as fetched, one column a
// field; header text and Qt::UserRole give the field name, TextLengthRole the declared characters of
// a text column, ValueTypeRole the QMetaType id of its values). Editing a cell puts the dataset in
// edit. Rows past the first slice come through canFetchMore/fetchMore: views pull them as they need
// them, and a grid between events.
class DataSource : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int TextLengthRole = Qt::UserRole + 1;
    static constexpr int ValueTypeRole = Qt::UserRole + 2;

    explicit DataSource(Dataset& dataset, QObject* parent = nullptr);
    Dataset& dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override; // one slice, about 25 ms of rows
    int fieldColumn(const QString& field) const;
    // A text cell's stored bytes (WIN1254), for readers of many cells that would rather not build a
    // string each: see Dataset::storedText.
    bool storedText(int row, int column, QByteArrayView* bytes) const;
    // Rows first..last of a column at once: see Dataset::storedTexts.
    bool storedTexts(int first, int last, int column, QByteArrayView* bytes) const;

  private:
    // A read that fails while a view paints (a damaged page, a lost connection) must not be thrown
    // through the view's painting: the cell stays empty and the failure is raised again from the
    // event loop, once until the dataset is opened again.
    void readFailed(const std::exception_ptr& error) const;

    Dataset& dataset_;
    mutable bool readFailed_ = false;
    int rows_ = 0;
    int cols_ = 0;
};

} // namespace data
