/*
 * Loads the texture list of a staged build through the engine's own loader and checks the textures
 * that come out. The fixture reads the list into the global slots before each test and drains the
 * load queue, so the test bodies see finished textures; teardown empties those globals again. Both
 * tests find textures by name: one checks counts, formats and sizes, the other decodes the loading
 * sheet and compares the colours of its cells. LUMENWICK_STAGE must name the staged folder.
 */
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tools/ui_textures/UiTextures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The textures the build writes into the staged folder, read through the engine's own texture list.
class GeneratedTextures : public testing::Test {
protected:
    void SetUp() override {
        const char *stage = std::getenv("LUMENWICK_STAGE");
        ASSERT_NE(stage, nullptr);
        savedRoot_ = AssetRoot;
        // The trailing slash matters, since the list's path is formed by plain concatenation.
        AssetRoot = std::string(stage) + "/Assets/";
        TextureRegistryReady = true;
        testing_support::CaptureOutput();
        // The result is stored, not asserted here, so that the output capture is always ended
        // below.
        listRead_ = VulkanTexture::LoadMegaTexture(AssetRoot + "MegaTexture.mgt");
        while (TextureLoadDone < TextureLoadTotal) {
            VulkanTexture::StreamQueued();
        }
        output_ = testing_support::TakeCapturedOutput();
    }
    // Each slot is destroyed before a default texture overwrites it, while it still holds what
    // Destroy has to release.
    void TearDown() override {
        for (VulkanTexture &texture : TextureSlots) {
            texture.Destroy();
            texture = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureLoadQueue.clear();
        TextureLoadTotal = TextureLoadDone = 0;
        TextureRegistryReady = false;
        AssetRoot = savedRoot_;
    }
    // Slots with a negative index are passed over. The pointer leads into TextureSlots, so it is
    // good only until teardown; a name not found gives null.
    const VulkanTexture *ByName(const std::string &name) {
        for (const VulkanTexture &texture : TextureSlots) {
            if (texture.slotIndex >= 0 && texture.name_ == name) {
                return &texture;
            }
        }
        return nullptr;
    }
    std::string savedRoot_;
    std::string output_;
    bool listRead_ = false;
};

} // namespace

TEST_F(GeneratedTextures, TheStagedListNamesEveryGeneratedTextureAndAllOfThemLoad) {
    ASSERT_TRUE(listRead_);
    EXPECT_EQ(output_, "");
    // The renderer's 21, the sheet of the scene changes' loading screen and the UI's pictures.
    const int32_t ui = static_cast<int32_t>(uitextures::Catalogue().size());
    EXPECT_EQ(TextureLoadTotal, 22 + ui);
    // With 10 catalogue pictures, 32 textures are listed and 480 of the 512 slots stay free.
    EXPECT_EQ(TextureFreeSlots.size(), static_cast<size_t>(512 - 22 - ui)) << "no listed texture failed to load";
    int32_t listed = 0;
    for (const VulkanTexture &texture : TextureSlots) {
        if (texture.slotIndex >= 0 && texture.slotIndex < VulkanTexture::kListedSlots) {
            ++listed;
            EXPECT_NE(texture.ddsData, nullptr) << texture.filePath;
        }
    }
    EXPECT_EQ(listed, TextureLoadTotal);
    // The loading sheet is listed in the slot the renderer fills with it before the list is read.
    EXPECT_EQ(TextureSlots[27].name_, "UI_loadingScreen_spritesheet");
    for (const char *surface : {"Floor_Tiles", "Crate_Wood", "Pillar_Stone", "Lawn_Grass"}) {
        const VulkanTexture *texture = ByName(surface);
        ASSERT_NE(texture, nullptr) << surface;
        EXPECT_GT(texture->ddsData->mipCount, 1) << surface;
    }

    const VulkanTexture *defaultTexture = ByName("DefaultTexture");
    ASSERT_NE(defaultTexture, nullptr);
    // Tiled into the 64 x 64 default cube: DXT5, one level, no larger than a face.
    EXPECT_EQ(defaultTexture->ddsData->variant, 2);
    EXPECT_EQ(defaultTexture->ddsData->mipCount, 1);
    EXPECT_LE(defaultTexture->width, 64);
    EXPECT_LE(defaultTexture->height, 64);
    ASSERT_NE(ByName("DefaultNormal"), nullptr);
    EXPECT_EQ(ByName("DefaultNormal")->colorSpace, 0);

    const VulkanTexture *cube = ByName("SkyCube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->ddsData->kind, 2);
    EXPECT_GT(cube->ddsData->mipCount, 1);
    for (const char *face : {"Sky_Right", "Sky_Left", "Sky_Up", "Sky_Down", "Sky_Front", "Sky_Back"}) {
        const VulkanTexture *texture = ByName(face);
        ASSERT_NE(texture, nullptr) << face;
        // The skybox copies its faces into a DXT5 cube of 512: the same block size and a divisor of 512.
        EXPECT_EQ(texture->ddsData->variant, 2) << face;
        // A width of 128 divides 512 and passes; 384 leaves 128 and fails. The square check below
        // extends this to the height.
        EXPECT_EQ(512 % texture->width, 0) << face;
        EXPECT_EQ(texture->width, texture->height) << face;
    }
}

TEST_F(GeneratedTextures, EveryCellOfTheLoadingSheetHasAColourOfItsOwn) {
    const VulkanTexture *sheet = ByName("UI_loadingScreen_spritesheet");
    ASSERT_NE(sheet, nullptr);
    // These checks are fatal because the copy and the offsets below rely on exactly this size and
    // format.
    ASSERT_EQ(sheet->width, 640);
    ASSERT_EQ(sheet->height, 384);
    ASSERT_EQ(sheet->ddsData->variant, 2);
    // DXT5 packs 4 x 4 pixels into 16 bytes, one byte a pixel, so width times height covers the
    // full first level.
    const std::vector<uint8_t> blocks(sheet->ddsData->pixels, sheet->ddsData->pixels + 640 * 384);
    const std::vector<uint8_t> pixels = testing_support::DecodeBlocks(blocks, 640, 384, 2);
    std::vector<std::array<int, 3>> cells;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 10; ++column) {
            // Byte offset of the cell's centre at four bytes a pixel: row 1, column 2 is pixel
            // (160, 96), so (96 * 640 + 160) * 4 = 246400.
            const size_t at = ((row * 64 + 32) * 640 + column * 64 + 32) * 4;
            // A cell is one solid colour: its corner reads as its centre.
            const size_t corner = ((row * 64 + 1) * 640 + column * 64 + 1) * 4;
            // Block compression is lossy, hence a tolerance instead of equality.
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(pixels[at + channel], pixels[corner + channel], 8) << "cell " << row * 10 + column;
            }
            cells.push_back({pixels[at], pixels[at + 1], pixels[at + 2]});
        }
    }
    for (size_t a = 0; a < cells.size(); ++a) {
        for (size_t b = a + 1; b < cells.size(); ++b) {
            int distance = 0;
            for (int channel = 0; channel < 3; ++channel) {
                // The widest channel gap counts: (200, 100, 50) against (180, 150, 50) gives 50
                // and passes, though red differs by only 20.
                distance = std::max(distance, std::abs(cells[a][channel] - cells[b][channel]));
            }
            EXPECT_GT(distance, 40) << "cells " << a << " and " << b;
        }
    }
}
