// The scene manager over a small raw folder (tests/fixtures/SceneManager, copied to a temporary folder that is the
// working directory, so that the listed paths open as written): the scene list, loading and naming, unloading,
// changes by index, next and previous with either transition or none, and the play-mode copies.
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFileBytes;
using testing_support::SceneMover;

// Tests put this into NextState so that a later GS_RESTART can only come from a requested scene
// change.
constexpr int kRunning = 2; // the game state's row

// Gives each test its own writable copy of the fixture, since several tests add, remove or write
// files in it. Transitions are not set up here: the ones that need them point the scene manager at
// local objects.
class SceneManagerWorld : public testing_support::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        std::filesystem::copy(std::string(std::getenv("LUMENWICK_FIXTURES")) + "/SceneManager", dir_.Path(),
                              std::filesystem::copy_options::recursive);
        previous_ = std::filesystem::current_path();
        // The scene list and the fixture spell their paths from "Game", so they open only while
        // the temporary folder is the working directory.
        std::filesystem::current_path(dir_.Path());
        AssetRoot = "Game\\";
        StartFresh();
    }
    void TearDown() override {
        // Unloading without a scene prints a message, so it is done only when one is left. Its
        // output is captured to keep it off the terminal, and it comes before the base TearDown,
        // which ends the world the objects live in.
        if (SceneManager::CurrentScene != nullptr) {
            testing_support::CaptureOutput();
            SceneManager::UnloadScene();
            testing_support::TakeCapturedOutput();
        }
        RawFolderLoader::SceneFileNames.clear();
        std::filesystem::current_path(previous_);
        AssetRoot.clear();
        SceneWorld::TearDown();
    }

    // The scene manager and the frame clock as at start, no scene file names, the game state running.
    static void StartFresh() {
        SceneManager::Reset();
        GameTime::Reset();
        RawFolderLoader::SceneFileNames.clear();
        GameStateManager::NextState = kRunning;
    }

    // Init, then the start scene loaded; the output of both.
    static std::string InitAndLoad() {
        testing_support::CaptureOutput();
        SceneManager::Init();
        // Init only marks the first listed scene as pending; this call is what reads it.
        SceneManager::LoadScene();
        return testing_support::TakeCapturedOutput();
    }
    static std::string Load() {
        testing_support::CaptureOutput();
        SceneManager::LoadScene();
        return testing_support::TakeCapturedOutput();
    }
    // What the restart does to the scene: the free step, then the init step.
    static std::string Restart() {
        testing_support::CaptureOutput();
        SceneManager::UnloadScene();
        SceneManager::LoadScene();
        // Marks the restart as done, so that a test can tell whether a later call asks for another
        // one.
        GameStateManager::NextState = kRunning;
        return testing_support::TakeCapturedOutput();
    }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};

// The folder is cut off first and the last dot is looked for only in what remains. That is why
// "Old.Scenes\Hall" gives "Hall" although its only dot is in the folder, "My.Level.scn" keeps its
// first dot, and ".scn" leaves an empty name.
TEST(SceneNameFromPath, TakesTheFileNameUpToItsLastDot) {
    struct Case {
        const char *path;
        const char *name;
    };
    for (const Case &c : {Case{"Assets\\Scenes\\Hall.scn", "Hall"}, Case{"Hall.scn", "Hall"}, Case{"Hall", "Hall"},
                          Case{"Scenes\\My.Level.scn", "My.Level"}, Case{"Old.Scenes\\Hall", "Hall"},
                          Case{"Scenes\\.scn", ""}, Case{"Scenes\\", ""}, Case{"", ""}}) {
        EXPECT_EQ(SceneManager::SceneNameFromPath(c.path), c.name) << c.path;
    }
}

TEST_F(SceneManagerWorld, TheSceneListSkipsEmptyLinesAndItsFirstPathIsTheStartScene) {
    testing_support::CaptureOutput();
    SceneManager::Init();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Successfully fetched scenes from config\n");
    EXPECT_EQ(SceneManager::ScenePaths, (std::vector<std::string>{"Game\\Scenes\\Hall.scn", "Game\\Scenes\\Yard.scn",
                                                                  "Game\\Scenes\\Missing.scn"}));
    EXPECT_EQ(SceneManager::PendingScenePath, "Game\\Scenes\\Hall.scn");
    // This name comes from the path and is provisional: once the file is read, the name in its
    // record replaces it.
    EXPECT_EQ(SceneManager::PendingSceneName, "Hall");
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 0);
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeNone);
    // No prefab for either transition is registered here, so Init leaves both objects null, and
    // scene changes have to work without them.
    EXPECT_EQ(SceneManager::LevelTransitionObject, nullptr);
    EXPECT_EQ(SceneManager::FadeTransitionObject, nullptr);
}

