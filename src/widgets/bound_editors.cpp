#include "widgets/bound_editors.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/win1254.h"
#include "widgets/caption.h"
#include "widgets/code_page.h"
#include "widgets/delete_key.h"
#include "widgets/formats.h"
#include "widgets/masked_date_edit.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace bound {

FieldLink::FieldLink(data::Dataset& dataset, const QString& field, QWidget* editor)
    : QObject(editor), dataset_(dataset), field_(field) {
    using data::Dataset;
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterInsert, &Dataset::reset})
        connect(&dataset_, signal, this, &FieldLink::read);
    // Another field of the row changing (an audit stamp, a value the window sets) leaves this one's
    // text alone: a text the user is still correcting would otherwise be wiped.
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row == dataset_.currentRow() && value() != shown_)
            read();
    });
}

QVariant FieldLink::value() const {
    if (!dataset_.isOpen() || dataset_.currentRow() < 0 || dataset_.fieldIndex(field_) < 0)
        return {};
    return dataset_.value(field_);
}

void FieldLink::write(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString why = codepage::refusal(value.toString(), qobject_cast<QWidget*>(parent()));
        if (!why.isEmpty()) {
            read(); // the editor shows again what the row holds
            throw msg::Refusal(why);
        }
    }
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
    shown_ = value;
    emit written();
}

void FieldLink::read() {
    if (writing_)
        return;
    shown_ = value();
    emit show(shown_);
}

int textLength(const data::Dataset& dataset, const QString& field) {
    if (!dataset.isOpen())
        return 0;
    const int col = dataset.fieldIndex(field);
    return col < 0 ? 0 : dataset.fieldTextLength(col);
}

bool mayBeEmpty(const data::Dataset& dataset, const QString& field) {
    if (!dataset.isOpen())
        return false;
    const int col = dataset.fieldIndex(field);
    return col >= 0 && dataset.fieldInfo(col).nullable;
}

QString whyUnstorable(const data::Dataset& dataset, const QString& field, const QString& text) {
    if (const QString foreign = fb::win1254::firstForeign(text); !foreign.isEmpty())
        return QStringLiteral("\"%1\" karakteri Türkçe kod sayfasında yok.").arg(foreign);
    const int length = textLength(dataset, field);
    if (length > 0 && text.size() > length)
        return QStringLiteral("Metin %1 karakter uzunluğunda; bu alan en çok %2 karakter alır.")
            .arg(text.size())
            .arg(length);
    return {};
}

// ---- TextEdit ----

TextEdit::TextEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)) {
    // The column's own length, so the server never has to cut (and refuse) what was typed.
    const auto limit = [this] {
        const int length = textLength(link_->dataset(), link_->field());
        setMaxLength(length > 0 ? length : 32767);
    };
    connect(&dataset, &data::Dataset::afterOpen, this, limit);
    limit();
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
        accepted_ = v.toString();
        if (toPlainText() == accepted_)
            return;
        const QSignalBlocker quiet(this);
        setPlainText(accepted_);
    });
    connect(this, &QPlainTextEdit::textChanged, link_, [this] {
        const int length = textLength(link_->dataset(), link_->field());
        if (length > 0 && toPlainText().size() > length) {
            const QSignalBlocker quiet(this);
            setPlainText(accepted_);
            moveCursor(QTextCursor::End);
            return;
        }
        accepted_ = toPlainText();
        link_->write(accepted_);
    });
    link_->read();
}

// ---- NumberEdit ----

namespace {

bool digitsOnly(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.234" or "12.345.678": one to three digits, then groups of exactly three.
bool groupedThousands(QStringView s) {
    const auto groups = s.split(u'.');
    if (groups.size() < 2 || groups[0].isEmpty() || groups[0].size() > 3)
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (!digitsOnly(groups[i]) || (i > 0 && groups[i].size() != 3))
            return false;
    return true;
}

bool sameNumber(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toDouble() == b.toDouble());
}

// The largest magnitude the field's column can store; 0 when the column sets none of its own.
double largestStored(const data::Dataset& dataset, const QString& field) {
    if (!dataset.isOpen() || dataset.fieldIndex(field) < 0)
        return 0;
    const fb::ColumnInfo& info = dataset.fieldInfo(dataset.fieldIndex(field));
    using fb::ValueType;
    if (info.type != ValueType::Integer && info.type != ValueType::BigInt && info.type != ValueType::Decimal)
        return 0;
    const int bits = info.length == 2 ? 15 : info.length == 4 ? 31 : 63;
    return (std::ldexp(1.0, bits) - 1) / std::pow(10.0, -qMin(info.scale, 0));
}

} // namespace

