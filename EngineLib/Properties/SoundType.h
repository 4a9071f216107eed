#pragma once
#include <cstdint>

// Play type of a sound instance.
struct SoundType {
    std::int32_t value = 0;

    bool operator==(const SoundType &) const = default;
};
