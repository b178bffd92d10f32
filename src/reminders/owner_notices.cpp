/*
 * Turns chosen reminder rows into owner notices and their wording. dueItems reads rows of a list
 * dataset into DueItems, and contacts fetches each patient's owner e-mail and postal address.
 * groupByOwner then merges the items into one Notice per owner. itemText, mailSubject and mailText
 * word the results, while kindWord gives the text stored for a kind in the notice log.
 */
#include "reminders/owner_notices.h"

#include "data/dataset.h"
#include "fb/statement.h"
#include "widgets/formats.h"

#include <QStringList>
#include <algorithm>

namespace reminders {

namespace {

// Past this many patients one pass over every patient is cheaper than lists of ids.
constexpr int kWholeTableFrom = 2000;
// Caps the ids in one IN list. With 2500 patients the whole table is read once; with 1500 there
// are two statements, of 1000 and 500 ids.
constexpr int kIdsPerStatement = 1000;

// Parazit, and any value not named in the switch, fall through to the parasite field.
QString catalogueField(Kind kind) {
    switch (kind) {
    case Kind::Muayene:
        return QStringLiteral("MUAYENE_SEKLI1");
    case Kind::Asi:
        return QStringLiteral("ASI_ADI");
    case Kind::Parazit:
        break;
    }
    return QStringLiteral("PARAZIT_ADI");
}

// With a wanted set, rows of other patients are dropped; with null every row read is kept.
void readContacts(fb::Statement& s, QHash<int, Contact>& out, const QSet<int>* wanted) {
    s.execute();
    while (s.fetch()) {
        const int id = s.value(0).toInt();
        if (wanted && !wanted->contains(id))
            continue;
        out.insert(id, {s.value(1).toString().trimmed(), s.value(2).toString().trimmed()});
    }
}

// An owner with an e-mail is keyed by that address alone, lower-cased. Without one, the key is
// name and postal address with whitespace collapsed and lower-cased. The "@" prefix and the
// newline keep the two kinds of key, and the two parts, apart.
QString ownerKey(const QString& owner, const Contact& c) {
    if (!c.email.isEmpty())
        return QStringLiteral("@") + c.email.toLower();
    return owner.simplified().toLower() + QLatin1Char('\n') + c.address.simplified().toLower();
}

} // namespace

// These words are stored in the log's kind column and looked up there, so changing one separates
// it from existing rows.
QString kindWord(Kind kind) {
    switch (kind) {
    case Kind::Muayene:
        return QStringLiteral("MUAYENE");
    case Kind::Asi:
        return QStringLiteral("ASI");
    case Kind::Parazit:
        break;
    }
    return QStringLiteral("PARAZIT");
}

QList<DueItem> dueItems(Kind kind, data::Dataset& list, const QList<int>& rows) {
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int date = list.fieldIndex(QStringLiteral("TARIH"));
    const int patientId = list.fieldIndex(QStringLiteral("HID"));
    const int patient = list.fieldIndex(QStringLiteral("HASTA_ADI"));
    const int what = list.fieldIndex(catalogueField(kind));
    const int owner = list.fieldIndex(QStringLiteral("HS_ADI_UNVANI"));
    QList<DueItem> items;
    items.reserve(rows.size());
    // Rows are read in the given order; the result can be shorter than rows.
    for (const int row : rows) {
        DueItem item;
        item.kind = kind;
        item.recordId = list.value(row, id).toInt();
        item.due = list.value(row, date).toDate();
        item.patientId = list.value(row, patientId).toInt();
        item.patient = list.value(row, patient).toString().trimmed();
        item.what = list.value(row, what).toString().trimmed();
        item.owner = list.value(row, owner).toString().trimmed();
        // A reminder whose patient is gone has nobody to tell.
        if (item.patientId > 0)
            items << item;
    }
    return items;
}

QHash<int, Contact> contacts(fb::Transaction& transaction, const QSet<int>& patientIds) {
    QHash<int, Contact> out;
    out.reserve(patientIds.size());
    // HS_ADRES is read as text of up to 2000 characters.
    const QString select = QStringLiteral("SELECT ID, HS_EMAIL, CAST(HS_ADRES AS VARCHAR(2000)) FROM HASTA");
    // Large sets take one pass over every patient, and readContacts drops the ones not wanted.
    if (patientIds.size() >= kWholeTableFrom) {
        fb::Statement s(transaction, select);
        readContacts(s, out, &patientIds);
        return out;
    }
    // The integer ids are written with QString::number into IN lists of at most kIdsPerStatement
    // each.
    const QList<int> ids(patientIds.begin(), patientIds.end());
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        QStringList part;
        for (const int id : ids.mid(from, kIdsPerStatement))
            part << QString::number(id);
        fb::Statement s(transaction,
                        select + QStringLiteral(" WHERE ID IN (%1)").arg(part.join(QLatin1Char(','))));
        readContacts(s, out, nullptr);
    }
    return out;
}

