#include "EngineLib/Core/MemoryPool.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_TEST_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define POOL_TEST_POISONING 1
#endif
#endif

namespace {

constexpr std::int32_t kPage = 0x10000;
constexpr std::int32_t kMemoryAlignment = MemoryPool::kAlignment;

// The pool's pages as text, one "[...]" per page, each block as its size and u (in use) or f (free). Also checks
// that each page's blocks start at its buffer and follow each other without gaps.
std::string Layout() {
    std::string text;
    auto buffer = MemoryPool::PageBuffers.begin();
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        EXPECT_NE(buffer, MemoryPool::PageBuffers.end());
        const char *expected = static_cast<const char *>(*buffer++);
        text += "[";
        for (const MemoryBlock &block : page) {
            EXPECT_EQ(block.pointer, expected) << "blocks must cover the page without gaps";
            expected += block.size;
            if (text.back() != '[') {
                text += " ";
            }
            text += std::to_string(block.size) + (block.inUse ? "u" : "f");
        }
        text += "]";
    }
    EXPECT_EQ(buffer, MemoryPool::PageBuffers.end());
    return text;
}

// The block that starts at the address, found by walking the pages; null when none does.
const MemoryBlock *BlockStartingAt(const void *address) {
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        for (const MemoryBlock &block : page) {
            if (block.pointer == address) {
                return &block;
            }
        }
    }
    return nullptr;
}

char *Alloc(std::int32_t n) {
    return static_cast<char *>(MemoryPool::Allocate(n));
}

const char *FirstPageBuffer() {
    return static_cast<const char *>(MemoryPool::PageBuffers.front());
}

int Destroyed = 0;

struct Plain {
    explicit Plain(int v) : value(v) {}
    ~Plain() { ++Destroyed; }
    int value;
    char padding[20];
};

struct Base {
    virtual ~Base() { ++Destroyed; }
    std::int64_t baseData = 1;
};

struct Other {
    virtual ~Other() = default;
    std::int64_t otherData = 2;
};

struct Derived : Base, Other {
    ~Derived() override { ++Destroyed; }
    char payload[40] = {};
};

struct Throwing {
    Throwing() { throw 7; }
};

struct PoolCase {
    const char *name;
    void (*run)();
    // Everything printed by the case, the leak report of the final shut-down included.
    const char *output;
};

