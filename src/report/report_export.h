#pragma once
#include "report/report_document.h"
#include <QList>
#include <QString>

namespace report {

// Where a prepared report goes from the preview: files (an existing file is replaced), or the
// dot-matrix printer.
enum class ExportFormat { Pdf, Html, Xls, XmlSheet, Rtf, Odt, Png, Bmp, Jpeg, Tiff, Text, Csv, DotMatrix };

struct ExportKind {
    ExportFormat format;
    QString caption; // the menu's text
    QString filter;  // as the file dialog wrapper takes it; empty for a printer
    QString suffix;  // also names the menu entry
    bool toPrinter() const { return filter.isEmpty(); }
};

const QList<ExportKind>& exportKinds();
const ExportKind& exportKind(ExportFormat format);

// Writes the report to a file; false when it cannot be written, when `progress` stopped the work, or
// for a printer's format. Every file is written through a temporary one, so a failed or stopped export
// leaves what was under the name before (a stopped picture export removes the pages it wrote). A page
// picture of a report with several pages is written to the chosen name for the first page and
// "name_2.png", "name_3.png"… for the others.
bool exportReport(const ReportDocument& report, ExportFormat format, const QString& path,
                  const Progress& progress = {});

// The files a page-picture export of `pages` pages writes for the chosen path.
QStringList pagePictureFiles(const QString& path, int pages);

// The report's text as lines (see textLines()): the header once, the body, the footer once.
QString plainText(const ReportDocument& report);
// Every table row a record, every paragraph outside tables a record of one field, empty records
// dropped; ";" between fields, quotes only around a field that holds ";", a quote, a line break or
// edge blanks. The file holds it in the Turkish code page (1254), which a spreadsheet on a Turkish
// desk reads as it is; a character the code page lacks becomes "?".
QString csvText(const ReportDocument& report);
QByteArray csvBytes(const ReportDocument& report);

} // namespace report
