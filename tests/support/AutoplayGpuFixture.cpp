/*
 * Swaps the global maker of the audio layer for the length of a test and exposes the layer it
 * makes through the static Recorder.
 */
#include "tests/support/AutoplayGpuFixture.h"

#include "EngineLib/Graphics/VulkanDebugMessenger.h"

namespace testing_support {

RecordingAudioSystem *AutoplayGpuFixture::Recorder = nullptr;

std::unique_ptr<audio::AudioSystem> AutoplayGpuFixture::MakeRecorder() {
    auto system = std::make_unique<RecordingAudioSystem>();
    // Taken before ownership leaves with the return value; it must not be used once the owner
    // frees the layer.
    Recorder = system.get();
    return system;
}

void AutoplayGpuFixture::SetUp() {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
    dir_.emplace();
    savedMaker_ = SoundSystem::MakeAudioSystem;
    SoundSystem::MakeAudioSystem = &MakeRecorder;
}

void AutoplayGpuFixture::TearDown() {
    dir_.reset();
    SoundSystem::MakeAudioSystem = savedMaker_;
    Recorder = nullptr;
}

} // namespace testing_support
