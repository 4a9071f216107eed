#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPasses.h"
#include "tools/font_baker/FontBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using fontbaker::Glyph;

namespace {

// Test glyphs of 8 x 8 pixels whose ink shows which glyph was sampled: 'A' lights its left half, 'B' its bottom
// half. Both advance 12 and sit on the baseline.
Glyph Block(unsigned char c, bool leftHalf) {
    Glyph glyph{c, 0.0f, 8.0f, 8.0f, 8.0f, 12.0f, std::vector<uint8_t>(64, 0)};
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 8; ++column) {
            const bool lit = leftHalf ? column < 4 : row >= 4;
            glyph.alpha[row * 8 + column] = lit ? 255 : 0;
        }
    }
    return glyph;
}

// The pixels of a B8G8R8A8 picture, rows top to bottom.
struct Picture {
    std::vector<uint8_t> bytes;
    uint32_t width = 0;
    uint32_t height = 0;

    uint8_t Red(uint32_t x, uint32_t y) const { return bytes[(y * width + x) * 4 + 2]; }
    uint8_t Green(uint32_t x, uint32_t y) const { return bytes[(y * width + x) * 4 + 1]; }
    uint8_t Blue(uint32_t x, uint32_t y) const { return bytes[(y * width + x) * 4 + 0]; }
    // Pixels of the rectangle whose red channel is over 127.
    uint32_t LitIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
        uint32_t lit = 0;
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                lit += Red(x, y) > 127 ? 1 : 0;
            }
        }
        return lit;
    }
    // The columns of a band of rows that hold a lit pixel, as runs [first, last].
    std::vector<std::pair<uint32_t, uint32_t>> LitRuns(uint32_t y0, uint32_t y1, uint8_t threshold = 96) const {
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        for (uint32_t x = 0; x < width; ++x) {
            bool lit = false;
            for (uint32_t y = y0; y < y1 && !lit; ++y) {
                lit = Red(x, y) > threshold;
            }
            if (!lit) {
                continue;
            }
            if (!runs.empty() && runs.back().second + 1 == x) {
                runs.back().second = x;
            } else {
                runs.push_back({x, x});
            }
        }
        return runs;
    }
};

// A started renderer under the validation layer, on an asset root of the test's own: the staged shaders, a font
// of test glyphs in slot 1 and the baked DejaVuSans in slot 2, listed in its font list.
class VulkanFontGpuTest : public testing_support::RendererGpuTest {
protected:
    void SetUp() override {
        savedRoot_ = AssetRoot;
        const std::filesystem::path root = dir_.Path() / "Assets";
        std::filesystem::create_directories(root);
        CopyStagedShaders(root);
        const char *stage = std::getenv("LUMENWICK_STAGE");
        ASSERT_NE(stage, nullptr);
        std::filesystem::create_directories(root / "Fonts");
        std::filesystem::copy_file(std::filesystem::path(stage) / "Assets" / "Fonts" / "DejaVuSans.cft",
                                   root / "Fonts" / "DejaVuSans.cft");
        const std::vector<uint8_t> blocks = fontbaker::EncodeFont({Block('A', true), Block('B', false)});
        ASSERT_TRUE(fontbaker::WriteFile((root / "Fonts" / "Blocks.cft").string(), blocks));
        const std::string list = fontbaker::FontList({{1, "Fonts\\Blocks.cft"}, {2, "Fonts\\DejaVuSans.cft"}});
        ASSERT_TRUE(
            fontbaker::WriteFile((root / "MegaFont.mgf").string(), std::vector<uint8_t>(list.begin(), list.end())));
        AssetRoot = root.string() + "/";
        RendererGpuTest::SetUp();
    }
    void TearDown() override {
        Stop();
        for (VulkanFont &font : FontSlots) {
            font = VulkanFont();
        }
        AssetRoot = savedRoot_;
        ExpectNoValidationMessages();
    }

