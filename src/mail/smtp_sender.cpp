/*
 * Sends one message over SMTP with libcurl. A sender owns one easy handle made at construction.
 * send builds the envelope, the headers and the MIME parts, runs the transfer, and then turns the
 * outcome into a user-facing reason plus the server's or library's own text. Two callbacks share
 * state with send: one keeps the server's last answer, and one polls the cancel flag set from
 * another thread.
 */
#include "mail/smtp_sender.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <mutex>

namespace mail {

namespace {

// SMTP reply codes starting with 4 or 5 are transient and permanent failures.
bool isRefusal(const QByteArray& line) {
    return line.startsWith('4') || line.startsWith('5');
}

// The server's last refusal, or else its last line, kept to say why a message was refused (the
// goodbye after a refusal does not replace it).
int keepLastAnswer(CURL*, curl_infotype type, char* data, size_t size, void* answer) {
    // Incoming header lines are the server's replies. A refusal always replaces what is kept,
    // while any other line replaces it only when no refusal is kept. So after "550 ..." then "221
    // ...", the 550 stays.
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        auto* kept = static_cast<QByteArray*>(answer);
        if (!line.isEmpty() && (isRefusal(line) || !isRefusal(*kept)))
            *kept = line;
    }
    return 0;
}

int stopWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which why reports as
    // cancelled.
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

QByteArray dateHeader() {
    // Uses the C locale so the day and month names are English whatever the user's locale is, and
    // UTC so the offset is always +0000.
    return "Date: " +
           QLocale::c()
               .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"))
               .toLatin1();
}

QByteArray fromHeader(const QString& sender) {
    const QString address = bareAddress(sender);
    const qsizetype open = sender.lastIndexOf(QLatin1Char('<'));
    // open > 0 means text comes before '<'. For "<a@x>", open is 0, so only the address is
    // written.
    const QString name = open > 0 ? sender.left(open).trimmed().remove(QLatin1Char('"')) : QString();
    if (name.isEmpty())
        return "From: " + address.toUtf8();
    return "From: " + encodedWords(name) + " <" + address.toUtf8() + ">";
}

QByteArray messageId(const QString& sender) {
    const QString address = bareAddress(sender);
    // The domain is the text after the last '@'. Without an '@', a fixed local name is used.
    const QString domain = address.contains(QLatin1Char('@')) ? address.section(QLatin1Char('@'), -1)
                                                              : QStringLiteral("molvena.local");
    return "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain.toUtf8() +
           ">";
}

// The file's name in RFC 2231 form, and for readers that know only that, an ASCII one as the type's
// name (beside it in the same header a reader would take the ASCII one first).
QByteArray asciiName(const QString& fileName) {
    // The two strings line up position by position, so each Turkish letter maps to the plain
    // letter at the same index, and "Sipariş.pdf" becomes "Siparis.pdf".
    static const QString turkish = QStringLiteral("çÇğĞıİöÖşŞüÜ");
    static const QString plain = QStringLiteral("cCgGiIoOsSuU");
    QString ascii;
    for (const QChar c : fileName) {
        const qsizetype i = turkish.indexOf(c);
        if (i >= 0)
            ascii += plain[i];
        else if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            ascii += QLatin1Char('_');
        else
            ascii += c;
    }
    return ascii.toLatin1();
}

QByteArray dispositionHeader(const QString& fileName) {
    // The UTF-8 name, percent-encoded.
    return "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

QString why(CURLcode code, const char* libraryText, const SmtpSettings& s) {
    const QString where = QStringLiteral("%1:%2").arg(s.server).arg(s.port);
    const QString text = QString::fromUtf8(libraryText);
    // Library codes are checked first, then the library's error text for a refused envelope, then
    // dropped connections, and anything else falls through to a generic refusal.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("E-posta sunucusuna ulaşılamadı (%1).").arg(where);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("E-posta sunucusu %1 saniye içinde yanıt vermedi (%2).")
            .arg(s.timeoutSeconds)
            .arg(where);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("E-posta sunucusu \"%1\" hesabıyla girişi kabul etmedi: hesabı ve şifreyi "
                              "kontrol ediniz.")
            .arg(s.account);
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("E-posta sunucusuyla güvenli bağlantı kurulamadı (%1).").arg(where);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("E-posta gönderimi iptal edildi.");
    default:
        break;
    }
    if (text.startsWith(QLatin1String("RCPT failed")))
        return QStringLiteral("E-posta sunucusu alıcı adresini kabul etmedi.");
    if (text.startsWith(QLatin1String("MAIL failed")))
        return QStringLiteral("E-posta sunucusu gönderen adresini kabul etmedi.");
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return QStringLiteral("E-posta sunucusuyla bağlantı kesildi (%1).").arg(where);
    return QStringLiteral("E-posta sunucusu iletiyi kabul etmedi (%1).").arg(where);
}

// Frees what one transfer needed, whichever way it ends.
struct TransferParts {
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    // Runs on every return from send. Part headers given to curl_mime_headers with ownership are
    // freed with the MIME tree.
    ~TransferParts() {
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
    }
};

} // namespace

