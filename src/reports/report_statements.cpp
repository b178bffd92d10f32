/*
 * Turns the shared filter record into a parameterised SQL statement for each report page. head()
 * gives a page's fixed select and joins, always ending in a where 1=1 line so every condition can
 * begin with and; conditions() names the filters that page honours, in the order they are written.
 * build() appends one fragment per filled filter, numbering parameters P1, P2 and so on, and ends
 * with the patient-name order. forServer() then reshapes a clinical page's built statement by
 * splitting it back into head, conditions and order, and makeFilterRecord() creates the record
 * whose fields all of this reads.
 */
#include "reports/report_statements.h"

#include "data/memory_record.h"
#include "statements/patient_search.h"
#include "widgets/turkish_text.h"

#include <QDate>

namespace reports {

namespace {

using C = Condition;

// Each clinical head keeps one select item or join per line, one line starting with from, the
// patient join on its own line and the where line last; forServer() splits on exactly these lines.
// hasta.id is selected as hid for the HID card key.
const QStringList kVaccinationHead{
    "select ",
    "     ASI_KARTI.*, ",
    "     asi_tanim.asi_adi, ",
    "     personel.adi_soyadi, ",
    "     hasta.hasta_adi,    ",
    "     hasta.id as hid,    ",
    "     hasta.hs_adi_unvani,    ",
    "     hasta.hs_gsm,        ",
    "     hasta.hs_telefon,         ",
    "     hasta_tipi.hasta_tipi,   ",
    "     tur.tur,       ",
    "     irk.irk,       ",
    "     hasta.kulak_no,   ",
    "     hasta.kimlik_no  ",
    " from ASI_KARTI        ",
    "    left join personel on (ASI_KARTI.personel_id = personel.id)   ",
    "    left join hasta on (ASI_KARTI.hasta_id = hasta.id)  ",
    "    left join tur on (hasta.tur_id = tur.id)       ",
    "    left join irk on (hasta.irk_id = irk.id)       ",
    "    left join asi_tanim on (asi_karti.asi_tanim_id = asi_tanim.id)  ",
    "    left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  ",
    " where 1=1 ",
};

const QStringList kExaminationHead{
    "select   ",
    "     muayene.*,  ",
    "     tur.tur,  ",
    "     irk.irk,   ",
    "     hasta.id as hid,    ",
    "     hasta.tur_id,   ",
    "     hasta.hasta_adi, ",
    "     hasta.hs_adi_unvani,  ",
    "     hasta.hs_gsm,    ",
    "     hasta.hs_telefon,    ",
    "     hasta.hasta_tipi,  ",
    "     hasta_tipi.hasta_tipi,   ",
    "     personel.adi_soyadi,  ",
    "     muayene_sekli.muayene_sekli   ",
    " from muayene  ",
    "    left outer join personel on (muayene.personel_id = personel.id) ",
    "    left outer join muayene_sekli on (muayene.muayene_sekli = muayene_sekli.id)   ",
    "    left outer join hasta on (muayene.hasta_id = hasta.id) ",
    "    left outer join irk on (hasta.irk_id = irk.id)  ",
    "    left outer join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)   ",
    "    left join tur on (hasta.tur_id = tur.id)   ",
    "  where 1=1 ",
};

const QStringList kParasiteHead{
    "select ",
    "     PARAZIT_KARTI.*, ",
    "     PARAZIT_TANIM.PARAZIT_ADI, ",
    "     personel.adi_soyadi, ",
    "     hasta.id as hid,    ",
    "     hasta.hasta_adi,    ",
    "     hasta.hs_adi_unvani,    ",
    "     hasta.hs_gsm,        ",
    "     hasta.hs_telefon,         ",
    "     hasta_tipi.hasta_tipi,   ",
    "     tur.tur,       ",
    "     irk.irk,       ",
    "     hasta.kulak_no,   ",
    "     hasta.kimlik_no  ",
    " from PARAZIT_KARTI        ",
    "    left join personel on (PARAZIT_KARTI.personel_id = personel.id)   ",
    "    left join hasta on (PARAZIT_KARTI.hasta_id = hasta.id)  ",
    "    left join tur on (hasta.tur_id = tur.id)       ",
    "    left join irk on (hasta.irk_id = irk.id)       ",
    "    left join PARAZIT_TANIM on (PARAZIT_KARTI.PARAZIT_TANIM_ID = PARAZIT_TANIM.id)  ",
    "    left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  ",
    " where 1=1 ",
};

// No staff join here: the lab page lists no Staff condition, so PERSONEL_ID is never compared.
const QStringList kLabHead{
    "select ",
    "     TAHLIL_KARTI.*, ",
    "     tahlil_tanim.karekter_deger,   ",
    "     tahlil_tanim.birim,    ",
    "     tahlil_tanim.en_yuksek,  ",
    "     tahlil_tanim.en_dusuk,  ",
    "     tahlil_tanim.aciklama,  ",
    "     tahlil_tanim.tanim ,  ",
    "     hasta.id as hid,    ",
    "     hasta.hasta_adi,    ",
    "     hasta.hs_adi_unvani,    ",
    "     hasta.hs_gsm,        ",
    "     hasta.hs_telefon,         ",
    "     hasta_tipi.hasta_tipi,   ",
    "     tur.tur,       ",
    "     irk.irk,       ",
    "     hasta.kulak_no,   ",
    "     hasta.kimlik_no  ",
    " from TAHLIL_KARTI        ",
    "    left join hasta on (TAHLIL_KARTI.hasta_id = hasta.id)  ",
    "    left join tur on (hasta.tur_id = tur.id)       ",
    "    left join irk on (hasta.irk_id = irk.id)       ",
    "    left join TAHLIL_TANIM on (TAHLIL_KARTI.TAHLIL_TANIM_ID = TAHLIL_TANIM.id)  ",
    "    left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  ",
    " where 1=1 ",
};

const QStringList kPrescriptionHead{
    "select   ",
    "     ilac_karti.*,  ",
    "     ilac_tanim.ilac_adi, ",
    "     tur.tur,  ",
    "     irk.irk,   ",
    "     hasta.id as hid,    ",
    "     hasta.tur_id,   ",
    "     hasta.hasta_adi, ",
    "     hasta.hs_adi_unvani,  ",
    "     hasta.hs_gsm,    ",
    "     hasta.hs_telefon,    ",
    "     hasta.hasta_tipi,  ",
    "     hasta_tipi.hasta_tipi,   ",
    "     personel.adi_soyadi  ",
    " from ilac_karti  ",
    "    left outer join ilac_tanim on (ilac_karti.ilac_tanim_id = ilac_tanim.id) ",
    "    left outer join personel on (ilac_karti.personel_id = personel.id) ",
    "    left outer join hasta on (ilac_karti.hasta_id = hasta.id) ",
    "    left outer join irk on (hasta.irk_id = irk.id)  ",
    "    left outer join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)   ",
    "    left outer join tur on (hasta.tur_id = tur.id)   ",
    "  where 1=1 ",
};

const QStringList kOperationHead{
    "select   ",
    "     operasyon_karti.*,  ",
    "     operasyon_tanim.operasyon,",
    "     tur.tur,  ",
    "     irk.irk,   ",
    "     hasta.id as hid,    ",
    "     hasta.tur_id,   ",
    "     hasta.hasta_adi, ",
    "     hasta.hs_adi_unvani,  ",
    "     hasta.hs_gsm,    ",
    "     hasta.hs_telefon,    ",
    "     hasta.hasta_tipi,  ",
    "     hasta_tipi.hasta_tipi,   ",
    "     personel.adi_soyadi  ",
    " from operasyon_karti  ",
    "    left outer join personel on (operasyon_karti.personel_id = personel.id) ",
    "    left outer join operasyon_tanim on (operasyon_karti.operasyon_tanim_id = operasyon_tanim.id) ",
    "    left outer join hasta on (operasyon_karti.hasta_id = hasta.id) ",
    "    left outer join irk on (hasta.irk_id = irk.id)  ",
    "    left outer join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)   ",
    "    left outer join tur on (hasta.tur_id = tur.id)   ",
    "  where 1=1 ",
};

// Like the lab head, no staff join; page 8 filters by consumable, not by staff.
const QStringList kConsumableHead{
    "select   ",
    "     smlz_karti.*, ",
    "     smlz_tanim.sarf_malzeme, ",
    "     smlz_tanim.birim , ",
    "     tur.tur,  ",
    "     irk.irk,   ",
    "     hasta.id as hid,    ",
    "     hasta.tur_id,   ",
    "     hasta.hasta_adi, ",
    "     hasta.hs_adi_unvani,  ",
    "     hasta.hs_gsm,    ",
    "     hasta.hs_telefon,    ",
    "     hasta.hasta_tipi,  ",
    "     hasta_tipi.hasta_tipi   ",
    " from smlz_karti  ",
    "    left join smlz_tanim on (smlz_karti.smlz_tanim_id = smlz_tanim.id) ",
    "    left outer join hasta on (smlz_karti.hasta_id = hasta.id) ",
    "    left outer join irk on (hasta.irk_id = irk.id)  ",
    "    left outer join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)   ",
    "    left outer join tur on (hasta.tur_id = tur.id)   ",
    "  where 1=1 ",
};

// Contains matches a folded text anywhere with LIKE, Code compares a folded code exactly, Choice
// compares a chooser's stored text, and Key compares a lookup id written straight into the text as
// a number.
enum class Compare { Contains, Code, Key, Choice };

// field names the filter-record field read for the condition; fragment is the SQL written before
// the value, starting with and and ending ready for it.
struct ConditionDef {
    Condition condition;
    const char* field; // in the filter record
    Compare compare;
    const char* fragment;
};

// Typed texts fold on both sides with the Turkish collation: plain upper() leaves ç, ğ, ı, i, ö, ş, ü
// as they are, so "şahin" would never find "ŞAHİN". Identity and ear numbers are codes, matched
// exactly but in either case: their I matches I, ı, İ and i ("ki5" finds "KI5").
const ConditionDef kConditions[] = {
    {C::Name, "HASTA_ADI", Compare::Contains, "  and upper(HASTA_ADI collate pxw_turk) LIKE"},
    {C::Owner, "HASTA_SAHIBI", Compare::Contains, "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE"},
    {C::IdNo, "KIMLIK_NO", Compare::Code, "  and replace(upper(KIMLIK_NO collate pxw_turk), 'İ', 'I') ="},
    {C::EarNo, "KULAK_NO", Compare::Code, "  and replace(upper(KULAK_NO collate pxw_turk), 'İ', 'I') ="},
    {C::RecipeNo, "RECETENO", Compare::Contains, "  and upper(RECETE_NO collate pxw_turk) LIKE"},
    {C::Type, "TIPI", Compare::Key, "  and hasta.HASTA_TIPI = "},
    {C::Species, "TURU", Compare::Key, "  and hasta.TUR_ID = "},
    {C::Breed, "IRK", Compare::Key, "  and hasta.IRK_ID = "},
    {C::Sex, "CINSIYET", Compare::Choice, "  and hasta.CINSIYET = "},
    {C::Vaccine, "ASI_ID", Compare::Key, "  and ASI_TANIM_ID = "},
    {C::Parasite, "PARAZIT_ID", Compare::Key, "  and PARAZIT_TANIM_ID = "},
    {C::LabTest, "TAHLIL_ID", Compare::Key, "  and TAHLIL_TANIM_ID = "},
    {C::Drug, "ILAC_ID", Compare::Key, "  and ILAC_TANIM_ID = "},
    {C::Operation, "OPERASYON_ID", Compare::Key, "  and OPERASYON_TANIM_ID = "},
    {C::Consumable, "SARFMALZEME_ID", Compare::Key, "  and SMLZ_TANIM_ID = "},
    {C::Staff, "PERSONEL_ID", Compare::Key, "  and PERSONEL_ID = "},
    {C::ExamKind, "MUAYENE_SEKLI", Compare::Key, "  and muayene.MUAYENE_SEKLI = "},
    {C::Result, "SONUC", Compare::Choice, "  and SONUC = "},
};

// Compares the unqualified tarih column with two parameters, start then end; between includes both
// ends.
const char kDateRange[] = " and tarih between ";
// build() always appends this last, and forServer() relies on that to cut it off again.
const char kOrder[] = " order by HASTA_ADI collate pxw_turk";

// Only both ends make a range.
bool hasDateRange(const data::MemoryRecord& filters) {
    // A null field converts to an invalid QDate, so an empty box at either end drops the whole
    // range: a start with no end filters nothing.
    return filters.value(QStringLiteral("ftarih")).toDate().isValid() &&
           filters.value(QStringLiteral("etarih")).toDate().isValid();
}

// Linear search through the table. DateRange has no row, so callers must handle it before asking;
// build() does, and forServer() only asks for Name, Owner, Type and Species.
const ConditionDef& definition(Condition c) {
    for (const ConditionDef& d : kConditions)
        if (d.condition == c)
            return d;
    Q_UNREACHABLE();
}

} // namespace

// query matters only on page 9, where it picks the mating or for-sale clause; pages 1 and 9 reuse
// the patient search's select lines. A page outside 1 to 9 gets an empty head.
QStringList head(int page, Query query) {
    switch (page) {
    case 1:
        return patientsearch::headLines() + QStringList{" where 1=1 "};
    case 2:
        return kVaccinationHead;
    case 3:
        return kExaminationHead;
    case 4:
        return kParasiteHead;
    case 5:
        return kLabHead;
    case 6:
        return kPrescriptionHead;
    case 7:
        return kOperationHead;
    case 8:
        return kConsumableHead;
    case 9:
        return patientsearch::headLines() + QStringList{query == Query::Mating
                                                            ? " where 1=1 AND CIFTLESME_TALEBI='EVET'"
                                                            : " where 1=1 AND SATILACAK_VERILECEK='True'"};
    }
    return {};
}

// The order here is the order fragments enter the SQL, and so the order their parameters are
// numbered. A filled record field that a page does not list is ignored for that page.
QList<Condition> conditions(int page) {
    switch (page) {
    case 1:
        return {C::Name, C::Owner, C::IdNo, C::EarNo, C::Type, C::Species};
    case 2:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::Vaccine, C::Result};
    case 3:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::Staff, C::ExamKind};
    case 4:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::Parasite, C::Result};
    case 5:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::LabTest, C::Result};
    case 6:
        // The drug list filters the lines by their drug; a list that did nothing would mislead.
        return {C::Name, C::Owner, C::DateRange, C::RecipeNo, C::Species, C::Staff, C::Drug};
    case 7:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::Staff, C::Operation};
    case 8:
        return {C::Name, C::Owner, C::DateRange, C::Type, C::Species, C::Consumable};
    case 9:
        return {C::Type, C::Breed, C::Sex, C::Species};
    }
    return {};
}

