/*
 * Describes the nine report pages as data: small helpers make filter cells, grid columns and
 * grouping buttons, and one function per page fills a PageDef from them and from shared column
 * lists. Pages 2 to 8 then pass through clinical(), which adds the record-id sort, the date footer
 * and the HID card key, while page 9 starts from a copy of page 1 and swaps its filters and query
 * buttons. pageDef() builds all nine once, on its first call, and hands out references into that
 * static table by page number. staffTitle() and chooserItems() supply texts shared by labels,
 * columns and choosers.
 */
#include "reports/report_pages.h"

#include "widgets/data_grid.h"

namespace reports {

namespace {

using K = FilterKind;
// Short names for DataGrid's Left, Middle and Right, used as the third value of every GridColumn
// below; most clinical pages use L for their leading columns and R for their last one.
constexpr int L = DataGrid::Left, M = DataGrid::Middle, R = DataGrid::Right;

// Captions go through fromUtf8 because they hold Turkish letters; field names are plain ASCII
// filter-record fields, so QLatin1String is enough.
FilterCell text(const char* caption, const char* field, int row, int column) {
    return {QString::fromUtf8(caption), QLatin1String(field), K::Text, row, column};
}
FilterCell list(const char* caption, const char* field, ListId id, int row, int column) {
    return {QString::fromUtf8(caption), QLatin1String(field), K::List, row, column, id};
}
// Sex writes CINSIYET and both result choosers write SONUC, the two text fields of the filter
// record that a Choice compare reads. ListId::Species is passed only to reach the chooser member,
// which comes after list in FilterCell; a Choice cell has no list.
FilterCell choice(const char* caption, Chooser chooser, int row, int column) {
    const char* field = chooser == Chooser::Sex ? "CINSIYET" : "SONUC";
    return {
        QString::fromUtf8(caption), QLatin1String(field), K::Choice, row, column, ListId::Species, chooser};
}
// Every date range sits at column 0 of its own row and writes its start into ftarih; the end box
// goes to etarih, and hasDateRange needs both before any date condition is added.
FilterCell dates(const char* caption, int row) {
    return {QString::fromUtf8(caption), QStringLiteral("ftarih"), K::Dates, row, 0};
}
// The defaults give the common corner of most panels: name at row 0 and owner at row 1 of column
// 0, type and species at the same rows of column 1; prescriptions pass other cells.
FilterCell name(int row = 0) {
    return text("Hasta Adı :", "HASTA_ADI", row, 0);
}
FilterCell owner(int row = 1) {
    return text("Hasta Sahibi :", "HASTA_SAHIBI", row, 0);
}
FilterCell type(int row = 0, int column = 1) {
    return list("Hasta Tipi :", "TIPI", ListId::Types, row, column);
}
FilterCell species(int row = 1, int column = 1) {
    return list("Türü :", "TURU", ListId::Species, row, column);
}
// The caption comes from staffTitle() so the label matches the staff column header on every page;
// staff always takes column 0, and its value is a key compared with PERSONEL_ID.
FilterCell staff(int row) {
    return {
        staffTitle() + QStringLiteral(" :"), QStringLiteral("PERSONEL_ID"), K::List, row, 0, ListId::Staff};
}

// Pages 1 to 8 share this single button, which runs the page's own statement; page 9 replaces it
// with two.
const QList<QueryButton> kQuery{{QStringLiteral("Sorgula"), QStringLiteral("btnSorgula"), Query::Page}};

GroupButton group(const char* caption, const char* name, const char* field) {
    return {QString::fromUtf8(caption), QLatin1String(name), QLatin1String(field)};
}

// Columns every clinical page shows after its own: the patient's name, species and breed.
const QList<GridColumn> kAnimal{
    {"HASTA_ADI", "Hasta Adı", M, 175}, {"TUR", "Türü", M, 120}, {"IRK", "Irkı", M, 120}};
// Owner contact columns; every clinical page shows them somewhere after kAnimal.
const QList<GridColumn> kOwner{{"HS_ADI_UNVANI", "Hasta Sahibi", M, 175},
                               {"HS_TELEFON", "Telefon No", M, 85},
                               {"HS_GSM", "Gsm No", M, 85}};
// The leading column of every clinical page, so the footer set by clinical() sits under it.
const GridColumn kDate{"TARIH", "Tarih", L, 75};

// Page 1's full patient row; page 9 reuses it through its copy of patients() and appends two
// columns.
const QList<GridColumn> kPatientColumns{
    {"HASTA_ADI", "Hasta Adı", L, 150},
    {"HS_ADI_UNVANI", "Hasta Sahibi", M, 150},
    {"HS_TELEFON", "Telefon No", M, 85},
    {"HS_GSM", "Gsm No", M, 85},
    {"HASTA_TIPI1", "Hasta Tipi", M, 150},
    {"TUR", "Türü", M, 150},
    {"IRK", "Irkı", M, 150},
    {"CINSIYET", "Cinsiyeti", M, 100},
    {"KIMLIK_NO", "Kimlik No", M, 120},
    {"KULAK_NO", "Kulak No", M, 120},
    {"RENK", "Renk", M, 150},
    {"CIFTLESME_TALEBI", "Çiftleşme Talebi", M, 85},
    {"SAFKAN", "Safkan", M, 75},
    {"DOGUM_TARIHI", "Doğum Tarihi", M, 85},
    {"DOVME_NO", "Dövme No", M, 120},
    {"DOVME_TARIHI", "Dövme Tarihi", M, 85},
    {"CHIPID", "Chip No", M, 120},
    {"CHIP_TARIHI", "Chip Tarihi", M, 85},
    {"CHIP_YERI", "Chip Yeri", M, 150},
    {"DOGUM_SEKLI", "Doğum Şekli", M, 100},
    {"ANNE_KIMLIK_NO", "Anne Kimlik No", M, 120},
    {"BABA_KIMLIK_NO", "Baba Kimlik No", M, 120},
};

// The two buttons group the patient list by species and by breed, matching the TUR and IRK columns
// above.
const QList<GroupButton> kPatientGrouping{group("Türe Göre Grupla", "btnTureGoreGrupla", "TUR"),
                                          group("Irka Göre Grupla", "btnIrkaGoreGrupla", "IRK")};

// Rows are patients themselves, so the card opens by the row's own ID and there is no date filter;
// with no sortField the page keeps the statement's patient-name order.
PageDef patients() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor1");
    // Filters fill the panel row by row in three columns: name, type and identity number on row 0,
    // owner, species and ear number on row 1.
    p.filters = {name(),  type(),    text("Kimlik No :", "KIMLIK_NO", 0, 2),
                 owner(), species(), text("Kulak No :", "KULAK_NO", 1, 2)};
    p.queries = kQuery;
    p.columns = kPatientColumns;
    p.footerField = QStringLiteral("HASTA_ADI");
    p.groupCountField = QStringLiteral("TUR");
    p.grouping = kPatientGrouping;
    p.cardKey = QStringLiteral("ID");
    p.horizontalLinesOnly = true;
    return p;
}

// Panel cells run row by row: name, type and vaccine on row 0, owner, species and result on row 1,
// and the date range alone on row 2.
PageDef vaccinations() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor2");
    p.filters = {name(),
                 type(),
                 list("Aşı Adı :", "ASI_ID", ListId::Vaccines, 0, 2),
                 owner(),
                 species(),
                 choice("Sonuç :", Chooser::Result, 1, 2),
                 dates("Aşı Tarihi :", 2)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate, {"ASI_ADI", "Aşı Adı", L, 135}} + kAnimal +
                QList<GridColumn>{{"ASI_URETICI", "Üretici Firma", M, 150},
                                  {"ASI_TICARI_ADI", "Ticari Adı", M, 150},
                                  {"ASI_SERI_NO", "Aşı Seri No", M, 120},
                                  {"ADI_SOYADI", staffTitle(), M, 150}} +
                kOwner + QList<GridColumn>{{"SONUC", "Gerçekleşme", R, 85}};
    // Group counts follow the vaccine name, the same field the single grouping button uses.
    p.groupCountField = QStringLiteral("ASI_ADI");
    p.grouping = {group("Aşıya Göre Grupla", "btnAsiyaGoreGrupla", "ASI_ADI")};
    return p;
}

