#pragma once

#include <QString>
#include <QVariant>

// The statements of the reminder lists: pending follow-ups of one kind, with their patient, owner,
// staff member and catalogue entry left-joined (a row stays listed when one of them is missing).
namespace reminders {

enum class Kind { Muayene, Asi, Parazit };
enum class List { Today, Overdue, AllPending }; // "Bugün", "Önceki", "Tüm Bekleyenler"

// The statement's lines joined by line breaks; ":p1" is today, ":p2" the pending status.
QString statement(Kind kind, List list);
// Whether the list's condition compares with today (":p1").
bool usesToday(List list);
// The pending status, ":p2".
QString pendingStatus();

} // namespace reminders
