/*
 * Holds the single table of clinical kinds the patient card is built from. Each entry gives the
 * kind's name, caption, data source, grid columns, sort field, editor factory and
 * record-information kind. Chained kinds also give their opening mode, status field and
 * previous-record field. The list is rebuilt from a clinic data module on each call, so
 * clinicalKindOf and cardLists scan a fresh copy and compare datasets by address.
 */
#include "patients/clinical_kind.h"

#include "data/clinic_module.h"
#include "patients/asi_kart.h"
#include "patients/ilac_kart.h"
#include "patients/laboratuvar_kart.h"
#include "patients/muayene.h"
#include "patients/operasyon_kart.h"
#include "patients/parazit_kart.h"
#include "patients/sarf_malzeme_kart.h"
#include "session/session.h"

namespace patients {

namespace {

// Shared caption of the staff column, used by every kind that lists ADI_SOYADI.
const QString kStaff = QStringLiteral("Veteriner Hekim");

// Instantiated once per editor class to give a plain function pointer that fits
// ClinicalKind::makeEditor.
template <class Editor> std::unique_ptr<QDialog> editorOf(QWidget* parent) {
    return std::make_unique<Editor>(parent);
}

} // namespace

data::Dataset& ClinicalKind::dataset() const {
    return source.dataset();
}

QList<ClinicalKind> clinicalKinds() {
    return clinicalKinds(*TFrm_DataModule::instance());
}

QList<ClinicalKind> clinicalKinds(TFrm_DataModule& m) {
    // Positional values follow ClinicalKind's member order: name, caption, source, columns, order,
    // makeEditor, recordInfo, mode, statusField, previousField, overdueInRed, vitalTrends. Omitted
    // members keep their defaults, so only the first three kinds are chained, only Asi draws
    // overdue rows red and only Muayene shows vital trends.
    return {
        {"Muayene",
         "Muayene",
         m.Ds_Muayene,
         {{"TARIH", "Muayene Tarihi"},
          {"ADI_SOYADI", kStaff},
          {"MUAYENE_SEKLI1", "Muayene Şekli"},
          {"MUAYENE_NEDENI", "Muayene Nedeni"},
          {"GERCEKLESME", "Gerçekleşme"}},
         "ID",
         editorOf<TFrm_Muayene>,
         session::RecordInfo::Muayene,
         &session::Muayene_Modu,
         "GERCEKLESME",
         "ONCEKI_MUAYENE_ID",
         false,
         true},
        {"Asi",
         "Aşı",
         m.Ds_Asi_Karti,
         {{"TARIH", "Aşı Tarihi"},
          {"ADI_SOYADI", kStaff},
          {"ASI_ADI", "Aşı Adı"},
          {"ASI_SERI_NO", "Aşı Seri No"},
          {"SONUC", "Sonuç"}},
         "TARIH",
         editorOf<TFrm_Asi_Kart>,
         session::RecordInfo::Asi,
         &session::Asi_Kart_Modu,
         "SONUC",
         "ONCEKI_ASI_ID",
         true},
        {"Parazit",
         "Parazit",
         m.Ds_Parazit_Karti,
         {{"TARIH", "Tarih"},
          {"ADI_SOYADI", kStaff},
          {"PARAZIT_ADI", "Parazit İşlem Adı"},
          {"ACIKLAMA", "Açıklama"},
          {"SONUC", "Sonuç"}},
         "TARIH",
         editorOf<TFrm_Parazit_Kart>,
         session::RecordInfo::Parazit,
         &session::Parazit_Kart_Modu,
         "SONUC",
         "ONCEKI_PARAZIT_ID"},
        {"Laboratuvar",
         "Laboratuvar",
         m.Ds_Tahlil_Karti,
         {{"TARIH", "Tarih"},
          {"TANIM", "Tahlil Adı"},
          {.field = "TAHLIL_DEGER_SAYISAL", .caption = "Değer(Sayısal)", .alignment = Qt::AlignLeft},
          {.field = "TAHLIL_DEGER_KAREKTER", .caption = "Değer(Karekter)", .alignment = Qt::AlignLeft},
          {"BIRIM", "Birim"},
          {"SONUC", "Sonuç"}},
         "ID",
         editorOf<TFrm_Laboratuvar_Kart>,
         session::RecordInfo::Laboratuvar},
        {"Recete",
         "Reçete",
         m.Ds_Ilac_Karti,
         {{"TARIH", "Tarih"},
          {"RECETE_NO", "Reçete No"},
          {"ADI_SOYADI", kStaff},
          {"ILAC_ADI", "İlaç Adı"},
          {"ILAC_DOZU", "İlaç Dozu"},
          {"KULLANIM_SEKLI", "Kullanım Şekli"}},
         "ID",
         editorOf<TFrm_Ilac_Kart>,
         session::RecordInfo::Recete},
        {"Operasyon",
         "Operasyon",
         m.Ds_Operasyon_Karti,
         {{"TARIH", "Tarih"},
          {"ADI_SOYADI", kStaff},
          {"OPERASYON", "Operasyon Adı"},
          {"ACIKLAMA", "Açıklama"}},
         "ID",
         editorOf<TFrm_Operasyon_Kart>,
         session::RecordInfo::Operasyon},
        {"SarfMalzeme",
         "Sarf Malzeme",
         m.Ds_Smlz_Karti,
         {{"TARIH", "Tarih"},
          {"SARF_MALZEME", "Sarf Malzeme"},
          {"ACIKLAMA", "Açıklama"},
          {"OLCU", "Ölçü"},
          {"BIRIM", "Birim"}},
         "ID",
         editorOf<TFrm_SarfMalzeme_Kart>,
         session::RecordInfo::SarfMalzeme},
    };
}

// Builds the seven kinds from the signed-in module on every call and returns a copy of the first
// kind whose dataset has the same address, or nullopt.
std::optional<ClinicalKind> clinicalKindOf(const data::Dataset& dataset) {
    for (const ClinicalKind& kind : clinicalKinds())
        if (&kind.dataset() == &dataset)
            return kind;
    return std::nullopt;
}

QList<data::Dataset*> cardLists(TFrm_DataModule& clinic) {
    QList<data::Dataset*> lists;
    for (const ClinicalKind& kind : clinicalKinds(clinic))
        lists << &kind.dataset();
    // Tbl_Dosyalar comes after the seven kinds' datasets, giving eight entries.
    return lists << &clinic.Tbl_Dosyalar;
}

} // namespace patients
