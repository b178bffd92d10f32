#pragma once

#include "fb/connection.h"
#include "reminders/owner_notices.h"

#include <QDateTime>
#include <QHash>
#include <memory>

namespace fb {
class Transaction;
} // namespace fb

namespace reminders {

struct LastNotice {
    QDateTime moment;
    QString way;    // "E-POSTA" or "MEKTUP"
    QString result; // "GÖNDERİLDİ", "HATA", "HAZIRLANDI" (a letter), "GÖNDERİLİYOR"
    QDate due;      // the record's due date when it was notified
    QDate day;      // the day it was notified for
};

// The record of the notices sent to owners, kept in a database of its own beside the company's
// (data::noticeDatabasePath, created on first use) so that the company's tables stay as they
// are, and reached the way the company's database is: every workstation on one server shares it.
// A reminder is claimed for the day before it is sent: a second claim the same day, from this
// workstation or another, is refused, unless the first one failed.
class NoticeLog {
  public:
    // Creates the record on first use.
    NoticeLog(const QString& companyDatabase, const fb::Account& account);
    ~NoticeLog();
    // The record when it exists already (for showing it), else null.
    static std::unique_ptr<NoticeLog> openExisting(const QString& companyDatabase,
                                                   const fb::Account& account);

    // The latest notice of each record of the kind.
    QHash<int, LastNotice> last(Kind kind);
    // True when the reminder is now ours to send today.
    bool claim(const DueItem& item, const QString& way, const QString& address, const QString& user,
               const QDate& today);
    void finish(const DueItem& item, const QDate& today, const QString& result, const QString& reason);

    static const QString kSending, kSent, kFailed, kLetter, kMail, kPost;

  private:
    NoticeLog() = default;
    void start();
    void createTables();

    std::unique_ptr<fb::Connection> connection_;
    std::unique_ptr<fb::Transaction> tr_;
};

// The record as one reminder window reads it: its tabs share one attachment, and a record that was
// not there when the window first looked is not looked for again on every click (each look is a
// sign-in to the server). Sending makes it; a window opened later finds it.
class NoticeRecord {
  public:
    NoticeRecord(QString companyDatabase, fb::Account account);
    ~NoticeRecord();

    NoticeLog* existing();   // null when there is none
    NoticeLog& forSending(); // opened afresh, made when missing
    void forget();           // after a failure: looked for again next time

  private:
    QString companyDatabase_;
    fb::Account account_;
    std::unique_ptr<NoticeLog> log_;
    bool lookedFor_ = false;
};

} // namespace reminders
