// A menu drawn by the real renderer over a lit scene at 320 x 180: a "UI Manager" with its main-menu screen, one
// white button, a red and a green selector arrow and its fade sprite, driven through the game's pass with the
// headless mouse. The button the mouse is over lights exactly its hit rectangle, the arrows are drawn centred
// 0.55 of its colX to either side of it; its click (the quit with the fade) darkens the frame to an eighth of its
// light, and the fade at alpha 1 leaves every pixel black.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

namespace hl = platform::headless;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The button: centre and hit half-extents in device units (x right, y down, -1 to 1 across the screen).
constexpr float kX = 0.3f;
constexpr float kY = -0.2f;
constexpr float kColX = 0.4f;
constexpr float kColY = 0.2f;

struct Box {
    int count = 0;
    int left = kWidth;
    int right = -1;
    int top = kHeight;
    int bottom = -1;
    double CentreX() const { return (left + right + 1) / 2.0; }
    double CentreY() const { return (top + bottom + 1) / 2.0; }
};

double PixelX(float device) {
    return (device + 1.0f) / 2.0f * kWidth;
}
double PixelY(float device) {
    return (device + 1.0f) / 2.0f * kHeight;
}

class MenuOverlayGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    MenuOverlayGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        hl::SetFocus(Window::Handle);
        Input::InitKeyStates();
    }
    void TearDown() override {
        UIManager::Reset();
        GameStateManager::NextState = GameStateManager::CurrentState;
        SceneRunning = 1;
        Input::FreeKeyStates();
        SpriteOverlayGpuTest::TearDown();
    }

    // An object under the parent, destroyed with it (the lit scene destroys only the objects it made itself).
    static GameObject *Under(GameObject *parent, const char *name, const Vector3D &at = {},
                             const Vector3D &scale = {1.0f, 1.0f, 1.0f}) {
        auto *object = MemoryPool::New<GameObject>(name, at, Vector3D(), scale);
        object->transform_.SetParent(parent);
        return object;
    }
    // A white-textured screen sprite of the colour in the drawing order, as WhiteSprite makes one, under the parent.
    static GameObject *Part(GameObject *parent, const char *name, const Color &colour, const Vector3D &at,
                            const Vector3D &scale, std::int32_t order, bool fillScreen = false) {
        GameObject *object = Under(parent, name, at, scale);
        auto *sprite = object->AddComponent<SpriteRenderer>();
        sprite->indexSprite.textureIndex = static_cast<uint32_t>(kWhiteSlot);
        sprite->color = colour;
        sprite->fillScreen = fillScreen;
        sprite->sortingOrder = order;
        sprite->OnLoad();
        return object;
    }

    Box Pixels(const std::function<bool(const std::array<int, 3> &)> &test) const {
        const testing_support::LitImage image = Read();
        Box box;
        for (int y = 0; y < static_cast<int>(image.height); ++y) {
            for (int x = 0; x < static_cast<int>(image.width); ++x) {
                if (test(image.Colour(x, y))) {
                    ++box.count;
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }
};

bool White(const std::array<int, 3> &c) {
    return std::min({c[0], c[1], c[2]}) > 230;
}
bool Red(const std::array<int, 3> &c) {
    return c[0] > 200 && c[1] < 40 && c[2] < 40;
}
bool Green(const std::array<int, 3> &c) {
    return c[1] > 200 && c[0] < 40 && c[2] < 40;
}

TEST_F(MenuOverlayGpuTest, TheHoveredButtonLightsItsHitRectangleBetweenItsArrowsAndItsQuitFadeBlacksOutTheFrame) {
    Frames();
    ASSERT_EQ(Pixels(White).count, 0) << "the lit scene has no white of its own";
    ASSERT_GT(Pixels([](const std::array<int, 3> &c) {
                  return std::max({c[0], c[1], c[2]}) > 20;
              }).count,
              1000)
        << "the scene under the menu is lit";

    GameObject *root = scene_->Object(kUIManagerObjectName, {});
    GameObject *screen = Under(root, MenuScreen::kMainMenu);
    // A screen sprite spans a quarter of its scale to either side: the button's sprite is its hit rectangle. The
    // menus' order: the buttons, the arrows above them, the fade above all.
    GameObject *play =
        Part(screen, "Play", Color(1.0f, 1.0f, 1.0f, 1.0f), {kX, kY, 0.0f}, {2.0f * kColX, 2.0f * kColY, 1.0f}, 1);
    auto *button = play->AddComponent<Button>();
    button->colX_ = kColX;
    button->colY_ = kColY;
    button->func_.value = BUTTON_QUIT_WITH_FADE;
    button->defaultSelected_ = true;
    Part(root, MenuChild::kLeftSelector, Color(1.0f, 0.0f, 0.0f, 1.0f), {}, {0.1f, 0.1f, 1.0f}, 5);
    Part(root, MenuChild::kRightSelector, Color(0.0f, 1.0f, 0.0f, 1.0f), {}, {0.1f, 0.1f, 1.0f}, 5);
    Part(root, MenuChild::kFade, Color(0.0f, 0.0f, 0.0f, 0.0f), {}, {4.0f, 4.0f, 1.0f}, 10, true);
    UIManager::Init();
    ASSERT_EQ(UIManager::MenuStack.size(), 1u) << "the main menu opens";

    // The mouse over the button's centre: it is highlighted and takes the arrows.
    hl::MoveMouse(static_cast<int>(PixelX(kX)), static_cast<int>(PixelY(kY)));
    GameUpdate();
    Frames();
    ASSERT_TRUE(button->highlighted);
    const Box lit = Pixels(White);
    EXPECT_NEAR(lit.left, PixelX(kX - 0.5f * kColX), 1.0);
    EXPECT_NEAR(lit.right + 1, PixelX(kX + 0.5f * kColX), 1.0);
    EXPECT_NEAR(lit.top, PixelY(kY - 0.5f * kColY), 1.0);
    EXPECT_NEAR(lit.bottom + 1, PixelY(kY + 0.5f * kColY), 1.0);
    EXPECT_GE(lit.count, (lit.right - lit.left + 1) * (lit.bottom - lit.top + 1) * 9 / 10) << "solid";
    const Box left = Pixels(Red);
    const Box right = Pixels(Green);
    ASSERT_GT(left.count, 4);
    ASSERT_GT(right.count, 4);
    // The arrows are drawn over the button's ends: "LeftSelector" at the larger x.
    EXPECT_NEAR(left.CentreX(), PixelX(kX + 0.55f * kColX), 1.0);
    EXPECT_NEAR(right.CentreX(), PixelX(kX - 0.55f * kColX), 1.0);
    EXPECT_NEAR(left.CentreY(), PixelY(kY), 1.0);
    EXPECT_NEAR(right.CentreY(), PixelY(kY), 1.0);

    // Its click starts the quit fade; its last frame, at alpha 0.875, leaves an eighth of the brightest pixel (the
    // white button), and the fade sprite at alpha 1 covers every pixel with black.
    hl::PressMouseButton(VK_LBUTTON);
    GameUpdate();
    hl::ReleaseMouseButton(VK_LBUTTON);
    ASSERT_TRUE(UIManager::QuitFadeActive);
    for (int frame = 0; frame < 40 && !UIManager::QuitFadeDone; ++frame) {
        DeltaTime = 0.125f;
        GameUpdate();
    }
    ASSERT_TRUE(UIManager::QuitFadeDone);
    ASSERT_NE(UIManager::FadeSprite, nullptr);
    EXPECT_FLOAT_EQ(UIManager::FadeSprite->color.a, 0.875f);
    Frames();
    EXPECT_EQ(Pixels([](const std::array<int, 3> &c) {
                  return std::max({c[0], c[1], c[2]}) > 255 / 8 + 3;
              }).count,
              0)
        << "an eighth of the frame's light is left";
    EXPECT_GT(Pixels([](const std::array<int, 3> &c) {
                  return std::max({c[0], c[1], c[2]}) > 0;
              }).count,
              100)
        << "the frame is not black yet";
    UIManager::FadeSprite->color.a = 1.0f;
    Frames();
    EXPECT_EQ(Pixels([](const std::array<int, 3> &c) {
                  return std::max({c[0], c[1], c[2]}) > 0;
              }).count,
              0)
        << "the fade covers every pixel with black";
}

} // namespace