// The only clinical page without grouping: groupCountField stays empty, which marks a page that
// does not group.
PageDef examinations() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor3");
    p.filters = {name(),
                 type(),
                 owner(),
                 species(),
                 staff(2),
                 list("Muayene Şekli :", "MUAYENE_SEKLI", ListId::ExamKinds, 2, 1),
                 dates("Muayene Tarihi :", 3)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate} + kAnimal +
                QList<GridColumn>{{"MUAYENE_SEKLI1", "Muayene Şekli", M, 125},
                                  {"MUAYENE_NEDENI", "Muayene Nedeni", M, 200},
                                  {"ADI_SOYADI", staffTitle(), M, 150}} +
                kOwner + QList<GridColumn>{{"GERCEKLESME", "Gerçekleşme", R, 85}};
    return p;
}

// Laid out like vaccinations, with the parasite list and the Result chooser in the third column.
PageDef parasites() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor4");
    p.filters = {name(),
                 type(),
                 list("Parazit Adı :", "PARAZIT_ID", ListId::Parasites, 0, 2),
                 owner(),
                 species(),
                 choice("Sonuç :", Chooser::Result, 1, 2),
                 dates("Parazit Tarihi :", 2)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate, {"PARAZIT_ADI", "Parazit Adı", L, 135}} + kAnimal +
                QList<GridColumn>{{"ADI_SOYADI", staffTitle(), M, 150}} + kOwner +
                QList<GridColumn>{{"SONUC", "Gerçekleşme", R, 85}};
    p.groupCountField = QStringLiteral("PARAZIT_ADI");
    p.grouping = {group("Parazit Adına Göre Grupla", "btnParazitAdinaGoreGrupla", "PARAZIT_ADI")};
    return p;
}

