#pragma once
#include "report/report_document.h"
#include <QList>
#include <QStringList>
#include <optional>

namespace report {

// A row of a report as a spreadsheet sees it: a paragraph is a row of one cell, a table row its cells
// (a table inside a cell spreads over rows and columns of its own). The paragraphs of one cell are
// joined by line breaks. Rows of one table share `table`; a paragraph has 0.
struct ReportRow {
    QStringList cells;
    int table = 0;

    bool isEmpty() const;
};

struct ReportPage {
    QList<ReportRow> header;
    QList<ReportRow> body;
    QList<ReportRow> footer;
};

// The report page by page as it prints on A4, the header and footer on each with its page numbers;
// `progress` is told after each page. Empty when stopped.
QList<ReportPage> reportPages(const ReportDocument& report, const Progress& progress = {});

// The report in one flow: the header once (as on the first page), the body, the footer once.
QList<ReportRow> reportRows(const ReportDocument& report);

// The rows as lines of plain text: a paragraph as it is, a table's rows with their cells in columns
// two blanks apart (a cell's line breaks as blanks). Empty lines are dropped and so are a table's
// columns that are empty from top to bottom.
QStringList textLines(const QList<ReportRow>& rows);

// The pages one below the other, as one sheet's rows: each page's header, body and footer rows, empty
// lines kept. `pageEnds` counts the rows up to the end of each page; `widths` is each column's widest
// line, in characters.
struct ReportSheet {
    QList<ReportRow> rows;
    QList<int> pageEnds;
    QList<int> widths;
};
// Nothing when `progress` stopped the work.
std::optional<ReportSheet> reportSheet(const ReportDocument& report, const Progress& progress = {});

} // namespace report
