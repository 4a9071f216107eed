/*
 * Blocks come from the free list first, then from the uncut end of the newest slab; a new slab is
 * made only when both are empty. Free blocks hold the list's links in their own bytes.
 */
#include "EngineLib/Core/NodeSlab.h"
#include "EngineLib/Core/Poisoning.h"

#include <algorithm>

namespace {

constexpr std::size_t kSlabAlignment = 16;
// The link to the slab before, kept ahead of the slab's blocks.
constexpr std::size_t kSlabHeader = kSlabAlignment;

using poisoning::Poison;
using poisoning::Unpoison;

} // namespace

NodeSlab::NodeSlab(std::size_t size, std::size_t alignment) {
    const std::size_t align = std::clamp<std::size_t>(alignment, alignof(FreeBlock), kSlabAlignment);
    // Rounds up to a multiple of align: size 20 with alignment 8 gives (20 + 7) / 8 * 8 = 24.
    stride_ = (std::max(size, sizeof(FreeBlock)) + align - 1) / align * align;
}

NodeSlab::~NodeSlab() {
    while (slabs_ != nullptr) {
        void *slab = slabs_;
        // The link lies inside the slab, so it is read before the slab is released.
        slabs_ = *static_cast<void **>(slab);
        ::operator delete (slab, std::align_val_t{kSlabAlignment});
    }
}

void NodeSlab::NewSlab() {
    char *slab = static_cast<char *>(::operator new (kSlabBytes, std::align_val_t{kSlabAlignment}));
    *reinterpret_cast<void **>(slab) = slabs_;
    slabs_ = slab;
    cursor_ = slab + kSlabHeader;
    // With a stride of 24 this is 65520 / 24 = 2730 blocks.
    left_ = (kSlabBytes - kSlabHeader) / stride_;
    Poison(cursor_, left_ * stride_);
}

void *NodeSlab::Allocate() {
    if (free_ != nullptr) {
        FreeBlock *block = free_;
        // Must come before the read of next, which lies in the poisoned block.
        Unpoison(block, stride_);
        free_ = block->next;
        return block;
    }
    if (left_ == 0) {
        NewSlab();
    }
    void *block = cursor_;
    cursor_ += stride_;
    --left_;
    Unpoison(block, stride_);
    return block;
}

void NodeSlab::Free(void *block) {
    if (block == nullptr) {
        return;
    }
    auto *freed = static_cast<FreeBlock *>(block);
    freed->next = free_;
    free_ = freed;
    // Last, because the link above is written into the same bytes.
    Poison(block, stride_);
}
