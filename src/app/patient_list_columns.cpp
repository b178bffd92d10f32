/*
 * Turns a fixed table into grid column descriptions, kept in table order. Captions and field names
 * are converted from UTF-8 because captions contain Turkish letters.
 */
#include "app/patient_list_columns.h"

namespace {

// One column: its band number (0, 1 or 2 in the table), caption, dataset field name and width in
// pixels.
struct Def {
    int band;
    const char* caption;
    const char* field;
    int width;
};

// Widths fit the longest stored words (for example "KISIRLAŞTIRILMIŞ ERKEK") and 15-digit numbers.
const Def kColumns[] = {
    {0, "Hasta Adı", "HASTA_ADI", 150},
    {1, "Hasta Tipi", "HASTA_TIPI1", 130},
    {1, "Türü", "TUR", 90},
    {1, "Irkı", "IRK", 130},
    {1, "Cinsiyeti", "CINSIYET", 175},
    {1, "Kimlik No", "KIMLIK_NO", 125},
    {1, "Kulak No", "KULAK_NO", 120},
    {1, "Renk", "RENK", 80},
    {1, "Safkan", "SAFKAN", 60},
    {1, "Doğum Tarihi", "DOGUM_TARIHI", 85},
    {1, "Dövme No", "DOVME_NO", 80},
    {1, "Dövme Tarihi", "DOVME_TARIHI", 85},
    {1, "Chip No", "CHIPID", 130},
    {1, "Chip Tarihi", "CHIP_TARIHI", 85},
    {1, "Chip Yeri", "CHIP_YERI", 80},
    {1, "Doğum Şekli", "DOGUM_SEKLI", 85},
    {1, "Anne Kimlik No", "ANNE_KIMLIK_NO", 125},
    {1, "Baba Kimlik No", "BABA_KIMLIK_NO", 125},
    {2, "Hasta Sahibi", "HS_ADI_UNVANI", 160},
    {2, "Telefon No", "HS_TELEFON", 120},
    {2, "Gsm No", "HS_GSM", 120},
};

} // namespace

// Each definition becomes one GridColumn, with field before caption and a trailing -1 for every
// column.
QList<GridColumn> patientListColumns() {
    QList<GridColumn> columns;
    for (const Def& d : kColumns)
        columns.append({QString::fromUtf8(d.field), QString::fromUtf8(d.caption), d.band, d.width, -1});
    return columns;
}
