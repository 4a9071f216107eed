/*
 * Uploads textures through VulkanUtil and reads the images back from the GPU to compare them with
 * what went in. Compressed sources are generated as DDS files, loaded, uploaded, read back as raw
 * blocks and decoded on the CPU, where FirstPixelOff leaves room for compression loss. Where the
 * bytes themselves must survive, as with tiling and the uncompressed images, the comparison is
 * exact. Calls that must fail are checked by their return value and printed text. The tests
 * release their images and loaded data themselves.
 */
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;
using ddswriter::Rgba;
using testing_support::DecodeBlocks;
using testing_support::ReadImageLevel;

// A started renderer (headless) under the validation layer.
class VulkanImageTest : public testing_support::RendererGpuTest {
protected:
    // Writes a DDS file of the given faces and loads it.
    DDSImageData *LoadWritten(const std::vector<ddswriter::Image> &faces, Compression compression, bool mips) {
        // The empty write only reserves a path, which WriteFile then fills. The name is fixed, so
        // a second call in the same test replaces the first file. The caller owns the result and
        // releases it with ddsLoader::Free.
        const std::string path = dir_.Write("texture.dds", "").string();
        EXPECT_TRUE(ddswriter::WriteFile(path, ddswriter::EncodeFile(faces, compression, mips)));
        return ddsLoader::Load(path);
    }

    testing_support::TempDir dir_;
};

// Every pixel of a decoded level is the colour within 8 per channel; the first pixel that is not, as text.
std::string FirstPixelOff(const std::vector<uint8_t> &pixels, Rgba colour) {
    // The order follows the bytes of a decoded pixel, so index 66 is pixel 16, channel 2 (blue).
    // The subtraction is done in int, so a value below the expected one gives a negative
    // difference and not a wrapped one. An empty result means that the whole level matches.
    const uint8_t expected[4] = {colour.r, colour.g, colour.b, colour.a};
    for (size_t at = 0; at < pixels.size(); ++at) {
        if (std::abs(pixels[at] - expected[at % 4]) > 8) {
            return "pixel " + std::to_string(at / 4) + " channel " + std::to_string(at % 4) + " is " +
                   std::to_string(pixels[at]);
        }
    }
    return "";
}

} // namespace

TEST_F(VulkanImageTest, TexturesOfEachCompressionUploadEveryLevelWithTheSourceColour) {
    struct Case {
        const char *name;
        Compression compression;
        uint32_t width, height;
        VkFormat format;
        Rgba colour;
    };
    // The sizes include a non-square image and single-block ones. The BC1 rows keep alpha at 255
    // because an RGB format carries none. The sRGB row expects its plain source colour, since
    // copying blocks out of an image does no colour conversion.
    const Case cases[] = {
        {"BC1 32x32", Compression::DXT1, 32, 32, VK_FORMAT_BC1_RGB_UNORM_BLOCK, {200, 64, 32, 255}},
        {"BC2 32x16", Compression::DXT3, 32, 16, VK_FORMAT_BC2_UNORM_BLOCK, {40, 180, 90, 170}},
        {"BC3 64x64", Compression::DXT5, 64, 64, VK_FORMAT_BC3_UNORM_BLOCK, {20, 90, 230, 128}},
        {"BC3 4x4", Compression::DXT5, 4, 4, VK_FORMAT_BC3_UNORM_BLOCK, {250, 250, 10, 60}},
        {"BC1 4x4", Compression::DXT1, 4, 4, VK_FORMAT_BC1_RGB_SRGB_BLOCK, {10, 120, 250, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DDSImageData *data = LoadWritten({ddswriter::Solid(c.width, c.height, c.colour)}, c.compression, true);
        ASSERT_NE(data, nullptr);
        VulkanImage image;
        ASSERT_TRUE(VulkanUtil::CreateTextureImage(data, image.image, image.view, image.memory, c.format));
        ASSERT_NE(image.view, VK_NULL_HANDLE);
        for (int32_t level = 0; level < data->mipCount; ++level) {
            SCOPED_TRACE(level);
            // The sides shrink separately and stop at 1: for 32 x 16 at level 5, 32 >> 5 is 1
            // while 16 >> 5 is 0 and is raised to 1.
            const uint32_t w = std::max(c.width >> level, 1u);
            const uint32_t h = std::max(c.height >> level, 1u);
            // Levels smaller than 4 x 4 still occupy a whole block, so the byte count comes from
            // LevelBytes and not from the pixel count.
            const std::vector<uint8_t> blocks = ReadImageLevel(image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, w,
                                                               h, level, 0, ddsLoader::LevelBytes(data->variant, w, h));
            EXPECT_EQ(FirstPixelOff(DecodeBlocks(blocks, w, h, data->variant), c.colour), "");
        }
        image.Destroy();
        // The loaded data has to live until here, because the level loop reads its mipCount and
        // variant.
        ddsLoader::Free(data);
    }
}

TEST_F(VulkanImageTest, ACubeMapUploadsEveryFaceWithItsLevels) {
    // Any two of these colours differ by 170 in some channel, far beyond the tolerance of 8, so a
    // face that lands in the wrong layer is noticed.
    const std::vector<Rgba> colours = {{200, 30, 30, 255},  {30, 200, 30, 255},  {30, 30, 200, 255},
                                       {200, 200, 30, 255}, {30, 200, 200, 255}, {200, 30, 200, 255}};
    std::vector<ddswriter::Image> faces;
    for (const Rgba &colour : colours) {
        faces.push_back(ddswriter::Solid(16, 16, colour));
    }
    DDSImageData *data = LoadWritten(faces, Compression::DXT5, true);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->kind, 2);
    // The full chain of a 16-pixel side: 16, 8, 4, 2, 1. The loops below rely on these five
    // levels.
    ASSERT_EQ(data->mipCount, 5);
    VulkanImage cube;
    ASSERT_TRUE(
        VulkanUtil::CreateCubeTextureImage(data, cube.image, cube.view, cube.memory, VK_FORMAT_BC3_UNORM_BLOCK));
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < 5; ++level) {
            SCOPED_TRACE("face " + std::to_string(face) + " level " + std::to_string(level));
            const uint32_t side = std::max(16u >> level, 1u);
            // Each face is one array layer of the image. With 16-byte blocks the levels take 256,
            // 64, 16, 16 and 16 bytes.
            const std::vector<uint8_t> blocks =
                ReadImageLevel(cube.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, side, side, level, face,
                               ddsLoader::LevelBytes(2, side, side));
            EXPECT_EQ(FirstPixelOff(DecodeBlocks(blocks, side, side, 2), colours[face]), "");
        }
    }
    cube.Destroy();
    ddsLoader::Free(data);
}