const PoolCase kCases[] = {
    {"a split puts the used part first and new memory is zero",
     [] {
         char *a = Alloc(100);
         ASSERT_EQ(a, FirstPageBuffer());
         EXPECT_EQ(Layout(), "[112u 65424f]");
         for (int i = 0; i < 112; ++i) {
             EXPECT_EQ(a[i], 0);
         }
         EXPECT_EQ(MemoryPool::Pages.front().back().pointer, a + 112);
     },
     "Warning!! 112bytes of memory not deallocated before unloading!\n"},

    {"every block is aligned to 16 bytes, whatever was asked",
     [] {
         const std::int32_t sizes[] = {1, 3, 17, 100, 16, 33};
         for (std::int32_t n : sizes) {
             const auto address = reinterpret_cast<std::uintptr_t>(Alloc(n));
             ASSERT_NE(address, 0u);
             EXPECT_EQ(address % 16, 0u) << n;
         }
         EXPECT_EQ(Layout(), "[16u 16u 32u 112u 16u 48u 65296f]");
     },
     "Warning!! 16bytes of memory not deallocated before unloading!\n"
     "Warning!! 16bytes of memory not deallocated before unloading!\n"
     "Warning!! 32bytes of memory not deallocated before unloading!\n"
     "Warning!! 112bytes of memory not deallocated before unloading!\n"
     "Warning!! 16bytes of memory not deallocated before unloading!\n"
     "Warning!! 48bytes of memory not deallocated before unloading!\n"},

    {"first fit takes the first free block that is large enough",
     [] {
         char *a = Alloc(32);
         char *b = Alloc(64);
         char *c = Alloc(32);
         ASSERT_TRUE(a && b && c);
         EXPECT_FALSE(MemoryPool::Free(a)); // neighbours in use: nothing merges
         char *big = Alloc(48);             // too big for a's hole
         EXPECT_EQ(big, c + 32);
         char *small = Alloc(16); // fits a's hole, split there
         EXPECT_EQ(small, a);
         EXPECT_EQ(Layout(), "[16u 16f 64u 32u 48u 65360f]");
     },
     "Warning!! 16bytes of memory not deallocated before unloading!\n"
     "Warning!! 64bytes of memory not deallocated before unloading!\n"
     "Warning!! 32bytes of memory not deallocated before unloading!\n"
     "Warning!! 48bytes of memory not deallocated before unloading!\n"},

    {"an exact fit is taken whole without a split",
     [] {
         char *a = Alloc(32);
         Alloc(32);
         MemoryPool::Free(a);
         EXPECT_EQ(Layout(), "[32f 32u 65472f]");
         EXPECT_EQ(Alloc(32), a);
         EXPECT_EQ(Layout(), "[32u 32u 65472f]");
     },
     "Warning!! 32bytes of memory not deallocated before unloading!\n"
     "Warning!! 32bytes of memory not deallocated before unloading!\n"},

    {"a released block merges with its previous, next or both free neighbours",
     [] {
         char *a = Alloc(16);
         char *b = Alloc(32);
         char *c = Alloc(48);
         char *d = Alloc(64);
         char *e = Alloc(16); // keeps the page from becoming wholly free
         EXPECT_FALSE(MemoryPool::Free(a));
         EXPECT_FALSE(MemoryPool::Free(c));
         EXPECT_EQ(Layout(), "[16f 32u 48f 64u 16u 65360f]");
         EXPECT_TRUE(MemoryPool::Free(b)); // both neighbours
         EXPECT_EQ(Layout(), "[96f 64u 16u 65360f]");
         EXPECT_TRUE(MemoryPool::Free(d)); // only the previous neighbour is free
         EXPECT_EQ(Layout(), "[160f 16u 65360f]");
         char *f = Alloc(160);
         EXPECT_EQ(f, a);
         EXPECT_TRUE(MemoryPool::Free(e)); // only the next neighbour is free
         EXPECT_EQ(Layout(), "[160u 65376f]");
     },
     "Warning!! 160bytes of memory not deallocated before unloading!\n"},

    {"a page that becomes wholly free is given back with its buffer",
     [] {
         char *whole = Alloc(kPage);
         char *a = Alloc(1); // no room on the first page: a second page is added
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(Layout(), "[65536u][16u 65520f]");
         EXPECT_TRUE(MemoryPool::Free(a));
         EXPECT_EQ(Layout(), "[65536u]");
         EXPECT_EQ(MemoryPool::PageBuffers.size(), 1u);
         EXPECT_EQ(MemoryPool::PageBuffers.front(), whole);
     },
     "Warning!! 65536bytes of memory not deallocated before unloading!\n"},

    {"a block that fills a whole page keeps its page when freed",
     [] {
         char *whole = Alloc(kPage);
         ASSERT_EQ(whole, FirstPageBuffer());
         EXPECT_EQ(Layout(), "[65536u]");
         EXPECT_FALSE(MemoryPool::Free(whole)); // nothing to merge with
         EXPECT_EQ(Layout(), "[65536f]");
         EXPECT_EQ(Alloc(kPage), whole); // the kept page serves the next request
     },
     "Warning!! 65536bytes of memory not deallocated before unloading!\n"},

    {"releasing a block twice prints a message and changes nothing",
     [] {
         char *a = Alloc(32);
         Alloc(16);
         MemoryPool::Free(a);
         const std::string before = Layout();
         EXPECT_FALSE(MemoryPool::Free(a));
         EXPECT_EQ(Layout(), before);
         Plain *p = MemoryPool::New<Plain>(5);
         ASSERT_EQ(static_cast<void *>(p), a);
         Destroyed = 0;
         EXPECT_FALSE(MemoryPool::Delete(p)); // neighbour in use, nothing merged
         EXPECT_EQ(Destroyed, 1);
         EXPECT_FALSE(MemoryPool::Delete(p)); // no destructor the second time
         EXPECT_EQ(Destroyed, 1);
     },
     "Deleting unallocated memory!\n"
     "Deleting unallocated memory!\n"
     "Warning!! 16bytes of memory not deallocated before unloading!\n"},

    {"a pointer into the middle of a block or outside the pool is ignored",
     [] {
         char *a = Alloc(64);
         int outside = 0;
         EXPECT_FALSE(MemoryPool::Free(a + 16));
         EXPECT_FALSE(MemoryPool::Free(&outside));
         EXPECT_FALSE(MemoryPool::Free(nullptr));
         EXPECT_EQ(Layout(), "[64u 65472f]");
     },
     "Warning!! 64bytes of memory not deallocated before unloading!\n"},

    {"a request larger than a page or not positive returns null and adds no page",
     [] {
         EXPECT_EQ(Alloc(70000), nullptr);
         EXPECT_EQ(Alloc(kPage + 1), nullptr);
         EXPECT_EQ(Alloc(0), nullptr);
         EXPECT_EQ(Alloc(-16), nullptr);
         EXPECT_EQ(Alloc(INT32_MAX), nullptr);
         EXPECT_EQ(Layout(), "[65536f]");
     },
     ""},

    {"New constructs in a block and Delete runs the destructor once",
     [] {
         Destroyed = 0;
         Plain *p = MemoryPool::New<Plain>(42);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->value, 42);
         EXPECT_EQ(Layout(), "[32u 65504f]");
         EXPECT_TRUE(MemoryPool::Delete(p));
         EXPECT_EQ(Destroyed, 1);
         EXPECT_EQ(Layout(), ""); // the page became wholly free
     },
     ""},

    {"Delete through any base of a polymorphic object destroys the whole object",
     [] {
         Destroyed = 0;
         Derived *d = MemoryPool::New<Derived>();
         Other *other = d; // not at the start of the block
         ASSERT_NE(static_cast<void *>(other), static_cast<void *>(d));
         Alloc(16);
         EXPECT_FALSE(MemoryPool::Delete(other));
         EXPECT_EQ(Destroyed, 2); // ~Derived and ~Base
         Base *base = MemoryPool::New<Derived>();
         EXPECT_EQ(static_cast<void *>(base), static_cast<void *>(d));
         MemoryPool::Delete(base);
         EXPECT_EQ(Destroyed, 4);
     },
     "Warning!! 16bytes of memory not deallocated before unloading!\n"},

    {"a constructor that throws gives its block back",
     [] {
         Alloc(16);
         EXPECT_THROW(MemoryPool::New<Throwing>(), int);
         EXPECT_EQ(Layout(), "[16u 65520f]");
     },
     "Warning!! 16bytes of memory not deallocated before unloading!\n"},

    {"the leak report names every block in use once, in page and block order",
     [] {
         Alloc(kPage);
         char *a = Alloc(32);
         char *b = Alloc(16);
         Alloc(48);
         char *c = Alloc(16);
         MemoryPool::Free(b);
         MemoryPool::Free(c); // the report then merges on both pages as it goes
         (void)a;
         EXPECT_EQ(Layout(), "[65536u][32u 16f 48u 65440f]");
     },
     "Warning!! 65536bytes of memory not deallocated before unloading!\n"
     "Warning!! 32bytes of memory not deallocated before unloading!\n"
     "Warning!! 48bytes of memory not deallocated before unloading!\n"},
};

} // namespace

