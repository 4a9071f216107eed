// The turrets and their bullet as the content holds them: the four prefab files read back without a message with what
// the turret code finds in them; and a triple turret from its prefab, with its clips, its effects, its bullet and the
// "Turret" tree read from the staged files, in a level with the puppet, through the game's own update at 60 passes a
// second: an activator wakes it, it sweeps and fires volleys that fly by physics, a bullet hurts a player through its
// damage applier and is destroyed by the puppet's light attack, and the puppet's light attacks kill the turret.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/DamageApplier.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"
#include "tests/support/TrainingDummy.h"
#include "tests/support/TreeAssets.h"
#include "tools/demo_scenes/EnemyContent.h"
#include "tools/demo_scenes/TurretPrefabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace turret = demo::enemy::turret;
namespace bullet = demo::enemy::bullet;

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr float kSwingSeconds = 0.5f; // the puppet's first light attack

fs::path SourceAssets() {
    return fs::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "Assets";
}
fs::path StagedAssets() {
    return fs::path(std::getenv("LUMENWICK_STAGE")) / "Assets";
}

// The prefab file read through the engine's reader, with what the reading printed.
Prefab *ReadPrefab(const fs::path &folder, const std::string &name, std::string &printed) {
    testing_support::CaptureOutput();
    Prefab *prefab = Prefab::LoadFromFile((folder / "Prefabs" / (name + ".pfb")).string());
    printed += testing_support::TakeCapturedOutput();
    return prefab;
}

// --- The prefab files -------------------------------------------------------------------------------------------

class TurretPrefabFiles : public testing::Test {
protected:
    void SetUp() override {
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }
    void TearDown() override {
        for (Prefab *prefab : prefabs_) {
            MemoryPool::Delete(prefab);
        }
    }
    Prefab *Read(const std::string &name) {
        Prefab *prefab = ReadPrefab(SourceAssets(), name, printed_);
        if (prefab != nullptr) {
            prefabs_.push_back(prefab);
        }
        return prefab;
    }

    std::vector<Prefab *> prefabs_;
    std::string printed_;
};