NumberEdit::NumberEdit(data::Dataset& dataset, const QString& field, int decimals, bool grouping,
                       QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)), decimals_(decimals),
      grouping_(grouping) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        // A refused text is newer than the row while the row holds what was written before it
        // (a refused save shows the row again): the user is to correct it, not to save the old value.
        if (!refusal().isEmpty() && sameNumber(v, written_))
            return;
        setText(shown(v, grouping_ && !hasFocus()));
    });
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::typed);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (const QString why = refusal(); !why.isEmpty())
            msg::info(window(), why);
    });
    connect(&dataset, &data::Dataset::beforePost, this, &NumberEdit::checkBeforePost);
    link_->read();
}

std::optional<QVariant> NumberEdit::parse(const QString& text, int decimals) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    QString whole = t, fraction;
    if (const qsizetype comma = t.indexOf(u','); comma >= 0) {
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
        if (whole.contains(u'.')) {
            if (!groupedThousands(whole))
                return std::nullopt;
            whole.remove(u'.');
        }
    } else if (groupedThousands(t)) {
        whole.remove(u'.');
    } else if (t.count(u'.') == 1) { // cannot separate thousands: the decimal point
        const qsizetype dot = t.indexOf(u'.');
        whole = t.left(dot);
        fraction = t.mid(dot + 1);
    }
    if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction))
        return std::nullopt;
    while (fraction.size() > decimals && fraction.endsWith(u'0')) // "1,50" in a one-decimal field
        fraction.chop(1);
    if (fraction.size() > qMax(decimals, 0))
        return std::nullopt; // rounding would store another number than the one typed
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    bool ok = false;
    if (decimals <= 0) {
        const qlonglong v = whole.toLongLong(&ok);
        return ok ? std::optional<QVariant>(negative ? -v : v) : std::nullopt;
    }
    const double v = (whole + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction)).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(negative && v != 0 ? -v : v);
}

QString NumberEdit::refusal() const {
    const std::optional<QVariant> value = parse(text(), decimals_);
    if (!value) {
        if (decimals_ > 0)
            return QStringLiteral(
                       "\"%1\" bir sayı olarak okunamadı.\nBu alana en çok %2 ondalık haneli bir sayı "
                       "yazınız (örnek: 1.234,56).")
                .arg(text().trimmed())
                .arg(decimals_);
        return QStringLiteral(
                   "\"%1\" bir tam sayı olarak okunamadı.\nBu alana tam sayı yazınız (örnek: 1.234).")
            .arg(text().trimmed());
    }
    if (value->isNull())
        return {};
    const double v = value->toDouble();
    if (minimum_ && v < *minimum_)
        return QStringLiteral("Bu alana %1 değerinden küçük bir sayı girilemez.")
            .arg(formats::number(*minimum_, qMax(decimals_, 0)));
    const double largest = largestStored(link_->dataset(), link_->field());
    if (largest > 0 && std::fabs(v) > largest)
        return QStringLiteral("%1 bu alan için fazla büyük bir sayı.").arg(text().trimmed());
    return daysFrom_ ? daysRefusal(v) : QString();
}

void NumberEdit::countDaysFrom(const QString& dateField) {
    daysFrom_ = dateField;
}

// The database holds no date after 31.12.9999.
QString NumberEdit::daysRefusal(double days) const {
    static const QDate kLastDate(9999, 12, 31);
    data::Dataset& ds = link_->dataset();
    QDate from;
    if (!daysFrom_->isEmpty() && ds.isOpen() && ds.currentRow() >= 0 && ds.fieldIndex(*daysFrom_) >= 0)
        from = ds.value(*daysFrom_).toDate();
    if (!from.isValid())
        from = QDate::currentDate();
    const qint64 most = from.daysTo(kLastDate);
    if (days <= double(most))
        return {};
    const QString field =
        caption_.isEmpty() ? QStringLiteral("Bu alana") : QStringLiteral("\"%1\" alanına").arg(caption_);
    return QStringLiteral("%1 en çok %2 gün yazılabilir: %3 gün sonrası geçerli bir tarih değil (en son "
                          "tarih %4).")
        .arg(field, formats::number(double(most), 0), formats::number(days, 0), formats::date(kLastDate));
}

void NumberEdit::typed(const QString& text) {
    // Only a number the field can hold is written; anything else waits for correction.
    if (refusal().isEmpty()) {
        written_ = *parse(text, decimals_);
        link_->write(written_);
    }
}

