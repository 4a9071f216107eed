// Holding F early in the intro, through the game's own state loop on the staged content and the headless platform's
// key state (the path a player's key takes): from the main menu the game opens on, the next scene is the intro, which
// starts its pages while the loading screen that brought it in still holds. F held from the first page reaches its
// second of scaled time before the loading screen lifts; the skip waits for it and then leads to the training level.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
constexpr int kF = 0x46;
// Far more than the intro's own length at 50 ms a pass: a skip that is lost ends the run here.
constexpr int kMostPasses = 2500;

struct Observed {
    std::vector<std::string> scenes; // the scene each init loaded
    int pass = 0;                    // passes since the last init
    int total = 0;
    int pressedAt = -1; // the pass F went down
    bool pressedUnderLoading = false;
    float heldSeconds = 0.0f; // scaled time held while the loading screen was still up
    int liftedAt = -1;        // the pass the loading screen's change ended
    int hallAt = -1;          // the pass of the training level's first update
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
}

void Update() {
    GameUpdate();
    ++run.pass;
    ++run.total;
    if (run.total > kMostPasses) {
        hl::RequestClose(Window::Handle);
        return;
    }
    const std::string name = SceneName();
    if (run.scenes.size() == 1) {
        if (run.pass == 3) {
            EXPECT_TRUE(SceneManager::NextScene());
        }
        return;
    }
    if (name == CutsceneScene::kIntro) {
        CutsceneManager *manager = Manager();
        if (run.pressedAt < 0 && manager != nullptr && manager->started_) {
            run.pressedAt = run.total;
            run.pressedUnderLoading = SceneManager::TransitionPending != 0;
            hl::PressKey(kF);
        } else if (run.pressedAt >= 0 && run.liftedAt < 0) {
            if (SceneManager::TransitionPending) {
                run.heldSeconds += TimeScale * DeltaTime;
            } else {
                run.liftedAt = run.total;
            }
        }
        return;
    }
    if (name == "Lantern Hall") {
        if (run.pass == 1) {
            run.hallAt = run.total;
            hl::ReleaseKey(kF);
        } else if (run.pass == 3) {
            hl::RequestClose(Window::Handle);
        }
    }
}

TEST(IntroSkip, AHoldThatEndsUnderTheLoadingScreenSkipsOnceTheLoadingScreenHasLifted) {
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{GameLoad, Init, Update, GameDraw, GameFree, GameUnload});

    ASSERT_GE(run.pressedAt, 0) << "the intro's first page started";
    EXPECT_TRUE(run.pressedUnderLoading) << "F went down while the loading screen was still up";
    EXPECT_GT(run.heldSeconds, 1.0f) << "the hold reached its second under the loading screen";
    EXPECT_EQ(run.scenes, (std::vector<std::string>{"MainMenu", "IntroCutscene", "Lantern Hall"})) << output;
    ASSERT_GE(run.liftedAt, 0);
    // The change asked for on the first pass after the lift: its fade and the level's load, well short of the
    // intro's own length (about a thousand passes).
    EXPECT_GT(run.hallAt, run.liftedAt);
    EXPECT_LT(run.hallAt - run.liftedAt, 60) << "lifted at pass " << run.liftedAt << ", the hall at " << run.hallAt;
    EXPECT_EQ(output.find("Critical"), std::string::npos) << output;
}

} // namespace
