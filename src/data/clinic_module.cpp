/*
 * Builds the clinic data module. The constructor describes every dataset as a Def: its select
 * parts, table, generator, whether it is stamped and whether it follows Tbl_Hasta_Karti. It then
 * hands each Def to configure, which sets the dataset's select, write and refresh statements and
 * wires its master link and stamp handlers. configure records each dataset in all_ so disconnect
 * can close them before the connection. It records detail tables in patientTables_ so
 * deletePatient can remove a patient's rows before the HASTA row itself. The module is published
 * through g_instance for instance() and dm().
 */
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/schema.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include <QDateTime>

namespace {
// Set by the constructor and cleared only by the destructor of that same object, so instance()
// gives the live module or null.
TFrm_DataModule* g_instance = nullptr;
}

// One row a dataset: its select split into body, patient condition and order, so that the refresh
// statement is the same select narrowed to one key.
struct TFrm_DataModule::Def {
    data::Dataset& ds;
    // Must be the dataset's own transaction: configure only asserts this, the dataset keeps the
    // one it was built with.
    fb::Transaction& tr;
    QString table; // whose write statements it carries
    QString body;  // select without condition and order
    QString where; // e.g. "where hasta_id=:id"
    QString order;
    // Catalogue and clinical rows derive it from the table, e.g. TUR gives GEN_TUR_ID.
    QString generator; // empty: none
    // Makes DUZENLEME_TARIH the change stamp and connects stampOnInsert and stampOnEdit.
    bool stamped;
    // Also lists the table in patientTables_, so deletePatient empties it before removing the
    // HASTA row.
    bool detail; // follows the patient card
};

// Left joins keep a HASTA row even when its TUR_ID, RENK_ID, IRK_ID or HASTA_TIPI matches nothing;
// the looked-up columns are then null.
QString TFrm_DataModule::patientSelect() {
    return QStringLiteral("SELECT HASTA.*, TUR.TUR, RENK.RENK, IRK.IRK, HASTA_TIPI.HASTA_TIPI FROM HASTA"
                          " LEFT JOIN TUR ON HASTA.TUR_ID = TUR.ID"
                          " LEFT JOIN RENK ON HASTA.RENK_ID = RENK.ID"
                          " LEFT JOIN IRK ON HASTA.IRK_ID = IRK.ID"
                          " LEFT JOIN HASTA_TIPI ON HASTA.HASTA_TIPI = HASTA_TIPI.ID");
}

