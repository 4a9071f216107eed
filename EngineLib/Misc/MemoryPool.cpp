#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/Output.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MEMORY_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_POOL_POISONING 1
#endif
#endif

#if defined(MEMORY_POOL_POISONING)
#include <sanitizer/asan_interface.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MEMORY_POOL_STREAMING_STORES 1
#endif

namespace MemoryPool {

std::list<Page> Pages;
std::list<void *> PageBuffers;
std::int32_t PageSize = 0;

namespace {

// Marks bytes of a page as not to be touched (a free block, the bytes past a page's size) or as usable again (a
// block handed out, whole). Nothing in builds without AddressSanitizer.
void Poison([[maybe_unused]] const void *start, [[maybe_unused]] std::size_t bytes) {
#if defined(MEMORY_POOL_POISONING)
    ASAN_POISON_MEMORY_REGION(start, bytes);
#endif
}

void Unpoison([[maybe_unused]] const void *start, [[maybe_unused]] std::size_t bytes) {
#if defined(MEMORY_POOL_POISONING)
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#endif
}

#if defined(MEMORY_POOL_STREAMING_STORES)
// 32-byte streaming stores where the processor has them: the 16-byte ones of the base instruction set are bound by
// how many stores a cycle can issue.
__attribute__((target("avx2"))) void StreamZeros32(char *start, std::size_t bytes) {
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t offset = 0; offset + 32 <= bytes; offset += 32) {
        _mm256_stream_si256(reinterpret_cast<__m256i *>(start + offset), zero);
    }
}

void StreamZeros16(char *start, std::size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t offset = 0; offset + 16 <= bytes; offset += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i *>(start + offset), zero);
    }
}

bool HasWideStreamingStores() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Zeroes a new page with stores that bypass the cache: a page is far larger than what its first users touch, and
// clearing it through the cache would push out the pool's own records. bytes is a multiple of 16 and the buffer is
// 16-byte aligned.
void ZeroPage(void *buffer, std::size_t bytes) {
#if defined(MEMORY_POOL_STREAMING_STORES)
    char *start = static_cast<char *>(buffer);
    if (HasWideStreamingStores()) {
        // 32-byte stores from the first 32-byte boundary; a 16-byte store before it and after the last one.
        const std::size_t head =
            std::min(bytes, reinterpret_cast<std::uintptr_t>(start) % 32 == 0 ? 0 : std::size_t{16});
        const std::size_t body = (bytes - head) / 32 * 32;
        StreamZeros16(start, head);
        StreamZeros32(start + head, body);
        StreamZeros16(start + head + body, bytes - head - body);
    } else {
        StreamZeros16(start, bytes);
    }
    _mm_sfence();
#else
    std::memset(buffer, 0, bytes);
#endif
}

