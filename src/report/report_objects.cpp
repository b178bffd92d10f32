/*
 * Builds the objects that a template calls by name: a Code 128 barcode image, a line or bar chart,
 * and a cross-tab HTML table. objectCall splits a call into a lowercase name and its
 * comma-separated arguments. The chart and cross-tab builders then read those arguments as fields
 * and row filters against one dataset through parseArgs. They fetch every row, keep those the
 * filters allow, and group values by their printed text. Group keys are sorted in Turkish order
 * with the empty key last, and the empty key is shown under the unnamed caption.
 */
#include "report/report_objects.h"
#include "data/dataset.h"
#include "widgets/charts.h"
#include "widgets/formats.h"
#include <QChart>
#include <QCollator>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>
#include <zint.h>

namespace report {
namespace {

// The size a chart is drawn at, in the page's pixels (a template's width scales it).
constexpr QSize kLineChartSize(900, 320);
constexpr QSize kBarChartSize(900, 360);

const QString kUnnamed = QStringLiteral("Belirtilmemiş");

// A field named by an argument, with the caption its values go under.
struct FieldArg {
    QString field;
    QString caption;
    int col = -1;
};

// The arguments after the dataset's name: fields ("FIELD" or "FIELD:Caption") and row filters
// ("FIELD=TEXT").
struct Args {
    QList<FieldArg> fields;
    QList<QPair<int, QString>> filters;
    bool valid = true; // every field is one of the rows'

    // A row is kept only when each filter's field, read as a string, equals the filter text
    // ignoring case. With no filters, every row is kept.
    bool keeps(data::Dataset& rows, int row) const {
        for (const auto& [col, text] : filters)
            if (rows.value(row, col).toString().compare(text, Qt::CaseInsensitive) != 0)
                return false;
        return true;
    }
};

// An '=' after the first character makes a filter, and it is tested before ':', so 'A:B=C' filters
// on field 'A:B'. An unknown field still adds its entry with col -1 but clears valid, and callers
// then build nothing. Example: 'ASI:Toplam' is field ASI under the caption Toplam.
Args parseArgs(data::Dataset& rows, const QStringList& args) {
    Args parsed;
    for (const QString& arg : args) {
        if (const int eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            const int col = rows.fieldIndex(arg.left(eq).trimmed());
            parsed.valid = parsed.valid && col >= 0;
            parsed.filters.append({col, arg.mid(eq + 1).trimmed()});
            continue;
        }
        const int colon = arg.indexOf(QLatin1Char(':'));
        FieldArg f;
        f.field = (colon > 0 ? arg.left(colon) : arg).trimmed();
        f.caption = colon > 0 ? arg.mid(colon + 1).trimmed() : f.field;
        f.col = rows.fieldIndex(f.field);
        parsed.valid = parsed.valid && f.col >= 0;
        parsed.fields.append(f);
    }
    return parsed;
}

// A value as the documents print it; a key of a chart's categories or a cross-tab's rows.
QString keyText(data::Dataset& rows, int row, int col) {
    const QVariant v = rows.value(row, col);
    if (v.typeId() == QMetaType::QDate)
        return formats::date(v.toDate());
    return formats::displayText(v).trimmed();
}

// The keys in Turkish alphabetical order, the unnamed one last.
void sortKeys(QStringList& keys) {
    // Numeric mode orders runs of digits by value, so '2' comes before '10'. The comparator puts a
    // non-empty key before an empty one.
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    collator.setNumericMode(true);
    std::sort(keys.begin(), keys.end(), [&collator](const QString& a, const QString& b) {
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        return collator.compare(a, b) < 0;
    });
}

int decimalsOf(data::Dataset& rows, int col) {
    const fb::ColumnInfo& info = rows.fieldInfo(col);
    // A Decimal column's scale is negated for its places, so a scale of -2 gives 2 decimals. Every
    // other type gives 0.
    return info.type == fb::ValueType::Decimal ? -info.scale : 0;
}

QString numberText(double value, bool whole) {
    return whole ? formats::formatCount(qint64(value)) : formats::number(value, 2);
}

// The first field places the points and the second gives their values and caption. Any further
// fields are ignored.
std::unique_ptr<QChart> lineChartOf(data::Dataset& rows, const Args& a) {
    if (a.fields.size() < 2)
        return {};
    const FieldArg& value = a.fields.at(1);
    const QList<charts::TrendPoint> points = charts::trendPoints(
        rows, a.fields.at(0).field, value.field, [&rows, &a](int row) { return a.keeps(rows, row); });
    if (points.size() < 2) // one point is no trend
        return {};
    return charts::lineChart(points, value.caption, decimalsOf(rows, value.col));
}

// The first field gives the categories, and each further field is a bar set summed per category.
// Example: rows (A, 3), (A, 2), (B, 1) give categories A and B with the set 5, 1.
std::unique_ptr<QChart> barChartOf(data::Dataset& rows, const Args& a) {
    if (a.fields.size() < 2)
        return {};
    const int categoryCol = a.fields.at(0).col;
    QMap<QString, QList<double>> sums; // per category, one sum per bar set
    rows.fetchAll();
    for (int row = 0; row < rows.fetchedCount(); ++row) {
        if (!a.keeps(rows, row))
            continue;
        QList<double>& s = sums[keyText(rows, row, categoryCol)];
        // Resizing to the same size keeps the earlier sums, and a new category's list starts at
        // zeros.
        s.resize(a.fields.size() - 1);
        for (int f = 1; f < a.fields.size(); ++f)
            s[f - 1] += rows.value(row, a.fields.at(f).col).toDouble();
    }
    if (sums.isEmpty())
        return {};
    QStringList categories = sums.keys();
    sortKeys(categories);
    QList<charts::BarSet> sets;
    for (int f = 1; f < a.fields.size(); ++f) {
        charts::BarSet set{a.fields.at(f).caption, {}};
        for (const QString& c : categories)
            set.values.append(sums.value(c).value(f - 1));
        sets.append(set);
    }
    // The empty key is renamed only after sorting, so it stays last rather than being ordered by
    // the caption's letters.
    for (QString& c : categories)
        if (c.isEmpty())
            c = kUnnamed;
    return charts::barChart(categories, sets);
}

const QString kTable =
    QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\" "
                   "style=\"border-collapse:collapse; border-color:#9fb6c8; border-style:solid;\">");
const QString kHead =
    QStringLiteral("<th align=\"%1\" bgcolor=\"#eaf1f6\" style=\"font-size:8.5pt; color:#1f5f8b;\">%2</th>");
const QString kCell = QStringLiteral("<td align=\"%1\"%2 style=\"font-size:9pt;\">%3</td>");

QString keyCell(const QString& key) {
    return key.isEmpty() ? QStringLiteral("<i>%1</i>").arg(kUnnamed) : key.toHtmlEscaped();
}

} // namespace

