#pragma once
#include "Platform/ReverbProperties.h"

#include <cstdint>

namespace platform {

// The sound layer's published reverb presets by index: 0 to 22 are, in order, Generic, Padded cell, Room, Bathroom,
// Living room, Stone room, Auditorium, Concert hall, Cave, Arena, Hangar, Carpetted hallway, Hallway, Stone corridor,
// Alley, Forest, City, Mountains, Quarry, Plain, Parking lot, Sewer pipe and Underwater; any other index gives the
// "off" preset.
audio::ReverbProperties ReverbPreset(std::int32_t index);

} // namespace platform
