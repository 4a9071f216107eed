// The main menu in the game's window on an X screen of its own (480 x 270), started on the SDL backend through the
// engine's own start-up on a copy of the staged content, the menu scene picked by name: the desktop's pointer
// (xdotool) moved onto "Play" highlights it and brings the selector arrows beside it; it clicks "Options" at its
// pixel, the camera moves to the settings and the settings open once it is there;
// dragging the volume knob to the left end of its track silences the master volume; a click a pixel beside "Back"
// does nothing and one on it returns to the main menu; "Quit" and "Yes" fade the screen to black and end the loop.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererWindow.h"
#include "tests/support/TempDir.h"
#include "tools/autoplay/AutoplayRun.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 270;
// Upper bounds for a slow, shared machine; every wait moves on as soon as its condition holds.
constexpr std::chrono::seconds kWait{30};

struct Pixel {
    int x;
    int y;
};

class MainMenuWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests force the validation layer";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        watchersBefore_ = ObjectRefWatchMap::TotalCount();
        const fs::path stage = std::getenv("LUMENWICK_STAGE");
        fs::copy(stage / "Assets", content_.Path() / "Assets", fs::copy_options::recursive);
        fs::copy(stage / "folderLoc.txt", content_.Path() / "folderLoc.txt");
        setenv("XDG_DOCUMENTS_DIR", (content_.Path() / "Documents").c_str(), 1);
        previous_ = fs::current_path();
        fs::current_path(content_.Path());
        savedRoot_ = AssetRoot;
        AssetRoot.clear();
        if (const char *display = std::getenv("DISPLAY")) {
            savedDisplay_ = display;
        }
        server_ = std::make_unique<testing_support::PrivateXServer>(shots_.Path(), kScreenWidth, kScreenHeight);
        ASSERT_FALSE(server_->Display().empty()) << "no X server of the test's own";
        setenv("DISPLAY", server_->Display().c_str(), 1);
        ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
        savedVolume_ = SoundSystem::MasterVolume;
    }

    void TearDown() override {
        RunCommand("xdotool mouseup 1 > /dev/null 2>&1");
        if (started_) {
            autoplay::StopGame();
        }
        SoundSystem::MasterVolume = savedVolume_;
        SoundSystem::EffectsVolume = savedVolume_;
        fs::current_path(previous_);
        unsetenv("XDG_DOCUMENTS_DIR");
        AssetRoot = savedRoot_;
        server_.reset();
        if (savedDisplay_.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", savedDisplay_.c_str(), 1);
        }
    }

    // The engine's start-up with its window and the keyboard focus on it, then the game's state entered on the
    // main menu's scene of the copied content.
    void StartGame() {
        SystemInitialize(GetModuleHandleW(nullptr), "Lumenwick");
        started_ = true;
        ASSERT_NE(Window::Token, nullptr);
        ASSERT_TRUE(testing_support::PumpUntil([] { return GetFocus() == Window::Handle; }))
            << "the game's window never got the keyboard focus";
        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
        GameStateManager::NextState = GameStateManager::CurrentState = 2;
        GameLoad(); // the game's own assets: the menus' label textures
        SceneManager::PendingScenePath = (content_.Path() / "Assets" / "Scenes" / "MainMenu.scn").string();
        SceneManager::PendingSceneName = MenuScreen::kMainMenu;
        GameInit();
    }

    // Passes of the game loop until the condition holds (true) or the wait or the loop is over (false).
    static bool Until(const std::function<bool()> &done, std::chrono::seconds limit = kWait) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && GameStateManager::NextState != GS_QUIT) {
            autoplay::RunPass();
            if (done()) {
                return true;
            }
        }
        return done();
    }
    static void Passes(int count) {
        for (int i = 0; i < count && GameStateManager::NextState != GS_QUIT; ++i) {
            autoplay::RunPass();
        }
    }

    static std::string Top() { return UIManager::MenuStack.empty() ? "" : UIManager::MenuStack.back()->GetName(); }
    static bool Shown(const char *name) {
        GameObject *object = UIManager::FindUnderRoot(name);
        return object != nullptr && object->isActive;
    }

    // The pixel of the client area where a button's object sits: the UI space runs from -1 to +1 across it.
    static Pixel PixelOf(const char *screen, const char *button) {
        GameObject *object = FindChild(UIManager::FindUnderRoot(screen), button);
        EXPECT_NE(object, nullptr) << button;
        if (object == nullptr) {
            return {0, 0};
        }
        return PixelAt(object->transform_.GetPosition());
    }
    static Pixel PixelAt(const Vector3D &p) {
        RECT client{};
        GetClientRect(Window::Handle, &client);
        POINT at{static_cast<LONG>(std::floor((p.x / 2.0f + 0.5f) * static_cast<float>(client.right))),
                 static_cast<LONG>(std::floor((p.y / 2.0f + 0.5f) * static_cast<float>(client.bottom)))};
        ClientToScreen(Window::Handle, &at);
        return {static_cast<int>(at.x), static_cast<int>(at.y)};
    }

    static void Send(const std::string &command) { ASSERT_EQ(RunCommand("xdotool " + command), 0) << command; }
    // The pointer to the pixel, a few passes to see it there, then a click held for two passes (a press and
    // release between two polls would never be seen).
    static void ClickAt(Pixel at) {
        Send("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
        Passes(3);
        Send("mousedown 1");
        Passes(2);
        Send("mouseup 1");
        Passes(2);
    }

    // The mean luminance of a grid of samples over the whole screen.
    static float MeanLuminance(const testing_support::LitImage &image) {
        float sum = 0.0f;
        int count = 0;
        for (int y = 15; y < kScreenHeight; y += 30) {
            for (int x = 15; x < kScreenWidth; x += 30) {
                sum += image.Luminance(x, y, 4);
                ++count;
            }
        }
        return sum / static_cast<float>(count);
    }

    testing_support::LitImage Shot(const std::string &name) {
        vkDeviceWaitIdle(VulkanCore::Device);
        return testing_support::ScreenshotOfDisplay(shots_, name, kScreenWidth, kScreenHeight,
                                                    "mainmenu-" + name + ".png");
    }

    testing_support::TempDir content_;
    testing_support::TempDir shots_;
    std::unique_ptr<testing_support::PrivateXServer> server_;
    std::string savedDisplay_;
    fs::path previous_;
    std::string savedRoot_;
    bool started_ = false;
    float savedVolume_ = 1.0f;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
    std::size_t watchersBefore_ = 0;
};

