/*
 * A line edit masked for a day.month.year date, with a trailing arrow action that opens a popup
 * calendar. The calendar is built on first use and reused after that. Picking a day writes the
 * date back through setDate and returns the focus to the box. Typed text is read back by parsing
 * it with the shared date format.
 */
#include "widgets/date_box.h"
#include "widgets/formats.h"
#include <QAction>
#include <QCalendarWidget>
#include <QStyle>
#include <QTextCharFormat>

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    // The mask's separators stay in text() even while nothing is typed, so dateText looks for a
    // digit rather than for an empty string.
    setInputMask(QStringLiteral("00.00.0000;_"));
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(objectName() + QStringLiteral("_takvim"));
    drop->setToolTip(QStringLiteral("Takvim"));
    connect(drop, &QAction::triggered, this, &DateBox::showCalendar);
}

// A half-typed box with at least one digit is returned as it stands; only a box with no digit
// gives "".
QString DateBox::dateText() const {
    const QString t = text();
    for (QChar c : t)
        if (c.isDigit())
            return t;
    return {};
}

QDate DateBox::date() const {
    return QDate::fromString(text(), QString::fromLatin1(formats::kDateFormat));
}

void DateBox::setDate(const QDate& date) {
    setText(date.isValid() ? formats::date(date) : QString());
}

void DateBox::showCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setObjectName(QStringLiteral("Takvim"));
        calendar_->setLocale(formats::locale());
        calendar_->setFirstDayOfWeek(Qt::Monday);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        calendar_->setGridVisible(true);
        // A click writes the date, hides the popup and gives the focus back to the box, so typing
        // carries on there.
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) {
            setDate(d);
            calendar_->hide();
            setFocus();
        });
    }
    // The calendar opens on the typed date, or on today while the box holds no valid date.
    calendar_->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    calendar_->adjustSize();
    // The popup is a top-level window, so its place under the box's lower-left corner is given in
    // global coordinates.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}
