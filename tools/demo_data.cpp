/*
 * Generates a repeatable set of demo rows for a clinic database and hands each row, as a table
 * name and a column map, to the caller's RowSink. generateCatalogues writes the lookup tables from
 * the defs arrays. generatePatients drives one PatientWriter, which writes a HASTA row for each
 * patient and then spends a row budget on chains of linked follow-up records and on single
 * records, numbering each table's IDs from 1. Every random choice comes from Rng streams built
 * from the caller's seed, so the same seed, today and Scale give the same rows. Each function
 * returns the highest ID it used per table as LastIds.
 */
#include "demo_data.h"

#include "demo_catalogue_defs.h"
#include "demo_words.h"

#include <QDateTime>
#include <QList>

#include <cmath>
#include <cstdint>
#include <random>

using namespace Qt::StringLiterals;

namespace demo {
namespace {

// Gives the element count of a built-in array as an int at compile time, so loops and random
// ranges over the defs and words arrays need no casts.
template <typename T, std::size_t N> constexpr int count(const T (&)[N]) {
    return int(N);
}

QString str(const char* s) {
    return QString::fromUtf8(s);
}
// A null pointer becomes a null QVariant, so optional catalogue texts are written as database NULL
// rather than as an empty string.
QVariant textOrNull(const char* s) {
    return s ? QVariant(str(s)) : QVariant();
}
// Rounds to two decimals, e.g. 3.14159 becomes 314.159, rounds to 314 and gives 3.14.
double cents(double v) {
    return std::round(v * 100.0) / 100.0;
}

// Word lists converted once, so that rows share their strings instead of converting again.
struct WordList {
    QList<QString> items;
    // The template takes the array size from its type, so each braced list or words array is
    // converted to QString once, in order.
    template <std::size_t N> explicit WordList(const char* const (&a)[N]) {
        items.reserve(int(N));
        for (const char* s : a)
            items.append(str(s));
    }
};

// Own scaling instead of std::uniform_int_distribution keeps the output identical on every
// standard library.
class Rng {
  public:
    explicit Rng(unsigned seed) : gen_(seed) {}
    int between(int lo, int hi) {
        // Maps a 32-bit draw onto [lo, hi] by multiplying by the span and keeping the top 32 bits.
        // For between(0, 99) a draw of 2^31 gives (2^31 * 100) >> 32 = 50, and the largest draw
        // gives 99, so hi is reachable and never exceeded.
        return lo + int((std::uint64_t(gen_()) * std::uint64_t(hi - lo + 1)) >> 32);
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    // Dividing by 2^32 gives a fraction in [0, 1), so the result may equal lo but never hi.
    double real(double lo, double hi) { return lo + (hi - lo) * (double(gen_()) / 4294967296.0); }
    // Needs a non-empty list; the returned reference points into the shared Lists, which live as
    // long as the program.
    const QString& pick(const WordList& w) { return w.items[between(0, int(w.items.size()) - 1)]; }
    // A negative span is clamped to zero, so when to lies before from the result is from itself.
    QDate dayIn(QDate from, QDate to) {
        return from.addDays(between(0, int(std::max<qint64>(0, from.daysTo(to)))));
    }
    // Each of the n characters is an independent digit, so leading zeros are kept, e.g. "007".
    QString digits(int n) {
        QString s(n, u'0');
        for (int i = 0; i < n; ++i)
            s[i] = QChar(u'0' + between(0, 9));
        return s;
    }

  private:
    std::mt19937 gen_;
};

// Shared values for the SONUC and GERCEKLESME columns of done and pending rows and for yes/no and
// sex columns.
const QString kYapildi = u"YAPILDI"_s;
const QString kBekliyor = u"BEKLİYOR"_s;
const QString kEvet = u"EVET"_s;
const QString kHayir = u"HAYIR"_s;
const QString kErkek = u"ERKEK"_s;

// ---- catalogues -------------------------------------------------------------------------

void namesTable(const RowSink& sink, const QString& table, const char* const* names, int n, LastIds& last) {
    // Each row has an ID and one text column whose name is the table name itself, e.g. table TUR
    // gets columns ID and TUR.
    for (int i = 0; i < n; ++i)
        sink(table, QVariantMap{{u"ID"_s, i + 1}, {table, str(names[i])}});
    // IDs run 1..n, so n is the last ID used in this table.
    last[table] = n;
}

void staffTable(const RowSink& sink, LastIds& last) {
    int id = 0;
    for (const auto& s : defs::staff)
        sink(u"PERSONEL"_s, QVariantMap{{u"ID"_s, ++id},
                                        {u"ADI_SOYADI"_s, str(s.name)},
                                        {u"EV_TEL"_s, str(s.homePhone)},
                                        {u"GSM"_s, str(s.gsm)},
                                        {u"EPOSTA"_s, str(s.email)},
                                        {u"ADRES"_s, str(s.address)}});
    last[u"PERSONEL"_s] = id;
}

void vaccineTables(const RowSink& sink, LastIds& last) {
    int id = 0;
    for (const auto& v : defs::vaccines)
        sink(u"ASI_TANIM"_s, QVariantMap{{u"ID"_s, ++id},
                                         {u"ASI_ADI"_s, str(v.name)},
                                         {u"TEKRAR_GUN"_s, v.repeatDays},
                                         {u"ACIKLAMA"_s, str(v.note)}});
    // The ID counter is reused for the second table, so both tables number from 1.
    last[u"ASI_TANIM"_s] = id;
    id = 0;
    for (const auto& p : defs::parasites)
        sink(u"PARAZIT_TANIM"_s, QVariantMap{{u"ID"_s, ++id},
                                             {u"PARAZIT_ADI"_s, str(p.name)},
                                             {u"TEKRAR_GUN"_s, p.repeatDays},
                                             {u"ACIKLAMA"_s, str(p.note)}});
    last[u"PARAZIT_TANIM"_s] = id;
}

void labTable(const RowSink& sink, LastIds& last) {
    int id = 0;
    for (const auto& t : defs::labTests) {
        // A test whose lo is above hi is read as a text-valued test: its range columns stay NULL
        // and only the expected text is set.
        const bool numeric = t.lo <= t.hi;
        // The species index is zero-based in defs, while the TUR table's IDs start at 1.
        sink(u"TAHLIL_TANIM"_s, QVariantMap{{u"ID"_s, ++id},
                                            {u"TANIM"_s, str(t.name)},
                                            {u"HASTA_TURU_ID"_s, t.species + 1},
                                            {u"EN_DUSUK"_s, numeric ? QVariant(t.lo) : QVariant()},
                                            {u"EN_YUKSEK"_s, numeric ? QVariant(t.hi) : QVariant()},
                                            {u"KAREKTER_DEGER"_s, textOrNull(t.expected)},
                                            {u"BIRIM"_s, textOrNull(t.unit)},
                                            {u"ACIKLAMA"_s, str(t.note)}});
    }
    last[u"TAHLIL_TANIM"_s] = id;
}

void treatmentTables(const RowSink& sink, LastIds& last) {
    int id = 0;
    for (const auto& d : defs::drugs)
        sink(u"ILAC_TANIM"_s, QVariantMap{{u"ID"_s, ++id},
                                          {u"ILAC_ADI"_s, str(d.name)},
                                          {u"URETICI_ADI"_s, str(d.maker)},
                                          {u"ETKEN_MADDE"_s, str(d.active)},
                                          {u"KULLANIM_YERI"_s, str(d.area)},
                                          {u"KULLANIM_SEKLI"_s, str(d.use)},
                                          {u"UYARILAR"_s, str(d.warnings)}});
    last[u"ILAC_TANIM"_s] = id;
    id = 0;
    for (const auto& o : defs::operations)
        sink(u"OPERASYON_TANIM"_s,
             QVariantMap{{u"ID"_s, ++id}, {u"OPERASYON"_s, str(o.name)}, {u"ACIKLAMA"_s, str(o.note)}});
    last[u"OPERASYON_TANIM"_s] = id;
    id = 0;
    for (const auto& c : defs::consumables)
        sink(u"SMLZ_TANIM"_s, QVariantMap{{u"ID"_s, ++id},
                                          {u"SARF_MALZEME"_s, str(c.name)},
                                          {u"BIRIM"_s, str(c.unit)},
                                          {u"ACIKLAMA"_s, str(c.note)}});
    last[u"SMLZ_TANIM"_s] = id;
}

// ---- patients ---------------------------------------------------------------------------

struct Lists {
    WordList animals{words::animalNames}, men{words::maleFirstNames}, women{words::femaleFirstNames},
        surnames{words::lastNames}, companies{words::companyTitles}, neighbourhoods{words::neighbourhoods},
        streets{words::streets}, domains{words::emailDomains}, feedings{words::feedings},
        birdFeedings{words::birdFeedings}, smallFeedings{words::smallFeedings}, chipPlaces{words::chipPlaces},
        extraNotes{words::extraNotes}, saleNotes{words::saleNotes}, histories{words::histories},
        medicines{words::medicines}, allergies{words::allergies}, diets{words::diets},
        vetAddresses{words::vetAddresses}, reasons{words::examReasons}, diagnoses{words::diagnoses},
        treatments{words::treatments}, vaccineNotes{words::vaccineNotes}, parasiteNotes{words::parasiteNotes},
        prescriptionNotes{words::prescriptionNotes}, operationNotes{words::operationNotes},
        consumableNotes{words::consumableNotes}, labNotes{words::labNotes};
    // Sexes starting with KISIR and ending with DİŞİ are matched by prefix and suffix in
    // animalColumns and operationRow.
    WordList sexes{{"ERKEK", "DİŞİ", "KISIRLAŞTIRILMIŞ ERKEK", "KISIRLAŞTIRILMIŞ DİŞİ"}};
    WordList marital{{"EVLİ", "BEKAR", "DUL", "BOŞANMIŞ", "DİĞER"}};
    WordList education{
        {"İLKÖRETİM", "LİSE", "ÜNİVERSİTE", "YÜKSEK LİSANS", "DOKTORA", "OKUMA YAZMA BİLMİYOR", "DİĞER"}};
    WordList reference{{"HASTANE HASTASI", "ŞİRKET", "KLİNİK HASTASI", "HASTA TAVSİYESİ", "DİĞER"}};
    WordList blood{{"A RH +", "A RH -", "B RH +", "B RH -", "AB RH +", "AB RH -", "0 RH +", "0 RH -"}};
    WordList deathCauses{{"SALGIN HASTALIK", "YAŞLILIK", "AMELİYAT", "TRAFİK KAZASI", "DİĞER"}};
    WordList deathKinds{{"DOĞAL", "ÖTENAZİ"}};
    WordList doses{{"1B", "2B", "3B", "4B", "5B", "6B", "7B", "8B", "9B"}};
    WordList users{{"Elif Kaya", "Murat Demir", "Zeynep Arslan", "Burak Çelik", "Gizem Yurt"}};
    // Index (a - 1) * 4 + (b - 1) holds "axb", so index 0 is "1x1", index 4 is "2x1" and index 31
    // is "8x4".
    QList<QString> usage; // "1x1" .. "8x4"
    QList<QList<int>> breedsOf, vaccinesOf, parasitesOf, labTestsOf;

