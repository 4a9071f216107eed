#pragma once
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/SoundAssetData.h"
#include "EngineLib/Properties/SoundType.h"
#include "Platform/AudioSystem.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// The component through which an object makes sound: a list of sound instances, each naming one Ogg file below
// "Sounds\" with its play type, start delay and fade flag. Game code plays an instance by its index. The player
// keeps the channels of the kept types, runs the fades of loops and music tracks every frame and keeps 3D loops on
// their object.
class SoundPlayer : public Component {
    PROPERTY_CLASS(SoundPlayer);
    COMPONENT_TYPE(SoundPlayer);

public:
    enum State : std::int32_t {
        kIdle = 0,
        kWaiting = 1, // for its delay
        kFadingIn = 2,
        kFadingOut = 3,
    };

    struct SoundInstance : property::base {
        PROPERTY_CLASS(SoundInstance);

    public:
        SoundAssetData assetName; // the path below "Sounds\" without ".ogg"
        std::string fullPath;     // built when the player loads
        float delay = 0.0f;       // seconds before a played sound starts
        float delayTimer = 0.0f;
        SoundType type{};
        audio::ChannelHandle channel; // kept for the 2D, loop and music types
        std::int32_t state = kIdle;
        float fadeVolume = 0.0f; // loops: the faded volume (0 to baseVolume); music: the fade factor (0 to 1)
        float fadeTimer = 0.0f;  // seconds along a music fade (0 to fadeTime)
        bool is3D = true;        // as given to the last Play
        float pitch = 1.0f;      // as given to the last Play; a delayed start uses it
        bool hasFade = true;
    };

    float baseVolume = 1.0f;
    std::vector<SoundInstance> sounds = std::vector<SoundInstance>(1);
    float fadeTime = 1.0f; // seconds of a music fade

    SoundPlayer() = default;
    // A copy with every setting and fade value, but no channel of its own yet: the copy never shares a channel.
    SoundPlayer(const SoundPlayer &source);
    // Leaves the player list; the loops and music tracks it still holds stop (2D sounds play to their end).
    ~SoundPlayer() override;

    void OnLoad() override;
    void OnInstantiate() override;
    void OnInit() override;
    void OnUnload() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // Plays one instance; indices beyond the list do nothing.
    void Play(unsigned index, bool is3D, float pitch);
    // Fades every music instance out and the one at index in.
    void CrossfadeMusic(unsigned index);
    // Seconds; 0 for an index beyond the list or a sound the sound system lacks.
    float GetSoundLength(unsigned index);

    // Once per frame after the sound system's update: counts down and starts the waiting sounds of every player.
    static void StartDelayedSounds();
    // Empties SoundPlayerList (the players themselves belong to their objects).
    static void ResetList();

    // The music fade curves over a fade of the given length, clamped to [0, 1]. A fade of no length (0 or less) is
    // complete at once.
    static float FadeInCurve(float timer, float fadeTime);
    static float FadeOutCurve(float timer, float fadeTime);

private:
    void BuildPaths();
    void UpdateLoop(SoundInstance &sound, float dt);
    // The loop's volume with the global factors and, for 3D ones, the occluders taken off; then placed.
    void ApplyLoopVolume(SoundInstance &sound, float level);
    void StopKeptChannels(bool includeTwoD);
};

template <> struct ObjectRefLookup<SoundPlayer> : ComponentRefLookup<SoundPlayer> {};

// The initialised sound players, in the order they initialised.
extern std::vector<SoundPlayer *> SoundPlayerList;
