#pragma once
#include "EngineLib/Objects/Component.h"

#include <cstdint>

class SoundPlayer;

// The music tracks: the index of each track in the music player's sound list.
enum MusicTrack : std::int32_t {
    MUSIC_CALM = 0,
    MUSIC_COMBAT = 1,
    MUSIC_PUPPET_DOWN = 2,
    MUSIC_BOSS_FIGHT = 4,
    MUSIC_BOSS_TIER_TWO = 5,
    MUSIC_BOSS_TIER_THREE = 6,
    MUSIC_NONE = 7,
};

// Makes the sound player of its object the level's music player. Half a second after the scene starts it starts
// every music track at once, so that they all run in step; a change of track is then a cross-fade between
// channels that keep running. Game code changes the track through SetTrack.
class BGMController : public Component {
    PROPERTY_CLASS(BGMController);
    COMPONENT_TYPE(BGMController);

public:
    static constexpr float kStartDelay = 0.5f;

    float startTimer = 0.0f;

    void OnInit() override;
    void OnUnload() override;
    void OnUpdate() override;

    // Cross-fades to the track; nothing when it is the current one or no music player is bound.
    static void SetTrack(int index);
    // The bound music player while it exists, else null.
    static SoundPlayer *GetMusicPlayer();

    static ObjectRef<SoundPlayer> MusicPlayer; // bound by the controller that initialised last
    static int CurrentTrack;                   // MUSIC_NONE at start
    static int PreviousTrack;                  // MUSIC_NONE at start; read to return after the puppet's revive
};
