#pragma once
#include "Platform/ReverbProperties.h"

#include <cstdint>
#include <string>

// The engine's audio layer: sounds loaded whole from Ogg files, channels that play them in 2D or in 3D around one
// listener, and positional reverb zones. The game talks to it only through AudioSystem; OpenAlSystem renders on
// OpenAL Soft, and tests may put a recording implementation in its place.
namespace audio {

// Mode bits of a sound; they decide how later plays of it behave.
enum Mode : std::uint32_t {
    kModeDefault = 0,              // 2D, plays once
    kModeLoop = 1u << 0,           // plays until stopped
    kMode3D = 1u << 1,             // placed around the listener, mono
    kModeWorldRelative = 1u << 2,  // positions are world positions (the only kind this layer knows)
    kModeInverseRolloff = 1u << 3, // gain = min distance / distance, held beyond the max distance
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Vec3 &) const = default;
};

// Handles are plain numbers; 0 is the empty handle. A handle whose object ended or was released goes stale, and
// every operation on an empty or stale handle does nothing.
struct SoundHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SoundHandle &) const = default;
};

struct ChannelHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ChannelHandle &) const = default;
};

struct ReverbHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ReverbHandle &) const = default;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Outputs the system can play on; the silent output counts, so a working system reports at least 1.
    virtual int GetDriverCount() = 0;
    // Opens the output with room for that many channels playing at once. False when nothing could be opened.
    virtual bool Init(int channelCount) = 0;
    // The per-frame step: 3D placement from the listener, ended channels reaped, reverb zones blended.
    virtual void Update() = 0;

    // Loads the whole file (an engine path, "\" separators). The empty handle when the file cannot be read.
    virtual SoundHandle CreateSound(const std::string &path) = 0;
    virtual void SetMode(SoundHandle sound, std::uint32_t mode) = 0;
    virtual std::uint32_t GetLengthMs(SoundHandle sound) = 0;
    virtual void ReleaseSound(SoundHandle sound) = 0;

    // A new channel on the sound; paused channels wait for SetPaused(false). The empty handle when the sound is
    // empty or every channel is busy.
    virtual ChannelHandle Play(SoundHandle sound, bool paused) = 0;
    // True while the channel exists: playing or paused, not ended and not stopped.
    virtual bool IsChannelValid(ChannelHandle channel) = 0;
    // Linear gain; negative or non-finite gains are silence.
    virtual void SetVolume(ChannelHandle channel, float volume) = 0;
    // Playback speed factor (2 plays an octave higher in half the time).
    virtual void SetPitch(ChannelHandle channel, float pitch) = 0;
    virtual void Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) = 0;
    virtual void Set3DAttributes(ChannelHandle channel, const Vec3 &position, const Vec3 &velocity) = 0;
    // 0 plays a 3D channel as 2D (centred, no distance loss), 1 fully placed; values between blend.
    virtual void Set3DLevel(ChannelHandle channel, float level) = 0;
    // Wet level of the channel's send to the reverb zones (instance 0 is the only one); 0 keeps it dry.
    virtual void SetReverbWet(ChannelHandle channel, int instance, float wet) = 0;
    // Pausing keeps the play position.
    virtual void SetPaused(ChannelHandle channel, bool paused) = 0;
    // Ends the channel; its handle goes stale.
    virtual void Stop(ChannelHandle channel) = 0;
    virtual void SetPositionMs(ChannelHandle channel, std::uint32_t milliseconds) = 0;

    // A reverb zone: heard fully while the listener is inside the min distance of its centre, fading out to none
    // at the max distance. Overlapping zones are blended by their weights.
    virtual ReverbHandle CreateReverb3D() = 0;
    virtual void SetReverbProperties(ReverbHandle reverb, const ReverbProperties &properties) = 0;
    virtual void SetReverb3DAttributes(ReverbHandle reverb, const Vec3 &centre, float minDistance,
                                       float maxDistance) = 0;
    virtual void ReleaseReverb(ReverbHandle reverb) = 0;

    // Listener 0 is the only listener; forward and up need not be exactly perpendicular.
    virtual void Set3DListenerAttributes(int listener, const Vec3 &position, const Vec3 &velocity, const Vec3 &forward,
                                         const Vec3 &up) = 0;
};

} // namespace audio
