#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace xls {

class RecordWriter;

// The workbook's shared string table: every text cell refers to its string by index.
class SharedStrings {
  public:
    // Index of text in the table, adding it on first use; counts one more reference.
    quint32 indexOf(const QString& text);
    qsizetype uniqueCount() const { return strings_.size(); }

    // SST (continued in CONTINUE records as needed) and EXTSST. The writer's buffer must begin at
    // stream offset 0, since EXTSST records absolute stream positions.
    void write(RecordWriter& w) const;

  private:
    QHash<QString, quint32> index_;
    QList<QString> strings_;
    quint32 references_ = 0;
};

} // namespace xls
