/*
 * Builds the entry forms for several catalogues by handing CatalogueEntryForm a Definition. A
 * Definition holds the form's name, caption, a dm() dataset and its field rows, and it converts
 * into a RecordDialog::Setup whose policy lets the form commit its own transaction. Most forms are
 * only this definition. The staff form refreshes its lookup after saving, and the laboratory form
 * opens the species table and wires the lookup's button to the species window.
 */
#include "catalogues/catalogue_entry_form.h"

#include "catalogues/catalogue_grid_window.h"
#include "data/clinic_module.h"
#include "widgets/bound_editors.h"
#include "widgets/modal.h"

namespace {

using form::Editor;

// Fields of one form; the entry forms own the catalogue transaction.
struct Definition {
    // Latin-1 literal, converted to QString in the Setup conversion.
    const char* name;
    QString caption;
    data::Dataset& dataset;
    QList<form::Row> rows;

    // Lets each constructor pass a Definition where a Setup is expected.
    operator RecordDialog::Setup() const {
        return {QString::fromLatin1(name), caption, &dataset, rows,
                RecordDialog::TransactionPolicy::CommitsOwn};
    }
};

// Rows are caption and field, with an optional editor kind; rows without one use the default
// editor.
Definition personel() {
    return {"TFrm_Personel_Tanim",
            "Personel Bilgileri",
            dm().Tbl_Personel,
            {{"Adı Soyadı :", "ADI_SOYADI"},
             {"Ev Telefonu :", "EV_TEL"},
             {"Cep Telefonu :", "GSM"},
             {"E-Posta :", "EPOSTA"},
             {"Ev Adresi :", "ADRES", Editor::Memo}}};
}

// Repeat days use the grouped integer editor with minimum 0 and the days flag.
Definition asi() {
    return {"TFrm_Asi_Tanim",
            "Aşı Tanım",
            dm().Tbl_Asi_Tanim,
            {{"Aşı Adı :", "ASI_ADI"},
             {.caption = "Tekrar Gün :",
              .field = "TEKRAR_GUN",
              .editor = Editor::GroupedInteger,
              .minimum = 0,
              .days = true},
             {"Açıklama :", "ACIKLAMA", Editor::Memo}}};
}

// Same field as the vaccine form, but with the plain integer editor.
Definition parazit() {
    return {"TFrm_Parazit_Tanim",
            "Parazit Tanım",
            dm().Tbl_Parazit_Tanim,
            {{"Parazit Adı :", "PARAZIT_ADI"},
             {.caption = "Tekrar Gün :",
              .field = "TEKRAR_GUN",
              .editor = Editor::Integer,
              .minimum = 0,
              .days = true},
             {"Açıklama :", "ACIKLAMA", Editor::Memo}}};
}

Definition laboratuvar() {
    // Species lookup over Ds_Tur showing TUR and keyed by ID, used by the HASTA_TURU_ID row.
    const form::Lookup species{&dm().Ds_Tur, "TUR", "ID", true};
    return {"TFrm_Laboratuvar_Tanim",
            "Laboratuvar Değerleri",
            dm().Tbl_Tahlil_Tanim,
            {{"Tanım :", "TANIM"},
             {"Hasta Türü :", "HASTA_TURU_ID", Editor::Lookup, species},
             {"En Düşük :", "EN_DUSUK", Editor::Decimal2},
             {"En Yüksek :", "EN_YUKSEK", Editor::Decimal2},
             {"Karekter Değer :", "KAREKTER_DEGER"},
             {"Birimi :", "BIRIM"},
             {"Açıklama :", "ACIKLAMA", Editor::Memo}}};
}

// Three of the six rows are memo fields.
Definition ilac() {
    return {"TFrm_Ilac_Tanim",
            "İlaç Tanım",
            dm().Tbl_Ilac_Tanim,
            {{"İlaç Adı :", "ILAC_ADI"},
             {"Üretici Adı :", "URETICI_ADI"},
             {"Etken Madde :", "ETKEN_MADDE"},
             {"Kullanım Yeri :", "KULLANIM_YERI", Editor::Memo},
             {"Kullanım Şek. Doz :", "KULLANIM_SEKLI", Editor::Memo},
             {"Uyarılar :", "UYARILAR", Editor::Memo}}};
}

Definition operasyon() {
    return {"TFrm_Operasyon_Tanim",
            "Operasyon Bilgileri",
            dm().Tbl_Operasyon_Tanim,
            {{"Operasyon Adı :", "OPERASYON"}, {"Açıklama :", "ACIKLAMA", Editor::Memo}}};
}

// Three rows: item, unit and a memo description.
Definition sarfMalzeme() {
    return {
        "TFrm_SarfMalzeme_Tanim",
        "Sarf Malzeme Bilgileri",
        dm().Tbl_Smlz_Tanim,
        {{"Sarf Malzeme :", "SARF_MALZEME"}, {"Birim :", "BIRIM"}, {"Açıklama :", "ACIKLAMA", Editor::Memo}}};
}

} // namespace

// Built from the staff definition alone; afterSave adds the lookup refresh.
TFrm_Personel_Tanim::TFrm_Personel_Tanim(QWidget* parent) : CatalogueEntryForm(personel(), parent) {}

// Refreshes the staff lookup only when it is open; a closed one is left as it is.
void TFrm_Personel_Tanim::afterSave() {
    if (dm().Tbl_Lkp_Personel.isOpen())
        dm().Tbl_Lkp_Personel.fullRefresh();
}

TFrm_Asi_Tanim::TFrm_Asi_Tanim(QWidget* parent) : CatalogueEntryForm(asi(), parent) {}

TFrm_Parazit_Tanim::TFrm_Parazit_Tanim(QWidget* parent) : CatalogueEntryForm(parazit(), parent) {}

TFrm_Laboratuvar_Tanim::TFrm_Laboratuvar_Tanim(QWidget* parent) : CatalogueEntryForm(laboratuvar(), parent) {
    // Makes sure the species table is open when the form is built.
    if (!dm().Tbl_Tur.isOpen())
        dm().Tbl_Tur.open();
    // The static_cast relies on this field's editor being a LookupEdit, which the Editor::Lookup
    // row in laboratuvar() sets up.
    auto* species = static_cast<bound::LookupEdit*>(editor(QStringLiteral("HASTA_TURU_ID")));
    // The button opens the species window modally, parented to this form.
    connect(species, &bound::LookupEdit::buttonClicked, this, [this] {
        TFrm_Hasta_Tur window(this);
        modal::run(window);
    });
}

// The remaining forms add nothing beyond their definitions.
TFrm_Ilac_Tanim::TFrm_Ilac_Tanim(QWidget* parent) : CatalogueEntryForm(ilac(), parent) {}

TFrm_Operasyon_Tanim::TFrm_Operasyon_Tanim(QWidget* parent) : CatalogueEntryForm(operasyon(), parent) {}

TFrm_SarfMalzeme_Tanim::TFrm_SarfMalzeme_Tanim(QWidget* parent) : CatalogueEntryForm(sarfMalzeme(), parent) {}
