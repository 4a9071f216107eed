/*
 * Builds a small playable scene around the engine's global state and steps it by hand. SetUp
 * prepares the pool, window, input, clock and current scene that the Add helpers and Frame rely
 * on, and TearDown takes them apart again. The Add helpers put objects into the current scene and
 * run OnInit on the bodies, capsules, director and activator they add. Frame then drives the scene
 * through the game's own update. CountedPathQueries stands apart: it swaps the enemies' static
 * query table for counting forwarders.
 */
#include "tests/support/EnemyWorld.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/WaypointGraphWorld.h"

#include <cmath>

namespace testing_support {

namespace {

constexpr float kFrame60 = 1.0f / 60.0f;

} // namespace

void EnemyWorld::SetUp() {
    ColliderWorld::SetUp();
    // Pages outlive a test, so one is added only when the pool has none. This has to come before
    // the scene, which is allocated from the pool.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    // A fatal failure here returns from SetUp; gtest then skips the test body but still calls
    // TearDown.
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    platform::headless::SetFocus(Window::Handle);
    Input::InitKeyStates();
    FixedTimeStep = kFrame60;
    DeltaTime = kFrame60;
    TimeScale = 1.0f;
    SceneRunning = 1;
    scene_ = MemoryPool::New<Scene>("Level");
    SceneManager::CurrentScene = scene_;
}

void EnemyWorld::TearDown() {
    DeleteCurrentGraph();
    // The global is cleared before the scene is deleted, so code run by the deletion can't reach a
    // half-destroyed scene through it.
    SceneManager::CurrentScene = nullptr;
    CaptureOutput();
    MemoryPool::Delete(scene_);
    TakeCapturedOutput();
    scene_ = nullptr;
    // Emptied after the deletion, so entries queued while the scene was destroyed don't reach the
    // next test either.
    GameObject::DeferredDestroyList().clear();
    SceneRunning = 0;
    Input::FreeKeyStates();
    Window::Reset();
    ColliderWorld::TearDown();
}

GameObject *EnemyWorld::AddBodyObject(const std::string &name, const Vector3D &position, const char *capsuleTag) {
    GameObject *object = Make(name, position);
    SceneManager::AddToScene(object);
    RigidBody *body = object->AddComponent<RigidBody>();
    body->gravity_ = false;
    body->OnInit();
    // A null tag leaves the object with the tag Make gave it and without a capsule.
    if (capsuleTag != nullptr) {
        object->SetTag(capsuleTag);
        CapsuleCollider *capsule = object->AddComponent<CapsuleCollider>();
        capsule->OnInit();
        capsule->UpdateWorldShape();
    }
    return object;
}

GameObject *EnemyWorld::AddBox(const std::string &name, const std::string &tag, const Vector3D &position,
                               bool trigger) {
    AABBCollider3D *box = MakeCollider<AABBCollider3D>(name, tag, position);
    box->isTrigger = trigger;
    // The offsets are set before UpdateWorldShape so that the shape is built from them: from -1 to
    // 1 on an axis gives the width of 2.
    box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
    box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
    box->UpdateWorldShape();
    GameObject *object = box->owner_.Get();
    SceneManager::AddToScene(object);
    return object;
}

AIDirector *EnemyWorld::AddDirector() {
    GameObject *object = Make("Director");
    SceneManager::AddToScene(object);
    AIDirector *director = object->AddComponent<AIDirector>();
    director->OnInit();
    return director;
}

EnemyActivator *EnemyWorld::AddActivator(const std::vector<std::string> &names, const Vector3D &at) {
    GameObject *volume = AddBox("EnemyActivator", "Trigger", at, true);
    EnemyActivator *activator = volume->AddComponent<EnemyActivator>();
    // Names and limit are filled in before OnInit, so they are already in place when it runs.
    activator->enemiesToActivate_ = names;
    activator->maxEngagements_ = 1;
    activator->OnInit();
    return activator;
}

bool EnemyWorld::ListedWithDirector(const EnemyCharacter &enemy) {
    for (AIDirector::EngagedEnemy &entry : AIDirector::engagedEnemies) {
        // Matches by uid rather than by pointer, against the list that all directors share.
        if (entry.enemy.uid == enemy.uid_) {
            return true;
        }
    }
    return false;
}

// Height is ignored: from (3, 9, 4) to the origin the result is 5.
float EnemyWorld::Flat(const Vector3D &a, const Vector3D &b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

void EnemyWorld::Frame() {
    // Both clock values are written again on each pass, so whatever a test or an earlier update
    // left in them doesn't change this one.
    DeltaTime = kFrame60;
    FixedStepCount = 1;
    GameUpdate();
}

CountedPathQueries::CountedPathQueries() {
    // The counts are static, so they start from zero here; constructing a second counter while one
    // lives would zero the first one's counts as well.
    Get() = Counts{};
    EnemyCharacter::Queries = EnemyCharacter::PathQueries{
        [](const Vector3D &from, const Vector3D &to) {
            ++Get().isBlocked;
            return EnemyCharacter::kGraphQueries.isBlocked(from, to);
        },
        [](const Vector3D &point) {
            ++Get().findNearestVisibleNode;
            return EnemyCharacter::kGraphQueries.findNearestVisibleNode(point);
        },
        [](WaypointNode *start, WaypointNode *goal) {
            ++Get().findPath;
            return EnemyCharacter::kGraphQueries.findPath(start, goal);
        },
    };
}

CountedPathQueries::~CountedPathQueries() {
    // Puts back the graph's own queries, not whatever table was installed before the constructor
    // ran. The counts stay readable until the next construction.
    EnemyCharacter::Queries = EnemyCharacter::kGraphQueries;
}

CountedPathQueries::Counts &CountedPathQueries::Get() {
    static Counts counts;
    return counts;
}

} // namespace testing_support
