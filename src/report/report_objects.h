#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QChart;

namespace data {
class Dataset;
}

// The objects a template places besides text: a barcode, a chart, a cross-tab. Each is written as a
// call, "Name(argument, …)":
//   <img src="{{Barkod(Fr_R1.CHIPID)}}" width="200">   the printed text of a name as a Code 128 barcode
//   <img src="{{Grafik(Cizgi, Fr_R3, TARIH, KILO:Kilo (kg), GERCEKLESME=YAPILDI)}}" width="680">
//       a line of a field over a date field, drawn from two points on;
//   <img src="{{Grafik(Cubuk, Fr_R1, TUR, MUAYENE:Muayene, ASI:Aşılama)}}" width="680">
//       bars of one or more fields summed per value of the first;
//   {{{Capraz(Fr_R1, TUR:Türü, ASI_ADI, ASI)}}}   a table of the last field summed per value of the
//       second (rows) and of the third (columns), with totals; triple braces, as it is HTML.
// "FIELD:Caption" names a field's values on the page; "FIELD=TEXT" keeps only the rows where the
// field holds that text (letters compared without case). An object with nothing to show is false,
// so {{#Grafik(…)}}…{{/Grafik(…)}} and {{^…}} work on it as on a field.
namespace report {

struct ObjectCall {
    QString name;
    QStringList args;
};

// The call a template's name stands for, if it is one.
std::optional<ObjectCall> objectCall(const QString& name);

// The text as a Code 128 barcode, drawn by zint; a null image for a text it cannot encode.
QImage barcodeImage(const QString& text);

// "Cizgi" or "Cubuk" over the rows, `args` those after the dataset's name; null when there is
// nothing to draw.
std::unique_ptr<QChart> chartOf(data::Dataset& rows, const QString& kind, const QStringList& args);
// The same as the picture a page prints.
QImage chartObject(data::Dataset& rows, const QString& kind, const QStringList& args);

// The cross-tab of the rows as an HTML table; `args` those after the dataset's name. Empty when
// the arguments name no fields of the rows.
QString crossTabHtml(data::Dataset& rows, const QStringList& args);

} // namespace report
