#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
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

using poisoning::Poison;
using poisoning::Unpoison;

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
    return (n + kAlignment - 1) & ~std::int64_t{kAlignment - 1};
}

// A page's table of block starts has one entry per bucket of this many bytes (a power of two): the record of the
// first block that starts in the bucket. A block is found from its bucket's first in a few steps along the page (a
// bucket holds the starts of at most 32 blocks, and those steps read the records of the blocks just before it, which
// its release reads anyway). The table is a 128th of the page: in a large pool it is mostly in the cache, where
// one entry per 16 bytes would miss it on most releases.
constexpr unsigned kBucketShift = 9;

// Block records live in one stretch of address space reserved at the first page and given memory by the system as
// records are first used, so a record never moves and its index follows from its address. A record is named by its
// index; index 0 is never handed out and stands for none. A bitmap tells which records are not in use, with a second
// level telling which of its words have any, and a new block takes the lowest such record: the records of blocks
// made one after another lie side by side, so walking them (a scene released in the order it was made) reads memory
// in order. A record not in use has no pointer, so no block start can name it.
class NodeStore {
public:
    // A record not in use; null when every record the reservation holds is in use.
    BlockNode *Take() {
        std::size_t group = firstGroup_;
        while (group < summary_.size() && summary_[group] == 0) {
            ++group;
        }
        if (group == summary_.size()) {
            if (!Grow()) {
                return nullptr;
            }
            group = firstGroup_;
            while (summary_[group] == 0) {
                ++group;
            }
        }
        firstGroup_ = group;
        const std::size_t word = group * 64 + static_cast<std::size_t>(std::countr_zero(summary_[group]));
        const auto bit = static_cast<std::size_t>(std::countr_zero(words_[word]));
        words_[word] &= words_[word] - 1;
        if (words_[word] == 0) {
            summary_[group] &= ~(std::uint64_t{1} << (word % 64));
        }
        ++live_;
        const std::size_t index = word * 64 + bit;
        // A run of new blocks takes the records after this one: start fetching them.
        if (index + kAhead < used_) {
            __builtin_prefetch(records_ + index + kAhead, 1);
        }
        return records_ + index;
    }

    void Give(BlockNode *node) {
        node->pointer = nullptr;
        const std::size_t index = IndexOf(node);
        const std::size_t word = index / 64;
        if (words_[word] == 0) {
            summary_[word / 64] |= std::uint64_t{1} << (word % 64);
        }
        words_[word] |= std::uint64_t{1} << (index % 64);
        firstGroup_ = std::min(firstGroup_, word / 64);
        --live_;
    }

    // True when a record can be taken, after making more available if needed.
    bool Ready() {
        while (firstGroup_ < summary_.size() && summary_[firstGroup_] == 0) {
            ++firstGroup_;
        }
        return firstGroup_ < summary_.size() || Grow();
    }

    BlockNode *At(std::uint32_t index) const { return records_ + index; }
    std::uint32_t IndexOf(const BlockNode *node) const { return static_cast<std::uint32_t>(node - records_); }

    // Gives the reservation back once no record is in use.
    void ReleaseChunks() {
        if (live_ != 0 || !records_) {
            return;
        }
        munmap(records_, reserved_ * sizeof(BlockNode));
        records_ = nullptr;
        reserved_ = 0;
        used_ = 0;
        words_.clear();
        words_.shrink_to_fit();
        summary_.clear();
        summary_.shrink_to_fit();
        firstGroup_ = 0;
    }

private:
    static constexpr std::size_t kChunk = 1024;
    static constexpr std::size_t kAhead = 4;
    // Room for this many records is reserved (1 GiB of address space, which costs nothing until used); where the
    // system refuses that much, half as much, down to kLeastReserve.
    static constexpr std::size_t kReserve = std::size_t{1} << 25;
    static constexpr std::size_t kLeastReserve = kChunk * 16;

