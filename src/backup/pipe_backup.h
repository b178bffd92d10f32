#pragma once
#include "fb/connection.h"
#include <functional>

namespace backup {

// The engine's backup of a local `database`, written by the engine into a named pipe in a private
// scratch folder and handed to `sink` here, piece by piece, as it comes. The services stream hands a
// backup over a kilobyte at a time between the engine's thread and this one, which took three times the
// engine's own time; through the pipe the engine writes as it writes a file. What `sink` throws ends
// the engine's backup and is thrown once the engine has stopped. Returns false, having started nothing,
// when no pipe can be made in the temporary folder. Throws DbError, BackupError.
bool backupThroughPipe(const QString& database, const fb::Account& account,
                       const std::function<void(const char* data, qsizetype size)>& sink);

} // namespace backup
