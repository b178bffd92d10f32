#pragma once
// Internal access to the client library; only src/fb includes this.
#include <QString>
#include <firebird/Interface.h>

namespace fb::api {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Status object that throws DbError (with the server's formatted text) on any error.
class Status {
  public:
    Status();
    ~Status();
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool failed() const { return wrapper_.getState() & Firebird::IStatus::STATE_ERRORS; }
    // Throws DbError if the last call failed.
    void check();

  private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

[[noreturn]] void raise(Firebird::IStatus* status);

} // namespace fb::api
