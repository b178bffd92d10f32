/*
 * Builds the vaccination editor by describing it to the shared TreatmentEditor: its dataset, the
 * vaccine catalogue lookup, its own text rows and the next-due fields. It then wires the vaccine
 * field's "..." button to add a vaccine definition.
 */
#include "patients/asi_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"

namespace {

patients::TreatmentNames names() {
    TFrm_DataModule& m = *TFrm_DataModule::instance();
    return {.window = "TFrm_Asi_Kart",
            .caption = "Aşı Kart",
            .dataset = &m.Tbl_Asi_Karti,
            .catalogue = &m.Tbl_Asi_Tanim,
            .catalogueList = &m.Ds_Asi_Tanim,
            .catalogueCaption = "Aşı Adı :",
            .catalogueName = "ASI_ADI",
            .catalogueField = "ASI_TANIM_ID",
            .ownRows = {{"Aşı Üreticisi :", "ASI_URETICI"},
                        {"Aşı Ticari Adı :", "ASI_TICARI_ADI"},
                        {"Aşı Seri No :", "ASI_SERI_NO"}},
            .daysCaption = "Bir Sonraki Aşı",
            .daysField = "SONRAKI_ASI",
            .previousField = "ONCEKI_ASI_ID"};
}

} // namespace

TFrm_Asi_Kart::TFrm_Asi_Kart(QWidget* parent) : TreatmentEditor(names(), parent) {
    // The field matches .catalogueField above, and the definition goes into the same Tbl_Asi_Tanim
    // set that is passed as .catalogue.
    onAddButton<TFrm_Asi_Tanim>(QStringLiteral("ASI_TANIM_ID"), TFrm_DataModule::instance()->Tbl_Asi_Tanim);
}
