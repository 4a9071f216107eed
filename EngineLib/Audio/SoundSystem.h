#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Properties/SoundType.h"
#include "Platform/AudioSystem.h"
#include "Platform/ReverbProperties.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class GameObject;

// The engine's sound module, one per process: every Ogg file of the raw asset folder made into a 2D and a 3D
// sound at start-up, sounds started by play type with the global volume factors of "GlobalSoundProperties.cfg",
// 3D sounds lowered by occluders and cut beyond the max distance, the listener placed on the player each frame.
namespace SoundSystem {

// The audio layer; empty until Init and after Shutdown. Init makes the OpenAL one when none was put here before.
extern std::unique_ptr<audio::AudioSystem> System;
// Makes the audio layer when Init finds none: the OpenAL one on the default device (or the silent output). A null
// result is the critical error of a missing audio library.
using AudioSystemMaker = std::unique_ptr<audio::AudioSystem> (*)();
extern AudioSystemMaker MakeAudioSystem;
std::unique_ptr<audio::AudioSystem> MakeOpenAlSystem();
// Path as the folder walk lists it + "2d" or "3d" -> sound; a file that could not be loaded has empty handles.
extern std::map<std::string, audio::SoundHandle> SoundMap;

extern float MasterVolume;  // factor of the 2D, loop and music types; 1 at start
extern float EffectsVolume; // factor of the one-shot type; 1 at start

// The global sound properties: all 0 until "GlobalSoundProperties.cfg" sets them.
extern std::uint64_t OcclusionLayerMask;
extern float MinDistance3D;
extern float MaxDistance3D; // also the distance beyond which 3D sounds are silenced
extern float OccluderLoss;  // volume lost per occluder
extern float TypeVolumeScale[4];
extern float Level3D;
extern float LoopFadeSpeed; // volume per second of loop fades

// Hits of a segment from one point to another on the layers of the mask. The collision manager's segment cast answers
// it (CountSegmentHits); tests may put a query of their own here.
using SegmentHitCounter = int (*)(const Vector3D &from, const Vector3D &to, std::uint64_t layerMask);
extern SegmentHitCounter OccluderQuery;
int CountSegmentHits(const Vector3D &from, const Vector3D &to, std::uint64_t layerMask);

// Mode words of the four kinds of sounds made at start-up.
constexpr std::uint32_t kMode2D = audio::kModeDefault;
constexpr std::uint32_t kMode2DLoop = audio::kModeLoop;
constexpr std::uint32_t kMode3D = audio::kMode3D | audio::kModeWorldRelative | audio::kModeInverseRolloff;
constexpr std::uint32_t kMode3DLoop = kMode3D | audio::kModeLoop;

// Creates the audio layer when there is none (no layer, or no output, ends the program through the critical error;
// an output that cannot be opened leaves a layer that plays nothing, with a message) and both sounds of every file
// of the folder walk's sound list. Returns true.
bool Init();
// Reads "GlobalSoundProperties.cfg" from the asset root.
void LoadGlobalProperties();
// Loads the file and stores it under path + "3d" or "2d" with the mode; false when the key exists already or the
// file could not be loaded (the key is then kept with an empty handle).
bool CreateSound(const std::string &path, std::uint32_t mode, bool is3D);
// Starts a sound of the path by its play type; channel is the caller's kept channel, read and written here.
void PlaySound(std::string path, SoundType type, audio::ChannelHandle &channel, GameObject *owner, float volume,
               bool is3D, float pitch);
// Places a 3D channel on its object, or silences it while the object is beyond the max distance from the player.
void Update3DChannel(GameObject *owner, audio::ChannelHandle channel);
// Occluders on the occlusion layers between the object and the player; 0 without a player.
int CountOccluders(GameObject *owner);
// Reverb preset by index: 0 to 22 are, in order, Generic, Padded cell, Room, Bathroom, Living room, Stone room,
// Auditorium, Concert hall, Cave, Arena, Hangar, Carpetted hallway, Hallway, Stone corridor, Alley, Forest, City,
// Mountains, Quarry, Plain, Parking lot, Sewer pipe and Underwater; any other index gives the "off" preset.
audio::ReverbProperties GetReverbPreset(std::int32_t index);
// The per-frame step: the listener on the player object (when there is one), then the audio layer's update.
void Update();
// Releases every sound in key order, empties the map and releases the audio layer.
void Shutdown();
// Shuts down, then puts every value above back to its start: full volumes, no occlusion layers, zero distances,
// type scales and fade speed, the segment query and the OpenAL maker.
void Reset();

// The velocity the physics step last recorded for the object's body (its first Moveable, when enabled), else zero.
Vector3D OwnerVelocity(GameObject *owner);

} // namespace SoundSystem
