#pragma once
#include "report/report_document.h"
#include <QByteArray>
#include <QString>

namespace report {

// The report as an RTF document on A4 with the program's margins: paragraphs with their fonts,
// colours and alignment, tables with their column widths, shading and lines (a table inside a cell
// as a nested table), pictures as PNG, and the page header and footer as text with page-number
// fields. Only ASCII is written; other letters as Unicode escapes with a Turkish code page fallback.
QByteArray rtfDocument(const ReportDocument& report, const Progress& progress = {});
// Through a temporary file; false when it cannot be written or `progress` stopped the work.
bool writeRtf(const ReportDocument& report, const QString& path, const Progress& progress = {});

} // namespace report
