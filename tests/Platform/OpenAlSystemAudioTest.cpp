// The OpenAL audio layer on the loopback device: every test renders real samples and measures them.
#include "EngineLib/Audio/SoundSystem.h"
#include "Platform/OpenAlSystem.h"
#include "tests/support/AudioSignal.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

namespace {

using testing_support::AudioFixture;
using testing_support::LoopbackAudio;
using testing_support::RenderSeconds;
using testing_support::Rms;
using testing_support::StereoSignal;
using testing_support::ZeroCrossingFrequency;

constexpr audio::Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr audio::Vec3 kUp{0.0f, 1.0f, 0.0f};
// The engine's right of an unrotated object is minus x.
constexpr audio::Vec3 kRight{-1.0f, 0.0f, 0.0f};

// GoogleTest builds a new fixture object for each test, so audio_ with its sounds, channels and
// listener does not carry over from one test to the next.
class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test measures a device
        // that did not open.
        ASSERT_TRUE(audio_.ready) << "the loopback device did not open";
        system().Set3DListenerAttributes(0, {}, {}, kForward, kUp);
    }
    audio::OpenAlSystem &system() { return audio_.system; }

    // The mode is set on the sound before a channel is made from it. A failed load is reported
    // with EXPECT, because ASSERT can only be used in functions returning void; the caller then
    // goes on with an empty handle.
    audio::SoundHandle Load(const std::string &name, std::uint32_t mode) {
        const audio::SoundHandle sound = system().CreateSound(AudioFixture(name));
        EXPECT_TRUE(sound) << name;
        system().SetMode(sound, mode);
        return sound;
    }
    // A 3D channel at the position with inverse roll-off from min to max, fully placed.
    audio::ChannelHandle Play3D(audio::SoundHandle sound, const audio::Vec3 &position, float minDistance = 1.0f,
                                float maxDistance = 1000.0f) {
        // Starts paused so that distances, position and 3D level are in place before the first
        // sample is rendered. Otherwise the beginning of the sound could be heard unplaced and
        // would spoil the measurement.
        const audio::ChannelHandle channel = system().Play(sound, true);
        system().Set3DMinMaxDistance(channel, minDistance, maxDistance);
        system().Set3DAttributes(channel, position, {});
        system().Set3DLevel(channel, 1.0f);
        system().SetPaused(channel, false);
        return channel;
    }

    LoopbackAudio audio_;
};