QList<Notice> groupByOwner(const QList<DueItem>& items, const QHash<int, Contact>& contacts) {
    QList<Notice> notices;
    QHash<QString, qsizetype> byOwner;
    for (const DueItem& item : items) {
        const Contact c = contacts.value(item.patientId);
        const QString key = ownerKey(item.owner, c);
        // byOwner maps a key to its index in notices. The first item of an owner decides the
        // notice's name, e-mail and address.
        auto found = byOwner.constFind(key);
        if (found == byOwner.constEnd()) {
            found = byOwner.insert(key, notices.size());
            notices.append({item.owner, c.email, c.address, {}});
        }
        notices[*found].items << item;
    }
    // A stable sort keeps the original order among items with the same due date.
    for (Notice& n : notices)
        std::stable_sort(n.items.begin(), n.items.end(),
                         [](const DueItem& a, const DueItem& b) { return a.due < b.due; });
    return notices;
}

QString itemText(const DueItem& item) {
    QString what;
    switch (item.kind) {
    case Kind::Muayene:
        what = item.what.isEmpty() ? QStringLiteral("kontrol muayenesi")
                                   : QStringLiteral("kontrol muayenesi (%1)").arg(item.what);
        break;
    case Kind::Asi:
        what = item.what.isEmpty() ? QStringLiteral("aşı") : QStringLiteral("%1 aşısı").arg(item.what);
        break;
    case Kind::Parazit:
        what = item.what.isEmpty() ? QStringLiteral("parazit uygulaması")
                                   : QStringLiteral("parazit uygulaması (%1)").arg(item.what);
        break;
    }
    // Joins the patient, the kind's wording with the optional detail in it, and the formatted due
    // date.
    return QStringLiteral("%1: %2, %3").arg(item.patient, what, formats::date(item.due));
}

QString mailSubject(const Practice& practice) {
    return practice.name.isEmpty() ? QStringLiteral("Hatırlatma")
                                   : QStringLiteral("Hatırlatma - %1").arg(practice.name);
}

// Greets the owner by name, or generically when the name is empty. It lists one dash line per
// item, adds the telephone sentence only when a phone is known, and signs with the practice name
// even when that is empty.
QString mailText(const Notice& notice, const Practice& practice) {
    QString text = notice.owner.isEmpty() ? QStringLiteral("Sayın Hasta Sahibi,\n\n")
                                          : QStringLiteral("Sayın %1,\n\n").arg(notice.owner);
    text += QStringLiteral("Hayvanlarınızın zamanı gelen işlemlerini hatırlatmak isteriz:\n\n");
    for (const DueItem& item : notice.items)
        text += QStringLiteral("- %1\n").arg(itemText(item));
    text += practice.phone.isEmpty()
                ? QStringLiteral("\nRandevu için bize ulaşabilirsiniz.\n")
                : QStringLiteral("\nRandevu için bizi %1 numaralı telefondan arayabilirsiniz.\n")
                      .arg(practice.phone);
    text += QStringLiteral("\nSaygılarımızla,\n%1\n").arg(practice.name);
    return text;
}

} // namespace reminders
