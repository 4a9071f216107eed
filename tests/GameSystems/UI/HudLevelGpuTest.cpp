// The HUD of the start level on a copy of the staged content, headless at 320 x 180 with the validation layer on:
// the game's first frames of Lantern Hall light the health bar's inner image, the player's full health, over the
// whole of the rectangle its object's place and size give it on the screen and nowhere beside it; with the level's
// HUD switched off the same frames show nothing of it there.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/StagedCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

// A screen sprite's rectangle in pixels, from its object's world place and size: it is centred at (x, y) of the
// screen space (-1 to 1 across, -1 at the top) and spans a quarter of its scale on each side.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;

    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Rect ScreenRect(Transform &transform) {
    const Vector3D at = transform.GetPosition();
    const Vector3D scale = transform.GetScale();
    const auto column = [](float x) { return static_cast<int>(std::lround((x + 1.0f) * 0.5f * kWidth)); };
    const auto row = [](float y) { return static_cast<int>(std::lround((y + 1.0f) * 0.5f * kHeight)); };
    return {column(at.x - 0.25f * scale.x), row(at.y - 0.25f * scale.y), column(at.x + 0.25f * scale.x),
            row(at.y + 0.25f * scale.y)};
}

// The inner bar's red (its picture is a deep red fill), which nothing else on the hall's first frames shows.
bool BarRed(const std::vector<uint8_t> &pixels, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    const int b = pixels[at];
    const int g = pixels[at + 1];
    const int r = pixels[at + 2];
    return r > 140 && r - g > 100 && r - b > 90;
}

struct Count {
    int inside = 0; // bar-red pixels inside the rectangle, a pixel in from its edges
    int beside = 0; // bar-red pixels in the rows of the rectangle, more than two pixels left or right of it
    int area = 0;   // pixels inside, a pixel in from its edges
};

Count CountBarRed(const std::vector<uint8_t> &pixels, const Rect &rect) {
    Count count;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, static_cast<int>(kHeight)); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const bool inner = x > rect.left && x < rect.right - 1 && y > rect.top && y < rect.bottom - 1;
            if (inner) {
                ++count.area;
                count.inside += BarRed(pixels, x, y) ? 1 : 0;
            } else if (x < rect.left - 2 || x > rect.right + 1) {
                count.beside += BarRed(pixels, x, y) ? 1 : 0;
            }
        }
    }
    return count;
}

std::vector<uint8_t> DrawAndRead(int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        GameUpdate();
        GameDraw();
    }
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    return pixels;
}

TEST(HudLevel, TheFirstFramesOfLanternHallLightTheHealthBarWhereItsRectangleIsAndOnlyWithTheHud) {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const testing_support::StagedCopy copy;
    hl::Reset();
    hl::SetScreenSize(kWidth, kHeight);

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    GameLoad();
    testing_support::StartInListedScene("LanternHall");
    GameInit();
    ASSERT_NE(SceneManager::CurrentScene, nullptr);
    EXPECT_EQ(SceneManager::CurrentScene->sceneName_, "Lantern Hall");
    // The first frames rebuild for the scene's camera, lights and textures; the fifth shows the level.
    const std::vector<uint8_t> withHud = DrawAndRead(5);

    GameObject *inner = ObjectRegistry::FindByName(BarChild::kInner);
    ASSERT_NE(inner, nullptr);
    const SpriteRenderer *sprite = inner->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->worldSpace);
    EXPECT_FLOAT_EQ(sprite->cutoffX, 0.0f) << "the player's full health";
    const Rect rect = ScreenRect(inner->transform_);
    ASSERT_GT(rect.right - rect.left, 20) << "a bar across the screen";
    ASSERT_GT(rect.bottom - rect.top, 4);
    ASSERT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= static_cast<int>(kWidth) &&
                rect.bottom <= static_cast<int>(kHeight))
        << "on the screen";
    const Count shown = CountBarRed(withHud, rect);
    EXPECT_GT(shown.inside, shown.area * 9 / 10) << shown.inside << " of " << shown.area << " pixels";
    EXPECT_EQ(shown.beside, 0) << "nothing of the bar left or right of its rectangle";

    // The level without its HUD: the same frames, nothing of the bar.
    GameObject *hud = ObjectRegistry::FindByName("HUD");
    ASSERT_NE(hud, nullptr);
    hud->SetActive(false, true);
    const std::vector<uint8_t> withoutHud = DrawAndRead(2);
    const Count hidden = CountBarRed(withoutHud, rect);
    EXPECT_EQ(hidden.inside, 0) << "the hall behind the bar has none of its red";

    GameFree();
    GameUnload();
    SystemShutdown();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

} // namespace
