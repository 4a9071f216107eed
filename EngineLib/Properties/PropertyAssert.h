#pragma once

namespace property {
// Reports a failed reflection check in the form of the C library's assertion and ends the process.
[[noreturn]] void AssertFailed(const char *expression, const char *file, unsigned line, const char *function);
} // namespace property

// A check on how a class declared its properties. Unlike assert() it stays in every build: a faulty table must stop
// the program at start-up whatever the build type.
#define PROPERTY_ASSERT(expression)                                                                                    \
    ((expression) ? static_cast<void>(0)                                                                               \
                  : ::property::AssertFailed(#expression, __FILE__, __LINE__, static_cast<const char *>(__func__)))
