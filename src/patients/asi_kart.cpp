#include "patients/asi_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"
#include "session/session.h"

namespace {

using form::Editor;

TFrm_DataModule& dm() {
    return *TFrm_DataModule::instance();
}

patients::ClinicalEditor::Setup setup() {
    TFrm_DataModule& m = dm();
    return {{.name = "TFrm_Asi_Kart",
             .caption = "Aşı Kart",
             .dataset = &m.Tbl_Asi_Karti,
             .fields =
                 QList<form::Row>{
                     {"Tarih :", "TARIH", Editor::Date},
                     {"Aşı Adı :", "ASI_TANIM_ID", Editor::Lookup, {&m.Ds_Asi_Tanim, "ASI_ADI", "ID", true}},
                     patients::staffRow("Uyg. Personel :"),
                     {"Aşı Üreticisi :", "ASI_URETICI"},
                     {"Aşı Ticari Adı :", "ASI_TICARI_ADI"},
                     {"Aşı Seri No :", "ASI_SERI_NO"},
                     {"Açıklama :", "ACIKLAMA", Editor::Memo}} +
                 patients::nextDueRows("Bir Sonraki Aşı", "SONRAKI_ASI", "Sonuç :", "SONUC"),
             .width = 480},
            3,
            {&m.Tbl_Lkp_Personel, &m.Tbl_Asi_Tanim}};
}

patients::ChainRule rule() {
    return {&dm().Tbl_Asi_Karti, "SONRAKI_ASI", "ONCEKI_ASI_ID", "SONUC", "ASI_TANIM_ID", true};
}

} // namespace

TFrm_Asi_Kart::TFrm_Asi_Kart(QWidget* parent)
    : ChainEditor(setup(), rule(), &session::Asi_Kart_Modu, parent) {
    onButton(QStringLiteral("ASI_TANIM_ID"),
             [this] { addCatalogueEntry<TFrm_Asi_Tanim>(dm().Tbl_Asi_Tanim); });
    onButton(QStringLiteral("PERSONEL_ID"), [this] { patients::addStaffMember(this); });
    fillDaysFromCatalogue(dm().Tbl_Asi_Tanim);
}
