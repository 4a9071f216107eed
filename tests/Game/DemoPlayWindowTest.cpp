// The demo played by hand in the game's window: the game starts in this process on the SDL backend through its own
// start-up, on a copy of the staged content, on an X screen of its own; the desktop sends the keys and buttons a
// player would (xdotool) and the test reads the play area after every pass of the game loop: the ride forward, the
// charged send-out and its dash, the light combo into a dummy, the gauge filled, the pull into the hi-5, a second
// send-out and the call-back. Screenshots of the X screen at the ride, mid-dash and in the hi-5 show the player and
// the puppet where they stand: redrawn without their models, the same pixels show what is behind them.
// The demo's run through its menus from a save with the second level and two reports: the level select, the combat
// level behind its loading screen, a walk and four light attacks there, the pause menu back to the main menu, the
// gallery's reports, the progress reset and the quit through the fade.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/DesktopGame.h"
#include "tests/support/LitScene.h"
#include "tests/support/TempDir.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/demo_scenes/HudContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::LitImage;

// The X screen the game's window covers.
constexpr int kScreenWidth = testing_support::DesktopGameTest::kScreenWidth;
constexpr int kScreenHeight = testing_support::DesktopGameTest::kScreenHeight;
// Every wait below is an upper bound for a slow, shared machine; each moves on as soon as its condition holds.
constexpr std::chrono::seconds kWait{20};
// A scene change behind the loading screen: the hold and the fade are counted in fixed steps, one a pass, so at
// the sanitized build's few frames a second the screen stays for a quarter of a minute.
constexpr std::chrono::seconds kLoadWait{90};

bool Finite(const Vector3D &p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float FlatDistance(const Vector3D &a, const Vector3D &b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool Down(const std::uint8_t *state, int vk) {
    return state != nullptr && (state[vk] & 0xF0) != 0;
}

PlayerPuppet *Puppet() {
    GameObject *object = ObjectRegistry::FindByName("Puppet");
    return object != nullptr ? object->GetComponent<PlayerPuppet>() : nullptr;
}

// Where a world point lands on the screen, seen by the level's camera as the renderer sees it: the camera
// transform's forward and up, its x axis the negated right, the vertical field of view and the screen's aspect.
// False when the point is behind the camera or too near the screen's edge for a 5 x 5 square.
bool ScreenPlace(const Vector3D &point, testing_support::Pixel &pixel) {
    GameObject *camera = ObjectRegistry::FindByName("Camera");
    VulkanCamera *view = camera != nullptr ? camera->GetComponent<VulkanCamera>() : nullptr;
    if (view == nullptr) {
        return false;
    }
    const Vector3D d = point - camera->transform_.GetPosition();
    const float depth = d.Dot(camera->transform_.GetForward());
    if (depth <= 0.1f) {
        return false;
    }
    const float t = std::tan(view->fov * 0.5f * 3.1415927f / 180.0f);
    const float aspect = static_cast<float>(kScreenWidth) / static_cast<float>(kScreenHeight);
    const float x = d.Dot(-camera->transform_.GetRight()) / (depth * t * aspect);
    const float y = d.Dot(camera->transform_.GetUp()) / (depth * t);
    pixel.x = static_cast<int>((1.0f + x) * 0.5f * kScreenWidth);
    pixel.y = static_cast<int>((1.0f - y) * 0.5f * kScreenHeight);
    return pixel.x >= 2 && pixel.y >= 2 && pixel.x + 2 < kScreenWidth && pixel.y + 2 < kScreenHeight;
}

// The share of the screen's pixels brighter than a dark grey: a black or an empty frame has next to none.
float LitShare(const LitImage &image) {
    if (image.width == 0 || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return 0.0f;
    }
    int lit = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            lit += image.Luminance(static_cast<int>(x), static_cast<int>(y), 0) > 20.0f ? 1 : 0;
        }
    }
    return static_cast<float>(lit) / static_cast<float>(image.width * image.height);
}

// The mean difference of red, green and blue over the 5 x 5 square around a pixel of two pictures of the screen:
// colour, not brightness, since the player's skin and the sky behind him are about as bright.
float ColourChange(const LitImage &a, const LitImage &b, const testing_support::Pixel &at) {
    float sum = 0.0f;
    int count = 0;
    for (int y = at.y - 2; y <= at.y + 2; ++y) {
        for (int x = at.x - 2; x <= at.x + 2; ++x) {
            const std::array<int, 3> p = a.Colour(x, y);
            const std::array<int, 3> q = b.Colour(x, y);
            for (int c = 0; c < 3; ++c) {
                sum += static_cast<float>(std::abs(p[c] - q[c]));
            }
            ++count;
        }
    }
    return sum / static_cast<float>(count * 3);
}

