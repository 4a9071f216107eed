// The menu button: its table and copy, each of its 24 actions clicked from a paused level's pause menu over a
// recording audio layer (scene requests, the quit request, the run state, the camera, the screen stack, the paused
// loop), pad navigation between buttons, and the volume knob's drag and pad steps.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MenuWorld.h"
#include "tests/support/TableRows.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::MenuWorld;
using Names = std::vector<std::string>;

constexpr std::uint8_t kUntouched = 2; // a run state no action writes

// What a click left behind.
struct Outcome {
    // Screen names from the bottom up; the last one is the screen on top.
    Names stack;
    int running = kUntouched;
    int nextState = 0;
    std::string pendingScene;
    int transitionPending = 0;
    int waitingFor = 0; // the pending camera action, 0 when none waits
    int loopStops = 0;
    int loopPlays = 0;

    // A row is compared as a whole, so a side effect in a field the row does not mention fails it
    // as well: unnamed fields expect their defaults.
    bool operator==(const Outcome &) const = default;
};

// GoogleTest uses this operator to print both outcomes when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Outcome &o) {
    out << "stack {";
    for (const std::string &name : o.stack) {
        out << name << " ";
    }
    return out << "} running " << o.running << " next " << o.nextState << " scene '" << o.pendingScene
               << "' transition " << o.transitionPending << " waiting " << o.waitingFor << " stops " << o.loopStops
               << " plays " << o.loopPlays;
}

