#pragma once

#include <QDialog>

class CatalogueEntryForm;
class DataGrid;

namespace data {
class Dataset;
} // namespace data

// The catalogue list windows, opened from the "Tanımlar" menu; each edits its entries through
// its entry form:
//   TFrm_Asi_Liste          "Aşı Tanımları"           Tbl_Asi_Tanim        TFrm_Asi_Tanim
//   TFrm_Parazit_Liste      "Parazit Tanımları"       Tbl_Parazit_Tanim    TFrm_Parazit_Tanim
//   TFrm_Ilac_Liste         "İlaç Tanımları"          Tbl_Ilac_Tanim       TFrm_Ilac_Tanim
//   TFrm_Laboratuvar_Liste  "Tahlil Tanımları"        Tbl_Tahlil_Tanim     TFrm_Laboratuvar_Tanim
//   TFrm_Operasyon_Liste    "Operasyon Tanımları"     Tbl_Operasyon_Tanim  TFrm_Operasyon_Tanim
//   TFrm_SarfMalzeme_Liste  "Sarf Malzeme Tanımları"  Tbl_Smlz_Tanim       TFrm_SarfMalzeme_Tanim
//   TFrm_Personel_Liste     "Personel Tanımları"      Tbl_Personel         TFrm_Personel_Tanim
// Their columns are tables in catalogue_list_window.cpp.
class CatalogueListWindow : public QDialog {
    Q_OBJECT
  public:
    struct Definition;

    data::Dataset& dataset() const { return dataset_; }
    DataGrid* grid() const { return grid_; }

    void addEntry();    // "Kayıt Ekle"
    void changeEntry(); // "Değiştir"
    void removeEntry(); // "Kayıt Sil"

  protected:
    CatalogueListWindow(const Definition& definition, QWidget* parent);

  private:
    void showForm();

    data::Dataset& dataset_;
    CatalogueEntryForm* (*makeForm_)(QWidget* parent);
    DataGrid* grid_;
};

class TFrm_Asi_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Asi_Liste(QWidget* parent = nullptr);
};

class TFrm_Parazit_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Parazit_Liste(QWidget* parent = nullptr);
};

class TFrm_Ilac_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Ilac_Liste(QWidget* parent = nullptr);
};

class TFrm_Laboratuvar_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Laboratuvar_Liste(QWidget* parent = nullptr);
};

class TFrm_Operasyon_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Operasyon_Liste(QWidget* parent = nullptr);
};

class TFrm_SarfMalzeme_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_SarfMalzeme_Liste(QWidget* parent = nullptr);
};

class TFrm_Personel_Liste : public CatalogueListWindow {
    Q_OBJECT
  public:
    explicit TFrm_Personel_Liste(QWidget* parent = nullptr);
};
