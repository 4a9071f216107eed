/*
 * Renders a loopback sound system into memory and measures what came out, so that sound can be
 * checked as numbers. RenderSeconds pulls interleaved frames and splits them into two channels;
 * Slice then cuts out a stretch of time, Mono adds the channels, and Rms and ZeroCrossingFrequency
 * turn one list of samples into a level or a pitch.
 */
#include "tests/support/AudioSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testing_support {

std::string AudioFixture(const std::string &name) {
    const char *folder = std::getenv("LUMENWICK_AUDIO_FIXTURES");
    return std::string(folder != nullptr ? folder : "audio_fixtures") + "/" + name + ".ogg";
}

// Times are rounded to the nearest frame. A reversed range gives an empty signal: at 48000 Hz,
// Slice(0.5, 0.25) starts at frame 24000 and max lifts its end from 12000 to 24000. The indices
// are clamped to left alone, so right must be just as long.
StereoSignal StereoSignal::Slice(float from, float to) const {
    const auto clampIndex = [this](float seconds) {
        const long index = std::lround(seconds * static_cast<float>(sampleRate));
        return static_cast<std::size_t>(std::clamp<long>(index, 0, static_cast<long>(left.size())));
    };
    const std::size_t begin = clampIndex(from);
    const std::size_t end = std::max(begin, clampIndex(to));
    StereoSignal slice;
    slice.sampleRate = sampleRate;
    slice.left.assign(left.begin() + static_cast<long>(begin), left.begin() + static_cast<long>(end));
    slice.right.assign(right.begin() + static_cast<long>(begin), right.begin() + static_cast<long>(end));
    return slice;
}

std::vector<float> StereoSignal::Mono() const {
    std::vector<float> mono(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The sum is not halved: equal channels come out twice as loud and opposite ones cancel.
        mono[i] = left[i] + right[i];
    }
    return mono;
}

StereoSignal RenderSeconds(audio::OpenAlSystem &system, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(system.SampleRate())));
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
    system.Render(interleaved.data(), frames);
    StereoSignal signal;
    signal.sampleRate = system.SampleRate();
    signal.left.resize(static_cast<std::size_t>(frames));
    signal.right.resize(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        signal.left[static_cast<std::size_t>(i)] = interleaved[static_cast<std::size_t>(2 * i)];
        signal.right[static_cast<std::size_t>(i)] = interleaved[static_cast<std::size_t>(2 * i + 1)];
    }
    return signal;
}

float Rms(const std::vector<float> &samples) {
    if (samples.empty()) {
        return 0.0f;
    }
    // Summed in double, as a long float sum would lose small squares.
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float ZeroCrossingFrequency(const std::vector<float> &samples, int sampleRate) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // A plain tone rises through zero once per cycle, so 440 such steps in 48000 samples at
        // 48000 Hz give 440.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            ++crossings;
        }
    }
    const float seconds = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    return seconds > 0.0f ? static_cast<float>(crossings) / seconds : 0.0f;
}

LoopbackAudio::LoopbackAudio() {
    ready = system.Init(1000);
}

} // namespace testing_support
