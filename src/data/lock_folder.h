#pragma once
#include <QString>

// The embedded engine coordinates the processes that open one database file through the files of its
// lock folder, and every process on a file must use the same folder. The system's default folder is
// usable by the engine's own group only; a folder inside the data folder is usable by whoever may
// write the data, and is the same folder for every process and user that opens it.
namespace data {

// "<data folder>/.lock"; empty for a folder on a server (the server keeps its own) or no folder.
QString lockFolderOf(const QString& dataFolder);

// Makes the lock folder of a local data folder (group and set-gid bit of the data folder, so that
// users sharing the folder through a group share its lock files too), checks that this user can use
// it, and points the engine at it. Must run before the engine's first use in the process: the engine
// reads the folder once. Returns a Turkish sentence naming the folder and what to do when the data
// folder cannot be written or the lock folder used; empty when all is well or there is nothing to
// do here (a server folder, or a folder that does not exist: opening it says that).
QString useLockFolderOf(const QString& dataFolder);

} // namespace data
