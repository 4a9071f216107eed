#include "Platform/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace audio {

namespace {

// Sounds longer than this are refused rather than filling memory (10 minutes of 48 kHz stereo).
constexpr std::size_t kMaxSamples = std::size_t{48000} * 2 * 600;

} // namespace

bool DecodeOggFile(const std::filesystem::path &path, PcmData &pcm, std::string &error) {
    pcm = PcmData{};
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open the file";
        return false;
    }
    OggVorbis_File vorbis;
    // The file is read once from start to end, as a stream. The seeking open would look for the last page first:
    // it fails on a file cut short, and on a damaged one it can fail in a way that keeps the headers it read
    // (the library does not free them), so it is never used.
    // ov_open takes the file over; it closes it in ov_clear, but not when opening fails.
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, OV_CALLBACKS_STREAMONLY) != 0) {
        std::fclose(file);
        error = "not an Ogg Vorbis file";
        return false;
    }
    const vorbis_info *info = ov_info(&vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 384000) {
        ov_clear(&vorbis);
        error = "unsupported channel count or sample rate";
        return false;
    }
    pcm.channels = info->channels;
    pcm.sampleRate = static_cast<int>(info->rate);

    char buffer[16384];
    int section = 0;
    for (;;) {
        const long read = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section);
        if (read == 0) {
            break;
        }
        if (read == OV_HOLE) {
            continue; // a gap in the stream; decoding goes on after it
        }
        if (read < 0) {
            if (!pcm.samples.empty()) {
                break; // damaged or cut short: what was decoded so far is kept
            }
            ov_clear(&vorbis);
            pcm = PcmData{};
            error = "the stream is damaged";
            return false;
        }
        const vorbis_info *now = ov_info(&vorbis, section);
        if (now == nullptr || now->channels != pcm.channels) {
            ov_clear(&vorbis);
            pcm = PcmData{};
            error = "the channel count changes inside the file";
            return false;
        }
        const auto *samples = reinterpret_cast<const std::int16_t *>(buffer);
        pcm.samples.insert(pcm.samples.end(), samples, samples + read / 2);
        if (pcm.samples.size() > kMaxSamples) {
            ov_clear(&vorbis);
            pcm = PcmData{};
            error = "the sound is too long";
            return false;
        }
    }
    ov_clear(&vorbis);
    // Drop a partial frame so that every frame has all its channels.
    pcm.samples.resize(pcm.FrameCount() * static_cast<std::size_t>(pcm.channels));
    if (pcm.samples.empty()) {
        pcm = PcmData{};
        error = "the file holds no samples";
        return false;
    }
    return true;
}

std::vector<std::int16_t> DownmixToMono(const PcmData &pcm) {
    const std::size_t frames = pcm.FrameCount();
    std::vector<std::int16_t> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < pcm.channels; ++c) {
            sum += pcm.samples[f * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(c)];
        }
        mono[f] = static_cast<std::int16_t>(sum / pcm.channels);
    }
    return mono;
}

} // namespace audio
