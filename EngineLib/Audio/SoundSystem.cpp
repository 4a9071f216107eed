/*
 * Loads the game's sounds, starts them on channels and keeps the listener and the 3D channels in
 * place, on top of a replaceable audio system. Init creates that system and fills SoundMap with
 * two entries for each file; PlaySound picks one of them by key, and Update passes on the listener
 * each frame. The volume and distance settings are shared globals that LoadGlobalProperties reads
 * from a text file. While System is null, playing and updating do nothing, so callers need no test
 * of their own.
 */
#include "EngineLib/Audio/SoundSystem.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/SegmentHit.h"
#include "Platform/FilePath.h"
#include "Platform/NumberText.h"
#include "Platform/OpenAlSystem.h"
#include "Platform/ReverbPresets.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace {

constexpr int kChannelCount = 1000;
// What the two reports of a sound system that cannot start name: the sound module and its lines.
constexpr ErrorLog::ReportText kCreateFailedReport{L"false", L"EngineLib\\Misc\\SoundSystem", 55};
constexpr ErrorLog::ReportText kNoDriverReport{L"false", L"EngineLib\\Misc\\SoundSystem", 64};

audio::Vec3 ToAudio(const Vector3D &v) {
    return audio::Vec3{v.x, v.y, v.z};
}

// Does not test for null: its callers check both the owner and PlayerObject first.
Vector3D WorldPosition(GameObject *object) {
    return object->transform_.GetPosition();
}

