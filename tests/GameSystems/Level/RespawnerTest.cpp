// Checkpoints and the death callback: checkpoints moved through real trigger volumes (the last one touched wins,
// whoever touched it), the respawn state a checkpoint takes when it initialises and drops when it unloads, a
// checkpoint read from a scene file, and the level restart of a death without a checkpoint, through the Level
// Transition or at once without one. Also what every scene load empties through the game state's hooks.
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/MathNear.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testing_support::Near;
using testing_support::operator<<;

namespace {

// One fixture makes checkpoints in code and moves spheres through them, reading Respawner's static
// state after each move. The other writes a small game folder, loads its scenes and follows a
// level change: RespawnPlayer or GoToScene records the wanted scene, and Restart then unloads the
// old scene and loads the new one, as no game loop runs here to do it. Respawner, SceneManager and
// GameStateManager keep their state in static members, which outlast the objects of a scene. A
// test therefore sets or checks that state before the step it is about.
constexpr int kRunning = 2; // the game state's row

class CheckpointTest : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        // The pairing with Enemy is what lets the last step of the touch test reach a checkpoint
        // without the player.
        SetMatrix({{"Player", {"Checkpoint"}}, {"Enemy", {"Checkpoint"}}});
    }

    // A checkpoint volume at the position carrying the given values.
    static Respawner *Checkpoint(const std::string &name, const Vector3D &position, const Vector3D &point,
                                 const Vector3D &rotation) {
        // OnInit is not called here: the volumes of the touch test act through contact alone, and
        // the initialising test calls it itself.
        SphereCollider *volume = MakeCollider<SphereCollider>(name, "Checkpoint", position);
        volume->isTrigger = true;
        auto *checkpoint = volume->owner_.Get()->AddComponent<Respawner>();
        checkpoint->respawnPt_ = point;
        checkpoint->respawnRot_ = rotation;
        return checkpoint;
    }
    static void MoveTo(GameObject *object, const Vector3D &position) {
        // The order counts: the world shape has to be refreshed after the move and before the
        // pass, or the pass would test the sphere at its old place. The object must carry a
        // SphereCollider.
        object->transform_.SetPosition(position);
        object->GetComponent<SphereCollider>()->UpdateWorldShape();
        CollisionManager::Update();
    }
};

TEST_F(CheckpointTest, InitialisingTakesThePlayersPositionAndComponentButNotARotation) {
    // 45 is neither zero nor the checkpoint's own 90, so both a reset and a taken rotation would
    // show.
    Respawner::RespawnRotation = Vector3D(0.0f, 45.0f, 0.0f);
    GameObject *player = MakeCollider<SphereCollider>("Player", "Player", {3.0f, 1.0f, -2.0f})->owner_.Get();
    auto *character = player->AddComponent<PlayerCharacter>();
    // The volume's position, its respawn point and the player's position all differ, so the checks
    // can tell which one OnInit took.
    Respawner *checkpoint = Checkpoint("A", {40.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f});

    checkpoint->OnInit();
    EXPECT_TRUE(Respawner::IsActive);
    EXPECT_TRUE(Near(Respawner::RespawnPoint, Vector3D(3.0f, 1.0f, -2.0f)));
    EXPECT_TRUE(Near(Respawner::RespawnRotation, Vector3D(0.0f, 45.0f, 0.0f)));
    EXPECT_EQ(Respawner::Player.Get(), character);

    // Empty entries are enough, since only the emptying of the two lists is checked.
    Respawner::GauntletsToReset.emplace_back();
    Respawner::ActivatorsToReset.emplace_back();
    checkpoint->OnUnload();
    EXPECT_FALSE(Respawner::IsActive);
    EXPECT_TRUE(Respawner::GauntletsToReset.empty());
    EXPECT_TRUE(Respawner::ActivatorsToReset.empty());
    EXPECT_EQ(Respawner::Player.Get(), nullptr) << "the unloaded scene's player is not handed out again";
    EXPECT_TRUE(Near(Respawner::RespawnPoint, Vector3D(3.0f, 1.0f, -2.0f))) << "kept into the next scene";

    // A level without a "Player": the point stays, the reference stays unset, the checkpoint is still active.
    GameObject::Destroy(player);
    // The unload has switched IsActive off, so finding it on again is the work of this second
    // call.
    checkpoint->OnInit();
    EXPECT_TRUE(Respawner::IsActive);
    EXPECT_EQ(Respawner::Player.Get(), nullptr);
    EXPECT_TRUE(Near(Respawner::RespawnPoint, Vector3D(3.0f, 1.0f, -2.0f)));
}

