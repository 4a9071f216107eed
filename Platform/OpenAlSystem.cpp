/*
 * Plays decoded Ogg sounds through OpenAL, working out distance gain, direction and Doppler
 * itself. After Init, a sound needs CreateSound and then SetMode, which uploads its buffer, before
 * Play can return a channel handle. Channel setters store a value and call Apply, which writes it
 * to the OpenAL source. Update has to be called regularly: it frees ended channels, places 3D ones
 * anew and blends the reverb zones into one effect slot. If no device opens, a loopback device
 * takes its place and Update renders it into a discarded buffer, so that sounds still run to their
 * end.
 */
#include "Platform/OpenAlSystem.h"

#include "Platform/FilePath.h"
#include "Platform/OggDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace audio {

namespace {

constexpr float kMaxGain = 16.0f; // the mixer's own ceiling; gains above 1 stay louder than 1
constexpr float kMaxPitch = 16.0f;
constexpr float kSpeedOfSound = 340.0f;      // units per second; world units are metres
constexpr float kSilentBlockSeconds = 0.25f; // the silent output never mixes more than this per update

float Dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Sub(const Vec3 &a, const Vec3 &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3 &a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Cross(const Vec3 &a, const Vec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vec3 &a) {
    return std::sqrt(Dot(a, a));
}
// The negated comparison also catches NaN. On false the vector is left as it was, so the caller
// can drop it and keep its old axes.
bool Normalise(Vec3 &a) {
    const float length = Length(a);
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        return false;
    }
    a = Scale(a, 1.0f / length);
    return true;
}
bool Finite(const Vec3 &a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
// Infinity goes to the nearer bound, and NaN goes to low because it is not above 0.
float Clamp(float value, float low, float high) {
    if (!std::isfinite(value)) {
        return value > 0.0f ? high : low;
    }
    return std::clamp(value, low, high);
}
// Amplitude decibels: 0 gives 1, -20 gives 0.1 and -6 about 0.5.
float FromDecibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// EFX entry points, looked up once per system.
struct EfxFunctions {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF slotf = nullptr;

    // Looks up all the entry points and returns false if one is missing; Init then leaves efx_
    // unset and the system plays without reverb.
    bool Load() {
        genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
        deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
        effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
        effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
        genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
        deleteSlots =
            reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
        slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
        return genEffects && deleteEffects && effecti && effectf && genSlots && deleteSlots && sloti && slotf;
    }
};

// The reverb in the units of the EFX reverb, blended linearly between zones.
struct EfxReverb {
    // BlendReverbZones zeroes these thirteen fields by position. A field added here needs another
    // zero there, or its sum would start from the default value.
    float density = 1.0f;
    float diffusion = 1.0f;
    float gain = 0.32f;
    float gainHF = 0.89f;
    float gainLF = 1.0f;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float reflectionsGain = 0.05f;
    float reflectionsDelay = 0.007f;
    float lateReverbGain = 1.26f;
    float lateReverbDelay = 0.011f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
};

// The twelve reverb parameters in EFX terms. The high cut becomes the HF gain of a one-pole low pass at the HF
// reference; the early/late mix shares the level out between the reflections and the late reverb.
EfxReverb ToEfx(const ReverbProperties &p) {
    EfxReverb r;
    // Milliseconds become seconds and percentages become fractions: 1500 ms gives 1.5. The clamps
    // matter because OpenAL rejects an effect value outside its range and would keep the previous
    // one.
    r.decayTime = Clamp(p.decayTime / 1000.0f, 0.1f, 20.0f);
    r.reflectionsDelay = Clamp(p.earlyDelay / 1000.0f, 0.0f, 0.3f);
    r.lateReverbDelay = Clamp(p.lateDelay / 1000.0f, 0.0f, 0.1f);
    r.hfReference = Clamp(p.hfReference, 1000.0f, 20000.0f);
    r.decayHFRatio = Clamp(p.hfDecayRatio / 100.0f, 0.1f, 2.0f);
    r.diffusion = Clamp(p.diffusion / 100.0f, 0.0f, 1.0f);
    r.density = Clamp(p.density / 100.0f, 0.0f, 1.0f);
    r.lfReference = Clamp(p.lowShelfFrequency, 20.0f, 1000.0f);
    r.gainLF = Clamp(FromDecibels(p.lowShelfGain), 0.0f, 1.0f);
    // The floor of 1 keeps the division below from dividing by zero. A cut equal to the HF
    // reference gives a ratio of 1 and a gain of about 0.71.
    const float cut = std::max(p.highCut, 1.0f);
    const float ratio = r.hfReference / cut;
    r.gainHF = Clamp(1.0f / std::sqrt(1.0f + ratio * ratio), 0.0f, 1.0f);
    // A mix of 50 gives a reflections gain of 0.5 and a late reverb gain of 0.63; at 0 only
    // reflections remain, at 100 only the late reverb.
    const float late = Clamp(p.earlyLateMix / 100.0f, 0.0f, 1.0f);
    r.reflectionsGain = Clamp(1.0f - late, 0.0f, 3.16f);
    r.lateReverbGain = Clamp(late * 1.26f, 0.0f, 10.0f);
    r.gain = Clamp(FromDecibels(p.wetLevel), 0.0f, 1.0f);
    return r;
}

} // namespace

// The samples stay in memory after the upload: SetMode uploads them again, and the length and
// position calls count their frames.
struct OpenAlSystem::SoundData {
    PcmData pcm;
    std::uint32_t mode = kModeDefault;
    // 0 until SetMode has uploaded the samples; Play refuses a sound in that state.
    ALuint buffer = 0;
};

// One slot of the fixed channel table. Play resets it for each new sound and Free returns it,
// while the generation carries over.
struct OpenAlSystem::ChannelData {
    bool used = false;
    // Goes up each time the channel is freed, which makes the handles given out before stop
    // resolving.
    std::uint32_t generation = 1;
    // Taken from freeSources or newly generated by Play, and handed back to freeSources by Free.
    ALuint source = 0;
    std::uint32_t sound = 0;
    bool is3D = false;
    bool started = false; // played at least once (a channel made paused is not yet started)
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    // Blends between an unplaced sound straight ahead (0) and full distance, direction and Doppler
    // (1).
    float level3D = 1.0f;
    float wet = 1.0f;
    Vec3 position;
    Vec3 velocity;
};

struct OpenAlSystem::ReverbData {
    ReverbProperties properties{};
    Vec3 centre;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

struct OpenAlSystem::Impl {
    ALCdevice *device = nullptr;
    ALCcontext *context = nullptr;
    LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    EfxFunctions efx;
    ALuint effect = 0;
    ALuint slot = 0;
    // Set when the effect accepted the EAX reverb type; it selects which parameter set
    // BlendReverbZones writes.
    bool eaxReverb = false;