// Folds the text with foldTurkish, as the column side is upper-cased under the Turkish collation,
// then puts a backslash before each backslash, % and _ so typed characters match literally;
// build() adds escape '\' to match. A folded text 5_% becomes %5\_\%%. reserve() counts only the
// two wildcards, and escapes just grow the string.
QString containsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : foldTurkish(text)) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Example: page 2 with a name and both dates filled gives the name's LIKE with P1, then the range
// with P2 and P3, since Name precedes DateRange in conditions(2); with an empty name the dates
// become P1 and P2.
Statement build(int page, const data::MemoryRecord& filters, Query query) {
    Statement s;
    s.sql = head(page, query).join(QString());
    // Each name follows the count of parameters already added, so every call takes the next
    // number; the name is returned for the fragment to use.
    const auto param = [&s](const QVariant& value) {
        const QString name = QStringLiteral("P%1").arg(s.params.size() + 1);
        s.params.append({name, value});
        return name;
    };
    for (const Condition c : conditions(page)) {
        if (c == C::DateRange) {
            if (hasDateRange(filters)) {
                // The start is numbered on its own line, before the expression that numbers the
                // end, so it always gets the lower P number whatever order the + operands are
                // evaluated in.
                const QString a = param(filters.value(QStringLiteral("ftarih")).toDate());
                s.sql += QLatin1String(kDateRange) + QLatin1Char(':') + a + QStringLiteral(" and :") +
                         param(filters.value(QStringLiteral("etarih")).toDate());
            }
            continue;
        }
        const ConditionDef& d = definition(c);
        const QVariant value = filters.value(QLatin1String(d.field));
        // Null means the filter was left empty; it adds neither text nor parameter.
        if (value.isNull())
            continue;
        switch (d.compare) {
        case Compare::Contains: {
            const QString pattern = containsPattern(value.toString());
            // The doubled backslash in C++ writes escape '\' into the SQL, the escape character
            // containsPattern used.
            s.sql += QString::fromUtf8(d.fragment) + patientsearch::textParam(param(pattern), pattern) +
                     QStringLiteral(" escape '\\'");
            break;
        }
        case Compare::Code: {
            // The column side upper-cases the code and maps İ to I; foldCode prepares the typed
            // code for that exact equality.
            const QString folded = foldCode(value.toString());
            s.sql += QString::fromUtf8(d.fragment) + patientsearch::textParam(param(folded), folded);
            break;
        }
        case Compare::Choice: {
            const QString text = value.toString();
            s.sql += QString::fromUtf8(d.fragment) + patientsearch::textParam(param(text), text).mid(1);
            break;
        }
        case Compare::Key:
            // Ids go into the text as numbers rather than parameters; a value that does not
            // convert gives 0.
            s.sql += QString::fromUtf8(d.fragment) + QString::number(value.toLongLong());
            break;
        }
    }
    // Always last, after every condition, which forServer() checks and strips.
    s.sql += QLatin1String(kOrder);
    return s;
}

