// The game on the staged asset folder, headless, through its own state loop: it boots into Lantern Hall, the
// Control and "=" keys change to the scene after it and a plain change brings it back, each through a restart of the
// game state that keeps every loaded asset; a change to a scene that is not listed is refused while the scene runs
// on; closing the window ends it with nothing left in the pool.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/ListedScene.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// What the wrapped game state saw.
struct Run {
    int loads = 0;
    int unloads = 0;
    int pass = 0; // passes since the last init
    int totalPasses = 0;
    std::vector<std::string> scenes;     // the scene loaded by each init
    std::vector<Prefab *> lanterns;      // the Lantern prefab at each init
    std::vector<std::size_t> standalone; // standalone objects at each init
    bool refusedOutOfRange = false;
    bool pendingAfterRefusal = true;
    int revealedPasses = 0; // passes of the second scene since the loading screen revealed it
    int coveredPasses = 0;  // passes of the second scene while the loading screen still covered it
    int hallIndex = -1;     // the start scene's place in the list
};
Run run;

void Load() {
    ++run.loads;
    GameLoad();
    // The hall, not the list's first scene (the main menu), and the garden (a fixture the game no longer lists)
    // staged after it.
    testing_support::ListSceneAfter("LanternHall", "Assets\\Scenes\\GardenWalk.scn");
    testing_support::StartInListedScene("LanternHall");
    run.hallIndex = SceneManager::CurrentSceneIndex;
}

void Init() {
    GameInit();
    run.pass = 0;
    run.scenes.push_back(SceneManager::CurrentScene ? SceneManager::CurrentScene->sceneName_ : "");
    run.lanterns.push_back(AssetManager::FindPrefab("Lantern"));
    run.standalone.push_back(ObjectRegistry::UidsOf(ObjectRegistry::Map::Standalone).size());
}

void Update() {
    GameUpdate();
    ++run.pass;
    ++run.totalPasses;
    // A scene that does not come: give up rather than run for ever.
    if (run.totalPasses > 600) {
        hl::RequestClose(Window::Handle);
        return;
    }
    const std::size_t inits = run.scenes.size();
    if (inits == 1) {
        // The start scene runs a few passes, then the player asks for the next scene.
        if (run.pass == 3) {
            hl::PressKey(VK_CONTROL);
        } else if (run.pass == 5) {
            hl::PressKey(VK_OEM_PLUS);
        }
    } else if (inits == 2) {
        if (run.pass == 1) {
            hl::ReleaseKey(VK_OEM_PLUS);
            hl::ReleaseKey(VK_CONTROL);
        }
        // The loading screen holds the new scene covered until it reveals it and ends the change.
        if (SceneManager::TransitionPending) {
            ++run.coveredPasses;
            return;
        }
        ++run.revealedPasses;
        if (run.revealedPasses == 4) {
            run.refusedOutOfRange = !SceneManager::GoToScene(5, true);
            run.pendingAfterRefusal = SceneManager::TransitionPending != 0 || !SceneManager::PendingSceneName.empty() ||
                                      GameStateManager::NextState != GameStateManager::CurrentState;
        } else if (run.revealedPasses == 8) {
            SceneManager::GoToScene(run.hallIndex, false);
        }
    } else if (run.pass == 4) {
        hl::RequestClose(Window::Handle);
    }
}

void Unload() {
    ++run.unloads;
    GameUnload();
}

TEST(SceneRestart, TheGameChangesScenesThroughRestartsAndKeepsItsAssets) {
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_TRUE(std::filesystem::exists(stage / "Assets" / "Config" / "SceneConfig.ini"));
    const std::string output =
        testing_support::RunStagedGame(GameState{Load, Init, Update, GameDraw, GameFree, Unload});

    EXPECT_EQ(run.scenes, (std::vector<std::string>{"Lantern Hall", "Garden Walk", "Lantern Hall"})) << output;
    EXPECT_EQ(run.loads, 1) << "restarts load nothing again";
    EXPECT_EQ(run.unloads, 1);
    ASSERT_EQ(run.lanterns.size(), 3u);
    EXPECT_NE(run.lanterns[0], nullptr);
    EXPECT_EQ(run.lanterns[1], run.lanterns[0]);
    EXPECT_EQ(run.lanterns[2], run.lanterns[0]);
    EXPECT_EQ(run.standalone, (std::vector<std::size_t>(3, run.standalone[0]))) << "the templates stay loaded";
    // Every object record of the staged prefab files is a template object, and the scene manager holds its own
    // copies of the Fade Transition and of the Level Transition (whose loading child the copy files as a scene
    // object): nothing else is standalone.
    std::size_t templateObjects = 0;
    for (const auto &entry : std::filesystem::directory_iterator(stage / "Assets" / "Prefabs")) {
        if (entry.path().extension() != ".pfb") {
            continue;
        }
        std::ifstream prefabFile(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(prefabFile, line)) {
            templateObjects += line.find("$1GameObject{") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_GE(templateObjects, 7u) << "the Lantern's four objects and the two transitions' three at least";
    EXPECT_EQ(run.standalone[0], templateObjects + 2);
    // The hold of 2.0 s of fixed-step time, one fixed step a pass, kept the second scene covered at first.
    EXPECT_GE(run.coveredPasses, 120);
    EXPECT_TRUE(run.refusedOutOfRange);
    EXPECT_FALSE(run.pendingAfterRefusal) << "the refused change started nothing";

    const std::size_t first = output.find("Successfully loaded scene : Lantern Hall\n");
    const std::size_t second = output.find("Successfully loaded scene : Garden Walk\n");
    const std::size_t third = output.find("Successfully loaded scene : Lantern Hall\n", second);
    EXPECT_LT(first, second) << output;
    EXPECT_NE(third, std::string::npos) << output;
    EXPECT_EQ(output.find("Failed to load scene"), std::string::npos) << output;
    EXPECT_EQ(output.find("Deserializing"), std::string::npos) << output;
    EXPECT_EQ(output.find("Warning!! "), std::string::npos) << "the pool's leak report is empty:\n" << output;
    EXPECT_EQ(output.find("Deleting unallocated memory!"), std::string::npos) << output;
    EXPECT_TRUE(MemoryPool::Pages.empty());
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

} // namespace
