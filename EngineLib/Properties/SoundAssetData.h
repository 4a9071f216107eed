#pragma once
#include <string>

// File name of a sound.
struct SoundAssetData {
    std::string soundName = {};

    bool operator==(const SoundAssetData &) const = default;
};