    bool Reserve() {
        for (std::size_t records = kReserve; records >= kLeastReserve; records /= 2) {
            void *memory = mmap(nullptr, records * sizeof(BlockNode), PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (memory != MAP_FAILED) {
                records_ = static_cast<BlockNode *>(memory);
                reserved_ = records;
                return true;
            }
        }
        return false;
    }

    // Makes the next kChunk records available; false when the reservation is full.
    bool Grow() {
        if (!records_ && !Reserve()) {
            return false;
        }
        if (used_ + kChunk > reserved_) {
            return false;
        }
        const std::size_t first = used_;
        used_ += kChunk;
        // The reservation's pages come zeroed: a record not in use has no pointer already.
        const std::size_t firstWord = first / 64;
        words_.resize(firstWord + kChunk / 64, ~std::uint64_t{0});
        if (first == 0) {
            words_[0] &= ~std::uint64_t{1}; // record 0 stands for none
        }
        summary_.resize((words_.size() + 63) / 64, 0);
        for (std::size_t word = firstWord; word < words_.size(); ++word) {
            summary_[word / 64] |= std::uint64_t{1} << (word % 64);
        }
        firstGroup_ = std::min(firstGroup_, firstWord / 64);
        return true;
    }

    BlockNode *records_ = nullptr;
    std::size_t reserved_ = 0;           // records the reservation holds
    std::size_t used_ = 0;               // records made available so far
    std::vector<std::uint64_t> words_;   // bit i of word w: record w * 64 + i is not in use
    std::vector<std::uint64_t> summary_; // bit j of group g: word g * 64 + j has a record not in use
    std::size_t firstGroup_ = 0;         // no group before it has a record not in use
    std::size_t live_ = 0;
};

// The link that names a record: its index, 0 for none.
std::uint32_t LinkOf(const BlockNode *node);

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

// The pages by the 64 KiB stretches of address space they overlap. Pages of at least a stretch (every page of the
// standard size) are entered in a flat directory over the stretches the heap has given pages in: a stretch is
// overlapped by two such pages at most, so its slot names both, and the page of an address is found with one look
// into the slot and one into the page's span. A slot names a page by its number plus one. Smaller pages, and pages too
// far from the rest for the directory to reach, go into a hash of the pages by stretch, looked at only while it holds
// any.
class PageMap {
public:
    static constexpr unsigned kStretchShift = 16;

    void Add(const PageSpan &span, std::uint32_t number) {
        const std::uintptr_t first = span.start >> kStretchShift;
        const std::uintptr_t last = (span.start + span.bytes - 1) >> kStretchShift;
        if (spans_.size() <= number) {
            spans_.resize(number + std::size_t{1});
        }
        spans_[number] = PageSpan{};
        if (span.bytes >= (std::uintptr_t{1} << kStretchShift) && Reach(first, last) && HasRoom(first, last)) {
            spans_[number] = span;
            const std::uint32_t link = number + 1;
            for (std::uintptr_t stretch = first; stretch <= last; ++stretch) {
                Slot &slot = slots_[stretch - base_];
                (slot.first == 0 ? slot.first : slot.second) = link;
            }
            return;
        }
        for (std::uintptr_t stretch = first; stretch <= last; ++stretch) {
            others_.Insert(stretch + 1, span);
        }
        ++otherPages_;
    }

    void Remove(const PageSpan &span, std::uint32_t number) {
        const std::uintptr_t first = span.start >> kStretchShift;
        const std::uintptr_t last = (span.start + span.bytes - 1) >> kStretchShift;
        if (spans_[number] == span) {
            const std::uint32_t link = number + 1;
            for (std::uintptr_t stretch = first; stretch <= last; ++stretch) {
                Slot &slot = slots_[stretch - base_];
                (slot.first == link ? slot.first : slot.second) = 0;
            }
            spans_[number] = PageSpan{};
            return;
        }
        for (std::uintptr_t stretch = first; stretch <= last; ++stretch) {
            others_.Erase(stretch + 1, span);
        }
        --otherPages_;
    }

    // The page whose buffer holds the address; a span with no table when there is none.
    PageSpan Find(std::uintptr_t address) const {
        const std::uintptr_t index = (address >> kStretchShift) - base_;
        if (index < slots_.size()) {
            const Slot slot = slots_[index];
            if (slot.first != 0) {
                const PageSpan &span = spans_[slot.first - 1];
                if (address - span.start < span.bytes) {
                    return span;
                }
            }
            if (slot.second != 0) {
                const PageSpan &span = spans_[slot.second - 1];
                if (address - span.start < span.bytes) {
                    return span;
                }
            }
        }
        if (otherPages_ == 0) {
            return PageSpan{};
        }
        return others_.Find((address >> kStretchShift) + 1,
                            [address](const PageSpan &span) { return address - span.start < span.bytes; });
    }