// A failed fetch must not wipe a list that is already there. The list is then emptied by hand, so
// that Init has no entry to make pending and the load reports that nothing was pending rather than
// a file error.
TEST_F(SceneManagerWorld, WithoutASceneListNothingIsPendingAndTheFirstLoadFails) {
    AssetRoot = "NoConfig\\";
    SceneManager::ScenePaths = {"kept"};
    EXPECT_FALSE(SceneManager::FetchScenesFromConfig());
    EXPECT_EQ(SceneManager::ScenePaths, std::vector<std::string>{"kept"}) << "the list stays as it was";

    SceneManager::ScenePaths.clear();
    const std::string output = InitAndLoad();
    EXPECT_EQ(output, "Failed to fetched scenes from config\n"
                      "The scene list NoConfig/Config/SceneConfig.ini could not be opened: it does not exist\n"
                      "Failed to load scene\n"
                      "No scene was pending: the scene list named none\n");
    EXPECT_TRUE(SceneManager::PendingScenePath.empty());
    EXPECT_EQ(SceneManager::CurrentScene, nullptr);
}

// The file is called Hall but its record says "Great Hall", and the record wins for the scene, its
// sceneName_ and its root object. The path keeps the file's name, so the two must not be derived
// from each other.
TEST_F(SceneManagerWorld, TheStartSceneIsNamedByItsRecordLinkedAndBroadcast) {
    const std::string output = InitAndLoad();
    EXPECT_NE(output.find("Successfully loaded scene : Great Hall\n"), std::string::npos) << output;
    Scene *scene = SceneManager::CurrentScene;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Great Hall");
    EXPECT_EQ(scene->sceneName_, "Great Hall");
    EXPECT_EQ(scene->root_->GetName(), "Great Hall");
    EXPECT_EQ(scene->fullPath_, "Game\\Scenes\\Hall.scn");
    EXPECT_TRUE(SceneManager::PendingSceneName.empty());
    EXPECT_TRUE(SceneManager::PendingScenePath.empty());

    GameObject *root = ObjectRegistry::FindByName("Hall Root");
    ASSERT_NE(root, nullptr);
    // The objects in the file do not become the scene's root; they hang under a root transform
    // that the scene has of its own.
    EXPECT_EQ(root->transform_.GetParent(), scene->rootTransform_);
    ASSERT_EQ(root->transform_.GetChildCount(), 1u);
    EXPECT_EQ(root->transform_.GetChild(0)->GetGameObject()->GetName(), "Lamp");
    auto *mover = root->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 2.5f);
    // The component hears of the load and of the initialisation once each, and not of an
    // instantiation, because it was read from a file rather than copied from a prefab.
    EXPECT_EQ(mover->loaded, 1);
    EXPECT_EQ(mover->initialised, 1);
    EXPECT_EQ(mover->instantiated, 0);
}