    std::map<std::uint32_t, SoundData> sounds;
    std::uint32_t nextSound = 1;
    // Sized once in Init. Free finds a channel's index from its address, so a ChannelData passed
    // to it must be an element of this vector.
    std::vector<ChannelData> channels;
    std::vector<std::size_t> freeChannels; // indices, the lowest at the back
    // Idle sources wait here for the next Play and are deleted in the destructor.
    std::vector<ALuint> freeSources;
    std::map<std::uint32_t, ReverbData> reverbs;
    std::uint32_t nextReverb = 1;
    std::vector<float> silentScratch;

    Vec3 listenerPosition;
    Vec3 listenerVelocity;
    Vec3 listenerForward{0.0f, 0.0f, 1.0f};
    Vec3 listenerUp{0.0f, 1.0f, 0.0f};
    // Matches forward x up for the two defaults above, so the axes agree before the first listener
    // call.
    Vec3 listenerRight{-1.0f, 0.0f, 0.0f};
};

OpenAlSystem::OpenAlSystem(Output output, int sampleRate)
    : impl_(std::make_unique<Impl>()), sampleRate_(sampleRate), output_(output) {
    loopback_ = output == Output::Loopback;
}

// Tears down in order of use: channels and sources before buffers, since OpenAL refuses to delete
// a buffer that a source holds, then the effect slot, the context and last the device.
OpenAlSystem::~OpenAlSystem() {
    Impl &d = *impl_;
    if (d.context != nullptr) {
        // OpenAL calls act on the current context, which may be another one by now.
        alcMakeContextCurrent(d.context);
        // Free moves each busy source to freeSources, so the next loop deletes these together with
        // the idle ones.
        for (ChannelData &channel : d.channels) {
            if (channel.used) {
                Free(channel);
            }
        }
        for (ALuint source : d.freeSources) {
            alDeleteSources(1, &source);
        }
        for (auto &[id, sound] : d.sounds) {
            if (sound.buffer != 0) {
                alDeleteBuffers(1, &sound.buffer);
            }
        }
        if (efx_) {
            // The slot lets go of the effect first, and both are deleted while the context still
            // exists.
            d.efx.sloti(d.slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
            d.efx.deleteSlots(1, &d.slot);
            d.efx.deleteEffects(1, &d.effect);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device != nullptr) {
        alcCloseDevice(d.device);
    }
}

int OpenAlSystem::GetDriverCount() {
    if (output_ == Output::Loopback) {
        return 1;
    }
    int count = 0;
    const ALCenum which = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
                              ? ALC_ALL_DEVICES_SPECIFIER
                              : ALC_DEVICE_SPECIFIER;
    // The names lie one after another, each ended by a zero, with an empty name after the last:
    // "A", "B", "" counts 2.
    for (const char *name = alcGetString(nullptr, which); name != nullptr && *name != '\0';
         name += std::strlen(name) + 1) {
        ++count;
    }
    return std::max(count, 1); // the silent output is always there
}

// Opens the output, creates the context, fills the channel table and tries to set up reverb.
// Missing reverb support is no failure. A call after a successful Init returns false and changes
// nothing.
bool OpenAlSystem::Init(int channelCount) {
    Impl &d = *impl_;
    if (d.context != nullptr || channelCount < 1) {
        return false;
    }
    if (output_ == Output::Device) {
        d.device = alcOpenDevice(nullptr);
    }
    // Reached when loopback output was asked for and also when no real device could be opened.
    if (d.device == nullptr) {
        // The loopback device also serves as the silent output.
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            return false;
        }
        d.loopbackOpen =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (d.loopbackOpen == nullptr || d.renderSamples == nullptr) {
            return false;
        }
        d.device = d.loopbackOpen(nullptr);
        if (d.device == nullptr) {
            return false;
        }
        // With output_ still at Device, this flag tells Update that it must drive the silent
        // output itself.
        loopback_ = true;
    }

    // A quarter of the channels, at least one, may be stereo: 32 channels ask for 8 stereo and 25
    // mono sources, one more than the channels need.
    const int stereo = std::max(1, channelCount / 4);
    std::vector<ALCint> attributes{ALC_MONO_SOURCES,        channelCount - stereo + 1,
                                   ALC_STEREO_SOURCES,      stereo,
                                   ALC_MAX_AUXILIARY_SENDS, 1,
                                   ALC_HRTF_SOFT,           ALC_FALSE};
    // A loopback device has no hardware format to follow, so the format is stated. Render relies
    // on stereo float, two values per frame.
    if (loopback_) {
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate_});
    }
    // The zero ends the attribute list.
    attributes.push_back(0);
    d.context = alcCreateContext(d.device, attributes.data());
    if (d.context == nullptr || alcMakeContextCurrent(d.context) != ALC_TRUE) {
        if (d.context != nullptr) {
            alcDestroyContext(d.context);
            d.context = nullptr;
        }
        alcCloseDevice(d.device);
        d.device = nullptr;
        return false;
    }
    // A real device may mix at another rate than the one asked for, so the actual rate is taken
    // over.
    if (!loopback_) {
        ALCint frequency = 0;
        alcGetIntegerv(d.device, ALC_FREQUENCY, 1, &frequency);
        if (frequency > 0) {
            sampleRate_ = frequency;
        }
    }