// A screenshot of the characters where they stand, and one of the same moment redrawn without their models.
struct Shot {
    LitImage with;
    LitImage without;
    bool playerInView = false;
    bool puppetInView = false;
    testing_support::Pixel player; // the player's chest on the screen
    testing_support::Pixel puppet; // the puppet's
    float PlayerChange() const { return ColourChange(with, without, player); }
    float PuppetChange() const { return ColourChange(with, without, puppet); }
};

class DemoPlay : public testing_support::DesktopGameTest {
protected:
    DemoPlay() : DesktopGameTest(kWait) {}

    // The game's start-up, as its entry point runs it, up to its first pass: the engine's services and the window,
    // the keyboard focus on it, then the game's state with the start scene.
    void StartGame() {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        autoplay::EnterGame(1);
        now_ = autoplay::Take(0);
        ASSERT_TRUE(now_.found) << "the start scene holds the player and the puppet";
    }

    // One pass of the game loop, then the play area read.
    void Pass() override {
        DesktopGameTest::Pass();
        ++frame_;
        now_ = autoplay::Take(frame_);
        if (now_.found && nanAt_ < 0 && !(Finite(now_.player) && Finite(now_.puppet))) {
            nanAt_ = frame_;
        }
        seenDashFlag_ = seenDashFlag_ || now_.dashing;
        seenDashTag_ = seenDashTag_ || now_.dashTagged;
    }

    // A movement key held until the ridden puppet has carried its rider over a unit down the hall (+z, W) or back
    // (-z, S), then let go; whether it did.
    bool Ride(const std::string &key, float direction) {
        const Vector3D from = now_.puppet;
        Send("keydown " + key);
        const bool moved = Until([&] { return now_.riding && (now_.puppet.z - from.z) * direction > 1.0f; });
        Send("keyup " + key);
        return moved;
    }

    // The screen now, and the same moment drawn once more with the characters' models left out; the models are
    // drawn again from the next pass on. Each picture is kept in the test's folder and, with
    // LUMENWICK_SCREENSHOT_DIR set, there as well.
    Shot TakeShot(const std::string &name) {
        Shot shot;
        shot.with = Screenshot(name, "demo-" + name + ".png");
        // The chests above the capsules' centres: the camera looks over the puppet's shoulders at its rider, so
        // the puppet's lower half is below the screen.
        shot.playerInView = ScreenPlace(now_.player + Vector3D(0.0f, 0.35f, 0.0f), shot.player);
        shot.puppetInView = ScreenPlace(now_.puppet + Vector3D(0.0f, 0.7f, 0.0f), shot.puppet);
        const std::vector<VulkanRenderer *> models = autoplay::CharacterModels();
        EXPECT_EQ(models.size(), 2u) << "the player's and the puppet's models";
        for (VulkanRenderer *model : models) {
            model->isEnabled = false;
        }
        // The renderer's gather, then the frame: what the pass would draw, nothing moved.
        VulkanCore::Update();
        VulkanCore::DrawFrame();
        shot.without = Screenshot(name + "-without", "demo-" + name + "-without.png");
        for (VulkanRenderer *model : models) {
            model->isEnabled = true;
        }
        return shot;
    }

    autoplay::Snapshot now_;
    int frame_ = 0;
    int nanAt_ = -1;
    bool seenDashFlag_ = false;
    bool seenDashTag_ = false;
};

