// Ogg Vorbis files through the platform decoder. A decode that succeeds gives whole frames of a real channel
// count and rate; one that fails gives a reason and no samples.
#include "Platform/OggDecoder.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string path = fuzzing::WriteInput("Input.ogg", data, size);
    fuzzing::RunChecked("ogg", [&path] {
        audio::PcmData pcm;
        std::string error;
        if (audio::DecodeOggFile(path, pcm, error)) {
            if (pcm.channels <= 0 || pcm.sampleRate <= 0 ||
                pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0) {
                fuzzing::Fail("ogg", "a decode reported success with " + std::to_string(pcm.channels) +
                                         " channels, rate " + std::to_string(pcm.sampleRate) + " and " +
                                         std::to_string(pcm.samples.size()) + " samples");
            }
            audio::DownmixToMono(pcm);
        } else if (error.empty() || !pcm.samples.empty()) {
            fuzzing::Fail("ogg", "a failed decode gave no reason or kept samples");
        }
    });
    return 0;
}
