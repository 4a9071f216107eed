// The turret on the manual clock through the game's own update: its set-up and bullet pool, its clips by barrel count
// and hover, the float-down and the activation, the volleys and the turns, the hits and the death, the wake rule of
// its awake flag, and the reset and sleep that activators and gauntlets call.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/TurretWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Form = testing_support::TurretWorld::Form;

// Runs turrets through their whole life on a clock the tests move by hand, and reads the outcome
// from their state, clips, sounds and spawned effects. AddTurret takes a function that changes
// fields ahead of the set-up, which is how a row picks its barrels, pool size or float height.
// Activate or the awake flag then starts the turret, and each Frame call moves the update on by
// the given seconds. Shooting needs an Active turret whose animator is idle, so tests that fire go
// through MakeReady first. Turrets of earlier rows stay in the world, so counts of sounds and
// effects are mostly compared with a number taken just before the step under test.
constexpr float kFrame60 = 1.0f / 60.0f;

// The helpers are public because the row functions of the firing test call MakeReady through a
// TurretTables reference, and protected access through the base type would be refused inside a
// derived test class.
class TurretTables : public testing_support::TurretWorld {
public:
    static bool Playing(Turret &turret, const char *clip) { return turret.FindAnimator()->IsPlaying(clip); }
    static Vector3D At(GameObject *object) { return object->transform_.GetPosition(); }
    // The child must exist, as its position is read without a check. The value is a world position
    // at the moment of the call, so read it before the turret moves or turns again.
    static Vector3D SpawnPoint(Turret &turret) {
        return turret.GetTransform()->FindChild(TurretChild::kBulletSpawnPos, true)->GetPosition();
    }
    // Gives the live list inside the bullet's body, not a copy. Each launch appends one timed
    // force, so a bullet fired twice in a volley has two entries in firing order.
    static const std::vector<TimedForce> &Launches(GameObject *bullet) {
        return bullet->GetComponent<RigidBody>()->forceSet_.forceLists[Bullet::kLaunchList];
    }
    // Woken and through its activation, with its idle clip played out: ready to fire.
    void MakeReady(Turret &turret) {
        turret.Activate();
        // Being Active is not enough, since the idle clip starts at that moment and Shoot refuses
        // while a clip plays. The limit of 40 frames of 0.1 s gives a stuck turret 4 seconds and
        // then lets the assertions fail instead of looping forever.
        for (int frame = 0; frame < 40 && !(turret.state == TurretState::Active && turret.FindAnimator()->IsDone());
             ++frame) {
            Frame(0.1f);
        }
        // A failed ASSERT leaves this helper but not the test that called it, so the caller
        // carries on with a turret that is not ready.
        ASSERT_EQ(turret.state, TurretState::Active);
        ASSERT_TRUE(turret.FindAnimator()->IsDone());
    }
    std::size_t PausedEntries(Turret &turret) {
        std::size_t count = 0;
        // The list is shared by all turrets in the world, so an entry counts when it has this
        // turret's own player as well as the sound index 4.
        for (const UIManager::PausedSound &entry : UIManager::PausedSounds) {
            count += entry.playerUid == turret.FindSoundPlayer()->uid_ && entry.index == 4 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(TurretTables, TheSetUpStandsItsPoolInARowUnderTheSceneRootAndBindsItsParts) {
    // The 7 differs from the 10 that a turret here otherwise starts with, so a set-up that
    // refilled the health would be noticed.
    Turret *turret = AddTurret("Turret", {3.0f, 1.0f, 20.0f}, [](Turret &t) { t.currHp_ = 7.0f; });
    GameObject *object = turret->owner_.Get();
    ASSERT_EQ(turret->bullets.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        GameObject *bullet = turret->bullets[k].Get();
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->GetName(), "object " + std::to_string(k));
        EXPECT_EQ(turret->bullets[k].assetName, "prefab");
        EXPECT_TRUE(bullet->isActive && bullet->isActiveSelf) << "the row stands until its lifetime runs out";
        // Bullet k stands at x = 5k, so the four are at 0, 5, 10 and 15 on the world's axis,
        // whatever the turret's own position of (3, 1, 20).
        EXPECT_EQ(At(bullet), Vector3D(5.0f * static_cast<float>(k), 0.0f, 0.0f));
        EXPECT_EQ(bullet->transform_.GetParent(), nullptr) << "under the scene root";
        // Exactly one object of each name shows that the set-up made each clone once.
        EXPECT_EQ(Named("object " + std::to_string(k)).size(), 1u);
        EXPECT_EQ(bullet->prefab_.Get(), AssetManager::FindPrefab("Shot"));
    }
    EXPECT_EQ(turret->state, TurretState::Inactive);
    EXPECT_FALSE(turret->awake_);
    EXPECT_EQ(turret->currHp_, 7.0f) << "the character's own set-up does not run: the hit points stay as loaded";
    EXPECT_EQ(turret->FindSoundPlayer(), object->GetComponent<SoundPlayer>());
    EXPECT_EQ(turret->FindAnimator(), object->GetComponent<Animator>());
    EXPECT_EQ(turret->FindRenderer(), object->GetComponent<VulkanRenderer>());
    EXPECT_EQ(turret->FindShakeObject(), object->GetComponent<ShakeObject>());
    EXPECT_EQ(turret->bulletSpawnPos.Get(), object->transform_.FindChild(TurretChild::kBulletSpawnPos, false));
    EXPECT_EQ(turret->particlePrefab.Get(), AssetManager::FindPrefab("Hit FX"));
    EXPECT_EQ(turret->emitterPrefab.Get(), AssetManager::FindPrefab("Muzzle FX"));
    EXPECT_EQ(At(object), Vector3D(3.0f, 1.0f, 20.0f)) << "only a float-down turret is raised";
}

TEST_F(TurretTables, WhatTheSetUpMakesOrLeavesOutWhenItIsMissing) {
    // The last argument leaves the sound player out of the object, and the null function means
    // that no field is changed.
    Turret *silent = AddTurret("Silent", {0.0f, 0.0f, 20.0f}, nullptr, false);
    SoundPlayer *added = silent->FindSoundPlayer();
    ASSERT_NE(added, nullptr) << "a missing sound player is added";
    EXPECT_EQ(added, silent->owner_.Get()->GetComponent<SoundPlayer>());
    EXPECT_TRUE(added->sounds.empty()) << "and is empty";

    Turret *unarmed = AddTurret("Unarmed", {5.0f, 0.0f, 20.0f}, [](Turret &t) { t.bulletPrefabName_ = "Nothing"; });
    EXPECT_TRUE(unarmed->bullets.empty()) << "no prefab of that name: no pool";
    Turret *empty = AddTurret("Empty", {10.0f, 0.0f, 20.0f}, [](Turret &t) { t.numBullets_ = 0; });
    EXPECT_TRUE(empty->bullets.empty());
    // Clones are named by their place in the pool, starting at 0 for each turret. A clone made by
    // either of the last two would therefore have been a second "object 0".
    EXPECT_EQ(Named("object 0").size(), 1u) << "no clone was made by either, only the silent turret's pool";

    // The set-up remembers the place the turret was put as its landing point and lifts the object
    // above it: y = 3 becomes 3 + 2 = 5, with x and z unchanged.
    Turret *ceiling = AddTurret("Ceiling", {1.0f, 3.0f, 4.0f}, [](Turret &t) {
        t.floatDown_ = true;
        t.floatHeight_ = 2.0f;
    });
    EXPECT_EQ(At(ceiling->owner_.Get()), Vector3D(1.0f, 5.0f, 4.0f)) << "raised by its float height";
    EXPECT_EQ(ceiling->landingPosition, Vector3D(1.0f, 3.0f, 4.0f)) << "over the place it was put";
}

// Exactly one barrel chooses the single clips; none at all counts as multi, just like three.
// Hovering changes the activation and the idle clip but not the death clip, so the six rows share
// two death clips.
TEST_F(TurretTables, TheClipsFollowTheBarrelCountAndTheHover) {
    struct Row {
        const char *label;
        std::vector<float> barrels;
        bool hover;
        const char *activation;
        const char *idle;
        const char *death;
    };
    const Row rows[] = {
        {"one barrel",
         {0.0f},
         false,
         TurretClip::kSingleActivation,
         TurretClip::kSingleShotFrame,
         TurretClip::kSingleShotDeath},
        {"one barrel, hovering",
         {0.0f},
         true,
         TurretClip::kFloatingSingleActivation,
         TurretClip::kFloatingSingleIdle,
         TurretClip::kSingleShotDeath},
        {"three barrels",
         {0.0f, 120.0f, 240.0f},
         false,
         TurretClip::kMultiActivation,
         TurretClip::kMultiShotFrame,
         TurretClip::kMultiShotDeath},
        {"three barrels, hovering",
         {0.0f, 120.0f, 240.0f},
         true,
         TurretClip::kFloatingMultiActivation,
         TurretClip::kFloatingMultiIdle,
         TurretClip::kMultiShotDeath},
        {"no barrel",
         {},
         false,
         TurretClip::kMultiActivation,
         TurretClip::kMultiShotFrame,
         TurretClip::kMultiShotDeath},
        {"no barrel, hovering",
         {},
         true,
         TurretClip::kFloatingMultiActivation,
         TurretClip::kFloatingMultiIdle,
         TurretClip::kMultiShotDeath},
    };
    float x = 0.0f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // The step of x happens inside the argument, so each row's turret stands 3 units from the
        // one before, which is still in the world.
        Turret *turret = AddTurret(row.label, {x += 3.0f, 0.0f, 20.0f}, [&row](Turret &t) {
            t.barrelDirections_ = row.barrels;
            t.isHover = row.hover;
        });
        turret->Activate();
        EXPECT_EQ(turret->state, TurretState::Activating);
        EXPECT_TRUE(Playing(*turret, row.activation));
        // Up to 20 frames of 0.25 s, so a turret that never turns Active fails the next check
        // after 5 seconds of game time.
        for (int frame = 0; frame < 20 && turret->state != TurretState::Active; ++frame) {
            Frame(0.25f);
        }
        EXPECT_EQ(turret->state, TurretState::Active);
        EXPECT_TRUE(Playing(*turret, row.idle));
        // Far more than the turret's health, so one hit kills it in each row.
        turret->TakeDamage(100.0f, nullptr);
        EXPECT_EQ(turret->state, TurretState::Dead);
        EXPECT_TRUE(Playing(*turret, row.death));
    }
}

TEST_F(TurretTables, PlayStateOfTheCurrentValueRestartsNothingAndAValuePastTheClipsOnlyRecordsIt) {
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f});
    Animator *animator = turret->FindAnimator();
    // A fresh turret already holds this value, so the call returns without starting a clip and the
    // animator stays empty.
    turret->PlayState(TurretAnim::Inactive);
    EXPECT_TRUE(animator->GetCurrentAnimations().empty()) << "value 0 is already the current one";
    turret->PlayState(TurretAnim::SingleActivation);
    EXPECT_TRUE(Playing(*turret, TurretClip::kSingleActivation));
    Frame(0.5f);
    // Kept for comparison: no frame runs after this point, so a different time later on could just
    // mean that a clip was started anew.
    const float time = animator->layers_.at(Animator::kBaseLayer).time;
    EXPECT_FLOAT_EQ(time, 0.5f);
    turret->PlayState(TurretAnim::SingleActivation);
    EXPECT_FLOAT_EQ(animator->layers_.at(Animator::kBaseLayer).time, time) << "not started again";
    // The cast makes a value that has no clip. The turret takes it over as its current value while
    // the clip already playing goes on undisturbed.
    turret->PlayState(static_cast<TurretAnim>(12));
    EXPECT_EQ(static_cast<int>(turret->animState), 12);
    EXPECT_TRUE(Playing(*turret, TurretClip::kSingleActivation)) << "no clip of its own";
    EXPECT_FLOAT_EQ(animator->layers_.at(Animator::kBaseLayer).time, time);
}