TEST(MemoryPool, BlocksSplitMergeAndReportAsPooled) {
    for (const PoolCase &c : kCases) {
        SCOPED_TRACE(c.name);
        MemoryPool::ReportLeaksAndRelease(); // a fresh pool whatever ran before
        MemoryPool::AddPage(kPage);
        testing_support::CaptureOutput();
        c.run();
        MemoryPool::ReportLeaksAndRelease();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.output);
        EXPECT_TRUE(MemoryPool::Pages.empty());
        EXPECT_TRUE(MemoryPool::PageBuffers.empty());
        EXPECT_EQ(MemoryPool::PageSize, 0);
    }
}

namespace {

// A pool with one fresh page for each case; whatever the case leaves is released silently afterwards.
class FreshPool : public testing::Test {
protected:
    void SetUp() override {
        testing_support::CaptureOutput();
        MemoryPool::ReportLeaksAndRelease();
        testing_support::TakeCapturedOutput();
        MemoryPool::AddPage(kPage);
    }
    void TearDown() override {
        testing_support::CaptureOutput();
        MemoryPool::ReportLeaksAndRelease();
        testing_support::TakeCapturedOutput();
    }
};

struct MergeCase {
    const char *name;
    std::vector<std::int32_t> sizes;   // allocated in order on the fresh page (a page's size adds a second page)
    std::vector<std::size_t> freed;    // blocks freed first, by index
    std::size_t released;              // the block whose release is checked
    bool merged;                       // what the release returns
    const char *layout;                // the pool afterwards
    std::vector<std::size_t> absorbed; // blocks whose start no longer starts a block
    std::int32_t reuse;                // a request that the merged block serves exactly ...
    std::size_t reuseAt;               // ... at the start of this block
};

const MergeCase kMergeCases[] = {
    {"the previous neighbour is free", {32, 48, 64, 16}, {0}, 1, true, "[80f 64u 16u 65376f]", {1}, 80, 0},
    {"the next neighbour is free", {32, 48, 64, 16}, {2}, 1, true, "[32u 112f 16u 65376f]", {2}, 112, 1},
    {"both neighbours are free", {32, 48, 64, 16}, {0, 2}, 1, true, "[144f 16u 65376f]", {1, 2}, 144, 0},
    {"no neighbour is free", {32, 48, 64, 16}, {}, 1, false, "[32u 48f 64u 16u 65376f]", {}, 48, 1},
    {"the next neighbour is the page's free tail", {32, 48}, {}, 1, true, "[32u 65504f]", {}, 65504, 1},
    {"the first block joins the block after it", {32, 48, 16}, {1}, 0, true, "[80f 16u 65440f]", {1}, 80, 0},
    {"the page becomes wholly free and is given back", {32, 48}, {0}, 1, true, "", {0, 1}, 0, 0},
    {"a second page becomes wholly free while the first stays", {kPage, 32}, {}, 1, true, "[65536u]", {1}, 0, 0},
    {"a block filling a page merges nothing and keeps the page", {kPage}, {}, 0, false, "[65536f]", {}, kPage, 0},
};

} // namespace

