#pragma once

#include "xls/column.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace xls {

// Plain CSV (UTF-8, captions first, fields quoted only when they need it) with the same shape as
// WorkbookWriter. Numbers use '.' as decimal point, dates ISO 8601.
class CsvWriter {
  public:
    explicit CsvWriter(QList<Column> columns, QChar separator = u';');

    void addRow(const QVariantList& cells);
    int rowCount() const { return rows_; }
    // Writes the file, replacing any file there only once the new one is complete.
    bool save(const QString& path, QString* error = nullptr) const;

  private:
    void appendField(const QVariant& v);

    qsizetype columnCount_;
    char separator_;
    QByteArray data_;
    int rows_ = 0;
};

} // namespace xls