// The rate is height over duration, 3 / 1.5 = 2 units a second or 0.2 a frame, starting from the
// raised height of 1 + 3 = 4. A step is taken just when it would still end above the landing
// point; otherwise the turret stays where it is and activates.
TEST_F(TurretTables, AFloatDownDescendsAtItsRateAndActivatesOnTheFirstFrameAtOrBelowItsLandingPoint) {
    Turret *turret = AddTurret("Ceiling", {0.0f, 1.0f, 20.0f}, [](Turret &t) {
        t.floatDown_ = true;
        t.floatHeight_ = 3.0f;
        t.floatDuration_ = 1.5f;
    });
    GameObject *object = turret->owner_.Get();
    turret->Activate();
    EXPECT_EQ(turret->state, TurretState::FloatingDown);
    EXPECT_TRUE(Playing(*turret, TurretClip::kSpinningFromCeiling));
    EXPECT_EQ(Plays("turret2"), 0) << "the activation waits for the landing";
    int landedOn = 0;
    for (int frame = 1; frame <= 20 && landedOn == 0; ++frame) {
        const float before = At(object).y;
        Frame(0.1f);
        const float now = At(object).y;
        if (turret->state == TurretState::FloatingDown) {
            EXPECT_NEAR(before - now, 0.2f, 1e-5f) << "frame " << frame << ": 2 units a second";
            EXPECT_GT(now, 1.0f);
        } else {
            landedOn = frame;
            EXPECT_EQ(now, before) << "the last step is not taken";
            // The small allowance covers the rounding that builds up over many subtractions of
            // 0.2.
            EXPECT_LE(before - 0.2f, 1.0f + 1e-5f) << "its next height would not be above the landing point";
        }
    }
    // Fourteen steps bring the turret from 4 to 4 - 14 * 0.2 = 1.2. The fifteenth would reach 1.0,
    // which is no longer above the landing point, so the activation begins on that frame at a
    // height of 1.2.
    EXPECT_EQ(landedOn, 15);
    EXPECT_EQ(turret->state, TurretState::Activating);
    // A turret that floated down plays its activation all the same: clip, fade and sound.
    EXPECT_TRUE(Playing(*turret, TurretClip::kSingleActivation));
    EXPECT_EQ(Plays("turret2", Form::TwoD), 1);
    EXPECT_EQ(turret->fadeColour, turret->turretEmissiveCol_);
    EXPECT_FLOAT_EQ(turret->fadeDuration, kActivationSeconds);

    Turret *quick = AddTurret("Quick", {4.0f, 1.0f, 20.0f}, [](Turret &t) {
        t.floatDown_ = true;
        t.floatHeight_ = 3.0f;
        // With no duration there is no rate to descend by. The turret activates on its first frame
        // and keeps the raised height of 1 + 3 = 4.
        t.floatDuration_ = 0.0f;
    });
    quick->Activate();
    Frame(0.1f);
    EXPECT_EQ(quick->state, TurretState::Activating) << "a descent of no duration ends at once";
    EXPECT_EQ(At(quick->owner_.Get()).y, 4.0f) << "at its raised height";
}

