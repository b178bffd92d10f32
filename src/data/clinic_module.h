#pragma once
#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/connection.h"
#include "fb/transaction.h"
#include <memory>
#include <vector>

// The signed-in company's database: one connection, three transactions and a dataset with its data
// source for every table; the patient is master of every clinical dataset.
class TFrm_DataModule {
  public:
    TFrm_DataModule();
    ~TFrm_DataModule();
    static TFrm_DataModule* instance();

    // Closes, points at the company's database file and opens.
    void connect(const QString& database, const fb::Account& account);
    void disconnect();

    // The patient statement shared by the patient list and the patient card.
    static QString patientSelect();

    // Deletes the current patient of `patients` together with its clinical records and documents,
    // in the dataset's transaction, and commits; on failure nothing of it stays.
    void deletePatient(data::Dataset& patients);

    fb::Connection Database;
    fb::Transaction Tr_Kayit;
    fb::Transaction Tr_Diger;
    fb::Transaction Tr_Liste;

    // Each dataset with the data source that grids and editors bind to.
    data::Dataset Tbl_Hasta_Liste;
    data::DataSource Ds_Hasta_Liste;
    data::Dataset Tbl_Hasta_Karti;
    data::DataSource Ds_Hasta_Karti;
    data::Dataset Tbl_Tur;
    data::DataSource Ds_Tur;
    data::Dataset Tbl_Irk;
    data::DataSource Ds_Irk;
    data::Dataset Tbl_Renk;
    data::DataSource Ds_Renk;
    data::Dataset Tbl_Hasta_Tipi;
    data::DataSource Ds_Hasta_Tipi;
    data::Dataset Tbl_Muayene_Sekli;
    data::DataSource Ds_Muayene_Sekli;
    data::Dataset Tbl_Personel;
    data::DataSource Ds_Personel;
    data::Dataset Tbl_Lkp_Personel;
    data::DataSource Ds_Lkp_Personel;
    data::Dataset Tbl_Asi_Tanim;
    data::DataSource Ds_Asi_Tanim;
    data::Dataset Tbl_Parazit_Tanim;
    data::DataSource Ds_Parazit_Tanim;
    data::Dataset Tbl_Tahlil_Tanim;
    data::DataSource Ds_Tahlil_Tanim;
    data::Dataset Tbl_Lkp_Tahlil;
    data::DataSource Ds_Lkp_Tahlil;
    data::Dataset Tbl_Ilac_Tanim;
    data::DataSource Ds_Ilac_Tanim;
    data::Dataset Tbl_Operasyon_Tanim;
    data::DataSource Ds_Operasyon_Tanim;
    data::Dataset Tbl_Smlz_Tanim;
    data::DataSource Ds_Smlz_Tanim;
    data::Dataset Tbl_Muayene;
    data::DataSource Ds_Muayene;
    data::Dataset Tbl_Asi_Karti;
    data::DataSource Ds_Asi_Karti;
    data::Dataset Tbl_Parazit_Karti;
    data::DataSource Ds_Parazit_Karti;
    data::Dataset Tbl_Tahlil_Karti;
    data::DataSource Ds_Tahlil_Karti;
    data::Dataset Tbl_Ilac_Karti;
    data::DataSource Ds_Ilac_Karti;
    data::Dataset Tbl_Operasyon_Karti;
    data::DataSource Ds_Operasyon_Karti;
    data::Dataset Tbl_Smlz_Karti;
    data::DataSource Ds_Smlz_Karti;
    data::Dataset Tbl_Dosyalar;
    data::DataSource Ds_Dosyalar;
    data::Dataset Tbl_Kontrol;
    data::DataSource Ds_Kontrol;

  private:
    struct Def;
    void configure(const Def& def);
    void stampOnInsert(data::Dataset& ds);
    void stampOnEdit(data::Dataset& ds);
    std::vector<data::Dataset*> all_;
    QStringList patientTables_; // the tables whose rows belong to one patient
};

// The signed-in company's data module, as windows reach it.
inline TFrm_DataModule& dm() {
    return *TFrm_DataModule::instance();
}
