// The report screen on menus built in code over the recording audio layer: the pop-up a pickup shows in a level
// (the game stops on the next frame; Escape or the back button lets it run again), a report opened and closed
// inside the main menu's screen by the mouse and by Escape, whole-name searches, the list's colours, and closing
// with fewer reports than the grid, with none and with no group at all.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MenuWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Links = std::array<std::string, 4>;
using Names = std::vector<std::string>;

// Builds a report screen in code, starts it and drives it with simulated clicks and keys. A test
// calls Build with the ids of the found reports, hides the screen if it should begin hidden, and
// then calls Start; the pointers below are null until Build has run. The grid, the found flags and
// the recordings are all keyed by the same report id, counted from 1. The helpers look children up
// by name below the screen, so they see whatever the menu has changed by then.
class ReportSelectTest : public testing_support::MenuWorld {
protected:
    // The report screen: two columns of nine report buttons, the back button at the bottom, and the group of the
    // reports, each hidden with its recording (a 2D sound of its own), and the tint last.
    void Build(const std::vector<int> &found, int reports = ReportChild::kReportCount, bool group = true) {
        // The flags are static and outlive a single Build, so they are cleared first. Ids count
        // from 1 and flags from 0: report 3 is flag 2.
        GameConfig::collectableState_.fill(false);
        for (int id : found) {
            GameConfig::collectableState_[static_cast<std::size_t>(id - 1)] = true;
        }
        screen_ = Screen(MenuScreen::kReportSelect);
        for (int id = 1; id <= ReportChild::kReportCount; ++id) {
            // Ids 1 to 9 fill the left column and 10 to 18 the right, so 1 and 10 share the top
            // row. Report 7 lies at x -0.5 and y -0.8 + 0.16 * 6 = 0.16. ClickReportButton repeats
            // this formula and must change with it.
            const float x = id <= 9 ? -0.5f : 0.5f;
            const float y = -0.8f + 0.16f * static_cast<float>((id - 1) % 9);
            Button *button = AddButton(screen_, ReportChild::Button(id), BUTTON_OPEN_REPORT, "", x, y, 0.3f, 0.1f);
            button->owner_.Get()->AddComponent<SpriteRenderer>();
            button->owner_.Get()->AddComponent<ButtonLayoutHelper>();
        }
        back_ = AddButton(screen_, MenuChild::kBackButton, BUTTON_CLOSE_REPORT, "", 0.0f, 0.8f, 0.3f, 0.1f);
        back_->owner_.Get()->AddComponent<ButtonLayoutHelper>();
        if (group) {
            GameObject *reportGroup = MakeChild(screen_, MenuChild::kReportGroup);
            for (int id = 1; id <= reports; ++id) {
                GameObject *report = MakeChild(reportGroup, ReportChild::Report(id));
                GameObject *audio = MakeChild(report, ReportChild::Audio(id));
                const std::string sound = "Reports\\" + ReportChild::Report(id);
                // Each report gets a sound of its own, made before the player that names it is
                // loaded, so Playing can tell one recording from another.
                MakeSound(sound);
                SoundPlayer *player = audio->AddComponent<SoundPlayer>();
                player->sounds[0].assetName.soundName = sound;
                player->sounds[0].type = SoundType{SOUND_2D};
                // The players are loaded and initialised here, before their report is hidden,
                // because Start runs only the layout helpers, the menu and the UI manager.
                player->OnLoad();
                player->OnInit();
                report->SetActive(false, true);
            }
            MakeChild(reportGroup, ReportChild::kTint)->SetActive(false, true);
        }
        menu_ = screen_->AddComponent<ReportSelectMenu>();
    }
    // The scene starts: the layout helpers, the menu, the UI manager.
    void Start() {
        // Swallows the lines the layout helpers print, so a test's own capture begins with what
        // the test does.
        testing_support::CapturedOutput quiet;
        // Only direct children are visited, and one without a helper, such as the report group, is
        // passed over.
        for (std::size_t i = 0; i < screen_->transform_.GetChildCount(); ++i) {
            if (auto *layout = Require<ButtonLayoutHelper>(screen_->transform_.GetChild(i)->GetGameObject())) {
                layout->OnInit();
            }
        }
        menu_->OnInit();
        UIManager::Init();
    }
    // Moving, pressing and releasing each get a frame, so the UI sees them as separate changes.
    // The click acts on the press frame, and the last frame leaves the mouse button up for the
    // next call.
    void Click(float x, float y) {
        MouseTo(x, y);
        Frame();
        HoldLeft(true);
        Frame();
        HoldLeft(false);
        Frame();
    }
    void ClickReportButton(int id) { Click(id <= 9 ? -0.5f : 0.5f, -0.8f + 0.16f * static_cast<float>((id - 1) % 9)); }
    void ClickBack() { Click(0.0f, 0.8f); }

