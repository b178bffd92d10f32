/*
 * Initialises libsodium once per process; every call throws if that failed.
 */
#include "settings/sodium_init.h"

#include <sodium.h>

#include <stdexcept>

namespace settings {

void ensureSodium() {
    // sodium_init returns 1 when already initialised, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace settings
