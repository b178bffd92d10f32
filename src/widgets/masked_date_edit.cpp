#include "widgets/masked_date_edit.h"

#include "widgets/bound_editors.h"
#include "widgets/formats.h"

#include <QDate>
#include <QKeyEvent>

namespace bound {

MaskedDateEdit::MaskedDateEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)) {
    setInputMask(QStringLiteral("99.99.9999;_"));
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        before_ = v; // the row moved or was read again
        showValue(v);
    });
    connect(this, &QLineEdit::textEdited, this, &MaskedDateEdit::typed);
    link_->read();
}

QVariant MaskedDateEdit::parse(const QString& text, bool* valid) {
    QString digits = text;
    digits.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    *valid = true;
    if (digits.isEmpty() || digits == QLatin1String(".."))
        return {};
    const QDate date = QDate::fromString(digits, QString::fromLatin1(formats::kDateFormat));
    *valid = digits.size() == 10 && date.isValid();
    return *valid ? QVariant(date) : QVariant();
}

void MaskedDateEdit::showValue(const QVariant& value) {
    const QString shown = value.isNull() ? QString() : formats::date(value.toDate());
    if (text() != shown)
        setText(shown);
}

void MaskedDateEdit::typed(const QString& text) {
    bool valid = false;
    const QVariant date = parse(text, &valid);
    if (valid && date != link_->value())
        link_->write(date);
}

void MaskedDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        link_->write(QVariant());
        showValue(QVariant());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Switching to another window or opening a menu is not leaving the editor.
static bool leavesEditor(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void MaskedDateEdit::focusInEvent(QFocusEvent* event) {
    if (leavesEditor(event))
        before_ = link_->value();
    QLineEdit::focusInEvent(event);
}

void MaskedDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!leavesEditor(event))
        return;
    bool valid = false;
    parse(text(), &valid);
    if (valid)
        return;
    if (link_->value() != before_)
        link_->write(before_);
    showValue(before_);
}

} // namespace bound
