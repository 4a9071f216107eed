#pragma once
#include <cstddef>

// Walks over every body of a large scene go from pointer to pointer, and what they read is no longer in the cache
// when the next walk starts. A walk asks for the bytes of the entries a few places ahead while it works on the
// current one, so that the memory's latency overlaps the work instead of adding to it. Hints only: nothing is read.
namespace prefetch {

// The cache lines of [begin, begin + bytes).
inline void Bytes(const void *begin, std::size_t bytes) {
    const char *p = static_cast<const char *>(begin);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(p + offset);
    }
}

// The whole of an object.
template <class T> void Object(const T *object) {
    if (object != nullptr) {
        Bytes(object, sizeof(T));
    }
}

// The entry of a list a given distance ahead of index i, when there is one.
template <class List> const auto *Ahead(const List &list, std::size_t i, std::size_t distance) {
    return i + distance < list.size() ? list[i + distance] : nullptr;
}

} // namespace prefetch
