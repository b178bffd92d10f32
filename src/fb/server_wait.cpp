#include "fb/server_wait.h"
#include "fb/api.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ibase.h>
#include <mutex>
#include <thread>
#include <vector>

namespace fb::server_wait {

namespace {

// The calls come from one thread, and may nest (a statement's execute starts its transaction); the
// watchdog only looks. A call is known by its serial number, so that a new call that begins between
// two looks is not taken for the old one still running.
std::atomic<unsigned> g_serial{0};
std::atomic<int> g_depth{0};
std::atomic<int> g_limit{15};

constexpr auto kTick = std::chrono::milliseconds(100);

struct Shared {
    std::mutex mutex;
    Question question;
    std::function<void()> end;
    std::vector<Firebird::IAttachment*> attachments;
};

// Never destroyed: the watchdog may still look at it while the program exits.
Shared& shared() {
    static auto* s = new Shared;
    return *s;
}

void abortAttachments() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    for (Firebird::IAttachment* a : s.attachments) {
        api::Status st;
        a->cancelOperation(&st, fb_cancel_abort);
    }
}

bool ask(int waitedSeconds, unsigned serial) {
    Question question;
    {
        std::lock_guard lock(shared().mutex);
        question = shared().question;
    }
    if (!question)
        return false;
    const auto returned = [serial] { return g_depth.load() == 0 || g_serial.load() != serial; };
    const Answer answer = question(waitedSeconds, returned);
    return answer == Answer::End && !returned();
}

void watchdog() {
    unsigned seen = 0;
    std::chrono::steady_clock::time_point since;
    for (;;) {
        std::this_thread::sleep_for(kTick);
        const unsigned serial = g_serial.load();
        const auto now = std::chrono::steady_clock::now();
        if (g_depth.load() == 0 || serial != seen) {
            seen = serial;
            since = now;
            continue;
        }
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - since).count();
        if (waited < g_limit.load())
            continue;
        if (ask(int(waited), serial)) {
            abortAttachments();
            std::function<void()> end;
            {
                std::lock_guard lock(shared().mutex);
                end = shared().end;
            }
            if (end)
                end();
            return;
        }
        since = std::chrono::steady_clock::now(); // "wait": asked again after another limit
    }
}

} // namespace

int limit() {
    return g_limit.load();
}

void setLimit(int seconds) {
    g_limit.store(seconds > 0 ? seconds : 15);
}

void setQuestion(Question question) {
    std::lock_guard lock(shared().mutex);
    shared().question = std::move(question);
}

void setEnd(std::function<void()> end) {
    std::lock_guard lock(shared().mutex);
    shared().end = std::move(end);
}

void Call::enter() {
    g_serial.fetch_add(1, std::memory_order_relaxed);
    g_depth.fetch_add(1);
}

void Call::leave() {
    g_depth.fetch_sub(1);
}

void watch(Firebird::IAttachment* attachment) {
    static std::once_flag started;
    std::call_once(started, [] { std::thread(watchdog).detach(); });
    std::lock_guard lock(shared().mutex);
    shared().attachments.push_back(attachment);
}

void forget(Firebird::IAttachment* attachment) {
    std::lock_guard lock(shared().mutex);
    std::erase(shared().attachments, attachment);
}

} // namespace fb::server_wait
