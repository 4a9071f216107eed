// The UI manager's menu flow on menus built in code, a 125 ms frame at a time through the headless keyboard, mouse
// and pad: what Init binds and makes, the Escape rules of the main menu and of a level, the pause with its looping
// sounds, the camera moves the screens wait for, the quit fade at any time scale, level loads from menu text, the
// pointer over overlapping buttons, the pad's default selection and presses, and the credits pages.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MenuWorld.h"
#include "tests/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::MenuWorld;
using Names = std::vector<std::string>;

// Builds menu trees in memory, binds them with UIManager::Init and drives them a frame at a time,
// then checks the menu stack, the active flags and the global state. Each test builds its objects
// first, because Init binds the screens and buttons that exist when it runs; input or a direct
// OnClick comes after that. The builders pick the scene name as well as the screens, since that
// name decides which Escape rules apply. UIManager, SceneManager and GameStateManager keep their
// state in statics, so what one test leaves there would reach the next.
class MenuFlowTest : public MenuWorld {
protected:
    // The scene list, the pending load and the next state are cleared here before the base fixture
    // takes its world down. Without this a quit test would leave GS_QUIT as the next state, and a
    // level test its pending path, for whichever test runs next.
    void TearDown() override {
        SceneManager::ScenePaths.clear();
        SceneManager::TransitionPending = 0;
        SceneManager::PendingScenePath.clear();
        SceneManager::PendingSceneName.clear();
        GameStateManager::NextState = 0;
        MenuWorld::TearDown();
    }

    // The main menu of the menu scene: Play, then Options to the settings and Quit to its confirmation; the
    // settings with a way back and a confirmation screen; the win screen.
    void BuildMainMenu() {
        // The scene gets the same name as the main menu screen, which puts Escape under the main
        // menu's rules instead of the level's pause rule.
        LoadedScene(MenuScreen::kMainMenu);
        GameObject *main = Screen(MenuScreen::kMainMenu);
        // The last two numbers are the place in UI space, where y grows downwards: Play at -0.4 is
        // above Options at 0.0, and Quit at 0.4 is below.
        play_ = AddButton(main, "Play", BUTTON_PLAY, "", 0.0f, -0.4f);
        options_ = AddButton(main, "Options", BUTTON_MAIN_TO_SCREEN, MenuScreen::kSettings, 0.0f, 0.0f);
        AddButton(main, "Quit", BUTTON_MAIN_TO_SCREEN, MenuScreen::kQuitGameConfirmation, 0.0f, 0.4f);
        GameObject *settings = Screen(MenuScreen::kSettings);
        back_ = AddButton(settings, "Back", BUTTON_SCREEN_TO_MAIN, MenuScreen::kSettings, 0.0f, 0.6f);
        GameObject *confirm = Screen(MenuScreen::kSettingConfirmation);
        AddButton(confirm, "No", BUTTON_CLOSE_MENU, MenuScreen::kSettingConfirmation, 0.3f, 0.0f);
        Screen(MenuScreen::kWinScreen);
        GameObject *quit = Screen(MenuScreen::kQuitGameConfirmation);
        AddButton(quit, "Yes", BUTTON_QUIT_WITH_FADE, "", -0.3f, 0.0f);
        for (const char *hidden : {MenuScreen::kSettings, MenuScreen::kSettingConfirmation, MenuScreen::kWinScreen,
                                   MenuScreen::kQuitGameConfirmation}) {
            // Hiding comes after the buttons are added, so the main menu alone is active when Init
            // runs. The hidden screens' buttons are still expected in UIManager::Buttons.
            FindChild(Root(), hidden)->SetActive(false, true);
        }
    }

