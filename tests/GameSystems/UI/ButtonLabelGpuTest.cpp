// A staged button label drawn by the real renderer as a screen sprite, one texel to a pixel of a 320 x 180 frame:
// the pixels its label lights are the font baker's own rasterisation of the label's text at the label's glyph
// height, and those of another label are not.
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SpriteOverlayGpuTest.h"
#include "tools/font_baker/FontBaker.h"
#include "tools/ui_textures/UiTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int32_t kLabelSlot = 31;

// A set of lit pixels on a grid, with the box round them.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<bool> lit;

    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && lit[static_cast<size_t>(y * width + x)];
    }
    int Count() const { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }
    // The top left corner of the lit pixels; (-1, -1) when none is lit.
    std::pair<int, int> Corner() const {
        int left = width;
        int top = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (At(x, y)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        return left == width ? std::pair{-1, -1} : std::pair{left, top};
    }
};

// Intersection over union of two masks laid over one another, the second moved by (dx, dy).
double IoUAt(const Mask &a, const Mask &b, int dx, int dy) {
    int both = 0;
    int either = 0;
    for (int y = -8; y < a.height + 8; ++y) {
        for (int x = -8; x < a.width + 8; ++x) {
            const bool inA = a.At(x, y);
            const bool inB = b.At(x - dx, y - dy);
            both += inA && inB;
            either += inA || inB;
        }
    }
    return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

// How far the glyphs' shapes agree wherever the label sits: the intersection over union of the two masks with
// their lit corners together, at the best of the placements within two pixels of that (a single pixel lit at an
// edge would move the corner).
double IoU(const Mask &a, const Mask &b) {
    const auto [ax, ay] = a.Corner();
    const auto [bx, by] = b.Corner();
    if (ax < 0 || bx < 0) {
        return 0.0;
    }
    double best = 0.0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            best = std::max(best, IoUAt(a, b, ax - bx + dx, ay - by + dy));
        }
    }
    return best;
}

// The font baker's glyphs of the text set side by side at their advances, as a mask of the pixels they cover at
// least half.
Mask Rasterised(const std::string &text) {
    const char *folder = std::getenv("LUMENWICK_TRUETYPE_FOLDER");
    EXPECT_NE(folder, nullptr);
    std::vector<fontbaker::Glyph> glyphs;
    std::string error;
    EXPECT_TRUE(
        fontbaker::BakeTrueType(std::string(folder) + "/DejaVuSans.ttf", uitextures::kLabelPixelHeight, glyphs, error))
        << error;
    Mask mask{static_cast<int>(uitextures::kWideLabelWidth), static_cast<int>(uitextures::kLabelHeight), {}};
    mask.lit.assign(static_cast<size_t>(mask.width * mask.height), false);
    if (glyphs.empty()) {
        return mask;
    }
    int pen = 8;
    const int baseline = 44;
    for (char c : text) {
        const fontbaker::Glyph &glyph = glyphs[static_cast<size_t>(static_cast<unsigned char>(c) - 32)];
        const int w = static_cast<int>(glyph.width);
        for (int gy = 0; gy < static_cast<int>(glyph.height); ++gy) {
            for (int gx = 0; gx < w; ++gx) {
                const int x = pen + static_cast<int>(glyph.offsetX) + gx;
                const int y = baseline - static_cast<int>(glyph.offsetY) + gy;
                if (glyph.alpha[static_cast<size_t>(gy * w + gx)] >= 128 && x >= 0 && y >= 0 && x < mask.width &&
                    y < mask.height) {
                    mask.lit[static_cast<size_t>(y * mask.width + x)] = true;
                }
            }
        }
        pen += static_cast<int>(glyph.advance);
    }
    return mask;
}

class ButtonLabelGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    ButtonLabelGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    // Nothing but the camera and its black: every lit pixel is the label's.
    void PlaceScene() override {
        scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        TextureSlots[static_cast<size_t>(kLabelSlot)].Destroy();
        TextureSlots[static_cast<size_t>(kLabelSlot)] = VulkanTexture();
        SpriteOverlayGpuTest::TearDown();
    }

    // The staged label in the label slot, drawn centred at one texel a pixel; the pixels of its rectangle whose
    // brightness passes the middle.
    Mask DrawLabel(const std::string &file) {
        const std::string path = std::string(std::getenv("LUMENWICK_STAGE")) + "/Assets/Textures/" + file;
        VulkanTexture &texture = TextureSlots[static_cast<size_t>(kLabelSlot)];
        texture.Destroy();
        texture = VulkanTexture();
        TextureFreeSlots.push_front(kLabelSlot);
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        texture.CreateImage();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        EXPECT_EQ(texture.slotIndex, kLabelSlot) << path;
        const int width = texture.width;
        const int height = texture.height;
        if (sprite_ == nullptr) {
            sprite_ = WhiteSprite("Label", Color(1.0f, 1.0f, 1.0f, 1.0f), false);
        }
        sprite_->indexSprite.textureIndex = static_cast<uint32_t>(kLabelSlot);
        // A screen sprite spans a quarter of its scale on each side of its centre, in device units (2 across).
        sprite_->owner_.Get()->transform_.SetScale(
            {4.0f * static_cast<float>(width) / kWidth, 4.0f * static_cast<float>(height) / kHeight, 1.0f});
        Frames();
        const testing_support::LitImage image = Read();
        Mask mask{width, height, {}};
        mask.lit.assign(static_cast<size_t>(width * height), false);
        const int left = static_cast<int>(kWidth) / 2 - width / 2;
        const int top = static_cast<int>(kHeight) / 2 - height / 2;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::array<int, 3> c = image.Colour(left + x, top + y);
                mask.lit[static_cast<size_t>(y * width + x)] = (c[0] + c[1] + c[2]) / 3 >= 128;
            }
        }
        // Outside the label's rectangle the frame stays black.
        int outside = 0;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const bool in = x >= left - 1 && x <= left + width && y >= top - 1 && y <= top + height;
                const std::array<int, 3> c = image.Colour(x, y);
                outside += !in && c[0] + c[1] + c[2] > 30;
            }
        }
        EXPECT_EQ(outside, 0) << path;
        return mask;
    }

    SpriteRenderer *sprite_ = nullptr;
};

TEST_F(ButtonLabelGpuTest, ThePlayLabelLightsTheFontBakersPlayAndTheQuitLabelDoesNot) {
    const Mask play = Rasterised("Play");
    const Mask quit = Rasterised("Quit");
    ASSERT_GT(play.Count(), 200);
    ASSERT_LT(IoU(play, quit), 0.5) << "the two texts themselves differ";

    const Mask drawnPlay = DrawLabel("UI/Labels/Button_Play.dds");
    EXPECT_GT(drawnPlay.Count(), play.Count() / 2) << "the label is drawn";
    EXPECT_GT(IoU(drawnPlay, play), 0.9);

    const Mask drawnQuit = DrawLabel("UI/Labels/Button_Quit.dds");
    EXPECT_LT(IoU(drawnQuit, play), 0.9) << "another label does not match Play";
    EXPECT_GT(IoU(drawnQuit, quit), 0.9) << "but matches its own text";
}

} // namespace
