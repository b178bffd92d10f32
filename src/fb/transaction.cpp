/*
 * Wraps one database transaction whose server handle is started on first use by handle() and
 * cleared by commit, rollback or forget. The object is attached to its Connection for its whole
 * life, and at destruction it ends any open work as onClose_ says. Each server call runs inside a
 * server_wait::Call scope. End listeners are told before a final end, never before a retaining
 * one.
 */
#include "fb/transaction.h"
#include "fb/api.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/server_wait.h"

using namespace Firebird;

namespace fb {

Transaction::Transaction(Connection& connection, OnClose onClose)
    : connection_(connection), onClose_(onClose) {
    connection_.attach(this);
}

Transaction::~Transaction() {
    // A failed end must not leave the destructor, and the detach below has to run either way.
    try {
        endForClose();
    } catch (const DbError&) {
    }
    connection_.detach(this);
}

ITransaction* Transaction::handle() {
    if (handle_)
        return handle_;
    api::Status st;
    IXpbBuilder* tpb = api::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_nowait);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    st.check();
    IAttachment* attachment = connection_.attachment();
    ITransaction* t = nullptr;
    {
        server_wait::Call call(connection_.isServer());
        t = attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    }
    // The builder is disposed before the check, so it is released whether or not the start worked.
    // handle_ is set only after success, so a failed start leaves isActive false and the next call
    // tries again.
    tpb->dispose();
    st.check();
    handle_ = t;
    return handle_;
}

void Transaction::commitRetaining() {
    if (!handle_)
        return;
    api::Status st;
    {
        server_wait::Call call(connection_.isServer());
        handle_->commitRetaining(&st);
    }
    st.check();
}

void Transaction::rollbackRetaining() {
    if (!handle_)
        return;
    api::Status st;
    {
        server_wait::Call call(connection_.isServer());
        handle_->rollbackRetaining(&st);
    }
    st.check();
}

void Transaction::commit() {
    if (!handle_)
        return;
    // Listeners run before the server call, while the transaction still exists. handle_ is cleared
    // only after the check, so a failed commit leaves it set for endForClose or forget to deal
    // with.
    notifyEnd();
    api::Status st;
    {
        server_wait::Call call(connection_.isServer());
        handle_->commit(&st);
    }
    st.check();
    handle_ = nullptr;
}

void Transaction::rollback() {
    if (!handle_)
        return;
    notifyEnd();
    api::Status st;
    {
        server_wait::Call call(connection_.isServer());
        handle_->rollback(&st);
    }
    st.check();
    handle_ = nullptr;
}

void Transaction::endForClose() {
    if (!handle_)
        return;
    if (onClose_ == OnClose::Commit)
        commit();
    else
        rollback();
}

void Transaction::forget() {
    if (!handle_)
        return;
    notifyEnd();
    // Releases the handle without asking the server to end it.
    handle_->release();
    handle_ = nullptr;
}

int Transaction::addEndListener(std::function<void()> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    return nextListener_++;
}

void Transaction::removeEndListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Transaction::notifyEnd() {
    // Iterates over a copy, so a listener may remove itself or others while it is called.
    // Listeners stay registered after the end.
    for (auto [id, fn] : decltype(listeners_)(listeners_))
        fn();
}

} // namespace fb
