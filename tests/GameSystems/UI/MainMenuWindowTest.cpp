// The main menu in the game's window on an X screen of its own (480 x 270), started on the SDL backend through the
// engine's own start-up on a copy of the staged content, the menu scene picked by name: the desktop's pointer
// (xdotool) moved onto "Play" highlights it and brings the selector arrows beside it; it clicks "Options" at its
// pixel, the camera moves to the settings and the settings open once it is there;
// dragging the volume knob to the left end of its track silences the master volume; a click a pixel beside "Back"
// does nothing and one on it returns to the main menu; "Quit" and "Yes" fade the screen to black and end the loop.
#include "EngineLib/App/GameStates.h"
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
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/DesktopGame.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using testing_support::DesktopPixelOf;
using testing_support::Pixel;

// Upper bounds for a slow, shared machine; every wait moves on as soon as its condition holds.
constexpr std::chrono::seconds kWait{30};

class MainMenuWindow : public testing_support::DesktopGameTest {
protected:
    MainMenuWindow() : DesktopGameTest(kWait) {}

    void SetUp() override {
        DesktopGameTest::SetUp();
        savedVolume_ = SoundSystem::MasterVolume;
    }

    void TearDown() override {
        DesktopGameTest::TearDown();
        SoundSystem::MasterVolume = savedVolume_;
        SoundSystem::EffectsVolume = savedVolume_;
    }

    // The engine's start-up with its window and the keyboard focus on it, then the game's state entered on the
    // main menu's scene of the copied content.
    void StartGame() {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
        GameStateManager::NextState = GameStateManager::CurrentState = 2;
        GameLoad(); // the game's own assets: the menus' label textures
        SceneManager::PendingScenePath = (Content() / "Assets" / "Scenes" / "MainMenu.scn").string();
        SceneManager::PendingSceneName = MenuScreen::kMainMenu;
        GameInit();
    }

    static std::string Top() { return UIManager::MenuStack.empty() ? "" : UIManager::MenuStack.back()->GetName(); }
    static bool Shown(const char *name) {
        GameObject *object = UIManager::FindUnderRoot(name);
        return object != nullptr && object->isActive;
    }

    // The pixel of the desktop where a button of a screen stands.
    static Pixel PixelOf(const char *screen, const char *button) {
        GameObject *object = FindChild(UIManager::FindUnderRoot(screen), button);
        EXPECT_NE(object, nullptr) << button;
        return DesktopPixelOf(object);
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

    testing_support::LitImage Shot(const std::string &name) { return Screenshot(name, "mainmenu-" + name + ".png"); }

    float savedVolume_ = 1.0f;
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
    const Pixel arrowAt = DesktopPixelOf(arrow);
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
        Pass();
    }
    EXPECT_EQ(GameStateManager::NextState, GS_QUIT) << "the loop ends in state 5";
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.0f, 0.0f, 0.0f, 1.0f));

    StopGame();
    ExpectCleanStop(testing_support::TakeCapturedOutput());
}

} // namespace
