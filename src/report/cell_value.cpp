/*
 * Turns a cell's text into a typed value for a spreadsheet by trying, in order, a date, a date and
 * time, and a number in the program's format, and otherwise keeps the text.
 */
#include "report/cell_value.h"
#include <QDateTime>
#include <QRegularExpression>

namespace report {

QVariant cellValue(const QString& text) {
    if (text.isEmpty())
        return {};
    const QChar first = text.front();
    // Text that starts with neither a digit nor a minus sign cannot be any of them.
    if (!first.isDigit() && first != QLatin1Char('-'))
        return text;
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (date.isValid())
            return date;
    }
    if (text.size() == 16 || text.size() == 19) {
        const QDateTime at = QDateTime::fromString(
            text, text.size() == 16 ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (at.isValid())
            return at;
    }
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]{0,8}|[1-9][0-9]{0,2}(\\.[0-9]{3})+)(,[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return text;
    // "1.234,50" loses its dots to "1234,50" and then becomes 1234.5; "-7" has no comma and
    // becomes the integer -7.
    QString plain = text;
    plain.remove(QLatin1Char('.'));
    if (!plain.contains(QLatin1Char(',')))
        return plain.toLongLong();
    return plain.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace report
