#pragma once

namespace settings {

// Initialises libsodium once per process; throws std::runtime_error if it cannot.
void ensureSodium();

} // namespace settings
