#pragma once

#include <QIdentityProxyModel>
#include <QList>
#include <functional>

// A flat model with columns of its own appended, each computed from the source row: for a grid column
// whose value lives outside the dataset. The new columns are named by their field under Qt::UserRole
// and Qt::DisplayRole, as the grid finds columns.
class ExtraColumns : public QIdentityProxyModel {
    Q_OBJECT
  public:
    using Value = std::function<QVariant(int sourceRow)>;
    explicit ExtraColumns(QObject* parent = nullptr) : QIdentityProxyModel(parent) {}

    void addColumn(const QString& field, Value value);
    // The computed values changed: views read them again.
    void refresh();

    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;

  private:
    int sourceColumns() const;
    int extraOf(int column) const; // -1 for a source column

    QList<QPair<QString, Value>> extras_;
};
