#include "statements/patient_search.h"
#include "widgets/turkish_text.h"

namespace patientsearch {
namespace {

// The fixed fragments, blanks included.
const QStringList kHead{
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
};

struct TextCondition {
    QString Values::*value;
    const char* fragment; // UTF-8
    QString (*fold)(QStringView);
};

// Both sides fold with the Turkish collation: plain upper() leaves ç, ğ, ı, i, ö, ş, ü as they are.
// Identity and ear numbers are codes, not names: the letter I matches in Turkish and plain case alike.
const TextCondition kTextConditions[] = {
    {&Values::name, "  and upper(HASTA_ADI collate pxw_turk) LIKE", foldTurkish},
    {&Values::owner, "  and upper(HS_ADI_UNVANI collate pxw_turk) LIKE", foldTurkish},
    {&Values::idNo, "  and replace(upper(KIMLIK_NO collate pxw_turk), 'İ', 'I') LIKE", foldCode},
    {&Values::earNo, "  and replace(upper(KULAK_NO collate pxw_turk), 'İ', 'I') LIKE", foldCode},
};

struct KeyCondition {
    QVariant Values::*value;
    const char* fragment;
};

const KeyCondition kKeyConditions[] = {
    {&Values::type, "  and hasta.HASTA_TIPI = "},
    {&Values::kind, "  and hasta.TUR_ID = "},
};

const char kOnlyLiving[] = "  and hasta.OLUM_TARIHI is null";
const char kOnlyDead[] = "  and not hasta.OLUM_TARIHI is null";
const char kOrder[] = " order by HASTA_ADI collate pxw_turk";
// A text of a few letters typed, few patients match: the server sorts them for less than walking the
// whole name index and reading every patient in its order (0.15 s against 0.4 s at 100,000 patients),
// and a second key keeps it from walking. Equal names come in ID order, as the index gives them. A
// letter or two, or a species alone, match so many that walking shows the first rows at once.
const char kThenById[] = ", hasta.ID";
constexpr int kNarrowingLetters = 3;

} // namespace

const QStringList& headLines() {
    return kHead;
}

QString textParam(const QString& name, const QString& value) {
    return QStringLiteral(" cast(:%1 as varchar(%2) character set win1254)")
        .arg(name)
        .arg(qMax(1, int(value.size())));
}

QString likePattern(const QString& text, QString (*fold)(QStringView)) {
    return QLatin1Char('%') + fold(text) + QLatin1Char('%');
}

Statement build(const Values& values) {
    Statement s;
    s.sql = kHead.join(QString()) + QStringLiteral(" where 1=1 ");
    bool narrowed = false;
    for (const TextCondition& c : kTextConditions) {
        const QString& text = values.*c.value;
        if (text.isEmpty())
            continue;
        const QString name = QStringLiteral("P%1").arg(s.params.size() + 1);
        const QString pattern = likePattern(text, c.fold);
        s.sql += QString::fromUtf8(c.fragment) + textParam(name, pattern);
        s.params.append({name, pattern});
        narrowed = narrowed || text.size() >= kNarrowingLetters;
    }
    for (const KeyCondition& c : kKeyConditions) {
        const QVariant& key = values.*c.value;
        if (!key.isNull())
            s.sql += QLatin1String(c.fragment) + QString::number(key.toLongLong());
    }
    if (values.dead == QLatin1String("True"))
        s.sql += QLatin1String(kOnlyLiving);
    else if (values.dead == QLatin1String("False"))
        s.sql += QLatin1String(kOnlyDead);
    s.sql += QLatin1String(kOrder);
    if (narrowed)
        s.sql += QLatin1String(kThenById);
    return s;
}

} // namespace patientsearch
