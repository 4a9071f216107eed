// The start level's bodies, loaded from Assets/ with the shipped collision matrix and stepped through the game's
// physics frame for ten seconds: the crates end at the heights of boxes resting on the floor or on each other, and
// the ball that rolled down the ramp lies still against the wall. A training dummy hit by the puppet's heavy attack
// rises a couple of metres and lands where it stood. A light enemy made from its prefab walks across the floor.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/MathNear.h"
#include "tests/support/PhysicsWorld.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using testing_support::operator<<;

namespace {

class DemoLevelPhysics : public testing_support::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        TimeScale = 1.0f;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::getenv("LUMENWICK_SOURCE_DIR"));
        AssetRoot = "Assets\\";
        RawFolderLoader::PrefabFiles.clear();
        RawFolderLoader::SceneFileNames.clear();
        RawFolderLoader::PreloadFilesInFolder("Assets");
        testing_support::CaptureOutput();
        AssetManager::LoadAllAssets();
        SceneManager::Init();
        CollisionManager::LoadCollisionMatrix();
        testing_support::StartInListedScene("LanternHall");
        SceneManager::LoadScene();
        output_ = testing_support::TakeCapturedOutput();
    }
    void TearDown() override {
        // The game state's end, as at the game's shut-down: the free step unloads the hall and destroys the enemies'
        // tree instances; the unload step frees the hall's waypoint graph (with its label objects, before the other
        // editor objects), the tree assets and their node prototypes.
        testing_support::CaptureOutput();
        GameFree();
        GameUnload();
        testing_support::TakeCapturedOutput();
        CollisionManager::CollisionMatrix.clear();
        SceneManager::ScenePaths.clear();
        SceneManager::PendingScenePath.clear();
        SceneManager::PendingSceneName.clear();
        RawFolderLoader::PrefabFiles.clear();
        RawFolderLoader::SceneFileNames.clear();
        AssetRoot.clear();
        std::filesystem::current_path(previous_);
        PhysicsWorld::TearDown();
    }

    static GameObject *Find(const char *name) {
        GameObject *object = ObjectRegistry::FindByName(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    std::filesystem::path previous_;
    std::string output_;
};

TEST_F(DemoLevelPhysics, TheCratesComeToRestOnTheFloorAndOnEachOtherAndTheBallAgainstTheWall) {
    ASSERT_NE(output_.find("Successfully loaded scene : Lantern Hall\n"), std::string::npos) << output_;
    struct Crate {
        const char *name;
        float startY;
        float half; // half the crate's height
    };
    // Crates 1 and 2 land side by side on the floor (its top at y = 0); crate 3 falls last and lands across both;
    // crate 4 is scaled by 1.2 and lands on its own.
    const Crate crates[] = {
        {"Crate 1", 2.5f, 0.5f},
        {"Crate 2", 3.5f, 0.5f},
        {"Crate 3", 7.0f, 0.5f},
        {"Crate 4", 4.0f, 0.6f},
    };
    for (const Crate &crate : crates) {
        GameObject *object = Find(crate.name);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetComponent<RigidBody>(), nullptr) << crate.name;
        ASSERT_NE(object->GetComponent<AABBCollider3D>(), nullptr) << crate.name;
        EXPECT_FLOAT_EQ(object->transform_.GetPosition().y, crate.startY) << crate.name << " starts in the air";
    }
    GameObject *ball = Find("Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->GetComponent<SphereCollider>(), nullptr);
    const float ballStartX = ball->transform_.GetPosition().x;

    for (int frame = 0; frame < 600; ++frame) {
        GameStates::RunFixedStep();
    }

    // A box at rest stands on what it landed on: its bottom no lower than the top below it and at most 1e-3 above
    // it (the responses leave 1e-4 of clearance, and a crate pressed by one landing on it may keep less).
    auto bottom = [&](const Crate &crate) { return Find(crate.name)->transform_.GetPosition().y - crate.half; };
    const float supports[] = {0.0f, 0.0f, std::max(bottom(crates[0]), bottom(crates[1])) + 1.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        const Crate &crate = crates[i];
        const Vector3D p = Find(crate.name)->transform_.GetPosition();
        EXPECT_GE(bottom(crate), supports[i]) << crate.name << " at " << p;
        EXPECT_LE(bottom(crate), supports[i] + 1e-3f) << crate.name << " at " << p;
        EXPECT_LT(Find(crate.name)->GetComponent<RigidBody>()->vel_.Length(), 0.05f) << crate.name;
    }
    EXPECT_GT(bottom(crates[2]), 1.0f) << "crate 3 lies on the others, not on the floor";
    // Its box reaches over both of them: crate 1 ends at x = -1.1, crate 2 (turned 20 degrees) begins at -1.04.
    const float crate3X = Find("Crate 3")->transform_.GetPosition().x;
    EXPECT_LT(crate3X - 0.58f, -1.1f);
    EXPECT_GT(crate3X + 0.58f, -1.04f);
    // The ball (radius 0.5) rolled from the top of the slope towards +x; the wall's face is at x = 6.25.
    const Vector3D p = ball->transform_.GetPosition();
    EXPECT_GT(p.x, ballStartX + 4.0f) << p;
    EXPECT_LE(p.x + 0.5f, 6.25f + 1e-3f) << "not through the wall: " << p;
    EXPECT_GE(p.x + 0.5f, 6.25f - 0.3f) << "against the wall: " << p;
    EXPECT_NEAR(p.y, 0.5f, 2e-3f) << "on the floor: " << p;
    EXPECT_NEAR(p.z, 2.0f, 1e-3f) << "rolled straight: " << p;
    EXPECT_LT(ball->GetComponent<RigidBody>()->vel_.Length(), 0.05f) << "at rest";
}

// The heavy attack's second swing lifts what it hits (800 for one step) under the hall's gravity of 2.5. A dummy
// standing on the floor keeps to it; one caught half a metre above it (by the first swing, or landing) is lifted
// again: with a training post's weight it rises a few centimetres and is back on the floor where it was hit within
// half a minute (it slides down its neighbour, which it touches), where a dummy of the puppet's weight rose almost
// eight metres, over the three-metre walls and out of the hall.
TEST_F(DemoLevelPhysics, AHeavyHitLiftsADummyOnlyALittleAndItLandsWhereItWasHit) {
    GameObject *dummy = Find("Dummy 1");
    GameObject *puppetObject = Find("Puppet");
    ASSERT_NE(dummy, nullptr);
    ASSERT_NE(puppetObject, nullptr);
    GameCharacter *character = dummy->GetComponent<GameCharacter>();
    PlayerPuppet *puppet = puppetObject->GetComponent<PlayerPuppet>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(puppet, nullptr);
    for (int frame = 0; frame < 120; ++frame) {
        GameStates::RunFixedStep();
    }
    Vector3D start = dummy->transform_.GetPosition();
    start.y += 0.5f;
    dummy->transform_.SetPosition(start);
    dummy->GetComponent<RigidBody>()->vel_ = Vector3D(0.0f, 0.0f, 0.0f);
    // The hit as the puppet's swing applies it: the knock-back along the line from the puppet, then the lift.
    Vector3D along = start - puppetObject->transform_.GetPosition();
    along.y = 0.0f;
    character->KnockBack(along, puppet->heavyAttack2OutwardForce_, puppet->heavyAttackKnockbackDuration_);
    Vector3D up(0.0f, 1.0f, 0.0f);
    character->Move(up, puppet->heavyAttack2UpwardForce_);
    float peak = start.y;
    for (int frame = 0; frame < 1800; ++frame) {
        GameStates::RunFixedStep();
        peak = std::max(peak, dummy->transform_.GetPosition().y);
    }
    const Vector3D end = dummy->transform_.GetPosition();
    EXPECT_GT(peak - start.y, 0.01f) << "the hit reaches the dummy";
    EXPECT_LT(peak - start.y, 0.5f) << "it stays low in the hall";
    EXPECT_NEAR(end.y, start.y - 0.5f, 0.01f) << "it is back on the floor";
    EXPECT_LT(std::hypot(end.x - start.x, end.z - start.z), 0.25f) << "where it was hit: " << end;
}

// The light enemy as its prefab is written (a body with a box and a capsule on the "Enemy" layer, which meets
// itself) stands on the hall's floor and, told to walk for a second, walks: its own colliders do not hold it back.
TEST_F(DemoLevelPhysics, ALightEnemyFromItsPrefabWalksAcrossTheHall) {
    Prefab *prefab = AssetManager::FindPrefab(demo::enemy::light::kPrefab);
    ASSERT_NE(prefab, nullptr);
    testing_support::CaptureOutput();
    GameObject *object = prefab->Instantiate(0);
    ASSERT_NE(object, nullptr);
    SceneManager::AddToScene(object);
    object->BroadcastOnInstantiate();
    object->BroadcastOnInit();
    testing_support::TakeCapturedOutput();
    auto *enemy = object->GetComponent<LightEnemyCharacter>();
    RigidBody *body = object->GetComponent<RigidBody>();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(object->GetComponent<AABBCollider3D>(), nullptr) << "the prefab carries its box";
    // In the clear north of the pillars, walking east.
    object->transform_.SetPosition({-6.0f, 1.5f, 7.5f});
    for (int frame = 0; frame < 60; ++frame) {
        GameStates::RunFixedStep();
    }
    const Vector3D start = object->transform_.GetPosition();
    EXPECT_LT(start.y, 1.5f) << "it settled onto the floor";
    for (int frame = 0; frame < 60; ++frame) {
        Vector3D east(1.0f, 0.0f, 0.0f);
        enemy->Move(east, GameCharacter::kUseMoveForce);
        GameStates::RunFixedStep();
    }
    const Vector3D end = object->transform_.GetPosition();
    EXPECT_GT(end.x - start.x, 2.0f) << "from " << start << " to " << end;
    EXPECT_NEAR(end.y, start.y, 2e-3f) << "on the floor";
    EXPECT_NEAR(end.z, start.z, 1e-2f) << "straight along its push";
}

} // namespace