TEST_F(DemoPlay, RideDashComboHi5AndCallBackByTheDesktopsKeysAndButtons) {
    testing_support::CaptureOutput();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const std::string window = testing_support::GameWindowId();
    ASSERT_FALSE(window.empty()) << "the game's window on the test's screen";
    // What the desktop sends goes to the window with the X focus: the game's.
    EXPECT_EQ(testing_support::Trimmed(testing_support::RunAndRead("xdotool getwindowfocus")), window);
    // The pointer rests on the window's middle, where the buttons go.
    Send("mousemove " + std::to_string(kScreenWidth / 2) + " " + std::to_string(kScreenHeight / 2));
    ASSERT_TRUE(Until([&] { return now_.riding; })) << autoplay::Describe("start", now_);
    const autoplay::Snapshot start = now_;

    // W held: the ridden puppet carries the player forward.
    EXPECT_TRUE(Ride("w", 1.0f)) << autoplay::Describe("riding", now_);
    const autoplay::Snapshot rode = now_;
    EXPECT_GT(FlatDistance(rode.player, start.player), 1.0f) << "the player moved with his mount";
    EXPECT_TRUE(rode.riding);
    const Shot ride = TakeShot("ride");

    // The light button held charges the send-out; let go with the charge reaching the first dummy, the puppet
    // dashes there and the player stays behind.
    GameObject *dummyObject = ObjectRegistry::FindByName("Dummy 1");
    ASSERT_NE(dummyObject, nullptr);
    const Vector3D dummy = dummyObject->transform_.GetPosition();
    PlayerPuppet *puppet = Puppet();
    ASSERT_NE(puppet, nullptr);
    Send("mousedown 1");
    const bool charged =
        Until([&] { return now_.charging && puppet->indicatorDistance_ >= FlatDistance(now_.player, dummy) - 1.0f; });
    const autoplay::Snapshot charging = now_;
    const float chargedDistance = puppet->indicatorDistance_;
    Send("mouseup 1");
    EXPECT_TRUE(charged) << autoplay::Describe("charging", charging);
    // The bar shows the charge's share of the longest string.
    EXPECT_NEAR(charging.chargeBar, chargedDistance / puppet->maxDistFromPlayer_, 1e-4f);
    EXPECT_GT(charging.chargeBar, 0.2f);
    EXPECT_TRUE(Until([&] { return now_.dashing && FlatDistance(now_.puppet, now_.player) > 1.0f; }))
        << autoplay::Describe("dash", now_);
    const autoplay::Snapshot dashing = now_;
    EXPECT_TRUE(dashing.dashTagged) << "the dashing puppet carries the dash's tag";
    EXPECT_FALSE(dashing.riding);
    const Shot dash = TakeShot("dash");
    ASSERT_TRUE(Until([&] { return now_.deployed && !now_.dashing; })) << autoplay::Describe("dashed", now_);
    EXPECT_TRUE(seenDashFlag_);
    EXPECT_TRUE(seenDashTag_);
    EXPECT_FALSE(now_.dashTagged) << "the tag goes with the dash";
    const autoplay::Snapshot out = now_;
    EXPECT_GT(FlatDistance(out.puppet, out.player), 2.0f) << autoplay::Describe("sent out", out);

    // Four clicks, each as soon as the swing before it may be followed: the light combo against the dummy.
    int swings = 0;
    for (int click = 0; click < 4; ++click) {
        SCOPED_TRACE("click " + std::to_string(click + 1));
        float cancelDelay = puppet->cancelDelayTimer_;
        Send("click 1");
        // A new swing sets the delay before it may be followed; the delay otherwise only runs down.
        const bool swung = Until([&] {
            const bool started = puppet->cancelDelayTimer_ > cancelDelay;
            cancelDelay = puppet->cancelDelayTimer_;
            return started;
        });
        swings += swung ? 1 : 0;
        EXPECT_TRUE(Until([&] { return puppet->cancelDelayTimer_ <= 0.0f; }));
    }
    EXPECT_EQ(swings, 4);
    const auto dummyHurt = [&](const autoplay::Snapshot &s) {
        for (std::size_t i = 0; i < s.dummyHp.size() && i < start.dummyHp.size(); ++i) {
            if (s.dummyHp[i] < start.dummyHp[i]) {
                return true;
            }
        }
        return false;
    };
    Until([&] { return dummyHurt(now_); });
    EXPECT_TRUE(dummyHurt(now_)) << "the combo hit a dummy: " << autoplay::Describe("light combo", now_);

    // Control held, then 1: the debug key fills the combo gauge.
    Send("keydown ctrl");
    EXPECT_TRUE(
        Until([] { return Down(Input::CurrentKeyState, VK_CONTROL) && Down(Input::PreviousKeyState, VK_CONTROL); }));
    Send("key 1");
    const bool filled = Until([&] { return now_.comboGauge >= 100.0f; });
    Send("keyup ctrl");
    EXPECT_TRUE(filled) << autoplay::Describe("gauge", now_);

    // E: the pull; with the gauge full it ends in the hi-5, and the player rides.
    Send("key e");
    ASSERT_TRUE(Until([&] { return now_.inHi5Pose; })) << autoplay::Describe("pull", now_);
    const autoplay::Snapshot hi5 = now_;
    EXPECT_LT(hi5.timeScale, 0.2f) << "the hi-5 slows the game";
    // Through the pose the game holds the player at the puppet's place (the clip that plays carries his model).
    EXPECT_LT((hi5.player - hi5.puppet).Length(), 0.05f);
    const Shot touch = TakeShot("hi5");
    ASSERT_TRUE(Until([&] { return !now_.inHi5Pose && !now_.pulling && now_.riding; }))
        << autoplay::Describe("hi-5 over", now_);
    const autoplay::Snapshot pulled = now_;
    EXPECT_LT(FlatDistance(pulled.player, pulled.puppet), 1.0f) << "the player is on the puppet";
    EXPECT_FLOAT_EQ(pulled.comboGauge, 0.0f) << "the pull explosion spent the gauge";
    // The first dummy stands right in front: the ride goes back up the hall.
    EXPECT_TRUE(Ride("s", -1.0f)) << "the pulled player rides on: "
                                  << autoplay::Describe("riding after the pull", now_);
    EXPECT_GT(now_.player.y, now_.puppet.y + 1.0f) << "seated above the puppet";

    // A second send-out, then Q: the call-back brings the puppet home under its rider.
    Send("mousedown 1");
    const bool chargedAgain =
        Until([&] { return now_.charging && puppet->indicatorDistance_ >= puppet->minDistFromPlayer_ + 1.0f; });
    Send("mouseup 1");
    EXPECT_TRUE(chargedAgain) << autoplay::Describe("charging again", now_);
    ASSERT_TRUE(Until([&] { return now_.deployed && !now_.dashing; })) << autoplay::Describe("sent out again", now_);
    EXPECT_FALSE(now_.riding);
    Send("key q");
    EXPECT_TRUE(Until([&] { return now_.callingBack || !now_.deployed; })) << autoplay::Describe("calling", now_);
    ASSERT_TRUE(Until([&] { return now_.riding && !now_.callingBack && !now_.deployed; }))
        << autoplay::Describe("called back", now_);
    const autoplay::Snapshot calledBack = now_;
    EXPECT_LT(FlatDistance(calledBack.player, calledBack.puppet), 1.0f) << "the player is on the puppet";
    EXPECT_TRUE(Ride("s", -1.0f)) << "the player rides the called-back puppet: "
                                  << autoplay::Describe("riding after the call-back", now_);
    EXPECT_GT(now_.player.y, now_.puppet.y + 1.0f) << "seated above the puppet";

    StopGame();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_EQ(nanAt_, -1) << "a position turned to NaN at frame " << nanAt_;
    ExpectCleanStop(output);
    // The game's shut-down: every pool block given back, none freed twice.
    EXPECT_EQ(output.find("Warning!! "), std::string::npos) << output;
    EXPECT_EQ(output.find("Deleting unallocated memory!"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(Content() / "Documents" / "Tolvanes" / "ErrorLog.txt")) << "no critical report";

    // The screenshots: a lit hall, with the player and the puppet lighting their own pixels at each moment (in
    // the hi-5 the player stands at the puppet's place).
    const struct {
        const char *name;
        const Shot &shot;
        bool playerOwnPlace;
    } shots[] = {{"ride", ride, true}, {"dash", dash, true}, {"hi-5", touch, false}};
    for (const auto &[name, shot, playerOwnPlace] : shots) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(shot.with.pixels.empty()) << "the screenshot was taken";
        ASSERT_FALSE(shot.without.pixels.empty());
        EXPECT_GT(LitShare(shot.with), 0.5f) << "not a black frame";
        ASSERT_TRUE(shot.puppetInView);
        EXPECT_GT(shot.PuppetChange(), 12.0f)
            << "the puppet is drawn at (" << shot.puppet.x << ", " << shot.puppet.y << ")";
        if (playerOwnPlace) {
            ASSERT_TRUE(shot.playerInView);
            EXPECT_GT(shot.PlayerChange(), 12.0f)
                << "the player is drawn at (" << shot.player.x << ", " << shot.player.y << ")";
        }
    }
    // Mid-dash the two stand apart on the screen as in the hall.
    EXPECT_GT(std::hypot(dash.player.x - dash.puppet.x, dash.player.y - dash.puppet.y), 10.0f);
}