void NumberEdit::checkBeforePost() {
    if (!window()->isVisible())
        return;
    if (const QString why = refusal(); !why.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        throw msg::Refusal(why);
    }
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
    if (grouping_ && refusal().isEmpty()) // a refused text stays as typed, for correction
        setText(shown(link_->value(), false));
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!refusal().isEmpty()) {
        // Leaving by keyboard says why at once; a click elsewhere (İptal) does not nag, and Kaydet
        // is refused by the post.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (const QString why = refusal(); !why.isEmpty()) {
                    msg::info(window(), why);
                    setFocus(Qt::OtherFocusReason);
                }
            });
        return;
    }
    if (grouping_)
        setText(shown(link_->value(), true));
}

// ---- DateEdit ----

namespace {

// Day, month and year typed in full.
bool wholeDateText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    return whole.match(text).hasMatch();
}

// Typed in full, yet naming no day (31.02.2026).
bool noSuchDay(const QString& text) {
    return wholeDateText(text) &&
           !QDate::fromString(text, QString::fromLatin1(formats::kDateFormat)).isValid();
}

} // namespace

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
    connect(&dataset, &data::Dataset::beforePost, this, &DateEdit::checkBeforePost);
    connect(&dataset, &data::Dataset::afterPost, this, [this] { before_ = link_->value(); }); // saved
    // Moving the cursor to another of day, month and year makes the spin box read its text again,
    // which would put its own date over a date that names no day: then it is not told.
    const bool followed = disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
                                     SLOT(_q_editorCursorPositionChanged(int, int)));
    Q_ASSERT(followed);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
        if (!noSuchDay(lineEdit()->text()))
            QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection,
                                      Q_ARG(int, from), Q_ARG(int, to));
    });
    link_->read();
}

QString DateEdit::refusal() const {
    const QString text = lineEdit()->text();
    return noSuchDay(text) ? MaskedDateEdit::refusal(text, captionOf(this)) : QString();
}

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    if (noSuchDay(input))
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::fixup(QString& input) const {
    if (!noSuchDay(input)) // the spin box's own fixup would make it another date
        QDateEdit::fixup(input);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !refusal().isEmpty()) {
        event->ignore(); // the spin box would put its date back; the window's own Enter goes on
        return;
    }
    const QString key = event->text();
    if (key.size() != 1 || !key[0].isDigit() || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // The spin box's own typing moves on from a day it finds complete ("3" in February is the 3rd) and
    // mends what does not fit; in place, what is typed is what stands.
    QString text = lineEdit()->text();
    if (!wholeDateText(text)) // the empty field
        text = formats::date(QDate::currentDate());
    int at = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    if (at == 2 || at == 5)
        ++at;
    if (at >= text.size())
        return;
    text[at++] = key[0];
    if (at == 2 || at == 5)
        ++at;
    const QDate typed = QDate::fromString(text, QString::fromLatin1(formats::kDateFormat));
    if (typed.isValid() && typed > minimumDate())
        setDate(typed);
    const QSignalBlocker quiet(lineEdit()); // the spin box would read the text back as another date
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(at);
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Tab moves between day, month and year, which would put the spin box's date back over the
    // typed text: a date that names no day leaves the editor instead, to be told why.
    if (!refusal().isEmpty())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void DateEdit::checkBeforePost() {
    if (!window()->isVisible())
        return;
    if (const QString why = refusal(); !why.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        throw msg::Refusal(why);
    }
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        before_ = link_->value();
    const QString typed = lineEdit()->text();
    QDateEdit::focusInEvent(event);
    if (noSuchDay(typed) && lineEdit()->text() != typed) { // the spin box shows its date again
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(typed);
    }
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    if (refusal().isEmpty() || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The spin box would put back its last date without a word: the text stays as typed, and no date
    // passed on the way stays in the row.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
    if (link_->value() != before_)
        link_->write(before_);
    const QString typed = lineEdit()->text();
    {
        const QSignalBlocker quiet(this); // the spin box holds the row's date again, the text stays
        setDate(before_.isNull() ? minimumDate() : before_.toDate());
    }
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (const QString why = refusal(); !why.isEmpty()) {
                msg::info(window(), why);
                setFocus(Qt::OtherFocusReason);
            }
        });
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
    clearOnDelete(combo_, [this] { clear(); });
    follow();
}

void LookupEdit::clear() {
    if (link_->value().isNull() || !mayBeEmpty(link_->dataset(), link_->field()))
        return;
    link_->write(QVariant());
    showKey(QVariant());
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