    GameObject *Child(const std::string &name) { return FindChild(screen_, name); }
    // Reads the child's own flag, whatever its parents' state, and dereferences it without a
    // check, so the name must exist on the screen.
    bool Shown(const std::string &name) { return Child(name)->isActive; }
    Button *ReportButton(int id) { return RequireChild<Button>(screen_, ReportChild::Button(id)); }
    SoundPlayer *Recording(int id) { return RequireChild<SoundPlayer>(screen_, ReportChild::Audio(id)); }
    // A recording whose channel is gone, no longer valid or paused counts as silent. The report
    // itself must exist, since its player is read first.
    bool Playing(int id) {
        auto *channel = Audio().Find(Recording(id)->sounds[0].channel);
        return channel != nullptr && channel->valid && !channel->paused;
    }

    GameObject *screen_ = nullptr;
    ReportSelectMenu *menu_ = nullptr;
    Button *back_ = nullptr;
};

TEST_F(ReportSelectTest, APickupsPopUpStopsTheGameAndEscapeLetsItRunInTheSameStep) {
    LoadedScene("LanternHall");
    Build({2});
    screen_->SetActive(false, true);
    Start();

    testing_support::CapturedOutput output;
    // Start has already set the buttons from the flags, so raising this one now changes no button;
    // EnableReportButton does that.
    GameConfig::collectableState_[2] = true; // the collectable's own flag
    menu_->EnableReportButton(3);
    menu_->DisplayReport(3);
    EXPECT_EQ(output.Take(), "Displaying Report3\nFound ReportGrp and BackButton \nFound Report and BackButton\n");
    EXPECT_TRUE(ReportButton(3)->isEnabled);
    EXPECT_TRUE(Shown("Report3"));
    EXPECT_TRUE(Shown(ReportChild::kTint));
    EXPECT_TRUE(Shown(MenuChild::kBackButton));
    // The direct children include the report group, whose own flag stays off although Report3 and
    // the tint inside it are on.
    for (std::size_t i = 0; i < screen_->transform_.GetChildCount(); ++i) {
        GameObject *child = screen_->transform_.GetChild(i)->GetGameObject();
        if (child->GetName() != MenuChild::kBackButton) {
            EXPECT_FALSE(child->isActive) << child->GetName();
        }
    }
    EXPECT_TRUE(Playing(3));
    EXPECT_FALSE(Playing(2));
    EXPECT_TRUE(UIManager::ReportDisplayed);
    // DisplayReport only leaves a request to stop; the next Frame() carries it out.
    EXPECT_EQ(SceneRunning, 1) << "the game stops on the next frame";
    Frame();
    EXPECT_EQ(SceneRunning, 0);
    Frames(2);
    EXPECT_EQ(SceneRunning, 0);

    HoldKey(VK_ESCAPE, true);
    Frame();
    // The back button's layout helper runs again and prints its line.
    EXPECT_EQ(output.Take(), "Found the Report \nClosing Report\nBackButton : , , Report3Button, Report2Button, \n");
    EXPECT_EQ(SceneRunning, 1) << "back in the same pause-key step";
    EXPECT_FALSE(Playing(3));
    // Both states are cleared so that the press which closed the report can't go on to open the
    // pause menu; the empty MenuStack after two more frames shows the result.
    EXPECT_FALSE(Input::KeyDown(Input::CurrentKeyState, VK_ESCAPE)) << "the key states are cleared";
    EXPECT_FALSE(Input::KeyDown(Input::PreviousKeyState, VK_ESCAPE));
    EXPECT_FALSE(UIManager::ReportDisplayed);
    EXPECT_FALSE(Shown("Report3"));
    EXPECT_FALSE(Shown(ReportChild::kTint));
    EXPECT_FALSE(Shown(MenuChild::kBackButton));
    HoldKey(VK_ESCAPE, false);
    Frames(2);
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_TRUE(UIManager::MenuStack.empty()) << "no pause menu on the same press";
}

