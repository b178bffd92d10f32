#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QChart;

namespace data {
class Dataset;
}

// The program's charts, drawn by Qt Charts: one look on the screen and on paper.
namespace charts {

struct TrendPoint {
    QDate date;
    double value = 0;
    bool operator==(const TrendPoint&) const = default;
};

// The dated values of a dataset's rows that `keep` accepts (all when empty), in date order (rows of
// one day in their list order); rows without a date or a value give no point. Fetches every row.
QList<TrendPoint> trendPoints(data::Dataset& rows, const QString& dateField, const QString& valueField,
                              const std::function<bool(int row)>& keep = {});

// A line through the points over their dates, each point marked; `caption` names the values' axis.
std::unique_ptr<QChart> lineChart(const QList<TrendPoint>& points, const QString& caption, int decimals);

struct BarSet {
    QString caption;
    QList<double> values; // one per category
};

// Bars side by side per category, one colour per set, with a legend.
std::unique_ptr<QChart> barChart(const QStringList& categories, const QList<BarSet>& sets);

// The chart drawn on white at twice `size`, sharp enough for paper; the chart stays the caller's.
QImage chartImage(QChart& chart, QSize size);

} // namespace charts
