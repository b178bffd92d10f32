#include "widgets/bound_editors.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "widgets/formats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>

namespace bound {

FieldLink::FieldLink(data::Dataset& dataset, const QString& field, QWidget* editor)
    : QObject(editor), dataset_(dataset), field_(field) {
    using data::Dataset;
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterInsert, &Dataset::reset})
        connect(&dataset_, signal, this, &FieldLink::read);
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row == dataset_.currentRow())
            read();
    });
}

QVariant FieldLink::value() const {
    if (!dataset_.isOpen() || dataset_.currentRow() < 0 || dataset_.fieldIndex(field_) < 0)
        return {};
    return dataset_.value(field_);
}

void FieldLink::write(const QVariant& value) {
    writing_ = true;
    try {
        if (!dataset_.isEditing()) {
            // An empty dataset gets a new row, as a data-aware editor does.
            if (dataset_.currentRow() < 0)
                dataset_.append();
            else
                dataset_.edit();
        }
        dataset_.setValue(field_, value);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

void FieldLink::read() {
    if (!writing_)
        emit show(value());
}

// ---- TextEdit ----

TextEdit::TextEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)) {
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        if (text() != v.toString())
            setText(v.toString());
    });
    connect(this, &QLineEdit::textEdited, link_, [this](const QString& t) { link_->write(t); });
    link_->read();
}

// ---- MemoEdit ----

MemoEdit::MemoEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), link_(new FieldLink(dataset, field, this)) {
    setTabChangesFocus(true);
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        if (toPlainText() == v.toString())
            return;
        const QSignalBlocker quiet(this);
        setPlainText(v.toString());
    });
    connect(this, &QPlainTextEdit::textChanged, link_, [this] { link_->write(toPlainText()); });
    link_->read();
}

// ---- NumberEdit ----

NumberEdit::NumberEdit(data::Dataset& dataset, const QString& field, int decimals, bool grouping,
                       QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)), decimals_(decimals),
      grouping_(grouping) {
    const QString pattern =
        decimals > 0 ? QStringLiteral("-?[0-9.]*(,[0-9]{0,%1})?").arg(decimals) : QStringLiteral("-?[0-9.]*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(link_, &FieldLink::show, this,
            [this](const QVariant& v) { setText(shown(v, grouping_ && !hasFocus())); });
    connect(this, &QLineEdit::textEdited, link_,
            [this](const QString& t) { link_->write(parse(t, decimals_)); });
    link_->read();
}

QVariant NumberEdit::parse(const QString& text, int decimals) {
    QString plain = text.trimmed();
    plain.remove(u'.');
    plain.replace(u',', u'.');
    if (plain.isEmpty() || plain == u'-')
        return {};
    bool ok = false;
    if (decimals > 0) {
        const double v = plain.toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    const qlonglong v = plain.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

QString NumberEdit::shown(const QVariant& value, bool grouped) const {
    if (value.isNull())
        return {};
    if (grouped)
        return formats::number(value.toDouble(), qMax(decimals_, 0));
    if (decimals_ > 0)
        return QString::number(value.toDouble(), 'f', decimals_).replace(u'.', u',');
    return QString::number(value.toLongLong());
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    if (grouping_)
        setText(shown(link_->value(), false));
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (grouping_)
        setText(shown(link_->value(), true));
}

// ---- DateEdit ----

DateEdit::DateEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QDateEdit(parent), link_(new FieldLink(dataset, field, this)) {
    setDisplayFormat(QString::fromLatin1(formats::kDateFormat));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" ")); // the minimum stands for an empty field
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        const QSignalBlocker quiet(this);
        setDate(v.isNull() ? minimumDate() : v.toDate());
    });
    connect(this, &QDateEdit::dateChanged, link_,
            [this](QDate d) { link_->write(d == minimumDate() ? QVariant() : QVariant(d)); });
    link_->read();
}

// ---- LookupEdit ----

LookupEdit::LookupEdit(data::Dataset& dataset, const QString& field, data::DataSource& list,
                       const QString& listField, const QString& listKey, bool withButton, QWidget* parent)
    : QWidget(parent), link_(new FieldLink(dataset, field, this)), list_(list), listKey_(listKey),
      combo_(new QComboBox(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(combo_, 1);
    combo_->setObjectName(field);
    combo_->setModel(&list_);
    setFocusProxy(combo_);
    if (withButton) {
        button_ = new QToolButton(this);
        button_->setObjectName(field + QStringLiteral("_button"));
        button_->setText(QStringLiteral("..."));
        button_->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button_);
        connect(button_, &QToolButton::clicked, this, &LookupEdit::buttonClicked);
    }
    // The list may be opened, re-read or grown while the editor is shown.
    const auto follow = [this, listField] {
        combo_->setModelColumn(qMax(0, list_.fieldColumn(listField)));
        showKey(link_->value());
    };
    connect(&list_, &QAbstractItemModel::modelReset, this, follow);
    connect(&list_, &QAbstractItemModel::layoutChanged, this, follow);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&list_, signal, this, follow);
    connect(&list_, &QAbstractItemModel::dataChanged, this, follow);
    connect(link_, &FieldLink::show, this, &LookupEdit::showKey);
    connect(combo_, &QComboBox::activated, this, &LookupEdit::picked);
    follow();
}

void LookupEdit::showKey(const QVariant& key) {
    int found = -1;
    const int keyColumn = list_.fieldColumn(listKey_);
    if (!key.isNull() && keyColumn >= 0) {
        for (int row = 0; row < list_.rowCount() && found < 0; ++row) {
            if (list_.dataset().value(row, keyColumn).toLongLong() == key.toLongLong())
                found = row;
        }
    }
    const QSignalBlocker quiet(combo_);
    combo_->setCurrentIndex(found);
}

void LookupEdit::picked(int index) {
    const int keyColumn = list_.fieldColumn(listKey_);
    if (index < 0 || keyColumn < 0)
        return;
    link_->write(list_.dataset().value(index, keyColumn));
}

} // namespace bound
