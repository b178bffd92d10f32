#pragma once

#include <QtGlobal>

class QDate;
class QDateTime;
class QLocale;
class QString;
class QTime;
class QVariant;

// The program-wide number, date and time formats: thousands ".", decimals ",",
// dates "dd.MM.yyyy", times "HH:mm:ss".
namespace formats {

inline constexpr char kDateFormat[] = "dd.MM.yyyy";
inline constexpr char kTimeFormat[] = "HH:mm:ss";

// Turkish locale: "." groups thousands, "," separates decimals.
const QLocale& locale();

// Text of a model value as grids show it. Integers are plain digits (ids and
// numbers stay unbroken); doubles use "," and, when decimals >= 0, a fixed
// number of decimals with thousands grouping (",0.00"). A date-time whose time
// is midnight shows as a date. Null values show as empty text.
QString displayText(const QVariant& value, int decimals = -1);

// Integer or floating-point value (what grids align right).
bool isNumber(const QVariant& value);

QString formatCount(qint64 count);          // ",0": 1234 -> "1.234"
QString number(double value, int decimals); // grouped, fixed decimals
QString date(const QDate& d);
QString time(const QTime& t);
QString dateTime(const QDateTime& dt);

// Makes the formats the default locale of the process.
void apply();

} // namespace formats
