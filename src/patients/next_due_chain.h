#pragma once

#include "session/opening.h"

#include <QString>

namespace data {
class Dataset;
} // namespace data

// The next-due chain of examinations, vaccinations and parasite treatments: a record with a number
// of days plans a pending follow-up that many calendar days after its date, which the reminders
// list until it is done. Changing the days later moves, creates or deletes that follow-up.
namespace patients {

// What tells the three chained records apart.
struct ChainRule {
    data::Dataset* dataset;
    QString daysField;      // days until the next one
    QString previousField;  // in a follow-up: the record it follows
    QString statusField;    // "YAPILDI" / "BEKLİYOR"
    QString catalogueField; // copied into the follow-up; empty: the follow-up names no catalogue entry
    bool newNeedsDone;      // a new record plans a follow-up only when done
};

// The days a days value stands for: empty counts as 0.
int daysOf(const QVariant& value);

// Writes the current row of the rule's dataset with its follow-up created, moved or deleted as the
// mode (a new row or a changed one) and the days at opening require, all of it or, when a write is refused,
// none of it: the row is then as typed and the save can be tried again.
void saveWithFollowUp(const ChainRule& rule, session::EditorMode mode, int daysAtOpening);

} // namespace patients
