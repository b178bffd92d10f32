/*
 * Builds the examination editor: a form over Tbl_Muayene with the date, the staff, six vital signs
 * in one framed group, the kind of examination, three memo fields and the next check-up rows,
 * handed to ChainEditor with a chain rule for the follow-up. The button beside the kind of
 * examination opens its catalogue window modally over this editor.
 */
#include "patients/muayene.h"

#include "catalogues/catalogue_grid_window.h"
#include "data/clinic_module.h"

namespace {

using form::Editor;
using form::Row;

const QString kVitals = QStringLiteral(" Fiziki Detavi Sonuçları ");

// The vital signs side by side in their frame.
Row vital(const char* caption, const char* field, bool first = false) {
    // Only the first vital (BOY) starts a new line. Each later one has sameLine set, so all six
    // sit in one row of the kVitals group, each with two decimals.
    return {
        .caption = caption, .field = field, .editor = Editor::Decimal2, .sameLine = !first, .group = kVitals};
}

patients::ClinicalEditor::Setup setup() {
    TFrm_DataModule& m = dm();
    // The fixed rows are one QList, so the next check-up rows from nextDueRows can be appended to
    // them with +.
    return {{.name = "TFrm_Muayene",
             .caption = "Muayene Bilgileri",
             .dataset = &m.Tbl_Muayene,
             .fields = QList<Row>{{"Muayene Tarihi :", "TARIH", Editor::Date},
                                  patients::staffRow("Veteriner Hekim :", true),
                                  vital("Boy :", "BOY", true),
                                  vital("Kilo :", "KILO"),
                                  vital("Ateş :", "ATES"),
                                  vital("Nabız :", "NABIZ"),
                                  vital("Solunum :", "SOLUNUM"),
                                  vital("Gövde Genişliği :", "GOVDE_GENISLIGI"),
                                  {"Muayene Şekli :",
                                   "MUAYENE_SEKLI",
                                   Editor::Lookup,
                                   {&m.Ds_Muayene_Sekli, "MUAYENE_SEKLI", "ID", true}},
                                  {"Muayene Nedeni :", "MUAYENE_NEDENI", Editor::Memo},
                                  {"Teşhis :", "TESHIS", Editor::Memo},
                                  {"Uygulanan Tedavi :", "UYGULANAN_TEDAVI", Editor::Memo}} +
                       patients::nextDueRows("Bir Sonraki Muayene ", "SONRAKI_MUAYENE",
                                             "Gerçekleşme :", "GERCEKLESME"),
             .width = 760},
            {&m.Tbl_Lkp_Personel, &m.Tbl_Muayene_Sekli}};
}

// A check-up is planned whatever the examination's status, and names no kind of examination.
patients::ChainRule rule() {
    // The values follow ChainRule's order: the days are in SONRAKI_MUAYENE, the back-link in
    // ONCEKI_MUAYENE_ID and the status in GERCEKLESME. The empty catalogue field means
    // saveWithFollowUp copies nothing into the follow-up.
    return {&dm().Tbl_Muayene, "SONRAKI_MUAYENE", "ONCEKI_MUAYENE_ID", "GERCEKLESME", {}, false};
}

} // namespace

TFrm_Muayene::TFrm_Muayene(QWidget* parent) : ChainEditor(setup(), rule(), parent) {
    // The button is keyed by the field name MUAYENE_SEKLI, the same field the lookup row edits.
    onButton(QStringLiteral("MUAYENE_SEKLI"), [this] {
        TFrm_Muayene_Sekli window(this);
        modal::run(window);
    });
}
