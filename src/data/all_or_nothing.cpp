#include "data/all_or_nothing.h"

#include "data/dataset.h"

#include <vector>

namespace data {

void allOrNothing(std::initializer_list<Dataset*> datasets, const std::function<void()>& writes) {
    Q_ASSERT(datasets.size() > 0);
    Dataset& first = **datasets.begin();
    std::vector<Dataset::Snapshot> before;
    for (Dataset* ds : datasets) {
        Q_ASSERT(&ds->transaction() == &first.transaction());
        before.push_back(ds->snapshot());
    }
    first.run(QStringLiteral("SAVEPOINT ALL_OR_NOTHING"));
    try {
        writes();
    } catch (...) {
        first.run(QStringLiteral("ROLLBACK TO SAVEPOINT ALL_OR_NOTHING"));
        size_t i = 0;
        for (Dataset* ds : datasets)
            ds->restore(before[i++]);
        throw;
    }
    first.run(QStringLiteral("RELEASE SAVEPOINT ALL_OR_NOTHING"));
}

} // namespace data
