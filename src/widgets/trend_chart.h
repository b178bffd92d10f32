#pragma once

#include "widgets/charts.h"

#include <QTimer>
#include <QWidget>

class QAbstractItemModel;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;

// One measure a trend chart can show: a column of the rows, its caption with the unit, its decimals.
struct TrendMeasure {
    QString field;
    QString caption;
    int decimals = 2;
};

// A measure over dates as a line, the measure chosen from a list; hovering a point shows its date
// and value. An empty chart says so in a line of text. The points come from a function of the
// measure's field, asked again whenever the rows it follows change; while the chart is hidden, not
// before it is shown again, so a window does not wait for rows nobody looks at.
class TrendChart : public QWidget {
    Q_OBJECT
  public:
    using Points = std::function<QList<charts::TrendPoint>(const QString& field)>;

    TrendChart(const QList<TrendMeasure>& measures, Points points, QWidget* parent = nullptr);

    // Draws again shortly after the model's rows change (several changes at once, once).
    void follow(QAbstractItemModel* model);
    void refresh();

    void setMeasure(const QString& field);
    QString measure() const;
    // The line drawn now (its x values are the dates' milliseconds since the epoch).
    QLineSeries* series() const { return series_; }
    // The text a hover over `point` of the line shows.
    QString pointText(const QPointF& point) const;

  private:
  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const TrendMeasure& current() const;
    void changed();
    void showPointText(const QPointF& point, bool entered);

    QList<TrendMeasure> measures_;
    Points points_;
    QComboBox* choice_;
    QLabel* empty_;
    QChartView* view_;
    QLineSeries* series_ = nullptr;
    QTimer later_;
    bool stale_ = true; // the rows changed since the chart was drawn
};
