/*
 * Fills a report template with the rows of the report's datasets and gives back a ReportDocument.
 * Report::prepare cuts the header and footer parts out of the template, then renders the body,
 * header and footer with mustache through one RowContext. The context answers each name the
 * template asks for: dataset sections, fields of the current row, totals, comparisons, barcodes,
 * charts, cross-tabs, the caller's variables and the page-number tokens. Values it hands out live
 * until the section that read them ends. The pictures it gathers become the document's images.
 */
#include "report/report_engine.h"
#include "data/dataset.h"
#include "data/report_module.h"
#include "report/report_objects.h"
#include "widgets/formats.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <deque>
#include <kainjow/mustache.hpp>

namespace report {
namespace {

namespace mst = kainjow::mustache;

QString fieldText(data::Dataset& ds, int row, int col) {
    const QVariant v = ds.value(row, col);
    // A null value gives empty text, which fieldValue turns into false so that a section on the
    // field does not show.
    if (v.isNull())
        return {};
    const fb::ColumnInfo& info = ds.fieldInfo(col);
    switch (info.type) {
    case fb::ValueType::Decimal:
        return formats::number(v.toDouble(), -info.scale);
    case fb::ValueType::Date:
        return formats::date(v.toDate());
    case fb::ValueType::Time:
        return formats::time(v.toTime());
    default:
        return formats::displayText(v);
    }
}

// Resolves the template's names against the report datasets' rows as they stand. A dataset's section
// is a list of row markers only: the context tells from a marker which row the section is on.
class RowContext : public mst::basic_context<std::string> {
  public:
    // Null datasets are skipped. The row list of each dataset is built only when the template
    // first names it as a section.
    RowContext(const std::vector<const data::ReportDataset*>& datasets, const VariableHandler& variables)
        : variables_(variables) {
        for (const auto* rd : datasets)
            if (rd)
                sets_.push_back({rd->userName(), rd->dataset(), nullptr});
    }

    // A frame knows its row only when the item is one of a dataset's row markers, found by its
    // address inside that dataset's list: the third marker gives row 2. Any other item leaves set
    // and row at -1.
    void push(const mst::data* item) override {
        frames_.push_back({item, -1, -1, values_.size()});
        for (int s = 0; s < int(sets_.size()); ++s) {
            const mst::data* rows = sets_[size_t(s)].rows.get();
            if (rows && rows->is_non_empty_list()) {
                const auto& list = rows->list_value();
                if (item >= list.data() && item < list.data() + list.size()) {
                    frames_.back().set = s;
                    frames_.back().row = int(item - list.data());
                }
            }
        }
    }

    // A deque keeps the addresses of the earlier values when it shrinks or grows at its end, so
    // values handed out by outer frames stay valid.
    void pop() override {
        // Values read inside the frame are no longer needed once it ends.
        values_.resize(frames_.back().valuesMark);
        frames_.pop_back();
    }

    // The order of the checks decides what a name means. A dataset's name wins over a field of
    // that name, and the page tokens come last, so a field or variable called Sayfa hides them.
    const mst::data* get(const std::string& rawName) const override {
        if (rawName == ".")
            return frames_.empty() ? nullptr : frames_.back().item;
        const QString name = QString::fromStdString(rawName);
        if (const int s = setIndex(name); s >= 0)
            return rowList(s);
        if (const std::optional<ObjectCall> call = objectCall(name))
            return object(*call);
        // eq > 0: a name that starts with '=' is not a comparison.
        if (const int eq = name.indexOf(QLatin1Char('=')); eq > 0)
            return matches(name.left(eq).trimmed().toStdString(), name.mid(eq + 1).trimmed());
        // mid(7) drops the "Toplam." prefix, keeping "Set.FIELD".
        if (name.startsWith(QLatin1String("Toplam."), Qt::CaseInsensitive))
            return total(name.mid(7));
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const int s = setIndex(name.left(dot));
            // "Fr_R1.ADI" reads the row of the innermost Fr_R1 section, or Fr_R1's current row
            // outside any.
            return s < 0 ? nullptr : fieldValue(s, rowOf(s), name.mid(dot + 1));
        }
        // A bare field is looked up from the innermost section outward; a field unknown to one
        // dataset falls through to the next.
        for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
            if (f->set >= 0)
                if (const mst::data* v = fieldValue(f->set, f->row, name))
                    return v;
        if (variables_)
            if (const std::optional<QString> v = variables_(name))
                return text(*v);
        if (name.compare(QLatin1String("Sayfa"), Qt::CaseInsensitive) == 0)
            return text(QString::fromLatin1(ReportDocument::kPageToken));
        if (name.compare(QLatin1String("Sayfa_Sayisi"), Qt::CaseInsensitive) == 0)
            return text(QString::fromLatin1(ReportDocument::kPageCountToken));
        return nullptr;
    }

    // Partials are never resolved.
    const mst::data* get_partial(const std::string&) const override { return nullptr; }

    QList<QPair<QUrl, QImage>> images() const { return images_.values(); }