// A paused level: the main menu screen below the pause menu, whose button is the one clicked; the settings, the
// how-to-play pages, the credits and the report screens hidden; the menu camera; a registered loop that plays.
class ButtonWorld : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        savedFolder_ = SaveFolder::Path;
        // The save folder is redirected before the config is loaded or saved, so the tests read
        // and write in the temporary directory. TearDown puts the old path back.
        SaveFolder::Path = dir_.Path().string();
        testing_support::CaptureOutput();
        GameConfig::Load();
        // The config is saved with 3 before any click, so the level 1 that the reset row looks for
        // must come from its action.
        GameConfig::Save(3);
        // Whatever loading and saving printed is taken and dropped here, so it does not turn up in
        // a test's own capture.
        testing_support::TakeCapturedOutput();

        // The positions matter to the scene rows: the level being played is index 1, so the next
        // level is GardenWalk at 2, and an argument of "0" names MainMenu.
        SceneManager::ScenePaths = {"Scenes\\MainMenu.scn", "Scenes\\LanternHall.scn", "Scenes\\GardenWalk.scn"};
        SceneManager::CurrentSceneIndex = 1;
        LoadedScene("LanternHall");
        SceneManager::FindCurrentSceneIndex();

        GameObject *main = Screen(MenuScreen::kMainMenu);
        AddButton(main, "Start", BUTTON_NONE, "", 0.0f, 0.5f);
        pause_ = Screen(MenuScreen::kPauseMenu);
        for (const char *name : {MenuScreen::kSettings, MenuScreen::kReportSelect, MenuScreen::kLevelSelect}) {
            Screen(name);
        }
        GameObject *howTo = Screen(MenuScreen::kHowToPlay);
        MakeChild(howTo, MenuChild::kHowToPlayController);
        // The keyboard page starts hidden and the controller page shown, so one click of the page
        // switch must swap the two.
        MakeChild(howTo, MenuChild::kHowToPlayKeyboard)->SetActive(false, true);
        GameObject *credits = Screen(MenuScreen::kCredits);
        for (const char *page : {MenuChild::kCreditPage0, MenuChild::kCreditPage1, MenuChild::kCreditPage2,
                                 MenuChild::kNextButton, MenuChild::kPrevButton, MenuChild::kBackButton}) {
            MakeChild(credits, page);
        }
        GameObject *click = MakeChild(Root(), MenuChild::kClickSound);
        // The sound is made before the player that names it is loaded.
        MakeSound("Click");
        auto *clickPlayer = click->AddComponent<SoundPlayer>();
        clickPlayer->sounds[0].assetName.soundName = "Click";
        clickPlayer->sounds[0].type.value = SOUND_2D;
        clickPlayer->OnLoad();
        clickPlayer->OnInit();
        camera_ = MenuCamera();

        loop_ = Player({{"L_Hum", SOUND_LOOP}});
        // With no fade the loop's volume depends on no fade progress, which the volume test needs
        // when it expects exactly 0.
        loop_->sounds[0].hasFade = false;
        loop_->Play(0, true, 1.0f);
        // Registering the loop makes it one that pausing holds and resuming lets play on. The
        // loopPlays count in the rows relies on it.
        UIManager::AddPausedSound(loop_, 0);
    }
    void TearDown() override {
        SaveFolder::Path = savedFolder_;
        // These are globals that the clicks write. Left as they were, a pending scene or a quit
        // request would show up in the next test's outcome.
        SceneManager::ScenePaths.clear();
        SceneManager::TransitionPending = 0;
        SceneManager::PendingScenePath.clear();
        SceneManager::PendingSceneName.clear();
        GameStateManager::NextState = 0;
        MenuWorld::TearDown();
    }

    // The clicked button, on the pause menu, then the menus set up and the game paused on it.
    Button *Subject(std::int32_t func, const std::string &args) {
        // The button is added before UIManager::Init, so the menu setup runs with it already in
        // place.
        Button *button = AddButton(pause_, "Subject", func, args, 0.0f, 0.0f);
        for (const char *hidden : {MenuScreen::kPauseMenu, MenuScreen::kSettings, MenuScreen::kReportSelect,
                                   MenuScreen::kLevelSelect, MenuScreen::kHowToPlay, MenuScreen::kCredits}) {
            // The screens start hidden, apart from the main menu. Pausing then puts the pause menu
            // above it, which gives the two-name stack in kPaused.
            FindChild(Root(), hidden)->SetActive(false, true);
        }
        UIManager::Init();
        UIManager::SetPauseMenu(true);
        // The mark is set after the pause, so a run state written while pausing cannot be taken
        // for the click's work. A value other than 2 later on came from the action.
        SceneRunning = kUntouched;
        // The log is emptied for the same reason: the counts in Observe start at the click.
        Audio().log.clear();
        return button;
    }

    // Gathers the state from the globals and the audio log. Call it after Subject and after
    // lastLoopChannel_ is set, or the loop counts look for the wrong channel.
    Outcome Observe() {
        Outcome o;
        o.stack = Stack();
        o.running = SceneRunning;
        o.nextState = GameStateManager::NextState;
        o.pendingScene = SceneManager::PendingSceneName;
        o.transitionPending = SceneManager::TransitionPending;
        // PendingAction counts only while a camera move is pending; otherwise the outcome reports
        // 0.
        o.waitingFor = UIManager::CameraMovePending ? UIManager::PendingAction : 0;
        const std::string channel = std::to_string(lastLoopChannel_);
        o.loopStops = Audio().Count("Stop " + channel);
        o.loopPlays = Audio().Count("SetPaused " + channel + " false"); // a kept loop plays on through its channel
        return o;
    }

    // A missing object counts as not shown, so a caller that expects false cannot tell the two
    // apart.
    static bool Shown(const char *name) {
        GameObject *object = UIManager::FindUnderRoot(name);
        return object != nullptr && object->isActive;
    }

    GameObject *pause_ = nullptr;
    CinematicCamera *camera_ = nullptr;
    SoundPlayer *loop_ = nullptr;
    // The loop's channel id, noted before the click, so the log can be searched for it even if the
    // action makes the sound give up its channel.
    std::uint64_t lastLoopChannel_ = 0;
    testing_support::TempDir dir_;
    std::string savedFolder_;
};

// One case of the parameterized test: the action, its argument and the full outcome, with extra
// checks for effects that an Outcome has no field for.
struct ActionRow {
    std::int32_t func;
    const char *args;
    Outcome expected;
    std::function<void(ButtonWorld &)> more; // further checks; may be empty
};

