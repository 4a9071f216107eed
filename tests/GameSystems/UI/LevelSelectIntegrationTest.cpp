// The level-select screen on menus built in code: the lock colours, enabled flags and pad neighbours for each
// unlocked level (the entries the table leaves alone keep their earlier names), a missing level button, the map
// backgrounds shown while a level button is highlighted under the pad and under the mouse (also with the game
// stopped), the progress reset relocking the live menu and greying the report list, and a menu's copy.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/HighlightButton.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MenuWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <typeinfo>

namespace {

using namespace LevelSelectChild;
using Links = std::array<std::string, 4>;
const char *const kBack = MenuChild::kBackButton;

class LevelSelectTest : public testing_support::MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        GameConfig::FilePath = dir_.Path().string() + "\\GameConfig.txt";
    }

    // The level-select screen of the main menu: the three level buttons side by side, each with its sprite and map
    // highlight, the back button below and the three maps; every neighbour starts as u0, d0, l0, r0.
    void Build(bool withLevel2 = true) {
        LoadedScene(MenuScreen::kMainMenu);
        screen_ = Screen(MenuScreen::kLevelSelect);
        const float xs[3] = {-0.5f, 0.0f, 0.5f};
        const char *names[3] = {kLevel1Button, kLevel2Button, kBossButton};
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && !withLevel2) {
                continue;
            }
            Button *button = AddButton(screen_, names[i], BUTTON_LOAD_LEVEL, std::to_string(i + 2), xs[i], 0.0f);
            button->owner_.Get()->AddComponent<SpriteRenderer>();
            button->buttonNameArray_ = {"u0", "d0", "l0", "r0"};
        }
        Button *back = AddButton(screen_, kBack, BUTTON_CLOSE_MENU, MenuScreen::kLevelSelect, 0.0f, 0.6f);
        back->buttonNameArray_ = {"u0", "d0", "l0", "r0"};
        back->defaultSelected_ = true;
        for (const char *map : {MenuChild::kMapLevel1, MenuChild::kMapLevel2, MenuChild::kMapBoss}) {
            MakeChild(screen_, map);
        }
        menu_ = screen_->AddComponent<LevelSelectMenu>();
        screen_->SetActive(false, true);
    }
    // The scene starts: the menu locks, the highlights bind, the UI manager takes the screens.
    void Start() {
        menu_->OnInit();
        for (const char *name : {kLevel1Button, kLevel2Button, kBossButton}) {
            if (GameObject *object = FindChild(screen_, name)) {
                object->AddComponent<HighlightButton>()->OnInit();
            }
        }
        UIManager::Init();
    }

    Button *ButtonOf(const char *name) { return RequireChild<Button>(screen_, name); }
    bool MapShown(const char *name) { return FindChild(screen_, name)->isActive; }

    testing_support::TempDir dir_;
    GameObject *screen_ = nullptr;
    LevelSelectMenu *menu_ = nullptr;
};

TEST_F(LevelSelectTest, TheUnlockedLevelSetsColoursEnabledFlagsAndNeighbours) {
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Color grey(0.3f, 0.3f, 0.3f, 1.0f);
    struct Row {
        int level;
        std::array<bool, 3> open;
        Links back, level1, level2, boss;
    };
    const Links boss = {kBack, kLevel1Button, kLevel2Button, kBack};
    const Links none1 = {"", kBack, "", kBack};
    const Links only1Back = {kLevel1Button, "d0", kLevel1Button, "r0"};
    const Links level2Low = {kBack, kLevel1Button, kBack, kLevel1Button};
    const Links allBack = {kLevel1Button, kBossButton, kLevel1Button, kLevel2Button};
    const Links all1 = {kBossButton, kBack, kLevel2Button, kBack};
    const Links all2 = {kBossButton, kLevel1Button, kBack, kBossButton};
    const Row rows[] = {
        {0, {false, false, false}, only1Back, none1, level2Low, boss},
        {1, {true, false, false}, only1Back, none1, level2Low, boss},
        {2,
         {true, true, false},
         {kLevel1Button, "d0", kLevel1Button, kLevel2Button},
         {kLevel2Button, kBack, kLevel2Button, kBack},
         level2Low,
         boss},
        {3, {true, true, true}, allBack, all1, all2, boss},
        {7, {true, true, true}, allBack, all1, all2, boss},
    };
    Build();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.level);
        for (const char *name : {kLevel1Button, kLevel2Button, kBossButton, kBack}) {
            ButtonOf(name)->buttonNameArray_ = {"u0", "d0", "l0", "r0"};
            ButtonOf(name)->isEnabled = true;
        }
        GameConfig::lastUnlockedLevel_ = row.level;
        menu_->OnInit();
        const char *levels[3] = {kLevel1Button, kLevel2Button, kBossButton};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(levels[i]);
            EXPECT_EQ(ButtonOf(levels[i])->isEnabled, row.open[i]);
            EXPECT_EQ(RequireChild<SpriteRenderer>(screen_, levels[i])->color, row.open[i] ? white : grey);
        }
        EXPECT_TRUE(ButtonOf(kBack)->isEnabled) << "the back button is never locked";
        EXPECT_EQ(ButtonOf(kBack)->buttonNameArray_, row.back);
        EXPECT_EQ(ButtonOf(kLevel1Button)->buttonNameArray_, row.level1);
        EXPECT_EQ(ButtonOf(kLevel2Button)->buttonNameArray_, row.level2);
        EXPECT_EQ(ButtonOf(kBossButton)->buttonNameArray_, row.boss);
    }
}

