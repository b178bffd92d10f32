#pragma once
#include "report/report_document.h"
#include <QString>

namespace report {

// The report as one sheet of cells, page after page (see reportSheet()), texts, numbers and dates
// each as their kind (see cellValue()), a page break after each page. Written through a temporary
// file; false when it cannot be written or `progress` stopped the work.
bool writeXls(const ReportDocument& report, const QString& path, const Progress& progress = {});
// The same as an XML spreadsheet of the 2003 kind: one file, one sheet.
bool writeXmlSpreadsheet(const ReportDocument& report, const QString& path, const Progress& progress = {});

} // namespace report
