/*
 * Chooses the music for a scene and leaves the fading to the bound SoundPlayer. OnInit binds a
 * player and picks the first track, OnUpdate starts the channels once after the delay, and
 * SetTrack switches between them from then on. The binding and the track numbers are static, so
 * all controllers share them and they outlast the object that set them.
 */
#include "EngineLib/Audio/BGMController.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"

PROPERTY_TABLE(BGMController, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(BGMController)

ObjectRef<SoundPlayer> BGMController::MusicPlayer;
int BGMController::CurrentTrack = MUSIC_NONE;
int BGMController::PreviousTrack = MUSIC_NONE;

namespace {

bool InBossLevel() {
    return SceneManager::CurrentScene != nullptr && SceneManager::CurrentScene->sceneName_ == "BossLevel";
}

void Bind(SoundPlayer *player, GameObject *object) {
    BGMController::MusicPlayer.SetResolved(player->uid_, player->typeName_, player, object->uid_);
}

} // namespace

SoundPlayer *BGMController::GetMusicPlayer() {
    if (!(MusicPlayer.flags & ObjectRef<SoundPlayer>::kSet)) {
        return nullptr;
    }
    // Looked up afresh every time: a component reference keeps its pointer, and the player may be gone.
    return dynamic_cast<SoundPlayer *>(FindComponentByUid(MusicPlayer.ownerId, MusicPlayer.uid));
}

void BGMController::OnInit() {
    GameObject *object = owner_.Get();
    if (object == nullptr) {
        return;
    }
    if (SoundPlayer *player = object->GetComponent<SoundPlayer>()) {
        Bind(player, object);
        SetTrack(InBossLevel() ? MUSIC_COMBAT : MUSIC_CALM);
        return;
    }
    // Without a sound player one is added and bound in its place; no track is set for it.
    if (SoundPlayer *added = object->AddComponent<SoundPlayer>()) {
        Bind(added, object);
    }
}

void BGMController::OnUnload() {
    // Without this reset the next scene's SetTrack could find its track already current and skip
    // the cross-fade.
    CurrentTrack = MUSIC_NONE;
}

void BGMController::OnUpdate() {
    // The timer doubles as the done flag: once it has reached the delay, this test ends every
    // later update. With scaled frames of 0.2 s it goes 0.2, 0.4, 0.6, so the third update starts
    // the music.
    if (!(startTimer < kStartDelay)) {
        return;
    }
    startTimer += DeltaTime * TimeScale;
    if (startTimer < kStartDelay) {
        return;
    }
    SoundPlayer *player = GetMusicPlayer();
    if (player == nullptr) {
        return;
    }
    GameObject *object = player->owner_.Get();
    for (SoundPlayer::SoundInstance &sound : player->sounds) {
        if (sound.type.value == SOUND_MUSIC) {
            // PlaySound turns the music type away, so the tracks go in as 2D sounds. That path
            // also stores the channel, which the fades and the rewind in SetTrack need.
            SoundSystem::PlaySound(sound.fullPath, SoundType{SOUND_2D}, sound.channel, object,
                                   player->baseVolume * sound.fadeVolume, false, 1.0f);
        }
    }
    player->CrossfadeMusic(InBossLevel() ? MUSIC_COMBAT : MUSIC_CALM);
}

void BGMController::SetTrack(int index) {
    if (index == CurrentTrack) {
        return;
    }
    SoundPlayer *player = GetMusicPlayer();
    if (player == nullptr) {
        return;
    }
    if (CurrentTrack == MUSIC_CALM && SoundSystem::System) {
        // Leaving the calm track starts every track again from its beginning, the calm one included.
        for (SoundPlayer::SoundInstance &sound : player->sounds) {
            if (sound.type.value == SOUND_MUSIC && sound.channel) {
                SoundSystem::System->SetPositionMs(sound.channel, 0);
            }
        }
    }
    // A negative index becomes the largest unsigned value, which lies beyond the list, so
    // CrossfadeMusic fades every track out and none in.
    player->CrossfadeMusic(index < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(index));
    PreviousTrack = CurrentTrack;
    CurrentTrack = index;
}