    // "AB" on the screen at device position (x, y), size 16 (two screen pixels per font unit at 1600 x 900).
    static TextDrawRequest AB(float x, float y, bool emissive) {
        TextDrawRequest request;
        request.text = "AB";
        request.fontSize = 16.0f;
        request.lineSpacing = 50.0f;
        request.colour = Color(1.0f, 0.5f, 0.25f, 1.0f);
        request.transform[12] = x;
        request.transform[13] = y;
        request.isScreenSpace = 1;
        request.isEmissive = emissive ? 1 : 0;
        return request;
    }

    testing_support::TempDir dir_;
    std::string savedRoot_;
};

// The font list's fonts are loaded by start-up with their glyph image, scales and one descriptor set, vertex and
// index buffer and frame list per image; a rebuild keeps them sized to the images.
TEST_F(VulkanFontGpuTest, StartUpLoadsTheListedFontsWithPerImageResources) {
    const std::string &output = StartOutput();
    EXPECT_NE(output.find("Initialising light fonts\nInitialising mega font\n"), std::string::npos) << output;
    const size_t images = VulkanCore::SwapChainImages.size();
    ASSERT_EQ(images, VulkanCore::kOffscreenImageCount);
    for (int32_t slot : {1, 2}) {
        SCOPED_TRACE(slot);
        const VulkanFont &font = FontSlots[slot];
        EXPECT_EQ(font.slotIndex, slot);
        EXPECT_NE(font.glyphArray.view, VK_NULL_HANDLE);
        EXPECT_TRUE(font.buffersReady);
        EXPECT_EQ(font.descriptorSets.size(), images);
        EXPECT_EQ(font.vertexBuffers.size(), images);
        EXPECT_EQ(font.indexBuffers.size(), images);
        EXPECT_EQ(font.frameDrawLists.size(), images);
        for (size_t i = 0; i < images; ++i) {
            EXPECT_NE(font.vertexBuffers[i].mapped, nullptr);
            EXPECT_NE(font.indexBuffers[i].mapped, nullptr);
        }
    }
    EXPECT_EQ(FontSlots[2].GetName(), "DejaVuSans");
    EXPECT_EQ(FontSlots[0].slotIndex, -1);
    EXPECT_TRUE(FontSlots[0].descriptorSets.empty());
    EXPECT_FALSE(FontSlots[0].buffersReady);
    EXPECT_EQ(NoneFont.GetName(), "None");
    EXPECT_NE(FontPipeline.pipelines[0], VK_NULL_HANDLE);
    EXPECT_NE(FontPipeline.pipelines[1], VK_NULL_HANDLE);

    VulkanCore::RebuildRequested = true;
    testing_support::CaptureOutput();
    VulkanCore::RebuildSwapChain();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(FontSlots[1].descriptorSets.size(), VulkanCore::SwapChainImages.size());
    EXPECT_NE(FontPipeline.pipelines[0], VK_NULL_HANDLE);
    EXPECT_NE(FontPipeline.pipelines[1], VK_NULL_HANDLE);

    // Shut-down writes the list back as it was read.
    const std::string list = fontbaker::FontList({{1, "Fonts\\Blocks.cft"}, {2, "Fonts\\DejaVuSans.cft"}});
    Stop();
    EXPECT_EQ(dir_.Read("Assets/MegaFont.mgf"), list);
}