// The whole name must be the call, and the dot-all option lets arguments span lines. Splitting
// happens at every comma, so no argument can hold a comma, and empty parentheses give one empty
// argument. Example: 'Barkod(Fr_R1.CHIPID)' gives 'barkod' and ['Fr_R1.CHIPID'].
std::optional<ObjectCall> objectCall(const QString& name) {
    static const QRegularExpression call(QStringLiteral("^\\s*(Barkod|Grafik|Capraz)\\s*\\((.*)\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = call.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    ObjectCall c{m.captured(1).toLower(), {}};
    for (const QString& arg : m.captured(2).split(QLatin1Char(',')))
        c.args.append(arg.trimmed());
    return c;
}

// Returns a null image for empty text or for a zint error. Warnings below ZINT_ERROR still yield
// an image.
QImage barcodeImage(const QString& text) {
    if (text.isEmpty())
        return {};
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;          // the template prints the text where it wants it
    symbol->height = 40;           // in module widths
    symbol->scale = 2;             // four pixels a module: printed smaller, the bars stay sharp
    symbol->whitespace_width = 10; // the quiet zone a reader needs either side
    const QByteArray utf8 = text.toUtf8();
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   int(utf8.size()), 0) >= ZINT_ERROR ||
        !symbol->bitmap)
        return {};
    // zint's bitmap packs three bytes per pixel with no row padding, while QImage aligns its rows.
    // The rows are therefore copied one at a time.
    const int w = symbol->bitmap_width, h = symbol->bitmap_height;
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), symbol->bitmap + qsizetype(y) * w * 3, size_t(w) * 3);
    return image;
}

