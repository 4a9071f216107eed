#include "EngineLib/Misc/MemoryPool.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace MemoryPool {

std::list<Page> Pages;
std::list<void *> PageBuffers;
std::int32_t PageSize = 0;

namespace {

// Rounds a positive byte count up to the block alignment; 64-bit so that sizes near the top of int32 cannot wrap.
std::int64_t RoundUp(std::int64_t n) {
    return (n + kAlignment - 1) / kAlignment * kAlignment;
}

// First fit within one page: exact fits are taken whole, larger blocks are split with the used part in front.
void *TakeFromPage(Page &page, std::int32_t n) {
    for (auto block = page.begin(); block != page.end(); ++block) {
        if (block->inUse || block->size < n) {
            continue;
        }
        if (block->size == n) {
            block->inUse = true;
            return block->pointer;
        }
        void *pointer = block->pointer;
        page.insert(block, MemoryBlock{pointer, n, true});
        block->pointer = static_cast<char *>(pointer) + n;
        block->size -= n;
        return pointer;
    }
    return nullptr;
}

} // namespace

void AddPage(std::int32_t size) {
    if (size <= 0) {
        return;
    }
    PageSize = size;
    // aligned_alloc wants a multiple of the alignment; the page itself keeps the size asked for.
    void *buffer = std::aligned_alloc(kAlignment, static_cast<std::size_t>(RoundUp(size)));
    if (!buffer) {
        return;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    Pages.push_back(Page{MemoryBlock{buffer, size, false}});
    PageBuffers.push_back(buffer);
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
    for (Page &page : Pages) {
        if (void *pointer = TakeFromPage(page, size)) {
            return pointer;
        }
    }
    const std::size_t pageCount = Pages.size();
    AddPage(PageSize);
    if (Pages.size() == pageCount) {
        return nullptr; // the heap is exhausted
    }
    return TakeFromPage(Pages.back(), size);
}

bool ReleaseBlock(Page::iterator block, std::list<Page>::iterator page) {
    const bool previousFree = block != page->begin() && !std::prev(block)->inUse;
    const bool nextFree = std::next(block) != page->end() && !std::next(block)->inUse;
    if (previousFree && nextFree) {
        auto previous = std::prev(block);
        auto next = std::next(block);
        previous->size += block->size + next->size;
        page->erase(block);
        page->erase(next);
    } else if (previousFree) {
        std::prev(block)->size += block->size;
        page->erase(block);
    } else if (nextFree) {
        auto next = std::next(block);
        block->size += next->size;
        page->erase(next);
    } else {
        return false;
    }
    if (page->size() == 1) {
        auto buffer = PageBuffers.begin();
        std::advance(buffer, std::distance(Pages.begin(), page));
        std::free(*buffer);
        PageBuffers.erase(buffer);
        Pages.erase(page);
    }
    return true;
}

bool FindBlock(const void *pointer, std::list<Page>::iterator &page, Page::iterator &block) {
    for (page = Pages.begin(); page != Pages.end(); ++page) {
        for (block = page->begin(); block != page->end(); ++block) {
            if (block->pointer == pointer) {
                return true;
            }
        }
    }
    return false;
}

bool ReleaseFound(std::list<Page>::iterator page, Page::iterator block) {
    if (!block->inUse) {
        std::cout << "Deleting unallocated memory!" << '\n';
        return false;
    }
    block->inUse = false;
    return ReleaseBlock(block, page);
}

bool Free(void *pointer) {
    std::list<Page>::iterator page;
    Page::iterator block;
    if (!FindBlock(pointer, page, block)) {
        return false;
    }
    return ReleaseFound(page, block);
}

// Reports and releases the first block in use from the start of the pool on; stops at the first release that
// merged list nodes (perhaps the whole page), since the walk has to begin again from the first page.
bool ReportNextLeaks() {
    for (auto page = Pages.begin(); page != Pages.end(); ++page) {
        for (auto block = page->begin(); block != page->end(); ++block) {
            if (!block->inUse) {
                continue;
            }
            std::cout << "Warning!! " << block->size << "bytes of memory not deallocated before unloading!" << '\n';
            block->inUse = false;
            if (ReleaseBlock(block, page)) {
                return true;
            }
        }
    }
    return false;
}

void ReportLeaksAndRelease() {
    // A walk that ends without a merge has reported every block still in use.
    while (ReportNextLeaks()) {
    }
    for (void *buffer : PageBuffers) {
        std::free(buffer);
    }
    PageBuffers.clear();
    Pages.clear();
    PageSize = 0;
}

} // namespace MemoryPool
