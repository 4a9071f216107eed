#pragma once
#include "Platform/OpenAlSystem.h"

#include <string>
#include <vector>

namespace testing_support {

// Path of a sound synthesised for the audio tests (tests/CMakeLists.txt lists them).
std::string AudioFixture(const std::string &name);

// Interleaved stereo samples rendered from a loopback system.
struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;
    int sampleRate = 0;

    // The samples from one time to another, in seconds (clamped to the signal).
    StereoSignal Slice(float from, float to) const;
    // Left and right added, per frame.
    std::vector<float> Mono() const;
};

StereoSignal RenderSeconds(audio::OpenAlSystem &system, float seconds);
float Rms(const std::vector<float> &samples);
// Frequency from the rate of rising zero crossings.
float ZeroCrossingFrequency(const std::vector<float> &samples, int sampleRate);

// A loopback system opened for the tests at 48 kHz with the layer's usual channel count.
class LoopbackAudio {
public:
    LoopbackAudio();
    audio::OpenAlSystem system{audio::OpenAlSystem::Output::Loopback, 48000};
    bool ready = false;
};

} // namespace testing_support