std::unique_ptr<QChart> chartOf(data::Dataset& rows, const QString& kind, const QStringList& args) {
    if (!rows.isOpen())
        return {};
    const Args a = parseArgs(rows, args);
    if (!a.valid)
        return {};
    if (kind.compare(QLatin1String("Cizgi"), Qt::CaseInsensitive) == 0)
        return lineChartOf(rows, a);
    if (kind.compare(QLatin1String("Cubuk"), Qt::CaseInsensitive) == 0)
        return barChartOf(rows, a);
    return {};
}

QImage chartObject(data::Dataset& rows, const QString& kind, const QStringList& args) {
    const std::unique_ptr<QChart> chart = chartOf(rows, kind, args);
    if (!chart)
        return {};
    const bool bars = kind.compare(QLatin1String("Cubuk"), Qt::CaseInsensitive) == 0;
    return charts::chartImage(*chart, bars ? kBarChartSize : kLineChartSize);
}

// Needs exactly three fields: lines, columns and the value summed into each cell. Example: (X, a,
// 2), (X, b, 3), (Y, a, 1) prints X as 2, 3 with a total of 5. Y prints 1, an empty cell, and a
// total of 1. The totals line prints 3, 3 and 6.
QString crossTabHtml(data::Dataset& rows, const QStringList& args) {
    if (!rows.isOpen())
        return {};
    const Args a = parseArgs(rows, args);
    if (!a.valid || a.fields.size() != 3)
        return {};
    const FieldArg &across = a.fields.at(0), &down = a.fields.at(1), &value = a.fields.at(2);
    // A row whose value is empty or zero counts nothing, and makes no line or column of its own.
    QMap<QString, QMap<QString, double>> cells;
    QMap<QString, bool> columns;
    bool whole = true;
    rows.fetchAll();
    for (int row = 0; row < rows.fetchedCount(); ++row) {
        const QVariant v = rows.value(row, value.col);
        if (v.isNull() || v.toDouble() == 0 || !a.keeps(rows, row))
            continue;
        // A single fractional value, such as 2.5, makes every figure print with two decimals.
        whole = whole && v.toDouble() == double(qint64(v.toDouble()));
        const QString column = keyText(rows, row, down.col);
        cells[keyText(rows, row, across.col)][column] += v.toDouble();
        columns.insert(column, true);
    }
    QStringList lines = cells.keys(), heads = columns.keys();
    sortKeys(lines);
    sortKeys(heads);

    QString html = kTable + QStringLiteral("<thead><tr>") +
                   kHead.arg(QStringLiteral("left"), across.caption.toHtmlEscaped());
    for (const QString& h : heads)
        html += kHead.arg(QStringLiteral("right"),
                          h.isEmpty() ? QStringLiteral("<i>%1</i>").arg(kUnnamed) : h.toHtmlEscaped());
    html += kHead.arg(QStringLiteral("right"), QStringLiteral("Toplam")) + QStringLiteral("</tr></thead>\n");
    QMap<QString, double> columnTotals;
    double total = 0;
    for (const QString& line : lines) {
        html += QStringLiteral("<tr>") + kCell.arg(QStringLiteral("left"), QString(), keyCell(line));
        double lineTotal = 0;
        for (const QString& h : heads) {
            // A column with no value for this line prints an empty cell and adds nothing to the
            // totals.
            const auto found = cells[line].constFind(h);
            const bool has = found != cells[line].constEnd();
            html +=
                kCell.arg(QStringLiteral("right"), QString(), has ? numberText(*found, whole) : QString());
            if (has) {
                lineTotal += *found;
                columnTotals[h] += *found;
            }
        }
        total += lineTotal;
        html += kCell.arg(QStringLiteral("right"), QStringLiteral(" bgcolor=\"#eaf1f6\""),
                          QStringLiteral("<b>%1</b>").arg(numberText(lineTotal, whole))) +
                QStringLiteral("</tr>\n");
    }
    const QString shade = QStringLiteral(" bgcolor=\"#eaf1f6\"");
    html +=
        QStringLiteral("<tr>") + kCell.arg(QStringLiteral("left"), shade, QStringLiteral("<b>Toplam</b>"));
    for (const QString& h : heads)
        html += kCell.arg(QStringLiteral("right"), shade,
                          QStringLiteral("<b>%1</b>").arg(numberText(columnTotals.value(h), whole)));
    html +=
        kCell.arg(QStringLiteral("right"), shade, QStringLiteral("<b>%1</b>").arg(numberText(total, whole))) +
        QStringLiteral("</tr>\n</table>");
    return html;
}

} // namespace report
