/*
 * Flattens a prepared report into rows of cell texts for plain-text and spreadsheet output. walk()
 * goes through a text document's frames in order. It sends each paragraph as a one-cell row with
 * table 0, and each table row through tableRow() and cellLines(), which spread a table nested in a
 * cell over extra rows and columns. Each table takes the next number of a counter that
 * reportPages() and reportRows() pass from the header to the footer to the body, so no two tables
 * share one. reportPages() puts each body row on the page its layout gives it, reportSheet()
 * stacks those pages, and textLines() aligns a table's rows into columns.
 */
#include "report/report_rows.h"
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>
#include <memory>

namespace report {
namespace {

using Lines = QList<QStringList>;

// Image characters are dropped, no-break spaces become plain spaces and line separators real line
// breaks; trimming makes a paragraph of blanks an empty text.
QString blockText(const QTextBlock& block) {
    QString t = block.text();
    t.remove(QChar::ObjectReplacementCharacter);
    t.replace(QChar::Nbsp, QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t.trimmed();
}

void pad(QStringList& line, qsizetype width) {
    while (line.size() < width)
        line << QString();
}

// Declared ahead, as cellLines() and tableRow() call each other for tables inside cells.
Lines tableRow(QTextTable* table, int row);

// A cell's paragraphs as one text; a table inside it gives its own rows below what precedes it.
Lines cellLines(const QTextTableCell& cell) {
    Lines lines;
    QStringList paragraphs;
    // The paragraphs gathered since the last nested table become one line of one cell; nothing is
    // added when there were none.
    const auto flush = [&] {
        if (!paragraphs.isEmpty())
            lines << QStringList{paragraphs.join(QLatin1Char('\n'))};
        paragraphs.clear();
    };
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (auto* inner = qobject_cast<QTextTable*>(it.currentFrame())) {
            flush();
            for (int r = 0; r < inner->rows(); ++r)
                lines << tableRow(inner, r);
        } else if (it.currentBlock().isValid()) {
            const QString t = blockText(it.currentBlock());
            if (!t.isEmpty())
                paragraphs << t;
        }
    }
    flush();
    // An empty cell still gives one line of one empty cell, so tableRow() keeps its column.
    if (lines.isEmpty())
        lines << QStringList{QString()};
    return lines;
}

// One table row as lines of cells: more than one where a cell holds a table. A spanned cell is
// written where it starts; the places it covers stay empty, so the columns stay in line.
Lines tableRow(QTextTable* table, int row) {
    Lines lines{QStringList()};
    qsizetype column = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // A place covered by a span from the left or from above starts elsewhere and counts as one
        // empty cell.
        const Lines sub = cell.row() == row && cell.column() == c ? cellLines(cell) : Lines{{QString()}};
        // The column is as wide as the widest of its lines, at least one.
        qsizetype width = 1;
        for (const QStringList& line : sub)
            width = qMax(width, line.size());
        while (lines.size() < sub.size())
            lines << QStringList();
        // Each line is padded up to this column before the cell and to its end after it. Example:
        // cells A, a nested 2×2 table (x y / p q) and B give [A, x, y, B] and ["", p, q]; the
        // second line is not padded after q.
        for (qsizetype i = 0; i < sub.size(); ++i) {
            pad(lines[i], column);
            lines[i] << sub[i];
            pad(lines[i], column + width);
        }
        column += width;
    }
    return lines;
}

// Every paragraph and table row of `frame` in order, with the position where each starts.
void walk(QTextFrame* frame, int& tables, const std::function<void(ReportRow, int)>& out) {
    // Frames that are not tables are entered in place, so their paragraphs keep document order.
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            if (!table) {
                walk(child, tables, out);
                continue;
            }
            // Each table, however deep its frame, takes the next number; tables inside its cells
            // are flattened into its rows and share it.
            const int id = ++tables;
            for (int r = 0; r < table->rows(); ++r) {
                // Every line a row gives carries the position of the row's first cell, which
                // reportPages() uses to find its page.
                const int position = table->cellAt(r, 0).firstPosition();
                for (QStringList& cells : tableRow(table, r))
                    out({std::move(cells), id}, position);
            }
        } else if (it.currentBlock().isValid()) {
            out({{blockText(it.currentBlock())}, 0}, it.currentBlock().position());
        }
    }
}

QList<ReportRow> rowsOf(const QTextDocument& doc, int& tables) {
    QList<ReportRow> rows;
    walk(doc.rootFrame(), tables, [&rows](ReportRow row, int) { rows << std::move(row); });
    return rows;
}

// A header or footer as rows, its page tokens still in it.
QList<ReportRow> frameRows(const ReportDocument& report, const QString& html, int& tables) {
    // No header or footer gives no rows and takes no table number.
    if (html.isEmpty())
        return {};
    return rowsOf(*report.textDocument(html), tables);
}

// Replaces the page tokens in every cell, e.g. page 2 of 5 puts 2 and 5 in their places.
QList<ReportRow> numbered(QList<ReportRow> rows, int page, int pages) {
    const QString number = QString::number(page), count = QString::number(pages);
    for (ReportRow& row : rows)
        for (QString& cell : row.cells)
            cell.replace(QLatin1String(ReportDocument::kPageToken), number)
                .replace(QLatin1String(ReportDocument::kPageCountToken), count);
    return rows;
}

} // namespace

