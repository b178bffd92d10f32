/*
 * Builds the patient list's select statement. It starts from a fixed head joining type, kind,
 * colour and breed, then appends an "and" condition for each search value that is set, and ends
 * with a Turkish-collated order by patient name. Typed texts become numbered parameters with "%"
 * patterns; the type and kind keys are written into the text as numbers.
 */
#include "app/patient_search.h"

namespace patientsearch {
namespace {

// The fixed fragments, blanks included.
const char* const kHead[] = {
    "select ",
    " hasta.*, ",
    " tur.tur, ",
    " renk.renk, ",
    " irk.irk,  ",
    " hasta_tipi.hasta_tipi   ",
    " from hasta    ",
    " left join tur on (hasta.tur_id = tur.id)   ",
    " left join renk on (hasta.renk_id = renk.id)   ",
    " left join irk on (hasta.irk_id = irk.id)   ",
    " left join hasta_tipi on (hasta.hasta_tipi = hasta_tipi.id)  ",
    " where 1=1 ",
};

struct TextCondition {
    QString Values::*value;
    const char* fragment;
};

// Each entry pairs a Values member, reached by pointer-to-member, with its LIKE fragment, so
// build() can walk all four texts in one loop.
const TextCondition kTextConditions[] = {
    {&Values::name, "  and upper(HASTA_ADI) LIKE"},
    {&Values::owner, "  and upper(HS_ADI_UNVANI) LIKE"},
    {&Values::idNo, "  and upper(KIMLIK_NO) LIKE"},
    {&Values::earNo, "  and upper(KULAK_NO) LIKE"},
};

struct KeyCondition {
    QVariant Values::*value;
    const char* fragment;
};

// Key conditions compare foreign key ids directly and take no parameter.
const KeyCondition kKeyConditions[] = {
    {&Values::type, "  and hasta.HASTA_TIPI = "},
    {&Values::kind, "  and hasta.TUR_ID = "},
};

const char kOnlyLiving[] = "  and hasta.OLUM_TARIHI is null";
const char kOnlyDead[] = "  and not hasta.OLUM_TARIHI is null";
const char kOrder[] = " order by HASTA_ADI collate pxw_turk";

} // namespace

// Only ASCII a to z are raised. Every other character passes unchanged: "kedi" becomes "KEDI", and
// "ş" stays "ş".
QString upperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Matches anywhere in the value, for example "kedi" gives "%KEDI%".
QString likePattern(const QString& text) {
    return QLatin1Char('%') + upperAscii(text) + QLatin1Char('%');
}

// The head ends in "where 1=1", so each condition can start with "and" whatever comes before it.
Statement build(const Values& values) {
    Statement s;
    for (const char* fragment : kHead)
        s.sql += QLatin1String(fragment);
    for (const TextCondition& c : kTextConditions) {
        const QString& text = values.*c.value;
        if (text.isEmpty())
            continue;
        // Names count only the texts actually used. With name empty and owner "ali", the owner
        // condition becomes ":P1" with "%ALI%".
        const QString name = QStringLiteral("P%1").arg(s.params.size() + 1);
        s.sql += QLatin1String(c.fragment) + QStringLiteral(" :") + name;
        s.params.append({name, likePattern(text)});
    }
    for (const KeyCondition& c : kKeyConditions) {
        const QVariant& key = values.*c.value;
        // A null key adds nothing. A non-null key is written as toLongLong(), which yields 0 for a
        // value that cannot convert.
        if (!key.isNull())
            s.sql += QLatin1String(c.fragment) + QString::number(key.toLongLong());
    }
    // Any text other than these two adds no death condition, so living and dead both show.
    if (values.dead == QLatin1String("True"))
        s.sql += QLatin1String(kOnlyLiving);
    else if (values.dead == QLatin1String("False"))
        s.sql += QLatin1String(kOnlyDead);
    s.sql += QLatin1String(kOrder);
    return s;
}

} // namespace patientsearch
