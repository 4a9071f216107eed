#pragma once
#include <cstddef>
#include <new>

// Blocks of one size for the nodes of linked lists, cut side by side from 64 KiB slabs in the order they are asked
// for and reused last freed first. The nodes of lists filled one after another lie together, so a walk over many
// short lists reads a few neighbouring lines instead of one line a node. A slab's memory goes back to the heap with
// the slab; in AddressSanitizer builds a free block is poisoned. Main thread only: no locks.
class NodeSlab {
public:
    // Blocks of the size rounded up to the alignment (a power of two, at most 16), and never smaller than a pointer.
    NodeSlab(std::size_t size, std::size_t alignment);
    NodeSlab(const NodeSlab &) = delete;
    NodeSlab &operator=(const NodeSlab &) = delete;
    ~NodeSlab();

    void *Allocate();
    void Free(void *block);
    std::size_t Stride() const { return stride_; }

    static constexpr std::size_t kSlabBytes = 65536;

private:
    struct FreeBlock {
        FreeBlock *next;
    };
    void NewSlab();

    std::size_t stride_;
    FreeBlock *free_ = nullptr;
    char *cursor_ = nullptr; // the next block never handed out
    std::size_t left_ = 0;   // blocks left after the cursor in the newest slab
    void *slabs_ = nullptr;  // the newest slab; each slab's first bytes hold the one before
};

// A standard allocator whose single nodes come from a NodeSlab of the node's size; arrays come from the heap.
template <class T> struct SlabAllocator {
    static_assert(alignof(T) <= 16, "slab blocks are aligned to 16 bytes at most");
    using value_type = T;
    SlabAllocator() = default;
    template <class U> SlabAllocator(const SlabAllocator<U> &) {}
    // Never destroyed: lists in static objects may give their nodes back after every other static is gone.
    static NodeSlab &Slab() {
        static NodeSlab &slab = *new NodeSlab(sizeof(T), alignof(T));
        return slab;
    }
    T *allocate(std::size_t n) {
        if (n == 1) {
            return static_cast<T *>(Slab().Allocate());
        }
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) {
        if (n == 1) {
            Slab().Free(p);
        } else {
            ::operator delete(p);
        }
    }
    template <class U> bool operator==(const SlabAllocator<U> &) const { return true; }
};
