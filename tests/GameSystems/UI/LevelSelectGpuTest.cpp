// The level-select screen drawn by the real renderer over a lit scene at 320 x 180 with level 1 unlocked: the
// unlocked button's sprite is white, the locked one's the 0.3 grey after the frame's output gamma, and the first
// level's map lights its pixels only while the mouse highlights its button.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/HighlightButton.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Headless.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Sizes and positions are in device units, where the screen runs from -1 to 1 on both axes. The
// buttons must not overlap, since each is sampled alone: Level 1 covers x from -0.7 to -0.3 and
// Level 2 from 0.1 to 0.5, both at y from -0.3 to -0.1.
constexpr float kColX = 0.4f;
constexpr float kColY = 0.2f;
constexpr float kLevel1X = -0.5f;
constexpr float kLevel2X = 0.3f;
constexpr float kButtonY = -0.2f;

// Maps -1 to column 0 and 1 to column 320, one past the last; -0.5 gives 80.
int PixelX(float device) {
    return static_cast<int>(std::lround((device + 1.0f) / 2.0f * kWidth));
}
// Rows grow with device y, without a flip: -0.2 gives row 72.
int PixelY(float device) {
    return static_cast<int>(std::lround((device + 1.0f) / 2.0f * kHeight));
}

// Pure blue passes with or without the output gamma, which leaves 0 and 1 as they are. White and
// the locked grey fail on their red and green.
bool Blue(const std::array<int, 3> &c) {
    return c[2] > 200 && c[0] < 40 && c[1] < 40;
}

class LevelSelectGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    LevelSelectGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // tested here before the window handle is used.
        if (HasFatalFailure()) {
            return;
        }
        hl::SetFocus(Window::Handle);
        Input::InitKeyStates();
    }
    void TearDown() override {
        UIManager::Reset();
        GameConfig::Reset();
        // UI state, the pending game state and the running flag are all static, so they are put
        // back here or they would carry over into the next test.
        GameStateManager::NextState = GameStateManager::CurrentState;
        SceneRunning = 1;
        Input::FreeKeyStates();
        SpriteOverlayGpuTest::TearDown();
    }

    // The white texture leaves the sprite's own colour as the pixel colour, which is what the
    // colour checks rely on. The fields are filled in before OnLoad runs.
    static GameObject *Under(GameObject *parent, const char *name, const Vector3D &at, const Vector3D &scale) {
        auto *object = MemoryPool::New<GameObject>(name, at, Vector3D(), scale);
        object->transform_.SetParent(parent);
        auto *sprite = object->AddComponent<SpriteRenderer>();
        sprite->indexSprite.textureIndex = static_cast<uint32_t>(kWhiteSlot);
        sprite->sortingOrder = 1;
        sprite->OnLoad();
        return object;
    }
    // A level button: a white sprite spanning its hit rectangle, its Button and its map highlight.
    static Button *LevelButton(GameObject *screen, const char *name, float x) {
        // A sprite covers half its scale in device units, hence the factor of two: scale 0.8 draws
        // 0.4 wide, or 64 pixels, the same width that Range samples.
        GameObject *object = Under(screen, name, {x, kButtonY, 0.0f}, {2.0f * kColX, 2.0f * kColY, 1.0f});
        auto *button = object->AddComponent<Button>();
        button->colX_ = kColX;
        button->colY_ = kColY;
        button->func_.value = BUTTON_LOAD_LEVEL;
        object->AddComponent<HighlightButton>();
        return button;
    }

    // The fewest and the most of red, green and blue over a button's rectangle less a two-pixel margin, in the
    // frame's output (after its gamma) or in the camera's image below it.
    static std::array<int, 2> Range(float x, bool output, const testing_support::LitImage &camera) {
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        if (output) {
            EXPECT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
            EXPECT_EQ(width, static_cast<uint32_t>(kWidth));
            EXPECT_EQ(height, static_cast<uint32_t>(kHeight));
        }
        int low = 255;
        int high = 0;
        // For Level 1 this visits rows 65 to 78 and columns 50 to 109, inside a rectangle of 48 to
        // 112 by 63 to 81. The margin keeps edge pixels and rounding out of the extremes.
        for (int py = PixelY(kButtonY - 0.5f * kColY) + 2; py < PixelY(kButtonY + 0.5f * kColY) - 2; ++py) {
            for (int px = PixelX(x - 0.5f * kColX) + 2; px < PixelX(x + 0.5f * kColX) - 2; ++px) {
                std::array<int, 3> c{};
                if (output) {
                    const std::size_t at = (static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 4;
                    if (at + 3 >= pixels.size()) {
                        // A short read-back yields -1 for both ends, which fails the caller's
                        // colour checks.
                        return {-1, -1};
                    }
                    // The read-back holds blue first, so the bytes are swapped into red, green,
                    // blue.
                    c = {pixels[at + 2], pixels[at + 1], pixels[at]};
                } else {
                    c = camera.Colour(px, py);
                }
                low = std::min({low, c[0], c[1], c[2]});
                high = std::max({high, c[0], c[1], c[2]});
            }
        }
        return {low, high};
    }
};