TEST_F(OpenAlLoopback, ASourceToTheListenersRightIsLouderInTheRightChannel) {
    const audio::SoundHandle tone = Load("Tone1k", SoundSystem::kMode3D);
    struct Case {
        const char *label;
        audio::Vec3 position;
        bool rightLouder;
    };
    // kRight.x is -1, so the source at the right stands at x = -2 and the one at the left at x =
    // 2.
    const Case cases[] = {
        {"at the right", {2.0f * kRight.x, 0.0f, 0.0f}, true},
        {"at the left", {-2.0f * kRight.x, 0.0f, 0.0f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const audio::ChannelHandle channel = Play3D(tone, c.position);
        // The first 0.05 s are left out, so the start of the sound does not count towards the
        // level.
        const StereoSignal signal = RenderSeconds(system(), 0.3f).Slice(0.05f, 0.3f);
        const float left = Rms(signal.left);
        const float right = Rms(signal.right);
        // Makes sure there is a real signal before the two sides are compared with each other.
        EXPECT_GT(left + right, 0.05f);
        std::cout << c.label << ": left " << left << ", right " << right << '\n';
        if (c.rightLouder) {
            EXPECT_GT(right, 2.0f * left) << left << " / " << right;
        } else {
            EXPECT_GT(left, 2.0f * right) << left << " / " << right;
        }
        system().Stop(channel);
    }

    // Turning the listener round swaps the sides.
    system().Set3DListenerAttributes(0, {}, {}, {0.0f, 0.0f, -1.0f}, kUp);
    const audio::ChannelHandle channel = Play3D(tone, {2.0f * kRight.x, 0.0f, 0.0f});
    const StereoSignal turned = RenderSeconds(system(), 0.3f).Slice(0.05f, 0.3f);
    EXPECT_GT(Rms(turned.left), 2.0f * Rms(turned.right));
    system().Stop(channel);
}

TEST_F(OpenAlLoopback, TheLevelFallsWithDistancePastTheMinimumAsInverseRollOff) {
    const audio::SoundHandle tone = Load("Tone1k", SoundSystem::kMode3D);
    // Plays the tone straight ahead with minimum 2 and maximum 20 and returns its level. The
    // channel is stopped before the next call, so levels of different distances never add up.
    const auto levelAt = [&](float distance) {
        const audio::ChannelHandle channel = Play3D(tone, {0.0f, 0.0f, distance}, 2.0f, 20.0f);
        const float rms = Rms(RenderSeconds(system(), 0.3f).Slice(0.05f, 0.3f).Mono());
        system().Stop(channel);
        return rms;
    };
    // Distance 1 lies inside the minimum of 2, where nothing is attenuated. Dividing by this level
    // makes the results independent of how loud the file is.
    const float reference = levelAt(1.0f);
    ASSERT_GT(reference, 0.05f);
    struct Case {
        float distance;
        float expected; // relative to the level inside the minimum distance
    };
    // The expected ratio is the minimum divided by the distance, with the distance held between 2
    // and 20: at 8 it is 2 / 8 = 0.25. Past the maximum it stays at 2 / 20 = 0.1, which is why 40
    // and 80 give the same value.
    const Case cases[] = {{2.0f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.25f}, {16.0f, 0.125f}, {40.0f, 0.1f}, {80.0f, 0.1f}};
    for (const Case &c : cases) {
        const float ratio = levelAt(c.distance) / reference;
        std::cout << "at " << c.distance << ": " << ratio << " of the level inside the minimum\n";
        EXPECT_NEAR(ratio, c.expected, 0.05f * c.expected) << "at " << c.distance;
    }
}

TEST_F(OpenAlLoopback, PitchTwoDoublesTheFrequencyAndHalvesTheLength) {
    const audio::SoundHandle tone = Load("Tone1k", SoundSystem::kMode2D);
    const audio::ChannelHandle normal = system().Play(tone, false);
    const float base = ZeroCrossingFrequency(RenderSeconds(system(), 0.3f).Slice(0.02f, 0.3f).left, 48000);
    system().Stop(normal);
    EXPECT_NEAR(base, 1000.0f, 15.0f);

    // The pitch is set while the channel is paused. If part of the sound played at normal pitch
    // first, it would end later than the 0.5 s checked below.
    const audio::ChannelHandle fast = system().Play(tone, true);
    system().SetPitch(fast, 2.0f);
    system().SetPaused(fast, false);
    const StereoSignal signal = RenderSeconds(system(), 0.6f);
    const float doubled = ZeroCrossingFrequency(signal.Slice(0.02f, 0.4f).left, 48000);
    std::cout << "pitch 1: " << base << " Hz, pitch 2: " << doubled << " Hz\n";
    EXPECT_NEAR(doubled, 2.0f * base, 30.0f);
    // The slice begins 0.02 s after the expected end and would still hold the tone if the pitch
    // had changed the frequency but not the length.
    EXPECT_LT(Rms(signal.Slice(0.52f, 0.6f).left), 1e-4f) << "a 1 s sound at pitch 2 is over after 0.5 s";
    system().Update();
    EXPECT_FALSE(system().IsChannelValid(fast));
}

TEST_F(OpenAlLoopback, MovingSourcesAndListenersShiftThePitchAsDopplerSays) {
    const audio::SoundHandle tone = Load("L_Tone1k", SoundSystem::kMode3DLoop);
    // Play3D places the source with zero velocity, so the attributes are set a second time with
    // the same position and the wanted velocity. Nothing is rendered in between, so the whole
    // measured signal has the shift.
    const auto frequencyWith = [&](const audio::Vec3 &sourceVelocity, const audio::Vec3 &listenerVelocity) {
        system().Set3DListenerAttributes(0, {}, listenerVelocity, kForward, kUp);
        const audio::ChannelHandle channel = Play3D(tone, {0.0f, 0.0f, 10.0f}, 1.0f, 1000.0f);
        system().Set3DAttributes(channel, {0.0f, 0.0f, 10.0f}, sourceVelocity);
        const float frequency = ZeroCrossingFrequency(RenderSeconds(system(), 0.4f).Slice(0.05f, 0.4f).Mono(), 48000);
        system().Stop(channel);
        return frequency;
    };
    // The shifts are checked as ratios to this frequency, so the exact pitch of the file does not
    // matter.
    const float still = frequencyWith({}, {});
    // The speed of sound is 340 units per second.
    EXPECT_NEAR(frequencyWith({0.0f, 0.0f, -34.0f}, {}) / still, 340.0f / 306.0f, 0.01f) << "source approaching";
    // The source is ahead on plus z, so a velocity of 34 along z takes it away: 340 / (340 + 34)
    // is about 0.91. For an approaching source the 34 is subtracted, 340 / 306, about 1.11. A
    // moving listener changes the numerator instead: (340 + 34) / 340 = 1.1.
    EXPECT_NEAR(frequencyWith({0.0f, 0.0f, 34.0f}, {}) / still, 340.0f / 374.0f, 0.01f) << "source leaving";
    EXPECT_NEAR(frequencyWith({}, {0.0f, 0.0f, 34.0f}) / still, 374.0f / 340.0f, 0.01f) << "listener approaching";
    EXPECT_NEAR(frequencyWith({5.0f, 0.0f, 0.0f}, {}) / still, 1.0f, 0.01f) << "moving across the line: no shift";
}

TEST_F(OpenAlLoopback, PauseKeepsThePlayPosition) {
    // 500 Hz for 0.4 s, then 1500 Hz for 0.4 s.
    const audio::SoundHandle twoTone = Load("TwoTone", SoundSystem::kMode2D);
    const audio::ChannelHandle channel = system().Play(twoTone, false);
    EXPECT_NEAR(ZeroCrossingFrequency(RenderSeconds(system(), 0.2f).Slice(0.02f, 0.2f).left, 48000), 500.0f, 25.0f);
    system().SetPaused(channel, true);
    // Half a second passes while paused. Had the position run on, the sound would be at 0.7 s, and
    // the first slice after resuming would hold the high tone and not the low one.
    EXPECT_LT(Rms(RenderSeconds(system(), 0.5f).Slice(0.02f, 0.5f).left), 1e-4f) << "silent while paused";
    EXPECT_TRUE(system().IsChannelValid(channel));
    system().SetPaused(channel, false);
    // From 0.2 s on: the low tone goes on for 0.2 s more, then the high one follows.
    const StereoSignal resumed = RenderSeconds(system(), 0.4f);
    // The tone changes 0.2 s into this signal. The two slices stop 0.03 s before that point and
    // start 0.03 s after it, so neither mixes both frequencies.
    EXPECT_NEAR(ZeroCrossingFrequency(resumed.Slice(0.02f, 0.17f).left, 48000), 500.0f, 25.0f);
    EXPECT_NEAR(ZeroCrossingFrequency(resumed.Slice(0.23f, 0.38f).left, 48000), 1500.0f, 40.0f);

    // A rewind to a position plays from there.
    system().SetPositionMs(channel, 500);
    EXPECT_NEAR(ZeroCrossingFrequency(RenderSeconds(system(), 0.15f).Slice(0.02f, 0.15f).left, 48000), 1500.0f, 40.0f);
    system().SetPositionMs(channel, 0);
    EXPECT_NEAR(ZeroCrossingFrequency(RenderSeconds(system(), 0.15f).Slice(0.02f, 0.15f).left, 48000), 500.0f, 25.0f);
}

TEST_F(OpenAlLoopback, AReverbZoneAddsATailInsideItsMinimumRadiusAndNoneBeyondItsMaximum) {
    ASSERT_TRUE(system().HasReverb());
    // 50 ms of noise followed by silence.
    const audio::SoundHandle burst = Load("Burst", SoundSystem::kMode2D);
    const audio::ReverbHandle zone = system().CreateReverb3D();
    system().SetReverbProperties(zone, SoundSystem::GetReverbPreset(5)); // Stone room: 2.3 s decay
    system().SetReverb3DAttributes(zone, {0.0f, 0.0f, 0.0f}, 5.0f, 10.0f);

    // Plays one burst with the listener at the given place and returns two levels: the burst
    // itself in the first 0.05 s, and the tail from 0.15 to 0.6 s. The burst is over by then, so
    // whatever the second slice holds is reverb. The listener is moved and Update called before
    // the channel starts, so no part of the burst is rendered for the earlier place.
    const auto tailAt = [&](const audio::Vec3 &listener, bool dry) {
        system().Set3DListenerAttributes(0, listener, {}, kForward, kUp);
        system().Update();
        const audio::ChannelHandle channel = system().Play(burst, true);
        // Done while the channel is still paused, since any part of the burst that reached the
        // reverb would leave a tail.
        if (dry) {
            system().SetReverbWet(channel, 0, 0.0f);
        }
        system().SetPaused(channel, false);
        const StereoSignal signal = RenderSeconds(system(), 0.7f);
        // Let the tail die away before the next burst.
        RenderSeconds(system(), 4.0f);
        system().Update();
        return std::pair{Rms(signal.Slice(0.0f, 0.05f).Mono()), Rms(signal.Slice(0.15f, 0.6f).Mono())};
    };
    const auto [directDry, dry] = tailAt({1.0f, 0.0f, 0.0f}, true);
    const auto [directInside, inside] = tailAt({1.0f, 0.0f, 0.0f}, false);
    // At 7.5 the listener is midway between the radii: (10 - 7.5) / (10 - 5) = 0.5 of the reverb
    // is left.
    const auto [directHalf, halfway] = tailAt({7.5f, 0.0f, 0.0f}, false);
    const auto [directBeyond, beyond] = tailAt({12.0f, 0.0f, 0.0f}, false);

    EXPECT_GT(directInside, 0.05f);
    std::cout << "burst " << directInside << ", tail inside " << inside << ", half way " << halfway << ", beyond "
              << beyond << ", dry " << dry << '\n';
    EXPECT_GT(inside, 0.01f * directInside) << "a tail well after the burst ended";
    EXPECT_NEAR(halfway / inside, 0.5f, 0.15f) << "half way from min to max: half the reverb";
    EXPECT_LT(beyond, 1e-4f) << "no tail beyond the maximum radius";
    EXPECT_LT(dry, 1e-4f) << "a channel kept out of the reverb has no tail";
    // Only the reverb depends on the listener's place. The burst is a 2D sound, so its direct
    // level must not change with the distance.
    EXPECT_NEAR(directBeyond, directInside, 0.05f * directInside) << "the direct sound is the same everywhere";

    system().ReleaseReverb(zone);
    // Uses the place where the zone was heard in full, so silence here can only come from the
    // release.
    const auto [directGone, gone] = tailAt({1.0f, 0.0f, 0.0f}, false);
    EXPECT_LT(gone, 1e-4f) << "a released zone adds nothing";
}

TEST_F(OpenAlLoopback, VolumeScalesTheLevelAboveOneTooAndLevelZeroPlaysA3DSoundCentred) {
    const audio::SoundHandle tone = Load("Tone1k", SoundSystem::kMode2D);
    // Sets the volume before the channel is let go, so the measured slice has one steady level.
    const auto levelWith = [&](float volume) {
        const audio::ChannelHandle channel = system().Play(tone, true);
        system().SetVolume(channel, volume);
        system().SetPaused(channel, false);
        const float rms = Rms(RenderSeconds(system(), 0.2f).Slice(0.02f, 0.2f).left);
        system().Stop(channel);
        return rms;
    };
    const float unit = levelWith(1.0f);
    EXPECT_NEAR(levelWith(0.5f) / unit, 0.5f, 0.02f);
    EXPECT_NEAR(levelWith(2.0f) / unit, 2.0f, 0.08f);
    // A gain of -1 that merely inverted the wave would measure as loud as volume 1. A level near
    // zero shows that negative volumes, down to minus infinity, count as silence.
    EXPECT_LT(levelWith(-1.0f), 1e-5f);
    EXPECT_LT(levelWith(-INFINITY), 1e-5f);

    // Level 0: neither panned nor attenuated, wherever the source is.
    const audio::SoundHandle tone3D = Load("Tone1k", SoundSystem::kMode3D);
    const audio::ChannelHandle channel = Play3D(tone3D, {8.0f * kRight.x, 0.0f, 0.0f}, 1.0f, 100.0f);
    // The level is switched on the playing channel. Both renders together take 0.6 s, so the 1 s
    // tone does not run out before the second is measured.
    system().Set3DLevel(channel, 0.0f);
    const StereoSignal centred = RenderSeconds(system(), 0.3f).Slice(0.05f, 0.3f);
    EXPECT_NEAR(Rms(centred.left) / Rms(centred.right), 1.0f, 0.05f);
    system().Set3DLevel(channel, 1.0f);
    const StereoSignal placed = RenderSeconds(system(), 0.3f).Slice(0.05f, 0.3f);
    // With a minimum of 1 and a distance of 8, roll-off alone gives 1 / 8 = 0.125, well below the
    // limit of 0.3.
    EXPECT_LT(Rms(placed.Mono()), 0.3f * Rms(centred.Mono())) << "fully placed: one eighth of the level";
}

TEST_F(OpenAlLoopback, OnceSoundsEndAndGoStaleWhileLoopsGoOn) {
    const audio::SoundHandle once = Load("Tone1k", SoundSystem::kMode2D);
    const audio::SoundHandle loop = Load("L_Tone1k", SoundSystem::kMode2DLoop);
    const audio::ChannelHandle onceChannel = system().Play(once, false);
    const audio::ChannelHandle loopChannel = system().Play(loop, false);
    // 2.5 s outlast the 1 s tone, and the loop has to pass its end twice to be still sounding.
    RenderSeconds(system(), 2.5f);
    system().Update();
    EXPECT_FALSE(system().IsChannelValid(onceChannel));
    EXPECT_TRUE(system().IsChannelValid(loopChannel));
    EXPECT_GT(Rms(RenderSeconds(system(), 0.2f).left), 0.05f) << "the loop still sounds";

    // Every operation on the stale handle does nothing; a new channel does not answer to it.
    const audio::ChannelHandle newer = system().Play(once, false);
    system().SetVolume(onceChannel, 0.0f);
    system().SetPaused(onceChannel, true);
    system().Stop(onceChannel);
    EXPECT_TRUE(system().IsChannelValid(newer));
    system().Stop(loopChannel);
    EXPECT_FALSE(system().IsChannelValid(loopChannel));
    system().Stop(newer);
    // Nothing is left playing: the loop and the newer channel are both stopped, and the first one
    // ended by itself.
    EXPECT_LT(Rms(RenderSeconds(system(), 0.1f).Slice(0.02f, 0.1f).left), 1e-5f);

    EXPECT_EQ(system().GetLengthMs(once), 1000u);
    // The loop's channel was stopped earlier, so the sound is released with no channel of this
    // test still playing it.
    system().ReleaseSound(loop);
    EXPECT_FALSE(system().Play(loop, false)) << "a released sound plays nothing";
}

TEST_F(OpenAlLoopback, AThousandChannelsPlayAtOnceAndOneMoreIsRefused) {
    const audio::SoundHandle tone = Load("L_Tone1k", SoundSystem::kMode2DLoop);
    std::vector<audio::ChannelHandle> channels;
    // No samples are rendered inside this loop, so the channels start together and their equal
    // tones add up in step: 1000 times 0.001 is about the level of one channel at full volume. A
    // single channel at 0.001 would stay far below the 0.05 checked below.
    for (int i = 0; i < 1000; ++i) {
        channels.push_back(system().Play(tone, false));
        system().SetVolume(channels.back(), 0.001f);
    }
    EXPECT_TRUE(std::all_of(channels.begin(), channels.end(), [](audio::ChannelHandle c) { return bool(c); }));
    EXPECT_FALSE(system().Play(tone, false)) << "every channel is busy";
    EXPECT_GT(Rms(RenderSeconds(system(), 0.1f).left), 0.05f);
    system().Stop(channels[10]);
    // The place is free as soon as Stop returns; no Update is needed in between.
    EXPECT_TRUE(system().Play(tone, false)) << "a stopped channel is free again";
}

TEST_F(OpenAlLoopback, FilesThatAreNotSoundsGiveEmptyHandlesThatPlayNothing) {
    testing_support::TempDir dir;
    const std::string broken = dir.Write("Broken.ogg", "OggS but not really a vorbis stream").string();
    const std::string empty = dir.Write("Empty.ogg", "").string();
    std::string truncated = testing_support::ReadFileBytes(AudioFixture("Noise2s"));
    // Half of the bytes leaves the beginning of the file intact, so part of the sound can still be
    // decoded.
    truncated.resize(truncated.size() / 2);
    const std::string cut = dir.Write("Cut.ogg", truncated).string();
    for (const std::string &path : {broken, empty, (dir.Path() / "Missing.ogg").string()}) {
        SCOPED_TRACE(path);
        const audio::SoundHandle sound = system().CreateSound(path);
        // A failed load gives a handle that tests false. The calls below accept it without effect:
        // the length is 0 and Play gives back an empty channel.
        EXPECT_FALSE(sound);
        system().SetMode(sound, SoundSystem::kMode3D);
        EXPECT_EQ(system().GetLengthMs(sound), 0u);
        EXPECT_FALSE(system().Play(sound, false));
    }
    // A file cut short keeps what could be decoded.
    const audio::SoundHandle partial = system().CreateSound(cut);
    ASSERT_TRUE(partial);
    system().SetMode(partial, SoundSystem::kMode2D);
    EXPECT_GT(system().GetLengthMs(partial), 100u);
    // The uncut file lasts 2 s, so the length must be that of the decoded part and not that of the
    // whole sound.
    EXPECT_LT(system().GetLengthMs(partial), 2000u);
    EXPECT_TRUE(system().Play(partial, false));
}

// Builds its own system and not the loopback fixture, because the silent output is chosen in the
// constructor. There is nothing to measure here, so the test looks at handles and state only.
TEST(OpenAlSilentOutput, OpensWithoutADeviceAndPlaysInSilence) {
    audio::OpenAlSystem system(audio::OpenAlSystem::Output::Silent);
    EXPECT_GE(system.GetDriverCount(), 1);
    ASSERT_TRUE(system.Init(1000));
    EXPECT_TRUE(system.IsSilent());
    const audio::SoundHandle tone = system.CreateSound(AudioFixture("Tone1k"));
    system.SetMode(tone, SoundSystem::kMode2D);
    const audio::ChannelHandle channel = system.Play(tone, false);
    EXPECT_TRUE(system.IsChannelValid(channel));
    // Update must leave a channel alone whose sound has not ended, even though nothing can be
    // heard.
    system.Update();
    EXPECT_TRUE(system.IsChannelValid(channel)) << "a 1 s sound is still playing right after it started";
}

} // namespace
