#pragma once
#include <cstdint>

// Uid of an asset or object.
struct AssetID {
    std::uint64_t uid = 0;

    bool operator==(const AssetID &) const = default;
};