void initialiseMail() {
    static std::once_flag once;
    // libcurl's global init must run once before any handle, so both sendWithProgress and the
    // constructor call this.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SmtpSender::SmtpSender(SmtpSettings settings) : settings_(std::move(settings)) {
    initialiseMail();
    // The handle may be null, and send checks for that before using it.
    curl_ = curl_easy_init();
}

SmtpSender::~SmtpSender() {
    curl_easy_cleanup(static_cast<CURL*>(curl_));
}

SendResult SmtpSender::send(const MailMessage& message) {
    CURL* curl = static_cast<CURL*>(curl_);
    SendResult result;
    if (!curl) {
        result.error = QStringLiteral("E-posta gönderimi başlatılamadı.");
        return result;
    }
    const SmtpSettings& s = settings_;
    // Port 465 speaks TLS from the first byte; the others offer STARTTLS, which is used when offered.
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(s.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"), s.server.trimmed())
            .arg(s.port)
            .toUtf8();
    // Envelope addresses are the bare addresses in angle brackets, with display names dropped.
    const QByteArray from = "<" + bareAddress(s.sender).toUtf8() + ">";
    const QByteArray account = s.account.toUtf8();
    const QByteArray password = s.password.toUtf8();
    TransferParts parts;
    QStringList to;
    for (const QString& address : message.to) {
        parts.recipients =
            curl_slist_append(parts.recipients, ("<" + bareAddress(address).toUtf8() + ">").constData());
        to << bareAddress(address);
    }
    const QList<QByteArray> headers{dateHeader(), fromHeader(s.sender),
                                    "To: " + to.join(QStringLiteral(", ")).toUtf8(),
                                    "Subject: " + encodedWords(message.subject), messageId(s.sender)};
    // With MIMEPOST, libcurl uses this list as the message's top-level headers.
    for (const QByteArray& h : headers)
        parts.headers = curl_slist_append(parts.headers, h.constData());

    parts.mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(parts.mime);
    QString body = message.body;
    // CRLF is first folded to LF so that existing pairs do not become CR CR LF. "a\r\nb\nc" ends
    // up as "a\r\nb\r\nc". A lone CR is left unchanged.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const Attachment& a : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(parts.mime);
        curl_mime_data(part, a.data.constData(), size_t(a.data.size()));
        const QByteArray type = a.mimeType + "; name=\"" + asciiName(a.fileName) + "\"";
        curl_mime_type(part, type.constData());
        curl_mime_encoder(part, "base64");
        curl_slist* partHeaders = curl_slist_append(nullptr, dispositionHeader(a.fileName).constData());
        // The 1 hands the list to libcurl, so the MIME tree frees it.
        curl_mime_headers(part, partHeaders, 1);
    }

    QByteArray lastAnswer;
    char libraryText[CURL_ERROR_SIZE] = {};
    // Reset at each send, so a cancel from an earlier message does not stop this one.
    cancelled_ = false;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, parts.recipients);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, parts.headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, parts.mime);
    // Encryption is used when the server offers it, and the transfer goes on in plain text
    // otherwise.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_USERNAME, account.isEmpty() ? nullptr : account.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, account.isEmpty() ? nullptr : password.constData());
    // One setting bounds the connect and each server reply.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.timeoutSeconds));
    // A server that takes the message but stops reading it is given up as well.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(s.timeoutSeconds));
    // Required for a transfer run off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Progress must be on for the cancel callback to be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled_);
    // The debug callback is called only in verbose mode.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepLastAnswer);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &lastAnswer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, libraryText);

    const CURLcode code = curl_easy_perform(curl);
    // The error buffer is local and the MIME tree is freed on return, while the handle lives on.
    // So these are unset here, and the password is unset too, so the handle does not keep it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    if (code == CURLE_OK) {
        result.sent = true;
        return result;
    }
    result.error = why(code, libraryText, s);
    // The server's kept reply wins. Otherwise the library's detailed text is used, and when that
    // is empty, the generic text for the code.
    result.detail = lastAnswer.isEmpty()
                        ? QString::fromUtf8(*libraryText ? libraryText : curl_easy_strerror(code))
                        : QString::fromUtf8(lastAnswer);
    return result;
}

} // namespace mail