// The bullet and the three turrets read back without a word, each holding what its code binds: the bullet's tag,
// body, trigger, sound, damage and effects, its glowing mesh; each turret's rig, clips, sounds, shake, collider,
// pool, barrels, effects, tree and "BulletSpawnPos", the floating one raised and hovering on the spinner's tree.
TEST_F(TurretPrefabFiles, TheBulletAndTheThreeTurretsReadBackWithoutAMessageHoldingWhatTheirCodeBinds) {
    Prefab *shot = Read(demo::kBulletPrefabName);
    struct Kind {
        const char *name;
        std::vector<float> barrels;
        bool hover;
        bool floatDown;
        const char *tree;
    };
    const Kind kinds[] = {
        {demo::kTurretSinglePrefabName, {0.0f}, false, false, turret::kTree},
        {demo::kTurretTriplePrefabName, {0.0f, 120.0f, 240.0f}, false, false, turret::kTree},
        {demo::kTurretFloatingPrefabName, {0.0f, 120.0f, 240.0f}, true, true, turret::kSpinnerTree},
    };
    std::vector<Prefab *> turrets;
    for (const Kind &kind : kinds) {
        turrets.push_back(Read(kind.name));
    }
    EXPECT_EQ(printed_, "") << "the reader says nothing";

    ASSERT_NE(shot, nullptr);
    GameObject *root = shot->root_;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), demo::kBulletPrefabName);
    EXPECT_TRUE(root->CompareTag(BulletTag::kBullet));
    const RigidBody *body = root->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->gravity_);
    const SphereCollider *sphere = root->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_GT(sphere->localRadius, 0.0f);
    const SoundPlayer *sounds = root->GetComponent<SoundPlayer>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->sounds.size(), bullet::kSounds.size());
    EXPECT_EQ(sounds->sounds[BulletSound::kHit].assetName.soundName, bullet::kSounds[0]);
    const DamageApplier *damage = root->GetComponent<DamageApplier>();
    ASSERT_NE(damage, nullptr);
    EXPECT_GT(damage->damageAmount_, 0.0f);
    const Bullet *flight = root->GetComponent<Bullet>();
    ASSERT_NE(flight, nullptr);
    EXPECT_GT(flight->bulletLifetime_, 0.0f);
    EXPECT_EQ(flight->destroyedParticleEffectName_, bullet::kDestroyedEffect);
    EXPECT_EQ(flight->wallHitParticleEffectName_, bullet::kWallHitEffect);
    ASSERT_EQ(root->transform_.GetChildCount(), 1u);
    const VulkanRenderer *ball = root->transform_.GetChild(0)->GetGameObject()->GetComponent<VulkanRenderer>();
    ASSERT_NE(ball, nullptr) << "the small mesh it is seen by";
    EXPECT_GT(ball->colorEmissive.r + ball->colorEmissive.g + ball->colorEmissive.b, 0.0f) << "it glows";
    EXPECT_LT(root->transform_.GetChild(0)->GetScale().x, 1.0f) << "small";
    EXPECT_FLOAT_EQ(sphere->localRadius, root->transform_.GetChild(0)->GetScale().x)
        << "its trigger as wide as its ball (the local radius is a diameter, as the built-in sphere's scale is)";

    for (std::size_t k = 0; k < turrets.size(); ++k) {
        const Kind &kind = kinds[k];
        SCOPED_TRACE(kind.name);
        ASSERT_NE(turrets[k], nullptr);
        GameObject *object = turrets[k]->root_;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), kind.name);
        EXPECT_TRUE(object->CompareTag(demo::enemy::kBodyLayer));
        const Turret *t = object->GetComponent<Turret>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->barrelDirections_, kind.barrels);
        EXPECT_EQ(t->isHover, kind.hover);
        EXPECT_EQ(t->floatDown_, kind.floatDown);
        EXPECT_EQ(t->floatHeight_ > 0.0f, kind.floatDown);
        EXPECT_EQ(t->floatDuration_ > 0.0f, kind.floatDown);
        EXPECT_EQ(t->bulletPrefabName_, demo::kBulletPrefabName);
        EXPECT_GE(t->numBullets_, kind.barrels.size()) << "a pool of at least a volley";
        EXPECT_EQ(t->particlePrefabName_, turret::kHitEffect);
        EXPECT_EQ(t->emitterPrefabName, turret::kMuzzleEffect);
        EXPECT_GT(t->maxHp_, 0.0f);
        EXPECT_EQ(t->currHp_, t->maxHp_);
        EXPECT_GT(t->bulletForce_, 0.0f);
        EXPECT_GT(t->cooldown_, 0.0f);
        EXPECT_LT(t->firingAngleMin_, t->firingAngleMax_);
        EXPECT_FALSE(t->awake_) << "asleep until an activator wakes it";
        const BehaviourAgent *agent = object->GetComponent<BehaviourAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->data_.treeName, kind.tree);
        const Animator *animator = object->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_EQ(animator->animatorClips.size(), TurretClip::kByValue.size());
        for (std::size_t c = 0; c < TurretClip::kByValue.size(); ++c) {
            EXPECT_EQ(animator->animatorClips[c].animationName, TurretClip::kByValue[c]);
        }
        const VulkanRenderer *renderer = object->GetComponent<VulkanRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->indexMesh.meshIndex, turret::kMesh);
        const SoundPlayer *turretSounds = object->GetComponent<SoundPlayer>();
        ASSERT_NE(turretSounds, nullptr);
        ASSERT_EQ(turretSounds->sounds.size(), turret::kSounds.size());
        for (std::size_t s = 0; s < turret::kSounds.size(); ++s) {
            EXPECT_EQ(turretSounds->sounds[s].assetName.soundName, turret::kSounds[s]);
            EXPECT_EQ(turretSounds->sounds[s].type.value, s == TurretSound::kLoop ? SOUND_LOOP : SOUND_ONE_SHOT);
        }
        EXPECT_NE(object->GetComponent<ShakeObject>(), nullptr);
        EXPECT_NE(object->GetComponent<AABBCollider3D>(), nullptr);
        Transform *spawn = object->transform_.FindChild(TurretChild::kBulletSpawnPos, true);
        ASSERT_NE(spawn, nullptr);
        EXPECT_GT(spawn->localPosition_.y, 0.0f) << "at the barrels' height";
    }
}

