#pragma once
#include "fb/connection.h"
#include <QString>
#include <QStringList>

namespace data {

// The DDL of both kinds of database, compiled into the program.
QString registrySchema();
QString clinicSchema();

// Column names of each table in table order, read from the DDL.
QStringList tableColumns(const QString& ddl, const QString& table);

// Creates a database file with the WIN1254 default character set and runs the DDL in it.
void createDatabase(const QString& database, const fb::Account& account, const QString& ddl);

} // namespace data
