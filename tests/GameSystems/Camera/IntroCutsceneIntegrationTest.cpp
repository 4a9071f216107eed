// The intro cutscene on the staged content and its scene list, through the game's own state loop on the headless
// platform: from the main menu the game opens on, the next scene is the intro, which plays its three pages in
// order, types every line of each into the text box and then leads to the training level; played again, holding F
// from its first page leaves for the training level after one second of scaled time and the fade.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
constexpr int kF = 0x46;

struct Observed {
    std::vector<std::string> scenes; // the scene each init loaded
    int pass = 0;                    // passes since the last init
    int totalPasses = 0;
    // The first play of the intro.
    std::vector<std::string> lines;     // every line of the pages, in order, as the box should show them
    std::set<std::string> shown;        // every text the box showed
    std::vector<std::size_t> pageOrder; // the page index each time it changed
    float playedSeconds = -1.0f;        // scaled time from the first update until the change was asked for
    float seconds = 0.0f;
    // The second play, F held from its first page.
    int heldFrom = -1;
    float heldSeconds = 0.0f; // scaled time held until the change was asked for
    float skippedSeconds = -1.0f;
    int passesToLoad = -1; // passes from the request to the training level's init
    int requestPass = -1;
};
Observed run;

std::string SceneName() {
    return SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
}

CutsceneManager *Manager() {
    GameObject *object = ObjectRegistry::FindByName("Cutscene");
    return object != nullptr ? object->GetComponent<CutsceneManager>() : nullptr;
}

void Init() {
    GameInit();
    run.pass = 0;
    run.scenes.push_back(SceneName());
    if (SceneName() == CutsceneScene::kIntro && run.lines.empty()) {
        for (CutscenePage *page : Manager()->pages_) {
            for (const DialogueLines &line : page->dialogue_->lines) {
                run.lines.push_back(line.text);
            }
        }
    }
}

void Update() {
    GameUpdate();
    ++run.pass;
    ++run.totalPasses;
    if (run.totalPasses > 3000) {
        hl::RequestClose(Window::Handle); // a cutscene that never ends
        return;
    }
    const std::size_t inits = run.scenes.size();
    const std::string name = SceneName();
    if (inits == 1) {
        if (run.pass == 3) {
            EXPECT_TRUE(SceneManager::NextScene());
        }
        return;
    }
    if (name == CutsceneScene::kIntro && inits == 2) {
        // The scene runs again while the loading screen's clip plays out: the pages start under it.
        CutsceneManager *manager = Manager();
        if (run.pageOrder.empty() || run.pageOrder.back() != manager->pageIndex_) {
            run.pageOrder.push_back(manager->pageIndex_);
        }
        GameObject *box = ObjectRegistry::FindByName(CutsceneChild::kDialogueBox);
        run.shown.insert(box->GetComponent<FontRenderer>()->textMultiline.text);
        if (manager->started_ && run.playedSeconds < 0.0f) {
            run.seconds += TimeScale * DeltaTime;
            if (SceneManager::CurrentSceneIndex == 2) {
                run.playedSeconds = run.seconds;
            }
        }
        return;
    }
    if (name == "Lantern Hall" && inits == 3 && run.pass == 5) {
        EXPECT_TRUE(SceneManager::GoToScene(1, false));
        return;
    }
    if (name == CutsceneScene::kIntro && inits == 4) {
        if (run.heldFrom < 0 && Manager()->started_) {
            run.heldFrom = run.totalPasses;
            hl::PressKey(kF);
        } else if (run.heldFrom >= 0 && run.skippedSeconds < 0.0f) {
            run.heldSeconds += TimeScale * DeltaTime;
            if (SceneManager::CurrentSceneIndex == 2) {
                run.skippedSeconds = run.heldSeconds;
                run.requestPass = run.totalPasses;
            }
        }
        return;
    }
    if (name == "Lantern Hall" && inits == 5) {
        if (run.pass == 1) {
            run.passesToLoad = run.totalPasses - run.requestPass;
            hl::ReleaseKey(kF);
        } else if (run.pass == 3) {
            hl::RequestClose(Window::Handle);
        }
    }
}

TEST(IntroCutscene, PlaysItsPagesAndLinesThenLeadsToTheTrainingLevelAndHoldingFSkipsIt) {
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_TRUE(std::filesystem::exists(stage / "Assets" / "Scenes" / "IntroCutscene.scn"));
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{GameLoad, Init, Update, GameDraw, GameFree, GameUnload});

    EXPECT_EQ(run.scenes,
              (std::vector<std::string>{"MainMenu", "IntroCutscene", "Lantern Hall", "IntroCutscene", "Lantern Hall"}))
        << output;
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty()) << "no critical report";
    EXPECT_EQ(output.find("Critical"), std::string::npos) << output;

    EXPECT_EQ(run.pageOrder, (std::vector<std::size_t>{0, 1, 2, 3})) << "the three pages in order, then the end";
    ASSERT_EQ(run.lines.size(), 5u);
    for (const std::string &line : run.lines) {
        EXPECT_EQ(run.shown.count(line), 1u) << "never shown whole: " << line;
        EXPECT_EQ(run.shown.count(line.substr(0, line.size() / 2)), 1u) << "not typed: " << line;
    }
    // Its length in scaled time (frames of 50 ms): the typing at two frames a character, the pauses, the waits and
    // the fades of the three pages.
    EXPECT_GT(run.playedSeconds, 30.0f);
    EXPECT_LT(run.playedSeconds, 70.0f);
    std::cout << "The intro played for " << run.playedSeconds << " s of scaled time" << std::endl;

    // F held: the first held pass counts, one second later the change, and the fade's half second to cover.
    EXPECT_NEAR(run.skippedSeconds, 1.0f + 0.05f, 0.051f);
    EXPECT_GT(run.passesToLoad, 1);
    EXPECT_LT(run.passesToLoad, 40);
}

} // namespace