TEST_F(TurretTables, TheActivationFadesTheEmissiveInOverItsClipAndTheTurretTurnsActiveOnceTheAnimatorIsIdle) {
    Turret *turret =
        AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) { t.turretEmissiveCol_ = Color(0.8f, 0.4f, 0.2f); });
    VulkanRenderer *renderer = turret->FindRenderer();
    turret->Activate();
    EXPECT_TRUE(turret->awake_);
    EXPECT_EQ(turret->state, TurretState::Activating);
    EXPECT_EQ(Plays("turret2", Form::TwoD), 1) << "the activation sound, in 2D";
    EXPECT_EQ(PausedEntries(*turret), 1u) << "the loop sound is listed with the pause menu";
    EXPECT_FLOAT_EQ(turret->fadeTimer, kActivationSeconds);
    // Each frame the colour closes the gap by 1 - timer / duration of the timer it starts with.
    const float reds[] = {0.0f, 0.2f, 0.5f, 0.725f, 0.725f};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        Frame(0.25f);
        EXPECT_NEAR(renderer->colorEmissive.r, reds[frame], 1e-5f);
        // The target's green of 0.4 is half its red of 0.8, and both close the same share of their
        // gap, so green is half of red throughout.
        EXPECT_NEAR(renderer->colorEmissive.g, reds[frame] / 2.0f, 1e-5f);
        // Three frames make 0.75 s of the clip. The fourth reaches its full second and turns the
        // turret Active.
        EXPECT_EQ(turret->state, frame < 3 ? TurretState::Activating : TurretState::Active) << "the clip is 1 s long";
    }
    EXPECT_TRUE(Playing(*turret, TurretClip::kSingleShotFrame)) << "its idle clip";

    // Woken again while awake: back to Activating until the animator is idle, without a second activation.
    turret->Activate();
    // The second call moves the state back but starts neither sound nor fade: the count of plays
    // stays at 1 and the timer stays used up. Activate after a sleep behaves differently and plays
    // the activation again.
    EXPECT_EQ(turret->state, TurretState::Activating);
    EXPECT_EQ(Plays("turret2"), 1);
    EXPECT_LE(turret->fadeTimer, 0.0f);
    for (int frame = 0; frame < 10 && turret->state != TurretState::Active; ++frame) {
        Frame(0.25f);
    }
    EXPECT_EQ(turret->state, TurretState::Active);
}

