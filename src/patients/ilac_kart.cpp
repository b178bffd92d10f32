/*
 * The prescription editor: a ClinicalEditor set up over Tbl_Ilac_Karti, with a drug lookup and
 * choice rows for dose and usage. The setup also names the staff and drug-definition datasets the
 * editor uses. The lookup's add button opens TFrm_Ilac_Tanim.
 */
#include "patients/ilac_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"

namespace patients {

QStringList doseCodes() {
    QStringList codes;
    // Nine codes, from "1B" to "9B".
    for (int n = 1; n <= 9; ++n)
        codes << QStringLiteral("%1B").arg(n);
    return codes;
}

QStringList usageCodes() {
    QStringList codes;
    // With n outer and m inner, that gives 32 codes ordered 1x1 to 1x4, then 2x1, up to 8x4.
    for (int n = 1; n <= 8; ++n)
        for (int m = 1; m <= 4; ++m)
            codes << QStringLiteral("%1x%2").arg(n).arg(m);
    return codes;
}

} // namespace patients

namespace {

using form::Editor;

patients::ClinicalEditor::Setup setup() {
    // A positional row fills caption, field, editor and lookup in that order; the designated rows
    // are used where choices are set.
    TFrm_DataModule& m = dm();
    return {{.name = "TFrm_Ilac_Kart",
             .caption = "Reçete Kayıt Bilgisi",
             .dataset = &m.Tbl_Ilac_Karti,
             .fields =
                 {{"Tarih :", "TARIH", Editor::Date},
                  {"Reçete No :", "RECETE_NO"},
                  patients::staffRow("Vet. Hekim :"),
                  {"İlaç Adı :", "ILAC_TANIM_ID", Editor::Lookup, {&m.Ds_Ilac_Tanim, "ILAC_ADI", "ID", true}},
                  {.caption = "İlaç Dozu :",
                   .field = "ILAC_DOZU",
                   .editor = Editor::Choice,
                   .choices = patients::doseCodes()},
                  {.caption = "Kullanım Şekli :",
                   .field = "KULLANIM_SEKLI",
                   .editor = Editor::Choice,
                   .choices = patients::usageCodes()},
                  {"Açıklama :", "ACIKLAMA", Editor::Memo}},
             .width = 460},
            {&m.Tbl_Lkp_Personel, &m.Tbl_Ilac_Tanim}};
}

} // namespace

TFrm_Ilac_Kart::TFrm_Ilac_Kart(QWidget* parent) : ClinicalEditor(setup(), parent) {
    onAddButton<TFrm_Ilac_Tanim>(QStringLiteral("ILAC_TANIM_ID"), dm().Tbl_Ilac_Tanim);
}
