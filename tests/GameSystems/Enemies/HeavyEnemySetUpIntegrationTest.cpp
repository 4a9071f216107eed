// The heavy enemy's set-up over its prefab's tree: what it binds and switches off, what it adds when missing, the
// particle prefabs bound up to the first missing one, the trails up to the first missing name, the death thud's
// time from the death clip, the first pose and fade; and each part of the tree left out alone, with the rest bound
// and nothing printed.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/HeavyEnemyWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using HE = HeavyEnemy;

// Builds the heavy enemy's object tree in a test level, runs its set-up once and reads back the
// references and starting values it left. A test first decides which prefabs, objects or
// components exist, then calls Build, which gives it heavy_ to fill in with names and numbers, and
// last runs the set-up. The order matters: the skip lists have to be filled before Build, and the
// fields before Init reads them. Captured output is compared too, so a part that is absent must be
// passed over without a message.
class HeavyEnemySetUp : public testing_support::HeavyEnemyWorld {};

// Nothing is left out here, so this is the reference the other tests depart from: every reference
// checked must be set, and the timers must hold the values worked out from the fields given before
// Init.
TEST_F(HeavyEnemySetUp, TheWholeTreeIsBoundTheVolumeSwitchedOffAndTheEnemyDisguisedAndDark) {
    for (const char *name : {"Hit", "HeavyHit", "Slam", "Swipe"}) {
        MakePrefab(name);
    }
    Build();
    heavy_->lightDamagedParticlePrefabName_ = "Hit";
    heavy_->heavyDamagedParticlePrefabName_ = "HeavyHit";
    heavy_->slamParticlePrefabName_ = "Slam";
    heavy_->slamSwipeParticlePrefabName_ = "Swipe";
    heavy_->trailRendererNames_ = {"R_FistTrail"};
    heavy_->puppetStringNumSegments_ = 4;
    heavy_->segmentSize_ = 0.5f;
    // Equal bounds leave one possible cooldown, so the timer can be compared with 1.5 exactly
    // below.
    heavy_->attackCooldownMin_ = heavy_->attackCooldownMax_ = 1.5f;
    Init();
    EXPECT_EQ(printed_, "");
    EXPECT_FALSE(attackCollider_->isActiveSelf);
    // The volume must be bound even though its object is switched off, as later code reaches it
    // through this reference.
    EXPECT_EQ(heavy_->AttackVolume(), volume_);
    EXPECT_EQ(heavy_->soundPlayer.Get(), sounds_);
    EXPECT_EQ(heavy_->AnimatorOf(), animator_);
    EXPECT_EQ(heavy_->MeshShake(), meshShake_);
    EXPECT_EQ(heavy_->CameraShake(), cameraShake_);
    EXPECT_EQ(heavy_->meshRenderer.Get(), renderer_);
    EXPECT_EQ(heavy_->player.Get(), player_);
    EXPECT_EQ(heavy_->puppet.Get(), puppet_);
    EXPECT_EQ(heavy_->targetUid, puppet_->uid_) << "the puppet is the first target";
    EXPECT_EQ(heavy_->StringRenderer(0), lines_[0]);
    EXPECT_EQ(heavy_->StringRenderer(1), lines_[1]);
    // A fatal check, because the next line indexes points 0 and 3.
    ASSERT_EQ(lines_[0]->points.size(), 4u);
    // Four points enclose three segments of 0.5, so the last point lies 3 * 0.5 = 1.5 above the
    // first.
    EXPECT_FLOAT_EQ(lines_[0]->points[3].y - lines_[0]->points[0].y, 1.5f);
    EXPECT_EQ(heavy_->trailRenderers.size(), 1u);
    for (const ObjectRef<Prefab> *prefab : {&heavy_->lightDamagedParticlePrefab, &heavy_->heavyDamagedParticlePrefab,
                                            &heavy_->slamParticlePrefab, &heavy_->slamSwipeParticlePrefab}) {
        EXPECT_TRUE(prefab->IsSet());
    }
    EXPECT_TRUE(heavy_->slamParticlePosition.IsSet() && heavy_->slamSwipeParticlePosition.IsSet() &&
                heavy_->damagedParticlePosition.IsSet());
    EXPECT_FLOAT_EQ(heavy_->attackCooldownTimer, 1.5f);
    // The product is 0.975. It depends on the death clip being found: without an Animator the last
    // test gets 0 in this field.
    EXPECT_FLOAT_EQ(heavy_->deathTimerLength, 0.8125f * 1.2f);
    EXPECT_EQ(heavy_->animState, HE::kAnimDisguise);
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kDisguise);
    // The fade target is black but keeps an alpha of 1, so the enemy is dark and not transparent.
    EXPECT_EQ(heavy_->colourFadeTarget, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(heavy_->colourFadeTimer, 0.5f);
    // The disguise is an animation state and not a flag: a freshly set-up enemy has no state bit
    // on.
    EXPECT_EQ(heavy_->stateFlags, 0u);
    EXPECT_EQ(heavy_->homePosition, position_);
}

