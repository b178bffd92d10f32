#pragma once
#include <QString>
#include <QStringList>

namespace fb {

struct TranslatedSql {
    QString sql;       // with "?" in place of each ":name"
    QStringList names; // upper-cased name of each position, in order
};

// Firebird's DSQL knows only "?": turns ":name" into "?" outside string literals, quoted names and
// comments. DDL and EXECUTE BLOCK bodies are left alone (their ":name" are local variables).
TranslatedSql translateNamedParams(const QString& sql);

} // namespace fb
