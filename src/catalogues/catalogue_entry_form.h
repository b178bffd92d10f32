#pragma once

#include "widgets/record_dialog.h"

// The catalogue entry forms, one per catalogue; each shows the current row of its dataset,
// which the caller has already started or put into edit:
//   TFrm_Personel_Tanim     "Personel Bilgileri"      Tbl_Personel
//   TFrm_Asi_Tanim          "Aşı Tanım"               Tbl_Asi_Tanim
//   TFrm_Parazit_Tanim      "Parazit Tanım"           Tbl_Parazit_Tanim
//   TFrm_Laboratuvar_Tanim  "Laboratuvar Değerleri"   Tbl_Tahlil_Tanim
//   TFrm_Ilac_Tanim         "İlaç Tanım"              Tbl_Ilac_Tanim
//   TFrm_Operasyon_Tanim    "Operasyon Bilgileri"     Tbl_Operasyon_Tanim
//   TFrm_SarfMalzeme_Tanim  "Sarf Malzeme Bilgileri"  Tbl_Smlz_Tanim
// Their fields are tables in catalogue_entry_form.cpp. Each commits or rolls back the catalogue
// transaction itself: "Kaydet" writes, commits and re-reads the entry; "İptal" drops it, rolls
// back and re-reads the catalogue.
class CatalogueEntryForm : public RecordDialog {
    Q_OBJECT
  protected:
    using RecordDialog::RecordDialog;
};

class TFrm_Personel_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Personel_Tanim(QWidget* parent = nullptr);

  protected:
    void afterSave() override; // the clinical editors' staff list shows the change at once
};

class TFrm_Asi_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Asi_Tanim(QWidget* parent = nullptr);
};

class TFrm_Parazit_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Parazit_Tanim(QWidget* parent = nullptr);
};

// Opens the species list when created; its "..." shows TFrm_Hasta_Tur.
class TFrm_Laboratuvar_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Laboratuvar_Tanim(QWidget* parent = nullptr);
};

class TFrm_Ilac_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Ilac_Tanim(QWidget* parent = nullptr);
};

class TFrm_Operasyon_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_Operasyon_Tanim(QWidget* parent = nullptr);
};

class TFrm_SarfMalzeme_Tanim : public CatalogueEntryForm {
    Q_OBJECT
  public:
    explicit TFrm_SarfMalzeme_Tanim(QWidget* parent = nullptr);
};
