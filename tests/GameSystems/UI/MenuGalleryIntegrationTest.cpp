// The main menu's level select and report screens on the staged content, through the game's own state loop on the
// headless platform, with a progress file of level 2 and reports 2, 5 and 11: the level select enables exactly levels
// 1 and 2, the report list exactly those three reports, and the pad walks from the back button through them in the
// order the grid's layout gives. The level buttons load the scenes they are meant for, each level button has its
// map, and each report its own recording.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/HighlightButton.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "Platform/Headless.h"
#include "tests/support/StagedGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
namespace fs = std::filesystem;

constexpr int kLookAt = 2;     // the pass that reads the screens and opens the report screen
constexpr int kFirstPress = 4; // then a pad press every other pass
// The pad's presses: down enters pad mode (the back button is the default), then the walk.
const std::vector<unsigned short> kPresses = {XINPUT_GAMEPAD_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_RIGHT,
                                              XINPUT_GAMEPAD_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_RIGHT,
                                              XINPUT_GAMEPAD_DPAD_LEFT};

struct Observed {
    std::string scene;
    std::vector<std::string> enabledLevels;
    std::vector<int> enabledReports;
    std::vector<std::string> scenePaths;
    std::string level1Args, level2Args;
    std::vector<std::string> mapsBound; // the maps the level buttons' highlights found, in button order
    std::vector<std::string> recordings;
    std::vector<std::string> highlighted; // after each press
    int pass = 0;
};
Observed run;

std::string Highlighted() {
    for (Button *button : UIManager::Buttons) {
        if (button->highlighted && button->owner_.Get() != nullptr) {
            return button->owner_.Get()->GetName();
        }
    }
    return "";
}

void Look() {
    GameObject *levels = UIManager::FindUnderRoot(MenuScreen::kLevelSelect);
    for (const char *name :
         {LevelSelectChild::kLevel1Button, LevelSelectChild::kLevel2Button, LevelSelectChild::kBossButton}) {
        auto *button = RequireChild<Button>(levels, name);
        if (button != nullptr && button->isEnabled) {
            run.enabledLevels.push_back(name);
        }
        if (auto *highlight = RequireChild<HighlightButton>(levels, name)) {
            GameObject *map = highlight->map.Get();
            run.mapsBound.push_back(map != nullptr && map == ObjectRegistry::FindByName(map->GetName()) ? map->GetName()
                                                                                                        : "");
        }
    }
    run.level1Args = RequireChild<Button>(levels, LevelSelectChild::kLevel1Button)->args;
    run.level2Args = RequireChild<Button>(levels, LevelSelectChild::kLevel2Button)->args;
    run.scenePaths = SceneManager::ScenePaths;
    GameObject *reports = UIManager::FindUnderRoot(MenuScreen::kReportSelect);
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        if (auto *button = RequireChild<Button>(reports, ReportChild::Button(id));
            button != nullptr && button->isEnabled) {
            run.enabledReports.push_back(id);
        }
        auto *recording = RequireChild<SoundPlayer>(reports, ReportChild::Audio(id));
        run.recordings.push_back(recording != nullptr && recording->sounds[0].type.value == SOUND_2D
                                     ? recording->sounds[0].assetName.soundName
                                     : "");
    }
    UIManager::OpenMenu(MenuScreen::kGallery);
    UIManager::OpenMenu(MenuScreen::kReportSelect);
}

void Init() {
    GameInit();
    run.scene = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
}

void Update() {
    const int pass = run.pass++;
    const int step = pass - kFirstPress;
    if (step >= 0 && step % 2 == 0 && step / 2 < static_cast<int>(kPresses.size())) {
        XINPUT_GAMEPAD pad{};
        pad.wButtons = kPresses[static_cast<std::size_t>(step / 2)];
        hl::SetPad(pad);
    } else if (pass >= kFirstPress) {
        hl::SetPad(XINPUT_GAMEPAD{});
    }
    GameUpdate();
    if (pass == kLookAt) {
        Look();
    }
    if (step >= 0 && step % 2 == 0 && step / 2 < static_cast<int>(kPresses.size())) {
        run.highlighted.push_back(Highlighted());
    }
    if (step / 2 >= static_cast<int>(kPresses.size())) {
        hl::RequestClose(Window::Handle);
    }
}

TEST(MenuGallery, TheProgressFileDecidesTheLockedLevelsAndTheReportsThePadWalksThrough) {
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{GameLoad, Init, Update, GameDraw, GameFree, GameUnload}, [] {
            const fs::path folder = fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / "Tolvanes";
            fs::create_directories(folder);
            fs::copy_file(fs::path(std::getenv("LUMENWICK_FIXTURES")) / "menus" / "GameConfig.txt",
                          folder / "GameConfig.txt");
            hl::SetPad(XINPUT_GAMEPAD{});
        });
    ASSERT_EQ(run.scene, MenuScreen::kMainMenu) << output;
    EXPECT_EQ(run.enabledLevels,
              (std::vector<std::string>{LevelSelectChild::kLevel1Button, LevelSelectChild::kLevel2Button}));
    EXPECT_EQ(run.enabledReports, (std::vector<int>{2, 5, 11}));
    EXPECT_EQ(run.highlighted, (std::vector<std::string>{MenuChild::kBackButton, "Report2Button", "Report5Button",
                                                         "Report11Button", "Report2Button"}))
        << output;
    EXPECT_EQ(run.mapsBound,
              (std::vector<std::string>{MenuChild::kMapLevel1, MenuChild::kMapLevel2, MenuChild::kMapBoss}));
    // Each report's recording is a 2D sound of its own, made at build time.
    std::set<std::string> distinct;
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        const std::string &name = run.recordings[static_cast<std::size_t>(id - 1)];
        EXPECT_EQ(name, "UI\\Reports\\" + ReportChild::Report(id));
        const fs::path file = fs::path(std::getenv("LUMENWICK_STAGE")) / "Assets" / "Sounds" / "UI" / "Reports" /
                              (ReportChild::Report(id) + ".ogg");
        ASSERT_TRUE(fs::exists(file)) << file;
        distinct.insert(testing_support::ReadFileBytes(file));
    }
    EXPECT_EQ(distinct.size(), 18u) << "no two recordings alike";

    // The level buttons load the scenes they are meant for: the first Lantern Hall, the second the combat level
    // once the list holds one.
    const auto listed = [](int index) {
        const std::string &path = run.scenePaths.at(static_cast<std::size_t>(index));
        return SceneManager::SceneNameFromPath(path);
    };
    EXPECT_EQ(listed(std::stoi(run.level1Args)), "LanternHall");
    for (const std::string &path : run.scenePaths) {
        if (SceneManager::SceneNameFromPath(path) == "CombatLevel") {
            EXPECT_EQ(listed(std::stoi(run.level2Args)), "CombatLevel");
        }
    }
}

} // namespace
