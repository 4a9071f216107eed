#pragma once
#include <cstddef>

namespace testing_support {

// Counts the heap's blocks while a scope lives: the largest single block asked for, so that a test can show that no
// list of some size was made. Under AddressSanitizer it listens through the sanitizer's allocation hook (the
// sanitizer's own operator new stays in place); elsewhere the global operator new of the test programs counts.
class LargestAllocationScope {
public:
    LargestAllocationScope();
    ~LargestAllocationScope();
    LargestAllocationScope(const LargestAllocationScope &) = delete;
    LargestAllocationScope &operator=(const LargestAllocationScope &) = delete;

    // The largest block asked for since the scope began.
    std::size_t Largest() const;
    // How many blocks were asked for since the scope began.
    std::size_t Count() const;
};

} // namespace testing_support
