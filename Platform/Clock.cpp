#include "Platform/Clock.h"
#include "Platform/Headless.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

namespace {

struct ManualState {
    bool manual = false;
    long now = 0;
    long frameTime = headless::kFrameTime;
    long realOffset = 0; // what the manual clock ran ahead of real time, kept when real time takes over again
};

ManualState &Manual() {
    static ManualState state;
    return state;
}

long RealClock() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + Manual().realOffset;
}

} // namespace

long clock() {
    const ManualState &m = Manual();
    return m.manual ? m.now : RealClock();
}

void Sleep(long milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    if (Manual().manual) {
        Manual().now += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FrameDrawn() {
    if (Manual().manual) {
        Manual().now += Manual().frameTime;
    }
}

namespace detail {

void UseManualClock(bool manual) {
    ManualState &m = Manual();
    if (manual && !m.manual) {
        m.now = std::max(m.now, RealClock());
    } else if (!manual && m.manual) {
        // The manual clock may have run ahead of real time: the real reading goes on from where it stood.
        m.realOffset += std::max(0L, m.now - RealClock());
    }
    m.manual = manual;
}

bool ManualClock() {
    return Manual().manual;
}

void AdvanceManualClock(long milliseconds) {
    if (milliseconds > 0) {
        Manual().now += milliseconds;
    }
}

void SetManualFrameTime(long milliseconds) {
    Manual().frameTime = milliseconds < 0 ? 0 : milliseconds;
}

long ManualFrameTime() {
    return Manual().frameTime;
}

} // namespace detail

} // namespace platform