TEST_F(FreshPool, ReleaseMergesWithFreeNeighboursAndUpdatesBothIndexes) {
    for (const MergeCase &c : kMergeCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<char *> blocks;
        for (std::int32_t size : c.sizes) {
            blocks.push_back(Alloc(size));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (std::size_t i : c.freed) {
            MemoryPool::Free(blocks[i]);
        }
        testing_support::CaptureOutput();
        EXPECT_EQ(MemoryPool::Free(blocks[c.released]), c.merged);
        EXPECT_EQ(Layout(), c.layout);
        // A start swallowed by a merge is no block any more: releasing it again does nothing, silently.
        for (std::size_t i : c.absorbed) {
            EXPECT_EQ(MemoryPool::FindBlock(blocks[i]), nullptr) << i;
            EXPECT_FALSE(MemoryPool::Free(blocks[i])) << i;
        }
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
        // Later blocks take the records the merge gave up; a start swallowed then names only a block that starts
        // there now, as the walk over the pages finds it.
        if (!c.absorbed.empty()) {
            std::vector<char *> later;
            for (int i = 0; i < 3; ++i) {
                later.push_back(Alloc(16));
                ASSERT_NE(later.back(), nullptr);
            }
            for (std::size_t i : c.absorbed) {
                EXPECT_EQ(MemoryPool::FindBlock(blocks[i]), BlockStartingAt(blocks[i])) << i;
            }
            for (char *block : later) {
                MemoryPool::Free(block);
            }
            ASSERT_EQ(Layout(), c.layout);
        }
        if (c.reuse > 0) {
            // The merged block is found by its new size.
            EXPECT_EQ(Alloc(c.reuse), blocks[c.reuseAt]);
            EXPECT_EQ(MemoryPool::FindBlock(blocks[c.reuseAt])->size, c.reuse);
        } else if (MemoryPool::Pages.empty()) {
            // With the page gone, the next request adds a fresh one.
            EXPECT_NE(Alloc(16), nullptr);
            EXPECT_EQ(Layout(), "[16u 65520f]");
        }
    }
}

TEST_F(FreshPool, RequestIsServedBySmallestFreeBlockThatFits) {
    // Holes of 64, 32 and 48 bytes between blocks in use, and the free tail of the page.
    char *a = Alloc(64);
    Alloc(16);
    char *b = Alloc(32);
    Alloc(16);
    char *c = Alloc(48);
    Alloc(16);
    MemoryPool::Free(a);
    MemoryPool::Free(b);
    MemoryPool::Free(c);
    ASSERT_EQ(Layout(), "[64f 16u 32f 16u 48f 16u 65344f]");

    EXPECT_EQ(Alloc(40), c); // 48 bytes: the 48-byte hole, whole
    EXPECT_EQ(Alloc(16), b); // the 32-byte hole is the smallest that fits; split there
    EXPECT_EQ(Layout(), "[64f 16u 16u 16f 16u 48u 16u 65344f]");
    EXPECT_EQ(Alloc(16), b + 16); // the 16-byte rest of that hole fits exactly
    EXPECT_EQ(Alloc(64), a);
    EXPECT_EQ(Alloc(64), c + 64); // no hole left that fits: the page tail
    EXPECT_EQ(Layout(), "[64u 16u 16u 16u 16u 48u 16u 64u 65280f]");
}

TEST_F(FreshPool, FreeBlocksOfEqualSizeServeLastFreedFirstAcrossPages) {
    char *first = Alloc(32);
    Alloc(16);
    Alloc(kPage - 48);        // fills the first page
    char *second = Alloc(32); // on a second page
    Alloc(16);
    ASSERT_EQ(MemoryPool::Pages.size(), 2u);
    MemoryPool::Free(second);
    MemoryPool::Free(first);
    EXPECT_EQ(Alloc(32), first);
    EXPECT_EQ(Alloc(32), second);
}

// The page of an address is found from the stretches of address space the pages overlap: an address at a page's
// first byte finds its first block, one at its end or just before its start belongs to no block of that page, and
// a block of each page is found from its own start whichever pages share its stretch.
TEST_F(FreshPool, BlocksAreFoundOnTheirOwnPageAtEveryPageBound) {
    std::vector<char *> firsts;
    std::vector<char *> seconds;
    for (int page = 0; page < 6; ++page) {
        firsts.push_back(Alloc(kPage - 32)); // nearly fills a page, so every pair of requests gets a page of its own
        seconds.push_back(Alloc(32));
        ASSERT_TRUE(firsts.back() && seconds.back());
    }
    ASSERT_EQ(MemoryPool::Pages.size(), 6u);
    const auto ownerOf = [](const char *address) -> const MemoryBlock * {
        for (const MemoryPool::Page &page : MemoryPool::Pages) {
            for (const MemoryBlock &block : page) {
                if (block.pointer == address) {
                    return &block;
                }
            }
        }
        return nullptr;
    };
    std::size_t index = 0;
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        SCOPED_TRACE(index);
        const char *start = static_cast<const char *>(page.Buffer());
        EXPECT_EQ(start, firsts[index]);
        EXPECT_EQ(MemoryPool::FindBlock(start), &page.front());
        EXPECT_EQ(MemoryPool::FindBlock(seconds[index]), &page.back());
        EXPECT_EQ(MemoryPool::FindBlock(seconds[index])->size, 32);
        // Past the end and before the start: only another page's block, never one of this page.
        EXPECT_EQ(MemoryPool::FindBlock(start + page.Bytes()), ownerOf(start + page.Bytes()));
        EXPECT_EQ(MemoryPool::FindBlock(start - kMemoryAlignment), ownerOf(start - kMemoryAlignment));
        ++index;
    }
    // Releasing the second block of every page gives every page back, each from its own page.
    for (char *second : seconds) {
        MemoryPool::Free(second);
    }
    EXPECT_EQ(MemoryPool::Pages.size(), 6u) << "the first blocks still hold their pages";
    for (char *first : firsts) {
        EXPECT_TRUE(MemoryPool::Free(first));
    }
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_TRUE(MemoryPool::PageBuffers.empty());
}

