/*
 * splitSqlScript() cuts the text where a line ends in ';'. runSqlScript() executes each piece
 * through a Statement and commits it before the next.
 */
#include "fb/sql_script.h"
#include "fb/statement.h"
#include "fb/transaction.h"

namespace fb {

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString current;
    for (const QString& raw : script.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw + u'\n';
        // The ';' is removed by chop(1): "  A INT);" closes "CREATE TABLE T (\n  A INT)".
        if (line.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            out.append(current);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out.append(current.trimmed());
    return out;
}

void runSqlScript(Transaction& transaction, const QString& script) {
    for (const QString& sql : splitSqlScript(script)) {
        Statement s(transaction, sql);
        s.execute();
        // Retaining keeps the transaction open for the next statement.
        transaction.commitRetaining();
    }
}

} // namespace fb