// Members are built in declaration order, so Database and the three transactions exist before any
// dataset is bound to one, and each Ds_ wraps the Tbl_ declared just before it.
TFrm_DataModule::TFrm_DataModule()
    : Tr_Kayit(Database), Tr_Diger(Database), Tr_Liste(Database),
      Tbl_Hasta_Liste(QStringLiteral("Tbl_Hasta_Liste"), Tr_Liste), Ds_Hasta_Liste(Tbl_Hasta_Liste),
      Tbl_Hasta_Karti(QStringLiteral("Tbl_Hasta_Karti"), Tr_Kayit), Ds_Hasta_Karti(Tbl_Hasta_Karti),
      Tbl_Tur(QStringLiteral("Tbl_Tur"), Tr_Diger), Ds_Tur(Tbl_Tur),
      Tbl_Irk(QStringLiteral("Tbl_Irk"), Tr_Diger), Ds_Irk(Tbl_Irk),
      Tbl_Renk(QStringLiteral("Tbl_Renk"), Tr_Diger), Ds_Renk(Tbl_Renk),
      Tbl_Hasta_Tipi(QStringLiteral("Tbl_Hasta_Tipi"), Tr_Diger), Ds_Hasta_Tipi(Tbl_Hasta_Tipi),
      Tbl_Muayene_Sekli(QStringLiteral("Tbl_Muayene_Sekli"), Tr_Diger), Ds_Muayene_Sekli(Tbl_Muayene_Sekli),
      Tbl_Personel(QStringLiteral("Tbl_Personel"), Tr_Diger), Ds_Personel(Tbl_Personel),
      Tbl_Lkp_Personel(QStringLiteral("Tbl_Lkp_Personel"), Tr_Liste), Ds_Lkp_Personel(Tbl_Lkp_Personel),
      Tbl_Asi_Tanim(QStringLiteral("Tbl_Asi_Tanim"), Tr_Diger), Ds_Asi_Tanim(Tbl_Asi_Tanim),
      Tbl_Parazit_Tanim(QStringLiteral("Tbl_Parazit_Tanim"), Tr_Diger), Ds_Parazit_Tanim(Tbl_Parazit_Tanim),
      Tbl_Tahlil_Tanim(QStringLiteral("Tbl_Tahlil_Tanim"), Tr_Diger), Ds_Tahlil_Tanim(Tbl_Tahlil_Tanim),
      Tbl_Lkp_Tahlil(QStringLiteral("Tbl_Lkp_Tahlil"), Tr_Diger), Ds_Lkp_Tahlil(Tbl_Lkp_Tahlil),
      Tbl_Ilac_Tanim(QStringLiteral("Tbl_Ilac_Tanim"), Tr_Diger), Ds_Ilac_Tanim(Tbl_Ilac_Tanim),
      Tbl_Operasyon_Tanim(QStringLiteral("Tbl_Operasyon_Tanim"), Tr_Diger),
      Ds_Operasyon_Tanim(Tbl_Operasyon_Tanim), Tbl_Smlz_Tanim(QStringLiteral("Tbl_Smlz_Tanim"), Tr_Diger),
      Ds_Smlz_Tanim(Tbl_Smlz_Tanim), Tbl_Muayene(QStringLiteral("Tbl_Muayene"), Tr_Kayit),
      Ds_Muayene(Tbl_Muayene), Tbl_Asi_Karti(QStringLiteral("Tbl_Asi_Karti"), Tr_Kayit),
      Ds_Asi_Karti(Tbl_Asi_Karti), Tbl_Parazit_Karti(QStringLiteral("Tbl_Parazit_Karti"), Tr_Kayit),
      Ds_Parazit_Karti(Tbl_Parazit_Karti), Tbl_Tahlil_Karti(QStringLiteral("Tbl_Tahlil_Karti"), Tr_Kayit),
      Ds_Tahlil_Karti(Tbl_Tahlil_Karti), Tbl_Ilac_Karti(QStringLiteral("Tbl_Ilac_Karti"), Tr_Kayit),
      Ds_Ilac_Karti(Tbl_Ilac_Karti), Tbl_Operasyon_Karti(QStringLiteral("Tbl_Operasyon_Karti"), Tr_Kayit),
      Ds_Operasyon_Karti(Tbl_Operasyon_Karti), Tbl_Smlz_Karti(QStringLiteral("Tbl_Smlz_Karti"), Tr_Kayit),
      Ds_Smlz_Karti(Tbl_Smlz_Karti), Tbl_Dosyalar(QStringLiteral("Tbl_Dosyalar"), Tr_Kayit),
      Ds_Dosyalar(Tbl_Dosyalar), Tbl_Kontrol(QStringLiteral("Tbl_Kontrol"), Tr_Kayit),
      Ds_Kontrol(Tbl_Kontrol) {
    g_instance = this;
    // The condition shared by every dataset built with clinical, narrowing it to one HASTA_ID.
    const QString hid = QStringLiteral("where hasta_id=:id");
    // Catalogue tables: in Tr_Diger, with no condition or order, not stamped and not detail.
    const auto catalogue = [&](data::Dataset& ds, const QString& table, const QString& select) {
        return Def{ds, Tr_Diger, table, select, {}, {}, QStringLiteral("GEN_%1_ID").arg(table), false, false};
    };
    // Clinical tables: in Tr_Kayit, narrowed by hasta_id, stamped and detail of Tbl_Hasta_Karti;
    // only ASI_KARTI passes an order.
    const auto clinical = [&](data::Dataset& ds, const QString& table, const QString& body,
                              const QString& order = {}) {
        return Def{ds, Tr_Kayit, table, body, hid, order, QStringLiteral("GEN_%1_ID").arg(table), true, true};
    };
    // Four rows carry no generator: Tbl_Hasta_Liste, Tbl_Lkp_Personel, Tbl_Lkp_Tahlil and
    // Tbl_Kontrol. Tbl_Hasta_Liste and Tbl_Lkp_Personel read in Tr_Liste, apart from the Tr_Kayit
    // and Tr_Diger datasets that edit the same tables. Tbl_Dosyalar follows the patient but is not
    // stamped.
    const Def defs[] = {
        {Tbl_Hasta_Liste, Tr_Liste, "HASTA", patientSelect(), {}, {}, {}, false, false},
        // One patient, the card's: locating it among every patient would read them all.
        {Tbl_Hasta_Karti,
         Tr_Kayit,
         "HASTA",
         patientSelect(),
         "WHERE HASTA.ID = :KART_ID",
         {},
         "GEN_HASTA_ID",
         true,
         false},
        catalogue(Tbl_Tur, "TUR", "select * from tur"),
        catalogue(Tbl_Irk, "IRK", "select * from irk"),
        catalogue(Tbl_Renk, "RENK", "select * from renk"),
        catalogue(Tbl_Hasta_Tipi, "HASTA_TIPI", "select * from hasta_tipi"),
        catalogue(Tbl_Muayene_Sekli, "MUAYENE_SEKLI", "select * from muayene_sekli"),
        catalogue(Tbl_Personel, "PERSONEL", "select * from personel"),
        {Tbl_Lkp_Personel, Tr_Liste, "PERSONEL", "select * from personel", {}, {}, {}, false, false},
        catalogue(Tbl_Asi_Tanim, "ASI_TANIM", "select * from asi_tanim"),
        catalogue(Tbl_Parazit_Tanim, "PARAZIT_TANIM", "select * from parazit_tanim"),
        catalogue(Tbl_Tahlil_Tanim, "TAHLIL_TANIM",
                  "SELECT TAHLIL_TANIM.*, TUR.TUR FROM TAHLIL_TANIM"
                  " LEFT JOIN TUR ON TAHLIL_TANIM.HASTA_TURU_ID = TUR.ID"),
        {Tbl_Lkp_Tahlil,
         Tr_Diger,
         "TAHLIL_TANIM",
         "select tahlil_tanim.* from tahlil_tanim",
         "WHERE HASTA_TURU_ID =:P1",
         {},
         {},
         false,
         false},
        catalogue(Tbl_Ilac_Tanim, "ILAC_TANIM", "select * from ilac_tanim"),
        catalogue(Tbl_Operasyon_Tanim, "OPERASYON_TANIM", "select * from operasyon_tanim"),
        catalogue(Tbl_Smlz_Tanim, "SMLZ_TANIM", "SELECT SMLZ_TANIM.* FROM SMLZ_TANIM"),
        clinical(Tbl_Muayene, "MUAYENE",
                 "SELECT MUAYENE.*, PERSONEL.ADI_SOYADI, MUAYENE_SEKLI.MUAYENE_SEKLI FROM MUAYENE"
                 " LEFT JOIN PERSONEL ON MUAYENE.PERSONEL_ID = PERSONEL.ID"
                 " LEFT JOIN MUAYENE_SEKLI ON MUAYENE.MUAYENE_SEKLI = MUAYENE_SEKLI.ID"),
        clinical(Tbl_Asi_Karti, "ASI_KARTI",
                 "SELECT ASI_KARTI.*, ASI_TANIM.ASI_ADI, PERSONEL.ADI_SOYADI FROM ASI_KARTI"
                 " LEFT JOIN ASI_TANIM ON ASI_KARTI.ASI_TANIM_ID = ASI_TANIM.ID"
                 " LEFT JOIN PERSONEL ON ASI_KARTI.PERSONEL_ID = PERSONEL.ID",
                 "order by tarih"),
        clinical(Tbl_Parazit_Karti, "PARAZIT_KARTI",
                 "SELECT PARAZIT_KARTI.*, PERSONEL.ADI_SOYADI, PARAZIT_TANIM.PARAZIT_ADI FROM PARAZIT_KARTI"
                 " LEFT JOIN PERSONEL ON PARAZIT_KARTI.PERSONEL_ID = PERSONEL.ID"
                 " LEFT JOIN PARAZIT_TANIM ON PARAZIT_KARTI.PARAZIT_TANIM_ID = PARAZIT_TANIM.ID"),
        clinical(
            Tbl_Tahlil_Karti, "TAHLIL_KARTI",
            "SELECT TAHLIL_KARTI.*, TAHLIL_TANIM.KAREKTER_DEGER, TAHLIL_TANIM.BIRIM, TAHLIL_TANIM.EN_YUKSEK,"
            " TAHLIL_TANIM.EN_DUSUK, TAHLIL_TANIM.ACIKLAMA, TAHLIL_TANIM.TANIM FROM TAHLIL_KARTI"
            " LEFT JOIN TAHLIL_TANIM ON TAHLIL_KARTI.TAHLIL_TANIM_ID = TAHLIL_TANIM.ID"),
        clinical(Tbl_Ilac_Karti, "ILAC_KARTI",
                 "SELECT ILAC_KARTI.*, ILAC_TANIM.ILAC_ADI, PERSONEL.ADI_SOYADI FROM ILAC_KARTI"
                 " LEFT JOIN ILAC_TANIM ON ILAC_KARTI.ILAC_TANIM_ID = ILAC_TANIM.ID"
                 " LEFT JOIN PERSONEL ON ILAC_KARTI.PERSONEL_ID = PERSONEL.ID"),
        clinical(
            Tbl_Operasyon_Karti, "OPERASYON_KARTI",
            "SELECT OPERASYON_KARTI.*, OPERASYON_TANIM.OPERASYON, PERSONEL.ADI_SOYADI FROM OPERASYON_KARTI"
            " LEFT JOIN OPERASYON_TANIM ON OPERASYON_KARTI.OPERASYON_TANIM_ID = OPERASYON_TANIM.ID"
            " LEFT JOIN PERSONEL ON OPERASYON_KARTI.PERSONEL_ID = PERSONEL.ID"),
        clinical(Tbl_Smlz_Karti, "SMLZ_KARTI",
                 "SELECT SMLZ_KARTI.*, SMLZ_TANIM.SARF_MALZEME, SMLZ_TANIM.BIRIM FROM SMLZ_KARTI"
                 " LEFT JOIN SMLZ_TANIM ON SMLZ_KARTI.SMLZ_TANIM_ID = SMLZ_TANIM.ID"),
        {Tbl_Dosyalar, Tr_Kayit, "DOSYALAR", "SELECT * FROM DOSYALAR", "WHERE HASTA_ID=:ID", "order by id",
         "GEN_DOSYALAR_ID", false, true},
        {Tbl_Kontrol, Tr_Kayit, "HASTA", "select id,KULAK_NO from hasta", {}, {}, {}, false, false},
    };
    // The order of defs is the order of all_ and patientTables_, so deletePatient empties MUAYENE
    // first and DOSYALAR last.
    for (const Def& d : defs)
        configure(d);
    // A patient begun on the card is the one the card holds from now on: its re-reads find it.
    QObject::connect(&Tbl_Hasta_Karti, &data::Dataset::afterInsert, &Tbl_Hasta_Karti, [this] {
        // Binds the new row's ID to KART_ID, so the card's select and its refresh, both narrowed
        // by HASTA.ID = :KART_ID, keep finding this row.
        Tbl_Hasta_Karti.setParam(QStringLiteral("KART_ID"), Tbl_Hasta_Karti.value(QStringLiteral("ID")));
    });
    // A document posted re-reads the patient it belongs to.
    // (A patient being edited keeps its buffer: re-reading it then would throw the user's changes away.)
    for (auto signal : {&data::Dataset::afterPost, &data::Dataset::afterDelete})
        QObject::connect(&Tbl_Dosyalar, signal, &Tbl_Hasta_Karti, [this] { Tbl_Hasta_Karti.refresh(); });
}

