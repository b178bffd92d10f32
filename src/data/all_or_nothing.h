#pragma once

#include <functional>
#include <initializer_list>

namespace data {

class Dataset;

// Runs `writes` on the datasets of one transaction as a single step: when anything in it throws,
// the transaction is rolled back to where it stood before (a savepoint), the datasets return to
// their rows, current row and editing state of that moment, and the error goes on to the caller.
// So a save refused halfway can simply be tried again.
void allOrNothing(std::initializer_list<Dataset*> datasets, const std::function<void()>& writes);

} // namespace data