// --- A triple turret in play --------------------------------------------------------------------------------------

class TurretInPlay : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        BehaviourTree::BuildPrototypeTable();
        Clip(PuppetClip::kLightAttack1, kSwingSeconds);
        // The staged content: the turret's clips, its tree, its prefab, its bullet and the four effects.
        std::string printed;
        testing_support::CaptureOutput();
        for (const char *name : TurretClip::kByValue) {
            std::ifstream in(StagedAssets() / "Animations" / (std::string(name) + ".ani"), std::ios::binary);
            Animation *clip = Animation::Load(in);
            ASSERT_NE(clip, nullptr) << name;
            AssetManager::AnimationMap[clip->uid_] = clip;
            clips_.push_back(clip);
        }
        std::ifstream treeFile(StagedAssets() / "BehaviourTrees" / (std::string(turret::kTree) + ".bht"),
                               std::ios::binary);
        ASSERT_NE(Serializer::ReadBehaviourTree(treeFile), nullptr);
        printed += testing_support::TakeCapturedOutput();
        for (const char *name : {demo::kBulletPrefabName, demo::kTurretTriplePrefabName, turret::kHitEffect,
                                 turret::kMuzzleEffect, bullet::kDestroyedEffect, bullet::kWallHitEffect}) {
            Prefab *prefab = ReadPrefab(StagedAssets(), name, printed);
            ASSERT_NE(prefab, nullptr) << name;
            prefabs_.push_back(prefab);
        }
        ASSERT_EQ(printed, "") << "the staged content reads without a word";
        for (const char *name : turret::kSounds) {
            MakeSound(name, std::string(name).find("\\L_") != std::string::npos);
        }
        for (const char *name : bullet::kSounds) {
            MakeSound(name, false);
        }

        Build();
        // The light attacks' hitboxes are trigger spheres of radius 1 (the local radius is a diameter) on the layer
        // of their kind, as in the puppet's prefab.
        for (const char *name : {"LightAttack1", "LightAttack2", "LightAttack3", "LightAttack4"}) {
            GameObject *hitbox = puppetObject_->transform_.FindChild(name, true)->GetGameObject();
            hitbox->SetTag("LightAttack");
            auto *sphere = hitbox->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->localRadius = 2.0f;
            sphere->OnInit();
        }
        Init();
        puppet_->DismountPlayer();
        // The rows of the content's collision matrix that meet here.
        SetMatrix({{"Puppet", {"Enemy"}},
                   {"LightAttack", {"Enemy", "Bullet"}},
                   {"Bullet", {"Player", "Puppet"}},
                   {"EnemyActivator", {"Player", "Puppet"}}});
        // The rider stands aside, off the bullets' way and out of the volumes, and so does his puppet.
        character_->EnablePhysics();
        player_->transform_.DetachFromParent();
        playerBody_->SetGravity(false);
        player_->SetName("Rider");
        player_->transform_.SetPosition(Vector3D(60.0f, -40.0f, 60.0f));
        PlacePuppet({-60.0f, -40.0f, -60.0f});
        for (int i = 0; i < 4; ++i) {
            puppet_->attacksDamage_[i] = 4.0f;
            puppet_->hitTimes_[i] = 0.05f;
        }

        // The "Player" that wakes the turret and that its bullets hurt.
        target_ = testing_support::AddTrainingDummy("Player", Vector3D(40.0f, 0.0f, 40.0f), 100.0f, "Player");

        // The turret from its prefab, set up as the scene's set-up runs an instance.
        testing_support::CaptureOutput();
        turretObject_ = AssetManager::FindPrefab(demo::kTurretTriplePrefabName)->Instantiate(0);
        SceneManager::AddToScene(turretObject_);
        turretObject_->BroadcastOnInstantiate();
        turretObject_->BroadcastOnInit();
        turret_ = turretObject_->GetComponent<Turret>();

        // The activator five units to the turret's west.
        AABBCollider3D *box = MakeCollider<AABBCollider3D>("EnemyActivator", "EnemyActivator", {-5.0f, 0.0f, 0.0f});
        box->isTrigger = true;
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        GameObject *volume = box->owner_.Get();
        SceneManager::AddToScene(volume);
        box->UpdateWorldShape();
        activator_ = volume->AddComponent<EnemyActivator>();
        activator_->enemiesToActivate_ = {demo::kTurretTriplePrefabName};
        activator_->OnInit();
        ASSERT_EQ(testing_support::TakeCapturedOutput(), "");
        ASSERT_NE(turret_, nullptr);
    }

    void TearDown() override {
        platform::headless::ReleaseMouseButton(1);
        testing_support::FreeBehaviourTrees();
        for (Animation *clip : clips_) {
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        PuppetWorld::TearDown();
    }

    static void MakeSound(const std::string &name, bool loop) {
        const std::string path = "Root\\Sounds\\" + name + ".ogg";
        SoundSystem::CreateSound(path, loop ? SoundSystem::kMode2DLoop : SoundSystem::kMode2D, false);
        SoundSystem::CreateSound(path, loop ? SoundSystem::kMode3DLoop : SoundSystem::kMode3D, true);
    }

    void PlacePuppet(const Vector3D &at) {
        puppetObject_->transform_.SetPosition(at);
        puppetBody_->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }
    void PlaceTarget(const Vector3D &at) {
        target_.object->transform_.SetPosition(at);
        target_.body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        target_.collider->UpdateWorldShape();
    }

    // A light attack from the mouse, as the player makes it, with the puppet standing there; the passes until its
    // swing is over.
    void LightAttack(const Vector3D &at) {
        namespace hl = platform::headless;
        PlacePuppet(at);
        Frame(kFrame60);
        hl::PressMouseButton(1);
        PlacePuppet(at);
        Frame(kFrame60);
        hl::ReleaseMouseButton(1);
        for (int frame = 0; frame < static_cast<int>((kSwingSeconds + 0.2f) * 60.0f); ++frame) {
            PlacePuppet(at);
            Frame(kFrame60);
        }
    }

    // Once the pool standing in its row has timed out, the "Player" walks into the activator and out again, far
    // off.
    void Wake() {
        for (int frame = 0; frame < 5 * 60 && !Standing().empty(); ++frame) {
            Frame(kFrame60);
        }
        ASSERT_TRUE(Standing().empty()) << "the pool's lifetime runs out";
        PlaceTarget({-5.0f, 0.0f, 0.0f});
        Frame(kFrame60);
        Frame(kFrame60);
        PlaceTarget({40.0f, 0.0f, 40.0f});
        Frame(kFrame60);
    }

    // Passes until the turret has fired a volley (at most the seconds given); false when it has not.
    bool UntilAVolley(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            const float before = turret_->shotTimer;
            Frame(kFrame60);
            if (turret_->shotTimer < before) {
                return true;
            }
        }
        return false;
    }

    // Woken, a bullet of its first volley a sixth of a second after it left.
    GameObject *OneInFlight() {
        Wake();
        EXPECT_TRUE(UntilAVolley(5.0f));
        for (int frame = 0; frame < 10; ++frame) {
            Frame(kFrame60);
        }
        const std::vector<GameObject *> flying = Flying();
        EXPECT_EQ(flying.size(), 3u);
        return flying.empty() ? nullptr : flying.front();
    }

    // The pool's bullets that are switched on.
    std::vector<GameObject *> Standing() {
        std::vector<GameObject *> standing;
        for (ObjectRef<GameObject> &shot : turret_->bullets) {
            if (GameObject *object = shot.Get(); object != nullptr && object->isActive) {
                standing.push_back(object);
            }
        }
        return standing;
    }
    // The pool's bullets that are switched on and moving (the pool stands still in its row until fired).
    std::vector<GameObject *> Flying() {
        std::vector<GameObject *> flying;
        for (ObjectRef<GameObject> &shot : turret_->bullets) {
            GameObject *object = shot.Get();
            if (object != nullptr && object->isActive && object->GetComponent<RigidBody>()->vel_.Length() > 0.1f) {
                flying.push_back(object);
            }
        }
        return flying;
    }

    // Active effect objects under the scene root of that name.
    std::size_t Effects(const std::string &name) const {
        std::size_t found = 0;
        for (Transform *child : scene_->rootTransform_->children_) {
            GameObject *object = child->GetGameObject();
            found += object != nullptr && object->isActive && object->GetName() == name ? 1 : 0;
        }
        return found;
    }

    std::vector<Animation *> clips_;
    testing_support::Dummy target_;
    GameObject *turretObject_ = nullptr;
    Turret *turret_ = nullptr;
    EnemyActivator *activator_ = nullptr;
};

