#pragma once
#include <cstdint>

// The four states of a key, button or action between the previous pass and this one.
struct InputState {
    enum : std::int32_t {
        PRESSED = 0,  // down now, not before
        HELD = 1,     // down now and before
        RELEASED = 2, // down before, not now
        UP = 3,       // down neither now nor before
    };
};
