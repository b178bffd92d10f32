#pragma once
#include <QString>

namespace fb {
class DbError;
}
namespace settings {
class AppSettings;
}

// What a practice reads when the database refuses: one Turkish sentence per common failure saying
// what happened and what to do. The server's own text stays the detail shown below it.
namespace data {

// Empty when the failure is none of the common ones; the server's text then speaks alone.
QString explain(const fb::DbError& error);

// The data folder setting itself: a missing Db_Ayar.ini or an empty key, said before any database
// name is made from it. Empty when the setting is there.
QString dataFolderSettingProblem(const settings::AppSettings& settings);

} // namespace data
