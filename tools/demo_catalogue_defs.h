/*
 * Fixed tables of demonstration catalogue data: species with their share of patients and
 * measurement ranges, breeds, colours, patient and exam kinds, staff, vaccines, parasite products,
 * lab tests, drugs, operations and consumables. Breeds and lab tests name their species by index
 * into species, while vaccines and parasite products use a SpeciesBit mask. The order of species
 * therefore has to agree with both the indices and the bit values. Every table is an inline
 * constexpr array of plain structs holding string literals, so each has a single definition
 * however often the header is included.
 */
#pragma once

// Catalogue contents of the demonstration data (UTF-8). Only demo_data.cpp includes this.
// Species are referred to by bit (1 << index into species) so that breeds, vaccines,
// parasite products and lab tests fit the patient they are used on.

namespace demo::defs {

// Each bit is 1 << index into species, so Kedi at index 0 is 1 and Hamster at index 4 is 16.
// Memeli is 27, every species except Kuş (4), and Hepsi is 31, all five.
enum SpeciesBit {
    Kedi = 1,
    Kopek = 2,
    Kus = 4,
    Tavsan = 8,
    Hamster = 16,
    Memeli = 1 | 2 | 8 | 16,
    Hepsi = 31
};

// Each Lo/Hi pair is a range for one measurement of an animal of that species.
struct SpeciesDef {
    const char* name;
    // The five shares add up to 100 (45 + 40 + 7 + 5 + 3).
    int share;                 // percent of patients
    double weightLo, weightHi; // kg
    double heightLo, heightHi; // cm
    double tempLo, tempHi;
    int pulseLo, pulseHi;
    int breathLo, breathHi;
    int lifeYears;
};

// Reordering these entries changes every breed and lab-test index and breaks the SpeciesBit
// values.
inline constexpr SpeciesDef species[] = {
    {"Kedi", 45, 2.5, 7.0, 20, 30, 38.0, 39.2, 140, 220, 20, 30, 18},
    {"Köpek", 40, 3.0, 45.0, 20, 75, 37.5, 39.2, 60, 140, 10, 30, 15},
    {"Kuş", 7, 0.03, 0.5, 10, 35, 40.0, 42.0, 200, 400, 20, 60, 12},
    {"Tavşan", 5, 1.0, 3.0, 15, 30, 38.5, 40.0, 130, 300, 30, 60, 9},
    {"Hamster", 3, 0.08, 0.2, 5, 12, 36.0, 38.0, 250, 450, 35, 130, 3},
};

struct BreedDef {
    const char* name;
    // A plain index, unlike the masks that vaccines and parasite products carry.
    int species; // index into species
    // Set on Tekir and Sokak Kedisi among cats and on Melez among dogs.
    bool mixed;
};

// Grouped by species in index order: 8 cat, 12 dog, 4 bird, 3 rabbit and 3 hamster breeds.
inline constexpr BreedDef breeds[] = {
    {"Tekir", 0, true},
    {"Van Kedisi", 0, false},
    {"Ankara Kedisi", 0, false},
    {"British Shorthair", 0, false},
    {"Scottish Fold", 0, false},
    {"İran Kedisi", 0, false},
    {"Siyam", 0, false},
    {"Sokak Kedisi", 0, true},
    {"Kangal", 1, false},
    {"Golden Retriever", 1, false},
    {"Labrador Retriever", 1, false},
    {"Alman Kurdu", 1, false},
    {"Akbaş", 1, false},
    {"Pug", 1, false},
    {"Sibirya Kurdu (Husky)", 1, false},
    {"Poodle", 1, false},
    {"Beagle", 1, false},
    {"Chihuahua", 1, false},
    {"Maltese Terrier", 1, false},
    {"Melez", 1, true},
    {"Muhabbet Kuşu", 2, false},
    {"Kanarya", 2, false},
    {"Sultan Papağanı", 2, false},
    {"Jako Papağanı", 2, false},
    {"Hollanda Lop", 3, false},
    {"Aslan Baş", 3, false},
    {"Angora Tavşanı", 3, false},
    {"Suriye Hamsterı", 4, false},
    {"Rus Cüce Hamsterı", 4, false},
    {"Roborovski Hamsterı", 4, false},
};

inline constexpr const char* colours[] = {
    "Siyah", "Beyaz",   "Sarı",      "Gri",   "Kahverengi", "Tekir",  "Siyah-Beyaz",
    "Krem",  "Turuncu", "Üç Renkli", "Yeşil", "Mavi",       "Kırçıl", "Altın Sarısı",
};

inline constexpr const char* patientTypes[] = {
    "Sürekli Müşteri", "Yeni Müşteri", "Barınak Hayvanı", "Sokak Hayvanı", "Anlaşmalı Kurum",
};

inline constexpr const char* examKinds[] = {
    "Genel Muayene",      "Kontrol Muayenesi",        "Acil Muayene",         "Ev Ziyareti",
    "Aşı Öncesi Muayene", "Ameliyat Sonrası Kontrol", "Dermatolojik Muayene",
};

struct StaffDef {
    const char* name;
    const char* homePhone;
    const char* gsm;
    const char* email;
    const char* address;
};

// The first four are veterinarians and perform the clinical records.
inline constexpr StaffDef staff[] = {
    {"Elif Kaya", "0216 345 12 10", "0532 411 23 45", "elif.kaya@ornekklinik.com.tr",
     "Moda Cad. No: 12 D: 3 Kadıköy / İstanbul"},
    {"Murat Demir", "0216 330 44 21", "0533 512 78 90", "murat.demir@ornekklinik.com.tr",
     "Fenerbahçe Mah. Kalamış Sok. No: 7 Kadıköy / İstanbul"},
    {"Zeynep Arslan", "0216 418 09 33", "0542 623 11 02", "zeynep.arslan@ornekklinik.com.tr",
     "Altunizade Mah. Çiçek Sok. No: 4 Üsküdar / İstanbul"},
    {"Burak Çelik", "0216 575 62 84", "0505 734 56 18", "burak.celik@ornekklinik.com.tr",
     "Bostancı Mah. Şehit Er Ali Sok. No: 21 Kadıköy / İstanbul"},
    {"Selin Aydın", "0216 302 77 45", "0544 845 90 27", "selin.aydin@ornekklinik.com.tr",
     "Göztepe Mah. Ihlamur Sok. No: 9 Kadıköy / İstanbul"},
    {"Okan Şahin", "0216 471 58 60", "0555 956 34 71", "okan.sahin@ornekklinik.com.tr",
     "Acıbadem Mah. Lale Sok. No: 15 Üsküdar / İstanbul"},
};
// Counts entries from the start of staff, so it must not exceed the six entries there.
inline constexpr int veterinarians = 4;

struct VaccineDef {
    const char* name;
    // Days until the next dose. For example, 21 for the dog puppy dose and 365 for the yearly
    // vaccines.
    int repeatDays;
    // For example, Kedi | Kopek is 3, so the first vaccine fits cats and dogs only.
    int species; // SpeciesBit mask
    const char* maker;
    const char* trade;
    const char* note;
};

// Every species except Kuş and Hamster has at least one vaccine here.
inline constexpr VaccineDef vaccines[] = {
    {"Kuduz Aşısı", 365, Kedi | Kopek, "Anadolu Veteriner Biyolojik", "Rabivak",
     "Yasal zorunlu aşı. Yılda bir tekrarlanır."},
    {"Karma Aşı (DHPPi+L)", 365, Kopek, "Ege Vet Farma", "Kombivak DHPPi-L",
     "Gençlik hastalığı, hepatit, parvovirüs, parainfluenza ve leptospiroza karşı."},
    {"Karma Aşı Yavru Dozu", 21, Kopek, "Ege Vet Farma", "Kombivak Puppy",
     "Yavrularda 6-8. haftadan itibaren üç hafta arayla."},
    {"Bronşin (Kennel Cough) Aşısı", 180, Kopek, "Marmara Hayvan Sağlığı", "Bronkovak",
     "Pansiyon ve eğitim öncesi önerilir."},
    {"Corona Aşısı", 365, Kopek, "Marmara Hayvan Sağlığı", "Koronavak K",
     "Karma aşı ile aynı gün yapılabilir."},
    {"Kedi Karma Aşısı (FVRCP)", 365, Kedi, "Ege Vet Farma", "Felivak Tri",
     "Rinotrakeit, calici ve panlökopeniye karşı."},
    {"Kedi Karma Yavru Dozu", 28, Kedi, "Ege Vet Farma", "Felivak Junior",
     "Yavrularda 8. haftadan itibaren dört hafta arayla."},
    {"Lösemi (FeLV) Aşısı", 365, Kedi, "Anadolu Veteriner Biyolojik", "Leukovak",
     "Aşı öncesi FeLV testi negatif olmalı."},
    {"Tavşan RHD Aşısı", 365, Tavsan, "Marmara Hayvan Sağlığı", "Kunivak RHD",
     "Viral hemorajik hastalığa karşı."},
};

struct ParasiteDef {
    const char* name;
    int repeatDays;
    // A SpeciesBit mask. Memeli (27) gives the first product to every species but birds, and the
    // last product goes to Kuş alone.
    int species;
    const char* note;
};

inline constexpr ParasiteDef parasites[] = {
    {"İç Parazit Tableti", 90, Memeli, "Yuvarlak ve şerit kurtlara karşı, kiloya göre doz."},
    {"Dış Parazit Damlası", 30, Kedi | Kopek, "Pire ve keneye karşı, ense bölgesine damlatılır."},
    {"Dış Parazit Tasması", 180, Kedi | Kopek, "Altı ay etkili, suya dayanıklı."},
    {"Kalp Kurdu Koruması", 30, Kopek, "Sivrisinek mevsiminde aylık uygulanır."},
    {"Tenya Tedavisi", 90, Kedi | Kopek, "Tek doz tablet."},
    {"Kuş Akarı Spreyi", 30, Kus, "Kafes ve tüylere uzaktan püskürtülür."},
};

// A test with an expected text has no reference range (lo > hi marks that).
struct LabTestDef {
    const char* name;
    // Because this is an index, one test is repeated for each species it applies to, with its own
    // range. For example, "Lökosit (WBC)" appears for indices 0, 1 and 3.
    int species; // index into species
    // The entries with lo 1 and hi 0 are exactly those that carry an expected text ("Negatif") and
    // a null unit.
    double lo, hi;
    const char* expected;
    const char* unit;
    const char* note;
};

// Grouped by species index. Each of the five species has at least one test, and the hamster only
// the stool test.
inline constexpr LabTestDef labTests[] = {
    {"Lökosit (WBC)", 0, 5.5, 19.5, nullptr, "10^9/L", "Hemogram"},
    {"Hematokrit (HCT)", 0, 30, 45, nullptr, "%", "Hemogram"},
    {"Kreatinin", 0, 0.8, 2.4, nullptr, "mg/dL", "Böbrek fonksiyonu"},
    {"Üre (BUN)", 0, 16, 36, nullptr, "mg/dL", "Böbrek fonksiyonu"},
    {"Glukoz", 0, 71, 159, nullptr, "mg/dL", "Açlık kan şekeri"},
    {"FIV Testi", 0, 1, 0, "Negatif", nullptr, "Hızlı test kiti"},
    {"FeLV Testi", 0, 1, 0, "Negatif", nullptr, "Hızlı test kiti"},
    {"Lökosit (WBC)", 1, 6.0, 17.0, nullptr, "10^9/L", "Hemogram"},
    {"Hematokrit (HCT)", 1, 37, 55, nullptr, "%", "Hemogram"},
    {"Kreatinin", 1, 0.5, 1.8, nullptr, "mg/dL", "Böbrek fonksiyonu"},
    {"ALT", 1, 10, 125, nullptr, "U/L", "Karaciğer fonksiyonu"},
    {"Glukoz", 1, 74, 143, nullptr, "mg/dL", "Açlık kan şekeri"},
    {"Parvovirüs Hızlı Testi", 1, 1, 0, "Negatif", nullptr, "Dışkı örneğinden"},
    {"Leishmania Testi", 1, 1, 0, "Negatif", nullptr, "Serolojik test"},
    {"Dışkı Muayenesi", 2, 1, 0, "Negatif", nullptr, "Parazit yumurtası aranır"},
    {"Psittakoz Testi", 2, 1, 0, "Negatif", nullptr, "PCR"},
    {"Lökosit (WBC)", 3, 5.0, 12.0, nullptr, "10^9/L", "Hemogram"},
    {"Dışkı Muayenesi", 3, 1, 0, "Negatif", nullptr, "Parazit yumurtası aranır"},
    {"Dışkı Muayenesi", 4, 1, 0, "Negatif", nullptr, "Parazit yumurtası aranır"},
};

struct DrugDef {
    const char* name;
    const char* maker;
    const char* active;
    const char* area;
    const char* use;
    const char* warnings;
};

// Unlike vaccines and parasite products, a drug carries no species field.
inline constexpr DrugDef drugs[] = {
    {"Amoksisilin Klavulanat 250 mg Tablet", "Anadolu Veteriner İlaç", "Amoksisilin, klavulanik asit",
     "Deri, solunum ve idrar yolu enfeksiyonları.", "Kilogram başına 12,5 mg, günde iki kez.",
     "Penisilin alerjisi olanlarda kullanılmaz."},
    {"Enrofloksasin 50 mg Tablet", "Ege Vet Farma", "Enrofloksasin", "Bakteriyel enfeksiyonlar.",
     "Kilogram başına 5 mg, günde bir kez.", "Büyüme çağındaki yavrularda kullanılmaz."},
    {"Meloksikam Oral Süspansiyon", "Marmara Hayvan Sağlığı", "Meloksikam", "Ağrı ve yangı.",
     "İlk gün kilogram başına 0,2 mg, sonra 0,1 mg.", "Böbrek yetmezliğinde dikkatli kullanılmalı."},
    {"Prednizolon 5 mg Tablet", "Anadolu Veteriner İlaç", "Prednizolon", "Alerjik ve yangısal durumlar.",
     "Doz azaltılarak kesilir.", "Uzun süreli kullanımda kontrol gerekir."},
    {"Metronidazol 250 mg Tablet", "Ege Vet Farma", "Metronidazol", "İshal ve protozoon enfeksiyonları.",
     "Kilogram başına 15 mg, günde iki kez.", "Gebelerde kullanılmaz."},
    {"Famotidin 20 mg Tablet", "Marmara Hayvan Sağlığı", "Famotidin", "Mide koruyucu.",
     "Kilogram başına 0,5 mg, günde bir kez.", "Yan etkisi azdır."},
    {"Furosemid 40 mg Tablet", "Anadolu Veteriner İlaç", "Furosemid", "Ödem ve kalp yetmezliği.",
     "Hekimin belirlediği dozda.", "Su tüketimi takip edilmeli."},
    {"Sefaleksin 500 mg Kapsül", "Ege Vet Farma", "Sefaleksin", "Deri ve yumuşak doku enfeksiyonları.",
     "Kilogram başına 20 mg, günde iki kez.", "Sefalosporin alerjisinde kullanılmaz."},
    {"Otik Kulak Damlası", "Marmara Hayvan Sağlığı", "Gentamisin, betametazon, klotrimazol",
     "Dış kulak iltihabı.", "Her kulağa günde iki kez beş damla.", "Kulak zarı delikse kullanılmaz."},
    {"Göz Damlası (Tobramisin)", "Anadolu Veteriner İlaç", "Tobramisin", "Bakteriyel göz enfeksiyonları.",
     "Günde dört kez birer damla.", "Şişe ağzı göze değdirilmemeli."},
};

struct OperationDef {
    const char* name;
    const char* note;
};

inline constexpr OperationDef operations[] = {
    {"Kısırlaştırma (Ovariohisterektomi)", "Dişilerde rahim ve yumurtalıkların alınması."},
    {"Kastrasyon", "Erkeklerde testislerin alınması."},
    {"Diş Taşı Temizliği", "Genel anestezi altında ultrasonik temizlik."},
    {"Tümör Eksizyonu", "Kitle çıkarılır, örnek patolojiye gönderilir."},
    {"Kırık Tespiti (Osteosentez)", "Plak ya da çivi ile kemik tespiti."},
    {"Sezaryen", "Güç doğumda cerrahi doğum."},
    {"Yabancı Cisim Çıkarılması", "Mide ya da bağırsaktan yabancı cisim alınması."},
    {"Yara Dikişi", "Yara temizlenip dikilir."},
};
// Indices into operations: 0 is spaying, 1 castration and 5 the caesarean. They must move with the
// table if it is reordered.
inline constexpr int spayOperation = 0;
inline constexpr int castrationOperation = 1;
inline constexpr int caesareanOperation = 5;

struct ConsumableDef {
    const char* name;
    const char* unit;
    // The usual quantity in the entry's unit. Elizabet Yakalık is always 1, and Batikon ranges
    // from 10 to 100 ml.
    double lo, hi; // usual quantity
    const char* note;
};

// Units differ per entry (Adet, Paket, Şişe, ml and others), so lo and hi compare only within one
// entry.
inline constexpr ConsumableDef consumables[] = {
    {"Enjektör 2,5 ml", "Adet", 1, 3, "Tek kullanımlık."},
    {"Enjektör 5 ml", "Adet", 1, 3, "Tek kullanımlık."},
    {"Steril Gazlı Bez", "Paket", 1, 4, "10'lu paket."},
    {"Serum Fizyolojik 500 ml", "Şişe", 1, 2, "İzotonik sodyum klorür."},
    {"İV Kateter 22G", "Adet", 1, 2, "Damar yolu için."},
    {"Cerrahi İplik", "Adet", 1, 3, "Emilebilir."},
    {"Muayene Eldiveni", "Çift", 1, 6, "Pudrasız."},
    {"Elastik Bandaj", "Rulo", 1, 2, "10 cm genişlik."},
    {"Elizabet Yakalık", "Adet", 1, 1, "Yara yalamayı önlemek için."},
    {"Ringer Laktat 500 ml", "Şişe", 1, 2, "Sıvı tedavisi."},
    {"Batikon Solüsyon", "ml", 10, 100, "Antiseptik."},
};

} // namespace demo::defs