    d.channels.assign(static_cast<std::size_t>(channelCount), ChannelData{});
    d.freeChannels.clear();
    // Filled from the highest index down, so that taking from the back hands out channel 0 first.
    for (std::size_t i = d.channels.size(); i-- > 0;) {
        d.freeChannels.push_back(i);
    }

    // Clears an older error, so that the checks below see only the calls made here.
    alGetError();
    if (alcIsExtensionPresent(d.device, "ALC_EXT_EFX") == ALC_TRUE && d.efx.Load()) {
        d.efx.genEffects(1, &d.effect);
        d.efx.genSlots(1, &d.slot);
        if (alGetError() == AL_NO_ERROR) {
            // The EAX reverb has more parameters and is tried first. Reading the error also clears
            // it, so a refusal here does not spoil the final check.
            d.efx.effecti(d.effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
            d.eaxReverb = alGetError() == AL_NO_ERROR;
            if (!d.eaxReverb) {
                d.efx.effecti(d.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            }
            // The slot stays silent until BlendReverbZones finds a zone around the listener.
            d.efx.slotf(d.slot, AL_EFFECTSLOT_GAIN, 0.0f);
            // Switches off OpenAL's own send adjustment by distance, as the positions Apply writes
            // do not carry the real distance.
            d.efx.sloti(d.slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, AL_FALSE);
            efx_ = alGetError() == AL_NO_ERROR;
        }
    }
    // The first silent block then covers just the time since Init.
    lastSilentRender_ = std::chrono::steady_clock::now();
    return true;
}

// out must hold two floats per frame. Without a loopback device it is filled with silence, and a
// negative frame count writes nothing.
void OpenAlSystem::Render(float *out, int frames) {
    Impl &d = *impl_;
    if (!loopback_ || d.renderSamples == nullptr || frames <= 0) {
        std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
        return;
    }
    d.renderSamples(d.device, out, frames);
}

// A loopback device advances only while it is rendered, so without this no sound would end and
// free its channel. After a pause of 0.5 s at 48000 Hz, 12000 frames are rendered and the rest of
// the time is dropped.
void OpenAlSystem::RenderSilentOutput() {
    Impl &d = *impl_;
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - lastSilentRender_).count();
    const int frames = static_cast<int>(std::min(seconds, kSilentBlockSeconds) * static_cast<float>(sampleRate_));
    // Returns before the time stamp moves, so that steps shorter than one frame add up instead of
    // getting lost.
    if (frames <= 0) {
        return;
    }
    lastSilentRender_ = now;
    d.silentScratch.resize(static_cast<std::size_t>(frames) * 2);
    d.renderSamples(d.device, d.silentScratch.data(), frames);
}

void OpenAlSystem::Update() {
    Impl &d = *impl_;
    if (d.context == nullptr) {
        return;
    }
    for (ChannelData &channel : d.channels) {
        if (!channel.used) {
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        // A channel made paused has not started, so it is kept however long it waits.
        if (channel.started && state == AL_STOPPED) {
            Free(channel);
        } else if (channel.is3D) {
            // A listener move changes gain, pitch and direction of 3D channels, while the others
            // keep what their setters wrote.
            Apply(channel);
        }
    }
    BlendReverbZones();
    if (loopback_ && output_ != Output::Loopback) {
        RenderSilentOutput();
    }
}

// Decodes the whole file at once and returns an empty handle on failure, dropping the error text.
// The sound cannot be played before SetMode.
SoundHandle OpenAlSystem::CreateSound(const std::string &path) {
    Impl &d = *impl_;
    if (d.context == nullptr) {
        return {};
    }
    SoundData data;
    std::string error;
    if (!DecodeOggFile(platform::ToOsPath(path), data.pcm, error)) {
        return {};
    }
    const std::uint32_t id = d.nextSound++;
    d.sounds.emplace(id, std::move(data));
    return SoundHandle{id};
}

// Stores the mode and uploads the samples in the layout it needs. Channels playing the sound are
// stopped and their handles become invalid, even when the mode is the same as before.
void OpenAlSystem::SetMode(SoundHandle sound, std::uint32_t mode) {
    Impl &d = *impl_;
    auto it = d.sounds.find(sound.id);
    if (it == d.sounds.end()) {
        return;
    }
    SoundData &data = it->second;
    // Channels keep playing the buffer they started with; a new buffer needs them gone.
    for (ChannelData &channel : d.channels) {
        if (channel.used && channel.sound == sound.id) {
            Free(channel);
        }
    }
    if (data.buffer != 0) {
        alDeleteBuffers(1, &data.buffer);
        data.buffer = 0;
    }
    data.mode = mode;
    alGetError();
    alGenBuffers(1, &data.buffer);
    if (alGetError() != AL_NO_ERROR) {
        data.buffer = 0;
        return;
    }
    // OpenAL places only mono buffers in space, so a 3D sound is mixed down. So is a sound with
    // more than two channels; a stereo sound without kMode3D stays stereo.
    const bool mono = (mode & kMode3D) != 0 || data.pcm.channels != 2;
    if (mono && data.pcm.channels != 1) {
        const std::vector<std::int16_t> samples = DownmixToMono(data.pcm);
        alBufferData(data.buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), data.pcm.sampleRate);
    } else {
        alBufferData(data.buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.pcm.samples.data(),
                     static_cast<ALsizei>(data.pcm.samples.size() * sizeof(std::int16_t)), data.pcm.sampleRate);
    }
    // A failed upload leaves no buffer behind, which makes Play refuse the sound instead of
    // playing silence.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &data.buffer);
        data.buffer = 0;
    }
}

// Multiplies before dividing to keep the fraction of a second: 66150 frames at 44100 Hz give 1500
// ms. An unknown sound gives 0.
std::uint32_t OpenAlSystem::GetLengthMs(SoundHandle sound) {
    Impl &d = *impl_;
    auto it = d.sounds.find(sound.id);
    if (it == d.sounds.end() || it->second.pcm.sampleRate <= 0) {
        return 0;
    }
    const PcmData &pcm = it->second.pcm;
    return static_cast<std::uint32_t>(pcm.FrameCount() * 1000 / static_cast<std::size_t>(pcm.sampleRate));
}

void OpenAlSystem::ReleaseSound(SoundHandle sound) {
    Impl &d = *impl_;
    auto it = d.sounds.find(sound.id);
    if (it == d.sounds.end()) {
        return;
    }
    // Channels go first: OpenAL will not delete a buffer still attached to a source, and
    // SetPositionMs expects a channel's sound to exist.
    for (ChannelData &channel : d.channels) {
        if (channel.used && channel.sound == sound.id) {
            Free(channel);
        }
    }
    if (it->second.buffer != 0) {
        alDeleteBuffers(1, &it->second.buffer);
    }
    d.sounds.erase(it);
}

ChannelHandle OpenAlSystem::Play(SoundHandle sound, bool paused) {
    Impl &d = *impl_;
    auto it = d.sounds.find(sound.id);
    // When all channels are busy the new sound is refused; no playing channel is cut off for it.
    if (it == d.sounds.end() || it->second.buffer == 0 || d.freeChannels.empty()) {
        return {};
    }
    ALuint source = 0;
    alGetError();
    if (!d.freeSources.empty()) {
        source = d.freeSources.back();
        d.freeSources.pop_back();
    } else {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            return {}; // the mixer has no voice left
        }
    }
    // A channel is taken only once a source is in hand, so the failure above has nothing to give
    // back.
    const std::size_t index = d.freeChannels.back();
    d.freeChannels.pop_back();
    ChannelData &channel = d.channels[index];
    // The generation survives the reset. Starting again from 1 would let an old handle match the
    // new sound.
    const std::uint32_t generation = channel.generation;
    channel = ChannelData{};
    channel.generation = generation;
    channel.used = true;
    channel.source = source;
    channel.sound = sound.id;
    channel.is3D = (it->second.mode & kMode3D) != 0;
    channel.paused = paused;