// The demo from its main menu, on a save that has the second level open and reports 1 and 3 found.
class DemoWindowRun : public testing_support::DesktopGameTest {
protected:
    DemoWindowRun() : DesktopGameTest(kWait) {}

    static constexpr char kSave[] = "Last Unlocked Level: 2\r\nCollectable State: 101000000000000000\r\n";
    static constexpr char kFreshSave[] = "Last Unlocked Level: 1\r\nCollectable State: 000000000000000000\r\n";

    fs::path SaveFile() const { return Content() / "Documents" / "Tolvanes" / "GameConfig.txt"; }

    // The save written where the game looks for it, then the game's start-up as its entry point runs it: the
    // engine's services and the window, the game's state with the list's first scene, the main menu.
    void StartGame() {
        fs::create_directories(SaveFile().parent_path());
        std::ofstream(SaveFile(), std::ios::binary) << kSave;
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
        GameStateManager::NextState = GameStateManager::CurrentState = 2;
        GameLoad();
        GameInit();
    }

    // One pass of the game loop, then the play area read.
    void Pass() override {
        DesktopGameTest::Pass();
        ++frame_;
        now_ = autoplay::Take(frame_);
    }

    static std::string Top() { return UIManager::MenuStack.empty() ? "" : UIManager::MenuStack.back()->GetName(); }
    static std::string Scene() {
        return SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
    }
    static LevelTransition *Transition() { return dynamic_cast<LevelTransition *>(SceneManager::LevelTransition); }
    // The screen's button, found under the UI manager.
    static GameObject *ButtonObject(const char *screen, const std::string &button) {
        GameObject *object = FindChild(UIManager::FindUnderRoot(screen), button.c_str());
        EXPECT_NE(object, nullptr) << screen << " / " << button;
        return object;
    }
    // A click at the pixel where the screen's button is drawn, by the UI-space rule.
    void Click(const char *screen, const std::string &button) {
        SCOPED_TRACE(std::string("clicking ") + screen + " / " + button);
        ClickAt(testing_support::DesktopPixelOf(ButtonObject(screen, button)));
    }
    // The screen on top of the menus with no camera move under way.
    bool Opened(const char *screen) {
        return Until([&] { return Top() == screen && !UIManager::CameraMovePending; });
    }

