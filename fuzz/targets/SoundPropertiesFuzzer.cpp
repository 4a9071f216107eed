// "GlobalSoundProperties.cfg": each input is the file in the raw asset folder; the tag registry, which the
// occlusion lines add names to, and the sound values are set back after each read.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "fuzz/support/FuzzHarness.h"

#include <algorithm>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::WriteInput("GlobalSoundProperties.cfg", data, size);
    fuzzing::RunChecked("sound properties", [] {
        const auto tags = TagRegistry::Names();
        SoundSystem::LoadGlobalProperties();
        TagRegistry::Names() = tags;
        SoundSystem::OcclusionLayerMask = 0;
        SoundSystem::MinDistance3D = 0.0f;
        SoundSystem::MaxDistance3D = 0.0f;
        SoundSystem::OccluderLoss = 0.0f;
        std::fill(std::begin(SoundSystem::TypeVolumeScale), std::end(SoundSystem::TypeVolumeScale), 0.0f);
        SoundSystem::Level3D = 0.0f;
        SoundSystem::LoopFadeSpeed = 0.0f;
    });
    return 0;
}
