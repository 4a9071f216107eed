/*
 * Prints a failed check to stderr and aborts, flushing stdout first because abort need not write
 * out buffered output.
 */
#include "EngineLib/Properties/PropertyAssert.h"

#include <cstdio>
#include <cstdlib>

namespace property {

void AssertFailed(const char *expression, const char *file, unsigned line, const char *function) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%u: %s: Assertion `%s' failed.\n", file, line, function, expression);
    std::fflush(stderr);
    std::abort();
}

} // namespace property