    // The buttons of the level select and the report list, each enabled and white, or disabled and grey.
    struct Lock {
        std::string button;
        bool open;
    };
    static void ExpectLocks(const char *screen, const std::vector<Lock> &locks) {
        for (const Lock &lock : locks) {
            SCOPED_TRACE(lock.button);
            GameObject *object = ButtonObject(screen, lock.button);
            ASSERT_NE(object, nullptr);
            ASSERT_NE(object->GetComponent<Button>(), nullptr);
            EXPECT_EQ(object->GetComponent<Button>()->isEnabled, lock.open);
            ASSERT_NE(object->GetComponent<SpriteRenderer>(), nullptr);
            const Color colour = object->GetComponent<SpriteRenderer>()->color;
            if (lock.open) {
                EXPECT_EQ(colour, Color(1.0f, 1.0f, 1.0f, 1.0f));
            } else {
                EXPECT_LT(colour.r, 0.6f) << "greyed";
                EXPECT_EQ(colour.r, colour.g);
                EXPECT_EQ(colour.g, colour.b);
            }
        }
    }

    // The brightest pixel of a button's rectangle on the screen: its label's letters.
    static float ButtonBrightest(const LitImage &image, GameObject *object) {
        const testing_support::Pixel at = testing_support::DesktopPixelOf(object);
        const Button *button = object->GetComponent<Button>();
        const int halfX = static_cast<int>(button->screenScaleFactor_ * button->colX_ / 2.0f * kScreenWidth);
        const int halfY = static_cast<int>(button->screenScaleFactor_ * button->colY_ / 2.0f * kScreenHeight);
        float brightest = 0.0f;
        for (int y = at.y - halfY; y <= at.y + halfY; ++y) {
            for (int x = at.x - halfX; x <= at.x + halfX; ++x) {
                brightest = std::max(brightest, image.Luminance(x, y, 0));
            }
        }
        return brightest;
    }

    LitImage Shot(const std::string &name) { return Screenshot(name, "demo-run-" + name + ".png"); }

    autoplay::Snapshot now_;
    int frame_ = 0;
};

