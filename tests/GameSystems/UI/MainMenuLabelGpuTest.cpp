// The staged main menu as the game opens on it, headless at 640 x 360 with the validation layer on: the "Play"
// button's baked label lights its text inside the button's hit rectangle, and nothing of it lies in the rows of that
// rectangle to either side; with the button's sprite switched off the rectangle holds none of its light.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// Twice the usual read-back: at 320 x 180 the button is 32 x 8 pixels, too few for its letters to show.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The label's white text: a bright grey pixel. The menu's sky (a light blue) and its panels are not.
bool Lit(const std::vector<uint8_t> &pixels, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    const int low = std::min({pixels[at], pixels[at + 1], pixels[at + 2]});
    const int high = std::max({pixels[at], pixels[at + 1], pixels[at + 2]});
    return low >= 160 && high - low <= 40;
}

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
};

// The button's hit rectangle in pixels: colX and colY of the screen's half-size, centred on its object.
Rect HitRect(const Button &button, Transform &transform) {
    const Vector3D at = transform.GetPosition();
    const auto column = [](float x) { return static_cast<int>(std::lround((x + 1.0f) * 0.5f * kWidth)); };
    const auto row = [](float y) { return static_cast<int>(std::lround((y + 1.0f) * 0.5f * kHeight)); };
    return {column(at.x - 0.5f * button.colX_), row(at.y - 0.5f * button.colY_), column(at.x + 0.5f * button.colX_),
            row(at.y + 0.5f * button.colY_)};
}

struct Count {
    int inside = 0; // lit pixels a pixel in from the rectangle's edges
    int area = 0;
    int beside = 0; // lit pixels in the rectangle's rows, more than two pixels left or right of it
    int first = -1; // the leftmost and rightmost columns of the lit pixels inside
    int last = -1;
};

Count CountLit(const std::vector<uint8_t> &pixels, const Rect &rect) {
    Count count;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, kHeight); ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x > rect.left && x < rect.right - 1 && y > rect.top && y < rect.bottom - 1) {
                ++count.area;
                if (Lit(pixels, x, y)) {
                    ++count.inside;
                    count.first = count.first < 0 ? x : std::min(count.first, x);
                    count.last = std::max(count.last, x);
                }
            } else if (x < rect.left - 2 || x > rect.right + 1) {
                count.beside += Lit(pixels, x, y) ? 1 : 0;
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
    EXPECT_EQ(width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(height, static_cast<uint32_t>(kHeight));
    pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    return pixels;
}

TEST(MainMenuLabel, ThePlayButtonShowsItsBakedLabelWhereItsHitRectangleIs) {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    testing_support::TempDir dir;
    std::filesystem::copy(stage / "Assets", dir.Path() / "Assets", std::filesystem::copy_options::recursive);
    std::filesystem::copy(stage / "folderLoc.txt", dir.Path() / "folderLoc.txt");
    hl::Reset();
    hl::SetScreenSize(kWidth, kHeight);
    setenv("XDG_DOCUMENTS_DIR", (dir.Path() / "Documents").c_str(), 1);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string savedRoot = AssetRoot;
    AssetRoot.clear();

    testing_support::CaptureOutput();
    SystemInitialize(nullptr, "Lumenwick");
    hl::SetFocus(Window::Handle);
    // The pointer in the bottom right corner, over no button, its sprite off the screen.
    hl::MoveMouse(kWidth - 1, kHeight - 1);
    GameLoad();
    GameInit();
    ASSERT_NE(SceneManager::CurrentScene, nullptr);
    EXPECT_EQ(SceneManager::CurrentScene->sceneName_, MenuScreen::kMainMenu);
    // The first frames rebuild for the scene's camera, lights and textures; the fifth shows the menu.
    const std::vector<uint8_t> shown = DrawAndRead(5);

    GameObject *menu = UIManager::FindUnderRoot(MenuScreen::kMainMenu);
    ASSERT_NE(menu, nullptr);
    Transform *playAt = menu->transform_.FindChild("Play", false);
    ASSERT_NE(playAt, nullptr);
    GameObject *play = playAt->GetGameObject();
    const Button *button = play->GetComponent<Button>();
    SpriteRenderer *sprite = play->GetComponent<SpriteRenderer>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(button->highlighted) << "the pointer is elsewhere";
    const Rect rect = HitRect(*button, play->transform_);
    ASSERT_GE(rect.right - rect.left, 64);
    ASSERT_GE(rect.bottom - rect.top, 16);
    const Count lit = CountLit(shown, rect);
    // The four letters' strokes: some of the rectangle, far from all of it, across the middle of its width.
    std::cout << "Play lights " << lit.inside << " of " << lit.area << " pixels, columns " << lit.first << " to "
              << lit.last << " of " << rect.left << " to " << rect.right << std::endl;
    EXPECT_GE(lit.inside, 20) << lit.inside << " of " << lit.area << " pixels";
    EXPECT_LT(lit.inside, lit.area / 2) << "text, not a lit fill";
    const int width = rect.right - rect.left;
    EXPECT_GE(lit.last - lit.first, width / 6) << "the word spans the label's middle";
    EXPECT_NEAR((lit.first + lit.last) / 2.0, (rect.left + rect.right) / 2.0, width / 10.0) << "centred";
    EXPECT_EQ(lit.beside, 0) << "nothing of the label left or right of the rectangle";

    // The same frames without the button's sprite: its rectangle keeps none of that light.
    sprite->isEnabled = false;
    const std::vector<uint8_t> hidden = DrawAndRead(2);
    EXPECT_EQ(CountLit(hidden, rect).inside, 0) << "the light was the label's";

    GameFree();
    GameUnload();
    SystemShutdown();
    const std::string output = testing_support::TakeCapturedOutput();
    std::filesystem::current_path(previous);
    unsetenv("XDG_DOCUMENTS_DIR");
    AssetRoot = savedRoot;
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

} // namespace
