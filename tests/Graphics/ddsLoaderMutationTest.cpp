#include "EngineLib/Graphics/ddsLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;

void Put32(std::string &bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

} // namespace

// Seeded mutations of writer-made files: truncations, flipped bytes (never in the FourCC, whose refusal ends the
// process) and odd header values. Every file either loads into a record whose block holds its whole chain, or gives
// nothing with a message; under the sanitizers no read or write leaves its block.
TEST(ddsLoaderMutation, EveryMutatedFileLoadsSoundlyOrIsRefusedWithAMessage) {
    testing_support::TempDir dir;
    const auto bytes = [](const std::vector<uint8_t> &file) { return std::string(file.begin(), file.end()); };
    const std::vector<ddswriter::Image> cube(6, ddswriter::Solid(8, 8, {1, 2, 3, 255}));
    const std::vector<std::string> bases = {
        bytes(ddswriter::EncodeFile({ddswriter::Solid(32, 16, {90, 10, 200, 255})}, Compression::DXT1, true)),
        bytes(ddswriter::EncodeFile({ddswriter::Solid(8, 8, {9, 99, 199, 40})}, Compression::DXT3, false)),
        bytes(ddswriter::EncodeFile(cube, Compression::DXT5, true)),
        bytes(ddswriter::EncodeFile({ddswriter::Solid(4, 4, {250, 5, 5, 255})}, Compression::DXT5, true)),
    };
    const uint32_t fields[] = {12, 16, 20, 28, 112};
    const uint32_t special[] = {0, 1, 3, 4, 15, 16, 16384, 16385, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x200};
    std::mt19937 random(20261226);
    const std::string path = (dir.Path() / "mutant.dds").string();
    size_t loaded = 0;
    size_t refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string file = bases[round % bases.size()];
        switch (random() % 3) {
        case 0:
            file.resize(random() % file.size());
            break;
        case 1:
            for (uint32_t flips = 1 + random() % 8; flips > 0; --flips) {
                const size_t at = random() % file.size();
                if (at < 84 || at > 87) {
                    file[at] = static_cast<char>(random());
                }
            }
            break;
        default:
            Put32(file, fields[random() % 5], random() % 2 ? special[random() % 12] : static_cast<uint32_t>(random()));
            break;
        }
        dir.Write("mutant.dds", file);
        testing_support::CaptureOutput();
        DDSImageData *data = ddsLoader::Load(path);
        const std::string output = testing_support::TakeCapturedOutput();
        SCOPED_TRACE("round " + std::to_string(round));
        if (data == nullptr) {
            ++refused;
            ASSERT_FALSE(output.empty());
            continue;
        }
        ++loaded;
        ASSERT_EQ(output, "");
        ASSERT_GE(data->width, 1);
        ASSERT_LE(data->width, ddsLoader::kMaxSide);
        ASSERT_GE(data->height, 1);
        ASSERT_LE(data->height, ddsLoader::kMaxSide);
        ASSERT_LE(data->mipCount, ddsLoader::kMaxMipCount);
        const uint32_t levels = static_cast<uint32_t>(std::max(data->mipCount, 1));
        ASSERT_LE(levels, ddsLoader::FullChainLevels(data->width, data->height));
        const uint64_t faces = data->kind == 2 ? 6 : 1;
        ASSERT_GE(data->size, ddsLoader::ChainBytes(data->variant, data->width, data->height, levels) * faces);
        // Touch both ends of the block: the sanitizer reports a block smaller than its size.
        volatile uint8_t ends = data->pixels[0] ^ data->pixels[data->size - 1];
        (void)ends;
        ddsLoader::Free(data);
    }
    // Both outcomes are exercised.
    EXPECT_GT(loaded, 300u);
    EXPECT_GT(refused, 300u);
}
