/*
 * Turns play requests into channels of the sound system and steers the volume of those channels
 * over time. Play starts a sound at once or marks it as waiting; StartDelayedSounds later walks
 * the shared SoundPlayerList and starts the waiting ones. CrossfadeMusic only sets states, and
 * OnUpdate does the fading from them. The paths must be built by OnLoad or OnInstantiate before
 * anything plays, since they form the keys into SoundSystem::SoundMap.
 */
#include "EngineLib/Audio/SoundPlayer.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <algorithm>
#include <cmath>

std::vector<SoundPlayer *> SoundPlayerList;

void SoundPlayer::ResetList() {
    SoundPlayerList.clear();
}

const StateReset kListReset(ResetStage::World, "SoundPlayerList", &SoundPlayer::ResetList);

// clang-format off
PROPERTY_TABLE(SoundPlayer::SoundInstance,
    PROPERTY(assetName).Text("File name"),
    PROPERTY(type).Text("Play type"),
    PROPERTY(delay).Text("Delay before playback"),
    PROPERTY(hasFade).Text("Has fading"));

PROPERTY_TABLE(SoundPlayer,
    PROPERTY_BASE(Component),
    PROPERTY(sounds).Text("Sound array size"),
    PROPERTY(baseVolume).Text("Volume"),
    PROPERTY(fadeTime).Text("Fade time"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SoundPlayer)

namespace {

// Does nothing for a player that is not listed, so OnUnload and the destructor can both call it.
void Unlist(SoundPlayer *player) {
    SoundPlayerList.erase(std::remove(SoundPlayerList.begin(), SoundPlayerList.end(), player), SoundPlayerList.end());
}

} // namespace

SoundPlayer::SoundPlayer(const SoundPlayer &source)
    : Component(source), baseVolume(source.baseVolume), sounds(source.sounds), fadeTime(source.fadeTime) {
    // With a copied handle, destroying either player would stop the other one's loop. The state
    // goes back to idle because a wait or fade under way belongs to the source's channel.
    for (SoundInstance &sound : sounds) {
        sound.channel = audio::ChannelHandle{};
        sound.state = kIdle;
    }
}

SoundPlayer::~SoundPlayer() {
    Unlist(this);
    StopKeptChannels(false);
}

void SoundPlayer::StopKeptChannels(bool includeTwoD) {
    if (!SoundSystem::System) {
        return;
    }
    for (SoundInstance &sound : sounds) {
        const std::int32_t type = sound.type.value;
        // One-shots are left out because PlaySound never stores a channel for them.
        if (type == SOUND_LOOP || type == SOUND_MUSIC || (includeTwoD && type == SOUND_2D)) {
            SoundSystem::System->Stop(sound.channel);
        }
    }
}

void SoundPlayer::BuildPaths() {
    for (SoundInstance &sound : sounds) {
        // A soundName of "Doors\Open" gives AssetRoot followed by "Sounds\Doors\Open.ogg". The
        // text has to match the path in RawFolderLoader::SoundFiles exactly, as the sound is
        // looked up by it.
        sound.fullPath = AssetRoot + "Sounds\\" + sound.assetName.soundName + ".ogg";
    }
}

void SoundPlayer::OnLoad() {
    BuildPaths();
}

void SoundPlayer::OnInstantiate() {
    BuildPaths();
}

void SoundPlayer::OnInit() {
    // A player listed twice would have its delays counted down twice in each StartDelayedSounds
    // call.
    if (std::find(SoundPlayerList.begin(), SoundPlayerList.end(), this) == SoundPlayerList.end()) {
        SoundPlayerList.push_back(this);
    }
}

void SoundPlayer::OnUnload() {
    StopKeptChannels(true);
    Unlist(this);
}

void SoundPlayer::Play(unsigned index, bool is3D, float pitch) {
    if (index >= sounds.size()) {
        return;
    }
    SoundInstance &sound = sounds[index];
    // Playing a sound that is still waiting starts its delay over.
    sound.delayTimer = 0.0f;
    sound.is3D = is3D;
    sound.pitch = pitch;
    if (sound.delay > 0.0f) {
        sound.state = kWaiting;
        return;
    }
    sound.state = kIdle;
    // Music channels are started by BGMController, all together; here a music instance without a
    // delay only drops a fade under way.
    if (sound.type.value == SOUND_MUSIC) {
        return;
    }
    float volume = baseVolume;
    if (sound.type.value == SOUND_LOOP) {
        if (sound.hasFade) {
            // The fade goes on from the level last reached: 0 after a finished fade-out, or 0.4
            // when a fade-out is turned round at 0.4, so the volume does not jump.
            volume = sound.fadeVolume;
            sound.state = kFadingIn;
        } else {
            sound.fadeVolume = baseVolume; // a loop without fading plays at full volume from the start
        }
    }
    SoundSystem::PlaySound(sound.fullPath, sound.type, sound.channel, owner_.Get(), volume, is3D, pitch);
}

void SoundPlayer::StartDelayedSounds() {
    CallTrace::Note("SoundPlayer::StartDelayedSounds");
    // Delays count in fixed steps, one for each call, not in frame time. With a step of 0.02 a
    // delay of 0.05 runs 0.02, 0.04, 0.06 and the sound starts on the third call.
    const float step = FixedTimeStep * TimeScale;
    for (SoundPlayer *player : SoundPlayerList) {
        for (SoundInstance &sound : player->sounds) {
            if (sound.state != kWaiting || !(sound.delayTimer < sound.delay)) {
                continue;
            }
            sound.delayTimer += step;
            if (sound.delay <= sound.delayTimer) {
                if (sound.type.value == SOUND_LOOP) {
                    // A delayed loop starts at full volume without a fade-in; fadeVolume has to
                    // agree, because UpdateLoop sets the channel from it.
                    sound.fadeVolume = player->baseVolume;
                }
                SoundSystem::PlaySound(sound.fullPath, sound.type, sound.channel, player->owner_.Get(),
                                       player->baseVolume, sound.is3D, sound.pitch);
                sound.state = kIdle;
            }
        }
    }
}

float SoundPlayer::FadeInCurve(float timer, float fadeTime) {
    if (!(fadeTime > 0.0f) || timer >= fadeTime) {
        return 1.0f;
    }
    if (!(timer > 0.0f)) {
        return 0.0f;
    }
    // Logarithmic, so most of the rise comes early: a hundredth of the way gives 0, a tenth gives
    // 0.5 and the end gives 1.
    return std::clamp((std::log10(timer / fadeTime) + 2.0f) * 0.5f, 0.0f, 1.0f);
}

float SoundPlayer::FadeOutCurve(float timer, float fadeTime) {
    if (!(fadeTime > 0.0f) || !(timer > 0.0f)) {
        return 0.0f;
    }
    // The timer runs down from fadeTime to 0. At the start the value is about 0.999, halfway about
    // 0.80 and just before the end about 0.02, so the drop is steepest at the end.
    const float value = 1.07f - 10.0f * std::exp((fadeTime - timer) / fadeTime * 2.7f - 4.95f);
    return std::clamp(value, 0.0f, 1.0f);
}

void SoundPlayer::OnUpdate() {
    const float dt = DeltaTime * TimeScale;
    for (SoundInstance &sound : sounds) {
        if (sound.type.value == SOUND_MUSIC) {
            if (sound.state == kFadingIn) {
                sound.fadeTimer += dt;
                if (sound.fadeTimer >= fadeTime || !(fadeTime > 0.0f)) {
                    sound.fadeTimer = std::max(fadeTime, 0.0f);
                    sound.state = kIdle;
                    sound.fadeVolume = 1.0f;
                } else {
                    sound.fadeVolume = FadeInCurve(sound.fadeTimer, fadeTime);
                }
            } else if (sound.state == kFadingOut) {
                // Both directions share fadeTimer, so a track turned round in mid-fade goes on
                // from the same point in time. A track that is already silent stands at 0 and
                // finishes here on its first update.
                sound.fadeTimer -= dt;
                if (sound.fadeTimer <= 0.0f || !(fadeTime > 0.0f)) {
                    sound.fadeTimer = 0.0f;
                    sound.state = kIdle;
                    sound.fadeVolume = 0.0f;
                } else {
                    sound.fadeVolume = FadeOutCurve(sound.fadeTimer, fadeTime);
                }
            } else {
                continue;
            }
            if (SoundSystem::System) {
                SoundSystem::System->SetVolume(sound.channel, SoundSystem::TypeVolumeScale[3] *
                                                                  SoundSystem::MasterVolume * sound.fadeVolume *
                                                                  baseVolume);
            }
        } else if (sound.type.value == SOUND_LOOP) {
            UpdateLoop(sound, dt);
        }
    }
}

void SoundPlayer::UpdateLoop(SoundInstance &sound, float dt) {
    if (sound.state == kFadingIn) {
        sound.fadeVolume += dt * SoundSystem::LoopFadeSpeed;
        if (sound.fadeVolume >= baseVolume) {
            sound.fadeVolume = baseVolume;
            sound.state = kIdle;
        }
        ApplyLoopVolume(sound, sound.fadeVolume);
    } else if (sound.state == kFadingOut) {
        sound.fadeVolume -= dt * SoundSystem::LoopFadeSpeed;
        if (sound.fadeVolume <= 0.0f) {
            sound.fadeVolume = 0.0f;
            sound.state = kIdle;
            if (SoundSystem::System) {
                // Paused, not stopped: the channel stays valid and PlaySound can resume the loop
                // where it left off.
                SoundSystem::System->SetPaused(sound.channel, true);
            }
            return;
        }
        ApplyLoopVolume(sound, sound.fadeVolume);
    } else if (sound.state == kIdle && sound.is3D && sound.fadeVolume > 0.0f && sound.channel) {
        // Recomputed every frame, so that a loop that was cut beyond the max distance is heard again up close.
        ApplyLoopVolume(sound, sound.fadeVolume);
    }
}

void SoundPlayer::ApplyLoopVolume(SoundInstance &sound, float level) {
    if (!SoundSystem::System) {
        return;
    }
    GameObject *object = owner_.Get();
    // The level already contains baseVolume, so it is not multiplied in again. Occluders are
    // subtracted, not multiplied: 0.8 with two occluders and a loss of 0.3 leaves 0.2.
    float v = level * SoundSystem::MasterVolume * SoundSystem::TypeVolumeScale[2];
    if (sound.is3D) {
        v -= static_cast<float>(SoundSystem::CountOccluders(object)) * SoundSystem::OccluderLoss;
        SoundSystem::Update3DChannel(object, sound.channel);
    }
    SoundSystem::System->SetVolume(sound.channel, std::max(0.0f, v));
    if (sound.is3D) {
        // The distance cut has the last word.
        SoundSystem::Update3DChannel(object, sound.channel);
    }
}

void SoundPlayer::OnLateUpdate() {
    GameObject *object = owner_.Get();
    for (SoundInstance &sound : sounds) {
        // Only 3D loops follow their object and are cut by distance; a 2D loop is heard wherever it is.
        if (sound.type.value == SOUND_LOOP && sound.channel && sound.is3D) {
            // This can move or silence the channel but not bring its volume back; that is left to
            // UpdateLoop in the next OnUpdate.
            SoundSystem::Update3DChannel(object, sound.channel);
        }
    }
}

void SoundPlayer::CrossfadeMusic(unsigned index) {
    for (SoundInstance &sound : sounds) {
        if (sound.type.value == SOUND_MUSIC) {
            sound.state = kFadingOut;
        }
    }
    // Must come after the loop above, which marks the chosen track as fading out too. If that
    // track is already at full volume its timer stands at fadeTime, so the next update ends the
    // fade at factor 1 without a dip.
    if (index < sounds.size()) {
        sounds[index].state = kFadingIn;
    }
}

float SoundPlayer::GetSoundLength(unsigned index) {
    if (index >= sounds.size()) {
        return 0.0f;
    }
    const SoundInstance &sound = sounds[index];
    // Loops and music are looked up under the 3D key even if they play in 2D; Init enters both
    // keys for each file.
    const std::string key = sound.fullPath + (sound.type.value == SOUND_2D ? "2d" : "3d");
    auto it = SoundSystem::SoundMap.find(key);
    if (it == SoundSystem::SoundMap.end()) {
        Output::Stream() << "Can't find " << key;
        return 0.0f;
    }
    if (!SoundSystem::System) {
        return 0.0f;
    }
    return static_cast<float>(SoundSystem::System->GetLengthMs(it->second)) / 1000.0f;
}