    // A level's menus: the pause menu (Resume, Options) and the settings.
    void BuildLevelMenus() {
        // A scene name that does not begin with the main menu's makes Escape pause and resume.
        LoadedScene("LanternHall");
        GameObject *pause = Screen(MenuScreen::kPauseMenu);
        AddButton(pause, "Resume", BUTTON_RESUME, "", 0.0f, -0.2f);
        // Options here opens the settings straight on top of the pause menu with no camera move,
        // unlike the main menu's Options, which waits for the camera.
        AddButton(pause, "Options", BUTTON_OPEN_MENU, MenuScreen::kSettings, 0.0f, 0.2f);
        pause->SetActive(false, true);
        GameObject *settings = Screen(MenuScreen::kSettings);
        AddButton(settings, "Back", BUTTON_CLOSE_MENU, MenuScreen::kSettings, 0.0f, 0.6f);
        settings->SetActive(false, true);
    }

    static bool Shown(const char *name) {
        // False covers both a hidden object and one that is not under the root, so a test that
        // needs the object to exist has to look it up itself.
        GameObject *object = UIManager::FindUnderRoot(name);
        return object != nullptr && object->isActive;
    }
    // Dereferences both arrows without a check, so Init must have bound or made them first.
    static bool SelectorsShown() {
        return UIManager::LeftSelector.Get()->isActive && UIManager::RightSelector.Get()->isActive;
    }

    // Filled by BuildMainMenu and null in a test that builds other menus.
    Button *play_ = nullptr;
    Button *options_ = nullptr;
    Button *back_ = nullptr;
};

// Init runs twice: the first call has to create the fade, the two sounds and the two arrows, the
// second has to find them again.
TEST_F(MenuFlowTest, InitBindsTheScreensButtonsAndMakesTheFiveMissingParts) {
    BuildMainMenu();
    CinematicCamera *camera = MenuCamera();
    // Starts a move before Init. No frame runs in between, so the camera can be finished below
    // only because Init cut it short.
    camera->PlayTransition(camera->FindTransition(MenuTransition::kMainToExit));
    UIManager::Init();

    EXPECT_EQ(Stack(), Names{MenuScreen::kMainMenu});
    // The order is Play, Options, Quit, Back, No, Yes: three from the main menu, then one each
    // from the settings, the setting confirmation and the quit confirmation. Init collects them
    // although three of these four screens are hidden.
    ASSERT_EQ(UIManager::Buttons.size(), 6u);
    EXPECT_EQ(UIManager::Buttons[0], play_) << "screen-list order, then child order";
    EXPECT_EQ(UIManager::Buttons[3], back_) << "the pause and win screens hold none";
    EXPECT_EQ(UIManager::Buttons[5]->owner_.Get()->GetName(), "Yes");
    EXPECT_TRUE(camera->IsFinished()) << "cut to the main shot";
    EXPECT_EQ(camera->current_.position, camera->allShots[0].state.position);

    GameObject *fade = UIManager::FindUnderRoot(MenuChild::kFade);
    ASSERT_NE(fade, nullptr);
    // The fade has to be a direct child of the root, not of a screen, or hiding that screen would
    // hide the fade too.
    EXPECT_EQ(fade->transform_.parent_.Get(), &Root()->transform_);
    EXPECT_FALSE(fade->isActive);
    EXPECT_EQ(fade->transform_.GetScale(), Vector3D(4.0f, 4.0f, 1.0f));
    ASSERT_EQ(UIManager::FadeSprite, fade->GetComponent<SpriteRenderer>());
    // Black with alpha 0: the quit fade then only has to raise the alpha.
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(UIManager::FadeSprite->sortingOrder, 10);
    for (const char *sound : {MenuChild::kClickSound, MenuChild::kHoverSound}) {
        EXPECT_NE(RequireChild<SoundPlayer>(Root(), sound), nullptr) << sound;
    }
    EXPECT_EQ(UIManager::ClickSound.Get(), RequireChild<SoundPlayer>(Root(), MenuChild::kClickSound));
    EXPECT_EQ(UIManager::HoverSound.Get(), RequireChild<SoundPlayer>(Root(), MenuChild::kHoverSound));
    for (const char *arrow : {MenuChild::kLeftSelector, MenuChild::kRightSelector}) {
        GameObject *object = UIManager::FindUnderRoot(arrow);
        ASSERT_NE(object, nullptr) << arrow;
        EXPECT_NE(object->GetComponent<SpriteRenderer>(), nullptr) << arrow;
        EXPECT_FALSE(object->isActive) << arrow;
    }
    EXPECT_EQ(UIManager::LeftSelector.Get(), UIManager::FindUnderRoot(MenuChild::kLeftSelector));

    // A second init over the made parts makes nothing new; a fade the scene gives keeps its own sprite.
    UIManager::FadeSprite->color = Color(0.2f, 0.2f, 0.2f, 0.5f);
    UIManager::Init();
    // The screens are main, settings, setting confirmation, win and quit confirmation. A part made
    // a second time would push the count past 10.
    EXPECT_EQ(Root()->transform_.GetChildCount(), 10u) << "five screens and the five parts";
    // The grey at half alpha was set by hand as a mark. A second Init that reset the sprite would
    // bring back black at alpha 0.
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.2f, 0.2f, 0.2f, 0.5f));
}

