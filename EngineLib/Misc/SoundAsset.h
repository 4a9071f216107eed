#pragma once
#include <cstdint>
#include <string>

// The asset record of one sound file, made by the raw folder walk for every ".ogg" file. Stand-in until the audio
// subsystem's asset classes exist: it keeps what the record names (path, kind, uid, name), nothing more.
class SoundAsset {
public:
    static constexpr std::int32_t kAssetKindSound = 13;

    explicit SoundAsset(const std::string &fullPath);

    std::string fullPath;
    std::string name; // the text after the last "Sounds\" up to the last "."
    std::uint64_t uid = ~std::uint64_t{0};
    std::int32_t kind = kAssetKindSound;
};
