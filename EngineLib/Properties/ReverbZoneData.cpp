/*
 * Fills a reverb zone's parameters by copying the platform layer's preset for an index.
 */
#include "EngineLib/Properties/ReverbZoneData.h"

#include "Platform/ReverbPresets.h"

void ReverbZoneData::ApplyPreset(std::int32_t index) {
    properties = PresetProperties(index);
}

audio::ReverbProperties ReverbZoneData::PresetProperties(std::int32_t index) {
    return platform::ReverbPreset(index);
}
