/*
 * Builds the SQL text of the reminder lists from line fragments: head picks the selected columns,
 * the main table and its left joins for a kind, condition adds the where clause for a list, and
 * statement appends ordering by TARIH and joins everything with line breaks. The examination
 * compares its GERCEKLESME column, and the two cards their SONUC column, with the pending status.
 * Only the Today and Overdue conditions name :p1, which usesToday reports so that the caller binds
 * it just for them.
 */
#include "reminders/reminder_statements.h"

#include <QStringList>

namespace reminders {

namespace {

// The patient, owner, species and breed columns every list shows.
const QStringList kPatientColumns{
    "    hasta.id as hid,   ", "    hasta.hasta_adi,   ", "    hasta.hs_adi_unvani,   ",
    "    hasta.hs_gsm,   ",    "    hasta.hs_telefon,  ", "    tur.tur,  ",
    "    irk.irk, ",           "    hasta.kulak_no,  ",   "    hasta.kimlik_no  ",
};

// Appended after the hasta join in each head, since these joins refer to hasta's tur_id and
// irk_id.
const QStringList kPatientJoins{
    "   left join tur on (hasta.tur_id = tur.id)  ",
    "   left join irk on (hasta.irk_id = irk.id)  ",
};

QStringList head(Kind kind) {
    switch (kind) {
    case Kind::Muayene:
        return QStringList{" select    ", "    muayene.*,   ", "    personel.adi_soyadi,  ",
                           "    muayene_sekli.muayene_sekli,  "} +
               kPatientColumns +
               QStringList{" from muayene   ",
                           "   left join personel on (muayene.personel_id = personel.id)   ",
                           "   left join muayene_sekli on (muayene.muayene_sekli = muayene_sekli.id) ",
                           "   left join hasta on (muayene.hasta_id = hasta.id) "} +
               kPatientJoins;
    case Kind::Asi:
        return QStringList{" select    ", "    ASI_KARTI.*,   ", "    asi_tanim.asi_adi,  ",
                           "    personel.adi_soyadi,  "} +
               kPatientColumns +
               QStringList{" from ASI_KARTI   ",
                           "   left join personel on (ASI_KARTI.personel_id = personel.id)   ",
                           "   left join hasta on (ASI_KARTI.hasta_id = hasta.id) "} +
               kPatientJoins +
               QStringList{"   left join asi_tanim on (asi_karti.asi_tanim_id = asi_tanim.id)  "};
    case Kind::Parazit:
        return QStringList{" select    ", "    PARAZIT_KARTI.*,   ", "    parazit_tanim.parazit_adi,  ",
                           "    personel.adi_soyadi,  "} +
               kPatientColumns +
               QStringList{" from PARAZIT_KARTI   ",
                           "   left join personel on (PARAZIT_KARTI.personel_id = personel.id)   ",
                           "   left join hasta on (PARAZIT_KARTI.hasta_id = hasta.id) "} +
               kPatientJoins +
               QStringList{
                   "   left join parazit_tanim on (parazit_karti.parazit_tanim_id = parazit_tanim.id)  "};
    }
    // Reached only for a value outside the enum, giving an empty head.
    return {};
}

// Today keeps rows dated exactly :p1, Overdue keeps rows dated before it, and AllPending keeps
// every row with the pending status whatever its date.
QString condition(Kind kind, List list) {
    const bool examination = kind == Kind::Muayene;
    switch (list) {
    case List::Today:
        return examination ? "   where TARIH=:p1 and GERCEKLESME=:p2 " : "   where TARIH=:p1 and SONUC=:p2 ";
    case List::Overdue:
        return examination ? "   where TARIH<:p1 and GERCEKLESME=:p2 " : "   where TARIH<:p1 and SONUC=:p2 ";
    case List::AllPending:
        return examination ? "   where  GERCEKLESME=:p2 " : "   where SONUC=:p2 ";
    }
    return {};
}

} // namespace

QString statement(Kind kind, List list) {
    // For Asi and Today the text runs from the select through the asi_tanim join, then the
    // TARIH=:p1 and SONUC=:p2 condition, then ORDER BY TARIH, one fragment a line.
    return (head(kind) + QStringList{condition(kind, list), "   ORDER BY TARIH "}).join(u'\n');
}

bool usesToday(List list) {
    return list != List::AllPending;
}

QString pendingStatus() {
    return QStringLiteral("BEKLİYOR");
}

} // namespace reminders