// Pages outside 2 to 8 come back unchanged. For the rest the built text is split into head,
// condition text and order; the condition text and parameters are reused as they are, so parameter
// names still match.
Statement forServer(int page, const data::MemoryRecord& filters, const Statement& written) {
    if (page < 2 || page > 8)
        return written;
    const QStringList lines = head(page);
    const QString headText = lines.join(QString());
    const QString order = QLatin1String(kOrder);
    // written must be build()'s output for the same page with the default head; anything else
    // would cut the wrong span.
    Q_ASSERT(written.sql.startsWith(headText) && written.sql.endsWith(order));
    const QString conditions =
        written.sql.mid(headText.size(), written.sql.size() - headText.size() - order.size());
    // Finds the from line; every clinical head has one, so the loop stops inside the list.
    qsizetype from = 0;
    while (!lines[from].trimmed().startsWith(QLatin1String("from "), Qt::CaseInsensitive))
        ++from;
    // mid(5) skips the word from and its space: the line " from ASI_KARTI " gives ASI_KARTI.
    const QString records = lines[from].trimmed().mid(5).trimmed();

    // Only patient filters this page lists and that are filled count: a patient type left filled
    // from another page counts for nothing on page 6, whose conditions lack Type.
    bool patientCondition = false;
    for (const Condition c : {C::Name, C::Owner, C::Type, C::Species})
        patientCondition = patientCondition || (reports::conditions(page).contains(c) &&
                                                !filters.value(QLatin1String(definition(c).field)).isNull());
    // With no patient filter the head stays as written and rows come in the record table's id
    // order, for example order by ASI_KARTI.ID.
    if (!patientCondition)
        return {headText + conditions + QStringLiteral(" order by %1.ID").arg(records), written.params};

    // A missing patient's columns are null and match no condition, so records without a patient are
    // not listed then: an inner join from the patients gives the same rows. "+ 0" keeps the server from
    // reaching each record's patient through its key, so it reads the patients and looks up their records.
    QString selectList, joins;
    // Select lines are those before the from line; joins are those after it except the last, which
    // is the where line added separately, and the patient join, since hasta now leads the from
    // clause.
    for (qsizetype i = 0; i < from; ++i)
        selectList += lines[i];
    for (qsizetype i = from + 1; i + 1 < lines.size(); ++i)
        if (!lines[i].contains(QLatin1String("join hasta on"), Qt::CaseInsensitive))
            joins += lines[i];
    // No order clause is appended in this form.
    return {selectList + QStringLiteral(" from hasta join %1 on (%1.HASTA_ID = hasta.ID + 0) ").arg(records) +
                joins + lines.last() + conditions,
            written.params};
}