TEST_F(TurretTables, ItsAwakeFlagSetOrClearedThroughItsPropertyActsOnTheNextUpdate) {
    Turret *sleeper = AddTurret("Sleeper", {0.0f, 0.0f, 20.0f});
    Turret *watcher = AddTurret("Watcher", {3.0f, 0.0f, 20.0f});
    MakeReady(*watcher);
    // Taken after MakeReady, which has already played the activation sound once for the watcher.
    const int activations = Plays("turret2");
    // Writing through the path changes the flag alone. The state follows on the next update, which
    // finds that flag and state disagree and wakes the turret or puts it to sleep.
    ASSERT_TRUE(sleeper->SetByPath("Turret/$General Settings/awake_", property::value(true)));
    ASSERT_TRUE(watcher->SetByPath("Turret/$General Settings/awake_", property::value(false)));
    EXPECT_EQ(sleeper->state, TurretState::Inactive);
    EXPECT_EQ(watcher->state, TurretState::Active);
    Frame(kFrame60);
    EXPECT_EQ(sleeper->state, TurretState::Activating);
    EXPECT_TRUE(Playing(*sleeper, TurretClip::kSingleActivation)) << "woken by its flag, it plays its activation";
    EXPECT_EQ(Plays("turret2"), activations + 1);
    EXPECT_EQ(watcher->state, TurretState::Inactive);
    EXPECT_EQ(watcher->animState, TurretAnim::Inactive);
    EXPECT_TRUE(Playing(*watcher, TurretClip::kInactive));

    // Woken again, the turret that went to sleep activates once more.
    watcher->awake_ = true;
    // Here the flag was written directly, without the property path, and the update reacts in the
    // same way.
    Frame(kFrame60);
    EXPECT_EQ(watcher->state, TurretState::Activating);
    EXPECT_EQ(Plays("turret2"), activations + 2);
}