    // Builds per-species index lists once so that each pick for a patient is one draw over the
    // entries valid for its species.
    Lists() {
        for (int a = 1; a <= 8; ++a)
            for (int b = 1; b <= 4; ++b)
                usage.append(QString::number(a) + u'x' + QString::number(b));
        const int speciesCount = count(defs::species);
        // Every per-species list has one slot per species, even when no entry belongs to it.
        breedsOf.resize(speciesCount);
        vaccinesOf.resize(speciesCount);
        parasitesOf.resize(speciesCount);
        labTestsOf.resize(speciesCount);
        // Each breed names a single species index, so breeds are grouped by that index directly.
        for (int i = 0; i < count(defs::breeds); ++i)
            breedsOf[defs::breeds[i].species].append(i);
        for (int s = 0; s < speciesCount; ++s) {
            // Vaccines and parasites carry a species bit mask: bit s set means species s may
            // receive it, so a mask of 0b101 lists the entry under species 0 and 2.
            for (int i = 0; i < count(defs::vaccines); ++i)
                if (defs::vaccines[i].species & (1 << s))
                    vaccinesOf[s].append(i);
            for (int i = 0; i < count(defs::parasites); ++i)
                if (defs::parasites[i].species & (1 << s))
                    parasitesOf[s].append(i);
        }
        // Lab tests name one species index each, like breeds.
        for (int i = 0; i < count(defs::labTests); ++i)
            labTestsOf[defs::labTests[i].species].append(i);
    }
};

const Lists& lists() {
    // A function-local static builds the lists on first use and shares them with every later
    // caller, including auditNames.
    static const Lists l;
    return l;
}

QString asciiLower(const QString& s) {
    // The two strings are aligned by position: the character at index i of from is replaced by the
    // character at index i of to.
    static const QString from = u"çğıöşüÇĞİÖŞÜ"_s;
    static const QString to = u"cgiosucgiosu"_s;
    QString out;
    out.reserve(s.size());
    // Turkish letters map to ASCII, other letters and digits are lowercased, a space becomes a dot
    // and anything else is dropped, so "Çam Şişe" gives "cam.sise".
    for (QChar c : s) {
        const auto at = from.indexOf(c);
        if (at >= 0)
            out += to[at];
        else if (c.isLetterOrNumber())
            out += c.toLower();
        else if (c == u' ')
            out += u'.';
    }
    return out;
}

// Turkish identity number: ten digits and two check digits.
QString identityNumber(Rng& rng) {
    int d[11];
    // The first digit is drawn from 1 to 9, so the number never starts with zero.
    d[0] = rng.between(1, 9);
    for (int i = 1; i < 9; ++i)
        d[i] = rng.between(0, 9);
    // Seven times the sum of digits 1, 3, 5, 7 and 9 minus the sum of digits 2, 4, 6 and 8, taken
    // mod 10; adding 10 before the second mod keeps a negative difference in 0..9. For
    // 1,0,0,0,0,0,0,0,0 this gives 7.
    d[9] = (((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    // The last digit is the sum of the first ten mod 10; continuing the example, 1 + 7 = 8 gives
    // "10000000078".
    d[10] = sum % 10;
    QString s;
    for (int v : d)
        s += QChar(u'0' + v);
    return s;
}

// What hastaRow decides about a patient and the clinical rows reuse: the species index, the sex,
// the record's dates and the base weight and height. end is the death date or today, and no record
// is dated after it.
struct Patient {
    int id = 0;
    int species = 0;
    QString sex;
    QDate registered, died, end;
    double weight = 0, height = 0;
};

// The enumerator values index pendingTurn_, so their order is part of the reminder rotation.
enum class Chain { Muayene, Asi, Parazit };

// Writes one patient with its records per call; IDs run 1..n per table.
// Several draws inside one expression go through braced lists, whose order is fixed, so the
// output does not depend on the compiler.
class PatientWriter {
  public:
    // The sink is held by reference and must outlive the writer; pending picks between chainDates'
    // rotation and the calendar spacing.
    PatientWriter(const RowSink& sink, QDate today, PendingDates pending, unsigned seed)
        : sink_(sink), today_(today), pending_(pending), rng_(seed) {}

    void patient(int budget);
    void longHistoryPatient(int rows);
    LastIds lastIds() const;

  private:
    void hastaRow(Patient& p);
    void animalColumns(QVariantMap& r, Patient& p);
    void ownerColumns(QVariantMap& r, QDate registered);
    void previousVet(QVariantMap& r);
    void clinicalRows(const Patient& p, int budget);
    // item is a zero-based index into defs (rows store item + 1), previous is the ID of the
    // preceding row in the chain or 0 for the first, and pending marks the follow-up row that is
    // not done yet.
    struct Step {
        int item;
        QDate day;
        int gap; // days to the next row, 0 when none is planned
        int previous;
        bool pending;
    };
    int chain(const Patient& p, Chain kind, int maxRows);
    QList<QDate> chainDates(const Patient& p, Chain kind, int days, int rows, QDate& due);
    QList<QDate> calendarChainDates(const Patient& p, int days, int rows, QDate& due);
    int chainRow(Chain kind, const Patient& p, const Step& s, const QVariantMap& add);
    void asiRow(const Patient& p, const Step& s, const QVariantMap& add);
    void parazitRow(const Patient& p, const Step& s, const QVariantMap& add);
    void single(const Patient& p, QDate day, int& budget);
    void muayene(const Patient& p, const Step& s, const QVariantMap& add);
    void labRow(const Patient& p, QDate day);
    void prescription(const Patient& p, QDate day, int& budget);
    void operationRow(const Patient& p, QDate day);
    void consumableRow(const Patient& p, QDate day);
    void documents(const Patient& p);
    QVariantMap added(QDate day);
    void stamp(QVariantMap& r, const QVariantMap& added, QDate editedOn);
    QString phone(const QString& prefix);
    QString mobile();
    QString landline(int district);
    QString address(int district);
    int staffId() { return rng_.between(1, defs::veterinarians); }
    QVariant maybe(int percent, const QString& value) {
        return rng_.chance(percent) ? QVariant(value) : QVariant();
    }
    QVariant measure(int percent, double lo, double hi) {
        return rng_.chance(percent) ? QVariant(cents(rng_.real(lo, hi))) : QVariant();
    }

    // Each counter below is the last ID written to its table; pre-increment gives the first row ID
    // 1.
    const RowSink& sink_;
    QDate today_;
    PendingDates pending_;
    Rng rng_;
    // recete_ numbers prescriptions, not rows, and is left out of lastIds because it is no table's
    // ID.
    int hasta_ = 0, muayene_ = 0, asi_ = 0, parazit_ = 0, tahlil_ = 0, ilac_ = 0, operasyon_ = 0, smlz_ = 0,
        dosya_ = 0, recete_ = 0;
    // One rotating counter per Chain kind, used only by chainDates when dates are not
    // calendar-based.
    int pendingTurn_[3] = {};
};

LastIds PatientWriter::lastIds() const {
    return {{u"HASTA"_s, hasta_},
            {u"MUAYENE"_s, muayene_},
            {u"ASI_KARTI"_s, asi_},
            {u"PARAZIT_KARTI"_s, parazit_},
            {u"TAHLIL_KARTI"_s, tahlil_},
            {u"ILAC_KARTI"_s, ilac_},
            {u"OPERASYON_KARTI"_s, operasyon_},
            {u"SMLZ_KARTI"_s, smlz_},
            {u"DOSYALAR"_s, dosya_}};
}

// Telephone numbers are written as "0216 345 12 10".
QString PatientWriter::phone(const QString& prefix) {
    // The prefix is followed by three, two and two random digits, joined by single spaces.
    return QStringList{prefix, rng_.digits(3), rng_.digits(2), rng_.digits(2)}.join(u' ');
}

QString PatientWriter::landline(int district) {
    // Column 2 of a district entry is its area prefix, so the landline matches the owner's or
    // vet's district.
    return phone(str(words::districts[district][2]));
}

QString PatientWriter::mobile() {
    static const char* const prefixes[] = {"0532", "0533", "0535", "0542", "0544", "0505", "0506", "0555"};
    // Only the prefix is chosen here; the remaining digits come from phone.
    return phone(str(prefixes[rng_.between(0, count(prefixes) - 1)]));
}

QString PatientWriter::address(int district) {
    const Lists& l = lists();
    // The braced list fixes the draw order: neighbourhood, street, house number 1–180, flat 1–20,
    // then the district's column 0 and column 1 texts around a slash.
    return QStringList{rng_.pick(l.neighbourhoods),
                       rng_.pick(l.streets),
                       u"No: "_s + QString::number(rng_.between(1, 180)),
                       u"D: "_s + QString::number(rng_.between(1, 20)),
                       str(words::districts[district][0]),
                       u"/"_s,
                       str(words::districts[district][1])}
        .join(u' ');
}

// The audit columns of a new row, kept so that a follow-up row carries its predecessor's.
QVariantMap PatientWriter::added(QDate day) {
    // The time falls between 09:00:00 and 18:59:59 on the given day.
    const QDateTime at(day, QTime{rng_.between(9, 18), rng_.between(0, 59), rng_.between(0, 59)});
    return {{u"EKLEYEN"_s, rng_.pick(lists().users)}, {u"EKLEME_TARIH"_s, at}};
}

// Sets the audit columns; a valid editedOn also stamps a later change.
void PatientWriter::stamp(QVariantMap& r, const QVariantMap& add, QDate editedOn) {
    // Copies EKLEYEN and EKLEME_TARIH from the stored add, so a chain row can carry the stamp
    // created for an earlier save.
    r.insert(add);
    if (editedOn.isValid()) {
        const QDateTime addedAt = add.value(u"EKLEME_TARIH"_s).toDateTime();
        QDateTime at(editedOn, QTime{rng_.between(9, 18), rng_.between(0, 59), rng_.between(0, 59)});
        // An edit drawn earlier in the same day than the addition is moved to 1–60 minutes after
        // it, so DUZENLEME_TARIH never precedes EKLEME_TARIH.
        if (at < addedAt)
            at = addedAt.addSecs(rng_.between(60, 3600));
        r.insert(u"DUZENLEYEN"_s, rng_.pick(lists().users));
        r.insert(u"DUZENLEME_TARIH"_s, at);
    } else {
        // Both edit columns are still inserted as NULL, so every row has the same column set
        // whether or not it was edited.
        r.insert(u"DUZENLEYEN"_s, QVariant());
        r.insert(u"DUZENLEME_TARIH"_s, QVariant());
    }
}

// budget is the number of clinical rows this patient may get; the HASTA row and documents are not
// counted against it.
void PatientWriter::patient(int budget) {
    Patient p;
    p.id = ++hasta_;
    hastaRow(p);
    clinicalRows(p, budget);
    if (rng_.chance(8))
        documents(p);
}

// Rounds of every kind until the rows are spent: each round a chain of each follow-up kind and
// three rows of each other kind, so the seven lists fill about evenly.
void PatientWriter::longHistoryPatient(int rows) {
    Patient p;
    p.id = ++hasta_;
    hastaRow(p);
    // A species with no vaccine in its bit mask skips vaccine chains; the other kinds still run
    // each round.
    const bool vaccinable = !lists().vaccinesOf[p.species].isEmpty();
    int budget = rows;
    // Every non-chain row in the long history falls on a random day inside the patient's record.
    const auto day = [&] { return rng_.dayIn(p.registered, p.end); };
    // Each chain writes at least one row and the loop below at least one more, so every round
    // lowers the budget and the loop ends.
    while (budget > 0) {
        if (vaccinable)
            budget -= chain(p, Chain::Asi, budget);
        if (budget > 0)
            budget -= chain(p, Chain::Parazit, budget);
        if (budget > 0)
            budget -= chain(p, Chain::Muayene, budget);
        // Each pass writes a lab row, then a prescription of one or two rows, an operation and a
        // consumable, checking the budget between them so it never goes below zero.
        for (int i = 0; i < 3 && budget > 0; ++i) {
            labRow(p, day());
            if (--budget > 0)
                prescription(p, day(), budget);
            if (budget > 0) {
                operationRow(p, day());
                --budget;
            }
            if (budget > 0) {
                consumableRow(p, day());
                --budget;
            }
        }
    }
    // Unlike ordinary patients, the long-history patient always gets documents.
    documents(p);
}

void PatientWriter::hastaRow(Patient& p) {
    const Lists& l = lists();
    QVariantMap r;
    animalColumns(r, p);
    ownerColumns(r, p.registered);
    // Death columns are set together: all three are NULL for a living patient and filled for a
    // dead one.
    r.insert(u"OLUM_TARIHI"_s, p.died.isValid() ? QVariant(p.died) : QVariant());
    r.insert(u"OLUM_NEDENI"_s, p.died.isValid() ? QVariant(rng_.pick(l.deathCauses)) : QVariant());
    r.insert(u"OLUM_SEKLI"_s, p.died.isValid() ? QVariant(rng_.pick(l.deathKinds)) : QVariant());
    previousVet(r);
    r.insert(u"OZGEMIS"_s, maybe(60, rng_.pick(l.histories)));
    r.insert(u"KULLANDIGI_ILACLAR"_s, maybe(35, rng_.pick(l.medicines)));
    r.insert(u"ALERJI"_s, maybe(30, rng_.pick(l.allergies)));
    r.insert(u"OZEL_DIYET"_s, maybe(20, rng_.pick(l.diets)));
    // The HASTA row is added on the registration day and, half the time, edited on a later day of
    // the record.
    const QVariantMap add = added(p.registered);
    stamp(r, add, rng_.chance(50) ? rng_.dayIn(p.registered, p.end) : QDate());
    sink_(u"HASTA"_s, r);
}

// The animal itself: species, breed, dates, identity marks. Sets what the records need in p.
void PatientWriter::animalColumns(QVariantMap& r, Patient& p) {
    const Lists& l = lists();
    // Walks the species shares: e.g. with shares 60, 30 and 10 a roll of 75 is not below 60, drops
    // to 15 and stops at species 1. The walk relies on the shares adding up to at least 100.
    int roll = rng_.between(0, 99);
    while (roll >= defs::species[p.species].share)
        roll -= defs::species[p.species++].share;
    const defs::SpeciesDef& sp = defs::species[p.species];
    const int breed = l.breedsOf[p.species][rng_.between(0, int(l.breedsOf[p.species].size()) - 1)];
    const bool pure = !defs::breeds[breed].mixed;
    // Species indices 0 and 1 get the higher identity-number rate, chips and the feedings list;
    // index 1 alone can get a tattoo and index 2 gets birdFeedings.
    const bool catOrDog = p.species <= 1;

    // Registration lies up to five years before today, and birth 45 days to two thirds of the
    // species' lifespan before registration.
    p.registered = today_.addDays(-rng_.between(0, 5 * 365));
    const QDate born = p.registered.addDays(-rng_.between(45, sp.lifeYears * 365 * 2 / 3));
    // A death, drawn for 5% of patients, falls between registration and today, which also cuts off
    // every later record through p.end.
    if (rng_.chance(5))
        p.died = rng_.dayIn(p.registered, today_);
    p.end = p.died.isValid() ? p.died : today_;
    p.sex = rng_.pick(l.sexes);
    p.weight = rng_.real(sp.weightLo, sp.weightHi);
    p.height = rng_.real(sp.heightLo, sp.heightHi);

    r.insert(u"ID"_s, p.id);
    r.insert(u"KAYIT_TARIHI"_s, p.registered);
    r.insert(u"HASTA_ADI"_s, rng_.pick(l.animals));
    r.insert(u"TUR_ID"_s, p.species + 1);
    r.insert(u"IRK_ID"_s, breed + 1);
    r.insert(u"RENK_ID"_s, rng_.between(1, count(defs::colours)));
    r.insert(u"DOGUM_TARIHI"_s, born);
    r.insert(u"DOGUM_YERI"_s,
             maybe(70, str(words::districts[rng_.between(0, count(words::districts) - 1)][1])));
    r.insert(u"CINSIYET"_s, p.sex);
    // The ID makes the ear number unique; the province code in front is decoration.
    r.insert(u"KULAK_NO"_s, u"TR"_s + QString::number(rng_.between(1, 81)).rightJustified(2, u'0') +
                                QString::number(p.id).rightJustified(7, u'0'));
    // The zero-padded patient ID makes this value unique even though its three middle digits are
    // random; only 80% of the first two species and 20% of others get one.
    r.insert(u"KIMLIK_NO"_s, maybe(catOrDog ? 80 : 20, u"792"_s + rng_.digits(3) +
                                                           QString::number(p.id).rightJustified(9, u'0')));
    r.insert(u"RESIM"_s, QVariant());
    r.insert(u"BESLENME_TURU"_s, rng_.pick(catOrDog         ? l.feedings
                                           : p.species == 2 ? l.birdFeedings
                                                            : l.smallFeedings));
    const bool forSale = rng_.chance(5);
    r.insert(u"SATILACAK_VERILECEK"_s, forSale ? u"True"_s : u"False"_s);
    r.insert(u"SV_ACIKLAMA"_s, forSale ? QVariant(rng_.pick(l.saleNotes)) : QVariant());
    r.insert(u"EK_ACIKLAMA"_s, maybe(40, rng_.pick(l.extraNotes)));
    r.insert(u"HASTA_TIPI"_s, rng_.between(1, count(defs::patientTypes)));
    r.insert(u"SAFKAN"_s, pure ? kEvet : kHayir);
    r.insert(u"DOGUM_SEKLI"_s,
             rng_.chance(80) ? QVariant(rng_.chance(90) ? u"DOĞAL"_s : u"SEZERYAN"_s) : QVariant());
    r.insert(u"TOHUMLAMA_SEKLI"_s,
             rng_.chance(70) ? QVariant(rng_.chance(95) ? u"TABİ"_s : u"SUNİ"_s) : QVariant());
    r.insert(u"CIFTLESME_TALEBI"_s,
             pure && !p.sex.startsWith(u"KISIR"_s) && rng_.chance(25) ? kEvet : kHayir);
    const bool chipped = catOrDog && rng_.chance(85);
    // The chip day lies between 60 days after birth and registration, or is the registration day
    // when the animal was registered younger than that; a tattoo reuses this day.
    const QDate chipDay = rng_.dayIn(std::min(born.addDays(60), p.registered), p.registered);
    // "900" plus the ID padded to twelve digits gives each chipped patient a unique 15-character
    // chip number.
    r.insert(u"CHIPID"_s,
             chipped ? QVariant(u"900"_s + QString::number(p.id).rightJustified(12, u'0')) : QVariant());
    r.insert(u"CHIP_TARIHI"_s, chipped ? QVariant(chipDay) : QVariant());
    r.insert(u"CHIP_YERI"_s, chipped ? QVariant(rng_.pick(l.chipPlaces)) : QVariant());
    const bool tattooed = p.species == 1 && rng_.chance(10);
    r.insert(u"DOVME_NO"_s, tattooed ? QVariant(u"D-"_s + rng_.digits(5)) : QVariant());
    r.insert(u"DOVME_TARIHI"_s, tattooed ? QVariant(chipDay) : QVariant());
    const bool pedigree = pure && catOrDog && rng_.chance(30);
    r.insert(u"ANNE_KIMLIK_NO"_s, pedigree ? QVariant(u"792"_s + rng_.digits(12)) : QVariant());
    r.insert(u"BABA_KIMLIK_NO"_s, pedigree ? QVariant(u"792"_s + rng_.digits(12)) : QVariant());
}

void PatientWriter::ownerColumns(QVariantMap& r, QDate registered) {
    const Lists& l = lists();
    // One district serves the address, landline, fax and tax office, so they agree with one
    // another.
    const int district = rng_.between(0, count(words::districts) - 1);
    const bool company = rng_.chance(3);
    const bool man = rng_.chance(50);
    const QString first = rng_.pick(man ? l.men : l.women);
    const QString surname = rng_.pick(l.surnames);
    const QString owner = company ? rng_.pick(l.companies) : first + u' ' + surname;
    const QString home = address(district);
    const QString mail = company ? u"info@"_s + asciiLower(owner.section(u' ', 0, 0)) + u".com.tr"_s
                                 : asciiLower(first + u' ' + surname) + u'@' + rng_.pick(l.domains);
    const QString marital = rng_.pick(l.marital);
    // The owner was 20 to 75 years old at registration; the anniversary below lies between the
    // twentieth birthday and registration, or is that birthday itself if leap days push it past
    // registration.
    const QDate birthday = registered.addDays(-rng_.between(20 * 365, 75 * 365));

    r.insert(u"HS_ADI_UNVANI"_s, owner);
    r.insert(u"HS_GSM"_s, mobile());
    r.insert(u"HS_EMAIL"_s, rng_.chance(70) ? QVariant(mail) : QVariant());
    // Inserted before HS_FATURA_VN, which copies it for private owners who want an invoice.
    r.insert(u"HS_TCNO"_s, company ? QVariant() : QVariant(identityNumber(rng_)));
    r.insert(u"HS_MEDENI_DURUMU"_s, company || rng_.chance(10) ? QVariant() : QVariant(marital));
    const bool married = !company && marital == u"EVLİ"_s;
    r.insert(u"HS_EVLILIK_YILDONUMU"_s, married && rng_.chance(60)
                                            ? QVariant(rng_.dayIn(birthday.addYears(20), registered))
                                            : QVariant());
    r.insert(u"HS_CINSIYETI"_s, company ? QVariant() : QVariant(man ? kErkek : u"KADIN"_s));
    r.insert(u"HS_EGITIM_DURUMU"_s,
             company || rng_.chance(15) ? QVariant() : QVariant(rng_.pick(l.education)));
    r.insert(u"HS_REFERANS"_s, rng_.chance(80) ? QVariant(rng_.pick(l.reference)) : QVariant());
    r.insert(u"HS_DOGUM_TARIHI"_s, company ? QVariant() : QVariant(birthday));
    r.insert(u"HS_KAN_GRUBU"_s, company || rng_.chance(40) ? QVariant() : QVariant(rng_.pick(l.blood)));
    r.insert(u"HS_ADRES"_s, home);
    r.insert(u"HS_TELEFON"_s, company || rng_.chance(40) ? QVariant(landline(district)) : QVariant());
    r.insert(u"HS_FAKS"_s, company ? QVariant(landline(district)) : QVariant());
    const bool invoice = company || rng_.chance(25);
    r.insert(u"HS_FATURA_UNVAN"_s, invoice ? QVariant(owner) : QVariant());
    r.insert(u"HS_FATURA_ADRES"_s, invoice ? QVariant(home) : QVariant());
    r.insert(u"HS_FATURA_VD"_s,
             invoice ? QVariant(str(words::districts[district][0]) + u" Vergi Dairesi"_s) : QVariant());
    // Companies get a random ten-digit tax number; private owners reuse their identity number read
    // back from r, which is empty for no one because only companies lack it.
    r.insert(u"HS_FATURA_VN"_s,
             invoice ? QVariant(company ? rng_.digits(10) : r.value(u"HS_TCNO"_s).toString()) : QVariant());
}

void PatientWriter::previousVet(QVariantMap& r) {
    const Lists& l = lists();
    // The vet's name, district and phone numbers are drawn either way and written only when known,
    // 30% of the time.
    const bool known = rng_.chance(30);
    const auto vet = [&](const QString& v) { return known ? QVariant(v) : QVariant(); };
    const QString first = rng_.pick(rng_.chance(50) ? l.men : l.women);
    const QString surname = rng_.pick(l.surnames);
    const int district = rng_.between(0, count(words::districts) - 1);
    r.insert(u"OV_ADI_SOYADI"_s, vet(u"Vet. Hek. "_s + first + u' ' + surname));
    r.insert(u"OV_ADRES"_s, vet(rng_.pick(l.vetAddresses)));
    r.insert(u"OV_TELEFON"_s, vet(landline(district)));
    // Fax and mail need known and a further chance, so they are rarer than the other vet columns.
    r.insert(u"OV_FAKS"_s, known && rng_.chance(30) ? QVariant(landline(district)) : QVariant());
    r.insert(u"OV_GSM"_s, vet(mobile()));
    r.insert(u"OV_EMAIL"_s, known && rng_.chance(50)
                                ? QVariant(asciiLower(first + u' ' + surname) + u"@vetklinik.com.tr"_s)
                                : QVariant());
}

void PatientWriter::clinicalRows(const Patient& p, int budget) {
    const Lists& l = lists();
    const bool vaccinable = !l.vaccinesOf[p.species].isEmpty();
    // Each chain kind is tried once with its own chance, and every chain is capped by the
    // remaining budget.
    if (vaccinable && budget > 0 && rng_.chance(65))
        budget -= chain(p, Chain::Asi, budget);
    if (budget > 0 && rng_.chance(50))
        budget -= chain(p, Chain::Parazit, budget);
    if (budget > 0 && rng_.chance(35))
        budget -= chain(p, Chain::Muayene, budget);
    // Whatever budget remains is spent one single record at a time; a prescription may use two
    // rows, but only when at least two remain.
    while (budget > 0)
        single(p, rng_.dayIn(p.registered, p.end), budget);
}

// A series of done rows, each planning the next, ending in a pending follow-up that falls due
// today, earlier or later (dead patients end with a done row that plans nothing).
// Returns the number of rows written.
int PatientWriter::chain(const Patient& p, Chain kind, int maxRows) {
    const Lists& l = lists();
    int item = 0, days = 0;
    if (kind == Chain::Asi) {
        item = l.vaccinesOf[p.species][rng_.between(0, int(l.vaccinesOf[p.species].size()) - 1)];
        days = defs::vaccines[item].repeatDays;
    } else if (kind == Chain::Parazit) {
        item = l.parasitesOf[p.species][rng_.between(0, int(l.parasitesOf[p.species].size()) - 1)];
        days = defs::parasites[item].repeatDays;
    } else {
        static const int checkUps[] = {7, 10, 14, 30};
        days = checkUps[rng_.between(0, count(checkUps) - 1)];
    }
    QDate due;
    // A chain asks for two to four rows but never more than the budget; chainDates may return
    // fewer done dates when registration is near.
    const QList<QDate> done = chainDates(p, kind, days, std::min(maxRows, rng_.between(2, 4)), due);

    int previous = 0;
    QVariantMap session; // the stamp of the save that wrote the next row
    for (int i = 0; i < done.size(); ++i) {
        // The last done row points at the pending date, or at nothing when there is none, so its
        // gap becomes 0.
        const QDate next = i + 1 < done.size() ? done[i + 1] : due;
        const int gap = next.isValid() ? int(done[i].daysTo(next)) : 0;
        // A row that followed another was added with its predecessor and changed when done.
        const QVariantMap add = i == 0 ? added(done[i]) : session;
        // Trace for three done rows: row 0 gets added(d0); row 1 gets that same stamp and is
        // edited on d1; row 2 gets added(d1) and is edited on d2; the pending row gets added(d2).
        session = i == 0 ? add : added(done[i]);
        // The returned ID becomes the next row's previous, linking each row to its predecessor.
        previous = chainRow(kind, p, {item, done[i], gap, previous, false}, add);
    }
    // The pending row carries the stamp of the last done row's save, as it was created in that
    // save.
    if (due.isValid())
        chainRow(kind, p, {item, due, 0, previous, true}, session);
    // Done rows plus one for the pending row, which is never more than maxRows.
    return int(done.size()) + (due.isValid() ? 1 : 0);
}

// The done dates, oldest first, spaced by the repeat days and not before registration; sets
// due to the pending row's date when the patient lives and there is room for one.
QList<QDate> PatientWriter::chainDates(const Patient& p, Chain kind, int days, int rows, QDate& due) {
    if (pending_ == PendingDates::Calendar)
        return calendarChainDates(p, days, rows, due);
    due = QDate();
    if (!p.died.isValid() && rows >= 2) {
        // Taking turns keeps every reminder list filled, also with few patients.
        const int turn = pendingTurn_[int(kind)]++ % 6;
        // Of every six chains of one kind, one is due today, two are overdue by 1–90 days and
        // three fall due 1 to min(days, 120) days ahead.
        due = turn == 0  ? today_
              : turn < 3 ? today_.addDays(-rng_.between(1, 90))
                         : today_.addDays(rng_.between(1, std::min(days, 120)));
    }
    // The last done row lies one interval before the due date; without a due date it is any day of
    // the record.
    QDate d = due.isValid() ? due.addDays(-days) : rng_.dayIn(p.registered, p.end);
    if (due.isValid() && d < p.registered) {
        // No room for the usual interval: the user typed a shorter one.
        d = rng_.dayIn(p.registered, std::min(due.addDays(-1), today_));
        // If even the shortened gap finds no day after registration and before due, the
        // registration day is used.
        if (d >= due || d < p.registered)
            d = p.registered;
    }
    QList<QDate> done;
    // The pending row takes one of the requested rows, so e.g. rows = 3 leaves two done dates.
    const int doneRows = due.isValid() ? rows - 1 : rows;
    // Walking back one interval at a time and stopping at registration; prepend keeps the list
    // oldest first. With days = 30, due = today and rows = 3 this gives today − 60 and today − 30.
    for (int i = 0; i < doneRows && d >= p.registered; ++i, d = d.addDays(-days))
        done.prepend(d);
    // Guarantees at least one done row, so chain always writes something.
    if (done.isEmpty())
        done.append(p.registered);
    // When the fallback put the done row on or after the due date, due moves one interval past it
    // so the pending row stays later.
    if (due.isValid() && due <= done.last())
        due = done.last().addDays(days);
    return done;
}

// The last done row on a day of the patient's record, the earlier ones an interval apart before it
// and the pending one an interval after it, whether that is long past or still ahead.
QList<QDate> PatientWriter::calendarChainDates(const Patient& p, int days, int rows, QDate& due) {
    // The last done row is any day of the record; the due date is exactly one interval later and
    // may be in the past or the future.
    QDate d = rng_.dayIn(p.registered, p.end);
    // Neither the kind nor the turn rotation is used here, and done may hold fewer than doneRows
    // dates when registration comes first.
    due = !p.died.isValid() && rows >= 2 ? d.addDays(days) : QDate();
    QList<QDate> done;
    const int doneRows = due.isValid() ? rows - 1 : rows;
    for (int i = 0; i < doneRows && d >= p.registered; ++i, d = d.addDays(-days))
        done.prepend(d);
    return done;
}

// Returns the ID of the row written.
int PatientWriter::chainRow(Chain kind, const Patient& p, const Step& s, const QVariantMap& add) {
    switch (kind) {
    case Chain::Muayene:
        muayene(p, s, add);
        return muayene_;
    case Chain::Asi:
        asiRow(p, s, add);
        return asi_;
    case Chain::Parazit:
        parazitRow(p, s, add);
        return parazit_;
    }
    // Reached only for a value outside the enum.
    return 0;
}

// A pending row holds only what the editor copies into it: patient, item, date, predecessor.
void PatientWriter::asiRow(const Patient& p, const Step& s, const QVariantMap& add) {
    const defs::VaccineDef& v = defs::vaccines[s.item];
    // Pending rows blank every column the wrapped value feeds, though the value is still computed
    // and its draws still made.
    const auto full = [&](const QVariant& value) { return s.pending ? QVariant() : value; };
    // The serial is letter, two digits, letter, three digits, e.g. "K07M512".
    const QString serial = QStringList{QChar(u'A' + rng_.between(0, 25)), rng_.digits(2),
                                       QChar(u'A' + rng_.between(0, 25)), rng_.digits(3)}
                               .join(QString());
    QVariantMap r{{u"ID"_s, ++asi_},
                  {u"HASTA_ID"_s, p.id},
                  {u"ASI_TANIM_ID"_s, s.item + 1},
                  {u"TARIH"_s, s.day},
                  {u"PERSONEL_ID"_s, full(staffId())},
                  {u"ASI_URETICI"_s, full(str(v.maker))},
                  {u"ASI_TICARI_ADI"_s, full(str(v.trade))},
                  {u"ASI_SERI_NO"_s, full(serial)},
                  {u"ACIKLAMA"_s, full(maybe(40, rng_.pick(lists().vaccineNotes)))},
                  {u"SONUC"_s, s.pending ? kBekliyor : kYapildi},
                  {u"SONRAKI_ASI"_s, s.gap > 0 ? QVariant(s.gap) : QVariant()},
                  {u"ONCEKI_ASI_ID"_s, s.previous ? QVariant(s.previous) : QVariant()}};
    // Only a done row with a predecessor is marked as edited, on its own day; first rows and
    // pending rows keep NULL edit columns.
    stamp(r, add, !s.pending && s.previous ? s.day : QDate());
    sink_(u"ASI_KARTI"_s, r);
}

void PatientWriter::parazitRow(const Patient& p, const Step& s, const QVariantMap& add) {
    const auto full = [&](const QVariant& value) { return s.pending ? QVariant() : value; };
    QVariantMap r{{u"ID"_s, ++parazit_},
                  {u"HASTA_ID"_s, p.id},
                  {u"PARAZIT_TANIM_ID"_s, s.item + 1},
                  {u"TARIH"_s, s.day},
                  {u"PERSONEL_ID"_s, full(staffId())},
                  {u"ACIKLAMA"_s, full(maybe(40, rng_.pick(lists().parasiteNotes)))},
                  {u"SONUC"_s, s.pending ? kBekliyor : kYapildi},
                  {u"SONRAKI_ISLEM"_s, s.gap > 0 ? QVariant(s.gap) : QVariant()},
                  {u"ONCEKI_PARAZIT_ID"_s, s.previous ? QVariant(s.previous) : QVariant()}};
    stamp(r, add, !s.pending && s.previous ? s.day : QDate());
    sink_(u"PARAZIT_KARTI"_s, r);
}

void PatientWriter::muayene(const Patient& p, const Step& s, const QVariantMap& add) {
    const Lists& l = lists();
    const defs::SpeciesDef& sp = defs::species[p.species];
    const auto full = [&](const QVariant& v) { return s.pending ? QVariant() : v; };
    // A follow-up exam always gets examination kind ID 2; other exams draw any kind.
    const int kind = s.previous ? 2 : rng_.between(1, count(defs::examKinds));
    QVariantMap r{{u"ID"_s, ++muayene_},
                  {u"HASTA_ID"_s, p.id},
                  {u"TARIH"_s, s.day},
                  {u"PERSONEL_ID"_s, full(staffId())},
                  {u"MUAYENE_SEKLI"_s, full(kind)},
                  {u"MUAYENE_NEDENI"_s, full(rng_.pick(l.reasons))},
                  {u"TESHIS"_s, full(rng_.pick(l.diagnoses))},
                  {u"UYGULANAN_TEDAVI"_s, full(rng_.pick(l.treatments))},
                  {u"BOY"_s, full(measure(50, p.height * 0.97, p.height * 1.03))},
                  {u"KILO"_s, full(QVariant(cents(p.weight * rng_.real(0.93, 1.07))))},
                  {u"ATES"_s, full(measure(90, sp.tempLo, sp.tempHi + 0.8))},
                  {u"NABIZ"_s, full(measure(80, sp.pulseLo, sp.pulseHi))},
                  {u"SOLUNUM"_s, full(measure(70, sp.breathLo, sp.breathHi))},
                  {u"GOVDE_GENISLIGI"_s, full(measure(25, p.height * 0.4, p.height * 0.6))},
                  {u"SONRAKI_MUAYENE"_s, s.gap > 0 ? QVariant(s.gap) : QVariant()},
                  {u"ONCEKI_MUAYENE_ID"_s, s.previous ? QVariant(s.previous) : QVariant()},
                  {u"GERCEKLESME"_s, s.pending ? kBekliyor : kYapildi}};
    // A done follow-up was added with its predecessor and changed on its own day.
    stamp(r, add, !s.pending && s.previous ? s.day : QDate());
    sink_(u"MUAYENE"_s, r);
}

// One record that plans nothing; a prescription may take two rows of the budget.
void PatientWriter::single(const Patient& p, QDate day, int& budget) {
    // The roll splits 30% exams, 20% lab, 25% prescriptions, 7% operations and 18% consumables.
    const int roll = rng_.between(0, 99);
    // Prescriptions are handled first and return early because they lower the budget themselves,
    // once per drug row.
    if (roll >= 50 && roll < 75) {
        prescription(p, day, budget);
        return;
    }
    // A lone exam has no predecessor and no gap, so it plans nothing and gets a fresh stamp.
    if (roll < 30)
        muayene(p, {0, day, 0, 0, false}, added(day));
    else if (roll < 50)
        labRow(p, day);
    else if (roll < 82)
        operationRow(p, day);
    else
        consumableRow(p, day);
    --budget;
}

void PatientWriter::labRow(const Patient& p, QDate day) {
    const Lists& l = lists();
    const int test = l.labTestsOf[p.species][rng_.between(0, int(l.labTestsOf[p.species].size()) - 1)];
    const defs::LabTestDef& t = defs::labTests[test];
    QVariant number, text, verdict;
    // A numeric value is drawn from 70% of the low limit to 130% of the high one, so results
    // outside the range occur; e.g. with limits 5 and 10 a value of 4.2 gives DÜŞÜK.
    if (t.lo <= t.hi) {
        const double v = cents(rng_.real(t.lo * 0.7, t.hi * 1.3));
        number = v;
        verdict = v < t.lo ? u"DÜŞÜK"_s : v > t.hi ? u"YÜKSEK"_s : u"NORMAL"_s;
    } else if (rng_.chance(90)) {
        text = str(t.expected);
        verdict = u"NORMAL"_s;
    } else {
        text = u"Pozitif"_s;
    }
    // A verdict is dropped 5% of the time on top of the NULL above, so SONUC may be empty for any
    // test.
    QVariantMap r{{u"ID"_s, ++tahlil_},
                  {u"HASTA_ID"_s, p.id},
                  {u"TAHLIL_TANIM_ID"_s, test + 1},
                  {u"TARIH"_s, day},
                  {u"TAHLIL_DEGER_SAYISAL"_s, number},
                  {u"TAHLIL_DEGER_KAREKTER"_s, text},
                  {u"SONUC"_s, rng_.chance(95) ? verdict : QVariant()},
                  {u"ACIKLAMA"_s, maybe(30, rng_.pick(l.labNotes))},
                  {u"RESIM"_s, QVariant()}};
    const QVariantMap add = added(day);
    // 15% of lab rows count as edited on the same day they were added.
    stamp(r, add, rng_.chance(15) ? day : QDate());
    sink_(u"TAHLIL_KARTI"_s, r);
}

// One or two drugs under one prescription number.
void PatientWriter::prescription(const Patient& p, QDate day, int& budget) {
    const Lists& l = lists();
    // The number is the day's year, a slash and a counter padded to six digits that runs across
    // all years, so the 17th prescription reads YYYY/000017.
    const QString number =
        QString::number(day.year()) + u'/' + QString::number(++recete_).rightJustified(6, u'0');
    const int vet = staffId();
    const QVariantMap add = added(day);
    // All drug rows of one prescription share the number, the vet, the day and one audit stamp.
    const int drugs = budget >= 2 && rng_.chance(35) ? 2 : 1;
    for (int i = 0; i < drugs; ++i) {
        // Low doses and the usual schedules are the common ones.
        const int low = rng_.between(0, 3);
        // The minimum of two draws leans toward low values and never exceeds the first draw, so
        // only the first four doses, "1B" to "4B", can appear.
        const int dose = std::min(low, rng_.between(0, 8));
        static const int usual[] = {0, 1, 2, 4, 5, 8}; // 1x1 1x2 1x3 2x1 2x2 3x1
        // 70% of uses come from the usual schedules; the rest may be any of the 32 usage strings.
        const int use = rng_.chance(70) ? usual[rng_.between(0, count(usual) - 1)]
                                        : rng_.between(0, int(l.usage.size()) - 1);
        QVariantMap r{{u"ID"_s, ++ilac_},
                      {u"HASTA_ID"_s, p.id},
                      {u"ILAC_TANIM_ID"_s, rng_.between(1, count(defs::drugs))},
                      {u"TARIH"_s, day},
                      {u"RECETE_NO"_s, number},
                      {u"PERSONEL_ID"_s, vet},
                      {u"ILAC_DOZU"_s, l.doses.items[dose]},
                      {u"KULLANIM_SEKLI"_s, l.usage[use]},
                      {u"ACIKLAMA"_s, maybe(50, rng_.pick(l.prescriptionNotes))}};
        stamp(r, add, QDate());
        sink_(u"ILAC_KARTI"_s, r);
        // Each drug row costs one row of the caller's budget, which is passed by reference.
        --budget;
    }
}

void PatientWriter::operationRow(const Patient& p, QDate day) {
    // The draw starts at index 2, so the first two operation definitions are never chosen at
    // random.
    int op = rng_.between(2, count(defs::operations) - 1);
    // A neutered patient gets the spay or castration operation matching its sex 60% of the time;
    // the DİŞİ suffix matches both female sexes.
    if (p.sex.startsWith(u"KISIR"_s) && rng_.chance(60))
        op = p.sex.endsWith(u"DİŞİ"_s) ? defs::spayOperation : defs::castrationOperation;
    else if (op == defs::caesareanOperation && !p.sex.endsWith(u"DİŞİ"_s))
        op = count(defs::operations) - 1;
    QVariantMap r{
        {u"ID"_s, ++operasyon_},           {u"HASTA_ID"_s, p.id},
        {u"OPERASYON_TANIM_ID"_s, op + 1}, {u"TARIH"_s, day},
        {u"PERSONEL_ID"_s, staffId()},     {u"ACIKLAMA"_s, maybe(70, rng_.pick(lists().operationNotes))}};
    const QVariantMap add = added(day);
    stamp(r, add, rng_.chance(30) ? day : QDate());
    sink_(u"OPERASYON_KARTI"_s, r);
}

void PatientWriter::consumableRow(const Patient& p, QDate day) {
    const int item = rng_.between(0, count(defs::consumables) - 1);
    const defs::ConsumableDef& c = defs::consumables[item];
    // A narrow range (span up to 10) gives a whole amount, e.g. 1 to 5 gives one of 1..5; a wider
    // range gives a two-decimal amount.
    const double amount =
        c.hi - c.lo <= 10 ? double(rng_.between(int(c.lo), int(c.hi))) : cents(rng_.real(c.lo, c.hi));
    QVariantMap r{{u"ID"_s, ++smlz_},    {u"SMLZ_TANIM_ID"_s, item + 1},
                  {u"HASTA_ID"_s, p.id}, {u"TARIH"_s, day},
                  {u"OLCU"_s, amount},   {u"ACIKLAMA"_s, maybe(40, rng_.pick(lists().consumableNotes))}};
    stamp(r, added(day), QDate());
    sink_(u"SMLZ_KARTI"_s, r);
}

void PatientWriter::documents(const Patient& p) {
    const int files = rng_.between(1, 2);
    for (int i = 0; i < files; ++i) {
        const auto& doc = words::documents[rng_.between(0, count(words::documents) - 1)];
        const QString type = str(doc[0]);
        // The extension follows the type's prefix: JPEG gives jpg, PDF gives pdf and any other
        // type gives odt.
        const QString ext = type.startsWith(u"JPEG"_s)  ? u"jpg"_s
                            : type.startsWith(u"PDF"_s) ? u"pdf"_s
                                                        : u"odt"_s;
        const QDate day = rng_.dayIn(p.registered, p.end);
        // Each document entry provides the type in column 0, the file stem in column 1 and the
        // description in column 2; the path adds the patient ID and the day as yyyyMMdd.
        sink_(u"DOSYALAR"_s,
              QVariantMap{{u"ID"_s, ++dosya_},
                          {u"HASTA_ID"_s, p.id},
                          {u"TARIH"_s, day},
                          {u"DOSYA_TIPI"_s, type},
                          {u"ACIKLAMA"_s, str(doc[2])},
                          {u"DOSYA_YOLU"_s, u"/home/klinik/Belgeler/Hastalar/"_s + QString::number(p.id) +
                                                u'/' + str(doc[1]) + u'_' + day.toString(u"yyyyMMdd"_s) +
                                                u'.' + ext}});
    }
}

} // namespace

LastIds generateCatalogues(const RowSink& sink) {
    LastIds last;
    // Name pointers are gathered from the species and breed structs so that namesTable can handle
    // them like the plain name arrays.
    QList<const char*> species;
    for (const auto& s : defs::species)
        species.append(s.name);
    QList<const char*> breeds;
    for (const auto& b : defs::breeds)
        breeds.append(b.name);
    // Row order matters only within a table: each table's IDs follow its defs array order,
    // matching the zero-based indices plus 1 used in patient rows.
    namesTable(sink, u"TUR"_s, species.constData(), int(species.size()), last);
    namesTable(sink, u"IRK"_s, breeds.constData(), int(breeds.size()), last);
    namesTable(sink, u"RENK"_s, defs::colours, count(defs::colours), last);
    namesTable(sink, u"HASTA_TIPI"_s, defs::patientTypes, count(defs::patientTypes), last);
    namesTable(sink, u"MUAYENE_SEKLI"_s, defs::examKinds, count(defs::examKinds), last);
    staffTable(sink, last);
    vaccineTables(sink, last);
    labTable(sink, last);
    treatmentTables(sink, last);
    return last;
}

LastIds generatePatients(const RowSink& sink, const Scale& scale, QDate today, unsigned seed) {
    PatientWriter writer(sink, today, scale.pending, seed);
    // A second stream, seeded from a value derived from seed, draws only the budgets, so the
    // writer's own draws keep their order whatever the budgets are.
    Rng sizes(seed ^ 0x9e3779b9u);
    // A negative per-patient setting becomes 0, giving budgets of 0 and patients with only their
    // HASTA row and perhaps documents.
    const int per = std::max(0, scale.clinicalPerPatient);
    for (int i = 0; i < scale.patients; ++i)
        writer.patient(sizes.between(per / 2, per + per / 2));
    if (scale.longHistoryRows > 0)
        writer.longHistoryPatient(scale.longHistoryRows);
    return writer.lastIds();
}

QStringList auditNames() {
    // These are the same names added and stamp pick for EKLEYEN and DUZENLEYEN, so callers can
    // list every audit user that can appear.
    return lists().users.items;
}

} // namespace demo