// The fixture's scenes hold no camera: nothing of them would be drawn, and the terminal says so once per load.
TEST_F(SceneManagerWorld, ASceneWithoutACameraIsNamedOnceOnTheTerminalAtEachLoad) {
    const std::string warning = "WARNING: No camera in scene : ";
    // Counts how often the line occurs by searching on from one character past each hit, which
    // tells a warning given once from one that is repeated.
    auto count = [](const std::string &text, const std::string &line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    const std::string first = InitAndLoad();
    EXPECT_EQ(count(first, warning), 1u) << first;
    // The two lines are matched as one string, so the warning must directly follow the success
    // line and carry the same scene name.
    EXPECT_NE(first.find("Successfully loaded scene : Great Hall\n" + warning + "Great Hall\n"), std::string::npos)
        << first;
    // GoToScene only makes the scene pending, and Restart then swaps it in. Going to Yard and back
    // shows that the warning is given again at each load, even for a scene already warned about.
    for (int index : {1, 0}) {
        ASSERT_TRUE(SceneManager::GoToScene(index, false));
        const std::string again = Restart();
        EXPECT_EQ(count(again, warning), 1u) << again;
        EXPECT_NE(again.find(warning + SceneManager::CurrentScene->sceneName_ + "\n"), std::string::npos) << again;
    }
    // A scene that failed to load is not a scene without a camera.
    ASSERT_TRUE(SceneManager::GoToScene(2, false));
    const std::string failed = Restart();
    EXPECT_NE(failed.find("Failed to load scene\n"), std::string::npos) << failed;
    EXPECT_EQ(count(failed, warning), 0u) << failed;
}

// The graph is looked up by the name in the scene's record, so Hall.scn takes "Great Hall.wpg" and
// not "Hall.wpg". The three loads go from a good graph to a refused one and back.
TEST_F(SceneManagerWorld, TheSceneLoadsItsWaypointGraphByItsNameAndGoesOnWithoutABadOne) {
    const std::string assets = std::string(std::getenv("LUMENWICK_FIXTURES")) + "/assets/static/";
    std::filesystem::create_directories("Game/WaypointGraphs");
    std::filesystem::copy_file(assets + "Level1.wpg", "Game/WaypointGraphs/Great Hall.wpg");
    // A list count past what a list may hold: the graph is refused, the scene still loads.
    std::filesystem::copy_file(assets + "HugeCount.wpg", "Game/WaypointGraphs/Yard.wpg");

    InitAndLoad();
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_GT(CurrentWaypointGraph->waypoints.size(), 1u);
    ASSERT_TRUE(SceneManager::GoToScene(1, false));
    const std::string output = Restart();
    EXPECT_NE(output.find("Successfully loaded scene : Yard\n"), std::string::npos) << output;
    // The graph of the scene before must not stay in use when the new one is refused, so the
    // pointer is null here and not the old graph.
    EXPECT_EQ(CurrentWaypointGraph, nullptr);
    ASSERT_TRUE(SceneManager::GoToScene(0, false));
    Restart();
    EXPECT_NE(CurrentWaypointGraph, nullptr);
    testing_support::CaptureOutput();
    SceneManager::UnloadScene();
    SceneManager::LoadScene(); // nothing pending: the graph of the scene left goes all the same
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(CurrentWaypointGraph, nullptr);
}

TEST_F(SceneManagerWorld, AListedSceneThatIsMissingLoadsNothingAndEmptiesThePendingScene) {
    InitAndLoad();
    // The change is accepted because only the index is checked at this point; the missing file
    // shows up when the load tries to open it.
    ASSERT_TRUE(SceneManager::GoToScene(2, false));
    EXPECT_EQ(SceneManager::PendingSceneName, "Missing");
    const std::string output = Restart();
    // The whole output is compared, so the free step before the load must print nothing, and a
    // failed load must not give a success line as well.
    EXPECT_EQ(output, "Failed to load scene\n"
                      "The scene file Game/Scenes/Missing.scn could not be opened: it does not exist\n");
    EXPECT_EQ(SceneManager::CurrentScene, nullptr);
    EXPECT_TRUE(SceneManager::PendingScenePath.empty());
    EXPECT_TRUE(SceneManager::PendingSceneName.empty());
    EXPECT_EQ(ObjectRegistry::FindByName("Hall Root"), nullptr) << "the old scene was freed";

    // With no scene left, a second unload is harmless and only says so.
    testing_support::CaptureOutput();
    SceneManager::UnloadScene();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "No scene to unload\n");
}

// Broken set-ups of the scene list and the scene files: every failure names the file and the reason, no failure is
// reported as a success, the game goes on without a scene, and nothing in the raw folder changes.
TEST_F(SceneManagerWorld, BrokenSetUpsNameTheFileAndTheReasonAndClaimNoSuccess) {
    const std::string list = "Game/Config/SceneConfig.ini";
    const std::string fetched = "Successfully fetched scenes from config";
    const std::string notFetched = "Failed to fetched scenes from config";
    const std::string nothingPending = "No scene was pending: the scene list named none";
    // Random bytes with no record header or end in them, so that the reader has nothing to act on.
    std::mt19937 random(20261226);
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        char c = static_cast<char>(random() & 0xFF);
        noise += (c == '$' || c == '}') ? 'x' : c;
    }
    struct Case {
        const char *what;
        // No value and an empty string are different cases: the first leaves no list file at all
        // and reports that it does not exist, the second writes a file of no bytes and reports
        // that it names no scene.
        std::optional<std::string> sceneList; // empty: no SceneConfig.ini at all
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"no scene list",
         std::nullopt,
         {notFetched, "The scene list " + list + " could not be opened: it does not exist", "Failed to load scene",
          nothingPending}},
        {"an empty scene list",
         std::string(),
         {notFetched, "The scene list " + list + " names no scene: it holds no line that is not empty",
          "Failed to load scene", nothingPending}},
        {"a scene list of blank lines",
         std::string("\r\n\r\n\n"),
         {notFetched, "The scene list " + list + " names no scene: it holds no line that is not empty",
          "Failed to load scene", nothingPending}},
        {"a listed scene that is missing",
         std::string("Game\\Scenes\\Gone.scn\r\n"),
         {fetched, "Failed to load scene",
          "The scene file Game/Scenes/Gone.scn could not be opened: it does not exist"}},
        {"a scene file of random bytes",
         std::string("Game\\Scenes\\Noise.scn\r\n"),
         {fetched, "Failed to load scene",
          "The scene file Game/Scenes/Noise.scn holds no scene: no \"$0Scene{\" record with a \"Name\" line was read"}},
        {"a folder listed as a scene",
         std::string("Game\\Scenes\r\n"),
         {fetched, "Failed to load scene", "The scene file Game/Scenes could not be opened: it is a folder"}},
    };
    for (const Case &c : cases) {
        // SetUp runs once per test and not once per case, so the manager is put back by hand;
        // otherwise paths fetched by one case would still be listed in the next.
        StartFresh();
        std::filesystem::remove("Game/Config/SceneConfig.ini");
        if (c.sceneList) {
            dir_.Write("Game/Config/SceneConfig.ini", *c.sceneList);
        }
        // The noise file is written before the first snapshot, so that it does not count as a
        // change made by the start.
        dir_.Write("Game/Scenes/Noise.scn", noise);
        std::map<std::string, std::string> before;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            if (entry.is_regular_file()) {
                before[entry.path().string()] = ReadFileBytes(entry.path());
            }
        }
        const std::vector<std::string> lines = testing_support::Lines(InitAndLoad());
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(SceneManager::CurrentScene, nullptr) << c.what;
        EXPECT_TRUE(SceneManager::PendingScenePath.empty()) << c.what;
        // A load that fails must not leave half-built objects behind in the registry.
        EXPECT_EQ(ObjectRegistry::Count(), 0u) << c.what;
        std::map<std::string, std::string> after;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            if (entry.is_regular_file()) {
                after[entry.path().string()] = ReadFileBytes(entry.path());
            }
        }
        EXPECT_EQ(after, before) << c.what << ": nothing is written or lost";
    }
}