// A barrel angle a sends its bullet along (-sin a, 0, cos a) for a spawn point facing +z: 0 gives
// (0, 0, 1), 90 gives (-1, 0, 0), and 120 gives (-0.866, 0, -0.5). The pool is used in turn and
// wraps: three barrels with four bullets leave the next index at 3, and with two bullets they fire
// 0, 1 and 0 again and leave it at 1.
TEST_F(TurretTables, AVolleyFiresOneBulletPerBarrelAlongTheSpawnPointsForwardTurnedByEachAngle) {
    struct Row {
        const char *label;
        std::vector<float> barrels;
        std::uint32_t pool;
        std::vector<Vector3D> directions; // the push of each barrel's bullet, in barrel order
        std::vector<std::size_t> bullets; // the pool index each barrel fires
        std::uint32_t next;               // the index after the volley
    };
    // The sine of 120 degrees, about 0.866, which is the x part of the two slanted barrels.
    const float s = std::sqrt(3.0f) / 2.0f;
    const Row rows[] = {
        {"three barrels", {0.0f, 120.0f, 240.0f}, 4, {{0, 0, 1}, {-s, 0, -0.5f}, {s, 0, -0.5f}}, {0, 1, 2}, 3},
        {"a quarter turn", {90.0f}, 4, {{-1, 0, 0}}, {0}, 1},
        {"three barrels, two bullets",
         {0.0f, 120.0f, 240.0f},
         2,
         {{0, 0, 1}, {-s, 0, -0.5f}, {s, 0, -0.5f}},
         {0, 1, 0},
         1},
    };
    float x = 0.0f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        Turret *turret = AddTurret(row.label, {x += 4.0f, 0.0f, 20.0f}, [&row](Turret &t) {
            t.barrelDirections_ = row.barrels;
            t.numBullets_ = row.pool;
            t.bulletForce_ = 50.0f;
        });
        MakeReady(*turret);
        for (ObjectRef<GameObject> &bullet : turret->bullets) {
            // Gives each bullet a speed beforehand, so that the zero expected after the volley
            // shows it was cleared.
            bullet.Get()->GetComponent<RigidBody>()->SetVelocity(Vector3D(1.0f, 2.0f, 3.0f));
        }
        turret->shotTimer = 4.0f;
        // Effects of earlier rows may still be in the world, so the volley is judged by the
        // increase.
        const std::size_t effects = Named(EnemyEffectName::kTurretParticle).size();
        turret->Shoot();
        const Vector3D p = SpawnPoint(*turret);
        // Counts, for each bullet, how many of its launches have been matched so far. In the last
        // row bullet 0 serves the first and the third barrel, so the third barrel must be compared
        // with that bullet's second entry.
        std::vector<std::size_t> pushes(row.pool, 0);
        for (std::size_t b = 0; b < row.bullets.size(); ++b) {
            SCOPED_TRACE(b);
            GameObject *bullet = turret->bullets[row.bullets[b]].Get();
            const std::vector<TimedForce> &launches = Launches(bullet);
            ASSERT_GT(launches.size(), pushes[row.bullets[b]]);
            const TimedForce &push = launches[pushes[row.bullets[b]]++];
            EXPECT_NEAR(push.force.Length(), 50.0f, 1e-3f);
            const Vector3D direction = push.force.Normalized();
            EXPECT_NEAR(direction.x, row.directions[b].x, 1e-5f);
            EXPECT_NEAR(direction.y, row.directions[b].y, 1e-5f);
            EXPECT_NEAR(direction.z, row.directions[b].z, 1e-5f);
            EXPECT_FLOAT_EQ(push.duration, 0.1f);
            EXPECT_EQ(At(bullet), p) << "every barrel fires from the spawn point";
            // The launch is a timed force waiting in the body, and no step has run since the shot,
            // so the speed is still exactly zero.
            EXPECT_EQ(bullet->GetComponent<RigidBody>()->vel_, Vector3D()) << "its speed taken away";
            EXPECT_TRUE(bullet->isActive);
        }
        EXPECT_EQ(turret->nextBullet, row.next);
        EXPECT_EQ(turret->shotTimer, 0.0f);
        const std::vector<GameObject *> muzzles = Named(EnemyEffectName::kTurretParticle);
        ASSERT_EQ(muzzles.size(), effects + 1) << "one muzzle effect a volley";
        // Takes the last object listed as the one this volley made.
        EXPECT_EQ(At(muzzles.back()), p);
        EXPECT_EQ(muzzles.back()->prefab_.Get(), AssetManager::FindPrefab("Muzzle FX"));
        // A muzzle effect has to start afresh: playing, nothing emitted yet and its start delay
        // still to run in full.
        const ParticleSystem *particles = muzzles.back()->GetComponent<ParticleSystem>();
        EXPECT_TRUE(particles->playing) << "started";
        EXPECT_FALSE(particles->stopEmitting);
        EXPECT_EQ(particles->emissionCount, 0);
        EXPECT_FLOAT_EQ(particles->delayCountdown, particles->startDelay);
    }
}

// Each row brings the turret into one situation and then calls Shoot. A refused shot leaves the
// timer at 4 and spawns nothing. The last row is the exception: with a pool but no barrels the
// volley counts as fired, so the timer is reset and the muzzle effect appears, though no bullet
// leaves.
TEST_F(TurretTables, NothingIsFiredUnlessTheTurretIsActiveAndItsAnimatorIdle) {
    struct Row {
        const char *label;
        // A plain function pointer, so the row functions capture nothing and get the test and the
        // turret as arguments.
        void (*arrange)(TurretTables &, Turret &);
        bool volley; // the timer is reset and the muzzle effect spawned
    };
    const Row rows[] = {
        {"asleep", [](TurretTables &, Turret &) {}, false},
        {"activating", [](TurretTables &, Turret &t) { t.Activate(); }, false},
        {"active with a clip playing",
         [](TurretTables &w, Turret &t) {
             w.MakeReady(t);
             // Restarting the idle clip keeps the state Active while the animator is busy again,
             // so this row tests the animator's part of the condition alone.
             t.FindAnimator()->Restart(TurretClip::kSingleShotFrame, Animator::kBaseLayer);
         },
         false},
        {"dead",
         [](TurretTables &w, Turret &t) {
             w.MakeReady(t);
             t.TakeDamage(100.0f, nullptr);
         },
         false},
        {"without a bullet pool",
         [](TurretTables &w, Turret &t) {
             // Empties the list after the set-up has filled it. The cloned bullets stay in the
             // scene, but the turret no longer knows them.
             t.bullets.clear();
             w.MakeReady(t);
         },
         false},
        {"without a barrel",
         [](TurretTables &w, Turret &t) {
             t.barrelDirections_.clear();
             w.MakeReady(t);
         },
         true},
    };
    float x = 0.0f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        Turret *turret = AddTurret(row.label, {x += 4.0f, 0.0f, 20.0f});
        row.arrange(*this, *turret);
        turret->shotTimer = 4.0f;
        // Must be counted after the row was arranged, because the hit that kills the "dead" row's
        // turret spawns an effect of this same name.
        const std::size_t effects = Named(EnemyEffectName::kTurretParticle).size();
        turret->Shoot();
        // The row without a pool has nothing to walk through here, so the timer and the effect
        // count below are what proves it did not fire.
        for (ObjectRef<GameObject> &bullet : turret->bullets) {
            EXPECT_TRUE(Launches(bullet.Get()).empty()) << "no bullet fired";
        }
        EXPECT_EQ(turret->nextBullet, 0u);
        EXPECT_EQ(turret->shotTimer, row.volley ? 0.0f : 4.0f);
        EXPECT_EQ(Named(EnemyEffectName::kTurretParticle).size(), effects + (row.volley ? 1 : 0));
    }
}

