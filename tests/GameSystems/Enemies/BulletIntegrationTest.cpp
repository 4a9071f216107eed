// Bullets and the bullet manager through the game's own update: a bullet's lifetime in scaled time, its launch, what
// it does at a trigger contact by what it met, the effects it finds or misses; the manager's pools by prefab name and
// count, the shared lists of the pool template, and the manager's test shot along the mouse ray.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/BulletManager.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/Headless.h"
#include "tests/support/TurretWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using Form = testing_support::TurretWorld::Form;

// One pass of the game loop at 60 frames a second, about 0.0167 s. The tests count scaled time in
// these steps: 3 of them are 0.05 s, 6 are 0.1 s.
constexpr float kFrame60 = 1.0f / 60.0f;

// Fixture on top of the turret world that also drives the mouse, the camera registries and the
// manager's shared pools. That state belongs to the process and not to one test, so a test that
// touches it has to put it back or start from a reset.
class Bullets : public testing_support::TurretWorld {
public:
    void TearDown() override {
        // Released here as well as in the tests, because a failed ASSERT between a press and its
        // release leaves the test at once and the button would stay down for the next one.
        hl::ReleaseMouseButton(1);
        TurretWorld::TearDown();
        VulkanSlotRegistries::ClearAll();
    }

    // Hands out the live list of the rigid body, not a copy, so each call sees the pushes as they
    // stand after the latest Fire or frame. The object must have a RigidBody.
    static const std::vector<TimedForce> &Launches(GameObject *bullet) {
        return bullet->GetComponent<RigidBody>()->forceSet_.forceLists[Bullet::kLaunchList];
    }
    // A collider of the tag on a new scene object at the position.
    SphereCollider *Target(const std::string &name, const std::string &tag, const Vector3D &at) {
        GameObject *object = Make(name, at);
        SceneManager::AddToScene(object);
        object->SetTag(tag);
        auto *sphere = object->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->OnInit();
        return sphere;
    }
    // A contact as the collision passes hand it to the bullet: its own collider first.
    static CollisionInfo Contact(Collider *own, Collider *other) {
        CollisionInfo info;
        info.colliderA = own;
        info.colliderB = other;
        info.isTrigger = true;
        return info;
    }
    // A manager on a new scene object with the names and counts, set up.
    BulletManager *AddManager(const std::vector<std::string> &names, const std::vector<std::uint32_t> &counts) {
        GameObject *object = Make("Bullet Manager");
        SceneManager::AddToScene(object);
        BulletManager *manager = object->AddComponent<BulletManager>();
        // Names and counts have to be in place before OnInit, which builds the pools from them.
        // Each name is paired with the count at the same index.
        manager->prefabNames_ = names;
        manager->numBullets_ = counts;
        manager->OnInit();
        return manager;
    }
    // A press of the left mouse button in one pass, its release in the next.
    void Click() {
        hl::PressMouseButton(1);
        Frame(kFrame60);
        hl::ReleaseMouseButton(1);
        // The second frame lets the input see the button up, so that the next Click counts as a
        // new press.
        Frame(kFrame60);
    }
};