// Woken by the activator, the turret plays its activation, turns Active, sweeps between its angles and fires a
// volley of three bullets at a time that fly from its barrels, moved by their bodies from frame to frame.
TEST_F(TurretInPlay, AnActivatorWakesItAndItSweepsAndFiresVolleysThatFlyByPhysics) {
    for (int frame = 0; frame < 30; ++frame) {
        Frame(kFrame60);
    }
    EXPECT_EQ(turret_->state, TurretState::Inactive) << "asleep until woken";
    EXPECT_EQ(Standing().size(), turret_->numBullets_) << "the pool stands in its row";
    EXPECT_TRUE(Flying().empty()) << "and still";
    Wake();
    EXPECT_TRUE(activator_->activated_);
    EXPECT_TRUE(turret_->awake_);
    EXPECT_EQ(turret_->state, TurretState::Activating);
    EXPECT_EQ(turret_->animState, TurretAnim::MultiActivation);

    const float yawAwake = turretObject_->transform_.GetRotation().y;
    ASSERT_TRUE(UntilAVolley(5.0f)) << "a volley within five seconds of waking";
    EXPECT_EQ(turret_->state, TurretState::Active);
    std::vector<GameObject *> flying = Flying();
    ASSERT_EQ(flying.size(), 3u) << "one bullet a barrel";
    EXPECT_EQ(Effects(EnemyEffectName::kTurretParticle), 1u) << "the muzzle effect";
    EXPECT_NE(turretObject_->transform_.GetRotation().y, yawAwake) << "it swept while it waited";

    std::vector<Vector3D> before;
    for (GameObject *shot : flying) {
        before.push_back(shot->transform_.GetPosition());
    }
    for (int frame = 0; frame < 30; ++frame) {
        Frame(kFrame60);
    }
    const Vector3D centre = turretObject_->transform_.GetPosition();
    for (std::size_t i = 0; i < flying.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3D now = flying[i]->transform_.GetPosition();
        const Vector3D out = now - centre;
        EXPECT_GT((now - before[i]).Length(), 0.5f) << "it flew";
        EXPECT_GT(Vector3D(out.x, 0.0f, out.z).Length(),
                  Vector3D(before[i].x - centre.x, 0.0f, before[i].z - centre.z).Length())
            << "away from the turret";
        EXPECT_NEAR(now.y, before[i].y, 1e-3f) << "level, without gravity";
    }
    // The three fly 120 degrees apart.
    auto heading = [&centre](GameObject *shot) {
        const Vector3D p = shot->transform_.GetPosition() - centre;
        return std::atan2(p.x, p.z) * 180.0f / 3.14159265f;
    };
    for (std::size_t i = 0; i < flying.size(); ++i) {
        float apart = std::fabs(heading(flying[i]) - heading(flying[(i + 1) % flying.size()]));
        apart = std::fmod(apart, 360.0f);
        apart = std::min(apart, 360.0f - apart);
        EXPECT_NEAR(apart, 120.0f, 2.0f);
    }

    ASSERT_TRUE(UntilAVolley(turret_->cooldown_ + 1.0f)) << "the next volley after the cooldown";
    EXPECT_EQ(Flying().size(), 6u) << "the next three of the pool";
}