TEST_F(DemoWindowRun, LevelSelectCombatLevelPauseReportsResetAndQuitByTheDesktopsKeysAndButtons) {
    using namespace LevelSelectChild;
    testing_support::CaptureOutput();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_EQ(Scene(), MenuScreen::kMainMenu) << "the game opens on the list's first scene";
    ASSERT_TRUE(Opened(MenuScreen::kMainMenu));
    Send("mousemove " + std::to_string(kScreenWidth / 2) + " " + std::to_string(kScreenHeight / 2));
    Passes(3);
    const LitImage menu = Shot("menu");

    // The level select: the save opened the first two levels; the boss is greyed.
    Click(MenuScreen::kMainMenu, "Level Select");
    ASSERT_TRUE(Opened(MenuScreen::kLevelSelect));
    Passes(3);
    const LitImage levelSelect = Shot("level-select");
    ExpectLocks(MenuScreen::kLevelSelect, {{kLevel1Button, true}, {kLevel2Button, true}, {kBossButton, false}});
    // Drawn so: the boss's letters well darker than the second level's.
    const float level2Letters = ButtonBrightest(levelSelect, ButtonObject(MenuScreen::kLevelSelect, kLevel2Button));
    const float bossLetters = ButtonBrightest(levelSelect, ButtonObject(MenuScreen::kLevelSelect, kBossButton));
    EXPECT_GT(level2Letters, 200.0f);
    EXPECT_LT(bossLetters, 0.75f * level2Letters);

    // The second level: the loading screen, then the combat level.
    Click(MenuScreen::kLevelSelect, kLevel2Button);
    ASSERT_TRUE(Until([] {
        return Transition() != nullptr &&
               (Transition()->state_ == TRANSITION_LOADING_IN || Transition()->state_ == TRANSITION_LOADING_HOLD);
    })) << "the loading screen";
    Passes(2);
    const LitImage loading = Shot("loading");
    ASSERT_TRUE(Until(
        [] {
            return Scene() == "CombatLevel" && !SceneManager::TransitionPending &&
                   Transition()->state_ == TRANSITION_IDLE;
        },
        kLoadWait))
        << "the combat level, its loading screen gone: " << Scene() << " pending "
        << static_cast<int>(SceneManager::TransitionPending) << " state " << Transition()->state_ << " alpha "
        << Transition()->coverAlpha_ << " hold " << Transition()->holdTimer_;
    ASSERT_TRUE(now_.found) << "the level holds the player and the puppet";

    // W held until the player has moved a unit, then four clicks: the ridden puppet's mounted attack each time,
    // each click once the attack before it is over.
    const Vector3D from = now_.player;
    Send("keydown w");
    const bool walked = Until([&] { return FlatDistance(now_.player, from) > 1.0f; });
    Send("keyup w");
    EXPECT_TRUE(walked) << autoplay::Describe("walk", now_);
    PlayerPuppet *puppet = Puppet();
    ASSERT_NE(puppet, nullptr);
    const auto attacking = [&] {
        return puppet->hitboxActive_[PuppetAttacks::kMountedAttack] || puppet->cancelDelayTimer_ > 0.0f;
    };
    int swings = 0;
    for (int click = 0; click < 4; ++click) {
        SCOPED_TRACE("click " + std::to_string(click + 1));
        EXPECT_TRUE(now_.riding);
        Send("click 1");
        swings += Until([&] { return puppet->hitboxActive_[PuppetAttacks::kMountedAttack]; }) ? 1 : 0;
        EXPECT_TRUE(Until([&] { return !attacking(); }));
    }
    EXPECT_EQ(swings, 4);
    // Room 1 once the camera has followed the walk: its walls, the enemies and the HUD.
    const LitImage room1 = Shot("room1");
    const testing_support::Pixel healthBar =
        testing_support::DesktopPixelOf(ObjectRegistry::FindByName(demo::hud::kHealthBar));

    // Escape: the pause menu; its "Main Menu" goes back to the menu scene.
    Send("key Escape");
    ASSERT_TRUE(Opened(MenuScreen::kPauseMenu));
    Passes(3);
    const LitImage pause = Shot("pause");
    Click(MenuScreen::kPauseMenu, "Main Menu");
    ASSERT_TRUE(Until([] { return Scene() == MenuScreen::kMainMenu && !SceneManager::TransitionPending; }, kLoadWait));
    ASSERT_TRUE(Opened(MenuScreen::kMainMenu));

    // The gallery's reports: 1 and 3 white, the rest grey.
    Click(MenuScreen::kMainMenu, "Gallery");
    ASSERT_TRUE(Opened(MenuScreen::kGallery));
    Click(MenuScreen::kGallery, "Reports");
    ASSERT_TRUE(Opened(MenuScreen::kReportSelect));
    std::vector<Lock> reports;
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        reports.push_back({ReportChild::Button(id), id == 1 || id == 3});
    }
    ExpectLocks(MenuScreen::kReportSelect, reports);
    Click(MenuScreen::kReportSelect, MenuChild::kBackButton);
    ASSERT_TRUE(Opened(MenuScreen::kGallery));
    Click(MenuScreen::kGallery, "Back");
    ASSERT_TRUE(Opened(MenuScreen::kMainMenu));

    // Options, Reset Progress, Yes: the fresh save on disk, the second level locked again.
    EXPECT_EQ(testing_support::ReadFileBytes(SaveFile()), kSave) << "nothing wrote the save before the reset";
    Click(MenuScreen::kMainMenu, "Options");
    ASSERT_TRUE(Opened(MenuScreen::kSettings));
    Click(MenuScreen::kSettings, "Reset Progress");
    ASSERT_TRUE(Opened(MenuScreen::kSettingConfirmation));
    Click(MenuScreen::kSettingConfirmation, "Yes");
    EXPECT_TRUE(Until([&] { return testing_support::ReadFileBytes(SaveFile()) == kFreshSave; }))
        << testing_support::ReadFileBytes(SaveFile());
    ExpectLocks(MenuScreen::kLevelSelect, {{kLevel1Button, true}, {kLevel2Button, false}, {kBossButton, false}});
    ASSERT_TRUE(Opened(MenuScreen::kSettings)) << "the question closes, the settings stay";
    Click(MenuScreen::kSettings, "Back");
    ASSERT_TRUE(Opened(MenuScreen::kMainMenu));

    // Quit, Yes: the fade, then the loop's end with the status the entry point returns.
    Click(MenuScreen::kMainMenu, "Quit");
    ASSERT_TRUE(Opened(MenuScreen::kQuitGameConfirmation));
    Click(MenuScreen::kQuitGameConfirmation, "Yes");
    ASSERT_TRUE(UIManager::QuitFadeActive);
    EXPECT_TRUE(Until([] { return GameStateManager::NextState == GS_QUIT; })) << "the loop ends after the fade";
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.0f, 0.0f, 0.0f, 1.0f)) << "faded to black";
    EXPECT_EQ(static_cast<int>(GameStateManager::LastMessage.wParam), 0) << "the game's exit status";

    StopGame();
    const std::string output = testing_support::TakeCapturedOutput();
    ExpectCleanStop(output);
    EXPECT_EQ(output.find("Warning!! "), std::string::npos) << output;
    EXPECT_EQ(output.find("Deleting unallocated memory!"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(Content() / "Documents" / "Tolvanes" / "ErrorLog.txt")) << "no critical report";
    EXPECT_EQ(testing_support::ReadFileBytes(SaveFile()), kFreshSave)
        << "the quit leaves the save as the reset wrote it";

    // The screenshots: each a lit picture of its own moment.
    for (const auto &[name, image] : {std::pair<const char *, const LitImage &>{"menu", menu},
                                      {"level select", levelSelect},
                                      {"room 1", room1},
                                      {"pause", pause}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(image.width, static_cast<uint32_t>(kScreenWidth));
        EXPECT_GT(LitShare(image), 0.3f) << "not a black frame";
    }
    // The loading screen: the cover over the whole screen, black but for its animation's picture.
    ASSERT_EQ(loading.width, static_cast<uint32_t>(kScreenWidth));
    EXPECT_GT(LitShare(loading), 0.005f) << "the loading animation is drawn";
    EXPECT_LT(LitShare(loading), 0.2f) << "the cover hides the scenes";
    // Room 1 has the HUD: the player's red health bar where the menu showed the sky.
    const std::array<int, 3> bar = room1.Colour(healthBar.x, healthBar.y);
    const std::array<int, 3> sky = menu.Colour(healthBar.x, healthBar.y);
    EXPECT_GT(bar[0], bar[1] + 80) << "the health bar at (" << healthBar.x << ", " << healthBar.y << ")";
    EXPECT_GT(bar[0], bar[2] + 80);
    EXPECT_GT(sky[2], sky[0]) << "the menu's sky there";
}

} // namespace