TEST_F(LevelSelectTest, AMissingLevelButtonIsSkippedAndCountsAsLocked) {
    Build(false);
    GameConfig::lastUnlockedLevel_ = 3;
    menu_->OnInit();
    EXPECT_TRUE(ButtonOf(kBossButton)->isEnabled);
    EXPECT_EQ(ButtonOf(kBack)->buttonNameArray_, (Links{kLevel1Button, kBossButton, kLevel1Button, "r0"}));
    EXPECT_EQ(ButtonOf(kLevel1Button)->buttonNameArray_, (Links{kBossButton, kBack, kLevel2Button, kBack}));
    // A level button without a sprite is left alone.
    ButtonOf(kBossButton)->owner_.Get()->RemoveComponent<SpriteRenderer>();
    ButtonOf(kBossButton)->isEnabled = false;
    GameConfig::lastUnlockedLevel_ = 1;
    menu_->OnInit();
    EXPECT_FALSE(ButtonOf(kBossButton)->isEnabled) << "not unlocked without its sprite";
    EXPECT_EQ(ButtonOf(kLevel1Button)->buttonNameArray_, (Links{"", kBack, "", kBack}));
}

TEST_F(LevelSelectTest, TheMapFollowsTheButtonsName) {
    for (const auto &[name, map] :
         {std::pair{"Level1Button", MenuChild::kMapLevel1}, std::pair{"Level12Button", MenuChild::kMapLevel1},
          std::pair{"Level21Button", MenuChild::kMapLevel1}, std::pair{"Level2Button", MenuChild::kMapLevel2},
          std::pair{"Boss2", MenuChild::kMapLevel2}, std::pair{"LevelBossButton", MenuChild::kMapBoss},
          std::pair{"BackButton", ""}}) {
        EXPECT_EQ(HighlightButton::MapNameFor(name), map) << name;
    }
    // The lookup goes through the whole scene; a button without a Button binds nothing.
    GameObject *map = Loose(MenuChild::kMapLevel1);
    GameObject *both = Loose("Level12Button");
    both->AddComponent<Button>();
    auto *highlight = both->AddComponent<HighlightButton>();
    highlight->OnInit();
    EXPECT_EQ(highlight->map.Get(), map);
    auto *bare = Loose("Level1Plain")->AddComponent<HighlightButton>();
    bare->OnInit();
    EXPECT_EQ(bare->button, nullptr);
    EXPECT_FALSE(bare->map.IsSet());
}

