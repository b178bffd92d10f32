#pragma once

// The program's version, from the build's project version: the one place it is written.
namespace molvena {
const char* version();
}
