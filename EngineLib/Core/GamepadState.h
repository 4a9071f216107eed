#pragma once
#include "EngineLib/Core/Vector2D.h"
#include <cstdint>

// The engine's pad record: one flag per engine pad button, both sticks and both triggers.
struct GamepadState {
    // Engine pad button ids, the indices of buttons.
    enum Button : std::int32_t {
        DPAD_UP = 0,
        DPAD_DOWN = 1,
        DPAD_LEFT = 2,
        DPAD_RIGHT = 3,
        START = 4,
        BACK = 5,
        LEFT_STICK_CLICK = 6,
        RIGHT_STICK_CLICK = 7,
        LEFT_SHOULDER = 8,
        RIGHT_SHOULDER = 9,
        A = 10,
        B = 11,
        X = 12,
        Y = 13,
        LEFT_TRIGGER = 14,  // left trigger above 30
        RIGHT_TRIGGER = 15, // right trigger above 30
        LEFT_STICK = 16,    // left stick outside the dead zone
        LEFT_STICK_UP = 17,
        LEFT_STICK_DOWN = 18,
        LEFT_STICK_LEFT = 19,
        LEFT_STICK_RIGHT = 20,
        RIGHT_STICK = 21, // right stick outside the dead zone
    };
    static constexpr int kButtonCount = 22;

    std::uint8_t buttons[kButtonCount] = {};
    Vector2D leftStick; // raw axis values -32768 to 32767 (y up), or 0 inside the dead zone
    Vector2D rightStick;
    std::int32_t leftTrigger = 0; // 0 to 255, or 0 when not above 30
    std::int32_t rightTrigger = 0;
};
