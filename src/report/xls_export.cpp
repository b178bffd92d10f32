/*
 * Writes the report's sheet as an XLS workbook, its cell texts typed through cellValue(), with a
 * page break between pages.
 */
#include "report/cell_value.h"
#include "report/report_rows.h"
#include "report/sheet_export.h"
#include "xls/workbook_writer.h"

namespace report {

bool writeXls(const ReportDocument& report, const QString& path, const Progress& progress) {
    const std::optional<ReportSheet> sheet = reportSheet(report, progress);
    if (!sheet)
        return false;
    QList<xls::Column> columns;
    // Width plus one, kept between 4 and 60: a width of 0 gives 4, and 100 gives 60.
    for (int width : sheet->widths)
        columns << xls::Column{QString(), qBound(4, width + 1, 60), QString()};
    xls::WorkbookWriter writer(columns, QStringLiteral("Rapor"), xls::WorkbookWriter::Captions::None);
    qsizetype row = 0;
    for (int end : sheet->pageEnds) {
        for (; row < end; ++row) {
            QVariantList cells;
            for (const QString& text : sheet->rows[row].cells)
                cells << cellValue(text);
            writer.addRow(cells);
        }
        // Ends are exclusive row indexes, so no break follows a page that ends at the last row.
        if (end < sheet->rows.size())
            writer.addPageBreak();
    }
    return writer.save(path);
}

} // namespace report