TEST_F(LevelSelectTest, TheMapShowsWhileItsButtonIsHighlightedUnderThePadAndTheMouseAlsoWithTheGameStopped) {
    Build();
    GameConfig::lastUnlockedLevel_ = 2;
    Start();
    UIManager::OpenMenu(MenuScreen::kLevelSelect);
    for (const char *map : {MenuChild::kMapLevel1, MenuChild::kMapLevel2, MenuChild::kMapBoss}) {
        EXPECT_FALSE(MapShown(map)) << "opening hides the maps";
    }
    // The pad: the back button is the default, up reaches Level 1, whose map then stays.
    SetPad(XINPUT_GAMEPAD_DPAD_DOWN);
    Frame();
    SetPad(0);
    Frame();
    ASSERT_TRUE(ButtonOf(kBack)->highlighted);
    SetPad(XINPUT_GAMEPAD_DPAD_UP);
    Frame();
    SetPad(0);
    Frames(3);
    EXPECT_TRUE(ButtonOf(kLevel1Button)->highlighted);
    EXPECT_TRUE(MapShown(MenuChild::kMapLevel1));
    EXPECT_FALSE(MapShown(MenuChild::kMapLevel2));
    SceneRunning = 0;
    SetPad(XINPUT_GAMEPAD_DPAD_UP); // Level 1's up is Level 2 with the boss locked
    Frame();
    SetPad(0);
    Frame();
    EXPECT_TRUE(MapShown(MenuChild::kMapLevel2)) << "shown with the game stopped";
    EXPECT_FALSE(MapShown(MenuChild::kMapLevel1));

    // The mouse: over Level 1 it shows, away from every button it hides again, frame by frame.
    MouseTo(-0.5f, 0.0f);
    Frame();
    EXPECT_TRUE(MapShown(MenuChild::kMapLevel1));
    EXPECT_FALSE(MapShown(MenuChild::kMapLevel2));
    Frame();
    EXPECT_TRUE(MapShown(MenuChild::kMapLevel1)) << "kept while the pointer stays";
    MouseTo(-0.9f, -0.8f);
    Frame();
    EXPECT_FALSE(MapShown(MenuChild::kMapLevel1));
    MouseTo(0.5f, 0.0f); // the locked boss button takes no part: its map stays hidden
    Frame();
    EXPECT_FALSE(MapShown(MenuChild::kMapBoss));
}

TEST_F(LevelSelectTest, TheProgressResetRelocksTheLiveMenuAndGreysTheReportList) {
    Build();
    GameObject *reports = Screen(MenuScreen::kReportSelect);
    for (int id : {2, 5}) {
        Button *button = AddButton(reports, ReportChild::Button(id), BUTTON_OPEN_REPORT);
        button->owner_.Get()->AddComponent<SpriteRenderer>();
    }
    auto *reportMenu = reports->AddComponent<ReportSelectMenu>();
    GameConfig::lastUnlockedLevel_ = 3;
    GameConfig::collectableState_[1] = true;
    GameConfig::collectableState_[4] = true;
    Start();
    reportMenu->OnInit();
    ASSERT_TRUE(ButtonOf(kBossButton)->isEnabled);
    ASSERT_TRUE(RequireChild<Button>(reports, ReportChild::Button(5))->isEnabled);

    testing_support::CapturedOutput output;
    GameConfig::ResetProgress();
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 1);
    EXPECT_TRUE(ButtonOf(kLevel1Button)->isEnabled);
    EXPECT_FALSE(ButtonOf(kLevel2Button)->isEnabled);
    EXPECT_FALSE(ButtonOf(kBossButton)->isEnabled);
    EXPECT_EQ(RequireChild<SpriteRenderer>(screen_, kBossButton)->color, Color(0.3f, 0.3f, 0.3f, 1.0f));
    EXPECT_EQ(ButtonOf(kLevel1Button)->buttonNameArray_, (Links{"", kBack, "", kBack}));
    for (int id : {2, 5}) {
        EXPECT_FALSE(RequireChild<Button>(reports, ReportChild::Button(id))->isEnabled) << id;
        EXPECT_EQ(RequireChild<SpriteRenderer>(reports, ReportChild::Button(id))->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    EXPECT_EQ(dir_.Read("GameConfig.txt"), "Last Unlocked Level: 1\r\nCollectable State: 000000000000000000\r\n");
}

TEST_F(LevelSelectTest, AMenusCopyIsALevelSelectMenu) {
    Build();
    Component *copy = menu_->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), typeid(LevelSelectMenu));
    // Attached to another screen it locks that screen's buttons.
    GameObject *other = Loose("OtherScreen");
    GameObject *level2 = MakeChild(other, kLevel2Button);
    auto *button = level2->AddComponent<Button>();
    level2->AddComponent<SpriteRenderer>();
    copy->Attach(other, LevelSelectMenu::kTypeName);
    other->components_.push_back(copy);
    GameConfig::lastUnlockedLevel_ = 1;
    copy->OnInit();
    EXPECT_FALSE(button->isEnabled);
}

} // namespace
