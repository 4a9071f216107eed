#pragma once
#include <cstdint>

// One object an attack or explosion of the puppet has already hit: its uid (value is always written 0).
struct PuppetHitEntry {
    std::uint64_t uid = 0;
    float value = 0.0f;

    bool operator==(const PuppetHitEntry &) const = default;
};
