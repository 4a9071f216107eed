/*
 * Runs the static MemoryPool through a table of cases, each starting on a fresh pool with one
 * 65536-byte page. Cases compare the text from Layout() with an expected string, so a split, a
 * merge or a page given back shows as a changed text. The runner releases the pool before it reads
 * the captured output, so blocks that a case leaves in use appear as leak warnings in its expected
 * text. The pool and the Destroyed counter are shared, so cases that count destructor calls reset
 * the counter first.
 */
#include "EngineLib/Misc/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::int32_t kPage = 0x10000;

// The pool's pages as text, one "[...]" per page, each block as its size and u (in use) or f (free). Also checks
// that each page's blocks start at its buffer and follow each other without gaps.
std::string Layout() {
    std::string text;
    // Pages and PageBuffers are parallel lists, walked in step here; the check after the loop
    // catches a buffer without a page.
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

char *Alloc(std::int32_t n) {
    return static_cast<char *>(MemoryPool::Allocate(n));
}

const char *FirstPageBuffer() {
    return static_cast<const char *>(MemoryPool::PageBuffers.front());
}

// Counts the destructor calls of Plain, Base and Derived. It is not reset between cases, so a case
// sets it to 0 before it counts.
int Destroyed = 0;

// Its 4 + 20 bytes make 24, which the pool rounds up to a 32-byte block.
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

// Other is the second base, so a pointer to it lies inside the object and not at its start. The
// Delete case depends on that offset.
struct Derived : Base, Other {
    ~Derived() override { ++Destroyed; }
    char payload[40] = {};
};

struct Throwing {
    Throwing() { throw 7; }
};

struct PoolCase {
    const char *name;
    // A plain function pointer, so the lambdas can capture nothing and reach the pool through its
    // static members. They return void, as the ASSERT macros need; a failed ASSERT leaves only the
    // case, and the runner still releases the pool.
    void (*run)();
    // Everything printed by the case, the leak report of the final shut-down included.
    const char *output;
};

const PoolCase kCases[] = {
    {"a split puts the used part first and new memory is zero",
     [] {
         char *a = Alloc(100);
         ASSERT_EQ(a, FirstPageBuffer());
         // 100 is rounded up to 112, the next multiple of 16, and 65536 - 112 = 65424 stays free.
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
         // The holes at this point are a's 32 bytes and the tail of the page. 48 fits only the
         // tail, which begins right behind c's 32 bytes.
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
         // Free returns true when the block merged with a neighbour. Here 16 + 32 + 48 become one
         // block of 96.
         EXPECT_TRUE(MemoryPool::Free(b)); // both neighbours
         EXPECT_EQ(Layout(), "[96f 64u 16u 65360f]");
         EXPECT_TRUE(MemoryPool::Free(d)); // only the previous neighbour is free
         EXPECT_EQ(Layout(), "[160f 16u 65360f]");
         // Taking the 160-byte hole whole puts a used block in front of e, so that e can merge
         // only with the free tail behind it.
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
         // The 16 bytes merge with the 65520 behind them into a block as large as the page, and
         // that merge is what gives the page back.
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
         // The block has no neighbours, so there is no merge, and without one the page stays even
         // though it is wholly free.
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
         // Plain needs 32 bytes, an exact fit for the hole at a, so the object lands at the
         // address that was released twice.
         Plain *p = MemoryPool::New<Plain>(5);
         ASSERT_EQ(static_cast<void *>(p), a);
         Destroyed = 0;
         EXPECT_FALSE(MemoryPool::Delete(p)); // neighbour in use, nothing merged
         EXPECT_EQ(Destroyed, 1);
         // p still points at a released block. The pool must notice this before it runs the
         // destructor, or Destroyed would become 2.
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
         // Only the start address of a block is accepted. These calls print nothing, unlike a
         // second release of a known block.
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
         // Rounding INT32_MAX up to a multiple of 16 does not fit in 32 bits, so the size has to
         // be refused without relying on the rounded value.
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
         // Keeps the neighbour in use, so the page survives the Delete and the second Derived can
         // take the same hole.
         Alloc(16);
         // Free refuses a pointer inside a block, so Delete has to get from the Other part back to
         // the start of the whole object.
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
         // Without this block the page would become wholly free after the throw and be given back,
         // leaving no layout to compare.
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
         // c's 16 bytes have merged with the 65424 behind them into 65440, while b's hole stays
         // between two used blocks.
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
        // Runs before the capture starts, so warnings about blocks left by earlier code stay out
        // of this case's output.
        MemoryPool::ReportLeaksAndRelease(); // a fresh pool whatever ran before
        MemoryPool::AddPage(kPage);
        testing::internal::CaptureStdout();
        c.run();
        // Has to come before the captured text is read, since it prints the leak warnings. It also
        // sets PageSize back to 0, so the next case needs its own AddPage.
        MemoryPool::ReportLeaksAndRelease();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_TRUE(MemoryPool::Pages.empty());
        EXPECT_TRUE(MemoryPool::PageBuffers.empty());
        EXPECT_EQ(MemoryPool::PageSize, 0);
    }
}
