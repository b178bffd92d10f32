/*
 * Manages the program's server account through a short-lived administrator attachment to a scratch
 * database. withAdminConnection creates that database, runs the given work in one transaction and
 * commits. It then drops the database, whether the work succeeded or threw. Account names are
 * checked before any statement runs.
 */
#include "data/server_account.h"
#include "fb/db_error.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "settings/password_hash.h"
#include <QRegularExpression>
#include <functional>

namespace data {

namespace {

void withAdminConnection(const QString& scratchDatabase, const fb::Account& admin,
                         const std::function<void(fb::Transaction&)>& work) {
    fb::Connection::create(scratchDatabase, admin);
    fb::Connection c;
    c.open(scratchDatabase, admin);
    try {
        fb::Transaction tr(c);
        work(tr);
        tr.commit();
    } catch (...) {
        try {
            c.drop();
        } catch (const fb::DbError&) {
            // The first failure is the one worth reporting.
        }
        throw;
    }
    c.drop();
}

void run(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    st.execute();
}

} // namespace

bool isValidAccountName(const QString& name) {
    // One letter plus up to 30 more gives the 31-character limit; lower-case letters never match.
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    return re.match(name).hasMatch() && name != QLatin1String("SYSDBA");
}

fb::Account createServerAccount(const QString& scratchDatabase, const fb::Account& admin,
                                const QString& name) {
    // User statements take no parameters: the name is checked, the password made of letters and digits.
    if (!isValidAccountName(name))
        throw fb::DbError(QStringLiteral("Geçersiz veri tabanı hesabı adı: %1").arg(name));
    const fb::Account account{name, settings::randomPassword(24)};
    withAdminConnection(scratchDatabase, admin, [&](fb::Transaction& tr) {
        fb::Statement exists(tr,
                             QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :NAME"));
        exists.setParam("NAME", name);
        // Checked first so that a taken name gets its own message instead of the server's error.
        if (exists.scalar().toInt() > 0)
            throw fb::DbError(
                QStringLiteral("Sunucuda %1 adlı veri tabanı hesabı zaten var; başka bir ad verin.")
                    .arg(name));
        // The name is inserted as an identifier, which the validation limits to letters, digits
        // and "_"; the password is inserted inside quotes.
        run(tr, QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(name, account.password));
        run(tr, QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(name));
    });
    return account;
}

void dropServerAccount(const QString& scratchDatabase, const fb::Account& admin, const QString& name) {
    if (!isValidAccountName(name))
        throw fb::DbError(QStringLiteral("Geçersiz veri tabanı hesabı adı: %1").arg(name));
    withAdminConnection(scratchDatabase, admin, [&](fb::Transaction& tr) {
        // The right is revoked before the user is dropped.
        run(tr, QStringLiteral("REVOKE CREATE DATABASE FROM USER %1").arg(name));
        run(tr, QStringLiteral("DROP USER %1").arg(name));
    });
}

} // namespace data
