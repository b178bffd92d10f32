/*
 * Shows one measure over dates as a line, the measure picked from a combo above the chart. refresh
 * asks the points function for the chosen field, builds a fresh chart with charts::lineChart,
 * hands it to the view and deletes the old one. Model signals only mark the chart stale and start
 * a zero-interval single-shot timer, so a burst of changes in one event-loop pass draws once.
 * While the chart is hidden, showEvent catches up instead. series_ always points into the chart
 * now shown; hover text is looked up from it.
 */
#include "widgets/trend_chart.h"

#include "widgets/formats.h"

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QShowEvent>
#include <QToolTip>
#include <QVBoxLayout>

// Items carry the field as data for setMeasure. They are added before currentIndexChanged is
// connected, so filling the combo does not draw; stale_ starts true, so the first show does.
TrendChart::TrendChart(const QList<TrendMeasure>& measures, Points points, QWidget* parent)
    : QWidget(parent), measures_(measures), points_(std::move(points)) {
    setObjectName(QStringLiteral("trendChart"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("cmbOlcum"));
    for (const TrendMeasure& m : measures_)
        choice_->addItem(m.caption, m.field);
    top->addWidget(choice_);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("lblOlcumYok"));
    top->addWidget(empty_, 1);
    column->addLayout(top);
    view_ = new QChartView(this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(160);
    column->addWidget(view_, 1);
    later_.setSingleShot(true);
    later_.setInterval(0);
    connect(&later_, &QTimer::timeout, this, &TrendChart::refresh);
    connect(choice_, &QComboBox::currentIndexChanged, this, &TrendChart::refresh);
}

void TrendChart::follow(QAbstractItemModel* model) {
    connect(model, &QAbstractItemModel::modelReset, this, &TrendChart::changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TrendChart::changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TrendChart::changed);
    connect(model, &QAbstractItemModel::dataChanged, this, &TrendChart::changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TrendChart::changed);
}

void TrendChart::changed() {
    stale_ = true;
    // Restarting a running single-shot timer only pushes it back, so many changes give one
    // timeout. A hidden chart stays stale until showEvent.
    if (isVisible())
        later_.start();
}

void TrendChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        refresh();
}

void TrendChart::refresh() {
    // The timer is stopped and stale_ cleared first, so a timeout already pending does not draw a
    // second time. With no measures nothing is drawn; without a points function the list is empty
    // and the "no measurement" line shows.
    later_.stop();
    stale_ = false;
    if (measures_.isEmpty())
        return;
    const TrendMeasure& m = current();
    const QList<charts::TrendPoint> points = points_ ? points_(m.field) : QList<charts::TrendPoint>();
    std::unique_ptr<QChart> chart = charts::lineChart(points, m.caption, m.decimals);
    // Null when the chart has no series. The connection goes away with the old chart, which owns
    // its series.
    series_ = qobject_cast<QLineSeries*>(chart->series().value(0));
    if (series_)
        connect(series_, &QLineSeries::hovered, this, &TrendChart::showPointText);
    empty_->setText(points.isEmpty() ? QStringLiteral("%1 için kayıtlı ölçüm bulunmuyor.").arg(m.caption)
                                     : QString());
    // setChart gives up ownership of the previous chart without deleting it, so it is taken first
    // and deleted here.
    QChart* old = view_->chart();
    view_->setChart(chart.release()); // the view owns it now
    delete old;
}

void TrendChart::setMeasure(const QString& field) {
    const int at = choice_->findData(field);
    if (at >= 0)
        choice_->setCurrentIndex(at);
}

QString TrendChart::measure() const {
    return current().field;
}

const TrendMeasure& TrendChart::current() const {
    // A combo with no selection (index -1) falls back to the first measure; measures_ must not be
    // empty.
    return measures_.at(qMax(0, choice_->currentIndex()));
}

QString TrendChart::pointText(const QPointF& point) const {
    if (!series_ || series_->count() == 0)
        return {};
    // The nearest point of the line: the hover may come from the line between two points.
    int nearest = 0;
    // Picks the point closest in x, and ties keep the earlier one. Example: x values 1000, 2000
    // and 4000 with a hover at 2900 give distances 1900, 900 and 1100, so index 1.
    for (int i = 1; i < series_->count(); ++i)
        if (qAbs(series_->at(i).x() - point.x()) < qAbs(series_->at(nearest).x() - point.x()))
            nearest = i;
    const QPointF p = series_->at(nearest);
    const QDate date = QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date();
    return QStringLiteral("%1\n%2: %3")
        .arg(formats::date(date), current().caption, formats::number(p.y(), current().decimals));
}

void TrendChart::showPointText(const QPointF& point, bool entered) {
    // The tip opens at the cursor when the line is entered and closes when it is left.
    if (entered)
        QToolTip::showText(QCursor::pos(), pointText(point), view_);
    else
        QToolTip::hideText();
}
