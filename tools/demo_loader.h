#pragma once
#include "demo_data.h"
#include "fb/connection.h"

namespace demo {

// Fills a company database with the generated catalogues, patients and clinical rows, and moves
// every generator past the keys it used. Returns the number of rows written.
qint64 loadDemoData(const QString& database, const fb::Account& account, const Scale& scale, QDate today,
                    unsigned seed = 1);

} // namespace demo
