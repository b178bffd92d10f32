/*
 * Builds the registry module's four datasets on one transaction that commits on close. The module
 * is published through a file-level pointer, which instance(), userHasRight and userFullName read.
 * Each editable table gets its select and its column list from the registry DDL, and its
 * single-row lookup is the select narrowed by old ID. The helper functions answer false or empty
 * text whenever the module is absent, or its user dataset is closed or has no current row.
 */
#include "data/registry_module.h"
#include "data/schema.h"

namespace {
TFrm_DataModule_Firma* g_instance = nullptr;

void setTable(data::Dataset& ds, const QString& table, const QString& select) {
    ds.setSelectSql(select);
    // For KULLANICI this yields "select * from kullanici WHERE KULLANICI.ID = :OLD_ID".
    ds.setTableStatements(table, data::tableColumns(data::registrySchema(), table),
                          select + QStringLiteral(" WHERE %1.ID = :OLD_ID").arg(table));
}
} // namespace

// Members are initialised in declaration order: the connection before the transaction that uses
// it, and the datasets before the data sources that view them.
TFrm_DataModule_Firma::TFrm_DataModule_Firma()
    : IBTransaction(IBDatabase, fb::Transaction::OnClose::Commit),
      Tbl_Firma_Tanim(QStringLiteral("Tbl_Firma_Tanim"), IBTransaction),
      Tbl_Kullanici(QStringLiteral("Tbl_Kullanici"), IBTransaction),
      Tbl_Firmalar(QStringLiteral("Tbl_Firmalar"), IBTransaction),
      Tbl_Kullanicilar(QStringLiteral("Tbl_Kullanicilar"), IBTransaction), Ds_Firma_Tanim(Tbl_Firma_Tanim),
      Ds_Kullanici(Tbl_Kullanici), Ds_Firmalar(Tbl_Firmalar), Ds_Kullanicilar(Tbl_Kullanicilar) {
    g_instance = this;
    const QString firmaSelect = QStringLiteral("SELECT * FROM FIRMA_TANIM");
    const QString userSelect = QStringLiteral("select * from kullanici");
    setTable(Tbl_Firma_Tanim, QStringLiteral("FIRMA_TANIM"), firmaSelect);
    Tbl_Firma_Tanim.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    setTable(Tbl_Kullanici, QStringLiteral("KULLANICI"), userSelect);
    Tbl_Kullanici.setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    // Tbl_Firmalar gets only its select, with no table statements.
    Tbl_Firmalar.setSelectSql(firmaSelect);
    setTable(Tbl_Kullanicilar, QStringLiteral("KULLANICI"), userSelect);
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma() {
    // A module built later owns the pointer, so only the current one clears it.
    if (g_instance == this)
        g_instance = nullptr;
}

TFrm_DataModule_Firma* TFrm_DataModule_Firma::instance() {
    return g_instance;
}

void TFrm_DataModule_Firma::connect(const QString& dataFolder, const fb::Account& account) {
    IBDatabase.close();
    IBDatabase.open(data::databasePath(dataFolder, QStringLiteral("FIRMA.FDB")), account);
}

namespace data {

bool userHasRight(const QString& column) {
    auto* m = TFrm_DataModule_Firma::instance();
    if (!m || !m->Tbl_Kullanicilar.isOpen() || m->Tbl_Kullanicilar.currentRow() < 0)
        return false;
    const int col = m->Tbl_Kullanicilar.fieldIndex(column);
    // Any other stored text, such as "true" or "1", denies the right, and so does a column name
    // the dataset does not know.
    return col >= 0 && m->Tbl_Kullanicilar.currentValue(col).toString() == QLatin1String("True");
}

QString userFullName() {
    auto* m = TFrm_DataModule_Firma::instance();
    if (!m || !m->Tbl_Kullanicilar.isOpen() || m->Tbl_Kullanicilar.currentRow() < 0)
        return {};
    return m->Tbl_Kullanicilar.value(QStringLiteral("ADI_SOYADI")).toString();
}

QString databasePath(const QString& dataFolder, const QString& fileName) {
    QString folder = dataFolder;
    const bool server = fb::Connection::isServerPath(folder);
    // A local Windows-style folder keeps its own separator; elsewhere "/" joins.
    const QChar sep = (!server && folder.contains(u'\\') && !folder.contains(u'/')) ? u'\\' : u'/';
    return folder + sep + fileName;
}

} // namespace data