TEST_F(Bullets, ABulletOutlivesItsLifetimeOnlyWhileTimeRuns) {
    GameObject *shot = SpawnShot();
    Bullet *bullet = shot->GetComponent<Bullet>();
    // With a lifetime of 0 the comparison is seen to be strict: a timer of 0 is not yet past it,
    // while the smallest growth is.
    bullet->bulletLifetime_ = 0.0f;
    bullet->Fire({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 10.0f);
    EXPECT_EQ(bullet->lifeTimer, 0.0f);
    // A global that also scales the bullet's timer. Three frames at scale 0 add nothing, so the
    // timer stays at 0 and 0 is not greater than 0. It is set back to 1 below, before time is
    // needed again.
    TimeScale = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        Frame(kFrame60);
    }
    EXPECT_TRUE(shot->isActive) << "with time stopped the timer does not grow";
    EXPECT_EQ(bullet->lifeTimer, 0.0f);
    TimeScale = 1.0f;
    Frame(kFrame60);
    EXPECT_FALSE(shot->isActive || shot->isActiveSelf) << "the first update past a lifetime of 0";
    // Expiry switches the object off but does not rewind the timer. A reused bullet therefore
    // depends on Fire to zero it; otherwise it would begin its next flight with the old time
    // already spent.
    EXPECT_GT(bullet->lifeTimer, 0.0f) << "the timer is left as it is";

    // Fired again and switched on, it flies until its timer passes the lifetime.
    bullet->bulletLifetime_ = 0.06f;
    // Fire takes the timer back to 0, so the 0.06 s count from here. The limit lies between 3
    // frames (0.05 s) and 4 frames (about 0.067 s), far enough from both that float rounding
    // cannot move the result to another frame.
    bullet->Fire({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 10.0f);
    shot->SetActive(true, true);
    Frame(kFrame60);
    Frame(kFrame60);
    Frame(kFrame60);
    EXPECT_TRUE(shot->isActive) << "3 frames are 0.05 s";
    Frame(kFrame60);
    EXPECT_FALSE(shot->isActive);
}

TEST_F(Bullets, FirePlacesTheBulletStopsItAndPushesItAlongTheShotForATenthOfASecond) {
    GameObject *shot = SpawnShot();
    Bullet *bullet = shot->GetComponent<Bullet>();
    RigidBody *body = shot->GetComponent<RigidBody>();
    // The body gets a push, a velocity and a running timer beforehand, so that the checks can tell
    // what Fire resets (velocity and timer) from what it leaves alone (pushes already in the
    // list).
    body->AddTimedForce(Bullet::kLaunchList, Vector3D(0.0f, 7.0f, 0.0f), 0.1f);
    body->SetVelocity(Vector3D(4.0f, 5.0f, 6.0f));
    bullet->lifeTimer = 2.0f;
    // The end minus the start is (0, 0, 4), which normalizes to (0, 0, 1) and times 30 gives a
    // push of (0, 0, 30). The length of 4 has no influence on the force.
    bullet->Fire({{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 7.0f}}, 30.0f);
    EXPECT_EQ(shot->transform_.GetPosition(), Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body->vel_, Vector3D());
    EXPECT_EQ(bullet->lifeTimer, 0.0f);
    // An ASSERT because the next lines read index 1, which exists only if the new push was
    // appended behind the old one.
    ASSERT_EQ(Launches(shot).size(), 2u) << "the earlier push stays";
    EXPECT_EQ(Launches(shot)[1].force, Vector3D(0.0f, 0.0f, 30.0f)) << "only the direction of the shot counts";
    EXPECT_FLOAT_EQ(Launches(shot)[1].duration, 0.1f);

    // The push moves it through the physics step, for 0.1 s of scaled time.
    body->ClearForceList(Bullet::kLaunchList);
    bullet->Fire({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}}, 30.0f);
    float z = 0.0f;
    // Ten frames are about 0.167 s, longer than the push of 0.1 s. The bullet must gain ground in
    // every frame, including the last ones, where it moves on its velocity alone.
    for (int frame = 0; frame < 10; ++frame) {
        Frame(kFrame60);
        const float now = shot->transform_.GetPosition().z;
        EXPECT_GT(now, z) << frame;
        z = now;
    }
    EXPECT_TRUE(Launches(shot).empty()) << "the push has run out";
    // Read only after the list is known to be empty, so no remaining force can change the speed in
    // the frame that follows.
    const float speed = body->vel_.z;
    Frame(kFrame60);
    EXPECT_FLOAT_EQ(body->vel_.z, speed) << "no gravity, nothing slows it";

    // A shot whose start is its end: placed and stopped, never pushed.
    bullet->Fire({{9.0f, 1.0f, 1.0f}, {9.0f, 1.0f, 1.0f}}, 30.0f);
    EXPECT_EQ(shot->transform_.GetPosition(), Vector3D(9.0f, 1.0f, 1.0f));
    EXPECT_EQ(body->vel_, Vector3D());
    EXPECT_TRUE(Launches(shot).empty());
}

