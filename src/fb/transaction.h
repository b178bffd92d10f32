#pragma once
#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace fb {

class Connection;

// write, nowait, read_committed, rec_version; started by the first statement that needs it and
// ended in normal work only by the retaining calls, so open cursors survive.
class Transaction {
  public:
    enum class OnClose { Commit, Rollback };
    explicit Transaction(Connection& connection, OnClose onClose = OnClose::Rollback);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const { return connection_; }
    Firebird::ITransaction* handle(); // starts it when needed
    bool isActive() const { return handle_ != nullptr; }

    void commitRetaining();
    void rollbackRetaining();
    void commit();
    void rollback();

    // Called before the transaction really ends, so cursors on it can be dropped first.
    int addEndListener(std::function<void()> listener);
    void removeEndListener(int id);

  private:
    friend class Connection;
    void endForClose();
    void forget(); // drops a handle whose end failed, with its attachment gone
    void notifyEnd();

    Connection& connection_;
    OnClose onClose_;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
};

} // namespace fb
