#pragma once
#include "data/data_source.h"
#include "data/dataset.h"
#include "fb/connection.h"
#include "fb/transaction.h"

// The registry: companies and users with their rights, one connection and one transaction.
class TFrm_DataModule_Firma {
  public:
    TFrm_DataModule_Firma();
    ~TFrm_DataModule_Firma();
    static TFrm_DataModule_Firma* instance();

    // Closes, points at the data folder's FIRMA.FDB and opens.
    void connect(const QString& dataFolder, const fb::Account& account);

    fb::Connection IBDatabase;
    fb::Transaction IBTransaction;
    data::Dataset Tbl_Firma_Tanim;
    data::Dataset Tbl_Kullanici;
    data::Dataset Tbl_Firmalar;
    data::Dataset Tbl_Kullanicilar;
    data::DataSource Ds_Firma_Tanim;
    data::DataSource Ds_Kullanici;
    data::DataSource Ds_Firmalar;
    data::DataSource Ds_Kullanicilar;
};

namespace data {

// The signed-in user's right, read from the current row of Tbl_Kullanicilar: granted only for exactly "True".
bool userHasRight(const QString& column);
// The signed-in user's full name, for the audit stamps.
QString userFullName();
// Database names are the data folder followed by a backslash, as they are written everywhere;
// on this platform the separator becomes "/".
QString databasePath(const QString& dataFolder, const QString& fileName);

} // namespace data
