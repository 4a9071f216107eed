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
    return false;
}

} // namespace testing_support
