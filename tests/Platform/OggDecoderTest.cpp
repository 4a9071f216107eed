// The Ogg Vorbis decoder on whole, cut and damaged files. The damaged fixtures are inputs that once made the
// decoder keep what the library had allocated for them; the sanitizer's leak check at exit fails such a test.
#include "Platform/OggDecoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string AudioFixture(const std::string &name) {
    return std::string(std::getenv("LUMENWICK_AUDIO_FIXTURES")) + "/" + name;
}

std::string Fixture(const std::string &relative) {
    return std::string(std::getenv("LUMENWICK_FIXTURES")) + "/" + relative;
}

TEST(OggDecoder, DecodesAWholeFileAndWhatACutFileHolds) {
    audio::PcmData whole;
    std::string error;
    ASSERT_TRUE(audio::DecodeOggFile(AudioFixture("Noise2s.ogg"), whole, error)) << error;
    EXPECT_EQ(whole.channels, 1);
    EXPECT_EQ(whole.sampleRate, 48000);
    EXPECT_EQ(whole.FrameCount(), 96000u);

    // Cut inside the third of its four audio pages: the frames of the whole pages before the cut.
    const std::string bytes = testing_support::ReadFileBytes(AudioFixture("Noise2s.ogg"));
    ASSERT_GT(bytes.size(), 14000u);
    testing_support::TempDir dir;
    audio::PcmData cut;
    ASSERT_TRUE(audio::DecodeOggFile(dir.Write("Cut.ogg", bytes.substr(0, 14000)), cut, error)) << error;
    EXPECT_EQ(cut.channels, 1);
    EXPECT_GT(cut.FrameCount(), 0u);
    EXPECT_LT(cut.FrameCount(), whole.FrameCount());
    for (std::size_t i = 0; i < cut.samples.size(); ++i) {
        ASSERT_EQ(cut.samples[i], whole.samples[i]) << "sample " << i;
    }
}

TEST(OggDecoder, DamagedFilesGiveWholeFramesOrAReasonAndKeepNothing) {
    // A chained file whose pages of three streams are interleaved and damaged.
    for (const char *name : {"ogg/DamagedChain.ogg"}) {
        SCOPED_TRACE(name);
        audio::PcmData pcm;
        std::string error;
        if (audio::DecodeOggFile(Fixture(name), pcm, error)) {
            EXPECT_GT(pcm.channels, 0);
            EXPECT_GT(pcm.sampleRate, 0);
            EXPECT_EQ(pcm.samples.size() % static_cast<std::size_t>(pcm.channels), 0u);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(pcm.samples.empty());
        }
    }
}

TEST(OggDecoder, FilesThatAreNoOggVorbisAreRefusedWithAReason) {
    testing_support::TempDir dir;
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {{"Empty.ogg", ""}, {"Text.ogg", "not a sound"}, {"Capture.ogg", std::string("OggS\0\2", 6)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        audio::PcmData pcm;
        std::string error;
        EXPECT_FALSE(audio::DecodeOggFile(dir.Write(c.name, c.bytes), pcm, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pcm.samples.empty());
        EXPECT_EQ(pcm.channels, 0);
    }
    audio::PcmData pcm;
    std::string error;
    EXPECT_FALSE(audio::DecodeOggFile(dir.Path() / "Missing.ogg", pcm, error));
    EXPECT_EQ(error, "cannot open the file");
}

} // namespace