// The pause menu here is a loose object with no root above it. Opening it by name and through
// SetPauseMenu must both leave the stack empty, and Escape must not stop the scene.
TEST_F(MenuFlowTest, WithoutAUIManagerTheMenusStayInert) {
    GameObject *pause = Loose(MenuScreen::kPauseMenu);
    UIManager::Init();
    TapEscape();
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_TRUE(UIManager::MenuStack.empty());
    UIManager::OpenMenu(MenuScreen::kPauseMenu);
    UIManager::SetPauseMenu(true);
    EXPECT_TRUE(UIManager::MenuStack.empty());
    EXPECT_TRUE(pause->isActive);
    EXPECT_EQ(UIManager::FadeSprite, nullptr);
}

TEST_F(MenuFlowTest, EscapeInTheMainMenuBacksOutOfItsScreensOnly) {
    BuildMainMenu();
    CinematicCamera *camera = MenuCamera();
    UIManager::Init();

    // A screen with a way back takes it: the camera moves back and the main menu returns once it has.
    UIManager::FindUnderRoot(MenuScreen::kMainMenu)->SetActive(false, true);
    // The main menu was hidden by hand just before, because OpenMenu puts a screen on the stack
    // without hiding the one beneath. This gives the state a click on Options leads to.
    UIManager::OpenMenu(MenuScreen::kSettings);
    TapEscape();
    // The stack and the screen change at different times: the settings leave the stack at once,
    // while the main menu stays inactive until the camera has arrived.
    EXPECT_EQ(Stack(), Names{MenuScreen::kMainMenu});
    EXPECT_FALSE(Shown(MenuScreen::kSettings));
    EXPECT_TRUE(camera->isPlaying_) << "Settings to Main";
    EXPECT_EQ(camera->to_.position, camera->allShots[0].state.position);
    EXPECT_FALSE(Shown(MenuScreen::kMainMenu)) << "not before the camera is back";
    // Four frames of 125 ms are 0.5 s, enough for the move back to end and the waiting action to
    // run.
    Frames(4);
    EXPECT_TRUE(Shown(MenuScreen::kMainMenu));
    EXPECT_TRUE(SelectorsShown());
    EXPECT_FALSE(UIManager::CameraMovePending);

    // A screen without one closes.
    UIManager::OpenMenu(MenuScreen::kSettingConfirmation);
    // This screen's one button is a plain close, so Escape takes it off the stack with no camera
    // move.
    TapEscape();
    EXPECT_EQ(Stack(), Names{MenuScreen::kMainMenu});
    // The main menu and the win screen stay.
    TapEscape();
    EXPECT_EQ(Stack(), Names{MenuScreen::kMainMenu});
    UIManager::OpenMenu(MenuScreen::kWinScreen);
    TapEscape();
    // The win screen stays on top after Escape, which must neither close it nor fall through to
    // the level's pause.
    EXPECT_EQ(Stack(), (Names{MenuScreen::kMainMenu, MenuScreen::kWinScreen}));
    EXPECT_EQ(SceneRunning, 1) << "no pause in the main menu";
}