// The turn is speed times frame time, 90 * 0.5 = 45 degrees. Clockwise, 350 becomes 395 and wraps
// to 35; anticlockwise, 10 becomes -35 and wraps to 325. A turret that is not Active keeps its
// yaw.
TEST_F(TurretTables, OnlyAnActiveTurretTurnsAndItsYawWrapsAt360AndAt0) {
    struct Row {
        const char *label;
        bool clockwise;
        bool active;
        float from;
        float to;
    };
    const Row rows[] = {
        {"clockwise past 360", true, true, 350.0f, 35.0f},
        {"anticlockwise past 0", false, true, 10.0f, 325.0f},
        {"clockwise, asleep", true, false, 350.0f, 350.0f},
        {"anticlockwise, asleep", false, false, 10.0f, 10.0f},
    };
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) { t.rotateSpeed_ = 90.0f; });
    Transform *transform = turret->GetTransform();
    // Set by hand because no frame is run here: the two turning methods are called directly and
    // read the global frame time.
    DeltaTime = 0.5f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // The state is written straight into the field, so no activation and no clip are involved.
        turret->state = row.active ? TurretState::Active : TurretState::Inactive;
        transform->SetRotation(0.0f, row.from, 0.0f);
        if (row.clockwise) {
            turret->RotateClockwise();
        } else {
            turret->RotateAntiClockwise();
        }
        EXPECT_NEAR(transform->GetRotation().y, row.to, 1e-4f);
    }
}

TEST_F(TurretTables, ASleepingTurretHitForLessThanItsHealthSoundsSpawnsItsHitEffectShakesAndSleepsOn) {
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) {
        t.shakeDuration_ = 0.3f;
        t.shakeIntensity_ = 0.1f;
        t.shakeDelay_ = 0.2f;
    });
    ShakeObject *shake = turret->FindShakeObject();
    // 10 - 4 leaves 6, so the turret survives. The hit is felt but does not wake it: neither the
    // state nor the flag changes.
    turret->TakeDamage(4.0f, nullptr);
    EXPECT_FLOAT_EQ(turret->currHp_, 6.0f);
    EXPECT_EQ(turret->state, TurretState::Inactive);
    EXPECT_FALSE(turret->awake_);
    EXPECT_EQ(Plays("turret3", Form::ThreeD), 1) << "the hit sound, in 3D";
    EXPECT_EQ(Plays("turret1"), 0);
    const std::vector<GameObject *> effects = Named(EnemyEffectName::kTurretParticle);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->prefab_.Get(), AssetManager::FindPrefab("Hit FX"));
    EXPECT_EQ(At(effects[0]), SpawnPoint(*turret)) << "at the spawn point, not the turret's own position";
    EXPECT_TRUE(effects[0]->GetComponent<ParticleSystem>()->playing);
    EXPECT_FLOAT_EQ(shake->magnitude_, 0.1f);
    EXPECT_FLOAT_EQ(shake->remainingDuration_, 0.3f);
    EXPECT_FLOAT_EQ(shake->remainingDelay_, 0.2f);

    // A shake already longer and later than the hit's keeps its times; the magnitude is the hit's.
    shake->remainingDuration_ = 1.0f;
    shake->remainingDelay_ = 0.5f;
    // Larger than the hit's 0.1, so the test can tell the two rules apart. Duration and delay keep
    // the larger value, 1.0 over 0.3 and 0.5 over 0.2, while the magnitude is simply overwritten.
    shake->magnitude_ = 0.7f;
    turret->TakeDamage(1.0f, nullptr);
    EXPECT_FLOAT_EQ(shake->remainingDuration_, 1.0f);
    EXPECT_FLOAT_EQ(shake->remainingDelay_, 0.5f);
    EXPECT_FLOAT_EQ(shake->magnitude_, 0.1f);
    EXPECT_EQ(Plays("turret3"), 2);
}

