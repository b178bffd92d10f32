#pragma once
#include <QString>
#include <QVariant>

namespace report {

// What a printed cell's text is to a spreadsheet: a date ("05.03.2026"), a date and time
// ("05.03.2026 14:30" or with seconds), a number in the program's format ("1.234,50", "4,25", "-7"),
// else the text itself. Digits that name something rather than count it (a leading zero, or more
// than nine digits without thousands separators: telephone, chip and identity numbers) stay text.
QVariant cellValue(const QString& text);

} // namespace report
