/*
 * Watches heap requests through one of two routes, the sanitizer's hook or a replaced operator
 * new, both of which end in Note. The counters are global to the process, and a scope merely
 * zeroes them and switches counting on and off. Requests from other threads are therefore counted
 * too, and scopes should not overlap.
 */
#include "tests/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its interface header is not shipped with this compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, std::size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace {

std::atomic<bool> Counting{false};
std::atomic<std::size_t> LargestBlock{0};
std::atomic<std::size_t> Blocks{0};

// Runs inside the allocation itself, so it must not allocate, or it would call itself again.
void Note(std::size_t size) {
    if (!Counting.load(std::memory_order_relaxed)) {
        return;
    }
    Blocks.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = LargestBlock.load(std::memory_order_relaxed);
    // A failed exchange reloads largest, so the loop ends once another thread has stored a size at
    // least as big.
    while (size > largest && !LargestBlock.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}

#if defined(__SANITIZE_ADDRESS__)
void OnMalloc(const volatile void *, std::size_t size) {
    Note(size);
}
void OnFree(const volatile void *) {}

bool InstallHooks() {
    // The static makes the installation happen once; the hooks then stay, and outside a scope Note
    // ignores them.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#endif

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Without the sanitizer the test programs count through their own global operator new, which forwards to malloc.
void *operator new(std::size_t size) {
    Note(size);
    // malloc(0) may return null, which would look like a full heap, so one byte is requested
    // instead.
    if (void *block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void *block) noexcept {
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept {
    std::free(block);
}
#endif

namespace testing_support {

LargestAllocationScope::LargestAllocationScope() {
#if defined(__SANITIZE_ADDRESS__)
    InstallHooks();
#endif
    LargestBlock = 0;
    Blocks = 0;
    Counting = true;
}

LargestAllocationScope::~LargestAllocationScope() {
    Counting = false;
}

std::size_t LargestAllocationScope::Largest() const {
    return LargestBlock.load();
}

std::size_t LargestAllocationScope::Count() const {
    return Blocks.load();
}

} // namespace testing_support