// The text after the last "\" of a path (the whole path when it has none).
std::string FileName(const std::string &path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

namespace SoundSystem {

// Null until Init has succeeded and again after Shutdown. Handles obtained from it mean nothing
// once it is gone.
std::unique_ptr<audio::AudioSystem> System;
// The key is the full path followed by "2d" or "3d". A file that failed to load keeps its key with
// an empty handle.
std::map<std::string, audio::SoundHandle> SoundMap;
float MasterVolume = 1.0f;
float EffectsVolume = 1.0f;
std::uint64_t OcclusionLayerMask = 0;
float MinDistance3D = 0.0f;
float MaxDistance3D = 0.0f;
// The volume taken off for each hit between the sound and the listener.
float OccluderLoss = 0.0f;
// Indexed by kind of sound: 0 for one-shots, 1 for 2D sounds, 2 for loops and 3 for the fades of
// music tracks.
float TypeVolumeScale[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float Level3D = 0.0f;
float LoopFadeSpeed = 0.0f;
// A function pointer, so that the count can be replaced; null means that nothing occludes.
SegmentHitCounter OccluderQuery = &CountSegmentHits;

int CountSegmentHits(const Vector3D &from, const Vector3D &to, std::uint64_t layerMask) {
    std::vector<SegmentHit> hits;
    CollisionManager::SegmentCast(hits, from, to, layerMask);
    return static_cast<int>(hits.size());
}

std::unique_ptr<audio::AudioSystem> MakeOpenAlSystem() {
    return std::make_unique<audio::OpenAlSystem>(audio::OpenAlSystem::Output::Device);
}

// Called by Init when there is no system yet; setting another maker before that replaces the
// OpenAL one.
AudioSystemMaker MakeAudioSystem = &MakeOpenAlSystem;

bool Init() {
    CallTrace::Note("SoundSystem::Init");
    // A repeated Init keeps the running system and only adds files that have no key yet, as
    // CreateSound skips the known ones.
    if (!System) {
        std::unique_ptr<audio::AudioSystem> created = MakeAudioSystem != nullptr ? MakeAudioSystem() : nullptr;
        CRITICAL_CHECK_AT(created != nullptr, "Failed to load fmod, closing program", kCreateFailedReport);
        if (created == nullptr) {
            return false; // only reached when the critical error returns (never in the game)
        }
        CRITICAL_CHECK_AT(created->GetDriverCount() > 0, "No drivers are compatible with fmod, closing program.",
                          kNoDriverReport);
        if (!created->Init(kChannelCount)) {
            Output::Stream() << "The audio output could not be opened; the game runs without sound" << std::endl;
        }
        // Stored even when the output could not be opened, so the rest of the game runs through
        // the same calls. It must be set before the loop below, because CreateSound loads through
        // it.
        System = std::move(created);
    }
    for (const std::string &path : RawFolderLoader::SoundFiles) {
        // The file name decides whether a sound repeats, not the play type: "Sounds\L_Wind.ogg" is
        // created in the loop modes, while "Sounds\Wind.ogg" ends after one pass even when played
        // as a loop. Only a prefix counts, so "Sounds\BELL_1.ogg" is no loop.
        if (FileName(path).rfind("L_", 0) == 0) {
            CreateSound(path, kMode2DLoop, false);
            CreateSound(path, kMode3DLoop, true);
        } else {
            CreateSound(path, kMode2D, false);
            CreateSound(path, kMode3D, true);
        }
    }
    return true;
}

bool CreateSound(const std::string &path, std::uint32_t mode, bool is3D) {
    const std::string key = path + (is3D ? "3d" : "2d");
    if (SoundMap.count(key) != 0) {
        return false;
    }
    audio::SoundHandle sound;
    if (System) {
        sound = System->CreateSound(path);
        System->SetMode(sound, mode);
    }
    // Entered even when the handle is empty: the key then stops a second attempt to load the file,
    // and tells the other variant that the failure has been reported.
    SoundMap[key] = sound;
    // Each file is created twice (2D and 3D): a file that cannot be loaded is reported once, by the first.
    const auto other = SoundMap.find(path + (is3D ? "2d" : "3d"));
    const bool reported = other != SoundMap.end() && !other->second;
    if (!sound) {
        if (!reported) {
            Output::Stream() << "Could not load sound " << path << '\n';
        }
        return false;
    }
    return true;
}

// The channel is both input and output: a loop is resumed through it, and a newly started 2D sound
// or loop is written to it. One-shots and early returns leave it as it was.
void PlaySound(std::string path, SoundType type, audio::ChannelHandle &channel, GameObject *owner, float volume,
               bool is3D, float pitch) {
    if (!System) {
        return;
    }
    // A kept loop resumes where it was paused; one whose channel ended or was stopped starts again below.
    if (type.value == SOUND_LOOP && channel && System->IsChannelValid(channel)) {
        // The volume argument is not applied to a resumed loop; its channel keeps the level it had
        // until the player's fade sets a new one.
        System->SetPaused(channel, false);
        System->SetPitch(channel, pitch);
        return;
    }
    // Music is refused here along with unknown types; BGMController passes its tracks as 2D sounds
    // instead.
    if (type.value != SOUND_ONE_SHOT && type.value != SOUND_2D && type.value != SOUND_LOOP) {
        return;
    }
    // The 2D type overrides is3D, so such a sound is neither placed nor dimmed by distance or
    // occluders.
    const bool use3D = type.value != SOUND_2D && is3D;
    const std::string key = path + (use3D ? "3d" : "2d");
    auto it = SoundMap.find(key);
    if (it == SoundMap.end()) {
        Output::Stream() << "Could not find" << key << std::endl;
        return;
    }
    const audio::SoundHandle sound = it->second;

    if (type.value == SOUND_2D) {
        // Started paused, so that volume and pitch are set before anything is heard; otherwise the
        // first moment could sound at the wrong level.
        const audio::ChannelHandle started = System->Play(sound, true);
        // No signal goes to the reverb, which keeps 2D sounds dry inside a ReverbZone.
        System->SetReverbWet(started, 0, 0.0f);
        System->SetVolume(started, MasterVolume * volume * TypeVolumeScale[1]);
        System->SetPitch(started, pitch);
        System->SetPaused(started, false);
        channel = started;
        return;
    }

    // One-shots follow EffectsVolume and loops follow MasterVolume; MasterVolume has no part in a
    // one-shot's level.
    const float base = type.value == SOUND_ONE_SHOT ? EffectsVolume * volume * TypeVolumeScale[0]
                                                    : MasterVolume * volume * TypeVolumeScale[2];
    const audio::ChannelHandle started = System->Play(sound, true);
    if (use3D) {
        // With a base of 0.9 and a loss of 0.25, two occluders leave 0.4 and four would give -0.1,
        // which becomes 0.
        const float v = std::max(0.0f, base - static_cast<float>(CountOccluders(owner)) * OccluderLoss);
        System->Set3DMinMaxDistance(started, MinDistance3D, MaxDistance3D);
        System->SetPitch(started, pitch);
        System->SetVolume(started, v);
        // Has to follow SetVolume: beyond the maximum distance it sets the volume to 0, and a
        // later SetVolume would make the sound heard again. A one-shot's handle is not kept, so
        // its place and level stay as they are set here.
        Update3DChannel(owner, started);
        if (type.value == SOUND_LOOP) {
            channel = started;
        }
        System->SetPaused(started, false);
        System->Set3DLevel(started, Level3D);
    } else {
        System->SetVolume(started, std::max(0.0f, base));
        System->SetPitch(started, pitch);
        if (type.value == SOUND_LOOP) {
            channel = started;
        }
        System->SetPaused(started, false);
    }
}

// Places the channel at its owner, or silences it when the listener is too far away. It never
// raises the volume, so a caller that wants a silenced channel back must set the volume first and
// then call this.
void Update3DChannel(GameObject *owner, audio::ChannelHandle channel) {
    if (!System || owner == nullptr) {
        return;
    }
    const Vector3D position = WorldPosition(owner);
    // Without a listening object there is nothing to measure the distance to: the sound is only placed.
    if (PlayerObject != nullptr) {
        const Vector3D offset = position - WorldPosition(PlayerObject);
        // The limit itself is still in range: with a maximum of 50, a sound at 50 is placed and
        // one at 51 is cut. A cut channel also keeps its old position.
        if (offset.Length() > MaxDistance3D) {
            System->SetVolume(channel, 0.0f);
            return;
        }
    }
    System->Set3DAttributes(channel, ToAudio(position), ToAudio(OwnerVelocity(owner)));
}

int CountOccluders(GameObject *owner) {
    if (owner == nullptr || PlayerObject == nullptr || OccluderQuery == nullptr) {
        return 0;
    }
    // The segment runs from the sound to the listener, and only the layers in the mask are asked
    // for.
    return OccluderQuery(WorldPosition(owner), WorldPosition(PlayerObject), OcclusionLayerMask);
}

audio::ReverbProperties GetReverbPreset(std::int32_t index) {
    return platform::ReverbPreset(index);
}

void Update() {
    CallTrace::Note("SoundSystem::Update");
    if (!System) {
        return;
    }
    // Without a player object the listener stays where it was last put, but the audio system is
    // still updated.
    if (PlayerObject != nullptr) {
        Transform &transform = PlayerObject->transform_;
        System->Set3DListenerAttributes(0, ToAudio(transform.GetPosition()), ToAudio(OwnerVelocity(PlayerObject)),
                                        ToAudio(transform.GetForward()), audio::Vec3{0.0f, 1.0f, 0.0f});
    }
    System->Update();
}

void Shutdown() {
    CallTrace::Note("SoundSystem::Shutdown");
    if (!System) {
        return;
    }
    // The sounds are released through the system, so this must come before the system itself is
    // destroyed.
    for (const auto &[key, sound] : SoundMap) {
        System->ReleaseSound(sound);
    }
    SoundMap.clear();
    System.reset();
}

// Puts back the values the globals are defined with above, including both function pointers; a new
// setting needs its line here as well.
void Reset() {
    Shutdown();
    // Shutdown returns early without a system, yet CreateSound may have entered empty handles by
    // then. A key left over would make a later Init skip that file.
    SoundMap.clear();
    MasterVolume = 1.0f;
    EffectsVolume = 1.0f;
    OcclusionLayerMask = 0;
    MinDistance3D = 0.0f;
    MaxDistance3D = 0.0f;
    OccluderLoss = 0.0f;
    std::fill(std::begin(TypeVolumeScale), std::end(TypeVolumeScale), 0.0f);
    Level3D = 0.0f;
    LoopFadeSpeed = 0.0f;
    OccluderQuery = &CountSegmentHits;
    MakeAudioSystem = &MakeOpenAlSystem;
}

const StateReset kReset(ResetStage::World, "SoundSystem", &Reset);

// Each line is one code character followed directly by its value: "325" sets MaxDistance3D to 25
// and "60.5" sets TypeVolumeScale[1] to 0.5. A bad line is reported and skipped, and the reading
// goes on.
void LoadGlobalProperties() {
    CallTrace::Note("SoundSystem::LoadGlobalProperties");
    const std::string path = AssetRoot + "GlobalSoundProperties.cfg";
    std::ifstream file(platform::ToOsPath(path));
    if (!file.is_open()) {
        // Without the file every type scale stays 0: every sound plays silent.
        Output::Stream() << "Warning: " << path << " could not be opened; every sound stays silent" << std::endl;
        return;
    }
    // The layers of the lines below are added to the mask, so it starts empty or a second load
    // would keep the old ones. The float settings keep their earlier value when the file does not
    // name them.
    OcclusionLayerMask = 0;
    const std::string fileName = platform::ToOsPath(path).generic_string();
    // The float settings: their code, their name in messages and the values they may take (volumes are factors,
    // the 3D level a share from 0 to 1, distances in world units).
    struct FloatSetting {
        char code;
        const char *name;
        float *target;
        double lowest;
        double highest;
    };
    const FloatSetting settings[] = {
        {'2', "MinDistance3D", &MinDistance3D, 0.0, 1e6},
        {'3', "MaxDistance3D", &MaxDistance3D, 0.0, 1e6},
        {'4', "OccluderLoss", &OccluderLoss, 0.0, 10.0},
        {'5', "TypeVolumeScale[0]", &TypeVolumeScale[0], 0.0, 10.0},
        {'6', "TypeVolumeScale[1]", &TypeVolumeScale[1], 0.0, 10.0},
        {'7', "TypeVolumeScale[2]", &TypeVolumeScale[2], 0.0, 10.0},
        {'8', "TypeVolumeScale[3]", &TypeVolumeScale[3], 0.0, 10.0},
        {'9', "Level3D", &Level3D, 0.0, 1.0},
        {'a', "LoopFadeSpeed", &LoopFadeSpeed, 0.0, 1000.0},
    };
    std::string line;
    int lineNumber = 0;
    while (platform::GetLine(file, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        // Blank lines are gone by now, so there is a first character. It must be the code itself:
        // a line that begins with a space matches no setting.
        const char code = line[0];
        const std::string value = line.substr(1);
        if (code == '1') {
            if (value.empty()) {
                Output::Stream() << fileName << " line " << lineNumber
                                 << ": OcclusionLayerMask: the line names no layer: it is ignored" << std::endl;
                continue;
            }
            // The collision matrix is read before this file: an occluding layer it does not know is no layer
            // any collider can be tested on (a misspelt name, or a stray line).
            const bool matrixKnows =
                std::any_of(CollisionManager::CollisionMatrix.begin(), CollisionManager::CollisionMatrix.end(),
                            [&value](const auto &entry) {
                                return entry.first.name == value ||
                                       std::any_of(entry.second.begin(), entry.second.end(),
                                                   [&value](const Tag &target) { return target.name == value; });
                            });
            // An empty matrix knows no layer at all, so the warning is held back, as it would
            // appear for every line.
            if (!matrixKnows && !CollisionManager::CollisionMatrix.empty()) {
                Output::Stream() << fileName << " line " << lineNumber << " (\"" << line.substr(0, 60)
                                 << "\"): OcclusionLayerMask: the collision matrix names no layer \""
                                 << value.substr(0, 60) << "\": the line is kept, and occludes nothing" << std::endl;
            }
            // One line names one layer; several such lines are combined, and a sound is then
            // occluded by all of those layers.
            OcclusionLayerMask |= TagRegistry::GetTagIdFromConfig(value);
            continue;
        }
        const FloatSetting *setting = nullptr;
        for (const FloatSetting &candidate : settings) {
            if (candidate.code == code) {
                setting = &candidate;
            }
        }
        if (setting == nullptr) {
            Output::Stream() << fileName << " line " << lineNumber << " (\"" << line.substr(0, 60)
                             << "\") begins with no setting's code: it is ignored" << std::endl;
            continue;
        }
        double parsed = 0.0;
        std::size_t end = 0;
        // The whole value must be a number, with only blanks allowed after it: "0.5 " passes and
        // "0.5x" does not.
        const bool number = platform::ParseDouble(value, parsed, &end) &&
                            value.substr(end).find_first_not_of(" \t") == std::string::npos;
        // The finite test is needed for NaN, which would pass both range comparisons. A line
        // "91.5" asks for a Level3D of 1.5, above its limit of 1, so the old value stays.
        if (!number || !std::isfinite(parsed) || parsed < setting->lowest || parsed > setting->highest) {
            Output::Stream() << fileName << " line " << lineNumber << ": " << setting->name << " \""
                             << value.substr(0, 40) << "\" is not a finite number from " << setting->lowest << " to "
                             << setting->highest << ": " << setting->name << " keeps its value" << std::endl;
            continue;
        }
        *setting->target = static_cast<float>(parsed);
    }
}

// An owner that is null, has no Moveable or has a disabled one counts as standing still, so a
// velocity left in a disabled body does not reach the audio system.
Vector3D OwnerVelocity(GameObject *owner) {
    const Moveable *body = owner != nullptr ? owner->GetComponent<Moveable>() : nullptr;
    return body != nullptr && body->isEnabled ? body->vel_ : Vector3D(0.0f, 0.0f, 0.0f);
}

} // namespace SoundSystem