// Pages given back leave their bookkeeping (and, through the heap, perhaps their buffers) to the next pages: a page
// made after many written pages were emptied knows only its own blocks, at every offset where the old pages had one,
// and reads zero throughout.
TEST_F(FreshPool, NewPagesFindOnlyTheirOwnBlocksAfterPagesWereGivenBack) {
    const std::int32_t sizes[] = {16, 48, 16, 112, 32, 16};
    std::vector<std::ptrdiff_t> oldStarts;
    for (int round = 0; round < 3; ++round) {
        std::vector<char *> blocks;
        for (int i = 0; i < 4000; ++i) {
            blocks.push_back(Alloc(sizes[i % 6]));
            ASSERT_NE(blocks.back(), nullptr);
        }
        ASSERT_GE(MemoryPool::Pages.size(), 3u);
        for (const MemoryPool::Page &page : MemoryPool::Pages) {
            for (const MemoryBlock &block : page) {
                oldStarts.push_back(static_cast<const char *>(block.pointer) -
                                    static_cast<const char *>(page.Buffer()));
            }
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            std::memset(blocks[i], 0xAB, static_cast<std::size_t>(sizes[i % 6]));
            MemoryPool::Free(blocks[i]);
        }
        ASSERT_TRUE(MemoryPool::Pages.empty()) << Layout();
    }
    char *fresh = Alloc(kPage - 16); // one block over almost the whole of a new page
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Layout(), "[65520u 16f]");
    for (const std::ptrdiff_t offset : oldStarts) {
        if (offset > 0 && offset < kPage - 16) {
            ASSERT_EQ(MemoryPool::FindBlock(fresh + offset), nullptr) << offset;
        }
    }
    EXPECT_EQ(MemoryPool::FindBlock(fresh)->size, kPage - 16);
    std::size_t nonZero = 0;
    for (std::int32_t i = 0; i < kPage - 16; ++i) {
        nonZero += fresh[i] != 0 ? 1u : 0u;
    }
    EXPECT_EQ(nonZero, 0u) << "a new page reads zero";
    EXPECT_FALSE(MemoryPool::Free(fresh + 16));
    EXPECT_TRUE(MemoryPool::Free(fresh));
    EXPECT_TRUE(MemoryPool::Pages.empty());
}