TEST_F(VulkanImageTest, TheDefaultTextureUploadTakesTheFilesOwnCompression) {
    // A DXT1 file holds half the bytes a DXT5 one of its size would: it is uploaded as BC1, not read as BC3.
    const std::string path = dir_.Write("DefaultTexture.dds", "").string();
    ASSERT_TRUE(ddswriter::WriteFile(
        path, ddswriter::EncodeFile({ddswriter::Solid(64, 64, {90, 160, 220, 255})}, Compression::DXT1, false)));
    VulkanImage image;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(VulkanUtil::CreateTextureFromFile(path, image.image, image.view, image.memory, &width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    // 64 x 64 pixels are 256 blocks, at 8 bytes each 2048 bytes. Read as BC3 they would need 4096.
    const std::vector<uint8_t> blocks =
        ReadImageLevel(image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 64, 64, 0, 0, 2048);
    EXPECT_EQ(FirstPixelOff(DecodeBlocks(blocks, 64, 64, 0), {90, 160, 220, 255}), "");
    image.Destroy();

    testing_support::CaptureOutput();
    VulkanImage missing;
    // The two size pointers may be left out. The capture starts just before this call, so the
    // comparison below also proves that nothing else is printed.
    EXPECT_FALSE(VulkanUtil::CreateTextureFromFile(path + ".none", missing.image, missing.view, missing.memory));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to open " + path + ".none\n");
    EXPECT_EQ(missing.image, VK_NULL_HANDLE);
}

TEST_F(VulkanImageTest, TilingA32TileIntoA64CubeGivesFourWholeTilesPerLayer) {
    // A 32 x 32 texture of four coloured quarters, uploaded as a texture: textures can be copied from.
    DDSImageData *data = LoadWritten(
        {ddswriter::Cells(32, 32, 2, 2, {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}, {250, 250, 250, 255}})},
        Compression::DXT5, false);
    ASSERT_NE(data, nullptr);
    VulkanImage tile;
    ASSERT_TRUE(VulkanUtil::CreateTextureImage(data, tile.image, tile.view, tile.memory, VK_FORMAT_BC3_UNORM_BLOCK));
    // The pixels are in the GPU image by now, so the loaded data can go before the tile is used.
    ddsLoader::Free(data);
    // The reference is the tile as the GPU holds it, 8 x 8 blocks of 16 bytes, so compression loss
    // plays no part in the comparison.
    const std::vector<uint8_t> tileBlocks =
        ReadImageLevel(tile.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 32, 32, 0, 0, 1024);
    VulkanImage cube;
    VulkanUtil::CreateCubeImage(cube.image, cube.memory, 64, 64, VK_FORMAT_BC3_UNORM_BLOCK, 1);
    ASSERT_NE(cube.image, VK_NULL_HANDLE);

    // 64 / 32 gives two tiles each way, four per layer. Starting from the undefined layout
    // discards the old contents, which is harmless here because the tiles cover each layer
    // completely. The cube is read back afterwards in the shader-read layout.
    EXPECT_TRUE(VulkanUtil::TileImageIntoLayers(tile.image, 32, 32, cube.image, 64, 64, VK_IMAGE_LAYOUT_UNDEFINED, 0, 6,
                                                VK_FORMAT_BC3_UNORM_BLOCK, VK_FORMAT_BC3_UNORM_BLOCK));
    // Every 4 x 4 block of every layer is the tile's block at the same place within its tile.
    auto wrongBlocks = [&](uint32_t layer) {
        const std::vector<uint8_t> blocks =
            ReadImageLevel(cube.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 64, 64, 0, layer, 4096);
        size_t wrong = 0;
        for (uint32_t by = 0; by < 16; ++by) {
            for (uint32_t bx = 0; bx < 16; ++bx) {
                // Rows hold 16 blocks in the cube and 8 in the tile. Block (bx 10, by 9) lies at
                // byte (9 * 16 + 10) * 16 = 2464 and must equal the tile's block (2, 1) at byte (1
                // * 8 + 2) * 16 = 160.
                wrong += std::memcmp(&blocks[(by * 16 + bx) * 16], &tileBlocks[((by % 8) * 8 + bx % 8) * 16], 16) != 0;
            }
        }
        return wrong;
    };
    for (uint32_t layer = 0; layer < 6; ++layer) {
        EXPECT_EQ(wrongBlocks(layer), 0u) << "layer " << layer;
    }
    // Guards the comparison above against a tile of one colour, which would match wherever it was
    // placed. The red quarter is 16 pixels wide, so the first pixel that is not red is number 16;
    // substr drops the channel and value.
    EXPECT_EQ(FirstPixelOff(DecodeBlocks(tileBlocks, 32, 32, 2), {250, 0, 0, 255}).substr(0, 8), "pixel 16");

    // An empty tile divides nothing; a tile of another block size is skipped with one line. The layers keep
    // their tiles through both.
    testing_support::CaptureOutput();
    // The layout passed is now the one the cube is really in, since the undefined one would allow
    // its contents to be lost.
    EXPECT_FALSE(VulkanUtil::TileImageIntoLayers(VK_NULL_HANDLE, 0, 0, cube.image, 64, 64,
                                                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, 6));
    // BC1 blocks take 8 bytes and BC3 blocks 16, so a block copy between the two cannot match.
    EXPECT_FALSE(VulkanUtil::TileImageIntoLayers(tile.image, 32, 32, cube.image, 64, 64,
                                                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, 6,
                                                 VK_FORMAT_BC1_RGB_SRGB_BLOCK, VK_FORMAT_BC3_SRGB_BLOCK));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Skipping a face whose block size differs from the cube's\n");
    EXPECT_EQ(wrongBlocks(5), 0u);
    cube.Destroy();
    tile.Destroy();
}

TEST_F(VulkanImageTest, PixelSinglePixelAndNoiseImagesHoldTheirBytes) {
    VulkanImage image;
    testing_support::CaptureOutput();
    // Two refused calls share one capture, and together they print a single line. The handles stay
    // null, so the same object can be used for the uploads below.
    EXPECT_FALSE(VulkanUtil::CreateImageFromPixels(nullptr, 4, 4, image.image, image.view, image.memory));
    EXPECT_FALSE(VulkanUtil::CreateNoiseImage(nullptr, image.image, image.view, image.memory));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Cannot create texture from empty buffer!\n");
    EXPECT_EQ(image.image, VK_NULL_HANDLE);

    // 3 x 2 pixels of 4 bytes, all 24 values different, so a swapped channel or a shifted row
    // shows up. The odd width gives rows of only 12 bytes.
    const std::vector<uint8_t> pixels = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    ASSERT_TRUE(VulkanUtil::CreateImageFromPixels(pixels.data(), 3, 2, image.image, image.view, image.memory));
    EXPECT_EQ(ReadImageLevel(image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 3, 2, 0, 0, 24), pixels);
    // The object is used again for the next image, so it is emptied first; otherwise the new
    // handles would overwrite the only record of the old ones.
    image.Destroy();

    ASSERT_TRUE(VulkanUtil::CreateSinglePixelImage(image.image, image.view, image.memory));
    EXPECT_EQ(ReadImageLevel(image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 1, 1, 0, 0, 1),
              std::vector<uint8_t>{48});
    image.Destroy();

    // 8 x 8 pixels of four floats, 1024 bytes. The values run from -7 to 56.75, so a format
    // limited to 0 to 1 could not hold them.
    std::vector<float> noise(64 * 4);
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<float>(i) * 0.25f - 7.0f;
    }
    ASSERT_TRUE(VulkanUtil::CreateNoiseImage(noise.data(), image.image, image.view, image.memory));
    const std::vector<uint8_t> read =
        ReadImageLevel(image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 8, 8, 0, 0, 1024);
    // Stops the test on a short read, because memcmp would otherwise run past the end of the
    // vector.
    ASSERT_EQ(read.size(), 1024u);
    EXPECT_EQ(std::memcmp(read.data(), noise.data(), 1024), 0);
    image.Destroy();
}
