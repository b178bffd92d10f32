#pragma once
#include "report/report_document.h"
#include <QByteArray>
#include <QString>

namespace report {

// The report as a dot-matrix printer takes it, with the plain control codes every such printer
// knows: ESC @ to start afresh, the printer's PC character table (ESC t 1, the Turkish code page
// 857), condensed print (SI) when a line is wider than 80 columns, each page's lines as plain text
// (tables in columns, no frames or lines), CR LF after each line and a form feed after each page.
// Empty when `progress` stopped the work.
QByteArray dotMatrixBytes(const ReportDocument& report, const Progress& progress = {});

// Sends those bytes to the print queue `printer` as raw data; false with the reason in `error`.
bool printDotMatrix(const ReportDocument& report, const QString& printer, const Progress& progress = {},
                    QString* error = nullptr);

// `text` in code page 857; what it lacks becomes its nearest ASCII letter or "?".
QByteArray codePage857(QStringView text);

} // namespace report
