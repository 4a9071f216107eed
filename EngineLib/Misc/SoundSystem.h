#pragma once
#include "EngineLib/Misc/Vector3D.h"
#include "EngineLib/Properties/SoundType.h"
#include "Platform/FmodReverbProperties.h"

#include <cstdint>
#include <string>

class GameObject;

// The sound system. Stand-in until the audio subsystem exists: it creates no device and plays nothing.
namespace SoundSystem {

// True while the sound device and the sounds made from the folder loader's list exist.
extern bool SystemCreated;

void Init();
void LoadGlobalProperties();
void PlaySound(const std::string &fullPath, SoundType type, std::int32_t channelSlot, GameObject *owner, float volume,
               bool is3D, float pitch);
// Places the 3D listener.
void SetListener(const Vector3D &position, const Vector3D &velocity, const Vector3D &forward, const Vector3D &up);
// The audio library's per-frame update.
void Update();
// Releases every sound of the sound map, empties it and releases the device.
void ReleaseSoundsAndSystem();
// Reverb preset by index: 0 to 22 are, in order, Generic, Padded cell, Room, Bathroom, Living room, Stone room,
// Auditorium, Concert hall, Cave, Arena, Hangar, Carpetted hallway, Hallway, Stone corridor, Alley, Forest, City,
// Mountains, Quarry, Plain, Parking lot, Sewer pipe and Underwater; any other index gives the "off" preset.
FMOD_REVERB_PROPERTIES GetReverbPreset(std::int32_t index);

} // namespace SoundSystem
