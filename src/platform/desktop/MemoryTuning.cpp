#include "platform/desktop/MemoryTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tav {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // A threshold set once stays where it is (glibc no longer moves it up as blocks are freed).
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock));
#endif
}

} // namespace tav
