/*
 * Reads the two compiled-in DDL scripts from Qt resources, extracts a table's column names from
 * DDL text, and creates a database by running a script in it. tableColumns supplies the column
 * lists the registry module gives its datasets.
 */
#include "data/schema.h"
#include "fb/sql_script.h"
#include "fb/transaction.h"
#include <QFile>
#include <QRegularExpression>

// Q_INIT_RESOURCE must be used outside any namespace, hence this global wrapper. readResource
// calls it before every read.
static void initSchemaResource() {
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {
QString readResource(const QString& name) {
    initSchemaResource();
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString registrySchema() {
    return readResource(QStringLiteral(":/schema/registry.sql"));
}
QString clinicSchema() {
    return readResource(QStringLiteral(":/schema/clinic.sql"));
}

QStringList tableColumns(const QString& ddlText, const QString& table) {
    QString ddl = ddlText;
    // Line comments are removed first, so commented-out text can neither match a table heading nor
    // add a column.
    ddl.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    const QString head = QStringLiteral("CREATE TABLE ") + table.toUpper();
    qsizetype at = ddl.toUpper().indexOf(head);
    // Skips a match that is only the prefix of a longer name, so KULLANICI does not match
    // KULLANICI_X.
    while (at >= 0 && at + head.size() < ddl.size() &&
           (ddl[at + head.size()].isLetterOrNumber() || ddl[at + head.size()] == u'_'))
        at = ddl.toUpper().indexOf(head, at + 1);
    if (at < 0)
        return {};
    qsizetype i = ddl.indexOf(u'(', at) + 1;
    QStringList columns;
    QString part;
    int depth = 0;
    const auto take = [&] {
        const QString first = part.simplified().section(u' ', 0, 0).toUpper();
        if (!first.isEmpty() && first != QLatin1String("CONSTRAINT") && first != QLatin1String("PRIMARY") &&
            first != QLatin1String("UNIQUE") && first != QLatin1String("FOREIGN"))
            columns << first;
        part.clear();
    };
    // Example: "(ID INTEGER, ADI VARCHAR(40), PRIMARY KEY (ID))" gives ID and ADI. Commas inside
    // nested parentheses do not split, the ")" at depth zero ends the list, and the PRIMARY entry
    // is skipped.
    for (; i < ddl.size(); ++i) {
        const QChar c = ddl[i];
        if (c == u'(')
            ++depth;
        if (c == u')' && depth-- == 0)
            break;
        if (c == u',' && depth == 0)
            take();
        else
            part += c;
    }
    take();
    return columns;
}

// The file is created with its character set, then opened on a new connection. The script runs in
// one transaction, committed before the connection closes.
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