    void Clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        spans_.clear();
        spans_.shrink_to_fit();
        base_ = 0;
        others_.Clear();
        otherPages_ = 0;
    }

private:
    // The directory spans at most this many stretches (4 GiB of address space, 512 KiB of slots).
    static constexpr std::uintptr_t kMaxStretches = std::uintptr_t{1} << 16;

    // One more than the numbers of the (at most two) directory pages that overlap a stretch; 0 for none.
    struct Slot {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };

    // Widens the directory to the stretches first to last; false when it would span too many.
    bool Reach(std::uintptr_t first, std::uintptr_t last) {
        if (slots_.empty()) {
            if (last - first >= kMaxStretches) {
                return false;
            }
            base_ = first;
            slots_.resize(last - first + 1);
            return true;
        }
        const std::uintptr_t low = std::min(first, base_);
        const std::uintptr_t high = std::max(last, base_ + slots_.size() - 1);
        if (high - low >= kMaxStretches) {
            return false;
        }
        if (low < base_) {
            slots_.insert(slots_.begin(), base_ - low, Slot{});
            base_ = low;
        }
        if (high - base_ + 1 > slots_.size()) {
            slots_.resize(high - base_ + 1);
        }
        return true;
    }

    bool HasRoom(std::uintptr_t first, std::uintptr_t last) const {
        for (std::uintptr_t stretch = first; stretch <= last; ++stretch) {
            const Slot &slot = slots_[stretch - base_];
            if (slot.first != 0 && slot.second != 0) {
                return false;
            }
        }
        return true;
    }

    std::vector<Slot> slots_;
    std::uintptr_t base_ = 0;     // the stretch of slots_[0]
    std::vector<PageSpan> spans_; // by page number; empty for pages not in the directory
    ProbeTable<PageSpan, 0> others_;
    std::size_t otherPages_ = 0;
};

// The free blocks by size: list c holds the free blocks of c * 16 to c * 16 + 15 bytes, the last list every free
// block larger than a standard page. A two-level bitmap tells which lists hold any.
class FreeLists {
public:
    static constexpr std::size_t kExactLists = 0x10000 / kAlignment + 1; // sizes up to one standard page
    static constexpr std::size_t kLists = kExactLists + 1;               // and one list for larger blocks

    void Add(BlockNode *node) {
        const std::size_t list = ListOf(node->size);
        const std::uint32_t link = LinkOf(node);
        node->previousFree = 0;
        node->nextFree = heads_[list];
        if (heads_[list]) {
            NodeOf(heads_[list])->previousFree = link;
        } else {
            Mark(list);
        }
        heads_[list] = link;
    }

    void Remove(BlockNode *node) {
        if (node->previousFree) {
            NodeOf(node->previousFree)->nextFree = node->nextFree;
        } else {
            const std::size_t list = ListOf(node->size);
            heads_[list] = node->nextFree;
            if (!heads_[list]) {
                Unmark(list);
            }
        }
        if (node->nextFree) {
            NodeOf(node->nextFree)->previousFree = node->previousFree;
        }
        node->previousFree = 0;
        node->nextFree = 0;
    }

