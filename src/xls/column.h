#pragma once

#include <QString>

namespace xls {

// One exported column. numberFormat uses the spreadsheet's own syntax ("#,##0.00", "dd.mm.yyyy");
// empty means General for numbers and the default date format for dates.
struct Column {
    QString caption;
    int widthChars = 12;
    QString numberFormat;
};

} // namespace xls
