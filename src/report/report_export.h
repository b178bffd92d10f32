#pragma once
#include "report/report_document.h"
#include <QList>
#include <QString>

namespace report {

// The files a prepared report is written to from the preview. An existing file is replaced.
enum class ExportFormat { Pdf, Html, Odt, Png, Jpeg, Tiff, Text, Csv };

struct ExportKind {
    ExportFormat format;
    QString caption; // the menu's text
    QString filter;  // as the file dialog wrapper takes it
    QString suffix;
};

const QList<ExportKind>& exportKinds();
const ExportKind& exportKind(ExportFormat format);

// Writes the report; false when the file cannot be written or `progress` stopped the work (a
// stopped export leaves no file behind). A page picture of a report with several pages is written
// to the chosen name for the first page and "name_2.png", "name_3.png"… for the others.
bool exportReport(const ReportDocument& report, ExportFormat format, const QString& path,
                  const Progress& progress = {});

// The files a page-picture export of `pages` pages writes for the chosen path.
QStringList pagePictureFiles(const QString& path, int pages);

// The report's text as lines: paragraphs as they are, a table's rows with their cells in columns.
// Empty lines are dropped and so are columns empty from top to bottom.
QString plainText(const ReportDocument& report);
// Every table row a record, every paragraph outside tables a record of one field; ";" between
// fields, quotes only around a field that holds ";", a quote, a line break or edge blanks.
QString csvText(const ReportDocument& report);

} // namespace report