  private:
    struct Set {
        QString name;
        data::Dataset* dataset;
        // Mutable because get() is const and builds the list on first use.
        mutable std::unique_ptr<mst::data> rows;
    };
    struct Frame {
        const mst::data* item;
        int set;
        int row;
        size_t valuesMark;
    };

    int setIndex(const QString& name) const {
        for (int s = 0; s < int(sets_.size()); ++s)
            if (sets_[size_t(s)].name.compare(name, Qt::CaseInsensitive) == 0)
                return s;
        return -1;
    }

    // The row a dataset's name stands for here: its section's row, or else its current row.
    int rowOf(int s) const {
        for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
            if (f->set == s)
                return f->row;
        const data::Dataset* ds = sets_[size_t(s)].dataset;
        return ds && ds->isOpen() ? ds->currentRow() : -1;
    }

    // The list is built once and kept, because push() finds rows by the addresses of its markers.
    // A dataset that is not open gives an empty list, so its section renders nothing.
    const mst::data* rowList(int s) const {
        const Set& set = sets_[size_t(s)];
        if (!set.dataset)
            return nullptr;
        if (!set.rows) {
            set.rows = std::make_unique<mst::data>(mst::data::type::list);
            if (set.dataset->isOpen()) {
                set.dataset->fetchAll();
                for (int r = 0; r < set.dataset->fetchedCount(); ++r)
                    set.rows->push_back(mst::data(true));
            }
        }
        return set.rows.get();
    }

    const mst::data* fieldValue(int s, int row, const QString& field) const {
        data::Dataset* ds = sets_[size_t(s)].dataset;
        // nullptr, not false, for a missing row or field, so that get() goes on to outer sections
        // and the variables.
        if (!ds || !ds->isOpen() || row < 0 || row >= ds->fetchedCount())
            return nullptr;
        const int col = ds->fieldIndex(field);
        if (col < 0)
            return nullptr;
        if (ds->fieldType(col) == fb::ValueType::BinaryBlob)
            return picture(s, row, col);
        const QString t = fieldText(*ds, row, col);
        return t.isEmpty() ? &falseValue_ : text(t);
    }

    // A picture prints through a resource of the document; bytes that are no image print nothing.
    const mst::data* picture(int s, int row, int col) const {
        // One key for each dataset, row and column, so a picture is decoded once however often it
        // is printed.
        const QString key = QStringLiteral("resim:%1/%2/%3").arg(sets_[size_t(s)].name).arg(row).arg(col);
        if (!images_.contains(key)) {
            QImage image;
            image.loadFromData(sets_[size_t(s)].dataset->value(row, col).toByteArray());
            // Bytes that are no image are not kept and are decoded again on each use.
            if (image.isNull())
                return &falseValue_;
            images_.insert(key, {QUrl(key), image});
        }
        return text(key);
    }

    // A barcode, chart or cross-tab (report_objects.h); false when it has nothing to show.
    const mst::data* object(const ObjectCall& call) const {
        if (call.name == QLatin1String("barkod")) {
            // The single argument is itself resolved as a name; what it prints is the barcode's
            // content, and any non-text value gives an empty content.
            const mst::data* v = call.args.size() == 1 ? get(call.args.first().toStdString()) : nullptr;
            const QString printed =
                v && v->is_string() ? QString::fromStdString(v->string_value()) : QString();
            return objectPicture(QStringLiteral("barkod|") + printed,
                                 [&printed] { return barcodeImage(printed); });
        }
        // A chart takes its dataset from the second argument, the other objects from the first;
        // fewer than two arguments give false.
        data::Dataset* ds = call.args.size() > 1
                                ? datasetNamed(call.args.at(call.name == QLatin1String("grafik") ? 1 : 0))
                                : nullptr;
        if (!ds)
            return &falseValue_;
        if (call.name == QLatin1String("grafik"))
            return objectPicture(QStringLiteral("grafik|") + call.args.join(QLatin1Char(',')),
                                 [&] { return chartObject(*ds, call.args.at(0), call.args.mid(2)); });
        const QString table = crossTabHtml(*ds, call.args.mid(1));
        return table.isEmpty() ? &falseValue_ : text(table);
    }

    data::Dataset* datasetNamed(const QString& name) const {
        const int s = setIndex(name);
        data::Dataset* ds = s >= 0 ? sets_[size_t(s)].dataset : nullptr;
        return ds && ds->isOpen() ? ds : nullptr;
    }

    // An object's picture becomes a resource of the document, drawn once for each distinct content.
    const mst::data* objectPicture(const QString& content, const std::function<QImage()>& draw) const {
        // The key counts the pictures made so far: the first distinct content gets "nesne:1". A
        // null picture is not kept, so it is drawn again next time.
        QString key = objectKeys_.value(content);
        if (key.isEmpty()) {
            const QImage image = draw();
            if (image.isNull())
                return &falseValue_;
            key = QStringLiteral("nesne:%1").arg(objectKeys_.size() + 1);
            objectKeys_.insert(content, key);
            images_.insert(key, {QUrl(key), image});
        }
        return text(key);
    }

