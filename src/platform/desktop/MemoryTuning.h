#pragma once
// How the window program's allocator hands memory back. The game allocates and frees whole
// drawings' pixels (hundreds of kilobytes to a few megabytes each, made on the preparing thread
// and freed on the loop's); glibc's default raises its threshold for giving such blocks back to
// the system as they are freed, and then keeps the freed ones in its heaps, about 25 MB after a
// tour of the pages.

#include <cstddef>

namespace tav {

// Blocks of at least kLargeBlock bytes are mapped on their own and returned to the system when
// freed, so the resident memory follows what is held. Call once, before anything is allocated in
// bulk. Does nothing where the C library offers no such setting.
void returnLargeBlocksToTheSystem();
inline constexpr std::size_t kLargeBlock = 256u << 10;

} // namespace tav
