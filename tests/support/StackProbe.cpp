#include "tests/support/StackProbe.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr unsigned char kPaint = 0xA7;

void *RunWork(void *work) {
    (*static_cast<const std::function<void()> *>(work))();
    return nullptr;
}

// Reads the painted stack after the thread has ended. Not instrumented: the sanitizer may still mark parts of a
// finished thread's stack as frames' red zones, and this reads them as plain bytes.
__attribute__((no_sanitize("address"))) std::size_t UntouchedBytes(const unsigned char *stack, std::size_t size) {
    std::size_t untouched = 0;
    while (untouched < size && stack[untouched] == kPaint) {
        ++untouched;
    }
    return untouched;
}

} // namespace

std::size_t StackBytesUsed(const std::function<void()> &work, std::size_t stackBytes) {
    void *stack = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED) {
        throw std::runtime_error("no room for the probe's stack");
    }
    std::memset(stack, kPaint, stackBytes);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()> *>(&work));
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        munmap(stack, stackBytes);
        throw std::runtime_error("the probe's thread did not start");
    }
    pthread_join(thread, nullptr);
    // The stack grows down from the top of the mapping: what the work used lies above the untouched bytes.
    const std::size_t used = stackBytes - UntouchedBytes(static_cast<const unsigned char *>(stack), stackBytes);
    munmap(stack, stackBytes);
    return used;
}

} // namespace testing_support
