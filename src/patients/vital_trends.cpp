/*
 * Lists the examination measures a trend chart can plot, each with its column and label. It also
 * turns one measure of the done examinations into chart points through charts::trendPoints.
 */
#include "patients/vital_trends.h"

#include "data/dataset.h"

namespace patients {

QList<TrendMeasure> vitalMeasures() {
    return {{QStringLiteral("KILO"), QStringLiteral("Kilo (kg)"), 2},
            {QStringLiteral("ATES"), QStringLiteral("Ateş (°C)"), 1},
            {QStringLiteral("NABIZ"), QStringLiteral("Nabız (/dk)"), 0},
            {QStringLiteral("SOLUNUM"), QStringLiteral("Solunum (/dk)"), 0}};
}

QList<charts::TrendPoint> doneExaminationPoints(data::Dataset& examinations, const QString& field) {
    // The status column's index is looked up once, outside the filter. The filter then tests each
    // row by that index.
    const int status = examinations.fieldIndex(QStringLiteral("GERCEKLESME"));
    return charts::trendPoints(
        examinations, QStringLiteral("TARIH"), field, [&examinations, status](int row) {
            return examinations.value(row, status).toString() == QStringLiteral("YAPILDI");
        });
}

} // namespace patients
