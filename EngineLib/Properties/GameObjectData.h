#pragma once
#include <cstdint>

// Uid of a game object, resolved later by whoever holds it.
struct GameObjectData {
    std::uint64_t objectUid = 0;

    bool operator==(const GameObjectData &) const = default;
};