// The death runs in two stages. While the death clip plays, the emissive fades to black and the
// opacity stays at 1; once the animator is done, the death timer starts to run down and takes the
// opacity with it. The object is switched off after the timer is used up.
TEST_F(TurretTables, TheKillingHitPlaysTheDeathFadesToBlackThenOutAndSwitchesTheObjectOff) {
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) {
        t.barrelDirections_ = {0.0f, 120.0f, 240.0f};
        t.deathFadeOutTime_ = 0.5f;
    });
    GameObject *object = turret->owner_.Get();
    VulkanRenderer *renderer = turret->FindRenderer();
    Collider *collider = object->GetComponent<Collider>();
    MakeReady(*turret);
    SoundPlayer *sounds = turret->FindSoundPlayer();
    // Started by hand so that there is a running channel, and the stop caused by the death can be
    // seen.
    sounds->Play(TurretSound::kLoop, true, 1.0f);
    ASSERT_TRUE(sounds->sounds[TurretSound::kLoop].channel);
    renderer->colorEmissive = Color(0.8f, 0.4f, 0.2f, 1.0f);

    // Exactly the health the turret has, so reaching 0 is already death; it need not fall below.
    turret->TakeDamage(10.0f, nullptr);
    EXPECT_EQ(turret->state, TurretState::Dead);
    EXPECT_TRUE(Playing(*turret, TurretClip::kMultiShotDeath));
    EXPECT_EQ(Plays("turret1", Form::ThreeD), 1);
    EXPECT_EQ(Plays("turret3"), 0) << "no hit sound on the killing blow";
    EXPECT_EQ(Named(EnemyEffectName::kTurretParticle).size(), 1u) << "the hit effect all the same";
    EXPECT_FALSE(collider->isEnabled) << "its first collider off";
    EXPECT_FALSE(sounds->sounds[TurretSound::kLoop].channel) << "the loop sound stopped";
    EXPECT_EQ(PausedEntries(*turret), 0u);
    EXPECT_EQ(turret->fadeColour, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(turret->fadeDuration, kDeathSeconds);
    // The timer is filled with the fade-out time at the moment of death and waits there until the
    // clip has ended.
    EXPECT_FLOAT_EQ(turret->deathTimer, 0.5f);

    // Hits of a dead turret change nothing.
    turret->TakeDamage(5.0f, nullptr);
    // The second hit is ignored outright: the health stays at 0 instead of going to -5, and no
    // further sound or effect appears.
    EXPECT_FLOAT_EQ(turret->currHp_, 0.0f);
    EXPECT_EQ(Plays("turret1"), 1);
    EXPECT_EQ(Named(EnemyEffectName::kTurretParticle).size(), 1u);

    // The death clip plays out at full opacity while the emissive goes black.
    for (int frame = 0; frame < 12; ++frame) {
        // Checked ahead of each frame, so the twelve values cover the start of the death up to 1.1
        // s after it.
        EXPECT_FLOAT_EQ(renderer->opacity, 1.0f) << frame;
        Frame(0.1f);
    }
    EXPECT_TRUE(turret->FindAnimator()->IsDone());
    EXPECT_LT(renderer->colorEmissive.r, 1e-3f);
    // Then a straight ramp of the opacity to 0 over the fade-out time, and the object goes off.
    std::vector<float> opacities;
    for (int frame = 0; frame < 10 && object->isActive; ++frame) {
        Frame(0.1f);
        opacities.push_back(renderer->opacity);
    }
    EXPECT_FALSE(object->isActive || object->isActiveSelf);
    ASSERT_GE(opacities.size(), 5u);
    // After one frame 0.4 of the 0.5 s are left, and 0.4 / 0.5 gives an opacity of 0.8.
    EXPECT_NEAR(opacities[0], 0.8f, 1e-3f);
    for (std::size_t i = 1; i < opacities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(opacities[i], -1e-3f);
        // The ramp goes 0.8, 0.6, 0.4, 0.2, 0. The cut at 0.1 separates the last real step, taken
        // from 0.2, from a value that is zero apart from rounding.
        if (opacities[i - 1] > 0.1f) {
            EXPECT_NEAR(opacities[i - 1] - opacities[i], 0.2f, 1e-3f);
        } else {
            EXPECT_NEAR(opacities[i], 0.0f, 1e-3f) << "it stays at 0";
        }
    }
    EXPECT_NEAR(opacities.back(), 0.0f, 1e-3f);
    // Five frames use up the 0.5 s and one more switches the object off; the seventh leaves room
    // for a rounding remainder in the timer.
    EXPECT_LE(opacities.size(), 7u) << "off on the first frame after the time is used up";
}

// Killed in its sleep (its awake flag clear), a turret is dead all the same: the wake rule does not put it back to
// sleep at no health, so its death plays out and its object goes off, as an activator waits for.
TEST_F(TurretTables, ATurretKilledInItsSleepStaysDeadAndSwitchesItsObjectOff) {
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) { t.deathFadeOutTime_ = 0.5f; });
    GameObject *object = turret->owner_.Get();
    ASSERT_FALSE(turret->awake_);
    // Takes exactly the health that is left, with the flag still clear. The wake rule would
    // otherwise read this as a turret that ought to be asleep.
    turret->TakeDamage(turret->currHp_, nullptr);
    ASSERT_EQ(turret->state, TurretState::Dead);
    std::vector<TurretState> states;
    for (int frame = 0; frame < 40 && object->isActive; ++frame) {
        Frame(0.1f);
        // The state is noted after each update, so a single frame spent in another state would
        // make the count below fall short.
        states.push_back(turret->state);
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), TurretState::Dead), static_cast<long>(states.size()))
        << "dead on every frame of its death";
    EXPECT_FALSE(turret->awake_) << "the death does not wake it";
    EXPECT_FALSE(object->isActive || object->isActiveSelf) << "its object off once the death played out";
}

