/*
 * Formats numbers, dates, times and cell values as text with a fixed Turkish locale and the shared
 * date and time format constants. displayText picks a format from the value's xls cell kind, and
 * apply() makes the same locale the default for QLocale objects made afterwards.
 */
#include "widgets/formats.h"

#include "xls/cell_kind.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

namespace formats {

const QLocale& locale() {
    // Built once on first use and then shared.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish;
}

bool isNumber(const QVariant& value) {
    return xls::isNumber(xls::cellKind(value));
}

QString formatCount(qint64 count) {
    return locale().toString(count);
}

QString number(double value, int decimals) {
    return locale().toString(value, 'f', decimals);
}

// An invalid date gives "" rather than text.
QString date(const QDate& d) {
    return d.isValid() ? d.toString(QLatin1String(kDateFormat)) : QString();
}

QString time(const QTime& t) {
    return t.isValid() ? t.toString(QLatin1String(kTimeFormat)) : QString();
}

QString dateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return {};
    // Date, one space, then time.
    return date(dt.date()) + QLatin1Char(' ') + time(dt.time());
}

// A negative decimals means free precision. 'g' with 15 significant digits is used and the point
// becomes a comma, with no grouping: 1234.5 gives "1234,5".
static QString floatText(double value, int decimals) {
    if (decimals >= 0)
        return number(value, decimals);
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString displayText(const QVariant& value, int decimals) {
    using xls::CellKind;
    switch (xls::cellKind(value)) {
    case CellKind::Empty:
        return {};
    case CellKind::Integer:
        // With decimals set, an integer gains them through the locale: 5 with 2 gives "5,00".
        // Otherwise toString gives plain digits without grouping.
        return decimals > 0 ? number(value.toDouble(), decimals) : value.toString();
    case CellKind::Real:
        return floatText(value.toDouble(), decimals);
    case CellKind::Date:
        return date(value.toDate());
    case CellKind::Time:
        return time(value.toTime());
    case CellKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is shown as its date alone.
        return dt.time() == QTime(0, 0) ? date(dt.date()) : dateTime(dt);
    }
    case CellKind::Boolean:
        // The same words a Check editor stores.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case CellKind::Text:
        return value.toString();
    }
    return {};
}

void apply() {
    // Affects only QLocale objects constructed after this call.
    QLocale::setDefault(locale());
}

} // namespace formats
