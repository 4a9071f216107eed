#include "EngineLib/Core/NodeSlab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SLAB_TEST_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define SLAB_TEST_POISONING 1
#endif
#endif

namespace {

std::uintptr_t Address(const void *p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// The stride is the size rounded up to the alignment, never below a pointer (a free block holds the next one) and
// aligned at least like one.
TEST(NodeSlab, TheStrideIsTheSizeRoundedToTheAlignmentAndHoldsAPointer) {
    struct Case {
        std::size_t size, alignment, stride;
    };
    const Case cases[] = {{24, 8, 24}, {1, 1, 8}, {20, 4, 24}, {16, 16, 16}, {17, 16, 32}, {40, 8, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.alignment);
        NodeSlab slab(c.size, c.alignment);
        EXPECT_EQ(slab.Stride(), c.stride);
        void *block = slab.Allocate();
        EXPECT_EQ(Address(block) % std::max<std::size_t>(c.alignment, alignof(void *)), 0u);
        slab.Free(block);
    }
}

// Blocks asked for one after another lie side by side; a slab holds as many as fit after its link, then the next
// slab starts; the last freed block is the next one handed out, and no two live blocks overlap.
TEST(NodeSlab, BlocksFollowEachOtherAcrossSlabsAndTheLastFreedIsReusedFirst) {
    NodeSlab slab(24, 8);
    const std::size_t perSlab = (NodeSlab::kSlabBytes - 16) / 24;
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < perSlab + 3; ++i) {
        blocks.push_back(slab.Allocate());
    }
    for (std::size_t i = 1; i < perSlab; ++i) {
        ASSERT_EQ(Address(blocks[i]), Address(blocks[i - 1]) + 24) << "block " << i;
    }
    EXPECT_EQ(Address(blocks[perSlab + 1]), Address(blocks[perSlab]) + 24) << "the second slab fills the same way";
    std::set<std::uintptr_t> starts;
    for (void *block : blocks) {
        starts.insert(Address(block));
    }
    EXPECT_EQ(starts.size(), blocks.size());

    // Writing every byte of every block must not reach another block.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::memset(blocks[i], static_cast<int>(i & 0xFF), 24);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto *bytes = static_cast<const unsigned char *>(blocks[i]);
        for (std::size_t b = 0; b < 24; ++b) {
            ASSERT_EQ(bytes[b], static_cast<unsigned char>(i & 0xFF)) << "block " << i << " byte " << b;
        }
    }

    slab.Free(blocks[5]);
    slab.Free(blocks[9]);
    EXPECT_EQ(slab.Allocate(), blocks[9]);
    EXPECT_EQ(slab.Allocate(), blocks[5]);
    const void *fresh = slab.Allocate();
    EXPECT_EQ(Address(fresh), Address(blocks.back()) + 24) << "with nothing free, the cursor goes on";
}

// The reason for the slab: the nodes of lists filled one after another lie together, list after list.
TEST(NodeSlab, TheNodesOfListsFilledInTurnLieSideBySide) {
    using List = std::list<int *, SlabAllocator<int *>>;
    std::vector<List> lists(4);
    int values[3] = {0, 1, 2};
    for (List &list : lists) {
        for (int &value : values) {
            list.push_back(&value);
        }
    }
    std::vector<std::uintptr_t> nodes;
    for (const List &list : lists) {
        for (int *const &value : list) {
            nodes.push_back(Address(&value));
        }
    }
    // A node is two links and the value: 24 bytes apart, list after list, but for at most one step where a slab may
    // end.
    std::size_t adjacent = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        adjacent += nodes[i] == nodes[i - 1] + 3 * sizeof(void *) ? 1 : 0;
    }
    EXPECT_GE(adjacent, nodes.size() - 2);
    EXPECT_EQ(lists[2].size(), 3u);
    EXPECT_EQ(*lists[3].back(), 2);
}

#if defined(SLAB_TEST_POISONING)
TEST(NodeSlab, AFreeBlockIsPoisonedAndAHandedOutOneIsNot) {
    NodeSlab slab(24, 8);
    void *first = slab.Allocate();
    void *second = slab.Allocate();
    EXPECT_EQ(__asan_region_is_poisoned(first, 24), nullptr);
    EXPECT_NE(__asan_region_is_poisoned(static_cast<char *>(second) + 24, 24), nullptr) << "not yet handed out";
    slab.Free(first);
    EXPECT_NE(__asan_region_is_poisoned(first, 24), nullptr);
    EXPECT_EQ(slab.Allocate(), first);
    EXPECT_EQ(__asan_region_is_poisoned(first, 24), nullptr);
}
#endif

} // namespace
