#pragma once
#include <cstddef>

namespace testing_support {

// True when the memory pool has a block that starts at p and is in use; false for a freed block or a pointer
// the pool never handed out.
bool BlockInUse(const void *p);

// The number of blocks in use over every pool page.
std::size_t BlocksInUse();

} // namespace testing_support