    // The source may come from an earlier sound, so its settings are written anew.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second.buffer));
    alSourcei(source, AL_LOOPING, (it->second.mode & kModeLoop) != 0 ? AL_TRUE : AL_FALSE);
    // Relative to the listener and with no rolloff, OpenAL adds no distance effect of its own to
    // the one Apply computes.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // OpenAL's default maximum gain is 1, which would cut louder volumes off.
    alSourcef(source, AL_MAX_GAIN, kMaxGain);
    alSourcei(source, AL_SAMPLE_OFFSET, 0);
    // Comes before the start, so that the first mixed samples already have the right gain, pitch
    // and place.
    Apply(channel);
    if (!paused) {
        alSourcePlay(source);
        channel.started = true;
    }
    // The low half holds the index plus one, so that 0 can mean no channel, and the high half the
    // generation: channel 0 in generation 1 gives 0x0000000100000001.
    return ChannelHandle{(static_cast<std::uint64_t>(generation) << 32) | static_cast<std::uint64_t>(index + 1)};
}

// Turns a handle into its channel, or null if the handle is empty, out of range or from an earlier
// generation. It also frees a channel whose sound has ended, so even a plain query can release
// one.
OpenAlSystem::ChannelData *OpenAlSystem::Resolve(ChannelHandle handle) {
    Impl &d = *impl_;
    const std::uint64_t index = (handle.id & 0xFFFFFFFFu);
    if (index == 0 || index > d.channels.size()) {
        return nullptr;
    }
    ChannelData &channel = d.channels[index - 1];
    if (!channel.used || channel.generation != static_cast<std::uint32_t>(handle.id >> 32)) {
        return nullptr;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    if (channel.started && state == AL_STOPPED) {
        Free(channel); // the sound played to its end
        return nullptr;
    }
    return &channel;
}

// Returns the source and the slot for reuse. The channel must be in use, or both would enter their
// free lists twice.
void OpenAlSystem::Free(ChannelData &channel) {
    Impl &d = *impl_;
    // Rewound, the source is back in its initial state, so that its next channel does not read as ended.
    alSourceRewind(channel.source);
    // The buffer of a playing source cannot be changed, so this has to follow the rewind.
    // Detaching it lets the buffer be deleted later.
    alSourcei(channel.source, AL_BUFFER, 0);
    if (efx_) {
        // Drops the reverb send, so that no idle source keeps hold of the effect slot.
        alSource3i(channel.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    d.freeSources.push_back(channel.source);
    channel.used = false;
    channel.source = 0;
    ++channel.generation;
    if (channel.generation == 0) {
        channel.generation = 1;
    }
    // Added at the back, so the channel freed last is the next one Play hands out.
    d.freeChannels.push_back(static_cast<std::size_t>(&channel - d.channels.data()));
}

// Full gain up to the minimum distance, then minimum over distance, level beyond the maximum. With
// 2 and 20, a distance of 4 gives 0.5 and one of 100 gives 0.1.
float OpenAlSystem::InverseRolloff(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance)) {
        return 1.0f;
    }
    if (!(minDistance > 0.0f)) {
        return 0.0f;
    }
    // A maximum that is not above the minimum is ignored, and the gain keeps falling.
    const float clamped = maxDistance > minDistance ? std::min(distance, maxDistance) : distance;
    return minDistance / clamped;
}

// Falls in a straight line from 1 at the minimum distance to 0 at the maximum: with 10 and 30, a
// distance of 15 gives 0.75. The two early returns leave a divisor above zero.
float OpenAlSystem::ZoneWeight(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance)) {
        return 1.0f;
    }
    if (!(distance < maxDistance)) {
        return 0.0f;
    }
    return (maxDistance - distance) / (maxDistance - minDistance);
}

