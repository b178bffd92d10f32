#include "app/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void tuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest the library allows
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace app
