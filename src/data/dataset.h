#pragma once
#include "data/row_store.h"
#include "fb/column.h"
#include "fb/db_error.h"
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fb {
class Statement;
class Transaction;
} // namespace fb

namespace data {

class Dataset;

// The names a dataset gives the columns of its select: a name met again gets 1, 2, ... appended.
QStringList fieldNames(const QStringList& columnNames);

// An update refused because another workstation saved the row after this one read it.
class ChangedElsewhere : public fb::DbError {
  public:
    using fb::DbError::DbError;
};

// A handle on one column of a dataset's current row.
class Field {
  public:
    Field(Dataset* ds, int col) : ds_(ds), col_(col) {}
    bool isValid() const { return col_ >= 0; }
    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    void setValue(const QVariant& v) const;
    void clear() const { setValue(QVariant()); }

  private:
    Dataset* ds_;
    int col_;
};

// The one mechanism behind every table, list and report: a select with its write statements,
// a transaction, a generator, and the rows it has fetched.
class Dataset : public QObject {
    Q_OBJECT
  public:
    enum class State { Inactive, Browse, Insert, Edit };

    Dataset(const QString& name, fb::Transaction& transaction, QObject* parent = nullptr);
    ~Dataset() override;

    // The select. Write statements name their parameters after the fields; ":OLD_X" is X as it was read.
    void setSelectSql(const QString& sql);
    QString selectSql() const { return selectSql_; }
    // The table it writes to, with its columns, and the refresh statement (the select narrowed to
    // one key). An insert writes the table's columns that the select reads; an update writes only
    // the columns changed since the row was read, so other workstations' changes to the rest stand.
    void setTableStatements(const QString& table, const QStringList& columns, const QString& refreshSql);
    // A column every edit sets (the change stamp): an update then also requires it to be as read,
    // and is refused when another workstation saved the row in the meantime.
    void setChangeStamp(const QString& column) { changeStamp_ = column; }
    void setGenerator(const QString& generator) { generator_ = generator; }
    void setKeyField(const QString& name) { keyField_ = name; }
    fb::Transaction& transaction() const { return transaction_; }

    // Select parameters (set before open).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void prepare();

    // A detail follows its master's current row through the master's field.
    void setMaster(Dataset* master, const QString& masterField, const QString& param);
    Dataset* master() const { return master_; }

    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Insert || state_ == State::Edit; }

