#pragma once
#include <cstdint>

// Uid of an avatar mask asset.
struct AvatarMaskData {
    std::uint64_t maskUid = 0;

    bool operator==(const AvatarMaskData &) const = default;
};