// Random requests and releases against a record of what is live: blocks never overlap (each keeps its pattern),
// every block is found at its start, no two free blocks are neighbours, and the pool is empty at the end.
// Runs of small blocks share stretches of the lookup table: every start and every address between starts must be told
// apart in whatever order the blocks go back, and a page given back must leave nothing a later page could find.
TEST_F(FreshPool, SmallNeighbouringBlocksAreFoundExactlyInEveryReleaseOrder) {
    struct OrderCase {
        const char *name;
        std::vector<std::int32_t> sizes;
        std::vector<std::size_t> order;
    };
    std::vector<OrderCase> cases = {
        {"forward", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 32, 48, 16}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"backward", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 32, 48, 16}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"evens then odds",
         {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 32, 48, 16},
         {0, 2, 4, 6, 8, 10, 12, 1, 3, 5, 7, 9, 11}},
        {"mixed sizes from the middle", {16, 112, 16, 144, 16, 16, 240, 16, 16, 16}, {5, 4, 6, 3, 7, 2, 8, 1, 9, 0}},
    };
    // Forty blocks of 16 bytes: more starts than one stretch of the table holds, and a run that crosses into the next
    // stretch, released in a scrambled order (7 steps at a time around the forty).
    OrderCase crowded{"forty of the smallest, scrambled", std::vector<std::int32_t>(40, 16), {}};
    for (std::size_t i = 0; i < 40; ++i) {
        crowded.order.push_back(i * 7 % 40);
    }
    cases.push_back(crowded);
    const auto checkEveryStep = [](std::size_t bytes) {
        const char *start = FirstPageBuffer();
        for (std::size_t offset = 0; offset < bytes; offset += kMemoryAlignment) {
            ASSERT_EQ(MemoryPool::FindBlock(start + offset), BlockStartingAt(start + offset)) << offset;
        }
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<char *> blocks;
        std::size_t total = 0;
        for (std::int32_t size : c.sizes) {
            blocks.push_back(Alloc(size));
            ASSERT_NE(blocks.back(), nullptr);
            total += static_cast<std::size_t>(size);
        }
        checkEveryStep(total + 256);
        for (std::size_t i : c.order) {
            EXPECT_NE(MemoryPool::FindBlock(blocks[i]), nullptr) << i;
            MemoryPool::Free(blocks[i]);
            if (!MemoryPool::Pages.empty()) {
                checkEveryStep(total + 256);
            }
        }
        ASSERT_TRUE(MemoryPool::Pages.empty()) << Layout();
        // The next page reuses what the last one left: only its own single block is known.
        MemoryPool::AddPage(kPage);
        checkEveryStep(total + 256);
        EXPECT_EQ(Layout(), "[65536f]");
    }
}