TEST_F(MainMenuWindow, TheMouseOpensTheSettingsSilencesTheVolumeGoesBackAndQuitsThroughTheFade) {
    testing_support::CaptureOutput();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_EQ(Top(), MenuScreen::kMainMenu) << "the game opens on the main menu";
    Passes(5);
    const testing_support::LitImage menu = Shot("menu");
    ASSERT_EQ(menu.width, static_cast<uint32_t>(kScreenWidth));

    // The desktop's pointer moved onto "Play", no button pressed: "Play" is highlighted and the selector arrows
    // are drawn beside it, where the sky was.
    Button *play = RequireChild<Button>(UIManager::FindUnderRoot(MenuScreen::kMainMenu), "Play");
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(play->highlighted) << "the pointer starts in the middle of the screen, off \"Play\"";
    const Pixel playAt = PixelOf(MenuScreen::kMainMenu, "Play");
    Send("mousemove " + std::to_string(playAt.x) + " " + std::to_string(playAt.y));
    ASSERT_TRUE(Until([&] { return play->highlighted; })) << "the pointer on \"Play\" highlights it";
    GameObject *arrow = UIManager::LeftSelector.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isActive);
    Passes(2);
    const Pixel arrowAt = PixelAt(arrow->transform_.GetPosition());
    const testing_support::LitImage hover = Shot("hover");
    const std::array<int, 3> sky = menu.Colour(arrowAt.x, arrowAt.y);
    const std::array<int, 3> lit = hover.Colour(arrowAt.x, arrowAt.y);
    EXPECT_GT(sky[2], sky[0]) << "blue sky beside \"Play\" before the move";
    EXPECT_GT(lit[0], lit[2] + 80) << "a yellow arrow beside \"Play\" after it";
    EXPECT_EQ(play->pointerState, InteractableUI::kHovering);

    const Pixel options = PixelOf(MenuScreen::kMainMenu, "Options");
    ClickAt(options);
    EXPECT_FALSE(Shown(MenuScreen::kMainMenu)) << "the main menu gives way to the camera's move";
    ASSERT_TRUE(Until([] { return Top() == MenuScreen::kSettings; })) << "the settings open after the move";
    Passes(3);
    const testing_support::LitImage settings = Shot("settings");
    // The camera has turned towards another side of the room: the screen's mean changes well beyond what the
    // screens' own sprites give.
    const float before = MeanLuminance(menu);
    const float after = MeanLuminance(settings);
    EXPECT_GT(std::fabs(after - before), 5.0f) << "the view moved: " << before << " then " << after;

    // The volume knob dragged to the left end of its track.
    const Pixel knob = PixelOf(MenuScreen::kSettings, MenuChild::kVolumeSlider);
    Send("mousemove " + std::to_string(knob.x) + " " + std::to_string(knob.y));
    Passes(3);
    Send("mousedown 1");
    Button *knobButton = RequireChild<Button>(UIManager::Root.Get(), MenuChild::kVolumeSlider);
    ASSERT_NE(knobButton, nullptr);
    ASSERT_TRUE(Until([&] { return knobButton->pointerState == InteractableUI::kDragging; })) << "held on the knob";
    // Leftwards ten pixels a pass, as a hand drags it (relative moves: the desktop's own pointer motion).
    for (int step = 1; step <= 15; ++step) {
        Send("mousemove_relative -- -10 0");
        Passes(1);
    }
    EXPECT_TRUE(Until([] { return SoundSystem::MasterVolume == 0.0f; })) << SoundSystem::MasterVolume;

    Send("mouseup 1");
    Passes(3);
    EXPECT_EQ(SoundSystem::MasterVolume, 0.0f);
    EXPECT_EQ(SoundSystem::EffectsVolume, 0.0f);

    // One pixel beside "Back": nothing; on it: back to the main menu.
    Button *back = RequireChild<Button>(UIManager::FindUnderRoot(MenuScreen::kSettings), "Back");
    ASSERT_NE(back, nullptr);
    const Pixel backAt = PixelOf(MenuScreen::kSettings, "Back");
    RECT client{};
    GetClientRect(Window::Handle, &client);
    const int halfWidth =
        static_cast<int>(std::floor(back->screenScaleFactor_ * back->colX_ / 2.0f * static_cast<float>(client.right)));
    ClickAt({backAt.x + halfWidth + 1, backAt.y});
    Passes(5);
    EXPECT_EQ(Top(), MenuScreen::kSettings) << "a click beside the button";
    EXPECT_FALSE(UIManager::CameraMovePending);
    ClickAt(backAt);
    ASSERT_TRUE(Until([] { return Shown(MenuScreen::kMainMenu) && !UIManager::CameraMovePending; }));
    EXPECT_EQ(Top(), MenuScreen::kMainMenu);

    // Quit, Yes: the fade to black, then the end of the loop.
    ClickAt(PixelOf(MenuScreen::kMainMenu, "Quit"));
    ASSERT_TRUE(Until([] { return Top() == MenuScreen::kQuitGameConfirmation; }));
    Passes(3);
    const testing_support::LitImage confirm = Shot("confirm");
    ClickAt(PixelOf(MenuScreen::kQuitGameConfirmation, "Yes"));
    ASSERT_TRUE(UIManager::QuitFadeActive);
    ASSERT_TRUE(Until([] { return UIManager::FadeSprite->color.a >= 0.5f; }));
    const testing_support::LitImage fading = Shot("fading");
    const float fadeAlpha = UIManager::FadeSprite->color.a;
    // Black over the screen at that alpha, blended in linear light and shown in sRGB: clearly darker.
    EXPECT_LT(MeanLuminance(fading), MeanLuminance(confirm) - 10.0f) << "at alpha " << fadeAlpha;
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (GameStateManager::NextState != GS_QUIT && std::chrono::steady_clock::now() < end) {
        autoplay::RunPass();
    }
    EXPECT_EQ(GameStateManager::NextState, GS_QUIT) << "the loop ends in state 5";
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.0f, 0.0f, 0.0f, 1.0f));

    autoplay::StopGame();
    started_ = false;
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchersBefore_);
    EXPECT_TRUE(MemoryPool::Pages.empty());
}

} // namespace
