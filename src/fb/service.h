#pragma once
#include "fb/connection.h"
#include <QByteArray>
#include <QString>
#include <functional>

namespace Firebird {
class IService;
}

namespace fb {

// The services manager of whatever holds a database: the engine in this process for a plain path, the
// server for "host:/path". Runs the engine's own backup and restore, the data streamed through this
// process in both directions, so that the backup file is written and read where the program runs; or
// the engine writes the backup to a file of its own.
class Service {
  public:
    // Receives the backup in pieces, in order.
    using Sink = std::function<void(const char* data, qsizetype size)>;
    // Fills `buffer` with at most `max` bytes of the backup and returns how many; 0 at the end.
    using Source = std::function<qsizetype(char* buffer, qsizetype max)>;
    using LineSink = std::function<void(const QString& line)>;

    // Attaches to the services manager that holds `database`.
    Service(const QString& database, const Account& account);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Backs `database` up in one snapshot transaction while others keep working. Throws DbError.
    void backup(const QString& database, const Sink& sink);
    // Backs `database` up as backup() does, the engine writing it to `file` itself (a path as the manager
    // sees it: on the server for "host:/path"). Returns when the backup is complete. Throws DbError.
    void backupToFile(const QString& database, const QString& file);
    // Forced writes on or off for `database`: each page written to the disk at once, or left to the system.
    // A property of the database file, kept until changed again. Throws DbError.
    void setForcedWrites(const QString& database, bool on);
    // Restores into `database`, which must not exist yet, with the engine's verbose lines handed over.
    // Throws DbError, also when the stream is not a complete backup.
    void restore(const QString& database, const Source& source, const LineSink& lines);

    // "host:service_mgr" for "host:/path", "service_mgr" for a plain path.
    static QString managerName(const QString& database);
    // The path as the manager knows it: "/path" for "host:/path".
    static QString pathOnManager(const QString& database);

  private:
    void start(const QByteArray& spb);
    // Asks for `item` (isc_info_svc_to_eof or isc_info_svc_line) until the running action ends, handing
    // over what comes.
    void receive(unsigned char item, const Sink& sink);
    Firebird::IService* service_ = nullptr;
};

} // namespace fb
