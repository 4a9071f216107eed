#pragma once
#include "EngineLib/Objects/Asset.h"

#include <cstdint>
#include <string>

// The asset record of one sound file, made by the raw folder walk for every ".ogg" file: uid all ones (not a
// registry uid), kind Sound, named after the text after the last "Sounds\" of its path (from the start when there is
// none) up to the last ".". The sound system plays the files by path; nothing reads these records.
class SoundAsset : public Asset {
public:
    explicit SoundAsset(const std::string &fullPath);

    std::string fullPath;
};
