/*
 * Builds line and bar charts with one plain look and draws them to images. trendPoints reads date
 * and value pairs from every fetched row, sorted by date, for lineChart. barChart draws one set of
 * bars per series. chartImage puts a chart into a scene only for the time it takes to draw it,
 * then takes it out again, so the chart stays the caller's.
 */
#include "widgets/charts.h"

#include "data/dataset.h"
#include "widgets/formats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace charts {

namespace {

const QColor kInk(0x1f, 0x5f, 0x8b); // the documents' heading colour

// The date's local start of day in milliseconds, the x unit a QDateTimeAxis reads.
qint64 msecs(const QDate& d) {
    return d.startOfDay().toMSecsSinceEpoch();
}

// The shared look: no animation, so the chart is drawn in its final state at once, with square
// corners, no layout margins and a 4-pixel border.
std::unique_ptr<QChart> plainChart() {
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setLocalizeNumbers(true); // "4,35", as everywhere in the program
    chart->setLocale(formats::locale());
    return chart;
}

// A value axis a little wider than the values, so that no point sits on the frame.
QValueAxis* valueAxis(double low, double high, int decimals) {
    // Low 6.7 and high 7.03 give a pad of 0.033 and a range of 6.667 to 7.063. Equal values of 5
    // give a pad of max(1, 0.5) = 1, so the range is 4 to 6.
    const double pad = high > low ? (high - low) * 0.1 : qMax(1.0, qAbs(high) * 0.1);
    auto* axis = new QValueAxis;
    axis->setRange(low - pad, high + pad);
    axis->setTickCount(6);
    axis->applyNiceNumbers(); // 6,6 · 6,8 · 7,0 rather than 6,70 · 6,87 · 7,03
    // Two decimals give "%.2f"; a negative count gives "%.0f".
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(qMax(0, decimals)) + QStringLiteral("f"));
    return axis;
}

} // namespace

QList<TrendPoint> trendPoints(data::Dataset& rows, const QString& dateField, const QString& valueField,
                              const std::function<bool(int)>& keep) {
    QList<TrendPoint> points;
    if (!rows.isOpen())
        return points;
    // A field the dataset lacks gives no points, rather than reading column -1.
    const int dateCol = rows.fieldIndex(dateField), valueCol = rows.fieldIndex(valueField);
    if (dateCol < 0 || valueCol < 0)
        return points;
    // Every row is fetched first, so that fetchedCount covers the whole dataset and not only the
    // rows loaded so far.
    rows.fetchAll();
    for (int row = 0; row < rows.fetchedCount(); ++row) {
        const QVariant date = rows.value(row, dateCol), value = rows.value(row, valueCol);
        if (date.isNull() || value.isNull() || (keep && !keep(row)))
            continue;
        points.append({date.toDate(), value.toDouble()});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const TrendPoint& a, const TrendPoint& b) { return a.date < b.date; });
    return points;
}

std::unique_ptr<QChart> lineChart(const QList<TrendPoint>& points, const QString& caption, int decimals) {
    auto chart = plainChart();
    chart->legend()->hide();
    auto* line = new QLineSeries;
    line->setPointsVisible(true);
    line->setMarkerSize(9);
    line->setColor(kInk);
    for (const TrendPoint& p : points)
        line->append(double(msecs(p.date)), p.value);
    chart->addSeries(line);

    auto* dates = new QDateTimeAxis;
    dates->setFormat(QString::fromLatin1(formats::kDateFormat));
    // With no points the axis spans the weeks around today, so it still has a valid range.
    const QDate first = points.isEmpty() ? QDate::currentDate() : points.first().date;
    const QDate last = points.isEmpty() ? first : points.last().date;
    // A little room at both ends, so the first and last points are drawn whole inside the frame; one day
    // gets a week either side, so its point stands in the middle.
    const qint64 room = first == last ? 7 : qMax<qint64>(1, first.daysTo(last) / 25);
    dates->setRange(first.addDays(-room).startOfDay(), last.addDays(room).startOfDay());
    // One point gives 3 ticks and ten points give 6; the count lies between them.
    dates->setTickCount(qBound(3, int(points.size()), 6));
    chart->addAxis(dates, Qt::AlignBottom);
    line->attachAxis(dates);

    // An empty chart gets 0..1, which valueAxis pads to -0.1..1.1.
    double low = 0, high = 1;
    if (!points.isEmpty()) {
        const auto [lo, hi] =
            std::minmax_element(points.begin(), points.end(),
                                [](const TrendPoint& a, const TrendPoint& b) { return a.value < b.value; });
        low = lo->value;
        high = hi->value;
    }
    QValueAxis* values = valueAxis(low, high, decimals);
    values->setTitleText(caption);
    values->setLabelsVisible(!points.isEmpty()); // an empty chart has no scale to show
    chart->addAxis(values, Qt::AlignLeft);
    line->attachAxis(values);
    return chart;
}

std::unique_ptr<QChart> barChart(const QStringList& categories, const QList<BarSet>& sets) {
    auto chart = plainChart();
    auto* bars = new QBarSeries;
    // Starts at 0, so the axis always begins at 0 and an empty chart still gets a top of 1.
    double high = 0;
    for (const BarSet& s : sets) {
        auto* set = new QBarSet(s.caption);
        for (double v : s.values) {
            *set << v;
            high = qMax(high, v);
        }
        bars->append(set);
    }
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(bars);
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    chart->addAxis(axis, Qt::AlignBottom);
    bars->attachAxis(axis);
    // Counts: whole numbers on the axis, a tick for each while they are few.
    auto* values = new QValueAxis;
    // A high of 7 gives ceil(7.7) = 8 and 9 ticks, one per whole number. A high of 20 gives 22,
    // past 10, so Qt picks nice ticks instead.
    const int top = qMax(1, int(std::ceil(high * 1.1)));
    values->setRange(0, top);
    values->setLabelFormat(QStringLiteral("%.0f"));
    if (top <= 10)
        values->setTickCount(top + 1);
    else
        values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QImage chartImage(QChart& chart, QSize size) {
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), size));
    // The layout is otherwise settled by a posted event; the picture is taken now.
    chart.layout()->activate();
    // The image is twice the size, and the render below maps the chart's size-sized rectangle onto
    // all of it, so everything is scaled by two.
    QImage image(size * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope, so painting ends before the chart is taken out and
        // the image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), size));
    }
    // A scene deletes the items it still holds when it is destroyed, so the chart is removed first
    // to keep it alive for the caller.
    scene.removeItem(&chart);
    return image;
}

} // namespace charts
