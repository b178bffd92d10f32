#pragma once
#include <QStringList>

namespace fb {

class Transaction;

// Splits a DDL file into statements: ";" at the end of a line ends one, "--" lines are comments.
QStringList splitSqlScript(const QString& script);
// Runs each statement and commits after each, as DDL must be committed before it is used.
void runSqlScript(Transaction& transaction, const QString& script);

} // namespace fb
