#include "data/schema.h"
#include "fb/sql_script.h"
#include "fb/transaction.h"
#include <QFile>

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace data {

namespace {
QString readResource(const QString& name) {
    initSchemaResource();
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString registrySchema() { return readResource(QStringLiteral(":/schema/registry.sql")); }
QString clinicSchema() { return readResource(QStringLiteral(":/schema/clinic.sql")); }

void createDatabase(const QString& database, const fb::Account& account, const QString& ddl) {
    fb::Connection::create(database, account, QStringLiteral("WIN1254"));
    fb::Connection c;
    c.open(database, account);
    fb::Transaction t(c, fb::Transaction::OnClose::Commit);
    fb::runSqlScript(t, ddl);
    t.commit();
    c.close();
}

} // namespace data
