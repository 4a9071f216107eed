/*
 * Loads DDS files written on the spot into texture slots of a running renderer, creates their
 * Vulkan images and reads the blocks back to compare colours. A test puts slot numbers into
 * TextureFreeSlots, writes a file and calls LoadFile, which takes the front number for a new name;
 * CreateImage then uploads the pixels and drops them from memory. The slots, the free list and the
 * asset root are globals, so the fixture sets them up around the renderer's start and restores
 * them after its stop.
 */
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ddswriter::Compression;
using ddswriter::Rgba;

// A started renderer (headless) and an empty texture registry at a temporary asset root.
class TextureSlotTest : public testing_support::RendererGpuTest {
protected:
    void SetUp() override {
        // The root must point to the temporary folder, with the shaders already in it, before the
        // base class starts the renderer.
        savedRoot_ = AssetRoot;
        AssetRoot = dir_.Path().string() + "/";
        CopyStagedShaders(dir_.Path());
        RendererGpuTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the registry is marked ready.
        if (HasFatalFailure()) {
            return;
        }
        TextureRegistryReady = true;
    }
    void TearDown() override {
        // Images and samplers belong to the device, so every slot is destroyed before Stop.
        // Assigning a fresh texture also clears the path and size that a later test could
        // otherwise match.
        for (VulkanTexture &texture : TextureSlots) {
            texture.Destroy();
            texture = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        Stop();
        AssetRoot = savedRoot_;
        // Checked after the stop, so that messages raised during the shutdown count too.
        ExpectNoValidationMessages();
    }
    std::string Write(const std::string &relative, const std::vector<ddswriter::Image> &faces,
                      Compression compression) {
        const std::string path = dir_.Path().string() + "/" + relative;
        ddswriter::WriteFile(path, ddswriter::EncodeFile(faces, compression, true));
        return path;
    }
    // The decoded top level of a slot's image (layer 0).
    std::vector<uint8_t> TopLevel(const VulkanTexture &texture, uint32_t layer = 0) {
        const uint32_t w = static_cast<uint32_t>(texture.width);
        const uint32_t h = static_cast<uint32_t>(texture.height);
        // The variant comes from ddsData, which must outlive the upload even though its pixels do
        // not. It sets both the size of the level in bytes and the way the blocks are decoded.
        const int32_t variant = texture.ddsData->variant;
        return testing_support::DecodeBlocks(
            testing_support::ReadImageLevel(texture.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, w, h, 0, layer,
                                            ddsLoader::LevelBytes(variant, w, h)),
            w, h, variant);
    }

    std::string savedRoot_;
    testing_support::TempDir dir_;
};

bool Near(const std::vector<uint8_t> &pixels, Rgba colour) {
    const int expected[3] = {colour.r, colour.g, colour.b};
    for (size_t at = 0; at < pixels.size(); ++at) {
        // Every fourth byte is alpha and is skipped. DXT colours are stored in 5 or 6 bits per
        // channel, so they come back slightly off: red 200 becomes 24 of 31, about 197. The
        // tolerance of 8 covers that.
        if (at % 4 < 3 && std::abs(pixels[at] - expected[at % 4]) > 8) {
            return false;
        }
    }
    // An empty readback would pass the loop unchecked, so it counts as a mismatch.
    return !pixels.empty();
}

} // namespace

TEST_F(TextureSlotTest, ReloadingAFileOfTheSameNameReplacesDataAndImageAndKeepsTheSampler) {
    TextureFreeSlots = {3, 4};
    const std::string first =
        Write("Textures/Crate.dds", {ddswriter::Solid(32, 32, {200, 50, 40, 255})}, Compression::DXT1);
    VulkanTexture::LoadFile(first);
    VulkanTexture &slot = TextureSlots[3];
    ASSERT_NE(slot.ddsData, nullptr);
    VulkanCore::RebuildRequested = false;
    slot.CreateImage();
    ASSERT_NE(slot.image, VK_NULL_HANDLE);
    ASSERT_NE(slot.sampler, VK_NULL_HANDLE);
    EXPECT_EQ(slot.ddsData->pixels, nullptr) << "the pixels go once the image exists";
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    EXPECT_TRUE(Near(TopLevel(slot), {200, 50, 40, 255}));
    const VkSampler sampler = slot.sampler;

    // A file of the same name from another folder reloads slot 3.
    const std::string second =
        Write("Incoming/Crate.dds", {ddswriter::Solid(16, 16, {30, 60, 220, 255})}, Compression::DXT5);
    // The name Crate.dds is already in slot 3, so no free slot is used and the unchanged first
    // file is read again. The width therefore stays 32, not the 16 of the incoming file.
    VulkanTexture::LoadFile(second);
    EXPECT_EQ(slot.fullPath_, first) << "reloaded from its own path";
    EXPECT_EQ(std::vector<int32_t>(TextureFreeSlots.begin(), TextureFreeSlots.end()), std::vector<int32_t>{4});
    EXPECT_EQ(slot.sampler, sampler);
    EXPECT_EQ(slot.width, 32);

    // Rewriting the slot's own file and reloading it shows the new data.
    Write("Textures/Crate.dds", {ddswriter::Solid(16, 16, {30, 60, 220, 255})}, Compression::DXT5);
    slot.Reload();
    EXPECT_EQ(slot.width, 16);
    EXPECT_EQ(slot.sampler, sampler);
    EXPECT_TRUE(Near(TopLevel(slot), {30, 60, 220, 255}));
}

TEST_F(TextureSlotTest, ACubeMapSlotGetsACubeOfAllItsFaces) {
    TextureFreeSlots = {9};
    // Any two of these colours differ by 240 in at least one channel, far beyond the tolerance, so
    // swapped faces would show.
    const std::vector<Rgba> colours = {{250, 10, 10, 255},  {10, 250, 10, 255},  {10, 10, 250, 255},
                                       {250, 250, 10, 255}, {10, 250, 250, 255}, {250, 10, 250, 255}};
    std::vector<ddswriter::Image> faces;
    for (const Rgba &colour : colours) {
        faces.push_back(ddswriter::Solid(8, 8, colour));
    }
    VulkanTexture::LoadFile(Write("Textures/Sky.dds", faces, Compression::DXT5));
    VulkanTexture &slot = TextureSlots[9];
    ASSERT_NE(slot.ddsData, nullptr);
    ASSERT_EQ(slot.ddsData->kind, 2);
    slot.colorSpace = 1;
    slot.CreateImage();
    ASSERT_NE(slot.view, VK_NULL_HANDLE);
    // Each face is one array layer of the image, in the order in which the faces were written.
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_TRUE(Near(TopLevel(slot, face), colours[face])) << "face " << face;
    }
    // A slot without data builds nothing.
    VulkanTexture &empty = TextureSlots[10];
    // Only 9 was in the free list, so slot 10 was never loaded and has no ddsData.
    empty.CreateImage();
    EXPECT_EQ(empty.image, VK_NULL_HANDLE);
    EXPECT_EQ(empty.sampler, VK_NULL_HANDLE);
}