TEST_F(CheckpointTest, TheLastCheckpointTouchedWinsWhoeverTouchedIt) {
    Checkpoint("A", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 90.0f, 0.0f});
    Checkpoint("B", {20.0f, 0.0f, 0.0f}, {21.0f, 0.0f, 5.0f}, {0.0f, 180.0f, 0.0f});
    GameObject *player = MakeCollider<SphereCollider>("Player", "Player", {-40.0f, 0.0f, 0.0f})->owner_.Get();
    GameObject *enemy = MakeCollider<SphereCollider>("Enemy", "Enemy", {-80.0f, 0.0f, 0.0f})->owner_.Get();
    struct Step {
        GameObject *who;
        Vector3D at;
        Vector3D point;
        Vector3D rotation;
    };
    // The rows build on one another and must keep their order: the respawn point's x goes 1, 21,
    // 1, 1, 21. The fourth step enters no volume, so it repeats the values of the third and shows
    // that leaving a checkpoint changes nothing.
    const Step steps[] = {
        {player, {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 90.0f, 0.0f}},    // A
        {player, {20.5f, 0.0f, 0.0f}, {21.0f, 0.0f, 5.0f}, {0.0f, 180.0f, 0.0f}}, // B
        {player, {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 90.0f, 0.0f}},    // A again, behind
        {player, {-40.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 90.0f, 0.0f}},  // out of both
        {enemy, {20.5f, 0.0f, 0.0f}, {21.0f, 0.0f, 5.0f}, {0.0f, 180.0f, 0.0f}},  // an enemy in B
    };
    int number = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        MoveTo(step.who, step.at);
        EXPECT_TRUE(Near(Respawner::RespawnPoint, step.point));
        EXPECT_TRUE(Near(Respawner::RespawnRotation, step.rotation));
    }
}

// A transition that records its fade-outs; the test covers the screen by running the callback.
class RecordingTransition : public SceneTransition {
    COMPONENT_TYPE(RecordingTransition);

public:
    // FadeOut only stores its callback, so a test can look at the state between the request for a
    // restart and the covered screen.
    std::vector<std::function<void()>> fadeOuts;

    RecordingTransition() = default;
    RecordingTransition(const RecordingTransition &source) = default;

    void FadeOut(std::function<void()> callback) override { fadeOuts.push_back(std::move(callback)); }
    // Nothing is revealed by itself: a test has to call OnTransitionFinished to let the loaded
    // scene run.
    void FadeIn() override {}
    void Reset() override {}
};

// The least event: registered by hand.
class ListedEvent : public Event {
    COMPONENT_TYPE(ListedEvent);

public:
    ListedEvent() = default;
    ListedEvent(const ListedEvent &source) = default;
};

// The objects' text goes in unchanged before the closing brace, so it must consist of whole
// ObjectText blocks; several are simply joined.
std::string SceneText(const std::string &name, const std::string &objects) {
    return "$0Scene{\n  Name : {" + name + "}\n" + objects + "}\n";
}

// The components' text is likewise put in as it stands, and an empty string gives an object
// without components. The uid is the caller's choice and differs for each object written below.
std::string ObjectText(const std::string &name, int uid, const std::string &position, const std::string &components) {
    return "  $1GameObject{\n    Name : {" + name + "}\n    Tag : {NoCollision}\n    UID : {" + std::to_string(uid) +
           "}\n    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {0}\n    Local Position : {" + position +
           "}\n    Local Rotation : {0.000000, 0.000000, 0.000000}\n    Local Scale : {1.000000, 1.000000, "
           "1.000000}\n" +
           components + "  }\n";
}

// Point and rotation differ from the player's start in the same scene, so a test can tell what was
// read from the file from what initialising took.
const std::string kRespawnerText = "    $2Component{\n      Name : {class Respawner}\n"
                                   "      $3Variable{\n        Name : {Respawner/respawnPt_}\n        Type : {5}\n"
                                   "        Value : {7.000000, 0.000000, 9.000000}\n      }\n"
                                   "      $3Variable{\n        Name : {Respawner/respawnRot_}\n        Type : {5}\n"
                                   "        Value : {0.000000, 270.000000, 0.000000}\n      }\n    }\n";

