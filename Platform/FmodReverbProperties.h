#pragma once

// The twelve reverb parameters of a reverb zone, in the sound layer's declared order. Units: milliseconds for the
// times, hertz for the frequencies, percent for ratios and mixes, decibels for the gains.
struct FMOD_REVERB_PROPERTIES {
    float DecayTime = 0.0f;
    float EarlyDelay = 0.0f;
    float LateDelay = 0.0f;
    float HFReference = 0.0f;
    float HFDecayRatio = 0.0f;
    float Diffusion = 0.0f;
    float Density = 0.0f;
    float LowShelfFrequency = 0.0f;
    float LowShelfGain = 0.0f;
    float HighCut = 0.0f;
    float EarlyLateMix = 0.0f;
    float WetLevel = 0.0f;

    bool operator==(const FMOD_REVERB_PROPERTIES &) const = default;
};