// The lab chooser offers NORMAL, DÜŞÜK and YÜKSEK; the grid shows both the character and the
// numeric value beside the test's low and high bounds.
PageDef labTests() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor5");
    p.filters = {name(),
                 type(),
                 list("Tahlil Adı :", "TAHLIL_ID", ListId::LabTests, 0, 2),
                 owner(),
                 species(),
                 choice("Sonuç :", Chooser::LabResult, 1, 2),
                 dates("Tahlil Tarihi :", 2)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate, {"TANIM", "Tahlil Adı", L, 135}} + kAnimal +
                QList<GridColumn>{{"TAHLIL_DEGER_KAREKTER", "Tahlil Değer (Karekter)", M, 120},
                                  {"TAHLIL_DEGER_SAYISAL", "Tahlil Değer(Sayısal)", M, 120},
                                  {"EN_DUSUK", "En Düşük", M, 85},
                                  {"EN_YUKSEK", "En Yüksek", M, 85},
                                  {"KAREKTER_DEGER", "Karekter Değer", M, 85},
                                  {"BIRIM", "Birim", M, 85},
                                  {"ACIKLAMA", "Açıklama", M, 175}} +
                kOwner + QList<GridColumn>{{"SONUC", "Gerçekleşme", R, 85}};
    p.groupCountField = QStringLiteral("TANIM");
    p.grouping = {group("Tahlil Adına Göre Grupla", "btnTahlilAdinaGoreGrupla", "TANIM")};
    return p;
}

// No patient-type filter here, matching conditions(6), which lists RecipeNo instead of Type;
// species moves up to row 0 and the drug list takes row 1 of column 1.
PageDef prescriptions() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor6");
    p.filters = {name(),
                 species(0, 1),
                 owner(),
                 list("İlaç Adı :", "ILAC_ID", ListId::Drugs, 1, 1),
                 staff(2),
                 text("Reçete No :", "RECETENO", 2, 1),
                 dates("Reçete Tarihi :", 3)};
    p.queries = kQuery;
    p.columns =
        QList<GridColumn>{kDate, {"ILAC_ADI", "İlaç Adı", L, 150}, {"RECETE_NO", "Reçete No", M, 90}} +
        kAnimal + QList<GridColumn>{{"ADI_SOYADI", staffTitle(), M, 150}} + kOwner +
        QList<GridColumn>{{"ILAC_DOZU", "İlaç Dozu", R, 85}, {"KULLANIM_SEKLI", "Kulalnım Şekli", R, 75}};
    p.groupCountField = QStringLiteral("ILAC_ADI");
    p.grouping = {group("İlaç Adına Göre Grupla", "btnIlacAdinaGoreGrupla", "ILAC_ADI")};
    return p;
}

// Same panel shape as examinations, with the operation list beside the staff list on row 2; the
// veterinarian column sits last and right-aligned.
PageDef operations() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor7");
    p.filters = {name(),
                 type(),
                 owner(),
                 species(),
                 staff(2),
                 list("Operasyon Adı :", "OPERASYON_ID", ListId::Operations, 2, 1),
                 dates("Operasyon Tarihi :", 3)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate, {"OPERASYON", "Operasyon Adı", L, 125}} + kAnimal + kOwner +
                QList<GridColumn>{{"ADI_SOYADI", staffTitle(), R, 150}};
    p.groupCountField = QStringLiteral("OPERASYON");
    p.grouping = {group("Operasyon Adına Göre Grupla", "btnOperasyonAdinaGoreGrupla", "OPERASYON")};
    return p;
}