    // The smallest free block of at least n bytes (n a multiple of the alignment), the one freed last among
    // blocks of its list; null when there is none.
    BlockNode *Find(std::int64_t n) const {
        std::size_t list = std::min(static_cast<std::size_t>(n) / kAlignment, kExactLists);
        list = FirstMarkedFrom(list);
        if (list < kExactLists) {
            return NodeOf(heads_[list]);
        }
        // Blocks larger than a standard page (pages added with a larger size): the first that fits.
        for (BlockNode *node = list < kLists ? NodeOf(heads_[list]) : nullptr; node; node = NodeOf(node->nextFree)) {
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

    std::uint32_t heads_[kLists] = {}; // links to the last freed block of each list
    std::uint64_t words_[kWords] = {};
    std::uint64_t summary_[kSummaryWords] = {};
};

// The tables of block starts of pages given back, kept for the next pages of the standard size, so that a game
// that loads and unloads levels neither zeroes them again nor has the heap fetch fresh memory for its pages each
// time. A page is given back holding one block, whose erasure clears the last entry, so a kept table is all zeros.
// Up to kKept are kept; the rest go back to the heap with their pages.
class StartTables {
public:
    static constexpr std::size_t kStandardBuckets = 0x10000 >> kBucketShift;

    std::uint32_t *Take(std::size_t steps) {
        if (steps == kStandardBuckets && !spare_.empty()) {
            std::uint32_t *table = spare_.back();
            spare_.pop_back();
            return table;
        }
        return static_cast<std::uint32_t *>(std::calloc(steps, sizeof(std::uint32_t)));
    }

    void Give(std::uint32_t *table, std::size_t steps) {
        if (steps == kStandardBuckets && spare_.size() < kKept) {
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
    static constexpr std::size_t kKept = 1024;
    std::vector<std::uint32_t *> spare_;
};

// The pages by number: a block's record holds its page's number, so a split or a merge finds the page with one
// look into this table. A page given back frees its number for the next page.
class PageNumbers {
public:
    static constexpr std::uint32_t kLimit = 1u << 24;

    // A number for the page; false when every number is taken.
    bool Take(Page *page, std::uint32_t &number) {
        if (!spare_.empty()) {
            number = spare_.back();
            spare_.pop_back();
            pages_[number] = page;
            return true;
        }
        if (pages_.size() >= kLimit) {
            return false;
        }
        number = static_cast<std::uint32_t>(pages_.size());
        pages_.push_back(page);
        return true;
    }

    void Give(std::uint32_t number) {
        pages_[number] = nullptr;
        spare_.push_back(number);
    }

    Page &At(std::uint32_t number) const { return *pages_[number]; }

    void Clear() {
        pages_.clear();
        pages_.shrink_to_fit();
        spare_.clear();
        spare_.shrink_to_fit();
    }

private:
    std::vector<Page *> pages_;
    std::vector<std::uint32_t> spare_;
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
constinit Lasting<PageNumbers> lastingPageNumbers;

constexpr NodeStore &nodeStore = lastingNodes.value;
constexpr PageMap &pageMap = lastingPageMap.value;
constexpr FreeLists &freeLists = lastingFreeLists.value;
constexpr StartTables &startTables = lastingStartTables.value;
constexpr PageNumbers &pageNumbers = lastingPageNumbers.value;

// The block after the last one released, looked at first by the next release.
constinit BlockNode *following = nullptr;

} // namespace

namespace {

std::uint32_t LinkOf(const BlockNode *node) {
    return node ? nodeStore.IndexOf(node) : 0;
}

} // namespace

BlockNode *NodeOf(std::uint32_t link) {
    return link ? nodeStore.At(link) : nullptr;
}

Page::Page() = default;
Page::~Page() = default;

// The pool's access to the links of a page.
struct PageAccess {
    static BlockNode *&First(Page &page) { return page.first_; }
    static BlockNode *&Last(Page &page) { return page.last_; }
    static std::size_t &Count(Page &page) { return page.count_; }
    static void *&Buffer(Page &page) { return page.buffer_; }
    static std::int32_t &Bytes(Page &page) { return page.bytes_; }
    static std::uint32_t &Number(Page &page) { return page.number_; }
    static std::uint32_t *&Starts(Page &page) { return page.starts_; }
    static std::list<Page>::iterator &Self(Page &page) { return page.self_; }
    static std::list<void *>::iterator &BufferEntry(Page &page) { return page.bufferEntry_; }
};

namespace {

// The number of buckets of a page: one entry of its table of block starts each.
std::size_t BucketsOf(std::int32_t bytes) {
    return static_cast<std::size_t>((RoundUp(bytes) + (std::int64_t{1} << kBucketShift) - 1) >> kBucketShift);
}

// The bucket of a page that holds an address of its buffer.
std::size_t BucketOf(const Page &page, const void *pointer) {
    return (Key(pointer) - Key(page.Buffer())) >> kBucketShift;
}

PageSpan SpanOf(Page &page) {
    return PageSpan{Key(page.Buffer()), static_cast<std::uintptr_t>(page.Bytes()), PageAccess::Starts(page)};
}

// The page that holds a block.
Page &PageOf(const BlockNode *node) {
    return pageNumbers.At(node->pageNumber);
}

// A record's flag and page number share the four bytes after its size, and reading the page number reads them all.
// A read that follows narrower stores to those bytes (the flag's byte, the number's bytes) waits until the stores
// reach the cache, and a block is often taken or released right after its record was written. So the pool writes
// the four bytes with one store.
constexpr std::size_t kFlagWord = offsetof(MemoryBlock, inUse);
static_assert(kFlagWord + 4 == sizeof(MemoryBlock), "the flag and the page number fill the last word of a block");

[[gnu::always_inline]] inline void SetFlag(BlockNode *node, bool inUse, std::uint32_t pageNumber) {
    MemoryBlock word{};
    word.inUse = inUse;
    word.pageNumber = pageNumber;
    std::memcpy(reinterpret_cast<char *>(static_cast<MemoryBlock *>(node)) + kFlagWord,
                reinterpret_cast<const char *>(&word) + kFlagWord, 4);
}

BlockNode *NewNode(void *pointer, std::int32_t size, bool inUse, std::uint32_t pageNumber) {
    BlockNode *node = nodeStore.Take();
    node->pointer = pointer;
    node->size = size;
    SetFlag(node, inUse, pageNumber);
    node->previous = 0;
    node->next = 0;
    node->previousFree = 0;
    node->nextFree = 0;
    return node;
}

// Names a block the first of its bucket. Only a block that starts before every other block of its bucket may be
// named: a page's first block, or the free rest split off a block that started in an earlier bucket.
void MarkFirstOfBucket(Page &page, const BlockNode *node) {
    PageAccess::Starts(page)[BucketOf(page, node->pointer)] = LinkOf(node);
}

// Takes a block out of its page and the record store. It must not be in a free list. When it was the first of its
// bucket, the block after it takes its place if it starts in the same bucket; otherwise the bucket holds no start
// any more. So a page holding one block has a table with its first entry alone set, and a page given back leaves a
// table of zeros.
[[gnu::always_inline]] inline void EraseNode(Page &page, BlockNode *node) {
    BlockNode *previous = NodeOf(node->previous);
    BlockNode *next = NodeOf(node->next);
    if (previous) {
        previous->next = node->next;
    } else {
        PageAccess::First(page) = next;
    }
    if (next) {
        next->previous = node->previous;
    } else {
        PageAccess::Last(page) = previous;
    }
    --PageAccess::Count(page);
    const std::size_t bucket = BucketOf(page, node->pointer);
    std::uint32_t &entry = PageAccess::Starts(page)[bucket];
    if (entry == LinkOf(node)) {
        entry = next && BucketOf(page, next->pointer) == bucket ? node->next : 0;
    }
    // A record given back may serve a block of another page.
    if (node == following) {
        following = nullptr;
    }
    nodeStore.Give(node);
}

// Hands out the first n bytes of a free block: taken whole when it fits exactly, otherwise split with the used
// part in front and the rest left free behind it.
[[gnu::always_inline]] inline void *Take(BlockNode *node, std::int32_t n) {
    freeLists.Remove(node);
    const std::uint32_t pageNumber = node->pageNumber;
    Page &page = pageNumbers.At(pageNumber);
    SetFlag(node, true, pageNumber);
    if (node->size != n) {
        BlockNode *rest = NewNode(static_cast<char *>(node->pointer) + n, node->size - n, false, pageNumber);
        const std::uint32_t restLink = LinkOf(rest);
        node->size = n;
        rest->previous = LinkOf(node);
        rest->next = node->next;
        if (BlockNode *next = NodeOf(node->next)) {
            next->previous = restLink;
        } else {
            PageAccess::Last(page) = rest;
        }
        node->next = restLink;
        ++PageAccess::Count(page);
        // The rest starts inside the block split, so no block starts before it in its bucket unless the block split
        // starts there too.
        if (BucketOf(page, rest->pointer) != BucketOf(page, node->pointer)) {
            MarkFirstOfBucket(page, rest);
        }
        freeLists.Add(rest);
    }
    Unpoison(node->pointer, static_cast<std::size_t>(n));
    return node->pointer;
}

// Pages go back to the heap as they empty, and a scene unload empties them all at once. The C library's heap would
// then give its top back to the system whenever more than 128 KiB lie free there, and the next load would fault every
// page in again and have the system zero it before the pool does. The heap is asked, once, to keep up to
// kKeptHeapTop bytes free at its top instead.
constexpr int kKeptHeapTop = 64 << 20;

void KeepHeapTop() {
#if defined(__GLIBC__)
    static const bool kept = mallopt(M_TRIM_THRESHOLD, kKeptHeapTop) == 1;
    (void)kept;
#endif
}

void FreePageBuffer(void *buffer, std::int32_t bytes) {
    Unpoison(buffer, static_cast<std::size_t>(RoundUp(bytes)));
    std::free(buffer);
}

// Removes a page that holds one free block, and gives its buffer back to the heap.
void RemovePage(Page &page) {
    BlockNode *only = PageAccess::First(page);
    freeLists.Remove(only);
    EraseNode(page, only);
    pageMap.Remove(SpanOf(page), PageAccess::Number(page));
    pageNumbers.Give(PageAccess::Number(page));
    startTables.Give(PageAccess::Starts(page), BucketsOf(PageAccess::Bytes(page)));
    FreePageBuffer(PageAccess::Buffer(page), PageAccess::Bytes(page));
    PageBuffers.erase(PageAccess::BufferEntry(page));
    Pages.erase(PageAccess::Self(page));
}

// The merge step for a block just marked free. merged tells whether neighbours were joined; the result is the
// free block that now covers the released one, or null when its page was given back.
[[gnu::always_inline]] inline BlockNode *Merge(BlockNode *node, Page &page, bool &merged) {
    Poison(node->pointer, static_cast<std::size_t>(node->size));
    const bool inOrder = node == following;
    BlockNode *previous = NodeOf(node->previous);
    BlockNode *next = NodeOf(node->next);
    const bool previousFree = previous && !previous->inUse;
    const bool nextFree = next && !next->inUse;
    merged = previousFree || nextFree;
    BlockNode *survivor = node;
    if (previousFree) {
        freeLists.Remove(previous);
        previous->size += node->size;
        EraseNode(page, node);
        survivor = previous;
    }
    if (nextFree) {
        freeLists.Remove(next);
        survivor->size += next->size;
        EraseNode(page, next);
    }
    // Blocks are often released in the order they were made (a scene unloads its objects in order): the block after
    // this one is kept at hand for the next release and, when this release was one of such a run, the records of the
    // two blocks after it are fetched. The nearer one was fetched by the last release, so reading its link to the
    // farther one seldom waits.
    following = NodeOf(survivor->next);
    if (inOrder && following && following->next) {
        const BlockNode *after = NodeOf(following->next);
        __builtin_prefetch(after);
        if (after->next) {
            __builtin_prefetch(NodeOf(after->next));
        }
        // The release of the block after that one reads its bucket's entry of the table of block starts: the
        // entry is fetched as well (that block starts where the one at hand ends).
        __builtin_prefetch(
            &PageAccess::Starts(page)[BucketOf(page, static_cast<const char *>(following->pointer) + following->size)]);
    }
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
    KeepHeapTop();
    PageSize = size;
    // The buffer's size is a multiple of the alignment so that the tail can be poisoned whole, while the page itself
    // keeps the size asked for. malloc's blocks are 16-byte aligned.
    const auto bytes = static_cast<std::size_t>(RoundUp(size));
    void *buffer = std::malloc(bytes);
    if (!buffer) {
        return;
    }
    ZeroPage(buffer, bytes);
    std::uint32_t *starts = nodeStore.Ready() ? startTables.Take(BucketsOf(size)) : nullptr;
    if (!starts) {
        std::free(buffer);
        return;
    }
    Page &page = Pages.emplace_back();
    std::uint32_t number = 0;
    if (!pageNumbers.Take(&page, number)) {
        Pages.pop_back();
        startTables.Give(starts, BucketsOf(size));
        std::free(buffer);
        return;
    }
    PageAccess::Number(page) = number;
    PageAccess::Self(page) = std::prev(Pages.end());
    PageAccess::BufferEntry(page) = PageBuffers.insert(PageBuffers.end(), buffer);
    PageAccess::Buffer(page) = buffer;
    PageAccess::Bytes(page) = size;
    PageAccess::Starts(page) = starts;
    BlockNode *node = NewNode(buffer, size, false, number);
    MarkFirstOfBucket(page, node);
    PageAccess::First(page) = node;
    PageAccess::Last(page) = node;
    PageAccess::Count(page) = 1;
    pageMap.Add(SpanOf(page), number);
    freeLists.Add(node);
    Poison(buffer, static_cast<std::size_t>(RoundUp(size)));
}

namespace {

// An allocation that no free block serves: a new page, and the request taken from it.
[[gnu::noinline]] void *AllocateFromNewPage(std::int32_t size) {
    const std::size_t pageCount = Pages.size();
    AddPage(PageSize);
    if (Pages.size() == pageCount) {
        return nullptr; // the heap is exhausted
    }
    BlockNode *fresh = PageAccess::First(Pages.back());
    return fresh->size >= size && nodeStore.Ready() ? Take(fresh, size) : nullptr;
}

} // namespace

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
    // A split needs a record for the free rest.
    if (!nodeStore.Ready()) {
        return nullptr;
    }
    if (BlockNode *node = freeLists.Find(size)) {
        return Take(node, size);
    }
    return AllocateFromNewPage(size);
}

bool ReleaseBlock(MemoryBlock *block) {
    auto *node = static_cast<BlockNode *>(block);
    bool merged = false;
    Merge(node, PageOf(node), merged);
    return merged;
}

namespace {

// The block that starts exactly at pointer, or null. Inlined into the release paths, which run it on every release.
[[gnu::always_inline]] inline BlockNode *Locate(const void *pointer) {
    // A record that holds the address is the block that starts there, whatever else it was before.
    if (following && following->pointer == pointer && pointer) {
        return following;
    }
    const std::uintptr_t address = Key(pointer);
    const PageSpan span = pageMap.Find(address);
    const std::uintptr_t offset = address - span.start;
    // Blocks start on the alignment from their page's buffer: an address between two steps starts none.
    if (!span.starts || offset % kAlignment != 0) {
        return nullptr;
    }
    // From the first block of the address's bucket along the page to the first block that does not start before it.
    const std::uint32_t entry = span.starts[offset >> kBucketShift];
    if (entry == 0) {
        return nullptr;
    }
    BlockNode *node = nodeStore.At(entry);
    while (Key(node->pointer) < address) {
        node = NodeOf(node->next);
        if (!node) {
            return nullptr;
        }
    }
    return node->pointer == pointer ? node : nullptr;
}

// The message for a release of a block that is not in use; kept out of the release path.
[[gnu::noinline, gnu::cold]] void ReportDoubleRelease() {
    Output::Stream() << "Deleting unallocated memory!" << '\n';
}

// Releases a block found by Locate: the message for a block not in use, else the merge step.
[[gnu::always_inline]] inline bool Release(BlockNode *node) {
    if (!node->inUse) {
        ReportDoubleRelease();
        return false;
    }
    const std::uint32_t pageNumber = node->pageNumber;
    Page &page = pageNumbers.At(pageNumber);
    SetFlag(node, false, pageNumber);
    bool merged = false;
    Merge(node, page, merged);
    return merged;
}

} // namespace

MemoryBlock *FindBlock(const void *pointer) {
    return Locate(pointer);
}

bool ReleaseFound(MemoryBlock *block) {
    return Release(static_cast<BlockNode *>(block));
}

bool Free(void *pointer) {
    BlockNode *node = Locate(pointer);
    return node ? Release(node) : false;
}

void ReportLeaksAndRelease() {
    // Pages and blocks in order. A release that merges leaves one free block where the released one was (or gives
    // its page back), and the walk goes on after it: no block in use is passed over or named twice.
    for (auto page = Pages.begin(); page != Pages.end();) {
        auto nextPage = std::next(page);
        BlockNode *node = PageAccess::First(*page);
        while (node) {
            if (!node->inUse) {
                node = NodeOf(node->next);
                continue;
            }
            Output::Stream() << "Warning!! " << node->size << "bytes of memory not deallocated before unloading!"
                             << '\n';
            const std::uint32_t pageNumber = node->pageNumber;
            Page &owner = pageNumbers.At(pageNumber);
            SetFlag(node, false, pageNumber);
            bool merged = false;
            BlockNode *survivor = Merge(node, owner, merged);
            node = survivor ? NodeOf(survivor->next) : nullptr;
        }
        page = nextPage;
    }
    for (Page &page : Pages) {
        for (BlockNode *node = PageAccess::First(page); node;) {
            BlockNode *next = NodeOf(node->next);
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
    following = nullptr;
    pageNumbers.Clear();
    nodeStore.ReleaseChunks();
    PageSize = 0;
}

} // namespace MemoryPool
