// The cursor drawn by the real renderer over a lit scene in a 320 x 180 window: after the mouse moves, the game's
// pass puts the white pointer sprite where the mouse is, covering 0.25 of its scale on each side of it in device
// coordinates; with the cursor hidden it is not drawn at all.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Headless.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

namespace hl = platform::headless;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class CursorGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    CursorGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        hl::SetFocus(Window::Handle);
        Input::InitKeyStates();
    }
    void TearDown() override {
        Input::FreeKeyStates();
        CursorVisible = 0;
        SpriteOverlayGpuTest::TearDown();
    }

    // The rectangle around every near-white pixel of the last frame, and how many there are.
    struct Lit {
        int count = 0;
        int left = kWidth;
        int right = -1;
        int top = kHeight;
        int bottom = -1;
    };
    Lit WhitePixels() const {
        const testing_support::LitImage image = Read();
        Lit lit;
        for (int y = 0; y < static_cast<int>(image.height); ++y) {
            for (int x = 0; x < static_cast<int>(image.width); ++x) {
                const std::array<int, 3> c = image.Colour(x, y);
                if (std::min({c[0], c[1], c[2]}) > 230) {
                    ++lit.count;
                    lit.left = std::min(lit.left, x);
                    lit.right = std::max(lit.right, x);
                    lit.top = std::min(lit.top, y);
                    lit.bottom = std::max(lit.bottom, y);
                }
            }
        }
        return lit;
    }
};

TEST_F(CursorGpuTest, ThePointerSpriteLightsARectangleCentredOnTheMouseAndNothingWhileHidden) {
    const testing_support::LitImage first = (Frames(), Read());
    ASSERT_EQ(first.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(first.height, static_cast<uint32_t>(kHeight));
    ASSERT_EQ(WhitePixels().count, 0) << "the lit scene has no white of its own";

    SpriteRenderer *sprite =
        WhiteSprite("Pointer", Color(1.0f, 1.0f, 1.0f, 1.0f), false, {0.0f, 0.0f, 0.0f}, {0.4f, 0.4f, 1.0f});
    GameObject *pointer = sprite->owner_.Get();
    pointer->AddComponent<CursorController>()->OnLoad();
    CursorVisible = 1;

    hl::MoveMouse(240, 45);
    GameUpdate();
    Frames();
    const Lit shown = WhitePixels();
    // 0.2 of the device's width of 2 is 32 of 320 pixels; of its height, 18 of 180.
    EXPECT_NEAR(shown.right - shown.left + 1, 32, 1);
    EXPECT_NEAR(shown.bottom - shown.top + 1, 18, 1);
    EXPECT_NEAR((shown.left + shown.right + 1) / 2.0, 240.0, 1.0);
    EXPECT_NEAR((shown.top + shown.bottom + 1) / 2.0, 45.0, 1.0);
    EXPECT_GE(shown.count, (shown.right - shown.left + 1) * (shown.bottom - shown.top + 1) * 9 / 10) << "solid";

    CursorVisible = 0;
    GameUpdate();
    Frames();
    EXPECT_FALSE(pointer->isActive);
    EXPECT_EQ(WhitePixels().count, 0) << "a hidden cursor lights nothing";
}

} // namespace
