// Lantern Hall's exit on the staged content, through the game's own state loop on the headless platform: the
// puppet, ridden west into the exit's "Start" volume by the west wall, is taken over by the walk (both characters
// locked), carried on into "End", and the game moves to the scene after the hall in the scene list.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "tests/support/ListedScene.h"
#include "tests/support/StagedGame.h"
#include "tools/demo_scenes/CombatLevelLayout.h"
#include "tools/demo_scenes/LanternHallExit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr int kPlaceAt = 2;      // the pass that puts the ridden puppet east of the exit, facing west
constexpr int kMostPasses = 600; // thirty seconds of the game: the walk and the loading screen take far less

struct Observed {
    std::string next;                // the list's scene after the hall
    std::vector<std::string> scenes; // the scene each init of the game state loaded, by its list name
    Vector3D facing;                 // the puppet's forward once placed
    bool walked = false;             // the walk ran
    bool locked = false;             // while it ran, both characters were locked out of their controls
    bool unlockedBefore = false;     // before it, neither was
    Vector3D walkStart;              // the puppet where the walk began
    Vector3D lastInHall;             // the puppet in the hall's last pass
    int passes = 0;
};
Observed run;

std::string ListName() {
    return SceneManager::CurrentScene != nullptr
               ? SceneManager::SceneNameFromPath(SceneManager::CurrentScene->fullPath_)
               : "";
}

void Load() {
    GameLoad();
    testing_support::StartInListedScene("LanternHall");
    const std::size_t next = static_cast<std::size_t>(SceneManager::CurrentSceneIndex) + 1;
    run.next =
        next < SceneManager::ScenePaths.size() ? SceneManager::SceneNameFromPath(SceneManager::ScenePaths[next]) : "";
}

void Init() {
    GameInit();
    run.scenes.push_back(ListName());
}

void Update() {
    const int pass = run.passes++;
    GameObject *puppetObject = ObjectRegistry::FindByName(kPuppetObjectName);
    GameObject *playerObject = ObjectRegistry::FindByName(kPlayerObjectName);
    PlayerPuppet *puppet = puppetObject != nullptr ? puppetObject->GetComponent<PlayerPuppet>() : nullptr;
    PlayerCharacter *player = playerObject != nullptr ? playerObject->GetComponent<PlayerCharacter>() : nullptr;
    GameObject *exit = ObjectRegistry::FindByName(kPlayerCinematicsObjectName);
    PlayerCinematics *walk = exit != nullptr ? exit->GetComponent<PlayerCinematics>() : nullptr;
    const bool inHall = run.scenes.size() == 1 && puppet != nullptr && player != nullptr && walk != nullptr;
    if (inHall && pass == kPlaceAt) {
        // Two units east of the start volume, halfway along it, facing west; then ride on.
        const Vector3D at((demo::kExitStartHigh.x + 2.0f), 1.2f, (demo::kExitStartLow.z + demo::kExitStartHigh.z) / 2);
        puppetObject->transform_.SetPosition(at);
        puppetObject->transform_.SetRotation(0.0f, -90.0f, 0.0f);
        if (auto *body = puppetObject->GetComponent<RigidBody>()) {
            body->SetVelocity({0.0f, 0.0f, 0.0f});
        }
        run.facing = puppetObject->transform_.GetForward();
        run.unlockedBefore = !player->cinematicLock_ && !puppet->cinematicLock_;
        hl::PressKey('W');
    }
    GameUpdate();
    if (inHall && walk->active_) {
        if (!run.walked) {
            run.walkStart = puppetObject->transform_.GetPosition();
            run.locked = true;
        }
        run.walked = true;
        run.locked = run.locked && player->cinematicLock_ && puppet->cinematicLock_;
    }
    if (inHall) {
        run.lastInHall = puppetObject->transform_.GetPosition();
    }
    if (run.scenes.size() > 1) {
        hl::ReleaseKey('W');
    }
    if (run.scenes.size() > 1 || run.passes >= kMostPasses) {
        hl::RequestClose(Window::Handle);
    }
}

TEST(LanternHallExit, RidingWestIntoTheStartWalksThePuppetIntoTheEndAndOnToTheNextListedScene) {
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{Load, Init, Update, GameDraw, GameFree, GameUnload});
    ASSERT_FALSE(run.scenes.empty()) << output;
    EXPECT_EQ(run.scenes.front(), "LanternHall") << output;
    ASSERT_FALSE(run.next.empty()) << "the list names a scene after the hall";
    EXPECT_LT(run.facing.x, -0.9f) << "placed facing west";
    EXPECT_TRUE(run.unlockedBefore);
    EXPECT_TRUE(run.walked) << "the start volume began the walk; the puppet last stood at " << run.lastInHall.x << ", "
                            << run.lastInHall.z;
    EXPECT_TRUE(run.locked) << "both characters locked for the walk";
    EXPECT_LT(run.walkStart.x, demo::kExitStartHigh.x + 1.0f) << "the walk began at the start volume";
    EXPECT_LT(run.lastInHall.x, demo::kExitEndHigh.x + 1.0f) << "the walk carried the puppet on into the end";
    ASSERT_EQ(run.scenes.size(), 2u) << output;
    EXPECT_EQ(run.scenes[1], run.next) << "the end asked for the next listed scene";
    EXPECT_EQ(run.scenes[1], demo::combat::kScene) << "the hall's exit leads to the combat level";
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty()) << "no critical report";
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
}

} // namespace