void TFrm_DataModule::configure(const Def& d) {
    all_.push_back(&d.ds);
    // The Def's transaction is only checked here; a mismatch would put the refresh in a different
    // transaction from the dataset's reads.
    Q_ASSERT(&d.tr == &d.ds.transaction());
    // Empty parts are dropped before joining, so a Def without condition or order gives no stray
    // spaces.
    auto join = [](const QStringList& parts) {
        QStringList p = parts;
        p.removeAll(QString());
        return p.join(u' ');
    };
    d.ds.setSelectSql(join({d.body, d.where, d.order}));
    // Qualified with the table because bodies join other tables that also have an ID, e.g.
    // MUAYENE.ID = :OLD_ID.
    const QString keyCondition = QStringLiteral("%1.ID = :OLD_ID").arg(d.table);
    // Without a condition the key becomes the WHERE: TUR gives select * from tur WHERE TUR.ID =
    // :OLD_ID. With one it is appended: Tbl_Lkp_Tahlil gives select tahlil_tanim.* from
    // tahlil_tanim WHERE HASTA_TURU_ID =:P1 and TAHLIL_TANIM.ID = :OLD_ID.
    const QString refresh = d.where.isEmpty() ? join({d.body, "WHERE " + keyCondition})
                                              : join({d.body, d.where, "and " + keyCondition});
    // Columns come from clinicSchema() for the table, not from the select, whose joined lookup
    // columns belong to other tables.
    d.ds.setTableStatements(d.table, data::tableColumns(data::clinicSchema(), d.table), refresh);
    d.ds.setGenerator(d.generator);
    if (d.stamped)
        d.ds.setChangeStamp(QStringLiteral("DUZENLEME_TARIH"));
    if (d.detail)
        patientTables_ << d.table;
    if (d.detail)
        d.ds.setMaster(&Tbl_Hasta_Karti, QStringLiteral("ID"), QStringLiteral("ID"));
    if (d.stamped) {
        // Captured by pointer, since a lambda capturing d would keep a reference to the temporary
        // defs array.
        data::Dataset* ds = &d.ds; // the definition itself is gone after construction
        // The dataset is the connection's context, so the handlers are dropped together with it.
        QObject::connect(ds, &data::Dataset::afterInsert, ds, [this, ds] { stampOnInsert(*ds); });
        QObject::connect(ds, &data::Dataset::afterEdit, ds, [this, ds] { stampOnEdit(*ds); });
    }
}

