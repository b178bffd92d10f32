#pragma once
// Internal access to the client library; only src/fb includes this.
#include <QString>
#include <firebird/Interface.h>
#include <type_traits>
#include <utility>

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

// Owns one of the engine's objects until it goes out of scope, so no error path leaks it: releases
// a reference-counted one (metadata, builders), disposes of the others (parameter-block builders).
template <class T>
class Owned {
  public:
    explicit Owned(T* object = nullptr) : object_(object) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    // Hands the object on: the caller frees it.
    T* take() { return std::exchange(object_, nullptr); }
    void reset() {
        if (!object_)
            return;
        if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
            object_->release();
        else
            object_->dispose();
        object_ = nullptr;
    }

  private:
    T* object_;
};

} // namespace fb::api
