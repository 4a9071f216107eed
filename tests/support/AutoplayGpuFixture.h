#pragma once
#include "EngineLib/Audio/SoundSystem.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/StagedCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace testing_support {

// A game played headless by an autoplay script with the validation layer forced on: SetUp fails the test when the
// layer is not requested, notes the validation messages so far, puts the game on a copy of the staged content with a
// fresh save folder and makes the sound system's maker the recording layer's; TearDown drops the copy, puts the maker
// back and forgets the layer, which the sound system owned and freed.
class AutoplayGpuFixture : public testing::Test {
public:
    // The maker the fixture gives the sound system: a new recording layer, kept in Recorder.
    static std::unique_ptr<audio::AudioSystem> MakeRecorder();
    // The recording layer the game made last through MakeRecorder; null before.
    static RecordingAudioSystem *Recorder;

protected:
    void SetUp() override;
    void TearDown() override;

    std::optional<StagedCopy> dir_;
    SoundSystem::AudioSystemMaker savedMaker_ = nullptr;
    uint32_t errorsBefore_ = 0;
};

} // namespace testing_support
