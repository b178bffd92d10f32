#pragma once

#include "widgets/charts.h"
#include "widgets/trend_chart.h"

namespace data {
class Dataset;
}

namespace patients {

// The examination's measures a trend chart offers, weight first.
QList<TrendMeasure> vitalMeasures();

// One measure of the done ("YAPILDI") examinations among `examinations`, in date order; an
// examination without that measure gives no point.
QList<charts::TrendPoint> doneExaminationPoints(data::Dataset& examinations, const QString& field);

} // namespace patients