// Computes everything the source needs from the stored channel values and the listener. Limits are
// applied here rather than in the setters: a volume that is not finite mutes the channel, and such
// a pitch counts as 1.
void OpenAlSystem::Apply(ChannelData &channel) {
    Impl &d = *impl_;
    float gain = std::isfinite(channel.volume) ? std::clamp(channel.volume, 0.0f, kMaxGain) : 0.0f;
    float pitch = std::isfinite(channel.pitch) ? std::clamp(channel.pitch, 0.001f, kMaxPitch) : 1.0f;
    // OpenAL's relative frame: x right, y up, -z ahead.
    Vec3 placed{0.0f, 0.0f, 0.0f};
    if (channel.is3D) {
        const float level = std::isfinite(channel.level3D) ? std::clamp(channel.level3D, 0.0f, 1.0f) : 0.0f;
        const Vec3 offset = Sub(channel.position, d.listenerPosition);
        const float distance = Length(offset);
        // Moves from no attenuation to the full one with the level: level 0.5 and a rolloff of 0.2
        // give a factor of 0.6.
        gain *= (1.0f - level) + level * InverseRolloff(distance, channel.minDistance, channel.maxDistance);
        // A sound at the listener's own position has no direction and is placed straight ahead,
        // which also avoids a division by zero.
        Vec3 direction{0.0f, 0.0f, -1.0f};
        if (distance > 1e-6f && std::isfinite(distance)) {
            const Vec3 unit = Scale(offset, 1.0f / distance);
            // Projects the direction onto the listener's axes. Its length stays 1, as the distance
            // is already in the gain.
            direction = {Dot(unit, d.listenerRight), Dot(unit, d.listenerUp), -Dot(unit, d.listenerForward)};
            // Doppler: speeds along the line between the two, each kept below the speed of sound.
            const float listenerTowards =
                std::clamp(Dot(d.listenerVelocity, unit), -0.9f * kSpeedOfSound, 0.9f * kSpeedOfSound);
            // The unit vector points from the listener to the source, so the sign is turned to
            // make an approaching source positive.
            const float sourceTowards =
                std::clamp(-Dot(channel.velocity, unit), -0.9f * kSpeedOfSound, 0.9f * kSpeedOfSound);
            // A source approaching at 34 units per second raises the pitch by 340 / 306, about
            // 1.11. The clamps above keep the divisor at a tenth of the speed of sound or more.
            const float doppler = (kSpeedOfSound + listenerTowards) / (kSpeedOfSound - sourceTowards);
            if (std::isfinite(doppler)) {
                pitch = std::clamp(pitch * (1.0f + level * (doppler - 1.0f)), 0.001f, kMaxPitch);
            }
        }
        // Slides from straight ahead at level 0 to the true direction at level 1: a source on the
        // right at level 0.5 lands at (0.5, 0, -0.5).
        placed = {level * direction.x, level * direction.y, level * direction.z - (1.0f - level)};
    }
    alSourcef(channel.source, AL_GAIN, gain);
    alSourcef(channel.source, AL_PITCH, pitch);
    alSource3f(channel.source, AL_POSITION, placed.x, placed.y, placed.z);
    if (efx_) {
        // Wet acts as a switch here: above 0 the source feeds the reverb slot, otherwise the send
        // is disconnected.
        const bool wet = channel.wet > 0.0f;
        alSource3i(channel.source, AL_AUXILIARY_SEND_FILTER, wet ? static_cast<ALint>(d.slot) : AL_EFFECTSLOT_NULL, 0,
                   AL_FILTER_NULL);
    }
}

