#include "widgets/formats.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

namespace formats {

const QLocale& locale() {
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish;
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString formatCount(qint64 count) {
    return locale().toString(count);
}

QString number(double value, int decimals) {
    return locale().toString(value, 'f', decimals);
}

QString date(const QDate& d) {
    return d.isValid() ? d.toString(QLatin1String(kDateFormat)) : QString();
}

QString time(const QTime& t) {
    return t.isValid() ? t.toString(QLatin1String(kTimeFormat)) : QString();
}

QString dateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return {};
    return date(dt.date()) + QLatin1Char(' ') + time(dt.time());
}

static QString floatText(double value, int decimals) {
    if (decimals >= 0)
        return number(value, decimals);
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString displayText(const QVariant& value, int decimals) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return decimals > 0 ? number(value.toDouble(), decimals) : value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(value.toDouble(), decimals);
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QTime:
        return time(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? date(dt.date()) : dateTime(dt);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

void apply() {
    QLocale::setDefault(locale());
}

} // namespace formats
