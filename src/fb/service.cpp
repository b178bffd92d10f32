/*
 * Talks to a services manager through the engine's OO API. The constructor attaches with the
 * account's user name and password. Each action builds a start buffer with startBuffer() and hands
 * it to start(), then polls the manager with query() until the action has nothing more to say.
 * backup() and the two file-side actions drain the output through receive(). restore() runs its
 * own loop, because there the engine also asks for backup bytes, which this process must send back
 * in the next query.
 */
#include "fb/service.h"
#include "fb/api.h"
#include "fb/db_error.h"
#include <ibase.h>
#include <vector>

using namespace Firebird;

namespace fb {

namespace {

// The engine's answers are clumplets: a tag, then a little-endian length of 2 bytes (4 for stdin).
unsigned readLength(const unsigned char*& p, int bytes) {
    // Assembles the value low byte first and moves `p` past the length bytes only, leaving it on
    // the data; e.g. bytes 0x10 0x02 give 0x0210 = 528.
    unsigned n = 0;
    for (int i = 0; i < bytes; ++i)
        n |= unsigned(p[i]) << (8 * i);
    p += bytes;
    return n;
}

// Any tag the loops below do not expect ends the exchange with a DbError that names the tag's
// number.
[[noreturn]] void unexpected(unsigned char tag) {
    throw DbError(QStringLiteral("Veri tabanı sunucusundan beklenmeyen yanıt (%1).").arg(tag));
}

// Room for one answer; a clumplet carries at most 65,535 bytes.
constexpr unsigned kAnswer = 32 * 1024;

// Index of the first colon for a server path, else -1; both helpers below split there, so
// "host:/db/a.fdb" gives 4.
int serverPathColon(const QString& database) {
    return Connection::isServerPath(database) ? int(database.indexOf(u':')) : -1;
}

} // namespace

// Keeps everything up to and including that colon and appends the manager's name: with the colon
// at 4, "host:" plus "service_mgr".
QString Service::managerName(const QString& database) {
    const int colon = serverPathColon(database);
    return colon < 0 ? QStringLiteral("service_mgr")
                     : database.left(colon + 1) + QStringLiteral("service_mgr");
}

// Drops the host and its colon, so colon 4 in "host:/db/a.fdb" leaves "/db/a.fdb"; a plain path
// comes back unchanged.
QString Service::pathOnManager(const QString& database) {
    const int colon = serverPathColon(database);
    return colon < 0 ? database : database.mid(colon + 1);
}

// Builds an attach buffer with the account's UTF-8 credentials and attaches to the manager that
// managerName() picks; on failure it throws with the database set on the error.
Service::Service(const QString& database, const Account& account) {
    api::Status st;
    IXpbBuilder* spb = api::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
    st.check();
    spb->insertString(&st, isc_spb_user_name, account.user.toUtf8().constData());
    spb->insertString(&st, isc_spb_password, account.password.toUtf8().constData());
    // As for a connection: a local path is the engine in this process, never a local server.
    if (!Connection::isServerPath(database))
        spb->insertString(&st, isc_spb_config, "Providers=Engine12");
    st.check();
    const QByteArray name = managerName(database).toUtf8();
    service_ = api::provider()->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                                     spb->getBuffer(&st));
    // The builder is disposed before the result is checked, so it is let go on success and failure
    // alike; the attach call has already read the buffer.
    spb->dispose();
    if (st.failed()) {
        service_ = nullptr;
        try {
            // Rethrows the status as a DbError only so that the database can be added to it before
            // it leaves the constructor.
            st.check();
        } catch (DbError& e) {
            e.setDatabase(database);
            throw;
        }
    }
}

// Detaching lets go of the handle; when detaching fails, release() lets go of it instead, so the
// handle is dropped either way.
Service::~Service() {
    if (!service_)
        return;
    api::Status st;
    service_->detach(&st);
    if (st.failed())
        service_->release();
}

void Service::start(const QByteArray& spb) {
    api::Status st;
    service_->start(&st, unsigned(spb.size()), reinterpret_cast<const unsigned char*>(spb.constData()));
    st.check();
}

namespace {

// Returns the start buffer as an owned copy: `fill` inserts the action tag and its arguments, and
// the builder's bytes are copied before dispose().
QByteArray startBuffer(const std::function<void(IXpbBuilder*, CheckStatusWrapper*)>& fill) {
    api::Status st;
    IXpbBuilder* spb = api::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
    st.check();
    fill(spb, &st);
    st.check();
    const QByteArray out(reinterpret_cast<const char*>(spb->getBuffer(&st)), int(spb->getBufferLength(&st)));
    spb->dispose();
    st.check();
    return out;
}

} // namespace

// The engine writes the backup to "stdout", which the manager hands back through queries;
// receive() with isc_info_svc_to_eof passes each piece to `sink` until the action ends.
void Service::backup(const QString& database, const Sink& sink) {
    const QByteArray path = pathOnManager(database).toUtf8();
    start(startBuffer([&](IXpbBuilder* spb, CheckStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_backup);
        spb->insertString(st, isc_spb_dbname, path.constData());
        spb->insertString(st, isc_spb_bkp_file, "stdout");
    }));
    receive(isc_info_svc_to_eof, sink);
}