// Only the scene is let go, yet Lamp, two levels below the scene's root, has to go too. A registry
// count of zero shows that the free step reached all depths.
TEST_F(SceneManagerWorld, UnloadingBroadcastsAndFreesTheWholeTree) {
    InitAndLoad();
    ASSERT_NE(ObjectRegistry::FindByName("Lamp"), nullptr);
    testing_support::CaptureOutput();
    SceneManager::UnloadScene();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(SceneManager::CurrentScene, nullptr);
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

TEST_F(SceneManagerWorld, AnIndexOutsideTheListIsRefusedBeforeAnyFadeStarts) {
    InitAndLoad();
    LevelTransition level;
    LevelTransition fade;
    SceneManager::LevelTransition = &level;
    SceneManager::FadeTransition = &fade;
    // The fixture lists three scenes, so 0 to 2 are valid and 3 is the first index past the end.
    // Both kinds of change are tried, since each would start a different transition.
    for (const auto &[index, withTransition] :
         {std::pair{-1, true}, std::pair{3, true}, std::pair{3, false}, std::pair{-1, false}, std::pair{1000, true}}) {
        // The refusal has to come before any state is touched. A fade begun for a scene that never
        // loads would leave the screen covered, and a changed index would make the next step go
        // from the wrong place.
        EXPECT_FALSE(SceneManager::GoToScene(index, withTransition)) << index;
        EXPECT_EQ(level.state_, TRANSITION_IDLE) << index;
        EXPECT_FALSE(level.onCovered_) << index;
        EXPECT_EQ(fade.state_, TRANSITION_IDLE) << index;
        EXPECT_EQ(SceneManager::TransitionPending, 0) << index;
        EXPECT_EQ(SceneManager::FadeOnLoad, 0) << index;
        EXPECT_EQ(GameStateManager::NextState, kRunning) << index;
        EXPECT_TRUE(SceneManager::PendingSceneName.empty()) << index;
        EXPECT_EQ(SceneManager::CurrentSceneIndex, 0) << index;
    }
    // The running scene goes on: nothing is pending for the next restart.
    EXPECT_NE(SceneManager::CurrentScene, nullptr);
}

// Follows one change through its stages: the fade-out starts and the scene becomes pending, the
// covered callback asks for the restart, and the load starts the fade-in and clears FadeOnLoad.
// TransitionPending stays 0, as it belongs to the other transition.
TEST_F(SceneManagerWorld, APlainChangeFadesOutWithTheFadeTransitionAndFadesInAfterTheRestart) {
    InitAndLoad();
    LevelTransition level;
    LevelTransition fade;
    SceneManager::LevelTransition = &level;
    SceneManager::FadeTransition = &fade;

    EXPECT_TRUE(SceneManager::GoToScene(1, false));
    EXPECT_EQ(level.state_, TRANSITION_IDLE);
    EXPECT_EQ(fade.state_, TRANSITION_FADING_OUT);
    EXPECT_EQ(SceneManager::FadeOnLoad, 1);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    EXPECT_EQ(SceneManager::PendingScenePath, "Game\\Scenes\\Yard.scn");
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 1);
    EXPECT_EQ(GameStateManager::NextState, kRunning) << "the restart waits for the screen to be covered";
    ASSERT_TRUE(fade.onCovered_);
    // The test calls the callback itself in place of the fade reaching full cover, so no frames
    // have to be run.
    fade.onCovered_();
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);

    const std::string output = Restart();
    EXPECT_EQ(output, "Successfully loaded scene : Yard\nWARNING: No camera in scene : Yard\n");
    EXPECT_EQ(fade.state_, TRANSITION_FADING_IN) << "the fade-in starts at once";
    EXPECT_EQ(SceneManager::FadeOnLoad, 0);
    EXPECT_EQ(SceneRunning, 1);
}

