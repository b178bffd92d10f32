/*
 * Read-only pools of Turkish demonstration text: names for animals, people and organisations,
 * pieces of postal addresses, e-mail domains, and stock sentences for feeding, history and
 * clinical notes. Every pool is a flat array of string literals, except districts and documents,
 * whose rows hold three strings each. Because the arrays are inline constexpr, each has one
 * definition however many files include the header, and its length is fixed at compile time, so
 * std::size yields the count to index with. The strings are UTF-8 bytes, so std::strlen counts
 * bytes rather than letters: ş, ı, ğ, ç, ö and ü each take two bytes.
 */
#pragma once

// Word lists of the demonstration data (UTF-8). Only demo_data.cpp includes this.

namespace demo::words {

// 80 names in 8 rows of 10, Turkish and English mixed. No species is attached to any entry.
inline constexpr const char* animalNames[] = {
    "Karabaş", "Pamuk",  "Minnoş",   "Boncuk", "Zeytin",  "Duman",  "Tarçın", "Fıstık",  "Maviş",   "Paşa",
    "Sarman",  "Tekir",  "Cesur",    "Lokum",  "Şeker",   "Bal",    "Çakıl",  "Kömür",   "Limon",   "Mırmır",
    "Fındık",  "Badem",  "Kuki",     "Mia",    "Luna",    "Max",    "Rocky",  "Leo",     "Bulut",   "Kartopu",
    "Gofret",  "Pırtık", "Şans",     "Zeus",   "Aslan",   "Kont",   "Reis",   "Efe",     "Tosun",   "Benek",
    "Misket",  "Nazlı",  "Prenses",  "Cici",   "Sütlaç",  "Kahve",  "Mocha",  "Oscar",   "Simba",   "Nala",
    "Toprak",  "Yumoş",  "Kıvırcık", "Çıtır",  "Pofuduk", "Ponçik", "Susam",  "Haşhaş",  "Karamel", "Nane",
    "Tontiş",  "Mavi",   "Sultan",   "Hayta",  "Kuzey",   "Poyraz", "Rüzgar", "Yıldız",  "Ay",      "Güneş",
    "Lucky",   "Bella",  "Charlie",  "Daisy",  "Coco",    "Pati",   "Tombi",  "Cimcime", "Kekik",   "Zilli",
};

// 30 entries, the same count as femaleFirstNames, so a single index range 0..29 fits both lists.
inline constexpr const char* maleFirstNames[] = {
    "Mehmet", "Mustafa", "Ahmet", "Ali",    "Hüseyin", "Hasan",  "İbrahim", "Murat", "Ömer",   "Emre",
    "Yusuf",  "Burak",   "Kemal", "Serkan", "Oğuz",    "Can",    "Barış",   "Tolga", "Cem",    "Gökhan",
    "Uğur",   "Şahin",   "Erdem", "Onur",   "İsmail",  "Tuncay", "Volkan",  "Kerem", "Çağlar", "Sinan",
};

// Kept apart from maleFirstNames, with the same length of 30.
inline constexpr const char* femaleFirstNames[] = {
    "Ayşe",  "Fatma", "Emine", "Hatice", "Zeynep", "Elif",   "Merve", "Özlem", "Selin", "Gül",
    "Esra",  "Derya", "Büşra", "Şule",   "Gizem",  "Deniz",  "Ebru",  "İpek",  "Nur",   "Sibel",
    "Canan", "Pınar", "Tuğba", "Çiğdem", "Aslı",   "Melike", "Şeyma", "Hülya", "Gökçe", "İrem",
};

// 40 surnames in 5 rows of 8. Several also appear in other pools (Can and Şahin among male first
// names; Bulut, Yıldız, Aslan and Güneş among animal names), so the lists overlap.
inline constexpr const char* lastNames[] = {
    "Yılmaz",  "Kaya",     "Demir",  "Şahin",  "Çelik", "Yıldız",  "Yıldırım", "Öztürk",
    "Aydın",   "Özdemir",  "Arslan", "Doğan",  "Kılıç", "Aslan",   "Çetin",    "Kara",
    "Koç",     "Kurt",     "Özkan",  "Şimşek", "Polat", "Özcan",   "Korkmaz",  "Çakır",
    "Erdoğan", "Yavuz",    "Can",    "Acar",   "Güneş", "Aksoy",   "Tekin",    "Ünal",
    "Bulut",   "Gündoğdu", "Işık",   "Uçar",   "Güler", "Bozkurt", "Ekinci",   "Karakaya",
};

// Six organisation titles, with any legal-form abbreviation kept inside the string itself.
inline constexpr const char* companyTitles[] = {
    "Patiler Hayvan Barınağı Derneği", "Mavi Kanat Pet Shop Ltd. Şti.", "Yeşilvadi Çiftliği",
    "Dostlar Köpek Eğitim Merkezi",    "Güvenlik Hizmetleri A.Ş.",      "Belediye Hayvan Bakımevi",
};

// District, province and telephone area code.
inline constexpr const char* districts[][3] = {
    {"Kadıköy", "İstanbul", "0216"},  {"Beşiktaş", "İstanbul", "0212"},  {"Üsküdar", "İstanbul", "0216"},
    {"Bakırköy", "İstanbul", "0212"}, {"Şişli", "İstanbul", "0212"},     {"Maltepe", "İstanbul", "0216"},
    {"Çankaya", "Ankara", "0312"},    {"Keçiören", "Ankara", "0312"},    {"Yenimahalle", "Ankara", "0312"},
    {"Karşıyaka", "İzmir", "0232"},   {"Bornova", "İzmir", "0232"},      {"Konak", "İzmir", "0232"},
    {"Nilüfer", "Bursa", "0224"},     {"Osmangazi", "Bursa", "0224"},    {"Muratpaşa", "Antalya", "0242"},
    {"Konyaaltı", "Antalya", "0242"}, {"Tepebaşı", "Eskişehir", "0222"}, {"Selçuklu", "Konya", "0332"},
    {"Ortahisar", "Trabzon", "0462"}, {"Seyhan", "Adana", "0322"},       {"Bodrum", "Muğla", "0252"},
    {"Merkez", "Sivas", "0346"},      {"İpekyolu", "Van", "0432"},       {"Atakum", "Samsun", "0362"},
};

// 15 neighbourhood names, each ending in the abbreviation Mah. None is linked to a row of
// districts, so any neighbourhood can go with any district.
inline constexpr const char* neighbourhoods[] = {
    "Atatürk Mah.",         "Cumhuriyet Mah.", "Yenişehir Mah.",   "Bahçelievler Mah.", "Fatih Mah.",
    "Gazi Osman Paşa Mah.", "İnönü Mah.",      "Mimar Sinan Mah.", "Çamlık Mah.",       "Güzelyalı Mah.",
    "Koşuyolu Mah.",        "Esentepe Mah.",   "Barbaros Mah.",    "Şirinevler Mah.",   "Yıldıztepe Mah.",
};

// 16 street names ending in Cad., Sok. or Bulvarı. Like the neighbourhoods, they are independent
// of the districts table.
inline constexpr const char* streets[] = {
    "Cumhuriyet Cad.",   "İstiklal Cad.", "Gül Sok.",         "Lale Sok.",
    "Menekşe Sok.",      "Papatya Sok.",  "Atatürk Bulvarı",  "Zübeyde Hanım Cad.",
    "Çınar Sok.",        "Ihlamur Sok.",  "Söğüt Sok.",       "Bağdat Cad.",
    "Şehit Er Ali Sok.", "Kardelen Sok.", "Öğretmenler Cad.", "Değirmen Sok.",
};

// Domain parts only, without the @ sign or any local part; there are four of them.
inline constexpr const char* emailDomains[] = {
    "ornekposta.com",
    "eposta.com.tr",
    "postakutusu.net",
    "mektup.org.tr",
};

// Seven general feeding descriptions. The two lists that follow hold three alternatives each,
// worded for birds and for small animals.
inline constexpr const char* feedings[] = {
    "Kuru mama",    "Yaş mama",
    "Ev yemeği",    "Karışık (kuru ve yaş mama)",
    "Çiğ beslenme", "Tahıl içermeyen kuru mama",
    "Diyet mama",
};

// Seed mixes, greens and pellets, with no dog or cat food among them.
inline constexpr const char* birdFeedings[] = {"Kuş yemi karışımı", "Yem ve taze sebze", "Pelet yem"};
// Hay, pellets, vegetables and grain mixes.
inline constexpr const char* smallFeedings[] = {"Kuru ot ve pelet", "Pelet ve taze sebze", "Tahıl karışımı"};

// Five microchip sites. The first two both describe the left side of the neck in different words.
inline constexpr const char* chipPlaces[] = {
    "Sol boyun", "Boyun sol tarafı", "Kürek kemikleri arası", "Sol omuz", "Ense",
};

// Seven free-text remarks on temperament, transport and home life, each a full sentence with its
// closing punctuation.
inline constexpr const char* extraNotes[] = {
    "Muayene sırasında huysuzlanıyor, dikkatli tutulmalı.",
    "Sahibi randevu saatlerine çok dikkat ediyor; hafta sonu gelmeyi tercih ediyor.",
    "Taşıma çantasında getiriliyor. Araç tutması var.",
    "Tırnak kesimi sırasında ağızlık takılması gerekiyor.",
    "Evde başka bir kedi ve bir köpek daha var.",
    "Sokaktan sahiplenildi, ilk aşıları klinikte yapıldı.",
    "Bahçeli evde yaşıyor, düzenli yürüyüşe çıkarılıyor.",
};

// Three notes about finding the animal a new home, kept separate from extraNotes.
inline constexpr const char* saleNotes[] = {
    "Sahibi yurt dışına taşınacağı için sahiplendirilecek.",
    "Yavruları sahiplendirilecek, iletişim için telefonla aranabilir.",
    "Evdeki çocuğun alerjisi nedeniyle yeni yuva aranıyor.",
};

// Seven medical-history sentences; entry 3 states that no serious illness has occurred.
inline constexpr const char* histories[] = {
    "Yavruyken parvovirüs enfeksiyonu geçirdi, tedaviyle iyileşti.",
    "Geçen yıl arka sol bacakta kırık nedeniyle ameliyat oldu. Şu an sorunsuz.",
    "Kronik kulak enfeksiyonu öyküsü var; yılda iki üç kez tekrarlıyor.",
    "Daha önce ciddi bir hastalık geçirmedi.",
    "Böbrek değerleri sınırda, altı ayda bir kontrol önerildi.",
    "Mevsimsel deri alerjisi var, bahar aylarında kaşıntı artıyor.",
    "İki yıl önce diş taşı temizliği yapıldı.",
};

// Entry 0 says the animal takes no regular medicine; each of the other four gives a product with
// its dose or frequency.
inline constexpr const char* medicines[] = {
    "Düzenli kullandığı ilaç yok.",
    "Omega 3 takviyesi, günde bir kez.",
    "Eklem destek tableti, günde bir tablet.",
    "Tiroid ilacı, sabah ve akşam yarım tablet.",
    "Probiyotik toz, mamasına karıştırılarak.",
};

// Entry 0 says there is no known allergy; each of the other four names an allergen or a drug
// sensitivity.
inline constexpr const char* allergies[] = {
    "Bilinen alerjisi yok.",          "Tavuk proteinine karşı besin alerjisi.",
    "Pire ısırığı alerjisi.",         "Penisilin grubu antibiyotiklere karşı hassasiyet.",
    "Toz ve polen alerjisi şüphesi.",
};

// Four diet instructions, each saying what to feed and what to withhold.
inline constexpr const char* diets[] = {
    "Kilo kontrolü için düşük kalorili mama.",
    "Böbrek dostu diyet mama, ara öğün verilmeyecek.",
    "Hassas mide maması, sofra artığı verilmemeli.",
    "Tahılsız mama, günde iki öğün.",
};

// Five complete clinic addresses, each holding street, number, district and province in one
// string, independent of the districts table.
inline constexpr const char* vetAddresses[] = {
    "Bağdat Cad. No: 214 Kadıköy / İstanbul",         "Tunalı Hilmi Cad. No: 58 Çankaya / Ankara",
    "Kıbrıs Şehitleri Cad. No: 102 Alsancak / İzmir", "FSM Bulvarı No: 33 Nilüfer / Bursa",
    "Işıklar Cad. No: 17 Muratpaşa / Antalya",
};

// 13 presenting complaints. Entry 5 (routine check) and entry 9 (check before vaccination) are the
// visits with no complaint.
inline constexpr const char* examReasons[] = {
    "İştahsızlık ve halsizlik",
    "İki gündür kusma",
    "İshal",
    "Kaşıntı ve tüy dökülmesi",
    "Topallama",
    "Rutin kontrol",
    "Öksürük ve hapşırma",
    "Göz akıntısı",
    "Kulak kaşıntısı ve baş sallama",
    "Aşı öncesi genel kontrol",
    "Kilo kaybı",
    "İdrar yaparken zorlanma",
    "Ağız kokusu",
};

// 11 diagnoses; entry 5 records the animal as clinically healthy. The three clinical lists have
// different lengths (13, 11, 8), so nothing in the arrays pairs a complaint with a diagnosis or
// treatment by position.
inline constexpr const char* diagnoses[] = {
    "Akut gastroenterit",
    "Otitis externa",
    "Alerjik dermatit",
    "Konjonktivit",
    "Üst solunum yolu enfeksiyonu",
    "Klinik olarak sağlıklı",
    "Diş taşı ve diş eti iltihabı",
    "Pire alerjisi dermatiti",
    "Kas zorlanması",
    "Sistit",
    "İç parazit enfestasyonu",
};

// Eight treatment sentences; entry 4 says no treatment was needed and only feeding advice was
// given.
inline constexpr const char* treatments[] = {
    "Sıvı tedavisi uygulandı, antiemetik enjeksiyon yapıldı.",
    "Kulak temizliği yapıldı, kulak damlası reçete edildi.",
    "Antihistaminik ve antibiyotik tedavisine başlandı.",
    "Göz damlası reçete edildi, üç gün sonra kontrol önerildi.",
    "Tedaviye gerek görülmedi, beslenme önerileri verildi.",
    "Ağrı kesici enjeksiyon yapıldı, bir hafta dinlenme önerildi.",
    "Antibiyotik enjeksiyonu yapıldı, bol su içirilmesi önerildi.",
    "İç parazit ilacı verildi.",
};

// Three short remarks for a vaccination row.
inline constexpr const char* vaccineNotes[] = {
    "Aşı sonrası reaksiyon gözlenmedi.",
    "Aşı yerinde hafif şişlik olabileceği sahibine anlatıldı.",
    "Aşı öncesi genel muayene normal.",
};

// Three remarks on giving an antiparasitic, covering dose by weight, spot-on use and tablets.
inline constexpr const char* parasiteNotes[] = {
    "Kilosuna göre doz ayarlandı.",
    "Ense bölgesine damlatıldı, iki gün yıkanmayacak.",
    "Tablet mamayla birlikte verildi.",
};

// Four instructions for administering a prescription.
inline constexpr const char* prescriptionNotes[] = {
    "Yemekten sonra verilecek.",
    "Aç karnına verilecek.",
    "Tedavi süresince kontrol muayenesine gelinecek.",
    "Kür tamamlanmadan kesilmeyecek.",
};

// Three post-operative remarks.
inline constexpr const char* operationNotes[] = {
    "Operasyon sorunsuz tamamlandı. On gün sonra dikiş alınacak.",
    "Genel anestezi altında yapıldı, uyanma normal.",
    "Operasyon sonrası antibiyotik ve ağrı kesici verildi.",
};

// Three notes on where a consumable was used.
inline constexpr const char* consumableNotes[] = {
    "Serum takılırken kullanıldı.",
    "Pansuman için kullanıldı.",
    "Operasyonda kullanıldı.",
};

// Three remarks for a laboratory result, the last about sampling on an empty stomach.
inline constexpr const char* labNotes[] = {
    "Değerler kontrol edildi, sahibine bilgi verildi.",
    "Bir ay sonra tekrar bakılacak.",
    "Örnek sabah aç karnına alındı.",
};

// File type description and file name stem of attached documents.
inline constexpr const char* documents[][3] = {
    {"JPEG görüntüsü", "rontgen", "Röntgen görüntüsü"},
    {"PDF belgesi", "kan_tahlili", "Dış laboratuvar kan tahlili sonucu"},
    {"PDF belgesi", "pasaport", "Evcil hayvan pasaportu taraması"},
    {"JPEG görüntüsü", "yara", "Yara bölgesinin fotoğrafı"},
    {"OpenDocument metin belgesi", "sevk", "Sevk yazısı"},
};

} // namespace demo::words
