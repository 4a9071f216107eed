/*
 * Both functions read the memory pool's shared pages block by block and change nothing, so their
 * cost grows with the number of blocks.
 */
#include "tests/support/PoolBlocks.h"

#include "EngineLib/Core/MemoryPool.h"

namespace testing_support {

bool BlockInUse(const void *p) {
    for (const auto &page : MemoryPool::Pages) {
        for (const auto &block : page) {
            if (block.pointer == p) {
                return block.inUse;
            }
        }
    }
    // No block starts at p; an address inside a block also ends here.
    return false;
}

std::size_t BlocksInUse() {
    std::size_t count = 0;
    for (const auto &page : MemoryPool::Pages) {
        for (const auto &block : page) {
            count += block.inUse ? 1 : 0;
        }
    }
    return count;
}

} // namespace testing_support