bool OpenAlSystem::IsChannelValid(ChannelHandle channel) {
    return Resolve(channel) != nullptr;
}

// Like the other channel setters, does nothing for a handle that no longer resolves.
void OpenAlSystem::SetVolume(ChannelHandle handle, float volume) {
    if (ChannelData *channel = Resolve(handle)) {
        channel->volume = volume;
        Apply(*channel);
    }
}

void OpenAlSystem::SetPitch(ChannelHandle handle, float pitch) {
    if (ChannelData *channel = Resolve(handle)) {
        channel->pitch = pitch;
        Apply(*channel);
    }
}

void OpenAlSystem::Set3DMinMaxDistance(ChannelHandle handle, float minDistance, float maxDistance) {
    if (ChannelData *channel = Resolve(handle)) {
        channel->minDistance = minDistance;
        channel->maxDistance = maxDistance;
        Apply(*channel);
    }
}

// A position that is not finite rejects the whole call, but such a velocity is only replaced by
// zero, so the sound still moves.
void OpenAlSystem::Set3DAttributes(ChannelHandle handle, const Vec3 &position, const Vec3 &velocity) {
    ChannelData *channel = Resolve(handle);
    if (channel == nullptr || !Finite(position)) {
        return;
    }
    channel->position = position;
    channel->velocity = Finite(velocity) ? velocity : Vec3{};
    Apply(*channel);
}

