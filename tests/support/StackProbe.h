#pragma once
#include <cstddef>
#include <functional>

namespace testing_support {

// How deep a piece of work goes into its stack: the work runs on a thread of its own whose stack (stackBytes, far
// more than any work here needs) is painted with a pattern before it starts; afterwards the lowest byte that no
// longer holds the pattern tells how much of the stack the work used. Work that recurses once per level of a deep
// tree uses an amount that grows with the depth; work that keeps its place elsewhere uses about the same for any
// depth. The work runs to its end before this returns; it must not throw.
std::size_t StackBytesUsed(const std::function<void()> &work, std::size_t stackBytes = std::size_t{16} << 20);

} // namespace testing_support