TEST_F(ReportSelectTest, ClosingThePopUpWithTheBackButtonLetsTheGameRunOnTheNextFrame) {
    LoadedScene("LanternHall");
    // The puppet must be in the scene before Start, because the menu takes its reference to it in
    // OnInit.
    auto *puppet = Loose(kPuppetObjectName)->AddComponent<PlayerPuppet>();
    Build({});
    screen_->SetActive(false, true);
    Start();
    ASSERT_EQ(menu_->puppetRef.Get(), puppet);
    // Set to zero so that the lock-out found after the click can only come from closing the
    // report.
    puppet->inputLockOut_ = 0.0f;
    testing_support::CapturedOutput output;
    menu_->DisplayReport(3);
    Frame();
    ASSERT_EQ(SceneRunning, 0);
    MouseTo(0.0f, 0.8f);
    Frame();
    HoldLeft(true);
    Frame(); // the click closes the report after this frame's pause-key step
    EXPECT_FALSE(Playing(3));
    EXPECT_FALSE(UIManager::ReportDisplayed);
    // The pause-key step had already run when the click came, so the request to run waits for the
    // next frame. Escape is handled inside that step and therefore needs no extra frame.
    EXPECT_EQ(SceneRunning, 0);
    EXPECT_FLOAT_EQ(puppet->inputLockOut_, ReportSelectMenu::kCloseLockOut) << "the closing click is no attack";
    HoldLeft(false);
    Frame();
    EXPECT_EQ(SceneRunning, 1);
}

TEST_F(ReportSelectTest, InsideTheMenuAReportOpensAndTheBackButtonClosesItThenTheScreen) {
    LoadedScene(MenuScreen::kMainMenu);
    GameObject *gallery = Screen(MenuScreen::kGallery);
    AddButton(gallery, "Reports", BUTTON_OPEN_REPORTS, "", 0.0f, 0.0f, 0.3f, 0.1f);
    // Two reports from the left column and one from the right; 8 is left out to show a button that
    // stays disabled.
    Build({1, 7, 10});
    screen_->SetActive(false, true);
    Start();
    UIManager::OpenMenu(MenuScreen::kGallery);
    Click(0.0f, 0.0f);
    ASSERT_EQ(Stack(), (Names{MenuScreen::kGallery, MenuScreen::kReportSelect}));
    EXPECT_TRUE(ReportButton(7)->isEnabled);
    EXPECT_FALSE(ReportButton(8)->isEnabled);
    // Taken by value, since opening a report blanks the links and closing must bring back the same
    // four.
    const Links restored = back_->buttonNameArray_;
    EXPECT_EQ(restored[2], "Report10Button");
    EXPECT_EQ(restored[3], "Report1Button");

    // As the report button's action opens it (under the mouse the pointer's button takes the highlight back on
    // the same frame, so the selection is seen here).
    ReportButton(7)->OnPointerLeave();
    menu_->OpenReport("Report7Button");
    EXPECT_TRUE(back_->highlighted) << "selected by the report's opening";
    Frame();
    EXPECT_TRUE(Shown("Report7"));
    EXPECT_TRUE(Shown(ReportChild::kTint));
    EXPECT_TRUE(Playing(7));
    // With no links and the report buttons disabled, the selection has nowhere to go from the back
    // button while a report is open.
    EXPECT_EQ(back_->buttonNameArray_, (Links{"", "", "", ""}));
    for (int id : {1, 7, 10}) {
        EXPECT_FALSE(ReportButton(id)->isEnabled) << id;
    }

    // The same button does two jobs: with a report open it closes only the report and the stack
    // keeps both screens; the second click closes the screen itself.
    ClickBack();
    EXPECT_FALSE(Shown("Report7"));
    EXPECT_FALSE(Shown(ReportChild::kTint));
    EXPECT_FALSE(Playing(7));
    EXPECT_EQ(back_->buttonNameArray_, restored);
    EXPECT_TRUE(ReportButton(10)->isEnabled);
    EXPECT_EQ(Stack(), (Names{MenuScreen::kGallery, MenuScreen::kReportSelect}));

    ClickBack();
    EXPECT_EQ(Stack(), (Names{MenuScreen::kGallery}));
    EXPECT_FALSE(screen_->isActive);
    EXPECT_FALSE(ReportButton(1)->isEnabled) << "closing disables the report buttons";
}

TEST_F(ReportSelectTest, EscapeOnAReportInsideTheMenuClosesItWithItsRecordingThenTheScreen) {
    LoadedScene(MenuScreen::kMainMenu);
    GameObject *gallery = Screen(MenuScreen::kGallery);
    AddButton(gallery, "Reports", BUTTON_OPEN_REPORTS, "", 0.0f, 0.0f, 0.3f, 0.1f);
    Build({7});
    screen_->SetActive(false, true);
    Start();
    UIManager::OpenMenu(MenuScreen::kGallery);
    Click(0.0f, 0.0f);
    // Here the report opens by a real click on its button, not by a direct call to OpenReport as
    // in the test before.
    ClickReportButton(7);
    ASSERT_TRUE(Playing(7));
    // The first Escape closes just the report, so the stack is unchanged; a second one is needed
    // to leave the screen.
    TapEscape();
    EXPECT_FALSE(Shown("Report7"));
    EXPECT_FALSE(Shown(ReportChild::kTint)) << "the tint goes with the report";
    EXPECT_FALSE(Playing(7)) << "the recording stops";
    EXPECT_EQ(Stack(), (Names{MenuScreen::kGallery, MenuScreen::kReportSelect}));
    EXPECT_TRUE(ReportButton(7)->isEnabled);
    TapEscape();
    EXPECT_EQ(Stack(), (Names{MenuScreen::kGallery}));
}