// With the level transition, the change lasts longer than the load: TransitionPending stays 1 and
// SceneRunning stays 0 until OnTransitionFinished is called. FadeOnLoad stays 0, so the fade
// transition takes no part.
TEST_F(SceneManagerWorld, AChangeThroughTheLevelTransitionHoldsTheSceneUntilTheReveal) {
    InitAndLoad();
    LevelTransition level;
    LevelTransition fade;
    SceneManager::LevelTransition = &level;
    SceneManager::FadeTransition = &fade;

    EXPECT_TRUE(SceneManager::GoToScene(1, true));
    EXPECT_EQ(level.state_, TRANSITION_FADING_OUT);
    EXPECT_EQ(fade.state_, TRANSITION_IDLE);
    EXPECT_EQ(SceneManager::TransitionPending, 1);
    EXPECT_EQ(SceneManager::FadeOnLoad, 0);
    ASSERT_TRUE(level.onCovered_);
    level.onCovered_();
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);

    // The call returns true but does nothing: the index remains 1, where a second step would have
    // made it 2.
    EXPECT_TRUE(SceneManager::NextScene()) << "a change is pending already";
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 1);

    Restart();
    EXPECT_EQ(SceneManager::CurrentScene->sceneName_, "Yard");
    EXPECT_EQ(SceneRunning, 0) << "held until the Level Transition reveals the scene";
    EXPECT_EQ(SceneManager::TransitionPending, 1);
    SceneManager::OnTransitionFinished();
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
}

// With neither transition present, nothing would call back, so GoToScene asks for the restart
// itself and the load ends the change. Both values of withTransition must behave alike here.
TEST_F(SceneManagerWorld, WithoutTransitionsAChangeRestartsAtOnceAndEndsWithTheLoad) {
    InitAndLoad();
    for (bool withTransition : {false, true}) {
        SCOPED_TRACE(withTransition);
        // The target alternates, so each pass really changes the scene: the first goes from Great
        // Hall to Yard, the second back to index 0.
        const int target = SceneManager::CurrentScene->sceneName_ == "Yard" ? 0 : 1;
        EXPECT_TRUE(SceneManager::GoToScene(target, withTransition));
        EXPECT_EQ(GameStateManager::NextState, GS_RESTART);
        EXPECT_EQ(SceneManager::FadeOnLoad, 0);
        Restart();
        ASSERT_NE(SceneManager::CurrentScene, nullptr);
        EXPECT_EQ(SceneManager::CurrentScene->fullPath_, SceneManager::ScenePaths[target]);
        EXPECT_EQ(SceneRunning, 1);
        EXPECT_EQ(SceneManager::TransitionPending, 0) << "no reveal would ever end the change";
    }
    EXPECT_TRUE(SceneManager::NextScene()) << "not stuck on a change that cannot end";
}

TEST_F(SceneManagerWorld, NextSceneFollowsTheListAndStopsAtItsEnd) {
    InitAndLoad();
    LevelTransition level;
    SceneManager::LevelTransition = &level;
    // The list is cut to two entries, which makes Yard the last scene and keeps the missing third
    // file out of the way.
    SceneManager::ScenePaths = {"Game\\Scenes\\Hall.scn", "Game\\Scenes\\Yard.scn"};

    EXPECT_TRUE(SceneManager::NextScene());
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 1);
    EXPECT_EQ(level.state_, TRANSITION_FADING_OUT);
    level.onCovered_();
    Restart();
    // Ends the first change; while it is pending, NextScene would return true without trying to
    // move on.
    SceneManager::OnTransitionFinished();
    // The transition is put back to idle with no callback, so that the checks below can tell that
    // the refused step started nothing.
    level.Reset();
    level.onCovered_ = nullptr;

    EXPECT_FALSE(SceneManager::NextScene()) << "the last scene has no next one";
    EXPECT_EQ(level.state_, TRANSITION_IDLE);
    EXPECT_FALSE(level.onCovered_);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    EXPECT_EQ(GameStateManager::NextState, kRunning);
}

