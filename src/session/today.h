#pragma once

#include <QDate>

// The date the program works with as today: new records are dated with it and reminders are due
// against it. Tests move it instead of the system clock.
namespace session {

QDate today();

namespace testing {
void setToday(const QDate& date); // an invalid date: the system's date again
} // namespace testing

} // namespace session