    // "FIELD=text": true when the name prints exactly that text (letters compared without case).
    const mst::data* matches(const std::string& left, const QString& right) const {
        // The left side goes through get(), so it may be any name. A value that is not text
        // compares as empty: "FIELD=" is true for an empty field, since that reads as false.
        const mst::data* v = get(left);
        const QString t = v && v->is_string() ? QString::fromStdString(v->string_value()) : QString();
        return QString::compare(t, right, Qt::CaseInsensitive) == 0 ? &trueValue_ : &falseValue_;
    }

    // "Toplam.Fr_R1.FIELD": the field summed over every row of the dataset, in the field's format.
    const mst::data* total(const QString& name) const {
        const int dot = name.indexOf(QLatin1Char('.'));
        // Without a dot after the prefix there is no dataset, and the total is nullptr.
        const int s = dot > 0 ? setIndex(name.left(dot)) : -1;
        data::Dataset* ds = s >= 0 ? sets_[size_t(s)].dataset : nullptr;
        if (!ds || !ds->isOpen())
            return nullptr;
        const int col = ds->fieldIndex(name.mid(dot + 1));
        if (col < 0)
            return nullptr;
        ds->fetchAll();
        double sum = 0;
        // Nulls count as whole and add 0. Values 2 and 3 print as the count 5, while 2 and 2.5
        // print through displayText as 4.5.
        bool whole = true;
        for (int r = 0; r < ds->fetchedCount(); ++r) {
            const QVariant v = ds->value(r, col);
            whole =
                whole && (v.isNull() || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong);
            sum += v.toDouble();
        }
        const fb::ColumnInfo& info = ds->fieldInfo(col);
        if (info.type == fb::ValueType::Decimal)
            return text(formats::number(sum, -info.scale));
        return text(whole ? formats::formatCount(qint64(sum)) : formats::displayText(sum));
    }

    const mst::data* text(const QString& t) const {
        // The text lives in values_ until the frame that was open when it was made is popped.
        values_.emplace_back(t.toStdString());
        return &values_.back();
    }

    // Held by reference: the handler must outlive the context.
    const VariableHandler& variables_;
    std::vector<Set> sets_;
    std::vector<Frame> frames_;
    mutable std::deque<mst::data> values_;
    mutable QHash<QString, QPair<QUrl, QImage>> images_;
    mutable QHash<QString, QString> objectKeys_; // an object's content -> its picture's key
    const mst::data falseValue_{false};
    const mst::data trueValue_{true};
};

// Cuts a marked part out of the template and returns it.
QString takePart(QString& text, const QString& tag) {
    static const QString open = QStringLiteral("<!--%1-->"), close = QStringLiteral("<!--/%1-->");
    // For tag "header", the part lies between <!--header--> and <!--/header-->, matched without
    // regard to case.
    const int from = text.indexOf(open.arg(tag), 0, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    const int begin = from + open.arg(tag).size();
    const int end = text.indexOf(close.arg(tag), begin, Qt::CaseInsensitive);
    // Without its closing mark, the part is empty and the template is left as it was.
    if (end < 0)
        return {};
    const QString part = text.mid(begin, end - begin);
    // The marks go with the part, so they do not reach the body.
    text.remove(from, end + close.arg(tag).size() - from);
    return part;
}

} // namespace

bool Report::loadFromFile(const QString& path) {
    // Cleared first: a file that cannot be opened leaves no earlier template behind.
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    template_ = QString::fromUtf8(file.readAll());
    return true;
}

ReportDocument Report::prepare(const std::vector<const data::ReportDataset*>& datasets,
                               const VariableHandler& variables) const {
    // The empty report, a single blank page.
    if (template_.isEmpty())
        return {};
    QString body = template_;
    const QString header = takePart(body, QStringLiteral("header"));
    const QString footer = takePart(body, QStringLiteral("footer"));
    // One context for all three parts, so the body, header and footer share the pictures and the
    // objects already drawn.
    RowContext context(datasets, variables);
    const auto expand = [&context](const QString& part) {
        if (part.isEmpty())
            return QString();
        mst::mustache tmpl(part.toStdString());
        // A broken tag prints the template as written, so the author sees where it went wrong.
        if (!tmpl.is_valid())
            return part.toHtmlEscaped();
        const std::string out = tmpl.render(context);
        // Checked again after rendering, as a tag may fail only while it renders.
        return tmpl.is_valid() ? QString::fromStdString(out) : part.toHtmlEscaped();
    };
    const QString b = expand(body), h = expand(header), f = expand(footer);
    return ReportDocument(b, h, f, context.images());
}

ReportDocument Report::prepare(const TFrm_DataModule_Rapor& module) const {
    const auto sets = module.datasets();
    // The variable handler is called only while prepare runs, so holding the module by reference
    // here is enough.
    return prepare(std::vector<const data::ReportDataset*>(sets.begin(), sets.end()),
                   [&module](const QString& name) { return module.variable(name); });
}

} // namespace report
