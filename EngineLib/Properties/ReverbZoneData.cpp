#include "EngineLib/Properties/ReverbZoneData.h"

#include "EngineLib/Misc/SoundSystem.h"

void ReverbZoneData::ApplyPreset(std::int32_t index) {
    properties = PresetProperties(index);
}

audio::ReverbProperties ReverbZoneData::PresetProperties(std::int32_t index) {
    return SoundSystem::GetReverbPreset(index);
}