// Calls OnTrigger directly for one fresh bullet per tag. The tag of the other collider selects the
// effect prefab; the place of the effect, the sound and the switching off are the same for all
// rows.
TEST_F(Bullets, ATriggerContactEndsTheBulletWithTheEffectOfWhatItMet) {
    struct Row {
        const char *tag;
        const char *effect;
    };
    // The three attack tags and the explosion give the destroyed effect. The other tags here,
    // among them the player's, give the wall-hit effect.
    const Row rows[] = {
        {"LightAttack", "Destroyed FX"},
        {"HeavyAttack", "Destroyed FX"},
        {"MountedAttack", "Destroyed FX"},
        {"Explosion", "Destroyed FX"},
        {"Player", "Wall FX"},
        {"Puppet", "Wall FX"},
        {"Floor", "Wall FX"},
    };
    int plays = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        GameObject *shot = SpawnShot();
        // The target sits half a unit further along z, so an effect placed at the target instead
        // of at the bullet would fail the position check.
        shot->transform_.SetPosition(Vector3D(2.0f, 3.0f, 4.0f));
        SphereCollider *other = Target(std::string("Target ") + row.tag, row.tag, {2.0f, 3.0f, 4.5f});
        // Effects of earlier rows are still in the scene, so each row compares with the count just
        // before its own contact.
        const std::size_t before = Named(EnemyEffectName::kBulletParticle).size();
        CollisionInfo info = Contact(shot->GetComponent<SphereCollider>(), other);
        shot->GetComponent<Bullet>()->OnTrigger(info);
        const std::vector<GameObject *> effects = Named(EnemyEffectName::kBulletParticle);
        ASSERT_EQ(effects.size(), before + 1);
        // Reading the last entry relies on Named listing the newest object at the end.
        EXPECT_EQ(effects.back()->prefab_.Get(), AssetManager::FindPrefab(row.effect));
        EXPECT_EQ(effects.back()->transform_.GetPosition(), Vector3D(2.0f, 3.0f, 4.0f)) << "where the bullet was";
        // Plays counts over the whole test, so the expected number grows by one per row and is not
        // reset.
        EXPECT_EQ(Plays("bullet0", Form::ThreeD), ++plays) << "its hit sound, in 3D";
        EXPECT_FALSE(shot->isActive || shot->isActiveSelf);
        // A second report of the same step finds it switched off already.
        shot->GetComponent<Bullet>()->OnTrigger(info);
        EXPECT_EQ(Named(EnemyEffectName::kBulletParticle).size(), before + 1);
        EXPECT_EQ(Plays("bullet0"), plays);
    }
}

TEST_F(Bullets, AContactOfAColliderNotTaggedBulletIsIgnored) {
    GameObject *shot = SpawnShot();
    // The fin hangs under the bullet's object but has its own tag. Passing its collider as the
    // first of the contact shows that the tag of the collider's own object decides, not the tag of
    // the bullet above it.
    GameObject *fin = MakeChild(shot, "Fin");
    fin->SetTag("Props");
    auto *finCollider = fin->AddComponent<SphereCollider>();
    SphereCollider *wall = Target("Wall", "Floor", {0.0f, 0.0f, 1.0f});
    CollisionInfo info = Contact(finCollider, wall);
    shot->GetComponent<Bullet>()->OnTrigger(info);
    EXPECT_TRUE(shot->isActive);
    EXPECT_TRUE(Named(EnemyEffectName::kBulletParticle).empty());
    EXPECT_EQ(Plays("bullet0"), 0);
    // Nor is a contact without another collider.
    CollisionInfo alone = Contact(shot->GetComponent<SphereCollider>(), nullptr);
    shot->GetComponent<Bullet>()->OnTrigger(alone);
    EXPECT_TRUE(shot->isActive);
}

