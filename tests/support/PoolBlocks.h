#pragma once

namespace testing_support {

// True when the memory pool has a block that starts at p and is in use; false for a freed block or a pointer
// the pool never handed out.
bool BlockInUse(const void *p);

} // namespace testing_support
