#pragma once
#include "Platform/AudioSystem.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// The audio layer on OpenAL Soft. Every channel is an OpenAL source set relative to the listener: this layer
// works out the 3D placement itself (direction, inverse roll-off, the 2D/3D blend, Doppler), so that OpenAL only
// pans and mixes. 3D sounds play mono copies of their data. Reverb zones drive one EFX reverb on one auxiliary
// slot, blended from the zones around the listener in Update.
class OpenAlSystem final : public AudioSystem {
public:
    enum class Output {
        Device,   // the default playback device; the silent output when none opens
        Loopback, // nothing is heard: the caller mixes samples with Render (tests)
        Silent,   // nothing is heard: Update mixes and drops samples at the rate of the wall clock
    };

    explicit OpenAlSystem(Output output, int sampleRate = 48000);
    ~OpenAlSystem() override;
    OpenAlSystem(const OpenAlSystem &) = delete;
    OpenAlSystem &operator=(const OpenAlSystem &) = delete;

    // True when the output is not a device: the loopback output, or the silent output that stands in for a
    // missing device (it mixes and drops samples at the rate of the wall clock, so channels still end on time).
    bool IsSilent() const { return loopback_; }
    bool HasReverb() const { return efx_; }
    int SampleRate() const { return sampleRate_; }
    // Mixes frames into out (interleaved stereo floats; 2 x frames values). Loopback output only.
    void Render(float *out, int frames);

    int GetDriverCount() override;
    bool Init(int channelCount) override;
    void Update() override;

    SoundHandle CreateSound(const std::string &path) override;
    void SetMode(SoundHandle sound, std::uint32_t mode) override;
    std::uint32_t GetLengthMs(SoundHandle sound) override;
    void ReleaseSound(SoundHandle sound) override;

    ChannelHandle Play(SoundHandle sound, bool paused) override;
    bool IsChannelValid(ChannelHandle channel) override;
    void SetVolume(ChannelHandle channel, float volume) override;
    void SetPitch(ChannelHandle channel, float pitch) override;
    void Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) override;
    void Set3DAttributes(ChannelHandle channel, const Vec3 &position, const Vec3 &velocity) override;
    void Set3DLevel(ChannelHandle channel, float level) override;
    void SetReverbWet(ChannelHandle channel, int instance, float wet) override;
    void SetPaused(ChannelHandle channel, bool paused) override;
    void Stop(ChannelHandle channel) override;
    void SetPositionMs(ChannelHandle channel, std::uint32_t milliseconds) override;

    ReverbHandle CreateReverb3D() override;
    void SetReverbProperties(ReverbHandle reverb, const ReverbProperties &properties) override;
    void SetReverb3DAttributes(ReverbHandle reverb, const Vec3 &centre, float minDistance, float maxDistance) override;
    void ReleaseReverb(ReverbHandle reverb) override;

    void Set3DListenerAttributes(int listener, const Vec3 &position, const Vec3 &velocity, const Vec3 &forward,
                                 const Vec3 &up) override;

    // Weight of a zone for a listener at that distance from its centre: 1 inside min, falling linearly to 0 at max.
    static float ZoneWeight(float distance, float minDistance, float maxDistance);
    // Gain of a 3D channel at that distance: 1 up to min, then min / distance, held at min / max beyond max.
    static float InverseRolloff(float distance, float minDistance, float maxDistance);

private:
    struct SoundData;
    struct ChannelData;
    struct ReverbData;
    struct Impl;

    ChannelData *Resolve(ChannelHandle handle);
    void Apply(ChannelData &channel);
    void Free(ChannelData &channel);
    void BlendReverbZones();
    void RenderSilentOutput();

    std::unique_ptr<Impl> impl_;
    bool loopback_ = false;
    bool efx_ = false;
    int sampleRate_ = 48000;
    Output output_;
    std::chrono::steady_clock::time_point lastSilentRender_{};
};

} // namespace audio
