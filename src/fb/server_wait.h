#pragma once
#include <functional>

namespace Firebird {
class IAttachment;
}

// A server that stops answering blocks the client library's call (prepare, execute, fetch, commit)
// with no limit, and Firebird 3 has no statement time-out. Calls to a server are therefore watched
// from a thread of their own: one that has not come back within the limit asks the user, through
// the question set here, whether to wait longer or end the program. Ending aborts the client's side
// of every server attachment, which makes the blocked call return at once with a network error; the
// server rolls back whatever those attachments had not committed.
namespace fb::server_wait {

enum class Answer { Wait, End };

// Seconds a call may take before the question (15 unless set).
int limit();
void setLimit(int seconds);

// Asked on the watchdog's thread, while the call's own thread is blocked; `returned` turns true once
// the call has come back after all, when the question should go away (the answer is then ignored).
// Without a question the call is waited for, as before.
using Question = std::function<Answer(int waitedSeconds, const std::function<bool()>& returned)>;
void setQuestion(Question question);
// Run on the watchdog's thread after "end", once the attachments have been aborted.
void setEnd(std::function<void()> end);

// Marks one call to a server for as long as it runs; does nothing for the embedded engine.
class Call {
  public:
    explicit Call(bool server) : server_(server) {
        if (server_)
            enter();
    }
    ~Call() {
        if (server_)
            leave();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

  private:
    static void enter();
    static void leave();
    bool server_;
};

// The server attachments that "end" aborts.
void watch(Firebird::IAttachment* attachment);
void forget(Firebird::IAttachment* attachment);

} // namespace fb::server_wait