// Two levels in a raw folder that is the working directory: "Open Field" (Open.scn, no checkpoint, the start
// scene) and "Keep" (Keep.scn, a player and a checkpoint).
class LevelRestartTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // The order of these lines gives the scenes their numbers: Open.scn is 0 and Keep.scn is
        // 1, as the calls of GoToScene expect.
        dir_.Write("Game/Config/SceneConfig.ini", "Game\\Scenes\\Open.scn\nGame\\Scenes\\Keep.scn\n");
        dir_.Write("Game/Scenes/Open.scn",
                   SceneText("Open Field", ObjectText("Ground", 701, "0.000000, 0.000000, 0.000000", "")));
        dir_.Write(
            "Game/Scenes/Keep.scn",
            SceneText("Keep", ObjectText("Player", 801, "4.000000, 1.000000, -2.000000", "") +
                                  ObjectText("Checkpoint", 802, "7.000000, 0.000000, 9.000000", kRespawnerText)));
        previous_ = std::filesystem::current_path();
        // AssetRoot is a relative path, so the working directory must be changed before Init and
        // LoadScene look for files; the old one is saved first for TearDown.
        std::filesystem::current_path(dir_.Path());
        AssetRoot = "Game\\";
        SceneManager::Reset();
        RawFolderLoader::SceneFileNames.clear();
        GameStateManager::NextState = kRunning;
        // Installed before the first load, since the hooks are what empties the event and sound
        // lists when a scene is loaded.
        EngineHooks::Install();
        testing_support::CaptureOutput();
        SceneManager::Init();
        SceneManager::LoadScene();
        ASSERT_NE(testing_support::TakeCapturedOutput().find("Successfully loaded scene : Open Field"),
                  std::string::npos);
    }
    void TearDown() override {
        // The pointer leads to a local variable of the test body, which is gone by now, so it is
        // dropped before the unload.
        SceneManager::LevelTransition = nullptr;
        // A test may have unloaded its scene already, and then there is nothing left to free.
        if (SceneManager::CurrentScene != nullptr) {
            testing_support::CaptureOutput();
            SceneManager::UnloadScene();
            testing_support::TakeCapturedOutput();
        }
        // Later tests must not run in a folder that belongs to this fixture and goes away with it.
        std::filesystem::current_path(previous_);
        AssetRoot.clear();
        ObjectWorld::TearDown();
    }

    // What the game state's restart does: the free step, then the init step; the output of both.
    static std::string Restart() {
        testing_support::CaptureOutput();
        SceneManager::UnloadScene();
        SceneManager::LoadScene();
        // The request left NextState at GS_RESTART; it is set back by hand so that a later check
        // can tell a new request from the old one.
        GameStateManager::NextState = kRunning;
        return testing_support::TakeCapturedOutput();
    }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(LevelRestartTest, WithoutACheckpointOrATransitionTheLevelRestartsFromItsFileAtOnce) {
    // The open field has no checkpoint, so the death asks for the current scene again. The call
    // only records the request, which is checked here before Restart carries it out.
    Respawner::RespawnPlayer();
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);
    EXPECT_EQ(SceneManager::PendingScenePath, "Game\\Scenes\\Open.scn");
    EXPECT_EQ(SceneManager::PendingSceneName, "Open Field");
    EXPECT_EQ(SceneManager::TransitionPending, 1);

    EXPECT_NE(Restart().find("Successfully loaded scene : Open Field"), std::string::npos);
    ASSERT_NE(SceneManager::CurrentScene, nullptr);
    EXPECT_EQ(SceneManager::CurrentScene->sceneName_, "Open Field");
    EXPECT_EQ(SceneManager::TransitionPending, 0) << "without a Level Transition the change ends with the load";
    EXPECT_EQ(SceneRunning, 1);
}

TEST_F(LevelRestartTest, WithALevelTransitionTheRestartWaitsUntilTheScreenIsCovered) {
    RecordingTransition transition;
    SceneManager::LevelTransition = &transition;
    Respawner::RespawnPlayer();
    ASSERT_EQ(transition.fadeOuts.size(), 1u);
    EXPECT_EQ(GameStateManager::NextState, kRunning) << "nothing restarts before the cover";
    EXPECT_EQ(SceneManager::PendingSceneName, "Open Field");
    // The scene is recorded at the request already; only the change of NextState is left to the
    // callback.
    EXPECT_EQ(SceneManager::TransitionPending, 1);

    transition.fadeOuts[0]();
    EXPECT_EQ(GameStateManager::NextState, GS_RESTART);
    EXPECT_NE(Restart().find("Successfully loaded scene : Open Field"), std::string::npos);
    EXPECT_EQ(SceneRunning, 0) << "held until the transition reveals the level";
    SceneManager::OnTransitionFinished();
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
}