// The path has MainMenu as a folder, so a search for that text anywhere in the path would wrongly
// take this scene for the main menu.
TEST_F(MenuFlowTest, ASceneWhoseNameDoesNotBeginWithMainMenuIsNoMainMenu) {
    BuildMainMenu();
    LoadedScene(SceneManager::SceneNameFromPath("Assets\\MainMenu\\Hall.scn"));
    UIManager::Init();
    UIManager::OpenMenu(MenuScreen::kSettingConfirmation);
    TapEscape();
    // Init still puts the main menu screen on the stack, so that step does not depend on the
    // scene's name. Escape does: under the main menu's rules the confirmation would have closed.
    EXPECT_EQ(Stack(), (Names{MenuScreen::kMainMenu, MenuScreen::kSettingConfirmation}));
}

TEST_F(MenuFlowTest, EscapeInALevelPausesAndResumesAndLeavesOtherScreens) {
    BuildLevelMenus();
    UIManager::Init();
    EXPECT_TRUE(UIManager::MenuStack.empty());

    TapEscape();
    EXPECT_EQ(SceneRunning, 0);
    EXPECT_EQ(Stack(), Names{MenuScreen::kPauseMenu});
    EXPECT_TRUE(Shown(MenuScreen::kPauseMenu));
    TapEscape();
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_TRUE(UIManager::MenuStack.empty());
    EXPECT_FALSE(Shown(MenuScreen::kPauseMenu));

    TapEscape();
    UIManager::OpenMenu(MenuScreen::kSettings);
    TapEscape();
    EXPECT_EQ(Stack(), (Names{MenuScreen::kPauseMenu, MenuScreen::kSettings})) << "only the pause menu closes";
    EXPECT_EQ(SceneRunning, 0);
    // Closing the settings by hand brings the pause menu back to the top, the one place from which
    // Escape resumes a level.
    UIManager::CloseMenu();
    TapEscape();
    EXPECT_EQ(SceneRunning, 1);

    // Set by hand to the value GoToLevel leaves when it starts loading a level.
    SceneManager::TransitionPending = 1;
    TapEscape();
    EXPECT_EQ(SceneRunning, 1) << "no pause while a scene change is under way";
    EXPECT_TRUE(UIManager::MenuStack.empty());
}

