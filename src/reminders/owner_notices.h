#pragma once

#include "reminders/reminder_statements.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace data {
class Dataset;
}
namespace fb {
class Transaction;
}

// Messages to the owners about what is due: one per owner, naming each of their patients with what is
// due on which date; by e-mail where the owner has an address, otherwise a printed letter.
namespace reminders {

struct DueItem {
    Kind kind = Kind::Muayene;
    int recordId = 0;
    QDate due;
    int patientId = 0;
    QString patient;
    QString what; // the examination kind, the vaccine or the parasite product
    QString owner;
};

struct Contact {
    QString email;
    QString address;
};

struct Notice {
    QString owner;
    QString email; // empty: a letter
    QString address;
    QList<DueItem> items;
    bool byMail() const { return !email.isEmpty(); }
};

// The practice as the messages sign: name, telephone and e-mail address.
struct Practice {
    QString name;
    QString phone;
    QString email;
};

// The word for a record kind kept in the record of notices.
QString kindWord(Kind kind);

// The reminder rows `rows` of a list's dataset.
QList<DueItem> dueItems(Kind kind, data::Dataset& list, const QList<int>& rows);
// The owners' e-mail addresses and postal addresses of the patients.
QHash<int, Contact> contacts(fb::Transaction& transaction, const QSet<int>& patientIds);
// One notice per owner (the same address, or without one the same name and postal address), in the
// order their first item came; each owner's items by date.
QList<Notice> groupByOwner(const QList<DueItem>& items, const QHash<int, Contact>& contacts);

// "Pamuk: Kuduz aşısı, 15.12.2026"
QString itemText(const DueItem& item);
QString mailSubject(const Practice& practice);
QString mailText(const Notice& notice, const Practice& practice);

} // namespace reminders