// An outcome by its fields, in their order.
Outcome O(Names stack, int running = kUntouched, int nextState = 0, std::string scene = "", int transition = 0,
          int waitingFor = 0, int loopStops = 0, int loopPlays = 0) {
    return Outcome{std::move(stack), running,    nextState, std::move(scene),
                   transition,       waitingFor, loopStops, loopPlays};
}

const Names kPaused = {MenuScreen::kMainMenu, MenuScreen::kPauseMenu};
const Names kMainOnly = {MenuScreen::kMainMenu};

// The stack after an action that opens one more screen above the pause menu.
Names With(const char *top) {
    Names names = kPaused;
    names.push_back(top);
    return names;
}

// The friend declaration is needed because the rows' lambdas are not members and the fixture's
// camera is protected.
class ButtonActionTest : public ButtonWorld, public testing::WithParamInterface<ActionRow> {
public:
    friend struct Checks;
};

// Access to the fixture for the rows' further checks.
struct Checks {
    // A friend of the derived class may reach the protected member only through that class, hence
    // the cast. It holds because the rows are run by ButtonActionTest, which passes itself.
    static CinematicCamera *Camera(ButtonWorld &w) { return static_cast<ButtonActionTest &>(w).camera_; }
};

// Similar actions differ in what they leave. BUTTON_LOAD_LEVEL with "2" requests GardenWalk with a
// transition and keeps the game paused. BUTTON_LOAD_LEVEL_ALT with "0" requests MainMenu without
// one, closes the pause menu and lets the loop play on. BUTTON_NEXT_LEVEL goes from index 1 to 2
// and resumes, yet the pause menu stays on the stack.
const ActionRow kRows[] = {
    {BUTTON_NONE, "", O(kPaused), {}},
    {BUTTON_QUIT, "", O(kPaused, kUntouched, GS_QUIT), {}},
    {BUTTON_QUIT_GAME, "", O(kPaused, kUntouched, GS_QUIT), {}},
    {BUTTON_QUIT_WITH_FADE, "", O(kPaused, 0, 0, "", 0, 0, 1, 0),
     [](ButtonWorld &) {
         // The click just starts the fade. The row expects no next state, so the quit itself is
         // not yet requested at this point.
         EXPECT_TRUE(UIManager::QuitFadeActive);
         EXPECT_FALSE(UIManager::QuitFadeDone);
         EXPECT_TRUE(UIManager::FadeSprite->owner_.Get()->isActive);
     }},
    {BUTTON_RESUME, "", O(kMainOnly, 1, 0, "", 0, 0, 0, 1), {}},
    {BUTTON_START_FROM_MAIN_SHOT, "", O(kPaused, kUntouched, 0, "", 0, BUTTON_START_FROM_MAIN_SHOT),
     [](ButtonWorld &w) {
         // The screen is hidden as an object while its name stays on the stack, so the two have to
         // be checked separately.
         EXPECT_FALSE(UIManager::FindUnderRoot(MenuScreen::kMainMenu)->isActive);
         EXPECT_TRUE(Checks::Camera(w)->IsFinished()) << "cut to the main shot";
     }},
    {BUTTON_LOAD_LEVEL, "2", O(kPaused, kUntouched, GS_RESTART, "GardenWalk", 1), {}},
    {BUTTON_NEXT_LEVEL, "", O(kPaused, 1, GS_RESTART, "GardenWalk", 1, 0, 0, 1), {}},
    {BUTTON_OPEN_REPORTS, "", O(With(MenuScreen::kReportSelect)), {}},
    {BUTTON_CLOSE_REPORT, "", O(kPaused), {}},
    {BUTTON_OPEN_REPORT, "", O(kPaused), {}},
    {BUTTON_LOAD_LEVEL_ALT, "0", O(kMainOnly, 1, GS_RESTART, "MainMenu", 0, 0, 0, 1), {}},
    {BUTTON_UNUSED, "", O(kPaused), {}},
    {BUTTON_GAMMA_SLIDER, "", O(kPaused), {}},
    {BUTTON_OPEN_MENU, MenuScreen::kSettings, O(With(MenuScreen::kSettings)),
     [](ButtonWorld &) {
         // The pause menu stays on the stack below the settings, but its buttons must not react,
         // so the clicked button ends up disabled.
         EXPECT_FALSE(RequireChild<Button>(UIManager::Root.Get(), "Subject")->isEnabled) << "the screen below";
     }},
    {BUTTON_CLOSE_MENU, MenuScreen::kSettings, O(kMainOnly), {}},
    {BUTTON_VOLUME_SLIDER, "", O(kPaused), {}},
    {BUTTON_RESET_PROGRESS, "", O(kMainOnly),
     [](ButtonWorld &) {
         EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
         std::ifstream file(SaveFolder::Path + "/GameConfig.txt");
         std::stringstream text;
         text << file.rdbuf();
         // Searching backwards from position 0 can match only at the start, so this is a prefix
         // test: the level has to be the first thing in the file.
         EXPECT_EQ(text.str().rfind("Last Unlocked Level: 1", 0), 0u) << text.str();
     }},
    {BUTTON_SWITCH_CONTROLS_PAGE, "", O(kPaused),
     [](ButtonWorld &) {
         GameObject *howTo = UIManager::FindUnderRoot(MenuScreen::kHowToPlay);
         EXPECT_TRUE(FindChild(howTo, MenuChild::kHowToPlayKeyboard)->isActiveSelf);
         EXPECT_FALSE(FindChild(howTo, MenuChild::kHowToPlayController)->isActiveSelf);
         // This action stays on the same button, so highlight and selectors remain. The common
         // test leaves out its hidden-selector check for this row.
         EXPECT_TRUE(RequireChild<Button>(UIManager::Root.Get(), "Subject")->highlighted);
         EXPECT_TRUE(UIManager::LeftSelector.Get()->isActive);
     }},
    {BUTTON_MAIN_TO_SCREEN, MenuScreen::kSettings, O(kPaused, kUntouched, 0, "", 0, BUTTON_MAIN_TO_SCREEN),
     [](ButtonWorld &w) {
         // The menu hides at once while the camera is still travelling. The action stays pending,
         // as the row's waiting value shows, and the settings are not yet on the stack.
         EXPECT_FALSE(UIManager::FindUnderRoot(MenuScreen::kMainMenu)->isActive);
         EXPECT_TRUE(Checks::Camera(w)->isPlaying_);
         EXPECT_EQ(Checks::Camera(w)->to_.position, Checks::Camera(w)->allShots[2].state.position);
     }},
    {BUTTON_SCREEN_TO_MAIN, MenuScreen::kSettings, O(kMainOnly, kUntouched, 0, "", 0, BUTTON_SCREEN_TO_MAIN),
     [](ButtonWorld &w) {
         // The way back runs the same move in reverse, from shot 2 to shot 0. The pause menu has
         // already left the stack when it starts.
         EXPECT_EQ(Checks::Camera(w)->from_.position, Checks::Camera(w)->allShots[2].state.position);
         EXPECT_EQ(Checks::Camera(w)->to_.position, Checks::Camera(w)->allShots[0].state.position);
     }},
    {BUTTON_PLAY, "", O(kPaused),
     [](ButtonWorld &w) {
         // Play moves the camera to shot 5 but leaves no action waiting, unlike the two moves
         // above.
         EXPECT_FALSE(UIManager::FindUnderRoot(MenuScreen::kMainMenu)->isActive);
         EXPECT_EQ(Checks::Camera(w)->to_.position, Checks::Camera(w)->allShots[5].state.position);
     }},
    {BUTTON_OPEN_CREDITS, "", O(With(MenuScreen::kCredits)),
     [](ButtonWorld &) {
         GameObject *credits = UIManager::FindUnderRoot(MenuScreen::kCredits);
         // Credits open on page 0, where there is no earlier page to go to, so the previous button
         // is hidden.
         EXPECT_TRUE(FindChild(credits, MenuChild::kCreditPage0)->isActive);
         EXPECT_FALSE(FindChild(credits, MenuChild::kCreditPage1)->isActive);
         EXPECT_FALSE(FindChild(credits, MenuChild::kPrevButton)->isActive);
     }},
    {BUTTON_NEXT_CREDITS_PAGE, "", O(kPaused), [](ButtonWorld &) { EXPECT_EQ(UIManager::CreditsPage, 1); }},
    {BUTTON_PREV_CREDITS_PAGE, "", O(kPaused), [](ButtonWorld &) { EXPECT_EQ(UIManager::CreditsPage, -1); }},
};

