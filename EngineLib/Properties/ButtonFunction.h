#pragma once
#include <cstdint>

// Action code of a menu button.
struct ButtonFunction {
    std::int32_t value = 0;

    bool operator==(const ButtonFunction &) const = default;
};