// A bullet that reaches the "Player" hurts it once through its damage applier, the bullet's own object as the
// source, spawns the wall-hit effect and switches off.
TEST_F(TurretInPlay, ABulletReachingThePlayerHurtsItOnceThroughItsDamageApplierAndSwitchesOff) {
    GameObject *shot = OneInFlight();
    ASSERT_NE(shot, nullptr);
    const Vector3D velocity = shot->GetComponent<RigidBody>()->vel_;
    // The player steps into its way, half a second ahead of it.
    PlaceTarget(shot->transform_.GetPosition() + velocity * 0.5f - Vector3D(0.0f, 0.5f, 0.0f));
    const float damage = shot->GetComponent<DamageApplier>()->damageAmount_;
    for (int frame = 0; frame < 40 && shot->isActive; ++frame) {
        Frame(kFrame60);
    }
    EXPECT_FALSE(shot->isActive) << "the bullet switched off at the contact";
    ASSERT_EQ(target_.character->hits.size(), 1u) << "one hit, for all the frames of overlap";
    EXPECT_FLOAT_EQ(target_.character->hits[0].amount, damage);
    EXPECT_TRUE(target_.character->hits[0].hadSource);
    EXPECT_EQ(target_.character->hits[0].source, shot) << "the bullet's own object";
    EXPECT_EQ(Effects(EnemyEffectName::kBulletParticle), 1u) << "the wall-hit effect";
    for (int frame = 0; frame < 20; ++frame) {
        Frame(kFrame60);
    }
    EXPECT_EQ(target_.character->hits.size(), 1u) << "nothing more from the switched-off bullet";
}