// One record serves every page, since each ReportPage takes it by reference, so a filter filled on
// one page stays filled after switching, and each page reads only the fields its conditions list.
// Field names match the field of each ConditionDef and FilterCell; ftarih and etarih hold the two
// ends of a date range.
std::unique_ptr<data::MemoryRecord> makeFilterRecord(QObject* parent) {
    using T = data::MemoryRecord::Type;
    return std::make_unique<data::MemoryRecord>(
        QStringLiteral("Tbl_Sorgu"),
        std::vector<data::MemoryRecord::FieldDef>{
            {"HASTA_ADI", T::Text, 200},   {"HASTA_SAHIBI", T::Text, 200},
            {"TIPI", T::Integer},          {"TURU", T::Integer},
            {"KULAK_NO", T::Text, 30},     {"KIMLIK_NO", T::Text, 30},
            {"ASI_ID", T::Integer},        {"SONUC", T::Text, 100},
            {"MUAYENE_SEKLI", T::Integer}, {"PERSONEL_ID", T::Integer},
            {"PARAZIT_ID", T::Integer},    {"TAHLIL_ID", T::Integer},
            {"ILAC_ID", T::Integer},       {"RECETENO", T::Text, 75},
            {"OPERASYON_ID", T::Integer},  {"SARFMALZEME_ID", T::Integer},
            {"IRK", T::Integer},           {"CINSIYET", T::Text, 75},
            {"ftarih", T::Date},           {"etarih", T::Date}},
        parent);
}

} // namespace reports