TEST_P(ButtonActionTest, AClickPlaysTheClickHidesTheSelectorsAndRunsItsAction) {
    const ActionRow &row = GetParam();
    Button *button = Subject(row.func, row.args);
    // The id is read before the click, because an action may stop the loop; the quit with fade
    // expects one stop on this very channel.
    lastLoopChannel_ = loop_->sounds[0].channel.id;
    // The selectors are placed on the button first, so finding them inactive afterwards means that
    // the click hid them.
    UIManager::PlaceSelectors(button->colX_, {0.0f, 0.0f, 0.0f});
    if (row.func == BUTTON_SWITCH_CONTROLS_PAGE) {
        // The row calls for a screen that Subject has hidden. It is shown after Subject, because
        // pausing is done by then and the stack stays as expected.
        UIManager::FindUnderRoot(MenuScreen::kHowToPlay)->SetActive(true, true); // its pages on screen
    }
    testing_support::CapturedOutput output;
    // The click goes through the button's own handler, so the sound, the selectors, the scale and
    // the action are tested as one step.
    button->OnClick();
    const SoundPlayer *click = RequireChild<SoundPlayer>(Root(), MenuChild::kClickSound);
    ASSERT_TRUE(click->sounds[0].channel) << "the click played";
    if (row.func != BUTTON_SWITCH_CONTROLS_PAGE) {
        EXPECT_FALSE(UIManager::LeftSelector.Get()->isActive);
        EXPECT_FALSE(UIManager::RightSelector.Get()->isActive);
    }
    EXPECT_EQ(button->owner_.Get()->transform_.GetScale(), Vector3D(0.8f, 0.4f, 1.0f)) << "normal scale";
    EXPECT_EQ(Observe(), row.expected);
    // Most rows have no further checks, and calling an empty std::function throws.
    if (row.more) {
        row.more(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(EachAction, ButtonActionTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ActionRow> &info) {
                             // The action's number makes the test name. Names must be unique
                             // within a suite, so a second row for the same action would need
                             // another naming scheme.
                             return "Action" + std::to_string(info.param.func);
                         });

using ButtonTest = ButtonWorld;

TEST_F(ButtonTest, ItsTableItsRegistryEntryAndItsCopy) {
    testing_support::ExpectTableRows(
        Button::PropertyTable(), "Button",
        {{"InteractableUI", 41, 0, nullptr},
         {"buttonNameArray_", 3, 0, "Name of the Buttons that is linked to this"},
         {"func_", 32, 0, "Name of the Function that is called when the button is Selected"},
         {"functionName_", 3, 0, "Name of the Function that is called when the button is Selected"},
         {"args", 3, 0, "Argument to be passed into the function"}});
    GameObject *object = Loose("Registered");
    Component *added = ComponentRegistry::AddComponent("class Button", object);
    ASSERT_NE(dynamic_cast<Button *>(added), nullptr);

    Button *source = AddButton(pause_, "Source", BUTTON_OPEN_MENU, MenuScreen::kSettings);
    // The empty third entry is deliberate: the copy has to keep gaps, because an entry's position
    // is its direction.
    source->buttonNameArray_ = {"Up", "Down", "", "Right"};
    source->functionName_ = "Open";
    GameObject *puppet = Loose(kPuppetObjectName);
    puppet->AddComponent<PlayerPuppet>();
    source->OnInit();
    // The source must really hold its puppet first; otherwise an unset reference in the copy would
    // prove nothing.
    ASSERT_TRUE(source->puppetRef.IsSet());
    const Button copy(*source);
    EXPECT_EQ(copy.func_.value, BUTTON_OPEN_MENU);
    EXPECT_EQ(copy.args, MenuScreen::kSettings);
    EXPECT_EQ(copy.functionName_, "Open");
    EXPECT_EQ(copy.buttonNameArray_, source->buttonNameArray_);
    // The copy takes over the authored fields but not the puppet found at run time, so a copied
    // button has to look it up through its own OnInit.
    EXPECT_FALSE(copy.puppetRef.IsSet());
}

TEST_F(ButtonTest, ResumeLocksThePuppetsInputOutForATenthOfASecond) {
    GameObject *puppet = Loose(kPuppetObjectName);
    auto *component = puppet->AddComponent<PlayerPuppet>();
    Button *resume = Subject(BUTTON_RESUME, "");
    // OnInit is where the button finds the puppet, by its object name, so the puppet has to exist
    // before this call.
    resume->OnInit();
    resume->OnClick();
    EXPECT_FLOAT_EQ(component->inputLockOut_, 0.1f);
}

TEST_F(ButtonTest, CloseMenuNamingNothingAndPlayWithoutACameraChangeNothingOfTheMenus) {
    // The argument names no existing screen. With the settings' name the same action takes the
    // pause menu off the stack, so an unchanged stack shows that the name was checked.
    Button *close = Subject(BUTTON_CLOSE_MENU, "Nowhere");
    close->OnClick();
    EXPECT_EQ(Stack(), kPaused);
    close->args.clear();
    close->OnClick();
    EXPECT_EQ(Stack(), kPaused);

    // The camera is looked up by name. Renaming its object is enough to make it missing, without
    // destroying anything.
    camera_->owner_.Get()->SetName("Elsewhere");
    Button *play = AddButton(pause_, "Play", BUTTON_PLAY);
    // The main menu is switched on explicitly, so the check after the click cannot fail for an
    // earlier reason.
    UIManager::FindUnderRoot(MenuScreen::kMainMenu)->SetActive(true, true);
    play->OnClick();
    EXPECT_TRUE(Shown(MenuScreen::kMainMenu)) << "no camera: nothing hides the menu";
    Button *start = AddButton(pause_, "Start", BUTTON_START_FROM_MAIN_SHOT);
    start->OnClick();
    // With no camera there is no move to wait for. A pending flag here would wait for a shot that
    // never ends.
    EXPECT_FALSE(UIManager::CameraMovePending);
}

TEST_F(ButtonTest, NavigateMovesTheHighlightToANeighbourButtonOnly) {
    Button *from = Subject(BUTTON_NONE, "");
    Button *down = AddButton(pause_, "Down", BUTTON_NONE, "", 0.0f, 0.5f);
    MakeChild(pause_, "Label");
    // The index is the direction, with 0 for up and 1 for down. The four entries cover no
    // neighbour, a real button, a name that does not exist and an object without a Button.
    from->buttonNameArray_ = {"", "Down", "Missing", "Label"};
    from->highlighted = true;

    from->Navigate(0);
    EXPECT_TRUE(from->highlighted) << "no neighbour up";
    from->Navigate(2);
    EXPECT_TRUE(from->highlighted) << "no such object";

    // The history is shared by the whole program, so it is emptied to make sure that the entry
    // read below comes from this call.
    DebugLog::History[DebugLog::SYSTEM_ERROR].clear();
    testing_support::CapturedOutput output;
    from->Navigate(3);
    EXPECT_TRUE(from->highlighted) << "an object without a button";
    // The console gets the bare message, while the history keeps it with its channel tag in front.
    EXPECT_EQ(output.Text(), "No Button Named: Label\n");
    ASSERT_FALSE(DebugLog::History[DebugLog::SYSTEM_ERROR].empty());
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_ERROR].back(), "[SYSTEM_ERROR] No Button Named: Label");

    from->Navigate(1);
    EXPECT_FALSE(from->highlighted);
    EXPECT_TRUE(down->highlighted);
    // The selectors move with the highlight: the left one lands at 0.55 times the new button's
    // colX_ in x, on that button's height of 0.5.
    EXPECT_EQ(UIManager::LeftSelector.Get()->transform_.GetPosition(), Vector3D(0.55f * down->colX_, 0.5f, 0.0f));
}

