#pragma once
#include "Platform/FmodReverbProperties.h"

#include <cstdint>

// Reverb settings of a reverb zone: either one of the sound layer's presets (by index) or twelve parameters of its
// own. The zone always plays the twelve parameters; usePreset and presetIndex say where they came from.
class ReverbZoneData {
public:
    bool operator==(const ReverbZoneData &) const = default;

    bool usePreset = true;
    std::int32_t presetIndex = 0;
    FMOD_REVERB_PROPERTIES properties{};
};