// No staff or result filter: conditions(8) has neither, and kConsumableHead joins no staff table.
PageDef consumables() {
    PageDef p;
    p.dataset = QStringLiteral("Tbl_Rapor8");
    p.filters = {name(),  type(),    list("Sarf Mazleme adı :", "SARFMALZEME_ID", ListId::Consumables, 0, 2),
                 owner(), species(), dates("Tarih :", 2)};
    p.queries = kQuery;
    p.columns = QList<GridColumn>{kDate,
                                  {"SARF_MALZEME", "Sarf Malzeme ", L, 135},
                                  {"OLCU", "Ölçü", M, 85},
                                  {"BIRIM", "Birim", M, 85}} +
                kAnimal + kOwner;
    p.groupCountField = QStringLiteral("SARF_MALZEME");
    p.grouping = {group("Sarf Malzemeye Göre Grupla", "btnSarfMalzemeyeGoreGrupla", "SARF_MALZEME")};
    return p;
}

// Keeps page 1's dataset, columns, grouping, card key and line style, and replaces the panel with
// a two-by-two grid of list and choice filters; each query button carries the Query that head()
// turns into the for-sale or mating where clause.
PageDef forSaleOrMating() {
    PageDef p = patients();
    p.filters = {list("Hasta Tipi :", "TIPI", ListId::Types, 0, 0),
                 list("Irkı :", "IRK", ListId::Breeds, 0, 1), list("Türü :", "TURU", ListId::Species, 1, 0),
                 choice("Cinsiyeti :", Chooser::Sex, 1, 1)};
    p.queries = {
        {QStringLiteral("Satılacak/Verilecek\nSorgula"), QStringLiteral("btnSatilacakSorgula"),
         Query::ForSale},
        {QStringLiteral("Çiftleşme Talebi\nSorgula"), QStringLiteral("btnCiftlesmeSorgula"), Query::Mating}};
    // The sale column is flagged checkBox; the for-sale where clause compares SATILACAK_VERILECEK
    // with 'True'.
    GridColumn forSale{"SATILACAK_VERILECEK", "Satılacak/Verilecek", M, 100};
    forSale.checkBox = true;
    p.columns += QList<GridColumn>{forSale,
                                   {"SV_ACIKLAMA", "S.V. Açıklama", M, 150}};
    return p;
}

// Pages 2 to 8 list clinical records: rows in record-id order until the user sorts, the footer under
// the date, the patient's card through the row's HID.
PageDef clinical(PageDef p) {
    p.sortField = QStringLiteral("ID");
    p.footerField = QStringLiteral("TARIH");
    // HID is the alias the clinical heads give hasta.id, so the card opens the row's patient
    // rather than the record itself.
    p.cardKey = QStringLiteral("HID");
    return p;
}

} // namespace

// One source for the title used by staff filter labels and every ADI_SOYADI column header.
QString staffTitle() {
    return QStringLiteral("Veteriner Hekim");
}

// Items come in the order the chooser shows them. TÜMÜ is first for Result but last for the other
// two; since it stores nothing, the field stays null and build() adds no condition for it.
QStringList chooserItems(Chooser chooser) {
    switch (chooser) {
    case Chooser::Result:
        return {QStringLiteral("TÜMÜ"), QStringLiteral("YAPILDI"), QStringLiteral("BEKLİYOR")};
    case Chooser::LabResult:
        return {QStringLiteral("NORMAL"), QStringLiteral("DÜŞÜK"), QStringLiteral("YÜKSEK"),
                QStringLiteral("TÜMÜ")};
    case Chooser::Sex:
        return {QStringLiteral("ERKEK"), QStringLiteral("DİŞİ"), QStringLiteral("KISIRLAŞTIRILMIŞ ERKEK"),
                QStringLiteral("KISIRLAŞTIRILMIŞ DİŞİ"), QStringLiteral("TÜMÜ")};
    }
    // Reached only with a value outside the enum, giving an empty chooser.
    return {};
}

// The static table is built once, on the first call, and its entries last until the program ends,
// so callers may keep the reference. The index is page minus one; qBound clamps stray numbers, so
// 0 gives the patients page and any number past kPageCount gives the last one.
const PageDef& pageDef(int page) {
    static const PageDef pages[kPageCount] = {
        patients(),           clinical(vaccinations()),  clinical(examinations()), clinical(parasites()),
        clinical(labTests()), clinical(prescriptions()), clinical(operations()),   clinical(consumables()),
        forSaleOrMating()};
    return pages[qBound(1, page, kPageCount) - 1];
}

} // namespace reports
