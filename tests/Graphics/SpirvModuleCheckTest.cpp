// The check every shader file passes before the device sees it, on the staged shaders and on damaged copies.
#include "EngineLib/Graphics/SpirvModuleCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// An unset variable gives an empty path rather than an error, so a caller can tell the two apart
// with empty().
std::filesystem::path StagedShaders() {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    return stage != nullptr ? std::filesystem::path(stage) / "Assets" / "Shaders" : std::filesystem::path();
}

// A file that can't be opened reads as no bytes and comes back as an empty vector, so callers see
// the failure only in the size or in the check's answer. Binary mode keeps the bytes from newline
// translation.
std::vector<uint32_t> ReadWords(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only whole words are kept: 4099 bytes give 1024 words, and the last 3 bytes are dropped.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(words.size() * 4),
              reinterpret_cast<char *>(words.data()));
    return words;
}

} // namespace

TEST(SpirvModuleCheck, EveryStagedShaderPasses) {
    // This has to stop the test, because iterating over an empty path would throw.
    ASSERT_FALSE(StagedShaders().empty()) << "LUMENWICK_STAGE is not set";
    size_t checked = 0;
    for (const auto &entry : std::filesystem::directory_iterator(StagedShaders())) {
        if (entry.path().extension() != ".spv") {
            continue;
        }
        // A failed expectation doesn't end the loop, so one run names every shader that is
        // refused.
        EXPECT_EQ(SpirvModuleCheck::Problem(ReadWords(entry.path())), "") << entry.path();
        ++checked;
    }
    // Without a lower bound, a stage with no .spv files would pass with nothing checked.
    EXPECT_GE(checked, 40u);
}

TEST(SpirvModuleCheck, CutEmptyAndDamagedModulesAreRefusedWithTheReason) {
    const std::vector<uint32_t> good = ReadWords(StagedShaders() / "FontVertex.spv");
    // The cases below index up to word 5 and halve the module. With at least 21 words, half still
    // leaves 10, which is the 5-word header and some instructions.
    ASSERT_GT(good.size(), 20u);
    // The undamaged module must pass first, so that each refusal below comes from its damage
    // alone.
    ASSERT_EQ(SpirvModuleCheck::Problem(good), "");
    struct Case {
        const char *what;
        std::function<void(std::vector<uint32_t> &)> damage;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"empty", [](std::vector<uint32_t> &w) { w.clear(); }, "shorter than the 20-byte header"},
        {"header only", [](std::vector<uint32_t> &w) { w.resize(5); }, "holds no instruction"},
        // Cut at an instruction's end, the words still fill the file: the validator finds what is missing.
        {"cut by one instruction", [](std::vector<uint32_t> &w) { w.resize(w.size() - 1); }, "no valid module"},
        {"cut in the middle of an instruction",
         [](std::vector<uint32_t> &w) {
             // The first instruction of more than one word, cut after its first word.
             size_t at = 5;
             // The high 16 bits of an instruction's first word are its length in words. The loop
             // steps over one-word instructions, and it moves forward each time because the
             // accepted module has no length of 0.
             while ((w[at] >> 16) < 2) {
                 at += w[at] >> 16;
             }
             // If the first instruction is 2 words long, at stays 5 and 6 words remain, the last
             // one promising a word that is gone.
             w.resize(at + 1);
         },
         "the file is cut short"},
        {"cut in half", [](std::vector<uint32_t> &w) { w.resize(w.size() / 2); }, "it is no valid module"},
        {"a bit of the magic flipped", [](std::vector<uint32_t> &w) { w[0] ^= 1u << 9; }, "magic number"},
        {"an unknown version", [](std::vector<uint32_t> &w) { w[1] = 0x00020000; }, "no known version"},
        {"a zero id bound", [](std::vector<uint32_t> &w) { w[3] = 0; }, "id bound is 0"},
        {"a word count flipped high", [](std::vector<uint32_t> &w) { w[5] ^= 1u << 30; }, "the file is cut short"},
        {"a word count of 0", [](std::vector<uint32_t> &w) { w[5] &= 0xFFFFu; }, "word count of 0"},
        // The structure holds, but an instruction names an opcode that does not exist: the validator says so.
        {"an unknown opcode", [](std::vector<uint32_t> &w) { w[5] = (w[5] & 0xFFFF0000u) | 0xFFFFu; },
         "it is no valid module"},
    };
    for (const Case &c : cases) {
        // Each case damages a fresh copy, so no damage carries over to the next.
        std::vector<uint32_t> words = good;
        c.damage(words);
        const std::string problem = SpirvModuleCheck::Problem(words);
        // The reason is only a part of the message. An accepted module gives an empty message, in
        // which nothing is found, so that fails too.
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
    }
}
