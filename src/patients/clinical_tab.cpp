#include "patients/clinical_tab.h"

#include "data/clinic_module.h"
#include "patients/patient_records.h"
#include "session/rights.h"
#include "session/session.h"
#include "session/today.h"
#include "widgets/buttons.h"
#include "widgets/data_grid.h"
#include "widgets/list_grid.h"
#include "widgets/message_box.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace patients {

namespace {

const QString kStaff = QStringLiteral("Veteriner Hekim");

TFrm_DataModule& dm() {
    return *TFrm_DataModule::instance();
}

} // namespace

QList<ClinicalKind> clinicalKinds() {
    TFrm_DataModule& m = dm();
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
         RecordKind::Muayene,
         &session::Muayene_Modu,
         "GERCEKLESME",
         "ONCEKI_MUAYENE_ID"},
        {"Asi",
         "Aşı",
         m.Ds_Asi_Karti,
         {{"TARIH", "Aşı Tarihi"},
          {"ADI_SOYADI", kStaff},
          {"ASI_ADI", "Aşı Adı"},
          {"ASI_SERI_NO", "Aşı Seri No"},
          {"SONUC", "Sonuç"}},
         "TARIH",
         RecordKind::Asi,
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
         RecordKind::Parazit,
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
         RecordKind::Laboratuvar},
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
         RecordKind::Recete},
        {"Operasyon",
         "Operasyon",
         m.Ds_Operasyon_Karti,
         {{"TARIH", "Tarih"},
          {"ADI_SOYADI", kStaff},
          {"OPERASYON", "Operasyon Adı"},
          {"ACIKLAMA", "Açıklama"}},
         "ID",
         RecordKind::Operasyon},
        {"SarfMalzeme",
         "Sarf Malzeme",
         m.Ds_Smlz_Karti,
         {{"TARIH", "Tarih"},
          {"SARF_MALZEME", "Sarf Malzeme"},
          {"ACIKLAMA", "Açıklama"},
          {"OLCU", "Ölçü"},
          {"BIRIM", "Birim"}},
         "ID",
         RecordKind::SarfMalzeme},
    };
}

ClinicalTab::ClinicalTab(const ClinicalKind& kind, QWidget* parent)
    : QWidget(parent), kind_(kind), dataset_(kind.source.dataset()) {
    setObjectName(QStringLiteral("tab") + QLatin1String(kind.name));
    auto* page = new QVBoxLayout(this);
    QHBoxLayout* buttons = makeButtonRow(this, {{"Kayıt Ekle", "btnKayitEkle", [this] { addRecord(); }},
                                                {"Değiştir", "btnDegistir", [this] { changeRecord(); }},
                                                {"Kayıt Sil", "btnKayitSil", [this] { removeRecord(); }}});
    page->addLayout(buttons);
    grid_ = makeListGrid(kind.source, kind.columns, kind.order, this);
    if (kind.overdueInRed) {
        grid_->setRowColor([this](int row) {
            const QDate when = dataset_.value(row, dataset_.fieldIndex(QStringLiteral("TARIH"))).toDate();
            const bool overdue = when.isValid() && when < session::today() &&
                                 dataset_.value(row, dataset_.fieldIndex(kind_.statusField)).toString() !=
                                     QStringLiteral("YAPILDI");
            return overdue ? QColor(Qt::red) : QColor();
        });
    }
    page->addWidget(grid_, 1);
}

void ClinicalTab::addRecord() {
    if (!session::checkRight(this, QStringLiteral("EKLE")))
        return;
    dataset_.append(); // its ID is drawn now
    dataset_.setValue(QStringLiteral("HASTA_ID"), dm().Tbl_Hasta_Karti.value(QStringLiteral("ID")));
    dataset_.setValue(QStringLiteral("TARIH"), session::today());
    if (!kind_.statusField.isEmpty())
        dataset_.setValue(kind_.statusField, QStringLiteral("YAPILDI"));
    runEditor(1);
}

void ClinicalTab::changeRecord() {
    if (!session::checkRight(this, QStringLiteral("DEGISTIR")))
        return;
    if (dataset_.isEmpty())
        return;
    if (grid_->currentSourceRow() >= 0)
        dataset_.setCurrentRow(grid_->currentSourceRow());
    dataset_.edit();
    runEditor(2);
}

void ClinicalTab::removeRecord() {
    if (!session::checkRight(this, QStringLiteral("SIL")))
        return;
    if (dataset_.isEmpty() || !msg::askYesNo(this, QStringLiteral("Dikkat"),
                                             QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    if (grid_->currentSourceRow() >= 0)
        dataset_.setCurrentRow(grid_->currentSourceRow());
    deleteWithFollowUp(dataset_, kind_.previousField);
}

void ClinicalTab::runEditor(int mode) {
    if (kind_.modeFlag)
        *kind_.modeFlag = mode;
    openRecordEditor(kind_.editor, this);
    if (kind_.modeFlag)
        *kind_.modeFlag = 0;
}

} // namespace patients
