#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <new>
#include <type_traits>
#include <utility>

// One block of a pool page: a stretch of the page buffer that is either handed out or free.
struct MemoryBlock {
    void *pointer;
    std::int32_t size;
    bool inUse;
};

// The engine's pooled allocator for objects, components, assets and small buffers. Pages are large zeroed
// buffers; blocks are taken first fit, split on allocation and merged with free neighbours on release. A page is
// given back to the heap when it becomes wholly free. Main thread only: no locks.
namespace MemoryPool {

// Every block starts and ends on this boundary, so any object the engine puts in the pool is aligned.
constexpr std::int32_t kAlignment = 16;

// The blocks of one page, in address order, covering the page without gaps.
using Page = std::list<MemoryBlock>;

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

// Merges a block just marked free with its free neighbours and gives back a page that became wholly free.
bool ReleaseBlock(Page::iterator block, std::list<Page>::iterator page);

// Reports every block still in use on standard output, then returns every page to the heap.
void ReportLeaksAndRelease();

// Finds the block that starts exactly at pointer. False when there is none.
bool FindBlock(const void *pointer, std::list<Page>::iterator &page, Page::iterator &block);

// Releases a block found by FindBlock: the message for a block not in use, else the merge step.
bool ReleaseFound(std::list<Page>::iterator page, Page::iterator block);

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
    const void *start;
    if constexpr (std::is_polymorphic_v<T>) {
        start = dynamic_cast<const void *>(object);
    } else {
        start = object;
    }
    std::list<Page>::iterator page;
    Page::iterator block;
    if (!FindBlock(start, page, block)) {
        return false;
    }
    if (block->inUse) {
        object->~T();
    }
    return ReleaseFound(page, block);
}

} // namespace MemoryPool
