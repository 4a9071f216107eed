/*
 * Gives the sound interface bodies that need no device: playing, listener and update calls return
 * at once, and only the created flag and the reverb lookup have an effect.
 */
#include "EngineLib/Misc/SoundSystem.h"

#include "Platform/ReverbPresets.h"

namespace SoundSystem {

bool SystemCreated = false;

void Init() {}

void LoadGlobalProperties() {}

void PlaySound(const std::string &, SoundType, std::int32_t, GameObject *, float, bool, float) {}

void SetListener(const Vector3D &, const Vector3D &, const Vector3D &, const Vector3D &) {}

void Update() {}

void ReleaseSoundsAndSystem() {
    SystemCreated = false;
}

FMOD_REVERB_PROPERTIES GetReverbPreset(std::int32_t index) {
    return platform::ReverbPreset(index);
}

} // namespace SoundSystem
