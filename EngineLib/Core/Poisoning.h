#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LUMENWICK_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMENWICK_POISONING 1
#endif
#endif

#if defined(LUMENWICK_POISONING)
#include <sanitizer/asan_interface.h>
#endif

// The engine's own allocators mark the bytes they hold but have not handed out as not to be touched, so that a use
// after release or an overrun into them is reported like one on the heap. Nothing in builds without
// AddressSanitizer.
namespace poisoning {

#if defined(LUMENWICK_POISONING)
constexpr bool kActive = true;
#else
constexpr bool kActive = false;
#endif

inline void Poison([[maybe_unused]] const void *start, [[maybe_unused]] std::size_t bytes) {
#if defined(LUMENWICK_POISONING)
    ASAN_POISON_MEMORY_REGION(start, bytes);
#endif
}

inline void Unpoison([[maybe_unused]] const void *start, [[maybe_unused]] std::size_t bytes) {
#if defined(LUMENWICK_POISONING)
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#endif
}

} // namespace poisoning
