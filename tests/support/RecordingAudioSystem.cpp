/*
 * Keeps a text log and a set of records in place of sound output. Most calls first add a line to
 * the log and then update the sound, channel or reverb they name, so a call on an unknown handle
 * still shows in the log. Ids are handed out from counters that start at 1, and released or ended
 * entries stay in their maps with a flag changed, so a test can look at them afterwards. The scope
 * object at the end resets the sound globals around a test and holds a reference to the installed
 * layer.
 */
#include "tests/support/RecordingAudioSystem.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "Platform/NumberText.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace testing_support {

namespace {

// With four decimals, 0.5 arrives as "0.5000" and leaves as "0.5", and 10 goes from "10.0000" to
// "10." to "10". The decimal point stops the loop, so the zeros of a whole number are kept.
std::string Number(float value) {
    // Enough digits to tell values apart, without trailing zeros.
    std::string text = platform::FormatFixed(value, 4);
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is trimmed to "-0"; it is logged as
    // "0" so that the sign of a zero can't make two log lines differ.
    return text == "-0" ? "0" : text;
}

std::string Id(std::uint64_t id) {
    return std::to_string(id);
}

std::string Vec(const audio::Vec3 &v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

} // namespace

std::vector<std::string> RecordingAudioSystem::LastLog;

RecordingAudioSystem::~RecordingAudioSystem() {
    log.push_back("Released");
    // The log dies with the object, so it is copied to the static for tests that check what
    // happened up to the shutdown.
    LastLog = log;
}

RecordingAudioSystem *RecordingAudioSystem::Install() {
    auto system = std::make_unique<RecordingAudioSystem>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty. It
    // is valid only as long as the sound system keeps this layer.
    RecordingAudioSystem *raw = system.get();
    SoundSystem::System = std::move(system);
    return raw;
}

// Ended channels are found too, with valid set to false. The pointer stays good while further
// channels are added, because std::map doesn't move its elements.
RecordingAudioSystem::Channel *RecordingAudioSystem::Find(audio::ChannelHandle channel) {
    auto it = channels.find(channel.id);
    return it == channels.end() ? nullptr : &it->second;
}

// The channel setters go through here, so a call on an ended channel is logged but leaves the
// record as it was when the channel ended.
RecordingAudioSystem::Channel *RecordingAudioSystem::Live(audio::ChannelHandle channel) {
    Channel *found = Find(channel);
    return found != nullptr && found->valid ? found : nullptr;
}

// Unlike Stop, this adds no line to the log, since it stands for something that happens without a
// call.
void RecordingAudioSystem::End(audio::ChannelHandle channel) {
    if (Channel *found = Find(channel)) {
        found->valid = false;
    }
}

std::vector<std::string> RecordingAudioSystem::Lines(const std::string &prefix) const {
    std::vector<std::string> lines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
                 [&prefix](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    return lines;
}

// Works from the log in two passes: the first collects the ids of sounds whose path ends with the
// text, the second counts the Play lines that name one of them. A Play that got no channel counts
// as well.
int RecordingAudioSystem::PlaysOf(const std::string &pathEnd) const {
    std::set<std::string> ids;
    const std::string create = "CreateSound ";
    for (const std::string &line : log) {
        const std::size_t arrow = line.rfind(" -> ");
        // For "CreateSound a/hit.wav -> 3" and "hit.wav" the arrow is at 21, at least 12 + 7, so
        // the comparison starts at 14. The size check keeps the subtraction from reaching back
        // into the call's name. Failed loads have no arrow and are skipped.
        if (line.rfind(create, 0) == 0 && arrow != std::string::npos && arrow >= create.size() + pathEnd.size() &&
            line.compare(arrow - pathEnd.size(), pathEnd.size(), pathEnd) == 0) {
            ids.insert(line.substr(arrow + 4));
        }
    }
    int plays = 0;
    for (const std::string &line : log) {
        if (line.rfind("Play ", 0) != 0) {
            continue;
        }
        std::istringstream words(line.substr(5));
        std::string id;
        // In "Play 3 paused -> 7" the first word is the sound's id, 3; the number after the arrow
        // is the channel.
        words >> id;
        plays += ids.count(id) != 0 ? 1 : 0;
    }
    return plays;
}

int RecordingAudioSystem::GetDriverCount() {
    Note("GetDriverCount");
    return driverCount;
}

bool RecordingAudioSystem::Init(int channelCount) {
    Note("Init " + std::to_string(channelCount));
    return initResult;
}

void RecordingAudioSystem::Update() {
    Note("Update");
    ++updates;
}

audio::SoundHandle RecordingAudioSystem::CreateSound(const std::string &path) {
    // The whole path must match an entry. A failed load uses up no id, so the ids of later sounds
    // don't shift.
    if (std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end()) {
        Note("CreateSound " + path + " failed");
        return {};
    }
    const std::uint32_t id = nextSound_++;
    sounds[id].path = path;
    Note("CreateSound " + path + " -> " + Id(id));
    return audio::SoundHandle{id};
}

void RecordingAudioSystem::SetMode(audio::SoundHandle sound, std::uint32_t mode) {
    Note("SetMode " + Id(sound.id) + " " + std::to_string(mode));
    if (auto it = sounds.find(sound.id); it != sounds.end()) {
        it->second.mode = mode;
    }
}

std::uint32_t RecordingAudioSystem::GetLengthMs(audio::SoundHandle sound) {
    Note("GetLengthMs " + Id(sound.id));
    auto it = sounds.find(sound.id);
    // An unknown handle gives 0. A released sound still reports its length, as its record is kept.
    return it == sounds.end() ? 0 : it->second.lengthMs;
}

void RecordingAudioSystem::ReleaseSound(audio::SoundHandle sound) {
    Note("ReleaseSound " + Id(sound.id));
    if (auto it = sounds.find(sound.id); it != sounds.end()) {
        it->second.released = true;
        // Channels that play the sound end with it; they are found through the sound id stored by
        // Play.
        for (auto &[id, channel] : channels) {
            if (channel.sound == sound.id) {
                channel.valid = false;
            }
        }
    }
}

audio::ChannelHandle RecordingAudioSystem::Play(audio::SoundHandle sound, bool paused) {
    auto it = sounds.find(sound.id);
    if (it == sounds.end() || it->second.released) {
        Note("Play " + Id(sound.id) + " nothing");
        return {};
    }
    // Each successful Play gets a new id, even for the same sound, so an old handle can't come to
    // mean a later channel.
    const std::uint64_t id = nextChannel_++;
    Channel &channel = channels[id];
    channel.sound = sound.id;
    channel.paused = paused;
    Note("Play " + Id(sound.id) + (paused ? " paused" : "") + " -> " + Id(id));
    return audio::ChannelHandle{id};
}

bool RecordingAudioSystem::IsChannelValid(audio::ChannelHandle channel) {
    // This query writes no log line, so polling it doesn't change what a test compares.
    return Live(channel) != nullptr;
}

void RecordingAudioSystem::SetVolume(audio::ChannelHandle channel, float volume) {
    Note("SetVolume " + Id(channel.id) + " " + Number(volume));
    if (Channel *c = Live(channel)) {
        c->volume = volume;
    }
}

void RecordingAudioSystem::SetPitch(audio::ChannelHandle channel, float pitch) {
    Note("SetPitch " + Id(channel.id) + " " + Number(pitch));
    if (Channel *c = Live(channel)) {
        c->pitch = pitch;
    }
}

void RecordingAudioSystem::Set3DMinMaxDistance(audio::ChannelHandle channel, float minDistance, float maxDistance) {
    Note("Set3DMinMaxDistance " + Id(channel.id) + " " + Number(minDistance) + " " + Number(maxDistance));
    if (Channel *c = Live(channel)) {
        c->minDistance = minDistance;
        c->maxDistance = maxDistance;
    }
}

void RecordingAudioSystem::Set3DAttributes(audio::ChannelHandle channel, const audio::Vec3 &position,
                                           const audio::Vec3 &velocity) {
    Note("Set3DAttributes " + Id(channel.id) + " " + Vec(position) + " " + Vec(velocity));
    if (Channel *c = Live(channel)) {
        c->position = position;
        c->velocity = velocity;
    }
}

void RecordingAudioSystem::Set3DLevel(audio::ChannelHandle channel, float level) {
    Note("Set3DLevel " + Id(channel.id) + " " + Number(level));
    if (Channel *c = Live(channel)) {
        c->level3D = level;
    }
}

void RecordingAudioSystem::SetReverbWet(audio::ChannelHandle channel, int instance, float wet) {
    Note("SetReverbWet " + Id(channel.id) + " " + std::to_string(instance) + " " + Number(wet));
    if (Channel *c = Live(channel)) {
        // The record has one wet level per channel: the last call wins, whichever instance it
        // names. The instance is found in the log only.
        c->wet = wet;
    }
}

void RecordingAudioSystem::SetPaused(audio::ChannelHandle channel, bool paused) {
    Note("SetPaused " + Id(channel.id) + (paused ? " true" : " false"));
    if (Channel *c = Live(channel)) {
        c->paused = paused;
    }
}

void RecordingAudioSystem::Stop(audio::ChannelHandle channel) {
    Note("Stop " + Id(channel.id));
    if (Channel *c = Live(channel)) {
        c->valid = false;
    }
}

void RecordingAudioSystem::SetPositionMs(audio::ChannelHandle channel, std::uint32_t milliseconds) {
    Note("SetPositionMs " + Id(channel.id) + " " + std::to_string(milliseconds));
    if (Channel *c = Live(channel)) {
        c->positionMs = milliseconds;
    }
}

audio::ReverbHandle RecordingAudioSystem::CreateReverb3D() {
    const std::uint32_t id = nextReverb_++;
    // Indexing the map is what creates the record, with its default values.
    reverbs[id];
    Note("CreateReverb3D -> " + Id(id));
    return audio::ReverbHandle{id};
}

void RecordingAudioSystem::SetReverbProperties(audio::ReverbHandle reverb, const audio::ReverbProperties &p) {
    // The line shows just two of the properties; the record keeps the full set.
    Note("SetReverbProperties " + Id(reverb.id) + " " + Number(p.decayTime) + " ... " + Number(p.wetLevel));
    if (auto it = reverbs.find(reverb.id); it != reverbs.end()) {
        it->second.properties = p;
    }
}

void RecordingAudioSystem::SetReverb3DAttributes(audio::ReverbHandle reverb, const audio::Vec3 &centre,
                                                 float minDistance, float maxDistance) {
    Note("SetReverb3DAttributes " + Id(reverb.id) + " " + Vec(centre) + " " + Number(minDistance) + " " +
         Number(maxDistance));
    // Reverbs have no check like Live, so a released one still takes new values.
    if (auto it = reverbs.find(reverb.id); it != reverbs.end()) {
        it->second.centre = centre;
        it->second.minDistance = minDistance;
        it->second.maxDistance = maxDistance;
    }
}

void RecordingAudioSystem::ReleaseReverb(audio::ReverbHandle reverb) {
    Note("ReleaseReverb " + Id(reverb.id));
    if (auto it = reverbs.find(reverb.id); it != reverbs.end()) {
        it->second.released = true;
    }
}

void RecordingAudioSystem::Set3DListenerAttributes(int index, const audio::Vec3 &position, const audio::Vec3 &velocity,
                                                   const audio::Vec3 &forward, const audio::Vec3 &up) {
    Note("Set3DListenerAttributes " + std::to_string(index) + " " + Vec(position) + " " + Vec(velocity) + " " +
         Vec(forward) + " " + Vec(up));
    // There is a single listener record, overwritten for any index; the index appears only in the
    // log.
    listener = Listener{position, velocity, forward, up};
}

namespace {

// These globals outlive a test, so they are reset both before and after one to keep its sounds and
// player from reaching the next.
void ResetSoundGlobals() {
    SoundSystem::Reset();
    SoundPlayer::ResetList();
    ResetPlayerObject();
}

} // namespace

// The reference member must be bound in the initialiser list, so the comma operator is used to run
// the reset before the new layer is installed.
SoundSystemScope::SoundSystemScope() : audio((ResetSoundGlobals(), *RecordingAudioSystem::Install())) {}

SoundSystemScope::~SoundSystemScope() {
    ResetSoundGlobals();
}

} // namespace testing_support
