#pragma once
#include "EngineLib/Core/Poisoning.h"
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <new>
#include <type_traits>
#include <utility>

// One block of a pool page: a stretch of the page buffer that is either handed out or free.
struct MemoryBlock {
    void *pointer;
    std::int32_t size;
    bool inUse;
    // The pool's own: the number of the block's page, in the room the fields above leave before the next 8 bytes.
    std::uint32_t pageNumber : 24;
};
static_assert(sizeof(MemoryBlock) == 16, "a block's page number fits in the room after its flag");

// The engine's pooled allocator for objects, components, assets and small buffers. Pages are large zeroed
// buffers; blocks are split on allocation and merged with free neighbours on release. A page is given back to the
// heap when it becomes wholly free. Main thread only: no locks.
//
// The bookkeeping lives outside the page buffers. Each page keeps its blocks in address order and a small table with
// one entry per 512-byte bucket of the page, naming the first block that starts there; a directory of the 64 KiB
// stretches of address space names the (at most two) pages overlapping each, so a release finds its block with two
// lookups and a few steps along the page. The tables of pages given back are all zeros and serve later pages as they
// are. A release looks first at the block after the one released last, which is the next one when blocks go back in
// the order they were made.
// Block records (32 bytes, linked by 32-bit record indexes, each holding its page's number) lie in one reserved
// stretch of address space; a new block takes the lowest record not in use, so blocks made one after another have
// neighbouring records. Free blocks are kept in lists by size (one list per 16-byte size step) with a bitmap of the
// lists that hold any, so an allocation takes the smallest free block that fits (the one freed last among equals)
// without walking the pool.
namespace MemoryPool {

// Every block starts and ends on this boundary, so any object the engine puts in the pool is aligned.
constexpr std::int32_t kAlignment = 16;

// True in AddressSanitizer builds: every free block (the free tail of a page among them) is poisoned and a block is
// unpoisoned, whole, when it is handed out, so that a use after release or an overrun into free memory inside a page
// is reported like one on the heap.
constexpr bool kPoisonsFreeMemory = poisoning::kActive;

class Page;

// A block with the pool's links: its neighbours in the page and its place in the free list of its size while it is
// free, each the neighbour's record index (0 for none). Two records fill one cache line; a record's own index
// follows from its address in the record store.
struct alignas(32) BlockNode : MemoryBlock {
    std::uint32_t previous;
    std::uint32_t next;
    std::uint32_t previousFree;
    std::uint32_t nextFree;
};
static_assert(sizeof(BlockNode) == 32, "two block records fill one cache line");

// The record a link names; null for link 0.
BlockNode *NodeOf(std::uint32_t link);

// The blocks of one page, in address order, covering the page without gaps.
class Page {
public:
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = MemoryBlock;
        using difference_type = std::ptrdiff_t;
        using pointer = MemoryBlock *;
        using reference = MemoryBlock &;

        Iterator() = default;
        Iterator(BlockNode *node, const Page *page) : node_(node), page_(page) {}
        MemoryBlock &operator*() const { return *node_; }
        MemoryBlock *operator->() const { return node_; }
        Iterator &operator++() {
            node_ = NodeOf(node_->next);
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        Iterator &operator--() {
            node_ = node_ ? NodeOf(node_->previous) : page_->last_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            --*this;
            return old;
        }
        bool operator==(const Iterator &other) const { return node_ == other.node_; }
        bool operator!=(const Iterator &other) const { return node_ != other.node_; }

    private:
        BlockNode *node_ = nullptr;
        const Page *page_ = nullptr;
    };

    Page();
    ~Page();
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;

    Iterator begin() const { return Iterator(first_, this); }
    Iterator end() const { return Iterator(nullptr, this); }
    MemoryBlock &front() const { return *first_; }
    MemoryBlock &back() const { return *last_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The page's buffer, where its first block starts, and its size.
    void *Buffer() const { return buffer_; }
    std::int32_t Bytes() const { return bytes_; }

private:
    friend struct PageAccess;

    BlockNode *first_ = nullptr;
    BlockNode *last_ = nullptr;
    std::size_t count_ = 0;
    void *buffer_ = nullptr;
    std::int32_t bytes_ = 0;                  // the page's size
    std::uint32_t number_ = 0;                // its number, which its blocks' records hold
    std::list<Page>::iterator self_;          // its entry in Pages
    std::list<void *>::iterator bufferEntry_; // its entry in PageBuffers
    // Per 512-byte bucket of the page: the record index of the first block that starts in it, 0 where
    // none does.
    std::uint32_t *starts_ = nullptr;
};

extern std::list<Page> Pages;         // oldest first
extern std::list<void *> PageBuffers; // the i-th buffer belongs to the i-th page
extern std::int32_t PageSize;         // size of the last page added; every page added on demand has it

// Adds a zeroed page of size bytes and makes size the size of later pages.
void AddPage(std::int32_t size);

// A block of at least n bytes (n rounded up to the alignment), or null when n is not positive or larger than a
// page. Adds a page when no page has room.
void *Allocate(std::int32_t n);

// Releases the block starting exactly at pointer; runs no destructor. False when nothing was merged or the
// pointer starts no block in use.
bool Free(void *pointer);

// Merges a block just marked free with its free neighbours and gives back a page that became wholly free. True
// when something was merged.
bool ReleaseBlock(MemoryBlock *block);

// Reports every block still in use on standard output, then returns every page to the heap.
void ReportLeaksAndRelease();

// The block that starts exactly at pointer, or null when there is none.
MemoryBlock *FindBlock(const void *pointer);

// Releases a block found by FindBlock: the message for a block not in use, else the merge step.
bool ReleaseFound(MemoryBlock *block);

// Constructs a T in a pool block; null (nothing constructed) when no page can hold it.
template <typename T, typename... Args> T *New(Args &&...args) {
    static_assert(sizeof(T) <= 0x10000, "a pooled object must fit in one page");
    static_assert(alignof(T) <= kAlignment, "pool blocks are aligned to 16 bytes");
    void *memory = Allocate(static_cast<std::int32_t>(sizeof(T)));
    if (!memory) {
        return nullptr;
    }
    try {
        return ::new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        Free(memory);
        throw;
    }
}

// Destroys an object made by New and releases its block. A polymorphic object is found by the start of its
// most derived object and destroyed through its virtual destructor. A pointer that starts no block in use runs
// no destructor.
template <typename T> bool Delete(T *object) {
    if (!object) {
        return false;
    }
    // A pointer at the start of a block is the whole object's: its block is found without reading the object,
    // so releasing it twice reads no freed memory.
    MemoryBlock *block = FindBlock(object);
    if constexpr (std::is_polymorphic_v<T>) {
        if (!block) {
            block = FindBlock(dynamic_cast<const void *>(object));
        }
    }
    if (!block) {
        return false;
    }
    if (block->inUse) {
        object->~T();
    }
    return ReleaseFound(block);
}

} // namespace MemoryPool