TEST_F(LevelSelectGpuTest, TheUnlockedLevelIsWhiteTheLockedGreyAndTheMapShowsWhileItsButtonIsHighlighted) {
    Frames();
    // With a baseline of zero, every blue pixel counted later belongs to the map.
    ASSERT_EQ(CountPixels(Blue), 0) << "the lit scene has no blue of its own";

    GameObject *root = scene_->Object(kUIManagerObjectName, {});
    auto *screen = MemoryPool::New<GameObject>(MenuScreen::kLevelSelect, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    screen->transform_.SetParent(root);
    Button *level1 = LevelButton(screen, LevelSelectChild::kLevel1Button, kLevel1X);
    LevelButton(screen, LevelSelectChild::kLevel2Button, kLevel2X);
    GameObject *map = Under(screen, MenuChild::kMapLevel1, {0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 1.0f});
    map->GetComponent<SpriteRenderer>()->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    // Set before the menu's OnInit, which reads it to choose colours and enabled flags.
    GameConfig::lastUnlockedLevel_ = 1;
    screen->AddComponent<LevelSelectMenu>()->OnInit();
    for (const char *name : {LevelSelectChild::kLevel1Button, LevelSelectChild::kLevel2Button}) {
        // The highlights look up their map by name, so they are initialised only once the map
        // object exists.
        screen->transform_.FindChild(name, false)->GetGameObject()->GetComponent<HighlightButton>()->OnInit();
    }
    UIManager::Init();
    UIManager::OpenMenu(MenuScreen::kLevelSelect);
    // Pixel (304, 171) lies outside both buttons.
    hl::MoveMouse(PixelX(0.9f), PixelY(0.9f));
    GameUpdate();
    Frames();

    // The sprites are drawn into the camera's image as they are; the frame's output raises it by its gamma.
    const float gamma = GraphicsSettings::Live().gammaCorrection;
    // A gamma setting of 0 counts as 2.2 here, which turns 0.3 into about 148 of 255.
    const int grey = static_cast<int>(std::lround(255.0 * std::pow(0.3, 1.0 / (gamma == 0.0f ? 2.2 : gamma))));
    const testing_support::LitImage camera = Read();
    for (bool output : {false, true}) {
        SCOPED_TRACE(output ? "the frame's output" : "the camera's image");
        const std::array<int, 2> white = Range(kLevel1X, output, camera);
        const std::array<int, 2> locked = Range(kLevel2X, output, camera);
        const int expected = output ? grey : static_cast<int>(std::lround(0.3 * 255.0));
        EXPECT_GT(white[0], 247) << "Level 1 is unlocked";
        // Checking the lowest and highest channel together proves the whole rectangle is one flat
        // grey.
        EXPECT_NEAR(locked[0], expected, 8) << "Level 2 is locked";
        EXPECT_NEAR(locked[1], expected, 8);
    }
    EXPECT_EQ(CountPixels(Blue), 0) << "no map while nothing is highlighted";

    hl::MoveMouse(PixelX(kLevel1X), PixelY(kButtonY));
    GameUpdate();
    Frames();
    ASSERT_TRUE(level1->highlighted);
    const int shown = CountPixels(Blue);
    // The map spans 64 by about 18 pixels; the bound takes only the middle half of its height,
    // less two pixels each way, so edge rounding cannot fail it.
    EXPECT_GT(shown, (PixelX(0.2f) - PixelX(-0.2f) - 2) * (PixelY(0.55f) - PixelY(0.45f) - 2)) << "the map is drawn";

    hl::MoveMouse(PixelX(0.9f), PixelY(0.9f));
    GameUpdate();
    Frames();
    EXPECT_FALSE(level1->highlighted);
    EXPECT_EQ(CountPixels(Blue), 0) << "the map goes with the highlight";
}

} // namespace