TEST_F(TurretTables, DeactivatePutsAnAwakeTurretToSleepAndLeavesOneWhoseObjectIsOffAlone) {
    Turret *turret = AddTurret("Turret", {0.0f, 0.0f, 20.0f});
    GameObject *object = turret->owner_.Get();
    MakeReady(*turret);
    SoundPlayer *sounds = turret->FindSoundPlayer();
    sounds->Play(TurretSound::kLoop, true, 1.0f);
    // The handle is copied before the turret sleeps, because its id is needed afterwards to find
    // the matching Stop in the audio record.
    const audio::ChannelHandle loop = sounds->sounds[TurretSound::kLoop].channel;
    ASSERT_TRUE(loop);
    // The collider and the emissive colour are put out of order by hand, so that the checks below
    // see Deactivate bring back the collider and blacken the colour.
    object->GetComponent<Collider>()->isEnabled = false;
    turret->FindRenderer()->colorEmissive = Color(0.5f, 0.5f, 0.5f, 1.0f);

    turret->Deactivate();
    EXPECT_EQ(turret->state, TurretState::Inactive);
    EXPECT_FALSE(turret->awake_);
    EXPECT_TRUE(Playing(*turret, TurretClip::kInactive));
    EXPECT_EQ(turret->FindRenderer()->colorEmissive, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(object->GetComponent<Collider>()->isEnabled);
    EXPECT_EQ(Audio().Count("Stop " + std::to_string(loop.id)), 1);
    EXPECT_EQ(PausedEntries(*turret), 0u);

    // Woken again after its sleep, it plays its activation again.
    const int activations = Plays("turret2");
    // Going to sleep also clears the memory of having been activated. Without that, this call
    // would behave like waking an awake turret and play no sound.
    turret->Activate();
    EXPECT_EQ(Plays("turret2"), activations + 1);

    // With its object off, nothing changes, not even the flag.
    object->SetActive(false, true);
    turret->Deactivate();
    // The flag is still set by the Activate above. Deactivate looks at the object first and
    // returns before it touches anything.
    EXPECT_TRUE(turret->awake_);
    EXPECT_EQ(turret->state, TurretState::Activating);
}

// The raised height is worked out from the remembered landing point, 3 + 2 = 5, and not from where
// the turret is now. Otherwise each reset would add another 2 and three of them would end at 9 or
// above.
TEST_F(TurretTables, ResetRestoresHealthActivityAndTheRaisedHeightAboveTheLandingPointEveryTime) {
    Turret *turret = AddTurret("Ceiling", {2.0f, 3.0f, 20.0f}, [](Turret &t) {
        t.floatDown_ = true;
        t.floatHeight_ = 2.0f;
        t.floatDuration_ = 2.0f;
    });
    GameObject *object = turret->owner_.Get();
    turret->Activate();
    // The descent runs at 2 / 2 = 1 unit a second, so half a second brings the turret from 5 to
    // 4.5.
    Frame(0.5f);
    ASSERT_LT(At(object).y, 5.0f) << "on its way down";
    turret->TakeDamage(3.0f, nullptr);
    // Object and collider are switched off and 3 points of health are gone, so the first pass
    // through the loop has each of them to restore. The later passes show that a repeated reset
    // changes nothing more.
    object->SetActive(false, true);
    object->GetComponent<Collider>()->isEnabled = false;
    for (int reset = 0; reset < 3; ++reset) {
        SCOPED_TRACE(reset);
        turret->Reset();
        EXPECT_EQ(At(object), Vector3D(2.0f, 5.0f, 20.0f)) << "as high as after its set-up, never higher";
        EXPECT_EQ(turret->landingPosition, Vector3D(2.0f, 3.0f, 20.0f));
        EXPECT_FLOAT_EQ(turret->currHp_, 10.0f);
        EXPECT_TRUE(object->isActive && object->isActiveSelf);
        EXPECT_TRUE(object->GetComponent<Collider>()->isEnabled);
        // Reset does not put a turret to sleep or restart its activation; that remains the job of
        // Deactivate and Activate.
        EXPECT_EQ(turret->state, TurretState::FloatingDown) << "the state is left as it was";
    }
}

TEST_F(TurretTables, ATurretWithoutALoopSoundWakesDiesAndSleepsWithoutOne) {
    // Built without a sound player, so the set-up adds an empty one and there is no loop sound to
    // start or stop at any point.
    Turret *turret = AddTurret("Silent", {0.0f, 0.0f, 20.0f}, nullptr, false);
    turret->Activate();
    // Kills the turret while it is still activating. No frame has run since, so its object is
    // still on and the Deactivate below takes effect on a dead turret.
    turret->TakeDamage(100.0f, nullptr);
    EXPECT_EQ(turret->state, TurretState::Dead);
    turret->Deactivate();
    EXPECT_EQ(turret->state, TurretState::Inactive);
    EXPECT_TRUE(UIManager::PausedSounds.empty()) << "its paused-sound entry goes with its death";
    // With no sound there is no channel, so neither the death nor the sleep may ask the audio
    // system to stop one.
    EXPECT_TRUE(Audio().Lines("Stop").empty());
}

} // namespace