// When the loaded scene's path is listed more than once, the last entry counts: Hall stands at 0
// and 2, so the index is 2. NextScene follows this, and with three entries nothing comes after
// index 2.
TEST_F(SceneManagerWorld, TheCurrentIndexIsTheLastListEntryOfTheLoadedScene) {
    InitAndLoad();
    SceneManager::ScenePaths = {"Game\\Scenes\\Hall.scn", "Game\\Scenes\\Yard.scn", "Game\\Scenes\\Hall.scn"};
    EXPECT_EQ(SceneManager::FindCurrentSceneIndex(), 2);
    EXPECT_FALSE(SceneManager::NextScene()) << "index 2 is the last";
    SceneManager::ScenePaths = {"elsewhere"};
    // Without a match the function falls back on the stored index, which is set here so that the
    // expected value does not depend on the calls before.
    SceneManager::CurrentSceneIndex = 0;
    EXPECT_EQ(SceneManager::FindCurrentSceneIndex(), 0) << "no entry matches: the index stays";
}

// Replaces the keyboard with two arrays that a test can fill. The previous_ declared here hides
// the base class's member of the same name, which holds the old working directory, so code in this
// class reaches the key array and the base class still uses its path.
class SceneKeys : public SceneManagerWorld {
protected:
    void SetUp() override {
        SceneManagerWorld::SetUp();
        savedCurrent_ = Input::CurrentKeyState;
        savedPrevious_ = Input::PreviousKeyState;
        savedActive_ = Input::InputActive;
        // Input keeps bare pointers, so these arrays must live as long as the pointers are in
        // place. TearDown puts the old pointers back before the fixture and its arrays are
        // destroyed.
        Input::CurrentKeyState = current_.data();
        Input::PreviousKeyState = previous_.data();
        Input::InputActive = 1;
    }
    void TearDown() override {
        Input::CurrentKeyState = savedCurrent_;
        Input::PreviousKeyState = savedPrevious_;
        Input::InputActive = savedActive_;
        SceneManagerWorld::TearDown();
    }
    // Control held on both passes, the key up before and down now.
    void PressWithControl(int key) {
        // Both arrays are emptied first; otherwise the key of an earlier press would still count
        // as held.
        previous_.fill(0);
        current_.fill(0);
        previous_[0x11] = current_[0x11] = 0x80;
        current_[key] = 0x80;
    }

    std::array<std::uint8_t, 256> current_{};
    std::array<std::uint8_t, 256> previous_{};
    std::uint8_t *savedCurrent_ = nullptr;
    std::uint8_t *savedPrevious_ = nullptr;
    std::uint8_t savedActive_ = 0;
};

// Drives Update with key states instead of calling NextScene directly: 0xBB is the equals key and
// 0xBD the minus key. The start scene has index 0, so going back is refused there and works only
// once Yard is loaded.
TEST_F(SceneKeys, ControlAndEqualsGoesOnControlAndMinusGoesBackButNotBeforeTheFirstScene) {
    InitAndLoad();
    LevelTransition level;
    SceneManager::LevelTransition = &level;

    PressWithControl(0xBD);
    SceneManager::Update();
    EXPECT_EQ(level.state_, TRANSITION_IDLE) << "the first scene has no previous one";
    EXPECT_EQ(SceneManager::TransitionPending, 0);

    PressWithControl(0xBB);
    // The same press is offered twice, first without and then with the input active. As the arrays
    // are not touched in between, InputActive alone decides whether the change starts.
    Input::InputActive = 0;
    SceneManager::Update();
    EXPECT_EQ(SceneManager::TransitionPending, 0) << "no keys without the focus";
    Input::InputActive = 1;
    SceneManager::Update();
    EXPECT_EQ(SceneManager::TransitionPending, 1);
    EXPECT_EQ(SceneManager::PendingSceneName, "Yard");
    // The change is carried through to its end, because a new one is not begun while
    // TransitionPending is 1.
    level.onCovered_();
    Restart();
    SceneManager::OnTransitionFinished();

    PressWithControl(0xBD);
    SceneManager::Update();
    EXPECT_EQ(SceneManager::TransitionPending, 1);
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 0);
    EXPECT_EQ(SceneManager::PendingSceneName, "Hall");
    level.onCovered_();
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);
}