void OpenAlSystem::Set3DLevel(ChannelHandle handle, float level) {
    if (ChannelData *channel = Resolve(handle)) {
        channel->level3D = level;
        Apply(*channel);
    }
}

// There is a single reverb slot, so instances other than 0 are ignored.
void OpenAlSystem::SetReverbWet(ChannelHandle handle, int instance, float wet) {
    if (instance != 0) {
        return;
    }
    if (ChannelData *channel = Resolve(handle)) {
        channel->wet = wet;
        Apply(*channel);
    }
}

// Acts on the source's real state, so repeating a call does no harm: OpenAL would restart a source
// that is told to play while playing.
void OpenAlSystem::SetPaused(ChannelHandle handle, bool paused) {
    ChannelData *channel = Resolve(handle);
    if (channel == nullptr) {
        return;
    }
    channel->paused = paused;
    ALint state = AL_INITIAL;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
        alSourcePause(channel->source);
    } else if (!paused && (state == AL_INITIAL || state == AL_PAUSED)) {
        alSourcePlay(channel->source);
        channel->started = true;
    }
}

void OpenAlSystem::Stop(ChannelHandle handle) {
    if (ChannelData *channel = Resolve(handle)) {
        Free(*channel);
    }
}

void OpenAlSystem::SetPositionMs(ChannelHandle handle, std::uint32_t milliseconds) {
    ChannelData *channel = Resolve(handle);
    if (channel == nullptr) {
        return;
    }
    // at() finds the sound because ReleaseSound frees its channels before erasing it.
    const PcmData &pcm = impl_->sounds.at(channel->sound).pcm;
    const std::size_t frames = pcm.FrameCount();
    if (frames == 0) {
        return;
    }
    // Computed in 64 bits, then wrapped at the end: 5000 ms in a 2 s sound at 44100 Hz is frame
    // 220500 of 88200, which lands on frame 44100.
    const std::size_t frame =
        static_cast<std::size_t>(std::uint64_t{milliseconds} * static_cast<std::uint64_t>(pcm.sampleRate) / 1000) %
        frames;
    alSourcei(channel->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

// Works without reverb support too; the zone is then stored but not heard. Until it gets a range,
// a new zone reaches no further than its own centre.
ReverbHandle OpenAlSystem::CreateReverb3D() {
    Impl &d = *impl_;
    if (d.context == nullptr) {
        return {};
    }
    const std::uint32_t id = d.nextReverb++;
    d.reverbs.emplace(id, ReverbData{});
    return ReverbHandle{id};
}

// Only stores the values; they are heard after the next Update.
void OpenAlSystem::SetReverbProperties(ReverbHandle reverb, const ReverbProperties &properties) {
    auto it = impl_->reverbs.find(reverb.id);
    if (it != impl_->reverbs.end()) {
        it->second.properties = properties;
    }
}

void OpenAlSystem::SetReverb3DAttributes(ReverbHandle reverb, const Vec3 &centre, float minDistance,
                                         float maxDistance) {
    auto it = impl_->reverbs.find(reverb.id);
    if (it != impl_->reverbs.end() && Finite(centre)) {
        it->second.centre = centre;
        it->second.minDistance = minDistance;
        it->second.maxDistance = maxDistance;
    }
}

void OpenAlSystem::ReleaseReverb(ReverbHandle reverb) {
    impl_->reverbs.erase(reverb.id);
}

// Averages the zones around the listener, weighted by ZoneWeight, because one effect slot serves
// all channels. It runs on each Update, so that walking between zones changes the reverb
// gradually.
void OpenAlSystem::BlendReverbZones() {
    Impl &d = *impl_;
    if (!efx_) {
        return;
    }
    float total = 0.0f;
    EfxReverb blend{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (const auto &[id, zone] : d.reverbs) {
        const float weight =
            ZoneWeight(Length(Sub(d.listenerPosition, zone.centre)), zone.minDistance, zone.maxDistance);
        if (!(weight > 0.0f)) {
            continue;
        }
        const EfxReverb r = ToEfx(zone.properties);
        total += weight;
        blend.density += weight * r.density;
        blend.diffusion += weight * r.diffusion;
        blend.gain += weight * r.gain;
        blend.gainHF += weight * r.gainHF;
        blend.gainLF += weight * r.gainLF;
        blend.decayTime += weight * r.decayTime;
        blend.decayHFRatio += weight * r.decayHFRatio;
        blend.reflectionsGain += weight * r.reflectionsGain;
        blend.reflectionsDelay += weight * r.reflectionsDelay;
        blend.lateReverbGain += weight * r.lateReverbGain;
        blend.lateReverbDelay += weight * r.lateReverbDelay;
        blend.hfReference += weight * r.hfReference;
        blend.lfReference += weight * r.lfReference;
    }
    // Outside all zones only the slot is muted, and the effect keeps its last values.
    if (!(total > 0.0f)) {
        d.efx.slotf(d.slot, AL_EFFECTSLOT_GAIN, 0.0f);
        return;
    }
    // Turns the sums into averages: a zone of weight 1 with 1 s decay and one of weight 0.5 with 4
    // s give (1 + 2) / 1.5 = 2 s.
    const float s = 1.0f / total;
    const ALuint e = d.effect;
    if (d.eaxReverb) {
        d.efx.effectf(e, AL_EAXREVERB_DENSITY, blend.density * s);
        d.efx.effectf(e, AL_EAXREVERB_DIFFUSION, blend.diffusion * s);
        d.efx.effectf(e, AL_EAXREVERB_GAIN, blend.gain * s);
        d.efx.effectf(e, AL_EAXREVERB_GAINHF, blend.gainHF * s);
        d.efx.effectf(e, AL_EAXREVERB_GAINLF, blend.gainLF * s);
        d.efx.effectf(e, AL_EAXREVERB_DECAY_TIME, blend.decayTime * s);
        d.efx.effectf(e, AL_EAXREVERB_DECAY_HFRATIO, blend.decayHFRatio * s);
        d.efx.effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, blend.reflectionsGain * s);
        d.efx.effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, blend.reflectionsDelay * s);
        d.efx.effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, blend.lateReverbGain * s);
        d.efx.effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, blend.lateReverbDelay * s);
        d.efx.effectf(e, AL_EAXREVERB_HFREFERENCE, blend.hfReference * s);
        d.efx.effectf(e, AL_EAXREVERB_LFREFERENCE, blend.lfReference * s);
    } else {
        // The standard reverb has no low-frequency gain and no reference frequencies, so those
        // three values are not written.
        d.efx.effectf(e, AL_REVERB_DENSITY, blend.density * s);
        d.efx.effectf(e, AL_REVERB_DIFFUSION, blend.diffusion * s);
        d.efx.effectf(e, AL_REVERB_GAIN, blend.gain * s);
        d.efx.effectf(e, AL_REVERB_GAINHF, blend.gainHF * s);
        d.efx.effectf(e, AL_REVERB_DECAY_TIME, blend.decayTime * s);
        d.efx.effectf(e, AL_REVERB_DECAY_HFRATIO, blend.decayHFRatio * s);
        d.efx.effectf(e, AL_REVERB_REFLECTIONS_GAIN, blend.reflectionsGain * s);
        d.efx.effectf(e, AL_REVERB_REFLECTIONS_DELAY, blend.reflectionsDelay * s);
        d.efx.effectf(e, AL_REVERB_LATE_REVERB_GAIN, blend.lateReverbGain * s);
        d.efx.effectf(e, AL_REVERB_LATE_REVERB_DELAY, blend.lateReverbDelay * s);
    }
    // The slot takes a copy of the effect when the effect is attached.
    d.efx.sloti(d.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(e));
    // The averages alone would not fade at the edge of a zone, so the slot gain does it: a single
    // zone of weight 0.25 plays at a quarter, and overlapping zones stop at 1.
    d.efx.slotf(d.slot, AL_EFFECTSLOT_GAIN, std::min(total, 1.0f));
}

// Takes listener 0 only. The change reaches the 3D channels at their next Apply, at the latest in
// Update.
void OpenAlSystem::Set3DListenerAttributes(int listener, const Vec3 &position, const Vec3 &velocity,
                                           const Vec3 &forward, const Vec3 &up) {
    Impl &d = *impl_;
    if (listener != 0 || !Finite(position)) {
        return;
    }
    d.listenerPosition = position;
    d.listenerVelocity = Finite(velocity) ? velocity : Vec3{};
    Vec3 f = forward;
    Vec3 u = up;
    // Position and velocity are already stored by now, so a bad orientation costs only the turn.
    if (!Finite(f) || !Finite(u) || !Normalise(f)) {
        return;
    }
    // Right = forward x up, as OpenAL takes it; the engine's right vector (minus x when unrotated) agrees.
    Vec3 r = Cross(f, u);
    // Parallel forward and up vectors have a zero cross product. The old axes are then kept
    // together, as a mix of old and new would not be perpendicular.
    if (!Normalise(r)) {
        return;
    }
    d.listenerForward = f;
    d.listenerRight = r;
    // Up is computed again from the other two, which makes it perpendicular and of length 1 even
    // when the given one leans.
    d.listenerUp = Cross(r, f);
}

} // namespace audio