TEST_F(MenuFlowTest, PausingStopsEachLoopOnceAndResumingPlaysEachOnce) {
    BuildLevelMenus();
    // The player's walk loop is its sound 21; another loop is listed twice.
    std::vector<std::pair<std::string, std::int32_t>> sounds(21, {"Hit", SOUND_ONE_SHOT});
    // Slots 0 to 20 start as one-shots. Slot 1 becomes the hum, and the append below lands in slot
    // 21, which gives the steps the index they need.
    sounds[1] = {"L_Hum", SOUND_LOOP};
    sounds.emplace_back("L_Steps", SOUND_LOOP);
    SoundPlayer *player = Player(sounds);
    player->Play(21, true, 1.0f);
    player->Play(1, true, 1.0f);
    ASSERT_TRUE(UIManager::AddPausedSound(player, 21));
    ASSERT_TRUE(UIManager::AddPausedSound(player, 1));
    // Adding a sound that is already listed also returns true, but the list must still hold two
    // entries later; a second entry would stop and play the hum twice.
    ASSERT_TRUE(UIManager::AddPausedSound(player, 1));
    // The channels are copied before the pause so that the Stop lines in the log can be matched by
    // id, whatever the player's slots hold afterwards.
    const auto steps = player->sounds[21].channel;
    const auto hum = player->sounds[1].channel;

    GameObject *scenery = Loose("Scenery");
    int sceneryUpdates = 0;
    scenery->AddComponent<testing_support::Probe>()->onUpdate = [&](testing_support::Probe &) { ++sceneryUpdates; };
    GameObject *resume = FindChild(Root(), "Resume");
    int buttonUpdates = 0;
    // One probe sits outside the root and one on a button under it, so the two counts separate
    // what a pause freezes from what keeps running.
    resume->AddComponent<testing_support::Probe>()->onUpdate = [&](testing_support::Probe &) { ++buttonUpdates; };
    UIManager::Init();

    // Drops the Play calls made while setting up, so the counts below belong to the pause alone.
    Audio().log.clear();
    TapEscape();
    EXPECT_EQ(Audio().Count("Stop " + std::to_string(steps.id)), 1);
    EXPECT_EQ(Audio().Count("Stop " + std::to_string(hum.id)), 1);
    EXPECT_EQ(UIManager::PausedSounds.size(), 2u) << "the entries stay";

    // Both counts restart after the tap, since updates from before the pause took hold would spoil
    // the exact 0 and 60.
    sceneryUpdates = 0;
    buttonUpdates = 0;
    Frames(60);
    EXPECT_EQ(sceneryUpdates, 0) << "the scene stands still";
    EXPECT_EQ(buttonUpdates, 60) << "the menu's objects keep updating";

    Audio().log.clear();
    TapEscape();
    EXPECT_EQ(Audio().Count("Play"), 2) << "each listed loop once";
    for (int index : {21, 1}) {
        const auto *channel = Audio().Find(player->sounds[static_cast<std::size_t>(index)].channel);
        ASSERT_NE(channel, nullptr) << index;
        // A resumed loop must come back as a 3D sound at normal pitch, not just as any sound on a
        // channel.
        EXPECT_NE(Audio().sounds[channel->sound].mode & audio::kMode3D, 0u) << index;
        EXPECT_EQ(channel->pitch, 1.0f) << index;
    }
}

TEST_F(MenuFlowTest, AScreenOpensOnTheFirstFrameTheCameraHasFinished) {
    BuildMainMenu();
    CinematicCamera *camera = MenuCamera();
    UIManager::Init();
    // Options sits at the centre of UI space, so this puts the pointer on it; the frame that
    // follows lets the hover register before the press.
    MouseTo(0.0f, 0.0f);
    Frame();
    HoldLeft(true);
    Frame();
    HoldLeft(false);
    EXPECT_TRUE(UIManager::CameraMovePending);
    EXPECT_FALSE(Shown(MenuScreen::kMainMenu));
    int frames = 0;
    while (!Shown(MenuScreen::kSettings) && frames < 20) {
        Frame(); // the camera's update runs with the scene's, before the UI manager's
        ++frames;
        // Comparing the two flags on every frame catches both errors: a screen that opens while
        // the camera still moves, and one that opens a frame late.
        EXPECT_EQ(Shown(MenuScreen::kSettings), camera->IsFinished()) << "frame " << frames;
    }
    EXPECT_EQ(Stack(), (Names{MenuScreen::kMainMenu, MenuScreen::kSettings}));
    // 4 x 0.125 s = 0.5 s. The cap of 20 in the loop only keeps a screen that never opens from
    // hanging the test.
    EXPECT_EQ(frames, 4) << "0.5 s of blend: the frame it ends";

    // The camera gone: the waiting action is dropped.
    back_->OnClick();
    ASSERT_TRUE(UIManager::CameraMovePending);
    // The menu camera is found by its name, so renaming its object makes it missing while the move
    // is still pending.
    camera->owner_.Get()->SetName("Old Camera");
    Frame();
    EXPECT_FALSE(UIManager::CameraMovePending);
    EXPECT_FALSE(Shown(MenuScreen::kMainMenu));
    // Without a camera the way back does nothing at all.
    UIManager::OpenMenu(MenuScreen::kSettings);
    back_->OnClick();
    EXPECT_FALSE(UIManager::CameraMovePending);
    EXPECT_EQ(Stack().back(), MenuScreen::kSettings);
}

struct FadeCase {
    // Multiplies game time; the fade has to ignore it.
    float timeScale;
};