// A bullet meeting the puppet's first light attack is destroyed: the destroyed effect, no harm to anyone.
TEST_F(TurretInPlay, ABulletMeetingThePuppetsLightAttackIsDestroyed) {
    GameObject *shot = OneInFlight();
    ASSERT_NE(shot, nullptr);
    const Vector3D velocity = shot->GetComponent<RigidBody>()->vel_;
    // The puppet swings where the bullet is about to be.
    LightAttack(shot->transform_.GetPosition() + velocity * 0.2f - Vector3D(0.0f, 0.25f, 0.0f));
    EXPECT_FALSE(shot->isActive);
    ASSERT_GE(scene_->rootTransform_->children_.size(), 1u);
    GameObject *effect = nullptr;
    for (Transform *child : scene_->rootTransform_->children_) {
        GameObject *object = child->GetGameObject();
        if (object != nullptr && object->isActive && object->GetName() == EnemyEffectName::kBulletParticle) {
            effect = object;
        }
    }
    ASSERT_NE(effect, nullptr) << "an effect where the bullet ended";
    EXPECT_EQ(effect->prefab_.uid, AssetManager::FindPrefab(bullet::kDestroyedEffect)->uid_)
        << "the destroyed effect, not the wall-hit one";
    EXPECT_TRUE(target_.character->hits.empty());
    EXPECT_FLOAT_EQ(puppet_->currHp_, puppet_->maxHp_);
}

// The puppet's light attacks, one after another beside the awake turret, take its health to nothing: it dies, fades
// out and its object switches off, and its bullets stop.
TEST_F(TurretInPlay, ThePuppetsLightAttacksKillTheTurret) {
    Wake();
    ASSERT_TRUE(UntilAVolley(5.0f));
    const float health = turret_->currHp_;
    int attacks = 0;
    for (; turret_->currHp_ > 0.0f && attacks < 8; ++attacks) {
        LightAttack(turretObject_->transform_.GetPosition() + Vector3D(1.0f, 0.25f, 0.0f));
    }
    EXPECT_EQ(attacks, static_cast<int>(std::ceil(health / puppet_->attacksDamage_[0])))
        << "one hit an attack, the first that reaches zero kills";
    EXPECT_EQ(turret_->state, TurretState::Dead);
    EXPECT_EQ(turret_->animState, TurretAnim::MultiShotDeath);
    PlacePuppet({-60.0f, -40.0f, -60.0f});
    for (int frame = 0; frame < 5 * 60 && turretObject_->isActive; ++frame) {
        Frame(kFrame60);
    }
    EXPECT_FALSE(turretObject_->isActive) << "off once its death has faded out";
    EXPECT_TRUE(activator_->AreAllEnemiesInactive()) << "its group is out of play";
}

} // namespace
