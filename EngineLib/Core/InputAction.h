#pragma once
#include <cstdint>

// The nine actions game code asks for instead of keys; 9 means no action.
enum InputAction : std::int32_t {
    JUMP = 0,
    UP = 1,
    DOWN = 2,
    LEFT = 3,
    RIGHT = 4,
    LIGHT_ATTACK = 5,
    HEAVY_ATTACK = 6,
    CALLBACK_PUPPET = 7,
    PULL_TOWARDS_PUPPET = 8,
};

constexpr std::int32_t kInputActionCount = 9;
constexpr std::int32_t kNoInputAction = 9;

// The actions' names, in action order.
inline constexpr const char *InputActionNames[kInputActionCount] = {
    "JUMP", "UP", "DOWN", "LEFT", "RIGHT", "LIGHT_ATTACK", "HEAVY_ATTACK", "CALLBACK_PUPPET", "PULL_TOWARDS_PUPPET"};