// Both refusals only print a warning, and the loose object remains usable: the same pointer is
// added successfully once a scene is loaded.
TEST_F(SceneManagerWorld, AddToScenePutsAnObjectUnderTheRootOrSaysWhyNot) {
    GameObject *loose = Make("Loose");
    testing_support::CaptureOutput();
    SceneManager::AddToScene(nullptr);
    SceneManager::AddToScene(loose);
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "WARNING: object is empty!\nWARNING: No scene is currently selected!\n");
    InitAndLoad();
    SceneManager::AddToScene(loose);
    EXPECT_EQ(SceneManager::CurrentScene->rootTransform_->FindChildByUid(loose->uid_), &loose->transform_);
    // The root now holds two children, the fixture's Hall Root and the added object.
    EXPECT_EQ(SceneManager::CurrentScene->rootTransform_->GetChildCount(), 2u);
}

// Only a start from the stopped mode makes a copy of the scene. With no mode set, Play succeeds
// and changes nothing; from pause it goes on playing, without a new copy, so TempScenePath stays
// empty.
TEST_F(SceneManagerWorld, PlayOutsideTheStoppedModeWritesNothing) {
    InitAndLoad();
    EXPECT_TRUE(SceneManager::Play());
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeNone);
    SceneManager::Mode = SceneManager::kModePaused;
    EXPECT_TRUE(SceneManager::Play());
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModePlaying);
    EXPECT_TRUE(SceneManager::TempScenePath.empty());
    EXPECT_FALSE(std::filesystem::exists("Game/Scenes/Hall.scn.temp.1"));
}

TEST_F(SceneManagerWorld, PlayIsRefusedWhileTheSceneHoldsACorruptedObject) {
    InitAndLoad();
    SceneManager::Mode = SceneManager::kModeStopped;
    // The flag alone does not block play mode. Play also looks through the tree for a corrupted
    // object, so both are set here, and later only the object is mended to show that an outdated
    // flag is dropped.
    SceneManager::HasCorruptedObjects = 1;
    ObjectRegistry::FindByName("Lamp")->isCorrupted = true;
    EXPECT_TRUE(SceneManager::CurrentScene->rootTransform_->HasCorruptedObject());
    // The log is emptied so that it can be compared as a whole with the single expected line.
    DebugLog::History[DebugLog::SYSTEM].clear();

    EXPECT_FALSE(SceneManager::Play());
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeStopped);
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM],
              std::vector<std::string>{"[SYSTEM] Cannot save scene while there are corrupted objects"});
    EXPECT_TRUE(SceneManager::TempScenePath.empty());

    // Once the object is mended, the flag is dropped and play mode starts.
    ObjectRegistry::FindByName("Lamp")->isCorrupted = false;
    EXPECT_TRUE(SceneManager::Play());
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 0);
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModePlaying);
}

// Goes through a full round of play mode: Play writes the copy and initialises the scene again,
// Stop makes the copy pending and asks for a restart, and the restart loads it as if it were the
// original.
TEST_F(SceneManagerWorld, ThePlayModeCopyIsTheSceneWrittenNextToItUnderTheFirstFreeNumber) {
    InitAndLoad();
    // The number is searched under the name in the scene's record, while the file is written next
    // to the scene's path. "Great Hall.scn.temp.1" therefore takes number 1, and the copy becomes
    // "Hall.scn.temp.2".
    RawFolderLoader::SceneFileNames = {"Hall.scn", "Great Hall.scn.temp.1"};
    SceneManager::Mode = SceneManager::kModeStopped;
    SceneManager::CurrentSceneIndex = 0;
    // Play keeps the running objects and does not reload them, so this pointer can still be read
    // afterwards; it is not valid beyond the later restart.
    auto *mover = ObjectRegistry::FindByName("Hall Root")->GetComponent<SceneMover>();

    EXPECT_TRUE(SceneManager::Play());
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModePlaying);
    EXPECT_EQ(SceneManager::PlayIndex, 0);
    EXPECT_EQ(mover->initialised, 2) << "play mode initialises the scene again";
    EXPECT_EQ(SceneManager::TempScenePath, "Game\\Scenes\\Hall.scn.temp.2");
    // The copy is exactly the scene file: the fixture is in the form the writer gives.
    EXPECT_EQ(ReadFileBytes("Game/Scenes/Hall.scn.temp.2"), ReadFileBytes("Game/Scenes/Hall.scn"));

    // Stopping reloads the copy under the path and name of the scene it was copied from.
    SceneManager::CurrentSceneIndex = 1;
    SceneManager::Stop();
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeStopped);
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 0);
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);
    EXPECT_EQ(SceneManager::PendingScenePath, "Game\\Scenes\\Hall.scn.temp.2");
    EXPECT_EQ(SceneManager::PendingSceneName, "Hall");
    const std::string output = Restart();
    EXPECT_EQ(output, "Successfully loaded scene : Great Hall\nWARNING: No camera in scene : Great Hall\n");
    // The scene was read from the copy but must carry the original's path, or a later save or play
    // would build its names on the copy's.
    EXPECT_EQ(SceneManager::CurrentScene->fullPath_, "Game\\Scenes\\Hall.scn");
    EXPECT_NE(ObjectRegistry::FindByName("Lamp"), nullptr);
}