TEST_F(LevelRestartTest, ALevelsCheckpointIsReadFromItsFileAndKeepsTheLevelFromRestarting) {
    // 30 is neither zero nor the 270 in the file, so the later check shows that the load left the
    // rotation alone.
    Respawner::RespawnRotation = Vector3D(0.0f, 30.0f, 0.0f);
    ASSERT_TRUE(SceneManager::GoToScene(1, true));
    EXPECT_NE(Restart().find("Successfully loaded scene : Keep"), std::string::npos);
    GameObject *holder = ObjectRegistry::FindByName("Checkpoint");
    ASSERT_NE(holder, nullptr);
    Respawner *checkpoint = holder->GetComponent<Respawner>();
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_TRUE(Near(checkpoint->respawnPt_, Vector3D(7.0f, 0.0f, 9.0f)));
    EXPECT_TRUE(Near(checkpoint->respawnRot_, Vector3D(0.0f, 270.0f, 0.0f)));
    EXPECT_TRUE(Respawner::IsActive);
    EXPECT_TRUE(Near(Respawner::RespawnPoint, Vector3D(4.0f, 1.0f, -2.0f))) << "the player's start";
    EXPECT_TRUE(Near(Respawner::RespawnRotation, Vector3D(0.0f, 30.0f, 0.0f)));

    RecordingTransition transition;
    SceneManager::LevelTransition = &transition;
    // Cleared by hand, so the 0 checked below shows that RespawnPlayer asked for no scene change,
    // whatever the load left behind.
    SceneManager::TransitionPending = 0;
    Respawner::RespawnPlayer();
    EXPECT_TRUE(transition.fadeOuts.empty()) << "with a checkpoint the level is not reloaded";
    EXPECT_EQ(GameStateManager::NextState, kRunning);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    // Without a transition a restart would show in NextState at once, so the last check cannot
    // pass merely because a fade-out is holding the restart back.
    SceneManager::LevelTransition = nullptr;

    testing_support::CaptureOutput();
    SceneManager::UnloadScene();
    testing_support::TakeCapturedOutput();
    EXPECT_FALSE(Respawner::IsActive) << "the checkpoint unloaded with its level";
    // No checkpoint is active any more, so this death takes the restart path, which must cope with
    // having no current scene.
    Respawner::RespawnPlayer();
    EXPECT_EQ(GameStateManager::NextState, kRunning) << "no scene to restart: nothing is asked for";
}

TEST_F(LevelRestartTest, EveryLoadEmptiesTheRegisteredEventsAndThePausedSoundsThroughTheGameStatesHooks) {
    // Both outlive the scene, so only the load's hooks can empty the lists.
    GameObject *standalone = Make("Outside");
    auto *event = standalone->AddComponent<ListedEvent>();
    SoundPlayer *player = standalone->AddComponent<SoundPlayer>();
    Event::Register(event);
    ASSERT_TRUE(UIManager::AddPausedSound(player, 0));

    ASSERT_TRUE(SceneManager::GoToScene(1, false));
    EXPECT_NE(Restart().find("Successfully loaded scene : Keep"), std::string::npos);
    EXPECT_TRUE(EventList.empty());
    EXPECT_TRUE(UIManager::PausedSounds.empty());

    // Without the hooks a load leaves both lists as they were.
    SceneManager::Hooks = SceneManager::ChangeHooks{};
    // Both entries are added anew, because the load above has emptied the lists.
    Event::Register(event);
    UIManager::AddPausedSound(player, 0);
    ASSERT_TRUE(SceneManager::GoToScene(0, false));
    Restart();
    EXPECT_EQ(EventList.size(), 1u);
    EXPECT_EQ(UIManager::PausedSounds.size(), 1u);
    GameObject::Destroy(standalone);
    // No hook is left to empty the paused sounds, so the test does it before the next one starts.
    UIManager::Reset();
}

} // namespace