// Both variants in the passes they are built for: a scene text through variant 0 in the lighting pass, a glowing
// text through variant 1 (depth tested) in the lighting-load pass, into one offscreen target. Each glyph shows its
// own ink (A's left half, B's bottom half) in the text's colour, and B starts A's advance further right.
TEST_F(VulkanFontGpuTest, BothVariantsDrawTheGlyphsOfTheirTextsAtTheLaidOutPositions) {
    VulkanFont &font = FontSlots[1];
    ASSERT_EQ(font.slotIndex, 1);
    const VkExtent2D extent = VulkanCore::SwapChainExtent;
    ASSERT_EQ(extent.width, 1600u);
    ASSERT_EQ(extent.height, 900u);
    // Scene text with its pen at pixel (400, 300), glowing text at pixel (800, 600).
    const int32_t scene = font.BuildText(AB(-0.5f, -1.0f / 3.0f, false));
    const int32_t glow = font.BuildText(AB(0.0f, 1.0f / 3.0f, true));
    ASSERT_EQ(scene, 0);
    ASSERT_EQ(glow, 1);
    VulkanFont::UploadFrame(0);
    ASSERT_EQ(font.frameDrawLists[0].size(), 2u);
    EXPECT_TRUE(font.drawList.empty());

    VulkanImage colour;
    VulkanImage depth;
    VulkanUtil::CreateImage(
        colour.image, colour.memory, extent.width, extent.height, VK_FORMAT_B8G8R8A8_UNORM,
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
    VulkanUtil::CreateImageView(colour.view, colour.image, VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT);
    const VkFormat depthFormat = VulkanUtil::FindSupportedFormat();
    VulkanUtil::CreateImage(depth.image, depth.memory, extent.width, extent.height, depthFormat,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
    VulkanUtil::CreateImageView(depth.view, depth.image, depthFormat, VK_IMAGE_ASPECT_DEPTH_BIT);
    std::vector<VkFramebuffer> framebuffers;
    for (VkRenderPass pass : {VulkanCore::LightingPass, VulkanCore::LightingLoadPass}) {
        framebuffers.push_back(testing_support::CreateTestFramebuffer(pass, {colour.view, depth.view}, extent));
        ASSERT_NE(framebuffers.back(), VK_NULL_HANDLE);
    }

    VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
    // The depth both passes load: cleared to the far plane.
    testing_support::ClearDepthToFar(commands, depth.image);
    for (uint32_t variant = 0; variant < 2; ++variant) {
        testing_support::BeginTestPass(commands, variant == 0 ? VulkanCore::LightingPass : VulkanCore::LightingLoadPass,
                                       framebuffers[variant], extent, {{0.0f, 0.0f, 0.0f, 1.0f}});
        // Each pass offers both texts; only the one whose glow flag matches the variant is drawn.
        VulkanFont::DrawRecord(0, 0, commands, 0, 1, variant);
        VulkanFont::DrawRecord(0, 0, commands, 1, 1, variant);
        if (variant == 0) {
            // Variant 0 drew the scene text and left the glowing one pending.
            EXPECT_EQ(font.frameDrawLists[0][0].drawPending, 0);
            EXPECT_EQ(font.frameDrawLists[0][1].drawPending, 1);
        } else {
            // A batch draw after them finds nothing pending that is not glowing.
            font.DrawAll(0, 0, commands, FontPipeline.pipelineLayouts[1]);
        }
        vkCmdEndRenderPass(commands);
    }
    VulkanUtil::EndSingleTimeCommands(commands);

    // Each text was drawn once on its own: neither is pending any more.
    EXPECT_EQ(font.frameDrawLists[0][0].drawPending, 0);
    EXPECT_EQ(font.frameDrawLists[0][1].drawPending, 0);

    Picture picture;
    picture.width = extent.width;
    picture.height = extent.height;
    picture.bytes =
        testing_support::ReadImageLevel(colour.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, extent.width,
                                        extent.height, 0, 0, uint64_t{extent.width} * extent.height * 4);
    for (VkFramebuffer framebuffer : framebuffers) {
        vkDestroyFramebuffer(VulkanCore::Device, framebuffer, nullptr);
    }
    colour.Destroy();
    depth.Destroy();
    ASSERT_EQ(picture.bytes.size(), uint64_t{extent.width} * extent.height * 4);

    // Two screen pixels per font unit: a glyph is 16 x 16 pixels above the baseline, B's quad starts 24 pixels
    // after A's.
    for (const auto &[name, penX, penY] : {std::tuple{"scene", 400u, 300u}, std::tuple{"glow", 800u, 600u}}) {
        SCOPED_TRACE(name);
        const uint32_t top = penY - 16;
        // Inside each half (the pixels at a half's edge are blends): A's left half lit in its colour, its right
        // half dark.
        EXPECT_EQ(picture.LitIn(penX + 1, top + 1, penX + 7, penY - 1), 6u * 14u);
        EXPECT_EQ(picture.LitIn(penX + 9, top + 1, penX + 16, penY - 1), 0u);
        EXPECT_GT(picture.Green(penX + 3, top + 8), 100);
        EXPECT_LT(picture.Green(penX + 3, top + 8), 156);
        EXPECT_LT(picture.Blue(penX + 3, top + 8), 100);
        EXPECT_GT(picture.Blue(penX + 3, top + 8), 30);
        // B: bottom half lit, top half dark: the glyph's own layer, not A's.
        EXPECT_EQ(picture.LitIn(penX + 25, top + 9, penX + 39, penY - 1), 14u * 6u);
        EXPECT_EQ(picture.LitIn(penX + 24, top, penX + 40, top + 7), 0u);
        // Nothing outside the two quads of this text, in the band of its line.
        const std::vector<std::pair<uint32_t, uint32_t>> runs = picture.LitRuns(top, penY);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_NEAR(static_cast<int>(runs[0].first), static_cast<int>(penX), 1);
        EXPECT_NEAR(static_cast<int>(runs[1].first) - static_cast<int>(runs[0].first), 24, 1);
        EXPECT_NEAR(static_cast<int>(runs[1].second), static_cast<int>(penX + 39), 1);
    }
}

// The real frame: a text of the baked DejaVuSans built before DrawFrame appears in the on-screen pass, and B's ink
// starts where its quad's metrics put it after A's advance.
TEST_F(VulkanFontGpuTest, AFrameDrawsTheBakedFontsTextWithTheAdvanceOfTheMetrics) {
    VulkanFont &font = FontSlots[2];
    ASSERT_EQ(font.slotIndex, 2);
    TextDrawRequest request = AB(-0.5f, 0.0f, false);
    request.colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(font.BuildText(request), 0);
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output, "");
    // The frame is over: the arrays start again.
    EXPECT_EQ(font.vertexCount, 0u);
    EXPECT_TRUE(font.drawList.empty());

    Picture picture;
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(picture.bytes, picture.width, picture.height));
    const GlyphMetrics &a = font.glyphs['A' - 32];
    const GlyphMetrics &b = font.glyphs['B' - 32];
    // The first bitmap column of a glyph with strong ink.
    auto firstInk = [&](char c) {
        const GlyphImage &image = font.glyphImages[static_cast<size_t>(c - 32)];
        for (uint32_t column = 0; column < image.width; ++column) {
            for (uint32_t row = 0; row < image.height; ++row) {
                if (image.rgba[(row * image.width + column) * 4 + 3] > 160) {
                    return static_cast<float>(column);
                }
            }
        }
        return 0.0f;
    };
    const float unit = 2.0f;
    const float expectedA = 400.0f + unit * (a.offsetX + firstInk('A'));
    const float expectedB = 400.0f + unit * (a.advance + b.offsetX + firstInk('B'));
    const uint32_t top = static_cast<uint32_t>(450.0f - unit * std::max(a.offsetY, b.offsetY));
    const std::vector<std::pair<uint32_t, uint32_t>> runs = picture.LitRuns(top, 451, 120);
    ASSERT_EQ(runs.size(), 2u) << "A and B are apart by B's bearing";
    EXPECT_NEAR(static_cast<float>(runs[0].first), expectedA, 1.0f);
    EXPECT_NEAR(static_cast<float>(runs[1].first), expectedB, 1.0f);
    EXPECT_GT(picture.LitIn(runs[0].first, top, runs[0].second + 1, 451), 20u);
    // Nothing drawn above the tallest glyph or below the baseline's descent-free letters.
    EXPECT_EQ(picture.LitIn(300, 0, 600, top - 2), 0u);
    EXPECT_EQ(picture.LitIn(300, 453, 600, 900), 0u);

    // The next frame, without texts, shows none.
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    testing_support::TakeCapturedOutput();
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(picture.bytes, picture.width, picture.height));
    EXPECT_EQ(picture.LitIn(300, 0, 600, 900), 0u);
}

} // namespace
