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

    fb::Connection Database;
    fb::Transaction Tr_Kayit;
    fb::Transaction Tr_Diger;
    fb::Transaction Tr_Liste;

#define MOLVENA_DATASET(name)                                                                                \
    data::Dataset Tbl_##name;                                                                                \
    data::DataSource Ds_##name;
    MOLVENA_DATASET(Hasta_Liste)
    MOLVENA_DATASET(Hasta_Karti)
    MOLVENA_DATASET(Tur)
    MOLVENA_DATASET(Irk)
    MOLVENA_DATASET(Renk)
    MOLVENA_DATASET(Hasta_Tipi)
    MOLVENA_DATASET(Muayene_Sekli)
    MOLVENA_DATASET(Personel)
    MOLVENA_DATASET(Lkp_Personel)
    MOLVENA_DATASET(Asi_Tanim)
    MOLVENA_DATASET(Parazit_Tanim)
    MOLVENA_DATASET(Tahlil_Tanim)
    MOLVENA_DATASET(Lkp_Tahlil)
    MOLVENA_DATASET(Ilac_Tanim)
    MOLVENA_DATASET(Operasyon_Tanim)
    MOLVENA_DATASET(Smlz_Tanim)
    MOLVENA_DATASET(Muayene)
    MOLVENA_DATASET(Asi_Karti)
    MOLVENA_DATASET(Parazit_Karti)
    MOLVENA_DATASET(Tahlil_Karti)
    MOLVENA_DATASET(Ilac_Karti)
    MOLVENA_DATASET(Operasyon_Karti)
    MOLVENA_DATASET(Smlz_Karti)
    MOLVENA_DATASET(Dosyalar)
    MOLVENA_DATASET(Kontrol)
#undef MOLVENA_DATASET

  private:
    struct Def;
    void configure(const Def& def);
    void stampOnInsert(data::Dataset& ds);
    void stampOnEdit(data::Dataset& ds);
    std::vector<data::Dataset*> all_;
};