// The engine writes to a named file here, so the only thing to wait for is the end of the action,
// which a line query with no lines reports.
void Service::backupToFile(const QString& database, const QString& file) {
    const QByteArray path = pathOnManager(database).toUtf8();
    const QByteArray target = file.toUtf8();
    start(startBuffer([&](IXpbBuilder* spb, CheckStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_backup);
        spb->insertString(st, isc_spb_dbname, path.constData());
        spb->insertString(st, isc_spb_bkp_file, target.constData());
    }));
    receive(isc_info_svc_line, [](const char*, qsizetype) {}); // not verbose: nothing to hear but the end
}

void Service::setForcedWrites(const QString& database, bool on) {
    const QByteArray path = pathOnManager(database).toUtf8();
    const unsigned char mode = on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async;
    start(startBuffer([&](IXpbBuilder* spb, CheckStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_properties);
        spb->insertString(st, isc_spb_dbname, path.constData());
        spb->insertBytes(st, isc_spb_prp_write_mode, &mode, 1);
    }));
    // A properties action has no output; the line query only waits until the change is done.
    receive(isc_info_svc_line, [](const char*, qsizetype) {});
}

// Each round sends one query for `item` into a buffer of kAnswer bytes and walks the clumplets
// until isc_info_end. It asks again while a round yields data or reports truncated, not ready or
// timeout. Example: an answer of the item, length 5, five bytes and isc_info_end passes 5 bytes to
// `sink` and asks again; an answer of length 0 ends the loop.
void Service::receive(unsigned char item, const Sink& sink) {
    const unsigned char ask[] = {item};
    std::vector<unsigned char> answer(kAnswer);
    for (bool more = true; more;) {
        api::Status st;
        service_->query(&st, 0, nullptr, sizeof ask, ask, kAnswer, answer.data());
        st.check();
        more = false;
        const unsigned char* p = answer.data();
        const unsigned char* end = p + kAnswer;
        // The walk stops at isc_info_end or at the buffer's end, whichever comes first.
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == item) {
                const unsigned n = readLength(p, 2);
                if (n > 0)
                    sink(reinterpret_cast<const char*>(p), qsizetype(n));
                p += n;
                more = more || n > 0;
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready ||
                       tag == isc_info_svc_timeout) {
                // These tags carry no data but mean the action is still running, so another query
                // follows.
                more = true;
            } else {
                unexpected(tag);
            }
        }
    }
}

void Service::restore(const QString& database, const Source& source, const LineSink& lines) {
    const QByteArray path = pathOnManager(database).toUtf8();
    start(startBuffer([&](IXpbBuilder* spb, CheckStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_restore);
        spb->insertString(st, isc_spb_bkp_file, "stdin");
        spb->insertString(st, isc_spb_dbname, path.constData());
        spb->insertInt(st, isc_spb_options, isc_spb_res_create); // never over an existing file
        spb->insertTag(st, isc_spb_verbose);
    }));
    // Every query asks both for the engine's request for backup bytes and for its verbose lines.
    const unsigned char receive[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> answer(kAnswer);
    // Room for one piece: the tag, 2 length bytes, up to kAnswer bytes of data and the end tag.
    std::vector<char> send(kAnswer + 4);
    unsigned wanted = 0; // bytes of the backup the engine asked for
    for (;;) {
        unsigned sendLength = 0;
        // Bytes go out only in the query right after the engine asked for them, never more than it
        // asked for or than kAnswer. For example, a request for 100000 bytes lets `source` fill up
        // to 32768, sent with length bytes 0x00 0x80 and a sendLength of 32772.
        if (wanted > 0) {
            const qsizetype n = source(send.data() + 3, qsizetype(qMin(wanted, kAnswer)));
            send[0] = char(isc_info_svc_line); // a piece of the backup; an empty one ends it
            send[1] = char(n & 0xFF);
            send[2] = char((n >> 8) & 0xFF);
            send[3 + n] = char(isc_info_end);
            sendLength = unsigned(n) + 4;
        }
        api::Status st;
        service_->query(&st, sendLength, reinterpret_cast<const unsigned char*>(send.data()), sizeof receive,
                        receive, kAnswer, answer.data());
        st.check();
        // Cleared before each answer is read, so a request is served once; only an
        // isc_info_svc_stdin in this answer sets it again.
        wanted = 0;
        bool more = false;
        const unsigned char* p = answer.data();
        const unsigned char* end = p + kAnswer;
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_stdin) {
                // The engine's request for bytes carries a 4-byte length, unlike the lines' 2.
                wanted = readLength(p, 4);
            } else if (tag == isc_info_svc_line) {
                const unsigned n = readLength(p, 2);
                if (n > 0)
                    lines(QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n)));
                p += n;
                more = more || n > 0;
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready ||
                       tag == isc_info_svc_timeout) {
                more = true;
            } else {
                unexpected(tag);
            }
        }
        // The restore is over only when an answer brings no lines, no busy tag and no request for
        // bytes.
        if (!more && wanted == 0)
            break;
    }
}

} // namespace fb