// Clears the pointer only when it still names this module, so a module built later stays
// published.
TFrm_DataModule::~TFrm_DataModule() {
    if (g_instance == this)
        g_instance = nullptr;
}

TFrm_DataModule* TFrm_DataModule::instance() {
    return g_instance;
}

void TFrm_DataModule::connect(const QString& database, const fb::Account& account) {
    // Closes every dataset and the old connection first; if Database.open then throws, the module
    // is left disconnected.
    disconnect();
    Database.open(database, account);
}

void TFrm_DataModule::disconnect() {
    // Datasets are closed before the connection they read through.
    for (data::Dataset* ds : all_)
        ds->close();
    Database.close();
}

void TFrm_DataModule::deletePatient(data::Dataset& patients) {
    fb::Transaction& tr = patients.transaction();
    // Read before any delete, while the dataset still stands on the patient's row.
    const QVariant id = patients.value(QStringLiteral("ID"));
    try {
        // Detail rows go first, so the HASTA row is removed only after nothing of the patient's
        // remains in patientTables_.
        for (const QString& table : patientTables_) {
            fb::Statement rows(tr, QStringLiteral("DELETE FROM %1 WHERE HASTA_ID = :ID").arg(table));
            rows.setParam(QStringLiteral("ID"), id);
            rows.execute();
        }
        // The HASTA row is removed through the dataset so its rows and current row follow the
        // deletion.
        patients.remove();
        // Commits everything pending in this transaction, not only the deletion, and keeps it open
        // for the datasets that read through it.
        tr.commitRetaining();
    } catch (...) {
        // A failing rollback is swallowed so that the original error is the one rethrown.
        try {
            tr.rollbackRetaining(); // no half-deleted patient may be committed later
        } catch (const fb::DbError&) {
        }
        throw;
    }
}

// Fills the insert stamp: the signed-in user's full name and the current local time.
void TFrm_DataModule::stampOnInsert(data::Dataset& ds) {
    ds.setValue(QStringLiteral("EKLEYEN"), data::userFullName());
    ds.setValue(QStringLiteral("EKLEME_TARIH"), QDateTime::currentDateTime());
}

// Fills the edit stamp; DUZENLEME_TARIH is also the column set as the change stamp in configure.
void TFrm_DataModule::stampOnEdit(data::Dataset& ds) {
    ds.setValue(QStringLiteral("DUZENLEYEN"), data::userFullName());
    ds.setValue(QStringLiteral("DUZENLEME_TARIH"), QDateTime::currentDateTime());
}