std::uintptr_t Key(const void *pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// Rounds a positive byte count up to the block alignment; 64-bit so that sizes near the top of int32 cannot wrap.
std::int64_t RoundUp(std::int64_t n) {
    return (n + kAlignment - 1) / kAlignment * kAlignment;
}

// Block records live in chunks that never move, so a record keeps its address while it is in use; a record is named
// by its index, and the indexes of records not in use wait on a stack. Taking and giving back a record reads no
// other record.
class NodeStore {
public:
    BlockNode *Take() {
        if (free_.empty()) {
            Grow();
        }
        const std::uint32_t index = free_.back();
        free_.pop_back();
        ++live_;
        return At(index);
    }

    void Give(BlockNode *node) {
        free_.push_back(node->index);
        --live_;
    }

    BlockNode *At(std::uint32_t index) const { return chunks_[index >> kChunkShift] + (index & (kChunk - 1)); }

    // Returns the chunks to the heap once no record is in use.
    void ReleaseChunks() {
        if (live_ != 0) {
            return;
        }
        for (BlockNode *chunk : chunks_) {
            delete[] chunk;
        }
        chunks_.clear();
        chunks_.shrink_to_fit();
        free_.clear();
        free_.shrink_to_fit();
    }

private:
    static constexpr unsigned kChunkShift = 10;
    static constexpr std::uint32_t kChunk = 1u << kChunkShift;

    void Grow() {
        auto *chunk = new BlockNode[kChunk];
        const auto first = static_cast<std::uint32_t>(chunks_.size()) << kChunkShift;
        chunks_.push_back(chunk);
        // The lowest index on top, so that a run of requests takes records in address order.
        for (std::uint32_t i = kChunk; i-- > 0;) {
            chunk[i].index = first + i;
            free_.push_back(first + i);
        }
    }

    std::vector<BlockNode *> chunks_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

// Open addressing with linear probing from non-zero unsigned keys to values; a key may be entered more than once with
// different values. Key 0 marks an empty slot, so an entry is the key and the value and nothing else. Removal shifts
// the entries after the hole back, so no tombstones are needed. The home slot is Fibonacci hashing of the key without
// its Shift low bits.
template <class Value, unsigned Shift> class ProbeTable {
public:
    // The value of the first entry with the key that the test accepts; a value-initialised one when there is none.
    template <class Test> Value Find(std::uintptr_t key, Test accept) const {
        if (count_ == 0) {
            return Value{};
        }
        for (std::size_t slot = Home(key);; slot = (slot + 1) & mask_) {
            const Entry &entry = entries_[slot];
            if (entry.key == 0) {
                return Value{};
            }
            if (entry.key == key && accept(entry.value)) {
                return entry.value;
            }
        }
    }

    void Insert(std::uintptr_t key, Value value) {
        if ((count_ + 1) * 2 > entries_.size()) {
            Rehash(entries_.empty() ? kFirstCapacity : entries_.size() * 2);
        }
        Place(Entry{key, value});
        ++count_;
    }

    // Removes the entry with the key and the value.
    void Erase(std::uintptr_t key, Value value) {
        if (count_ == 0) {
            return;
        }
        std::size_t hole = Home(key);
        while (!(entries_[hole].key == key && entries_[hole].value == value)) {
            if (entries_[hole].key == 0) {
                return;
            }
            hole = (hole + 1) & mask_;
        }
        for (std::size_t slot = (hole + 1) & mask_;; slot = (slot + 1) & mask_) {
            const Entry &entry = entries_[slot];
            if (entry.key == 0) {
                break;
            }
            // An entry may fill the hole when its home is not between the hole and itself (cyclically).
            const std::size_t home = Home(entry.key);
            if (((slot - home) & mask_) >= ((slot - hole) & mask_)) {
                entries_[hole] = entry;
                hole = slot;
            }
        }
        entries_[hole] = Entry{};
        --count_;
    }

    // Forgets every entry and keeps the room for them.
    void Reset() {
        std::fill(entries_.begin(), entries_.end(), Entry{});
        count_ = 0;
    }

    void Clear() {
        entries_.clear();
        entries_.shrink_to_fit();
        mask_ = 0;
        shift_ = 63;
        count_ = 0;
    }

private:
    static constexpr std::size_t kFirstCapacity = 64;

    struct Entry {
        std::uintptr_t key = 0;
        Value value{};
    };

    std::size_t Home(std::uintptr_t key) const {
        return static_cast<std::size_t>(((key >> Shift) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    void Place(const Entry &entry) {
        std::size_t slot = Home(entry.key);
        while (entries_[slot].key != 0) {
            slot = (slot + 1) & mask_;
        }
        entries_[slot] = entry;
    }

    void Rehash(std::size_t capacity) {
        std::vector<Entry> old = std::move(entries_);
        entries_.assign(capacity, Entry{});
        mask_ = capacity - 1;
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        for (const Entry &entry : old) {
            if (entry.key != 0) {
                Place(entry);
            }
        }
    }

    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    unsigned shift_ = 63;
    std::size_t count_ = 0;
};

// Where a page lies and its table of block starts: what the page map holds for each page, so that finding the block
// of an address reads neither the page record nor its list entry.
struct PageSpan {
    std::uintptr_t start = 0;
    std::uintptr_t bytes = 0;
    const std::uint32_t *starts = nullptr;

    bool operator==(const PageSpan &other) const { return starts == other.starts; }
};

// The pages by the 64 KiB stretches of address space they overlap: the page of an address is among the few pages
// entered under its stretch (two at most for pages of the standard size). A stretch is entered plus one, as key 0
// marks an empty slot.
class PageMap {
public:
    static constexpr unsigned kStretchShift = 16;

    void Add(const PageSpan &span) {
        for (std::uintptr_t stretch = span.start >> kStretchShift;
             stretch <= (span.start + span.bytes - 1) >> kStretchShift; ++stretch) {
            pages_.Insert(stretch + 1, span);
        }
    }

    void Remove(const PageSpan &span) {
        for (std::uintptr_t stretch = span.start >> kStretchShift;
             stretch <= (span.start + span.bytes - 1) >> kStretchShift; ++stretch) {
            pages_.Erase(stretch + 1, span);
        }
    }

    // The page whose buffer holds the address; a span with no table when there is none.
    PageSpan Find(std::uintptr_t address) const {
        return pages_.Find((address >> kStretchShift) + 1,
                           [address](const PageSpan &span) { return address - span.start < span.bytes; });
    }

    void Clear() { pages_.Clear(); }

private:
    ProbeTable<PageSpan, 0> pages_;
};

// The free blocks by size: list c holds the free blocks of c * 16 to c * 16 + 15 bytes, the last list every free
// block larger than a standard page. A two-level bitmap tells which lists hold any.
class FreeLists {
public:
    static constexpr std::size_t kExactLists = 0x10000 / kAlignment + 1; // sizes up to one standard page
    static constexpr std::size_t kLists = kExactLists + 1;               // and one list for larger blocks

    void Add(BlockNode *node) {
        const std::size_t list = ListOf(node->size);
        node->previousFree = nullptr;
        node->nextFree = heads_[list];
        if (heads_[list]) {
            heads_[list]->previousFree = node;
        } else {
            Mark(list);
        }
        heads_[list] = node;
    }

    void Remove(BlockNode *node) {
        if (node->previousFree) {
            node->previousFree->nextFree = node->nextFree;
        } else {
            const std::size_t list = ListOf(node->size);
            heads_[list] = node->nextFree;
            if (!heads_[list]) {
                Unmark(list);
            }
        }
        if (node->nextFree) {
            node->nextFree->previousFree = node->previousFree;
        }
        node->previousFree = nullptr;
        node->nextFree = nullptr;
    }

    // The smallest free block of at least n bytes (n a multiple of the alignment), the one freed last among
    // blocks of its list; null when there is none.
    BlockNode *Find(std::int64_t n) const {
        std::size_t list = n / kAlignment < static_cast<std::int64_t>(kExactLists)
                               ? static_cast<std::size_t>(n / kAlignment)
                               : kExactLists;
        list = FirstMarkedFrom(list);
        if (list < kExactLists) {
            return heads_[list];
        }
        // Blocks larger than a standard page (pages added with a larger size): the first that fits.
        for (BlockNode *node = list < kLists ? heads_[list] : nullptr; node; node = node->nextFree) {
            if (node->size >= n) {
                return node;
            }
        }
        return nullptr;
    }

    void Clear() { *this = FreeLists{}; }

private:
    static constexpr std::size_t kWords = (kLists + 63) / 64;

    static std::size_t ListOf(std::int32_t size) {
        const auto list = static_cast<std::size_t>(size) / kAlignment;
        return list < kExactLists ? list : kExactLists;
    }

    void Mark(std::size_t list) {
        words_[list / 64] |= std::uint64_t{1} << (list % 64);
        summary_[list / 4096] |= std::uint64_t{1} << (list / 64 % 64);
    }

    void Unmark(std::size_t list) {
        std::uint64_t &word = words_[list / 64];
        word &= ~(std::uint64_t{1} << (list % 64));
        if (word == 0) {
            summary_[list / 4096] &= ~(std::uint64_t{1} << (list / 64 % 64));
        }
    }

    // The first list at or after the one given that holds a block; kLists when none does.
    std::size_t FirstMarkedFrom(std::size_t list) const {
        if (list >= kLists) {
            return kLists;
        }
        std::size_t word = list / 64;
        const std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (list % 64));
        if (bits) {
            return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        }
        ++word;
        for (std::size_t group = word / 64; group < kSummaryWords; ++group) {
            std::uint64_t marks = summary_[group];
            if (group == word / 64) {
                marks &= ~std::uint64_t{0} << (word % 64);
            }
            if (marks) {
                const std::size_t found = group * 64 + static_cast<std::size_t>(std::countr_zero(marks));
                return found * 64 + static_cast<std::size_t>(std::countr_zero(words_[found]));
            }
        }
        return kLists;
    }

    static constexpr std::size_t kSummaryWords = (kWords + 63) / 64;

    BlockNode *heads_[kLists] = {};
    std::uint64_t words_[kWords] = {};
    std::uint64_t summary_[kSummaryWords] = {};
};

// The tables of block starts of pages given back, all zero, kept for the next pages of the standard size. A few are
// kept; the rest go back to the heap with their pages.
class StartTables {
public:
    static constexpr std::size_t kStandardSteps = 0x10000 / kAlignment;

    std::uint32_t *Take(std::size_t steps) {
        if (steps == kStandardSteps && !spare_.empty()) {
            std::uint32_t *table = spare_.back();
            spare_.pop_back();
            return table;
        }
        return static_cast<std::uint32_t *>(std::calloc(steps, sizeof(std::uint32_t)));
    }

    void Give(std::uint32_t *table, std::size_t steps) {
        if (steps == kStandardSteps && spare_.size() < kKept) {
            spare_.push_back(table);
        } else {
            std::free(table);
        }
    }

    void Clear() {
        for (std::uint32_t *table : spare_) {
            std::free(table);
        }
        spare_.clear();
        spare_.shrink_to_fit();
    }

private:
    static constexpr std::size_t kKept = 64;
    std::vector<std::uint32_t *> spare_;
};

// Keeps an object for the whole run: constant-initialised, so it is ready before any other static object uses the
// pool, and never destroyed, so that a release made while other static objects are destroyed at exit still finds the
// pool's records (and whatever the pool still holds stays reachable from them).
template <class T> union Lasting {
    constexpr Lasting() : value() {}
    ~Lasting() {}
    T value;
};

constinit Lasting<NodeStore> lastingNodes;
constinit Lasting<PageMap> lastingPageMap;
constinit Lasting<FreeLists> lastingFreeLists;
constinit Lasting<StartTables> lastingStartTables;

constexpr NodeStore &nodeStore = lastingNodes.value;
constexpr PageMap &pageMap = lastingPageMap.value;
constexpr FreeLists &freeLists = lastingFreeLists.value;
constexpr StartTables &startTables = lastingStartTables.value;

} // namespace

Page::Page() = default;
Page::~Page() = default;

// The pool's access to the links of a page.
struct PageAccess {
    static BlockNode *&First(Page &page) { return page.first_; }
    static BlockNode *&Last(Page &page) { return page.last_; }
    static std::size_t &Count(Page &page) { return page.count_; }
    static void *&Buffer(Page &page) { return page.buffer_; }
    static std::int32_t &Bytes(Page &page) { return page.bytes_; }
    static std::uint32_t *&Starts(Page &page) { return page.starts_; }
    static std::list<Page>::iterator &Self(Page &page) { return page.self_; }
    static std::list<void *>::iterator &BufferEntry(Page &page) { return page.bufferEntry_; }
};

namespace {

// The number of 16-byte steps of a page: one entry of its table of block starts each.
std::size_t StepsOf(std::int32_t bytes) {
    return static_cast<std::size_t>(RoundUp(bytes) / kAlignment);
}

PageSpan SpanOf(Page &page) {
    return PageSpan{Key(page.Buffer()), static_cast<std::uintptr_t>(page.Bytes()), PageAccess::Starts(page)};
}

// The entry of the table of block starts for a block's first byte.
std::uint32_t &StartOf(BlockNode *node) {
    Page &page = *node->page;
    const auto step = (Key(node->pointer) - Key(PageAccess::Buffer(page))) / kAlignment;
    return PageAccess::Starts(page)[step];
}

BlockNode *NewNode(void *pointer, std::int32_t size, bool inUse, Page *page) {
    BlockNode *node = nodeStore.Take();
    node->pointer = pointer;
    node->size = size;
    node->inUse = inUse;
    node->previous = nullptr;
    node->next = nullptr;
    node->previousFree = nullptr;
    node->nextFree = nullptr;
    node->page = page;
    StartOf(node) = node->index + 1;
    return node;
}

// Takes a block out of its page, the table of block starts and the record store. It must not be in a free list.
void EraseNode(BlockNode *node) {
    Page &page = *node->page;
    (node->previous ? node->previous->next : PageAccess::First(page)) = node->next;
    (node->next ? node->next->previous : PageAccess::Last(page)) = node->previous;
    --PageAccess::Count(page);
    StartOf(node) = 0;
    nodeStore.Give(node);
}

// Hands out the first n bytes of a free block: taken whole when it fits exactly, otherwise split with the used
// part in front and the rest left free behind it.
void *Take(BlockNode *node, std::int32_t n) {
    freeLists.Remove(node);
    node->inUse = true;
    if (node->size != n) {
        BlockNode *rest = NewNode(static_cast<char *>(node->pointer) + n, node->size - n, false, node->page);
        node->size = n;
        rest->previous = node;
        rest->next = node->next;
        (node->next ? node->next->previous : PageAccess::Last(*node->page)) = rest;
        node->next = rest;
        ++PageAccess::Count(*node->page);
        freeLists.Add(rest);
    }
    Unpoison(node->pointer, static_cast<std::size_t>(n));
    return node->pointer;
}

void FreePageBuffer(void *buffer, std::int32_t bytes) {
    Unpoison(buffer, static_cast<std::size_t>(RoundUp(bytes)));
    std::free(buffer);
}

// Removes a page that holds one free block, and gives its buffer back to the heap.
void RemovePage(Page &page) {
    BlockNode *only = PageAccess::First(page);
    freeLists.Remove(only);
    EraseNode(only); // the table of block starts is all zero again
    pageMap.Remove(SpanOf(page));
    startTables.Give(PageAccess::Starts(page), StepsOf(PageAccess::Bytes(page)));
    FreePageBuffer(PageAccess::Buffer(page), PageAccess::Bytes(page));
    PageBuffers.erase(PageAccess::BufferEntry(page));
    Pages.erase(PageAccess::Self(page));
}

// The merge step for a block just marked free. merged tells whether neighbours were joined; the result is the
// free block that now covers the released one, or null when its page was given back.
BlockNode *Merge(BlockNode *node, bool &merged) {
    Poison(node->pointer, static_cast<std::size_t>(node->size));
    BlockNode *previous = node->previous;
    BlockNode *next = node->next;
    const bool previousFree = previous && !previous->inUse;
    const bool nextFree = next && !next->inUse;
    merged = previousFree || nextFree;
    BlockNode *survivor = node;
    if (previousFree) {
        freeLists.Remove(previous);
        previous->size += node->size;
        EraseNode(node);
        survivor = previous;
    }
    if (nextFree) {
        freeLists.Remove(next);
        survivor->size += next->size;
        EraseNode(next);
    }
    Page &page = *survivor->page;
    freeLists.Add(survivor);
    if (merged && PageAccess::Count(page) == 1) {
        RemovePage(page);
        return nullptr;
    }
    return survivor;
}

} // namespace

void AddPage(std::int32_t size) {
    if (size <= 0) {
        return;
    }
    PageSize = size;
    // The buffer's size is a multiple of the alignment so that the tail can be poisoned whole, while the page itself
    // keeps the size asked for. malloc's blocks are 16-byte aligned.
    const auto bytes = static_cast<std::size_t>(RoundUp(size));
    void *buffer = std::malloc(bytes);
    if (!buffer) {
        return;
    }
    ZeroPage(buffer, bytes);
    std::uint32_t *starts = startTables.Take(StepsOf(size));
    if (!starts) {
        std::free(buffer);
        return;
    }
    Page &page = Pages.emplace_back();
    PageAccess::Self(page) = std::prev(Pages.end());
    PageAccess::BufferEntry(page) = PageBuffers.insert(PageBuffers.end(), buffer);
    PageAccess::Buffer(page) = buffer;
    PageAccess::Bytes(page) = size;
    PageAccess::Starts(page) = starts;
    BlockNode *node = NewNode(buffer, size, false, &page);
    PageAccess::First(page) = node;
    PageAccess::Last(page) = node;
    PageAccess::Count(page) = 1;
    pageMap.Add(SpanOf(page));
    freeLists.Add(node);
    Poison(buffer, static_cast<std::size_t>(RoundUp(size)));
}

void *Allocate(std::int32_t n) {
    if (n <= 0) {
        return nullptr;
    }
    const std::int64_t rounded = RoundUp(n);
    // No page can ever hold a request larger than a page: refuse it before a page is added for nothing.
    if (rounded > PageSize) {
        return nullptr;
    }
    const auto size = static_cast<std::int32_t>(rounded);
    if (BlockNode *node = freeLists.Find(size)) {
        return Take(node, size);
    }
    const std::size_t pageCount = Pages.size();
    AddPage(PageSize);
    if (Pages.size() == pageCount) {
        return nullptr; // the heap is exhausted
    }
    BlockNode *fresh = PageAccess::First(Pages.back());
    return fresh->size >= size ? Take(fresh, size) : nullptr;
}

bool ReleaseBlock(MemoryBlock *block) {
    bool merged = false;
    Merge(static_cast<BlockNode *>(block), merged);
    return merged;
}

MemoryBlock *FindBlock(const void *pointer) {
    const std::uintptr_t address = Key(pointer);
    const PageSpan span = pageMap.Find(address);
    const std::uintptr_t offset = address - span.start;
    // Blocks start on the alignment from their page's buffer: an address between two steps starts none.
    if (!span.starts || offset % kAlignment != 0) {
        return nullptr;
    }
    const std::uint32_t entry = span.starts[offset / kAlignment];
    return entry != 0 ? nodeStore.At(entry - 1) : nullptr;
}

bool ReleaseFound(MemoryBlock *block) {
    if (!block->inUse) {
        Output::Stream() << "Deleting unallocated memory!" << '\n';
        return false;
    }
    block->inUse = false;
    return ReleaseBlock(block);
}

bool Free(void *pointer) {
    MemoryBlock *block = FindBlock(pointer);
    return block ? ReleaseFound(block) : false;
}

void ReportLeaksAndRelease() {
    // Pages and blocks in order. A release that merges leaves one free block where the released one was (or gives
    // its page back), and the walk goes on after it: no block in use is passed over or named twice.
    for (auto page = Pages.begin(); page != Pages.end();) {
        auto nextPage = std::next(page);
        BlockNode *node = PageAccess::First(*page);
        while (node) {
            if (!node->inUse) {
                node = node->next;
                continue;
            }
            Output::Stream() << "Warning!! " << node->size << "bytes of memory not deallocated before unloading!"
                             << '\n';
            node->inUse = false;
            bool merged = false;
            BlockNode *survivor = Merge(node, merged);
            node = survivor ? survivor->next : nullptr;
        }
        page = nextPage;
    }
    for (Page &page : Pages) {
        for (BlockNode *node = PageAccess::First(page); node;) {
            BlockNode *next = node->next;
            nodeStore.Give(node);
            node = next;
        }
        std::free(PageAccess::Starts(page));
        FreePageBuffer(PageAccess::Buffer(page), PageAccess::Bytes(page));
    }
    Pages.clear();
    PageBuffers.clear();
    pageMap.Clear();
    startTables.Clear();
    freeLists.Clear();
    nodeStore.ReleaseChunks();
    PageSize = 0;
}

} // namespace MemoryPool