class QuitFadeTest : public MenuFlowTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(QuitFadeTest, TheQuitFadeTakesOneSecondOfFrameTimeAtAnyTimeScale) {
    BuildMainMenu();
    UIManager::Init();
    // At 0 a fade that counted scaled time would never end, and at 0.02 it would take 50 s, far
    // beyond the 40 frames allowed.
    TimeScale = GetParam().timeScale;
    UIManager::OpenMenu(MenuScreen::kQuitGameConfirmation);
    Button *yes = RequireChild<Button>(Root(), "Yes");
    yes->OnClick();
    // The fade stops the scene, yet it has to go on itself while SceneRunning is 0.
    EXPECT_EQ(SceneRunning, 0);
    EXPECT_TRUE(UIManager::FadeSprite->owner_.Get()->isActive);
    std::vector<float> alphas;
    int frames = 0;
    while (GameStateManager::NextState != GS_QUIT && frames < 40) {
        Frame();
        ++frames;
        alphas.push_back(UIManager::FadeSprite->color.a);
    }
    // Nine frames, not eight: the first one draws alpha 0 and each later one adds 0.125, so the
    // ninth reaches 8 x 0.125 = 1.0 and asks to quit. Multiples of 0.125 are exact in a float,
    // which is why the list can be compared for equality.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(alphas, (std::vector<float>{0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
    EXPECT_EQ(UIManager::FadeSprite->color, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, QuitFadeTest, testing::Values(FadeCase{1.0f}, FadeCase{0.0f}, FadeCase{0.02f}));

TEST_F(MenuFlowTest, QuittingWithoutAFadeSpriteQuitsAtOnce) {
    BuildMainMenu();
    UIManager::Init();
    UIManager::FadeSprite = nullptr;
    // No frame runs after this click, so the quit has to be requested inside OnClick itself.
    RequireChild<Button>(Root(), "Yes")->OnClick();
    EXPECT_EQ(GameStateManager::NextState, GS_QUIT);
    EXPECT_FALSE(UIManager::QuitFadeActive);
}

struct LevelCase {
    const char *text;
    const char *pendingPath; // "" when nothing is pending
    // 1 when a level is to load; 0 for the main menu, which sets a path without it, and for
    // refused text.
    int transitionPending;
};

TEST_F(MenuFlowTest, GoToLevelLoadsTheNumberedSceneOrTheMainMenuAndRefusesTextWithoutANumber) {
    // The number at the start of the text is an index into the three scene paths, so 0 to 2 are
    // valid. "1 and more" gives 1 and loads Lantern Hall, "abc" has no number, and "99999999999"
    // is larger than a 32-bit int can hold.
    const LevelCase cases[] = {
        {"2", "Scenes\\GardenWalk.scn", 1},
        {"0", "Scenes\\MainMenu.scn", 0},
        {"MainMenu", "Scenes\\MainMenu.scn", 0},
        {"", "", 0},
        {"abc", "", 0},
        {"12abc", "", 0}, // 12 is beyond the list: refused
        {"99999999999", "", 0},
        {"1 and more", "Scenes\\LanternHall.scn", 1},
    };
    BuildLevelMenus();
    UIManager::Init();
    for (const LevelCase &c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts from a fresh list, nothing pending and a paused level, so no result
        // can be left over from the case before.
        SceneManager::ScenePaths = {"Scenes\\MainMenu.scn", "Scenes\\LanternHall.scn", "Scenes\\GardenWalk.scn"};
        SceneManager::PendingScenePath.clear();
        SceneManager::TransitionPending = 0;
        SceneRunning = 0;
        UIManager::SetPauseMenu(true);
        testing_support::CapturedOutput output;
        UIManager::GoToLevel(c.text);
        // The line is printed before or regardless of the decision: refused text is logged too,
        // exactly as it was given.
        EXPECT_EQ(output.Text(), std::string("Level ") + c.text + "\n");
        EXPECT_EQ(SceneManager::PendingScenePath, c.pendingPath);
        EXPECT_EQ(SceneManager::TransitionPending, c.transitionPending);
        const bool toMenu = std::string(c.pendingPath) == "Scenes\\MainMenu.scn";
        // Going to the main menu ends the pause and hides its menu. Loading a level or refusing
        // the text leaves the scene paused with the menu showing.
        EXPECT_EQ(SceneRunning, toMenu ? 1 : 0);
        EXPECT_EQ(Shown(MenuScreen::kPauseMenu), !toMenu);
        UIManager::MenuStack.clear();
    }
}

TEST_F(MenuFlowTest, TheLaterOfOverlappingButtonsIsHitAndTheOthersAreLeft) {
    LoadedScene("LanternHall");
    GameObject *pause = Screen(MenuScreen::kPauseMenu);
    Button *first = AddButton(pause, "First", BUTTON_NONE, "", 0.0f, 0.0f);
    Button *second = AddButton(pause, "Second", BUTTON_NONE, "", 0.1f, 0.0f);
    Button *far = AddButton(pause, "Far", BUTTON_NONE, "", 0.0f, 0.8f);
    UIManager::Init();
    UIManager::OpenMenu(MenuScreen::kPauseMenu);
    // The two are highlighted by hand so that the test can see the hit on Second take the
    // highlight away from them.
    first->highlighted = true;
    far->highlighted = true;
    // Halfway between the centres at 0.0 and 0.1, so the pointer lies over First and Second at
    // once.
    MouseTo(0.05f, 0.0f);
    Frames(2);
    EXPECT_TRUE(second->highlighted);
    EXPECT_FALSE(first->highlighted);
    EXPECT_FALSE(far->highlighted);
    EXPECT_EQ(first->pointerState, InteractableUI::kOutside) << "never tested once the later one is hit";
    EXPECT_EQ(second->pointerState, InteractableUI::kHovering);
}

TEST_F(MenuFlowTest, ThePadSelectsTheDefaultPressesOnceAndTheMouseTakesOverOnAMove) {
    LoadedScene("LanternHall");
    GameObject *pause = Screen(MenuScreen::kPauseMenu);
    Button *top = AddButton(pause, "Top", BUTTON_NONE, "", 0.0f, -0.4f);
    Button *middle = AddButton(pause, "Middle", BUTTON_OPEN_MENU, MenuScreen::kSettings, 0.0f, 0.0f);
    Button *bottom = AddButton(pause, "Bottom", BUTTON_NONE, "", 0.0f, 0.4f);
    GameObject *settings = Screen(MenuScreen::kSettings);
    settings->SetActive(false, true);
    middle->defaultSelected_ = true;
    bottom->defaultSelected_ = true;
    // The array holds neighbours by name. Entry 0 is the one upwards: the D-pad's up goes from
    // Bottom to Middle through the name set on the next line.
    middle->buttonNameArray_[1] = "Bottom";
    bottom->buttonNameArray_[0] = "Middle";
    UIManager::Init();
    UIManager::OpenMenu(MenuScreen::kPauseMenu);

    // A corner away from all the buttons, so no hover can account for a highlight later on.
    MouseTo(0.9f, 0.9f);
    Frame();
    EXPECT_FALSE(UIManager::PadNavigation);
    SetPad(XINPUT_GAMEPAD_DPAD_LEFT);
    Frame();
    EXPECT_TRUE(UIManager::PadNavigation);
    // Two buttons are marked as default, and the later one in the list wins.
    EXPECT_TRUE(bottom->highlighted) << "the last default of the list";
    EXPECT_FALSE(top->highlighted || middle->highlighted);

    // A held direction moves once.
    SetPad(XINPUT_GAMEPAD_DPAD_UP);
    Frames(4);
    EXPECT_TRUE(middle->highlighted);
    EXPECT_FALSE(bottom->highlighted);

    // A and B in one frame: only A (the button opens the settings; B would have done nothing anyway, so the
    // settings screen shows A was taken, and the flag clears for the next frame).
    SetPad(XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_B);
    // Middle is highlighted by now, so A runs its action and opens the settings.
    Frame();
    EXPECT_EQ(Stack(), (Names{MenuScreen::kPauseMenu, MenuScreen::kSettings}));
    EXPECT_FALSE(UIManager::PadConfirmConsumed);

    // One pixel of mouse movement: mouse mode that very frame; a stick push: the pad again.
    UIManager::CloseMenu();
    SetPad(0);
    Frame();
    // Works in the platform's pixels instead of UI space, so that the move is exactly one pixel.
    const POINT at = platform::headless::CursorPosition();
    platform::headless::MoveMouse(at.x + 1, at.y);
    Frame();
    EXPECT_FALSE(UIManager::PadNavigation);
    SetPad(0, 0, 30000);
    Frame();
    EXPECT_TRUE(UIManager::PadNavigation);

    // Nothing highlighted and no default: the first button whose object is active.
    SetPad(0);
    middle->defaultSelected_ = false;
    bottom->defaultSelected_ = false;
    for (Button *button : {top, middle, bottom}) {
        button->highlighted = false;
    }
    // Top is first in the list but inactive, so the choice has to pass over it to Middle.
    top->owner_.Get()->SetActive(false, true);
    Frame();
    EXPECT_TRUE(middle->highlighted);
}

TEST_F(MenuFlowTest, TheCreditsPagesFollowTheCounterAndOnlyTheCounterMovesPastThem) {
    BuildMainMenu();
    GameObject *credits = Screen(MenuScreen::kCredits);
    for (const char *child : {MenuChild::kCreditPage0, MenuChild::kCreditPage1, MenuChild::kCreditPage2,
                              MenuChild::kNextButton, MenuChild::kPrevButton, MenuChild::kBackButton}) {
        // Plain objects without a Button: the page functions find them by name and switch their
        // active flags, and the test calls those functions directly.
        MakeChild(credits, child);
    }
    UIManager::Init();
    const auto shown = [&] {
        std::string s;
        for (const char *child : {MenuChild::kCreditPage0, MenuChild::kCreditPage1, MenuChild::kCreditPage2,
                                  MenuChild::kNextButton, MenuChild::kPrevButton, MenuChild::kBackButton}) {
            // One digit per object in the order pages 0, 1, 2, then next, previous, back. "100101"
            // is the first page with next and back showing and previous hidden.
            s += FindChild(credits, child)->isActive ? '1' : '0';
        }
        return s;
    };
    UIManager::OpenCredits();
    EXPECT_EQ(shown(), "100101");
    UIManager::NextCreditsPage();
    EXPECT_EQ(shown(), "010111");
    UIManager::NextCreditsPage();
    EXPECT_EQ(shown(), "001011");
    UIManager::NextCreditsPage();
    // The counter runs on to 3 while the display stays on the last page. The next step back
    // therefore only returns it to 2 and changes nothing on screen; it takes a second one to show
    // page 1.
    EXPECT_EQ(UIManager::CreditsPage, 3);
    EXPECT_EQ(shown(), "001011");
    UIManager::PrevCreditsPage();
    EXPECT_EQ(UIManager::CreditsPage, 2);
    EXPECT_EQ(shown(), "001011");
    UIManager::PrevCreditsPage();
    EXPECT_EQ(shown(), "010111");
    UIManager::PrevCreditsPage();
    EXPECT_EQ(shown(), "100101");

    // A credits screen missing its pages: the rest still switch.
    GameObject *page1 = FindChild(credits, MenuChild::kCreditPage1);
    GameObject::Destroy(page1);
    UIManager::OpenCredits();
    UIManager::NextCreditsPage();
    EXPECT_EQ(UIManager::CreditsPage, 1);
    // Page 1 no longer exists, but the counter still reaches 1 and the previous button still
    // appears.
    EXPECT_TRUE(FindChild(credits, MenuChild::kPrevButton)->isActive);
}

} // namespace
