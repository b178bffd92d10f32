/*
 * Supplies today's date: the date a test set through setToday while it is valid, otherwise the
 * system date.
 */
#include "session/today.h"

namespace session {

namespace {
QDate movedToday;
} // namespace

QDate today() {
    return movedToday.isValid() ? movedToday : QDate::currentDate();
}

namespace testing {
void setToday(const QDate& date) {
    movedToday = date;
}
} // namespace testing

} // namespace session