// Both lists are read in order and reading stops at the first failure. The entries after the gap
// are valid ones, so finding them unbound shows that the loop ended there and did not just skip
// one name.
TEST_F(HeavyEnemySetUp, PrefabsAreBoundUpToTheFirstMissingOneAndTrailsUpToTheFirstMissingName) {
    for (const char *name : {"Hit", "Slam", "Swipe"}) {
        MakePrefab(name);
    }
    Build();
    heavy_->lightDamagedParticlePrefabName_ = "Hit";
    // No prefab of this name was made above, which puts the gap second in the order light hit,
    // heavy hit, slam, swipe.
    heavy_->heavyDamagedParticlePrefabName_ = "Nowhere";
    heavy_->slamParticlePrefabName_ = "Slam";
    heavy_->slamSwipeParticlePrefabName_ = "Swipe";
    // The third name repeats the first, which is known to resolve. Skipping just the bad name
    // would give two trails; stopping at it gives one.
    heavy_->trailRendererNames_ = {"R_FistTrail", "NoSuchTrail", "R_FistTrail"};
    Init();
    EXPECT_TRUE(heavy_->lightDamagedParticlePrefab.IsSet());
    EXPECT_FALSE(heavy_->heavyDamagedParticlePrefab.IsSet());
    EXPECT_FALSE(heavy_->slamParticlePrefab.IsSet()) << "after a missing one, even though it exists";
    EXPECT_FALSE(heavy_->slamSwipeParticlePrefab.IsSet());
    EXPECT_EQ(heavy_->trailRenderers.size(), 1u) << "the third name is skipped";
}

// Takes one part away per round and asks two things: that the references depending on it are
// unset, and that the later steps of the set-up still ran.
TEST_F(HeavyEnemySetUp, EachPartLeftOutIsSkippedAloneAndSilently) {
    // A row names either an object to leave out or a component, with the other null. The mesh rows
    // show a dependency: without the Animator the mesh shake is unbound as well, while without the
    // ShakeObject the Animator stays bound.
    const struct {
        const char *object;
        const char *component;
        std::function<bool(HeavyEnemy &)> unbound;
    } cases[] = {
        {HeavyEnemyChild::kAttackCollider, nullptr, [](HeavyEnemy &e) { return !e.attackCollider.IsSet(); }},
        {nullptr, "KnockbackVolume", [](HeavyEnemy &e) { return !e.attackCollider.IsSet(); }},
        {HeavyEnemyChild::kMesh, nullptr,
         [](HeavyEnemy &e) { return e.AnimatorOf() == nullptr && !e.meshShake.IsSet(); }},
        {nullptr, "Animator", [](HeavyEnemy &e) { return e.AnimatorOf() == nullptr && !e.meshShake.IsSet(); }},
        {nullptr, "ShakeObject", [](HeavyEnemy &e) { return !e.meshShake.IsSet() && e.AnimatorOf() != nullptr; }},
        {nullptr, "MeshRenderer", [](HeavyEnemy &e) { return !e.meshRenderer.IsSet(); }},
        {nullptr, "LeftLine", [](HeavyEnemy &e) { return e.StringRenderer(0) == nullptr; }},
        {"Player", nullptr, [](HeavyEnemy &e) { return !e.player.IsSet(); }},
        {"Puppet", nullptr, [](HeavyEnemy &e) { return !e.puppet.IsSet() && e.targetUid == 0; }},
        {"Camera", nullptr, [](HeavyEnemy &e) { return !e.cameraShake.IsSet(); }},
        {nullptr, "CameraShake", [](HeavyEnemy &e) { return !e.cameraShake.IsSet(); }},
        {HeavyEnemyChild::kSlamParticlePosition, nullptr,
         [](HeavyEnemy &e) { return !e.slamParticlePosition.IsSet() && e.damagedParticlePosition.IsSet(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object != nullptr ? c.object : c.component);
        NewLevel();
        // Both lists are emptied each round; otherwise the parts left out by earlier rows would
        // stay missing and hide which one caused a failure.
        skip_.clear();
        skipComponents_.clear();
        if (c.object != nullptr) {
            skip_.insert(c.object);
        }
        if (c.component != nullptr) {
            skipComponents_.insert(c.component);
        }
        Build();
        heavy_->trailRendererNames_ = {"R_FistTrail"};
        Init();
        EXPECT_EQ(printed_, "");
        EXPECT_TRUE(c.unbound(*heavy_));
        // The steps after it still ran; the trail hangs from a bone of the model.
        const bool noModel = c.object != nullptr && std::string(c.object) == HeavyEnemyChild::kMesh;
        // Only the row without the mesh object loses its trail. The row that drops just the
        // Animator component keeps the bones, so it still expects one.
        EXPECT_EQ(heavy_->trailRenderers.size(), noModel ? 0u : 1u);
        EXPECT_EQ(heavy_->animState, HE::kAnimDisguise);
        EXPECT_FLOAT_EQ(heavy_->colourFadeTimer, 0.5f);
        EXPECT_EQ(heavy_->homePosition, position_);
    }
}

// Covers the two fallbacks: a component that is created when absent, and a time that stays at zero
// when there is no clip to take it from.
TEST_F(HeavyEnemySetUp, AMissingSoundPlayerIsAddedAndAMissingDeathClipGivesNoThudTime) {
    skipComponents_ = {"SoundPlayer", "Animator"};
    Start();
    SoundPlayer *added = enemyObject_->GetComponent<SoundPlayer>();
    // Stops here on null, since a null on both sides would satisfy the comparison that follows.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(heavy_->soundPlayer.Get(), added);
    EXPECT_EQ(heavy_->deathTimerLength, 0.0f);
}

} // namespace
