/*
 * Keeps a per-company log of owner notices in a database of its own, so that one reminder is not
 * sent twice on the same day. The constructor opens the database, or creates it and opens it, and
 * start() begins the single long transaction that every method uses, creating the table and
 * sequence when they are absent. Each method ends with commitRetaining or rollbackRetaining, which
 * keeps that transaction open. A send goes claim(), then the actual sending, then finish().
 * NoticeRecord holds at most one log for a window and decides when to open or create it.
 */
#include "reminders/notice_log.h"

#include "data/data_folder.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"

namespace reminders {

// These words are written to the SONUC and YOL columns and compared in queries. Changing one stops
// existing rows from matching.
const QString NoticeLog::kSending = QStringLiteral("GÖNDERİLİYOR");
const QString NoticeLog::kSent = QStringLiteral("GÖNDERİLDİ");
const QString NoticeLog::kFailed = QStringLiteral("HATA");
const QString NoticeLog::kLetter = QStringLiteral("HAZIRLANDI");
const QString NoticeLog::kMail = QStringLiteral("E-POSTA");
const QString NoticeLog::kPost = QStringLiteral("MEKTUP");

namespace {

// createTables runs these in order and commits each on its own. The unique key on kind, record and
// day is what makes a second claim for the same day fail.
const char* const kDdl[] = {
    "CREATE TABLE BILDIRIM ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " ANI TIMESTAMP NOT NULL,"
    " GUN DATE NOT NULL,"
    " KAYIT_TURU VARCHAR(10) CHARACTER SET WIN1254 NOT NULL,"
    " KAYIT_ID INTEGER NOT NULL,"
    " VADE DATE,"
    " HASTA_ID INTEGER,"
    " HASTA_SAHIBI VARCHAR(200) CHARACTER SET WIN1254,"
    " YOL VARCHAR(10) CHARACTER SET WIN1254,"
    " ADRES VARCHAR(200) CHARACTER SET WIN1254,"
    " SONUC VARCHAR(20) CHARACTER SET WIN1254,"
    " ACIKLAMA VARCHAR(500) CHARACTER SET WIN1254,"
    " KULLANICI VARCHAR(100) CHARACTER SET WIN1254,"
    // One notice of a reminder a day: the claim that keeps two workstations from both sending it.
    " CONSTRAINT UQ_BILDIRIM_GUN UNIQUE (KAYIT_TURU, KAYIT_ID, GUN))",
    "CREATE SEQUENCE GEN_BILDIRIM_ID",
};

// A duplicate claim is recognised by either of these two error codes; claim rethrows any other
// error.
bool isDuplicate(const fb::DbError& e) {
    return e.hasCode(335544665) || e.hasCode(335544349);
}

// Binds the three parameters that form the unique key. claim's insert, claim's update and finish
// all share them.
void bindKey(fb::Statement& s, const DueItem& item, const QDate& today) {
    s.setParam(QStringLiteral("kind"), kindWord(item.kind));
    s.setParam(QStringLiteral("id"), item.recordId);
    s.setParam(QStringLiteral("day"), today);
}

} // namespace

NoticeLog::NoticeLog(const QString& companyDatabase, const fb::Account& account)
    : connection_(std::make_unique<fb::Connection>()) {
    const QString path = data::noticeDatabasePath(companyDatabase);
    // Opening is tried first; the database is created only when that fails. A failure of the
    // second open propagates out of the constructor.
    try {
        connection_->open(path, account);
    } catch (const fb::DbError&) {
        try {
            fb::Connection::create(path, account);
        } catch (const fb::DbError&) {
            // Another workstation may have made it just now; opening it tells.
        }
        connection_->open(path, account);
    }
    start();
}

std::unique_ptr<NoticeLog> NoticeLog::openExisting(const QString& companyDatabase,
                                                   const fb::Account& account) {
    // Uses the private default constructor, so no database is created here. A failed open gives
    // null instead of throwing.
    std::unique_ptr<NoticeLog> log(new NoticeLog);
    log->connection_ = std::make_unique<fb::Connection>();
    try {
        log->connection_->open(data::noticeDatabasePath(companyDatabase), account);
    } catch (const fb::DbError&) {
        return nullptr;
    }
    log->start();
    return log;
}

void NoticeLog::start() {
    // This transaction is shared by every later method and is never ended, only committed or
    // rolled back with retaining.
    tr_ = std::make_unique<fb::Transaction>(*connection_);
    fb::Statement exists(
        *tr_, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BILDIRIM'"));
    // The table is looked up in the system catalogue; a count of zero leads to createTables.
    if (exists.scalar().toInt() == 0)
        createTables();
}

NoticeLog::~NoticeLog() {
    // The transaction is released before the connection it was made on is closed.
    tr_.reset();
    connection_->close();
}

void NoticeLog::createTables() {
    try {
        for (const char* ddl : kDdl) {
            fb::Statement s(*tr_, QString::fromLatin1(ddl));
            s.execute();
            // Committing after each statement means the table remains even if creating the
            // sequence then fails.
            tr_->commitRetaining();
        }
    } catch (const fb::DbError&) {
        // Made by another workstation at the same moment: what it made serves.
        tr_->rollbackRetaining();
    }
}

QHash<int, LastNotice> NoticeLog::last(Kind kind) {
    QHash<int, LastNotice> out;
    // Rows are ordered by record and moment, so each later insert into the hash replaces the
    // earlier one and every record ends with its latest notice.
    fb::Statement s(*tr_, QStringLiteral("SELECT KAYIT_ID, ANI, YOL, SONUC, VADE, GUN FROM BILDIRIM "
                                         "WHERE KAYIT_TURU = :kind ORDER BY KAYIT_ID, ANI"));
    s.setParam(QStringLiteral("kind"), kindWord(kind));
    s.execute();
    while (s.fetch())
        out.insert(s.value(0).toInt(), {s.value(1).toDateTime(), s.value(2).toString(), s.value(3).toString(),
                                        s.value(4).toDate(), s.value(5).toDate()});
    tr_->commitRetaining();
    return out;
}

bool NoticeLog::claim(const DueItem& item, const QString& way, const QString& address, const QString& user,
                      const QDate& today) {
    try {
        // The insert is the claim itself. It records the reminder as being sent, and the unique
        // key refuses a second row for the same kind, record and day.
        fb::Statement s(
            *tr_, QStringLiteral("INSERT INTO BILDIRIM (ID, ANI, GUN, KAYIT_TURU, KAYIT_ID, VADE, HASTA_ID, "
                                 "HASTA_SAHIBI, YOL, ADRES, SONUC, KULLANICI) VALUES (NEXT VALUE FOR "
                                 "GEN_BILDIRIM_ID, :moment, :day, :kind, :id, :due, :patient, :owner, :way, "
                                 ":address, :result, :user)"));
        bindKey(s, item, today);
        s.setParam(QStringLiteral("moment"), QDateTime::currentDateTime());
        // An invalid due date is stored as NULL.
        s.setParam(QStringLiteral("due"), item.due.isValid() ? QVariant(item.due) : QVariant());
        s.setParam(QStringLiteral("patient"), item.patientId);
        // Owner, address and user are cut to the column widths of 200, 200 and 100.
        s.setParam(QStringLiteral("owner"), item.owner.left(200));
        s.setParam(QStringLiteral("way"), way);
        s.setParam(QStringLiteral("address"), address.left(200));
        s.setParam(QStringLiteral("result"), kSending);
        s.setParam(QStringLiteral("user"), user.left(100));
        s.execute();
        tr_->commitRetaining();
        return true;
    } catch (const fb::DbError& e) {
        tr_->rollbackRetaining();
        // Only a duplicate falls through to the takeover below; any other error reaches the caller
        // after the rollback.
        if (!isDuplicate(e))
            throw;
    }
    // Notified today already: sent again only when that one failed.
    try {
        // Takes over today's row only when its result is the failed word. One affected row means
        // the reminder is now ours; zero means that row is being sent or is already done.
        fb::Statement s(*tr_,
                        QStringLiteral("UPDATE BILDIRIM SET ANI = :moment, YOL = :way, ADRES = :address, "
                                       "SONUC = :result, ACIKLAMA = NULL, KULLANICI = :user "
                                       "WHERE KAYIT_TURU = :kind AND KAYIT_ID = :id AND GUN = :day "
                                       "AND SONUC = :failed"));
        bindKey(s, item, today);
        s.setParam(QStringLiteral("moment"), QDateTime::currentDateTime());
        s.setParam(QStringLiteral("way"), way);
        s.setParam(QStringLiteral("address"), address.left(200));
        s.setParam(QStringLiteral("result"), kSending);
        s.setParam(QStringLiteral("user"), user.left(100));
        s.setParam(QStringLiteral("failed"), kFailed);
        s.execute();
        const bool ours = s.affectedRows() == 1;
        tr_->commitRetaining();
        return ours;
    } catch (const fb::DbError& e) {
        tr_->rollbackRetaining();
        // An update conflict means another transaction holds that row, so the claim is refused
        // rather than thrown.
        if (e.isUpdateConflict())
            return false; // another workstation is claiming it this moment
        throw;
    }
}

void NoticeLog::finish(const DueItem& item, const QDate& today, const QString& result,
                       const QString& reason) {
    // Updates the row by its key alone, whatever its current result. An empty reason stores NULL;
    // any other is cut to 500 characters.
    fb::Statement s(*tr_,
                    QStringLiteral("UPDATE BILDIRIM SET ANI = :moment, SONUC = :result, ACIKLAMA = :reason "
                                   "WHERE KAYIT_TURU = :kind AND KAYIT_ID = :id AND GUN = :day"));
    bindKey(s, item, today);
    s.setParam(QStringLiteral("moment"), QDateTime::currentDateTime());
    s.setParam(QStringLiteral("result"), result);
    s.setParam(QStringLiteral("reason"), reason.isEmpty() ? QVariant() : QVariant(reason.left(500)));
    s.execute();
    tr_->commitRetaining();
}

NoticeRecord::NoticeRecord(QString companyDatabase, fb::Account account)
    : companyDatabase_(std::move(companyDatabase)), account_(std::move(account)) {}

NoticeRecord::~NoticeRecord() = default;

NoticeLog* NoticeRecord::existing() {
    // Looks only once: a null from openExisting stays cached through lookedFor_, so later calls
    // return null without connecting until forget() is called.
    if (!lookedFor_) {
        lookedFor_ = true;
        log_ = NoticeLog::openExisting(companyDatabase_, account_);
    }
    return log_.get();
}

NoticeLog& NoticeRecord::forSending() {
    // The old log is dropped first, closing its transaction and connection, before a log that
    // creates the database when missing is opened.
    forget();
    log_ = std::make_unique<NoticeLog>(companyDatabase_, account_);
    lookedFor_ = true;
    return *log_;
}

void NoticeRecord::forget() {
    log_.reset();
    lookedFor_ = false;
}

} // namespace reminders