TEST_F(FreshPool, RandomUseKeepsBlocksDisjointAndIndexed) {
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<std::int32_t> smallSize(1, 600);
    std::uniform_int_distribution<std::int32_t> largeSize(601, 20000);
    struct Live {
        unsigned char *pointer;
        std::int32_t size;
        unsigned char pattern;
    };
    std::vector<Live> live;
    const auto check = [&] {
        for (const MemoryPool::Page &page : MemoryPool::Pages) {
            bool previousFree = false;
            for (const MemoryBlock &block : page) {
                EXPECT_FALSE(previousFree && !block.inUse) << "two free blocks side by side";
                previousFree = !block.inUse;
                EXPECT_EQ(MemoryPool::FindBlock(block.pointer), &block);
                // No address inside a block starts one; the first steps are where a neighbour's start would be.
                for (std::int32_t offset = kMemoryAlignment; offset < block.size && offset <= 512;
                     offset += kMemoryAlignment) {
                    EXPECT_EQ(MemoryPool::FindBlock(static_cast<char *>(block.pointer) + offset), nullptr) << offset;
                }
            }
        }
    };
    for (int step = 0; step < 6000; ++step) {
        if (live.empty() || action(random) < 55) {
            const std::int32_t size = action(random) < 85 ? smallSize(random) : largeSize(random);
            auto *pointer = static_cast<unsigned char *>(MemoryPool::Allocate(size));
            ASSERT_NE(pointer, nullptr);
            const auto pattern = static_cast<unsigned char>(step);
            std::memset(pointer, pattern, static_cast<std::size_t>(size));
            live.push_back({pointer, size, pattern});
        } else {
            const std::size_t index = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random);
            const Live victim = live[index];
            live[index] = live.back();
            live.pop_back();
            for (std::int32_t i = 0; i < victim.size; ++i) {
                ASSERT_EQ(victim.pointer[i], victim.pattern) << "a block was written through another one";
            }
            ASSERT_TRUE(MemoryPool::FindBlock(victim.pointer) && MemoryPool::FindBlock(victim.pointer)->inUse);
            MemoryPool::Free(victim.pointer);
        }
        if (step % 500 == 0) {
            check();
        }
    }
    check();
    for (const Live &block : live) {
        MemoryPool::Free(block.pointer);
    }
    EXPECT_TRUE(MemoryPool::Pages.empty()) << Layout();
}

