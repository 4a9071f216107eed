#pragma once

namespace audio {

// The twelve parameters of a reverb, in this order everywhere (tables, files, the audio layer). Units: milliseconds
// for the times, hertz for the frequencies, percent for ratios and mixes, decibels for the gains.
struct ReverbProperties {
    float decayTime = 0.0f;         // ms
    float earlyDelay = 0.0f;        // ms, before the first reflections
    float lateDelay = 0.0f;         // ms, from the first reflections to the late reverb
    float hfReference = 0.0f;       // Hz
    float hfDecayRatio = 0.0f;      // %
    float diffusion = 0.0f;         // %
    float density = 0.0f;           // %
    float lowShelfFrequency = 0.0f; // Hz
    float lowShelfGain = 0.0f;      // dB
    float highCut = 0.0f;           // Hz
    float earlyLateMix = 0.0f;      // %, share of the late reverb
    float wetLevel = 0.0f;          // dB

    bool operator==(const ReverbProperties &) const = default;
};

} // namespace audio
