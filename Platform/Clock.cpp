#include "Platform/Clock.h"

#include <chrono>

namespace platform {

long clock() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

} // namespace platform