TEST_F(ReportSelectTest, SearchesCompareWholeNamesAndTheListShowsTheFoundFlags) {
    // Report 10 is found and report 1 is not: "Report1" is the beginning of "Report10", so a
    // search by prefix could mix the two up.
    Build({10});
    RequireChild<SpriteRenderer>(screen_, ReportChild::Button(4))->color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    Child(ReportChild::Button(4))->RemoveComponent<SpriteRenderer>();
    // Report 4 isn't found, so with a sprite Start would disable its button. Without the sprite,
    // the value set by hand has to stay.
    ReportButton(4)->isEnabled = true;
    Start();
    EXPECT_FALSE(ReportButton(1)->isEnabled);
    EXPECT_TRUE(ReportButton(10)->isEnabled);
    EXPECT_EQ(RequireChild<SpriteRenderer>(screen_, ReportChild::Button(1))->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(RequireChild<SpriteRenderer>(screen_, ReportChild::Button(10))->color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(ReportButton(4)->isEnabled) << "a button without a sprite is left alone";

    menu_->EnableReportButton(1);
    EXPECT_TRUE(ReportButton(1)->isEnabled);
    // Report 11 also begins with "Report1" and must not be enabled along with it.
    EXPECT_FALSE(ReportButton(11)->isEnabled);
    menu_->OpenReport("Report1Button");
    EXPECT_TRUE(Shown("Report1"));
    EXPECT_FALSE(Shown("Report10"));
    EXPECT_TRUE(Playing(1));
    EXPECT_FALSE(Playing(10));
}

TEST_F(ReportSelectTest, ClosingLooksOnlyAtWhatExists) {
    struct Row {
        const char *what;
        int reports;
        bool group;
        bool popUp;
    };
    // The rows pair a menu or a pop-up with three reports or an empty group, and a pop-up with no
    // group. The loop asks for report 3 each time, which exists only when three were made, as the
    // last of them.
    for (const Row &row : {Row{"three reports, a menu", 3, true, false}, Row{"three reports, a pop-up", 3, true, true},
                           Row{"an empty group, a menu", 0, true, false},
                           Row{"an empty group, a pop-up", 0, true, true}, Row{"no group, a pop-up", 0, false, true}}) {
        SCOPED_TRACE(row.what);
        LoadedScene("LanternHall");
        Build({2}, row.reports, row.group);
        Start();
        testing_support::CapturedOutput output;
        if (row.popUp) {
            menu_->DisplayReport(3);
            if (row.reports >= 3) {
                EXPECT_TRUE(Playing(3));
            }
        } else {
            UIManager::OpenMenu(MenuScreen::kReportSelect);
            menu_->OpenReport("Report3Button");
        }
        // Closing twice covers both ways in: from a menu the second call may still have the screen
        // to close, while after a pop-up it finds nothing left to do. Either way the stack must
        // end empty.
        menu_->CloseReport();
        menu_->CloseReport();
        // Shown and Playing need the report to exist, so they are asked only when it was built.
        if (row.reports >= 3) {
            EXPECT_FALSE(Shown("Report3"));
            EXPECT_FALSE(Playing(3));
        }
        EXPECT_FALSE(UIManager::ReportDisplayed);
        EXPECT_TRUE(UIManager::MenuStack.empty());
        // The next row builds a new scene, so the UI manager is reset before the objects it lists
        // are destroyed, and root_ is nulled so that it doesn't point at the destroyed tree.
        UIManager::Reset();
        GameObject::Destroy(root_);
        root_ = nullptr;
    }
    // A menu without children, and a button name too short to name a report.
    GameObject *bare = Screen(MenuScreen::kReportSelect);
    auto *empty = bare->AddComponent<ReportSelectMenu>();
    UIManager::Init();
    empty->OpenReport("Rep");
    empty->DisplayReport(1);
    empty->CloseReport();
    // DisplayReport asks for a stop even when there may be nothing to show, so closing must
    // withdraw it; otherwise the game would stand still with no report on screen.
    EXPECT_FALSE(UIManager::PauseRequested);
    EXPECT_TRUE(UIManager::RunStateRequest);
}

} // namespace
