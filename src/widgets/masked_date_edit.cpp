/*
 * Binds a masked line edit to a dataset date field. Values shown through the link also reset
 * before_, and typed text is written only once it parses as a complete real date. A text that is
 * no date is handled at three points: leaving the editor puts before_ back into the row, a Tab or
 * Backtab leave also explains why, and the dataset's beforePost throws a Refusal.
 */
#include "widgets/masked_date_edit.h"

#include "data/dataset.h"
#include "widgets/bound_editors.h"
#include "widgets/caption.h"
#include "widgets/formats.h"
#include "widgets/message_box.h"

#include <QDate>
#include <QKeyEvent>
#include <QTimer>

namespace bound {

MaskedDateEdit::MaskedDateEdit(data::Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new FieldLink(dataset, field, this)) {
    // Two, two and four required digits with dots between; the blanks show as '_', which parse
    // strips along with spaces.
    setInputMask(QStringLiteral("99.99.9999;_"));
    connect(link_, &FieldLink::show, this, [this](const QVariant& v) {
        before_ = v; // the row moved or was read again
        showValue(v);
    });
    connect(this, &QLineEdit::textEdited, this, &MaskedDateEdit::typed);
    connect(&dataset, &data::Dataset::beforePost, this, &MaskedDateEdit::checkBeforePost);
    connect(&dataset, &data::Dataset::afterPost, this, [this] { before_ = link_->value(); }); // saved
    link_->read();
}

QVariant MaskedDateEdit::parse(const QString& text, bool* valid) {
    QString digits = text;
    // Stripping blanks leaves only digits and dots, so an untouched mask becomes ".." and counts
    // as null.
    digits.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    *valid = true;
    if (digits.isEmpty() || digits == QLatin1String(".."))
        return {};
    const QDate date = QDate::fromString(digits, QString::fromLatin1(formats::kDateFormat));
    *valid = digits.size() == 10 && date.isValid();
    return *valid ? QVariant(date) : QVariant();
}

QString MaskedDateEdit::refusal(const QString& text, const QString& caption) {
    bool valid = false;
    parse(text, &valid);
    if (valid)
        return {};
    QString digits = text;
    digits.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    const QString field = caption.isEmpty() ? QStringLiteral("Tarih") : QStringLiteral("\"%1\"").arg(caption);
    // Ten characters means every digit is there, so the date itself is impossible; fewer means
    // digits are missing.
    const QString what = digits.size() == 10
                             ? QStringLiteral("%1 alanındaki %2 diye bir tarih yok.").arg(field, digits)
                             : QStringLiteral("%1 alanındaki tarih eksik yazılmış: %2").arg(field, text);
    return what + QStringLiteral("\nTarihi gün.ay.yıl olarak, yılı dört haneli yazınız (örnek: 05.03.2024) "
                                 "ya da alanı boşaltınız.");
}

QString MaskedDateEdit::refusal() const {
    return refusal(displayText(), captionOf(this));
}

void MaskedDateEdit::checkBeforePost() {
    // An editor whose window is hidden is not checked, so a post made while it is not on screen is
    // not refused over it.
    if (!window()->isVisible())
        return;
    if (const QString why = refusal(); !why.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        throw msg::Refusal(why);
    }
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
    // Nothing is undone when the leave is only a window switch or a popup, or when the text is a
    // date or blank.
    if (!leavesEditor(event) || refusal().isEmpty())
        return;
    // No date passed on the way stays in the row; the text stays as typed.
    if (link_->value() != before_)
        link_->write(before_);
    // Leaving by keyboard says why at once; a click elsewhere (İptal) does not nag, and Kaydet is
    // refused by the post.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer runs, after the focus change has settled; the box shows
            // only if the text still holds no date.
            if (const QString why = refusal(); !why.isEmpty()) {
                msg::info(window(), why);
                setFocus(Qt::OtherFocusReason);
            }
        });
}

} // namespace bound
