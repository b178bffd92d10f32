#pragma once

#include "xls/column.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace xls {

// Builds a spreadsheet workbook (.xls, BIFF8) row by row. Every sheet starts with a bold caption row;
// a sheet holds at most 65,536 rows, so longer exports continue on "<name> 2", "<name> 3", ...
// Cells are encoded as they are added, so memory stays close to the size of the finished file.
class WorkbookWriter {
  public:
    static constexpr int kMaxRowsPerSheet = 65536;
    static constexpr int kMaxColumns = 256;

    // Whether each sheet starts with the columns' captions.
    enum class Captions { Shown, None };
    // The most page breaks a sheet holds; later ones are left out.
    static constexpr int kMaxPageBreaks = 1026;

    // Columns past kMaxColumns are left out.
    explicit WorkbookWriter(QList<Column> columns, QString sheetName = QStringLiteral("Sayfa"),
                            Captions captions = Captions::Shown);
    ~WorkbookWriter();
    WorkbookWriter(WorkbookWriter&&) noexcept;
    WorkbookWriter& operator=(WorkbookWriter&&) noexcept;

    // One cell per column; extra cells are ignored. Text becomes a text cell, numbers a number cell
    // in the column's format, QDate/QDateTime/QTime a date number in the column's format (or a
    // default date format when the column has none), bool a logical cell; null, invalid and empty
    // values leave the cell empty. Text is cut to 32,767 characters, the most a cell holds.
    void addRow(const QVariantList& cells);

    // The printed page ends after the last row added.
    void addPageBreak();

    int rowCount() const; // data rows added so far
    int sheetCount() const;

    // Writes the workbook to path, replacing any file there only once the new one is complete.
    bool save(const QString& path, QString* error = nullptr) const;

  private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace xls
