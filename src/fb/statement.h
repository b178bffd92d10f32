#pragma once
#include "fb/column.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {

class Transaction;

// A prepared statement with ":name" parameters and, for a select, a cursor over its rows.
class Statement {
  public:
    Statement(Transaction& transaction, const QString& sql = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setSql(const QString& sql); // unprepares
    const QString& sql() const { return sql_; }
    Transaction& transaction() const { return transaction_; }

    void prepare();
    bool isPrepared() const;
    bool isSelect();

    const QStringList& paramNames();
    bool hasParam(const QString& name);
    // Sets every position of that name. QString goes to text or text blob, QByteArray to a
    // binary blob, QDate/QDateTime/QTime, integers, double; a null QVariant sets NULL.
    void setParam(const QString& name, const QVariant& value);

    // Runs it; a select opens its cursor (fetch rows with fetch()).
    void execute();
    // Rows the last insert, update or delete touched.
    qint64 affectedRows();
    bool fetch();
    void closeCursor();
    bool isCursorOpen() const { return cursor_ != nullptr; }
    // Runs a select and returns the first column of its first row (or null).
    QVariant scalar();

    // The access plan the server chose ("PLAN (T INDEX (IX_T_AD))"), preparing it first.
    QString plan();

    const std::vector<ColumnInfo>& columns();
    int columnIndex(const QString& name);

    // The current row, as fetched.
    const unsigned char* row() const { return out_.data(); }
    bool isNull(int col) const;
    QVariant value(int col) const; // blobs read whole
    quint64 blobId(int col) const;
    QByteArray readBlob(quint64 id) const;

    static QDate toDate(int iscDate) { return QDate::fromJulianDay(qint64(iscDate) + 2400001); }
    static QTime toTime(unsigned iscTime);

  private:
    void describeOutput();
    QByteArray buildInput(Firebird::IMessageMetadata** meta);
    void writeBlob(const QVariant& value, unsigned char* id);
    void releaseMeta();
    void dropCursor();
    bool onServer() const;

    Transaction& transaction_;
    QString sql_;
    QString translated_;
    QStringList names_;
    std::vector<QVariant> values_;
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    std::vector<ColumnInfo> columns_;
    std::vector<unsigned char> out_;
    int endListener_ = 0;
    unsigned type_ = 0;
    unsigned generation_ = 0; // of the connection it was prepared on
};

} // namespace fb
