#pragma once
#include <QString>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Transaction;

struct Account {
    QString user;
    QString password;
};

// One attachment. A plain path is opened by the engine inside this process;
// "host:/path" or "host/port:/path" goes to a server.
class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const QString& database, const Account& account);
    // Ends every transaction (each as it asks) and detaches.
    void close();
    // Ends every transaction and deletes the database file: for scratch databases.
    void drop();
    bool isOpen() const { return attachment_ != nullptr; }
    // Attached to a server, not to the engine inside this process: its calls are watched (server_wait).
    bool isServer() const { return server_; }
    const QString& database() const { return database_; }

    // Creates an empty database with the given default character set and leaves it closed.
    static void create(const QString& database, const Account& account, const QString& charset = "WIN1254");
    static bool isServerPath(const QString& database);

    // A server that accepts the connection but never answers is given up after this many seconds.
    static int connectTimeout();
    static void setConnectTimeout(int seconds);
    // Called after every attach: the embedded engine installs signal handlers of its own on its first
    // attach, and the program needs its own back.
    static void setAttachedHook(void (*hook)());

    Firebird::IAttachment* attachment() const;
    // Changes whenever the attachment goes away: statements prepared before must be prepared again.
    unsigned generation() const { return generation_; }

  private:
    static Firebird::IAttachment* attachTo(const QString& database, const Account& account, bool create,
                                           const QString& charset);
    friend class Transaction;
    void attach(Transaction* t);
    void detach(Transaction* t);

    Firebird::IAttachment* attachment_ = nullptr;
    QString database_;
    std::vector<Transaction*> transactions_;
    unsigned generation_ = 0;
    bool server_ = false;
};

} // namespace fb