    // Rows: the first slice arrives with open(); the rest only when asked for: a slice at a time
    // (a model's fetchMore, between events), a number of rows, or all at once.
    int fetchedCount() const { return int(order_.size()); }
    bool isFetchComplete() const;
    void fetchSlice(); // rows for about 25 ms
    void fetchMore(int atLeast);
    void fetchAll();
    int recordCount(); // every row, fetching the rest
    bool isEmpty();

    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first();
    void next(); // past the last row it sets eof() and stays
    bool eof() const { return eof_ || order_.empty(); }
    bool locate(const QString& field, const QVariant& value);
    // The same, for the row as stored now: a row the list holds that has since been deleted or
    // changed elsewhere is re-read (dropped when gone) and passed over. The row found is re-read.
    bool locateStored(const QString& field, const QVariant& value);

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int col) const { return names_[size_t(col)]; }
    int fieldIndex(const QString& name) const;
    fb::ValueType fieldType(int col) const { return columns_[size_t(col)].type; }
    // What the select says about a column (its declared length, scale and storage), once open.
    const fb::ColumnInfo& fieldInfo(int col) const { return columns_[size_t(col)]; }
    // Declared characters of a text column; 0 for other columns and text blobs.
    int fieldTextLength(int col) const {
        return columns_[size_t(col)].type == fb::ValueType::Text ? int(columns_[size_t(col)].charLength) : 0;
    }
    Field field(const QString& name);
    Field fieldByIndex(int col) { return Field(this, col); }

    QVariant value(int row, int col); // blobs read on first use
    // The stored bytes (WIN1254) of a text cell, without building a string (a null cell has none):
    // false when the cell holds no stored text (another type, a blob, the row being edited), whose
    // value() is then to be read.
    bool storedText(int row, int col, QByteArrayView* bytes) const;
    // The same for rows first..last at once, into bytes[0 ..]; false unless every one has them.
    bool storedTexts(int first, int last, int col, QByteArrayView* bytes) const;
    QVariant value(const QString& name) { return field(name).value(); }
    QVariant currentValue(int col);
    void setCurrentValue(int col, const QVariant& v);
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    void applyUpdates() {
        if (isEditing())
            post();
    }
    void cancelUpdates() {
        if (isEditing())
            cancel();
    }
    // After ChangedElsewhere: re-reads the row as now stored and puts it into edit again, with this
    // edit's own changes on top wherever the other save left that column as it was read. Returns the
    // columns both changed: they show the stored value, so nothing saved elsewhere is overwritten
    // unseen. Throws when the row is gone.
    QStringList editAgainOnStored();
    void refresh(); // re-reads the current row
    // Re-runs the select and returns to the same key. On a row beyond the first slice of a list
    // fetched whole, the rows stay as they are, the current row re-read, while the select runs
    // again behind them between events; its rows take over once they reach that key (at once when
    // something needs rows the list does not hold: locate, counting, changing a row).
    void fullRefresh();
    bool isRefreshing() const { return rerun_ != nullptr; } // a full refresh still running behind the rows

    // Where the rows and the current row stand, for going back there when the writes since then
    // are undone together (the transaction rolled back to a savepoint taken at the same time).
    // A written row takes a new slot in the store, so the slots a snapshot names never change.
    struct Snapshot {
        std::vector<int> order;
        std::vector<QVariant> buffer;
        int current = -1;
        State state = State::Inactive;
        bool eof = false;
    };
    Snapshot snapshot();
    void restore(const Snapshot& snapshot);

    qint64 dataBytes() const { return store_.dataBytes(); }
    qint64 memoryBytes() const { return store_.memoryBytes(); }
    // Rows fetched by open(), and by locate() at a time while it searches.
    void setSliceRows(int rows) { sliceRows_ = rows; }
    // Runs a statement without parameters or rows (a savepoint) in the dataset's transaction,
    // prepared once and kept with the dataset's own.
    void run(const QString& sql);

  signals:
    void afterOpen();
    void afterClose();
    void afterInsert();
    void afterEdit();
    void beforePost();
    void afterPost();
    void afterCancel();
    void afterDelete();
    void afterScroll();
    void stateChanged();
    void rowsFetched(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void aboutToReset();
    void reset();

  private:
    // The dataset's write, key and re-read statements, each prepared once and kept.
    fb::Statement& statement(const QString& sql);
    void beginRow(int at);
    void reopen();
    void runSelect();
    void loadFirstSlice();
    enum class Binding { FieldsFirst, SelectParamsFirst };
    void bindWrite(fb::Statement& s, Binding binding = Binding::FieldsFirst);
    QVariant oldValue(const QString& name);
    QVariant exactOldValue(const QString& name);
    QStringList writableColumns() const;
    QString insertSql() const;
    QString updateSql();
    enum class Write { Insert, Update, Delete };
    void executeWrite(const QString& sql, Write kind);
    int slotOf(int row) const { return order_[size_t(row)]; }
    void setState(State s);
    void readBlobIfNeeded(int slot, int col);
    void followMaster();
    struct Rerun;
    void rerunSlice();
    bool advanceRerun(bool wholly);
    void finishRerun();

    QString selectSql_, refreshSql_;
    QString table_, changeStamp_;
    QStringList tableColumns_;
    QString generator_;
    QString keyField_ = QStringLiteral("ID");
    fb::Transaction& transaction_;
    std::unique_ptr<fb::Statement> select_;
    std::unordered_map<QString, std::unique_ptr<fb::Statement>> statements_;
    std::vector<std::pair<QString, QVariant>> params_;
    std::vector<fb::ColumnInfo> columns_;
    QStringList names_;
    RowStore store_;
    std::vector<int> order_;
    std::vector<QVariant> buffer_;
    int current_ = -1;
    bool eof_ = false;
    State state_ = State::Inactive;
    int sliceRows_ = 500;
    Dataset* master_ = nullptr;
    QString masterField_, masterParam_;
    QMetaObject::Connection masterLink_;
    QMetaObject::Connection masterCloseLink_;
    std::unique_ptr<Rerun> rerun_;
};

} // namespace data
