#include "patients/parazit_kart.h"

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
    return {{.name = "TFrm_Parazit_Kart",
             .caption = "Parazit Kart",
             .dataset = &m.Tbl_Parazit_Karti,
             .fields = QList<form::Row>{{"Tarih :", "TARIH", Editor::Date},
                                        {"Parazit Adı :",
                                         "PARAZIT_TANIM_ID",
                                         Editor::Lookup,
                                         {&m.Ds_Parazit_Tanim, "PARAZIT_ADI", "ID", true}},
                                        patients::staffRow("Uyg. Personel :"),
                                        {"Açıklama :", "ACIKLAMA", Editor::Memo}} +
                       patients::nextDueRows("Bir Sonraki İşlem", "SONRAKI_ISLEM", "Sonuç :", "SONUC"),
             .width = 480},
            7,
            {&m.Tbl_Lkp_Personel, &m.Tbl_Parazit_Tanim}};
}

patients::ChainRule rule() {
    return {&dm().Tbl_Parazit_Karti, "SONRAKI_ISLEM", "ONCEKI_PARAZIT_ID", "SONUC", "PARAZIT_TANIM_ID", true};
}

} // namespace

TFrm_Parazit_Kart::TFrm_Parazit_Kart(QWidget* parent)
    : ChainEditor(setup(), rule(), &session::Parazit_Kart_Modu, parent) {
    onButton(QStringLiteral("PARAZIT_TANIM_ID"),
             [this] { addCatalogueEntry<TFrm_Parazit_Tanim>(dm().Tbl_Parazit_Tanim); });
    onButton(QStringLiteral("PERSONEL_ID"), [this] { patients::addStaffMember(this); });
    fillDaysFromCatalogue(dm().Tbl_Parazit_Tanim);
}