bool ReportRow::isEmpty() const {
    for (const QString& cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

QList<ReportPage> reportPages(const ReportDocument& report, const Progress& progress) {
    const ReportDocument::LaidOutBody body = report.laidOutBody();
    int tables = 0;
    // Header and footer are read first, so their tables take the first numbers and the body's
    // follow.
    const QList<ReportRow> header = frameRows(report, report.headerHtml(), tables);
    const QList<ReportRow> footer = frameRows(report, report.footerHtml(), tables);
    // One entry per laid-out page; with no pages the list, and so the result, is empty.
    QList<ReportPage> pages(body.pages);
    QAbstractTextDocumentLayout* layout = body.document->documentLayout();
    int told = 0;
    bool stopped = false;
    walk(body.document->rootFrame(), tables, [&](ReportRow row, int position) {
        // A row moved to the next page because it did not fit starts there.
        const QRectF box = layout->blockBoundingRect(body.document->findBlock(position));
        // The block's top over the page height gives the page index, held within the pages; e.g. a
        // top of 2350 on pages 1000 high is index 2, the third page.
        const int page = qBound(0, int(box.top() / body.pageHeight), body.pages - 1);
        pages[page].body << std::move(row);
        // When a row lands on a later page, each page before it is told as finished, once each,
        // until progress asks to stop.
        for (; told < page && !stopped; ++told)
            stopped = progress && !progress(told + 1, body.pages);
    });
    // The pages after the last row are told here. The walk itself always runs to its end; a stop
    // only empties the result afterwards.
    for (; told < body.pages && !stopped; ++told)
        stopped = progress && !progress(told + 1, body.pages);
    if (stopped)
        return {};
    // Each page gets its own copy of the header and footer, with its number and the page count.
    for (int p = 0; p < body.pages; ++p) {
        pages[p].header = numbered(header, p + 1, body.pages);
        pages[p].footer = numbered(footer, p + 1, body.pages);
    }
    return pages;
}

QList<ReportRow> reportRows(const ReportDocument& report) {
    int tables = 0;
    // Header and footer are numbered as page 1 of 1, so their page tokens read 1.
    QList<ReportRow> rows = numbered(frameRows(report, report.headerHtml(), tables), 1, 1);
    rows << rowsOf(*report.laidOutBody().document, tables);
    rows << numbered(frameRows(report, report.footerHtml(), tables), 1, 1);
    return rows;
}

QStringList textLines(const QList<ReportRow>& rows) {
    QStringList lines;
    // A group is one paragraph row, or a run of following rows that share a nonzero table number.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first + 1;
        if (rows[first].table)
            while (last < rows.size() && rows[last].table == rows[first].table)
                ++last;
        QList<QStringList> cells;
        qsizetype columns = 0;
        for (qsizetype r = first; r < last; ++r) {
            QStringList row = rows[r].cells;
            // Line breaks in a cell would split the text line, so they become blanks.
            for (QString& cell : row)
                cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            columns = qMax(columns, row.size());
            cells << row;
        }
        // A column's width is its longest cell in the group; columns of width 0 throughout are
        // left out below.
        QList<qsizetype> widths(columns, 0);
        for (const QStringList& row : cells)
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[c] = qMax(widths[c], row[c].size());
        for (const QStringList& row : cells) {
            QStringList kept;
            for (qsizetype c = 0; c < columns; ++c)
                if (widths[c] > 0)
                    kept << row.value(c).leftJustified(widths[c]);
            // Cells are padded to their column and set two blanks apart; trimming drops the
            // padding at the end. E.g. widths 5 and 5 give "ab     cdefg" for [ab, cdefg] and just
            // "hijkl" for [hijkl, ""].
            const QString line = kept.join(QStringLiteral("  ")).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
        first = last;
    }
    return lines;
}

std::optional<ReportSheet> reportSheet(const ReportDocument& report, const Progress& progress) {
    QList<ReportPage> pages = reportPages(report, progress);
    // An empty page list, from a stop or from a report of no pages, gives nothing.
    if (pages.isEmpty())
        return std::nullopt;
    ReportSheet sheet;
    for (ReportPage& page : pages) {
        for (QList<ReportRow>* part : {&page.header, &page.body, &page.footer})
            for (ReportRow& row : *part) {
                for (qsizetype c = 0; c < row.cells.size(); ++c) {
                    if (sheet.widths.size() <= c)
                        sheet.widths << 0;
                    // A cell's widest line, not its whole text, sets its column's width.
                    for (QStringView line : QStringView(row.cells[c]).split(QLatin1Char('\n')))
                        sheet.widths[c] = qMax(sheet.widths[c], int(line.size()));
                }
                sheet.rows << std::move(row);
            }
        // pageEnds is cumulative: pages of 13 and 12 rows give 13 and 25.
        sheet.pageEnds << int(sheet.rows.size());
    }
    // A sheet without any cells still has one column of width 0.
    if (sheet.widths.isEmpty())
        sheet.widths << 0;
    return sheet;
}

} // namespace report
