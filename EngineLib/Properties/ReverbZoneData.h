#pragma once
#include "Platform/ReverbProperties.h"

#include <cstdint>

// Reverb settings of a reverb zone: either one of the sound layer's presets (by index) or twelve parameters of its
// own. The zone always plays the twelve parameters; usePreset and presetIndex say where they came from. A new
// record uses preset 0 and holds its parameters.
class ReverbZoneData {
public:
    bool operator==(const ReverbZoneData &) const = default;

    // Sets the twelve parameters to the sound system's preset of that index (the "off" preset for an index that
    // names none); usePreset and presetIndex stay as they are.
    void ApplyPreset(std::int32_t index);

    bool usePreset = true;
    std::int32_t presetIndex = 0;
    audio::ReverbProperties properties = PresetProperties(0);

private:
    static audio::ReverbProperties PresetProperties(std::int32_t index);
};