TEST_F(Bullets, WithoutTheDestroyedEffectNeitherEffectIsBoundAndAHitGoesOnWithoutOne) {
    struct Row {
        const char *label;
        const char *destroyed;
        const char *wallHit;
        bool destroyedBound;
        bool wallHitBound;
    };
    // The two lookups are not independent. A missing destroyed effect leaves the wall-hit one
    // unbound too, although its prefab exists; a missing wall-hit effect does not undo the
    // destroyed one.
    const Row rows[] = {
        {"both found", "Destroyed FX", "Wall FX", true, true},
        {"no destroyed effect", "Missing", "Wall FX", false, false},
        {"no wall-hit effect", "Destroyed FX", "Missing", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        GameObject *shot = SpawnShot();
        Bullet *bullet = shot->GetComponent<Bullet>();
        // Both references are emptied first, so whatever is bound afterwards comes from the OnInit
        // call below with the row's names.
        bullet->destroyedParticlePrefab.Reset();
        bullet->wallHitParticlePrefab.Reset();
        bullet->destroyedParticleEffectName_ = row.destroyed;
        bullet->wallHitParticleEffectName_ = row.wallHit;
        bullet->OnInit();
        EXPECT_EQ(bullet->destroyedParticlePrefab.Get() != nullptr, row.destroyedBound);
        EXPECT_EQ(bullet->wallHitParticlePrefab.Get() != nullptr, row.wallHitBound);
        EXPECT_EQ(bullet->soundPlayer.Get(), shot->GetComponent<SoundPlayer>());
        const std::size_t before = Named(EnemyEffectName::kBulletParticle).size();
        const int plays = Plays("bullet0");
        // The Player tag asks for the wall-hit effect, so the number of new effects depends on
        // wallHitBound alone. The sound and the switching off must happen in every row.
        CollisionInfo info = Contact(shot->GetComponent<SphereCollider>(), Target("Player", "Player", {}));
        bullet->OnTrigger(info);
        EXPECT_EQ(Named(EnemyEffectName::kBulletParticle).size(), before + (row.wallHitBound ? 1 : 0));
        EXPECT_EQ(Plays("bullet0"), plays + 1);
        EXPECT_FALSE(shot->isActive);
    }

    // Without a sound player the bullet ends in silence.
    GameObject *mute = SpawnShot();
    mute->RemoveComponent<SoundPlayer>();
    Bullet *bullet = mute->GetComponent<Bullet>();
    // The component is gone, but the bullet may still hold a reference from its earlier setup.
    // Clearing it makes OnInit look again and find nothing.
    bullet->soundPlayer.Reset();
    bullet->OnInit();
    EXPECT_FALSE(bullet->soundPlayer.IsSet());
    const int plays = Plays("bullet0");
    CollisionInfo info = Contact(mute->GetComponent<SphereCollider>(), Target("Crate", "Floor", {}));
    bullet->OnTrigger(info);
    EXPECT_EQ(Plays("bullet0"), plays);
    EXPECT_FALSE(mute->isActive);
}

TEST_F(Bullets, AManagerMakesAPoolPerNameOfItsCountAndSetsOutTheFirstInARow) {
    // A second prefab built by hand with what a bullet needs here: the tag, a body without gravity
    // and the Bullet component. Its different name lets the test tell the two pools apart.
    GameObject *other = Make("Shot B");
    other->SetTag(BulletTag::kBullet);
    other->AddComponent<RigidBody>()->gravity_ = false;
    other->AddComponent<Bullet>();
    MakePrefab("Shot B", other);
    BulletManager *manager = AddManager({"Shot", "Shot B"}, {3, 2});
    using Pools = Manager<Bullet>;
    ASSERT_EQ(Pools::ObjectPools.size(), 2u);
    ASSERT_EQ(Pools::ObjectPools[0].size(), 3u);
    ASSERT_EQ(Pools::ObjectPools[1].size(), 2u);
    // The component lists run parallel to the object lists: entry [p][k] in one belongs to entry
    // [p][k] in the other, which the loop below checks pair by pair.
    ASSERT_EQ(Pools::ComponentPools.size(), 2u) << "a vector of bullets for each pool";
    const char *prefabs[] = {"Shot", "Shot B"};
    for (std::size_t p = 0; p < 2; ++p) {
        for (std::size_t k = 0; k < Pools::ObjectPools[p].size(); ++k) {
            SCOPED_TRACE(std::to_string(p) + "/" + std::to_string(k));
            GameObject *object = Pools::ObjectPools[p][k].Get();
            ASSERT_NE(object, nullptr);
            // Numbering starts again at 0 in each pool, so a name does not identify a pooled
            // object. With counts of 3 and 2, "object 0" exists twice and "object 2" once.
            EXPECT_EQ(object->GetName(), "object " + std::to_string(k));
            EXPECT_EQ(object->prefab_.Get(), AssetManager::FindPrefab(prefabs[p]));
            EXPECT_EQ(object->transform_.GetParent(), nullptr) << "under the scene root";
            EXPECT_EQ(object->isActive, p == 0) << "only the first pool stands in its row";
            if (p == 0) {
                // Spacing is 5 units along x: k = 0, 1, 2 stand at 0, 5 and 10.
                EXPECT_EQ(object->transform_.GetPosition(), Vector3D(5.0f * static_cast<float>(k), 0.0f, 0.0f));
            }
            EXPECT_EQ(Pools::Find(Pools::ComponentPools[p][k]), object->GetComponent<Bullet>());
            EXPECT_EQ(Pools::ComponentPools[p][k].assetName, "comp");
            EXPECT_EQ(Pools::ComponentPools[p][k].ownerId, object->uid_);
        }
    }
    EXPECT_EQ(Named("object 0").size(), 2u);
    EXPECT_EQ(Named("object 2").size(), 1u);
    EXPECT_EQ(manager->nextIndex, 0u);

    // Collecting again without an unload appends a second copy of every pool's vector.
    Pools::CollectComponents();
    ASSERT_EQ(Pools::ComponentPools.size(), 4u);
    EXPECT_EQ(Pools::ComponentPools[2].size(), 3u);
    EXPECT_EQ(Pools::ComponentPools[3].size(), 2u);
    EXPECT_EQ(Pools::ComponentPools[2][1].uid, Pools::ComponentPools[0][1].uid);
}

// The pool lists are static members of Manager<Bullet>, so unloading one manager also takes the
// pools of the other. The second unload must cope with lists that are already empty.
TEST_F(Bullets, TheFirstManagerToUnloadEmptiesTheSharedListsAndTheNextFindsThemEmpty) {
    BulletManager *first = AddManager({"Shot"}, {2});
    BulletManager *second = AddManager({"Shot"}, {1});
    ASSERT_EQ(Manager<Bullet>::ObjectPools.size(), 2u) << "both managers' pools in the one list";
    // Taken before the unload, since afterwards the list no longer leads to the object.
    GameObject *pooled = Manager<Bullet>::ObjectPools[0][0].Get();
    first->OnUnload();
    EXPECT_TRUE(Manager<Bullet>::ObjectPools.empty());
    EXPECT_TRUE(Manager<Bullet>::ComponentPools.empty());
    second->OnUnload();
    EXPECT_TRUE(Manager<Bullet>::ObjectPools.empty());
    EXPECT_TRUE(Manager<Bullet>::ComponentPools.empty());
    // One "object 0" from each manager's pool. Unloading drops the references only; the scene
    // keeps the objects.
    EXPECT_EQ(Named("object 0").size(), 2u) << "the pooled objects stay with the scene";
    EXPECT_EQ(pooled->GetName(), "object 0");
}

TEST_F(Bullets, TheTestShotFiresTheNextBulletOfPoolZeroAlongTheMouseRayOfTheLastCamera) {
    // Empties and refills the registries, so that cameras left by another test cannot serve as the
    // last camera here.
    VulkanSlotRegistries::ClearAll();
    VulkanSlotRegistries::FillAll();
    BulletManager *manager = AddManager({"Shot"}, {3});
    std::vector<GameObject *> pool;
    for (ObjectRef<GameObject> &reference : Manager<Bullet>::ObjectPools[0]) {
        pool.push_back(reference.Get());
    }
    Click();
    for (GameObject *object : pool) {
        EXPECT_TRUE(Launches(object).empty()) << "no camera, no shot";
    }
    // A click that finds no camera must not use up a turn, or the first real shot would come from
    // object 1.
    EXPECT_EQ(manager->nextIndex, 0u);

    // A decoy standing elsewhere: a shot aimed through the first camera instead of the last would
    // follow a different ray and fail the direction checks.
    GameObject *first = Make("First Camera", {5.0f, 5.0f, 5.0f});
    SceneManager::AddToScene(first);
    first->AddComponent<VulkanCamera>()->OnLoad();
    GameObject *last = Make("Camera", {0.0f, 2.0f, -10.0f});
    SceneManager::AddToScene(last);
    VulkanCamera *camera = last->AddComponent<VulkanCamera>();
    camera->OnLoad();
    // Both cameras are loaded before this call, and the one loaded second ends up as the last,
    // which is the one the shot uses.
    VulkanSlotRegistries::PlacePendingCameras();
    hl::MoveMouse(200, 120);
    // Three bullets and four shots, so the index has to wrap: after object 2 it becomes (2 + 1) %
    // 3 = 0.
    const std::uint32_t order[] = {0, 1, 2, 0};
    std::vector<std::size_t> fired(3, 0);
    for (std::uint32_t index : order) {
        SCOPED_TRACE(index);
        for (GameObject *object : pool) {
            // Every bullet is switched off before the press, so finding the chosen one active
            // afterwards proves that the shot switched it on.
            object->SetActive(false, true);
        }
        hl::PressMouseButton(1);
        Frame(kFrame60);
        // The pointer and the camera have not moved since the frame, so this is the same ray the
        // manager used.
        const LineSegment ray = Input::GetMouseRayFocusedWindow(*camera);
        GameObject *object = pool[index];
        // The count is per object. At the fourth shot, object 0 still has its first push in the
        // list, so two are expected.
        ASSERT_EQ(Launches(object).size(), ++fired[index]);
        EXPECT_TRUE(object->isActive);
        EXPECT_EQ(manager->nextIndex, (index + 1) % 3);
        const Vector3D push = Launches(object).back().force;
        EXPECT_NEAR(push.Length(), BulletManager::kTestShotForce, 1e-3f);
        const Vector3D along = (ray.end - ray.start).Normalized();
        EXPECT_NEAR(push.Normalized().x, along.x, 1e-5f);
        EXPECT_NEAR(push.Normalized().y, along.y, 1e-5f);
        EXPECT_NEAR(push.Normalized().z, along.z, 1e-5f);
        hl::ReleaseMouseButton(1);
        Frame(kFrame60);
        EXPECT_EQ(Launches(object).size(), fired[index]) << "a held button fires once";
    }
    EXPECT_EQ(fired, (std::vector<std::size_t>{2, 1, 1})) << "the fourth shot fired object 0 again";
}

TEST_F(Bullets, TheTestShotNeedsABulletInPoolZeroAndAFocusedWindow) {
    VulkanSlotRegistries::ClearAll();
    VulkanSlotRegistries::FillAll();
    // A camera is present throughout, so a shot that does not happen can only be put down to the
    // pool or the focus.
    GameObject *cameraObject = Make("Camera", {0.0f, 2.0f, -10.0f});
    SceneManager::AddToScene(cameraObject);
    cameraObject->AddComponent<VulkanCamera>()->OnLoad();
    VulkanSlotRegistries::PlacePendingCameras();
    struct Row {
        const char *label;
        std::vector<std::string> names;
        std::vector<std::uint32_t> counts;
    };
    // Each row leaves pool 0 empty in another way. In the second, pool 1 does hold two bullets,
    // which shows that the shot does not turn to another pool.
    const Row rows[] = {
        {"a count of 0", {"Shot"}, {0}},
        {"a name without a prefab", {"Missing", "Shot"}, {2, 2}},
        {"no count", {"Shot"}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // The lists are shared and managers append to them. Without the reset, index 0 would still
        // be the pool of the row before.
        Manager<Bullet>::ResetGlobals();
        BulletManager *manager = AddManager(row.names, row.counts);
        ASSERT_EQ(Manager<Bullet>::ObjectPools.size(), row.names.size()) << "a pool for every name, even empty";
        EXPECT_TRUE(Manager<Bullet>::ObjectPools[0].empty());
        Click();
        EXPECT_EQ(manager->nextIndex, 0u);
        for (std::vector<ObjectRef<GameObject>> &pool : Manager<Bullet>::ObjectPools) {
            for (ObjectRef<GameObject> &object : pool) {
                EXPECT_TRUE(Launches(object.Get()).empty());
            }
        }
    }

    // A good pool, but the window has lost the focus.
    Manager<Bullet>::ResetGlobals();
    BulletManager *manager = AddManager({"Shot"}, {2});
    // Focus is removed for one click and given back before the checks, with pool and camera in
    // order, so the focus is the only thing that differs from a shot that works.
    hl::SetFocus(nullptr);
    Click();
    hl::SetFocus(Window::Handle);
    EXPECT_EQ(manager->nextIndex, 0u);
    for (ObjectRef<GameObject> &object : Manager<Bullet>::ObjectPools[0]) {
        EXPECT_TRUE(Launches(object.Get()).empty());
    }
    Click();
    // The index is 1 and not 2: the click made without focus was dropped, not saved up for later.
    EXPECT_EQ(manager->nextIndex, 1u) << "focused again, it fires";
}

} // namespace
