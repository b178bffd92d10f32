/*
 * Builds the consumables editor: a form over Tbl_Smlz_Karti with the date, the material picked
 * from the material list, a two-decimal quantity with the material's unit beside it, and a memo.
 * It is handed to ClinicalEditor. The add button beside the material lookup opens the material
 * catalogue form.
 */
#include "patients/sarf_malzeme_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"

namespace {

using form::Editor;

patients::ClinicalEditor::Setup setup() {
    TFrm_DataModule& m = dm();
    return {{.name = "TFrm_SarfMalzeme_Kart",
             .caption = "Sarf Malzeme Kayıt Bilgisi",
             .dataset = &m.Tbl_Smlz_Karti,
             .fields = {{"Tarih :", "TARIH", Editor::Date},
                        {"Sarf Malzeme :",
                         "SMLZ_TANIM_ID",
                         Editor::Lookup,
                         {&m.Ds_Smlz_Tanim, "SARF_MALZEME", "ID", true}},
                        {"Ölçü :", "OLCU", Editor::Decimal2},
                        // The unit of the chosen material: the same field, shown, never chosen here.
                        {.field = "SMLZ_TANIM_ID",
                         .editor = Editor::Lookup,
                         .lookup = {&m.Ds_Smlz_Tanim, "BIRIM"},
                         .sameLine = true,
                         .enabled = false,
                         .name = "BIRIM"},
                        {"Açıklama :", "ACIKLAMA", Editor::Memo}},
             .width = 460},
            {&m.Tbl_Smlz_Tanim}};
}

} // namespace

TFrm_SarfMalzeme_Kart::TFrm_SarfMalzeme_Kart(QWidget* parent) : ClinicalEditor(setup(), parent) {
    // The add button is tied to SMLZ_TANIM_ID. Both the material row and the disabled unit row
    // edit that field, so a new pick shows in both.
    onAddButton<TFrm_SarfMalzeme_Tanim>(QStringLiteral("SMLZ_TANIM_ID"), dm().Tbl_Smlz_Tanim);
}
