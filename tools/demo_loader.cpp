#include "demo_loader.h"
#include "fb/service.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include <map>
#include <memory>

namespace demo {

namespace {

// One prepared insert a table, reused for every row.
class Inserter {
  public:
    explicit Inserter(fb::Transaction& tr) : tr_(tr) {}

    void operator()(const QString& table, const QVariantMap& row) {
        auto& st = statements_[table];
        if (!st) {
            QStringList cols = row.keys(), params;
            for (const QString& c : cols)
                params << u':' + c;
            st = std::make_unique<fb::Statement>(tr_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(table, cols.join(u','), params.join(u',')));
        }
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            st->setParam(it.key(), it.value());
        st->execute();
        // A real commit now and then: one long transaction makes every insert slower than the last.
        if (++rows_ % 20000 == 0)
            tr_.commit();
    }
    qint64 rows() const { return rows_; }

  private:
    fb::Transaction& tr_;
    std::map<QString, std::unique_ptr<fb::Statement>> statements_;
    qint64 rows_ = 0;
};

void moveGenerators(fb::Transaction& tr, const LastIds& ids) {
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        fb::Statement s(tr, QStringLiteral("SET GENERATOR GEN_%1_ID TO %2").arg(it.key()).arg(it.value()));
        s.execute();
    }
}

// User index names; primary keys (named PK_...) when `keys`, the others otherwise.
QStringList indexNames(fb::Transaction& tr, bool keys) {
    fb::Statement names(tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND %1 RDB$INDEX_NAME "
                                           "STARTING WITH 'PK_'")
                                .arg(keys ? "" : "NOT"));
    names.execute();
    QStringList all;
    while (names.fetch())
        all << names.value(0).toString();
    return all;
}

// Primary keys cannot be switched off; the others are rebuilt in one pass after the load, which also
// gives them the fresh statistics that an index made on an empty table lacks.
void setIndexesActive(fb::Transaction& tr, const QStringList& indexes, bool active) {
    for (const QString& name : indexes) {
        fb::Statement s(tr, QStringLiteral("ALTER INDEX %1 %2").arg(name, active ? "ACTIVE" : "INACTIVE"));
        s.execute();
        tr.commitRetaining();
    }
}

void refreshKeyStatistics(fb::Transaction& tr) {
    for (const QString& name : indexNames(tr, true)) {
        fb::Statement s(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(name));
        s.execute();
    }
}

// Catalogues and patients written with the secondary indexes off; they are built once at the end.
qint64 load(const QString& database, const fb::Account& account, const Scale& scale, QDate today,
            unsigned seed) {
    fb::Connection c;
    c.open(database, account);
    fb::Transaction tr(c, fb::Transaction::OnClose::Commit);
    const QStringList indexes = indexNames(tr, false);
    setIndexesActive(tr, indexes, false);
    Inserter insert(tr);
    const RowSink sink = [&insert](const QString& t, const QVariantMap& r) { insert(t, r); };
    moveGenerators(tr, generateCatalogues(sink));
    moveGenerators(tr, generatePatients(sink, scale, today, seed));
    tr.commitRetaining();
    setIndexesActive(tr, indexes, true);
    refreshKeyStatistics(tr);
    tr.commit();
    c.close();
    return insert.rows();
}

} // namespace

qint64 loadDemoData(const QString& database, const fb::Account& account, const Scale& scale, QDate today,
                    unsigned seed) {
    // Forced writes make every page the load fills reach the disk one by one; they are set again after.
    // A load cut short leaves a database to throw away in any case.
    fb::Service(database, account).setForcedWrites(database, false);
    const qint64 rows = load(database, account, scale, today, seed);
    fb::Service(database, account).setForcedWrites(database, true);
    return rows;
}

} // namespace demo
