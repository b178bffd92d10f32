/*
 * Connection owns one Firebird attachment. The parameter block carries the account, WIN1254,
 * dialect 3 and the shared timeout. A local path is forced to the in-process engine. Server
 * attachments are registered with server_wait, so their calls are watched. Transactions register
 * themselves; close and drop end each one before the attachment goes, and generation changes each
 * time it does.
 */
#include "fb/connection.h"
#include "fb/api.h"
#include "fb/db_error.h"
#include "fb/server_wait.h"
#include "fb/transaction.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <ibase.h>

using namespace Firebird;

namespace fb {

namespace {

// Seconds, shared by every connection; the default is 15.
int g_connectTimeout = 15;
void (*g_attachedHook)() = nullptr;

IXpbBuilder* makeDpb(api::Status& st, const Account& account, const QString& database) {
    IXpbBuilder* dpb = api::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    // Only the builder's creation is checked here; errors from the inserts are checked together at
    // the end.
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, account.user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, account.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1254"); // the columns' own code page: nothing to convert
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertInt(&st, isc_dpb_connect_timeout, g_connectTimeout);
    // A local path is always opened in this process, never through a local server by accident.
    if (!Connection::isServerPath(database))
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    st.check();
    return dpb;
}

// Names the database in a failed attach and tells a server that never answered from one that refused.
[[noreturn]] void raiseAttachError(api::Status& st, const QString& database, const QElapsedTimer& waited) {
    // check throws the status's DbError, which is given the database name and rethrown; a plain
    // message naming the database is thrown only when check does not throw.
    try {
        st.check();
    } catch (DbError& e) {
        e.setDatabase(database);
        // Counted as a timeout only when the rejection came at most half a second before the
        // limit: with 15 seconds, after 14,500 ms or more.
        if (e.hasCode(isc_connect_reject) && waited.elapsed() >= g_connectTimeout * 1000 - 500)
            e.setTimeoutSeconds(g_connectTimeout);
        throw;
    }
    throw DbError(QStringLiteral("Veri tabanı açılamadı: %1").arg(database));
}

} // namespace

int Connection::connectTimeout() {
    return g_connectTimeout;
}

void Connection::setConnectTimeout(int seconds) {
    g_connectTimeout = seconds;
}

void Connection::setAttachedHook(void (*hook)()) {
    g_attachedHook = hook;
}

Connection::Connection() = default;

Connection::~Connection() {
    try {
        close();
    } catch (const DbError&) {
        // Nothing sensible to do while tearing down.
    }
}

bool Connection::isServerPath(const QString& database) {
    // "host:/path", "host/port:/path", "host:C:\path"; a bare "C:\path" is local.
    static const QRegularExpression re(QStringLiteral("^[^:/\\\\]{2,}(/[0-9A-Za-z_]+)?:"));
    return re.match(database).hasMatch();
}

// Attaches to the database, or creates it with `charset` (open and create differ in one call).
IAttachment* Connection::attachTo(const QString& database, const Account& account, bool create,
                                  const QString& charset) {
    api::Status st;
    api::Owned<IXpbBuilder> dpb(makeDpb(st, account, database));
    // Only a create sets the character set and page size.
    if (create) {
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
    }
    const QByteArray name = database.toUtf8();
    // Started just before the call, so the elapsed time covers the attach or create alone.
    QElapsedTimer waited;
    waited.start();
    const unsigned length = dpb->getBufferLength(&st);
    const unsigned char* buffer = dpb->getBuffer(&st);
    IAttachment* att = create ? api::provider()->createDatabase(&st, name.constData(), length, buffer)
                              : api::provider()->attachDatabase(&st, name.constData(), length, buffer);
    // Freed before the hook and the error check, so no path leaves the builder behind.
    dpb.reset();
    // Runs whether or not the attach succeeded, before the failure is checked.
    if (g_attachedHook)
        g_attachedHook();
    if (st.failed())
        raiseAttachError(st, database, waited);
    return att;
}

void Connection::open(const QString& database, const Account& account) {
    // An error from closing the old attachment propagates, and the new database is not opened.
    close();
    attachment_ = attachTo(database, account, false, {});
    database_ = database;
    // database_ and server_ change only after a successful attach.
    server_ = isServerPath(database);
    if (server_)
        server_wait::watch(attachment_);
}

void Connection::create(const QString& database, const Account& account, const QString& charset) {
    // Attaches and detaches at once, without touching any Connection object.
    IAttachment* att = attachTo(database, account, true, charset);
    api::Status st;
    att->detach(&st);
    st.check();
}

void Connection::close() {
    if (!attachment_)
        return;
    // Best effort to the end: a server that has gone away must not keep the connection "open".
    std::exception_ptr first;
    // Iterates over a copy, so a transaction that leaves transactions_ while ending does not
    // disturb the loop.
    for (Transaction* t : std::vector<Transaction*>(transactions_)) {
        try {
            t->endForClose();
        } catch (const DbError&) {
            // The first failure is kept to rethrow; the remaining transactions are still ended.
            t->forget();
            if (!first)
                first = std::current_exception();
        }
    }
    // Unregistered before the detach, so the watchdog no longer cancels operations on it.
    server_wait::forget(attachment_);
    api::Status st;
    {
        server_wait::Call call(server_);
        attachment_->detach(&st);
    }
    if (st.failed()) {
        // A failed detach still releases the interface.
        attachment_->release();
        if (!first) {
            try {
                st.check();
            } catch (const DbError&) {
                first = std::current_exception();
            }
        }
    }
    // Cleared and counted even when an error follows, so isOpen is false afterwards.
    attachment_ = nullptr;
    ++generation_;
    if (first)
        std::rethrow_exception(first);
}

void Connection::drop() {
    // Throws if not open.
    IAttachment* att = attachment();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->endForClose();
    server_wait::forget(att);
    api::Status st;
    {
        server_wait::Call call(server_);
        att->dropDatabase(&st);
    }
    // If the drop fails, this throws before attachment_ is cleared, so the connection stays open.
    st.check();
    attachment_ = nullptr;
    ++generation_;
}

IAttachment* Connection::attachment() const {
    if (!attachment_)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    return attachment_;
}

void Connection::attach(Transaction* t) {
    // Not deduplicated; detach removes every entry for the transaction.
    transactions_.push_back(t);
}

void Connection::detach(Transaction* t) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

} // namespace fb
