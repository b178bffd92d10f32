#include "data/all_or_nothing.h"

#include "data/dataset.h"
#include "fb/statement.h"
#include "fb/transaction.h"

#include <vector>

namespace data {

namespace {

void run(fb::Transaction& transaction, const char* sql) {
    fb::Statement(transaction, QString::fromLatin1(sql)).execute();
}

} // namespace

void allOrNothing(std::initializer_list<Dataset*> datasets, const std::function<void()>& writes) {
    Q_ASSERT(datasets.size() > 0);
    fb::Transaction& transaction = (*datasets.begin())->transaction();
    std::vector<Dataset::Snapshot> before;
    for (Dataset* ds : datasets) {
        Q_ASSERT(&ds->transaction() == &transaction);
        before.push_back(ds->snapshot());
    }
    run(transaction, "SAVEPOINT ALL_OR_NOTHING");
    try {
        writes();
    } catch (...) {
        run(transaction, "ROLLBACK TO SAVEPOINT ALL_OR_NOTHING");
        size_t i = 0;
        for (Dataset* ds : datasets)
            ds->restore(before[i++]);
        throw;
    }
    run(transaction, "RELEASE SAVEPOINT ALL_OR_NOTHING");
}

} // namespace data