// The name runs from the last backslash to ".scn", so the number after it can have any length. In
// "Game\Old.scn\Hall.scn.temp.3" the folder's own ".scn" must not end the name early, and a file
// without ".scn" keeps its whole name. No scene has to be loaded for this.
TEST_F(SceneManagerWorld, TheCopyNameTakesTheFileNameUpToScnFromAnyCopyPath) {
    struct Case {
        const char *temp;
        const char *name;
    };
    for (const Case &c : {Case{"Game\\Scenes\\Hall.scn.temp.12", "Hall"}, Case{"Hall.scn.temp.1", "Hall"},
                          Case{"Game\\Old.scn\\Hall.scn.temp.3", "Hall"}, Case{"Game\\Scenes\\Hall", "Hall"}}) {
        SceneManager::TempScenePath = c.temp;
        SceneManager::ReloadTempScene();
        EXPECT_EQ(SceneManager::PendingScenePath, c.temp);
        EXPECT_EQ(SceneManager::PendingSceneName, c.name) << c.temp;
    }
}

TEST_F(SceneManagerWorld, SavingWithoutASceneWritesNothing) {
    testing_support::CaptureOutput();
    // The missing scene is noticed before any path is built, and the call reports failure rather
    // than success.
    EXPECT_FALSE(SceneManager::SaveTempScene());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "scene is empty!\n");
}

// Shows who owns the transition objects: Init makes them from prefabs found by name, they belong
// to no scene, and UnloadAllAssets frees them and clears the manager's pointers.
TEST_F(SceneManagerWorld, TransitionPrefabsBecomeStandaloneCopiesThatTheAssetManagerFrees) {
    for (const char *name : {"Level Transition", "Fade Transition"}) {
        GameObject *source = MemoryPool::New<GameObject>(name, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
        // Both prefabs start out white, so that the colours checked below show which copy was
        // changed afterwards.
        source->AddComponent<LevelTransition>()->fadeColour_ = Color(1.0f, 1.0f, 1.0f, 1.0f);
        MakeChild(source, "Cover");
        auto *prefab = MemoryPool::New<Prefab>(name, source, std::uint64_t(-1));
        AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
        // The source is destroyed before Init runs, so the copies can only come from what the
        // prefab holds.
        GameObject::Destroy(source);
    }
    InitAndLoad();
    for (GameObject *copy : {SceneManager::LevelTransitionObject, SceneManager::FadeTransitionObject}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ObjectRegistry::MapOf(copy), ObjectRegistry::Map::Standalone);
        ASSERT_EQ(copy->transform_.GetChildCount(), 1u);
        // Only the root is standalone; the objects below it belong to it, not to any scene's tree.
        EXPECT_EQ(ObjectRegistry::MapOf(copy->transform_.GetChild(0)->GetGameObject()), ObjectRegistry::Map::Scene);
    }
    ASSERT_NE(SceneManager::LevelTransition, nullptr);
    ASSERT_NE(SceneManager::FadeTransition, nullptr);
    EXPECT_EQ(SceneManager::LevelTransition->owner_.Get(), SceneManager::LevelTransitionObject);
    // The fade copy is turned to opaque black whatever its prefab says, while the level copy keeps
    // the prefab's white.
    EXPECT_EQ(SceneManager::FadeTransition->fadeColour_, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(SceneManager::LevelTransition->fadeColour_, Color(1.0f, 1.0f, 1.0f, 1.0f));

    // The copies outlive the scene and go with the assets.
    Restart();
    EXPECT_EQ(ObjectRegistry::MapOf(SceneManager::FadeTransitionObject), ObjectRegistry::Map::Standalone);
    EXPECT_EQ(SceneManager::FadeTransitionObject->transform_.GetChildCount(), 1u);
    SceneManager::UnloadScene();
    AssetManager::UnloadAllAssets();
    EXPECT_EQ(SceneManager::LevelTransitionObject, nullptr);
    EXPECT_EQ(SceneManager::FadeTransition, nullptr);
    EXPECT_TRUE(AssetManager::PrefabMap.empty());
    // The child objects are registered in the scene's map although no scene owns them, so a count
    // of zero shows that they were freed together with their roots.
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

} // namespace
