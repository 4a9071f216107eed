#pragma once
#include "EngineLib/Misc/SoundSystem.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// A component that plays the sounds of its object. Stand-in until the audio subsystem exists: it holds the fields
// the game loop reads and writes for delayed sounds.
class SoundPlayer {
public:
    struct SoundInstance {
        std::string fullPath;
        float delay = 0.0f;      // seconds
        float delayTimer = 0.0f; // seconds waited so far
        SoundType type{};
        std::int32_t channelSlot = 0;
        std::int32_t state = 0; // 0 idle, 1 waiting for its delay
    };

    GameObject *gameObject = nullptr;
    float baseVolume = 1.0f;
    std::vector<SoundInstance> sounds;
};

// The initialised sound players.
extern std::vector<SoundPlayer *> SoundPlayerList;