// Pages of other sizes than the standard one: pages smaller than 64 KiB share stretches of address space with each
// other and with standard pages, larger ones span several. Every address of every page (and the addresses just
// around each page) must find exactly the block a walk over the pages finds, while pages of all sizes come and go.
TEST_F(FreshPool, PagesOfEverySizeFindOnlyTheirOwnBlocks) {
    const std::int32_t pageSizes[] = {48, 100, 4096, kPage, kPage + 16, 200000, 20000, 1 << 20, 64};
    std::mt19937 random(99);
    std::vector<char *> live;
    const auto check = [&] {
        std::map<const void *, const MemoryBlock *> starts;
        for (const MemoryPool::Page &page : MemoryPool::Pages) {
            for (const MemoryBlock &block : page) {
                starts[block.pointer] = &block;
            }
        }
        const auto owner = [&starts](const char *address) -> const MemoryBlock * {
            const auto found = starts.find(address);
            return found == starts.end() ? nullptr : found->second;
        };
        for (const MemoryPool::Page &page : MemoryPool::Pages) {
            const char *start = static_cast<const char *>(page.Buffer());
            for (std::int32_t offset = -kMemoryAlignment; offset <= page.Bytes(); offset += kMemoryAlignment) {
                ASSERT_EQ(MemoryPool::FindBlock(start + offset), owner(start + offset))
                    << "page of " << page.Bytes() << " bytes, offset " << offset;
            }
            EXPECT_EQ(MemoryPool::FindBlock(start + 8), nullptr);
        }
    };
    for (const std::int32_t pageSize : pageSizes) {
        MemoryPool::AddPage(pageSize);
        // Enough requests (none larger than a page of the size) to add more pages of that size on demand, and free gaps
        // between blocks.
        std::uniform_int_distribution<std::int32_t> size(
            1, std::min(pageSize / kMemoryAlignment * kMemoryAlignment, 3000));
        const std::int32_t requests = std::max(8, 3 * pageSize / 1500);
        for (std::int32_t i = 0; i < requests; ++i) {
            char *block = Alloc(size(random));
            ASSERT_NE(block, nullptr);
            live.push_back(block);
        }
        for (std::size_t i = live.size() / 2; i < live.size(); i += 3) {
            MemoryPool::Free(live[i]);
            live[i] = nullptr;
        }
        check();
    }
    EXPECT_GT(MemoryPool::Pages.size(), std::size(pageSizes));
    std::shuffle(live.begin(), live.end(), random);
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (live[i]) {
            MemoryPool::Free(live[i]);
        }
        if (i % (live.size() / 4) == 0) {
            check();
        }
    }
    check();
    // The first page and pages whose one block filled them whole are kept; every other page was given back.
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        EXPECT_EQ(page.size(), 1u);
        EXPECT_FALSE(page.front().inUse);
    }
}

#if defined(POOL_TEST_POISONING)
namespace {

bool Poisoned(const void *start, std::size_t bytes) {
    return __asan_region_is_poisoned(const_cast<void *>(start), bytes) != nullptr;
}

bool Usable(const void *start, std::size_t bytes) {
    return __asan_region_is_poisoned(const_cast<void *>(start), bytes) == nullptr;
}

} // namespace
#endif

TEST_F(FreshPool, FreeMemoryIsPoisonedAndHandedOutMemoryUsable) {
#if !defined(POOL_TEST_POISONING)
    GTEST_SKIP() << "built without AddressSanitizer: the pool poisons nothing";
#else
    static_assert(MemoryPool::kPoisonsFreeMemory);
    const char *page = FirstPageBuffer();
    EXPECT_TRUE(Poisoned(page, kPage)) << "a fresh page is one free block";
    char *a = Alloc(20);
    char *b = Alloc(64);
    EXPECT_TRUE(Usable(a, 32)) << "the whole block is handed out";
    EXPECT_TRUE(Usable(b, 64));
    EXPECT_TRUE(Poisoned(b + 64, kPage - 96)) << "the free page tail";
    MemoryPool::Free(a);
    EXPECT_TRUE(Poisoned(a, 1));
    EXPECT_TRUE(Poisoned(a + 16, 1));
    char *again = Alloc(32);
    ASSERT_EQ(again, a);
    EXPECT_TRUE(Usable(again, 32));
    // A double release only reads the pool's own records.
    MemoryPool::Free(b);
    testing_support::CaptureOutput();
    EXPECT_FALSE(MemoryPool::Free(b));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Deleting unallocated memory!\n");
#endif
}

TEST(MemoryPoolDeathTest, UseOfBlockAfterFreeIsReportedByAddressSanitizer) {
#if !defined(POOL_TEST_POISONING)
    GTEST_SKIP() << "built without AddressSanitizer: a use after free inside a page cannot be caught";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto useAfterFree = [] {
        MemoryPool::AddPage(kPage);
        auto *block = static_cast<volatile char *>(MemoryPool::Allocate(48));
        MemoryPool::Allocate(16); // a neighbour in use: the page stays
        MemoryPool::Free(const_cast<char *>(block));
        block[8] = 1;
    };
    EXPECT_DEATH(useAfterFree(), "use-after-poison");
    const auto overrun = [] {
        MemoryPool::AddPage(kPage);
        auto *block = static_cast<volatile char *>(MemoryPool::Allocate(48));
        void *next = MemoryPool::Allocate(16);
        MemoryPool::Allocate(16);
        MemoryPool::Free(next); // the block right after the one in use is free
        const char past = block[48];
        (void)past;
    };
    EXPECT_DEATH(overrun(), "use-after-poison");
#endif
}