TEST_F(ButtonTest, DraggingTheVolumeKnobReachesPlayingChannelsAndAPadStepDoesNot) {
    GameObject *settings = FindChild(Root(), MenuScreen::kSettings);
    GameObject *knobObject = MakeChild(settings, MenuChild::kVolumeSlider);
    // The slider is added before the button is loaded, because OnLoad is expected to link the knob
    // to the slider on the same object.
    auto *slider = knobObject->AddComponent<SliderController>();
    auto *knob = knobObject->AddComponent<Button>();
    knob->func_.value = BUTTON_VOLUME_SLIDER;
    knob->OnLoad();
    ASSERT_EQ(knob->slider, slider);
    // A music track playing at full fade (its channel started as a kept 2D-less track, then marked music).
    SoundPlayer *music = Player({{"M_Calm", SOUND_LOOP}});
    music->sounds[0].hasFade = false;
    music->Play(0, false, 1.0f);
    music->sounds[0].type.value = SOUND_MUSIC;
    music->sounds[0].fadeVolume = 1.0f;
    ASSERT_TRUE(music->sounds[0].channel);
    Subject(BUTTON_NONE, "");
    // The drags and pad steps below change the volume through this pointer, so nothing after it
    // makes sense if the slider aims elsewhere.
    ASSERT_EQ(slider->target, &SoundSystem::MasterVolume);

    // Reads the volume last given to the player's channel in the recording layer, which can differ
    // from the global setting.
    const auto volumeOf = [&](SoundPlayer *player) { return Audio().Find(player->sounds[0].channel)->volume; };
    // A drag far to the left has to end at exactly 0, not below it. Effects volume and both
    // playing channels follow at once.
    knob->OnDrag({-0.5f, 0.0f});
    EXPECT_EQ(SoundSystem::MasterVolume, 0.0f);
    EXPECT_EQ(SoundSystem::EffectsVolume, 0.0f);
    EXPECT_EQ(volumeOf(music), 0.0f);
    EXPECT_EQ(volumeOf(loop_), 0.0f);

    knob->OnDrag({0.1f, 0.0f});
    ASSERT_FLOAT_EQ(SoundSystem::MasterVolume, 1.0f);
    // The full volume is kept as the reference for the pad step. It is checked to be above 0,
    // since a silent channel would also look unchanged.
    const float musicAtFull = volumeOf(music);
    EXPECT_GT(musicAtFull, 0.0f);
    knob->OnPadDecrease();
    // A pad step of 0.02 is 0.02 / 0.2 = 0.1 of the range, so the volume goes from 1.0 to 0.9. The
    // comparison has a tolerance because these fractions are not exact in binary.
    EXPECT_NEAR(SoundSystem::MasterVolume, 0.9f, 1e-5f) << "0.02 of a 0.2 track";
    EXPECT_EQ(volumeOf(music), musicAtFull) << "the pad step leaves playing channels alone";
    EXPECT_FLOAT_EQ(SoundSystem::EffectsVolume, 1.0f);
    // On the knob, confirm acts as the step up: it adds the same 0.1 and brings 0.9 back to 1.0.
    knob->OnPadConfirm();
    EXPECT_NEAR(SoundSystem::MasterVolume, 1.0f, 1e-5f);
}

} // namespace
