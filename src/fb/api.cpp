/*
 * Fetches the Firebird client's master, util and dispatcher interfaces on first use and keeps
 * them. Status owns an IStatus behind a CheckStatusWrapper. raise formats a failed status into
 * text, collects its engine codes, SQL code and OS error number, and throws them as a DbError.
 */
#include "fb/api.h"
#include "fb/db_error.h"
#include "fb/win1254.h"
#include <QByteArray>
#include <ibase.h>

namespace fb::api {

Firebird::IMaster* master() {
    // Fetched once on the first call; later calls return the same pointer.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}
Status::~Status() {
    status_->dispose();
}

void Status::check() {
    if (failed())
        raise(&wrapper_);
}

void raise(Firebird::IStatus* status) {
    QByteArray buf(4096, '\0');
    const unsigned n = util()->formatStatus(buf.data(), unsigned(buf.size()), status);
    // Never longer than the buffer, even when formatStatus reports a larger count.
    buf.truncate(int(qMin<unsigned>(n, unsigned(buf.size()))));
    QList<qint64> codes;
    int osError = 0;
    const intptr_t* v = status->getErrors();
    const int sqlCode = v ? int(isc_sqlcode(v)) : 0;
    // The vector holds tag/value pairs; a cstring argument uses three entries, its tag, length and
    // pointer.
    while (v && *v != isc_arg_end) {
        const intptr_t tag = v[0];
        if (tag == isc_arg_gds)
            codes.append(qint64(v[1]));
        else if (tag == isc_arg_unix)
            osError = int(v[1]);
        v += (tag == isc_arg_cstring) ? 3 : 2;
    }
    // Engine texts are ASCII; names and values quoted in them come in the connection's code page.
    QString text = QString::fromUtf8(buf).trimmed();
    // A replacement character means the bytes were not valid UTF-8, so they are decoded again as
    // WIN1254.
    if (text.contains(QChar::ReplacementCharacter))
        text = win1254::decode(buf).trimmed();
    DbError error(text, codes, sqlCode);
    error.setOsError(osError);
    throw error;
}

} // namespace fb::api
