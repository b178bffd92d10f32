/*
 * Builds the operation editor: a form over Tbl_Operasyon_Karti with the date, the staff, the
 * operation picked from the operation list and a memo. It is handed to ClinicalEditor without a
 * follow-up chain.
 */
#include "patients/operasyon_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"

namespace {

using form::Editor;

patients::ClinicalEditor::Setup setup() {
    TFrm_DataModule& m = dm();
    return {{.name = "TFrm_Operasyon_Kart",
             .caption = "Operasyon Kayıt Bilgisi",
             .dataset = &m.Tbl_Operasyon_Karti,
             .fields = {{"Tarih :", "TARIH", Editor::Date},
                        patients::staffRow("Vet. Hekim :"),
                        {"Operasyon Adı :",
                         "OPERASYON_TANIM_ID",
                         Editor::Lookup,
                         {&m.Ds_Operasyon_Tanim, "OPERASYON", "ID", true}},
                        {"Açıklama :", "ACIKLAMA", Editor::Memo}},
             .width = 460},
            {&m.Tbl_Lkp_Personel, &m.Tbl_Operasyon_Tanim}};
}

} // namespace

TFrm_Operasyon_Kart::TFrm_Operasyon_Kart(QWidget* parent) : ClinicalEditor(setup(), parent) {
    // Ties the TFrm_Operasyon_Tanim form to the OPERASYON_TANIM_ID lookup, working on
    // Tbl_Operasyon_Tanim.
    onAddButton<TFrm_Operasyon_Tanim>(QStringLiteral("OPERASYON_TANIM_ID"), dm().Tbl_Operasyon_Tanim);
}
