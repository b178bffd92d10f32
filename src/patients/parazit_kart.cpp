/*
 * Fills TreatmentNames for a parasite treatment, so that the shared TreatmentEditor runs over
 * Tbl_Parazit_Karti. It picks from the parasite catalogue, reads the next-due days from
 * SONRAKI_ISLEM and links a follow-up through ONCEKI_PARAZIT_ID.
 */
#include "patients/parazit_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"

namespace {

patients::TreatmentNames names() {
    TFrm_DataModule& m = *TFrm_DataModule::instance();
    return {.window = "TFrm_Parazit_Kart",
            .caption = "Parazit Kart",
            .dataset = &m.Tbl_Parazit_Karti,
            .catalogue = &m.Tbl_Parazit_Tanim,
            .catalogueList = &m.Ds_Parazit_Tanim,
            .catalogueCaption = "Parazit Adı :",
            .catalogueName = "PARAZIT_ADI",
            .catalogueField = "PARAZIT_TANIM_ID",
            .ownRows = {},
            .daysCaption = "Bir Sonraki İşlem",
            .daysField = "SONRAKI_ISLEM",
            .previousField = "ONCEKI_PARAZIT_ID"};
}

} // namespace

// The catalogue's add button goes on the PARAZIT_TANIM_ID lookup, the same field that
// names.catalogueField gives the editor.
TFrm_Parazit_Kart::TFrm_Parazit_Kart(QWidget* parent) : TreatmentEditor(names(), parent) {
    onAddButton<TFrm_Parazit_Tanim>(QStringLiteral("PARAZIT_TANIM_ID"),
                                    TFrm_DataModule::instance()->Tbl_Parazit_Tanim);
}
