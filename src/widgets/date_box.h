#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date box bound to nothing, for windows that ask for a date (a report's range): typed through
// the mask "__.__.____", or picked from a drop-down calendar that shows week numbers. It may be left
// empty.
class DateBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit DateBox(QWidget* parent = nullptr);

    // The typed text, "" while no digit is in the box.
    QString dateText() const;
    // The date typed; invalid while the box is empty or the date half typed or impossible.
    QDate date() const;
    void setDate(const QDate& date);
    void showCalendar();

  private:
    QCalendarWidget* calendar_ = nullptr;
};
