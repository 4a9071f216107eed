#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audio {

// Decoded sound data: interleaved signed 16-bit samples.
struct PcmData {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int sampleRate = 0;

    std::size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes a whole Ogg Vorbis file. On failure returns false and sets error to a readable reason; pcm is then empty.
bool DecodeOggFile(const std::filesystem::path &path, PcmData &pcm, std::string &error);

// The frames averaged into one channel.
std::vector<std::int16_t> DownmixToMono(const PcmData &pcm);

} // namespace audio
