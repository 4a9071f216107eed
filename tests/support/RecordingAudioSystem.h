#pragma once
#include "Platform/AudioSystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// An audio layer without an output, for tests in which only the calls matter: every call is written to the log
// as one line ("Play 1 paused", "SetVolume 1 0.5"), sounds load from any path except those listed as unreadable,
// and channels stay valid until stopped, ended by the test or released with their sound.
class RecordingAudioSystem final : public audio::AudioSystem {
public:
    struct Channel {
        std::uint32_t sound = 0;
        bool paused = true;
        bool valid = true;
        float volume = 1.0f;
        float pitch = 1.0f;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        float level3D = 1.0f;
        float wet = 1.0f;
        std::uint32_t positionMs = 0;
        audio::Vec3 position;
        audio::Vec3 velocity;
    };
    struct Sound {
        std::string path;
        std::uint32_t mode = 0;
        std::uint32_t lengthMs = 1500;
        bool released = false;
    };
    struct Reverb {
        audio::ReverbProperties properties{};
        audio::Vec3 centre;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        bool released = false;
    };
    struct Listener {
        audio::Vec3 position, velocity, forward, up;
    };

    int driverCount = 1;
    bool initResult = true;
    std::vector<std::string> unreadable; // paths that CreateSound fails on
    std::vector<std::string> log;
    std::map<std::uint32_t, Sound> sounds;
    std::map<std::uint64_t, Channel> channels;
    std::map<std::uint32_t, Reverb> reverbs;
    Listener listener{};
    int updates = 0;

    // The log of the last recording layer destroyed, its final line "Released".
    static std::vector<std::string> LastLog;

    ~RecordingAudioSystem() override;

    // Makes it the sound system's audio layer and returns it; the sound system owns it from then on.
    static RecordingAudioSystem *Install();

    // The channel's record; null for an unknown handle.
    Channel *Find(audio::ChannelHandle channel);
    // Lets a channel end as a sound that played out.
    void End(audio::ChannelHandle channel);
    // Log lines that begin with the text.
    std::vector<std::string> Lines(const std::string &prefix) const;
    int Count(const std::string &prefix) const { return static_cast<int>(Lines(prefix).size()); }
    // Play calls of the sounds made from a path that ends with the text (both forms of a file count).
    int PlaysOf(const std::string &pathEnd) const;

    int GetDriverCount() override;
    bool Init(int channelCount) override;
    void Update() override;
    audio::SoundHandle CreateSound(const std::string &path) override;
    void SetMode(audio::SoundHandle sound, std::uint32_t mode) override;
    std::uint32_t GetLengthMs(audio::SoundHandle sound) override;
    void ReleaseSound(audio::SoundHandle sound) override;
    audio::ChannelHandle Play(audio::SoundHandle sound, bool paused) override;
    bool IsChannelValid(audio::ChannelHandle channel) override;
    void SetVolume(audio::ChannelHandle channel, float volume) override;
    void SetPitch(audio::ChannelHandle channel, float pitch) override;
    void Set3DMinMaxDistance(audio::ChannelHandle channel, float minDistance, float maxDistance) override;
    void Set3DAttributes(audio::ChannelHandle channel, const audio::Vec3 &position,
                         const audio::Vec3 &velocity) override;
    void Set3DLevel(audio::ChannelHandle channel, float level) override;
    void SetReverbWet(audio::ChannelHandle channel, int instance, float wet) override;
    void SetPaused(audio::ChannelHandle channel, bool paused) override;
    void Stop(audio::ChannelHandle channel) override;
    void SetPositionMs(audio::ChannelHandle channel, std::uint32_t milliseconds) override;
    audio::ReverbHandle CreateReverb3D() override;
    void SetReverbProperties(audio::ReverbHandle reverb, const audio::ReverbProperties &properties) override;
    void SetReverb3DAttributes(audio::ReverbHandle reverb, const audio::Vec3 &centre, float minDistance,
                               float maxDistance) override;
    void ReleaseReverb(audio::ReverbHandle reverb) override;
    void Set3DListenerAttributes(int index, const audio::Vec3 &position, const audio::Vec3 &velocity,
                                 const audio::Vec3 &forward, const audio::Vec3 &up) override;

private:
    Channel *Live(audio::ChannelHandle channel);
    void Note(const std::string &line) { log.push_back(line); }

    std::uint32_t nextSound_ = 1;
    std::uint64_t nextChannel_ = 1;
    std::uint32_t nextReverb_ = 1;
};

// Resets the sound system's globals to their start-up values and puts a fresh recording layer in place; the
// destructor shuts the sound system down again.
class SoundSystemScope {
public:
    SoundSystemScope();
    ~SoundSystemScope();
    SoundSystemScope(const SoundSystemScope &) = delete;
    SoundSystemScope &operator=(const SoundSystemScope &) = delete;

    RecordingAudioSystem &audio;
};

} // namespace testing_support
