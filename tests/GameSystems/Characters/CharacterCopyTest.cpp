// Copies of the player and the puppet: every member, run-time state included, equals its source's; references
// resolve at once to the source's targets; copied game-object references stop resolving with their target; Clone
// hands out an unattached copy. Also the end of the process when a character has no body.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/Headless.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Member lists by type, for setting and comparing many members at once.
template <class C, class T> using Members = std::vector<T C::*>;

// Fixture for the copy tests. Two objects are made: target_ carries one component of each kind a
// reference must resolve to, and other_ is the object the watched references point at. A test
// gives the members of a source component values that tell them apart, calls Clone, and compares
// the clone member by member. Only after that does it destroy other_ and check that the clone's
// watched references answer null. The order matters, because the earlier checks need other_ alive.
class CharacterCopyTest : public testing_support::ObjectWorld {
protected:
    // The base world is set up first because Make and AddComponent build on it. Both particle
    // systems sit on the same object, so a two-element reference list can hold different targets
    // and its order can be checked.
    void SetUp() override {
        ObjectWorld::SetUp();
        target_ = Make("Target");
        other_ = Make("Other");
        body_ = target_->AddComponent<RigidBody>();
        camera_ = target_->AddComponent<VulkanCamera>();
        animator_ = target_->AddComponent<Animator>();
        light_ = target_->AddComponent<PointLight>();
        renderer_ = target_->AddComponent<VulkanRenderer>();
        capsule_ = target_->AddComponent<CapsuleCollider>();
        sound_ = target_->AddComponent<SoundPlayer>();
        particles_ = target_->AddComponent<ParticleSystem>();
        otherParticles_ = target_->AddComponent<ParticleSystem>();
        trail_ = target_->AddComponent<TrailRenderer>();
    }
    // The player test destroys its second object itself and sets other_ to null beforehand, so the
    // check here keeps that object from being destroyed twice. The base comes last, since the
    // objects have to go while their world still stands.
    void TearDown() override {
        GameObject::Destroy(target_);
        if (other_ != nullptr) {
            GameObject::Destroy(other_);
        }
        ObjectWorld::TearDown();
    }

    // A component reference to one of the target's components.
    template <class T> ObjectRef<T> RefTo(Component *component) {
        // The reference is put together from the component's uid and name and the uid of the
        // object that holds it. That last part is fixed to target_, so a component on other_ needs
        // its reference written out by hand, as the player test does for puppet_. T is not checked
        // against the component: RefTo<Component>(body_) fills slots of the general type, where
        // any component that resolves will do.
        return ObjectRef<T>(component->uid_, component->GetName(), target_->uid_);
    }
    // An object reference needs no owner uid, so it takes the two-argument form. The tests use it
    // where they later check that Get() turns null once other_ is destroyed.
    ObjectRef<GameObject> WatchOther() { return ObjectRef<GameObject>(other_->uid_, other_->GetName()); }

    // Run-time state of the character base.
    void SetBase(GameCharacter &c) {
        // The seven numbers all differ and are exact in binary, so a copy that mixes up two
        // members fails a plain equality check. A negative currHp_ together with isDead_ describes
        // a character in the middle of play, not a fresh one, which shows that run-time state is
        // carried over as it stands.
        c.moveForce_ = 1.5f;
        c.jumpForce_ = 2.5f;
        c.grounded_ = false;
        c.rotateSpeed_ = 0.75f;
        c.maxHp_ = 9.0f;
        c.currHp_ = -3.0f;
        c.isDead_ = true;
        c.flinchTimer_ = 0.125f;
        c.knockBackTimer_ = 0.375f;
        c.rigidBody_ = RefTo<Component>(body_);
        c.animator_ = RefTo<Component>(animator_);
    }
    // Compares what SetBase wrote, for both character types. The references are compared by what
    // they resolve to, not by their stored parts.
    static void ExpectBase(GameCharacter &copy, GameCharacter &source) {
        EXPECT_EQ(copy.moveForce_, source.moveForce_);
        EXPECT_EQ(copy.jumpForce_, source.jumpForce_);
        EXPECT_EQ(copy.grounded_, source.grounded_);
        EXPECT_EQ(copy.rotateSpeed_, source.rotateSpeed_);
        EXPECT_EQ(copy.maxHp_, source.maxHp_);
        EXPECT_EQ(copy.currHp_, source.currHp_);
        EXPECT_EQ(copy.isDead_, source.isDead_);
        EXPECT_EQ(copy.flinchTimer_, source.flinchTimer_);
        EXPECT_EQ(copy.knockBackTimer_, source.knockBackTimer_);
        EXPECT_EQ(copy.rigidBody_.Get(), source.rigidBody_.Get());
        // Without this check, two references that both failed to resolve would pass the line above
        // as null equal to null. The same holds for animator_ below.
        EXPECT_NE(copy.rigidBody_.Get(), nullptr);
        EXPECT_EQ(copy.animator_.Get(), source.animator_.Get());
        EXPECT_NE(copy.animator_.Get(), nullptr);
    }
    // Every stored value as the files write it, to compare the tunables of two components.
    static std::vector<std::string> Stored(const Component &component) {
        // Walks the component's property table and turns each value into a line of the form
        // path=text, in the order of the visit. Comparing two such lists therefore checks the
        // number of properties, their order and their text in one go. Members outside the property
        // table do not appear here, which is why the tests also keep member lists of their own.
        std::vector<std::string> lines;
        component.ForEachProperty([&lines](std::string_view path, property::value &&v, const property::table &,
                                           std::uint64_t, property::flags::type) {
            std::string text;
            Serializer::FormatValue(v, text);
            lines.push_back(std::string(path) + "=" + text);
        });
        return lines;
    }

    // Holds the components that RefTo points at, and also the puppet or player under test, which
    // is added to it inside the test.
    GameObject *target_ = nullptr;
    // Null once the player test has taken the object over for destruction.
    GameObject *other_ = nullptr;
    // This pointer and those below belong to components of target_. The fixture keeps them only to
    // compare with what Get() returns and does not delete them itself.
    RigidBody *body_ = nullptr;
    VulkanCamera *camera_ = nullptr;
    Animator *animator_ = nullptr;
    PointLight *light_ = nullptr;
    ParticleSystem *particles_ = nullptr;
    ParticleSystem *otherParticles_ = nullptr;
    TrailRenderer *trail_ = nullptr;
    VulkanRenderer *renderer_ = nullptr;
    CapsuleCollider *capsule_ = nullptr;
    SoundPlayer *sound_ = nullptr;
};

// The puppet is filled, cloned and compared in that order, and other_ is destroyed at the end.
// Each member list below is used twice, once to write the source and once to compare the clone, so
// a member entered once is covered on both sides. A new puppet member needs an entry here, or a
// line of its own, to get a value that the clone has to carry over.
TEST_F(CharacterCopyTest, ACopiedPuppetEqualsItsSourceInEveryMember) {
    auto *puppet = target_->AddComponent<PlayerPuppet>();
    PlayerPuppet &p = *puppet;
    SetBase(p);
    const Members<PlayerPuppet, float> floats = {
        &PlayerPuppet::playerMaxXZSpeed_,
        &PlayerPuppet::followSpeed_,
        &PlayerPuppet::undeployedSpeed_,
        &PlayerPuppet::minDistFromPlayer_,
        &PlayerPuppet::maxDistFromPlayer_,
        &PlayerPuppet::distToPlayer_,
        &PlayerPuppet::heightOffset_,
        &PlayerPuppet::minTetherDistDuringRegen_,
        &PlayerPuppet::dashSpeed_,
        &PlayerPuppet::tetherLength_,
        &PlayerPuppet::returnSpeed_,
        &PlayerPuppet::pullPlayerSpeed_,
        &PlayerPuppet::distanceOffsetToLookInfront_,
        &PlayerPuppet::originalCancelDelayTime_,
        &PlayerPuppet::cancelDelayTimer_,
        &PlayerPuppet::mountedAttackLightDamage_,
        &PlayerPuppet::mountedAttackHeavyDamage_,
        &PlayerPuppet::heavySlamTime_,
        &PlayerPuppet::heavySlamTimer_,
        &PlayerPuppet::mountedSlamTime_,
        &PlayerPuppet::mountedSlamTimer_,
        &PlayerPuppet::distToNotKnockEnemies_,
        &PlayerPuppet::callbackExplosionDamage_,
        &PlayerPuppet::callbackExplosionRatio_,
        &PlayerPuppet::callbackExplosionHealing_,
        &PlayerPuppet::callbackExplosionTime_,
        &PlayerPuppet::callbackExplosionTimer_,
        &PlayerPuppet::pullPlayerExplosionDamage_,
        &PlayerPuppet::pullPlayerExplosionRatio_,
        &PlayerPuppet::pullPlayerExplosionTime_,
        &PlayerPuppet::pullPlayerExplosionTimer_,
        &PlayerPuppet::pullPlayerExplosionRequiredGauge_,
        &PlayerPuppet::dashingKnockbackDamage_,
        &PlayerPuppet::lightDamageThreshold_,
        &PlayerPuppet::reviveExplosionDamage_,
        &PlayerPuppet::reviveExplosionTime_,
        &PlayerPuppet::reviveExplosionTimer_,
        &PlayerPuppet::heavyAttackSlamDownSpeed_,
        &PlayerPuppet::mountedAttackSlamDownSpeed_,
        &PlayerPuppet::indicatorDistance_,
        &PlayerPuppet::indicatorHeight_,
        &PlayerPuppet::indicatorMoveSpeed_,
        &PlayerPuppet::timeBetweenBlinks_,
        &PlayerPuppet::blinkTimer_,
        &PlayerPuppet::hpToStartBlinking_,
        &PlayerPuppet::emissiveLerpSpeed_,
        &PlayerPuppet::damagedParticleEffectYOffset_,
        &PlayerPuppet::recoverySuckInParticleSpeed_,
        &PlayerPuppet::pullPlayerScreenShakeDuration_,
        &PlayerPuppet::pullPlayerScreenShakeIntensity_,
        &PlayerPuppet::mountedAttackScreenShakeDuration_,
        &PlayerPuppet::mountedAttackScreenShakeIntensity_,
        &PlayerPuppet::heavyAttackScreenShakeDuration_,
        &PlayerPuppet::heavyAttackScreenShakeIntensity_,
        &PlayerPuppet::dashingForwardForce_,
        &PlayerPuppet::dashingUpwardForce_,
        &PlayerPuppet::dashingOutwardForce_,
        &PlayerPuppet::mountedAttackUpwardForce_,
        &PlayerPuppet::mountedAttackOutwardForce_,
        &PlayerPuppet::callbackInwardForce_,
        &PlayerPuppet::callbackUpwardForce_,
        &PlayerPuppet::pullPlayerUpwardForce_,
        &PlayerPuppet::pullPlayerOutwardForce_,
        &PlayerPuppet::reviveExplosionUpwardForce_,
        &PlayerPuppet::reviveExplosionOutwardForce_,
        &PlayerPuppet::heavyAttack1UpwardForce_,
        &PlayerPuppet::heavyAttack2UpwardForce_,
        &PlayerPuppet::heavyAttack2OutwardForce_,
        &PlayerPuppet::lightAttackUpwardForce_,
        &PlayerPuppet::lightAttackOutwardForce_,
        &PlayerPuppet::killingBlowUpwardForce_,
        &PlayerPuppet::killingBlowOutwardForce_,
        &PlayerPuppet::outwardVecRotationL1_,
        &PlayerPuppet::outwardVecRotationL2_,
        &PlayerPuppet::outwardVecRotationL3_,
        &PlayerPuppet::outwardVecRotationL4_,
        &PlayerPuppet::dashingKnockbackDuration_,
        &PlayerPuppet::mountedAttackKnockbackDuration_,
        &PlayerPuppet::callbackKnockbackDuration_,
        &PlayerPuppet::pullPlayerKnockbackDuration_,
        &PlayerPuppet::heavyAttackKnockbackDuration_,
        &PlayerPuppet::lightAttackKnockbackDuration_,
        &PlayerPuppet::reviveExplosionKnockbackDuration_,
        &PlayerPuppet::comboGauge_,
        &PlayerPuppet::gaugeRatio_,
        &PlayerPuppet::comboGaugeParticleEffectYOffset_,
        &PlayerPuppet::slowMoTime_,
        &PlayerPuppet::slowMoTimer_,
        &PlayerPuppet::slowMoSpeed_,
        &PlayerPuppet::slowMoLerpInSpeed_,
        &PlayerPuppet::slowMoLerpOutSpeed_,
        &PlayerPuppet::deathSlowMoTime_,
        &PlayerPuppet::deathSlowMoSpeed_,
        &PlayerPuppet::deathSlowMoLerpInSpeed_,
        &PlayerPuppet::deathSlowMoLerpOutSpeed_,
        &PlayerPuppet::pullSlowMoTime_,
        &PlayerPuppet::pullSlowMoSpeed_,
        &PlayerPuppet::pullSlowMoLerpInSpeed_,
        &PlayerPuppet::pullSlowMoLerpOutSpeed_,
        &PlayerPuppet::distToStartPullSlowMo_,
        &PlayerPuppet::hi5poseTime_,
        &PlayerPuppet::hi5PoseTimer_,
        &PlayerPuppet::camYOffsetInHi5Pose_,
        &PlayerPuppet::hi5poseRotLerpInSpeed_,
        &PlayerPuppet::hi5poseRotLerpOutSpeed_,
        &PlayerPuppet::sendOutWait_,
        &PlayerPuppet::attackHoldTimer_,
        &PlayerPuppet::pullBackWait_,
        &PlayerPuppet::callbackHoldTimer_,
        &PlayerPuppet::minSwipePitch_,
        &PlayerPuppet::maxSwipePitch_,
    };
    const Members<PlayerPuppet, bool> bools = {
        &PlayerPuppet::cinematicLock_,    &PlayerPuppet::isDeployed_,      &PlayerPuppet::justRevived_,
        &PlayerPuppet::sendOutCharged_,   &PlayerPuppet::isDashing_,       &PlayerPuppet::dashAttackPending_,
        &PlayerPuppet::isPullingBack_,    &PlayerPuppet::callbackHeld_,    &PlayerPuppet::calledBack_,
        &PlayerPuppet::warpedBack_,       &PlayerPuppet::pullingPlayer_,   &PlayerPuppet::attackHeld_,
        &PlayerPuppet::respawnRequested_, &PlayerPuppet::godMode_,         &PlayerPuppet::sendOutAllowed_,
        &PlayerPuppet::heavySlamDone_,    &PlayerPuppet::mountedSlamDone_, &PlayerPuppet::dashKnockback_,
        &PlayerPuppet::indicatorShown_,   &PlayerPuppet::blinkRising_,     &PlayerPuppet::slowMoRampIn_,
        &PlayerPuppet::slowMoHold_,       &PlayerPuppet::slowMoRampOut_,   &PlayerPuppet::pullSlowMoStarted_,
        &PlayerPuppet::inHi5Pose_,
    };
    const Members<PlayerPuppet, std::string> strings = {
        &PlayerPuppet::nameOfObjToPullTo_,
        &PlayerPuppet::heavyAttackSlamPSPrefabName_,
        &PlayerPuppet::mountedAttackSlamPSPrefabName_,
        &PlayerPuppet::lightAttack1EffectPrefabName_,
        &PlayerPuppet::lightAttack2EffectPrefabName_,
        &PlayerPuppet::lightAttack3EffectPrefabName_,
        &PlayerPuppet::lightAttack4EffectPrefabName_,
        &PlayerPuppet::heavyAttack1EffectPrefabName_,
        &PlayerPuppet::heavyAttack2EffectPrefabName_,
        &PlayerPuppet::dashAttackEffectPrefabName_,
        &PlayerPuppet::cancelAttackEffectPrefabName_,
        &PlayerPuppet::lightDamagedParticleEffectName_,
        &PlayerPuppet::heavyDamagedParticleEffectName_,
        &PlayerPuppet::deathPSPrefabName_,
        &PlayerPuppet::previousClipName_,
        &PlayerPuppet::dashPSPrefabName_,
        &PlayerPuppet::callbackExplosionPrefabName_,
        &PlayerPuppet::reviveExplosionPrefabName_,
        &PlayerPuppet::recoveryEffectPrefabName_,
        &PlayerPuppet::nameOfObjToSuckParticlesTo_,
        &PlayerPuppet::pullPlayerExplosionPrefabName_,
        &PlayerPuppet::chargingEffectPrefabName_,
        &PlayerPuppet::callbackLandingEffectPrefabName_,
        &PlayerPuppet::postRecoveryEffectPrefabName_,
        &PlayerPuppet::hi5TouchEffectPrefabName_,
        &PlayerPuppet::movingSmokeEffectPrefabName_,
        &PlayerPuppet::groundCrackEffectPrefabName_,
        &PlayerPuppet::comboGaugePSPrefabName_,
        &PlayerPuppet::objectToDelayName_,
        &PlayerPuppet::nameOfObjToAttachComboGaugePS_,
        &PlayerPuppet::pullForwardExplosionReadyEffectPrefabName_,
    };
    const Members<PlayerPuppet, ObjectRef<GameObject>> objects = {
        &PlayerPuppet::player_,          &PlayerPuppet::callbackExplosion_, &PlayerPuppet::pullPlayerExplosion_,
        &PlayerPuppet::reviveExplosion_, &PlayerPuppet::indicator_,         &PlayerPuppet::indicatorVisuals_,
        &PlayerPuppet::recoveryEffect_,
    };
    const Members<PlayerPuppet, ObjectRef<Component>> components = {
        &PlayerPuppet::cameraShake_,
        &PlayerPuppet::progressBar_,
        &PlayerPuppet::cameraPivot_,
        &PlayerPuppet::screenFlash_,
    };
    const Members<PlayerPuppet, std::vector<ObjectRef<ParticleSystem>>> componentLists = {
        &PlayerPuppet::recoveryParticles_,
        &PlayerPuppet::chargingEffects_,
        &PlayerPuppet::movingSmokeEffects_,
        &PlayerPuppet::comboGaugeEffects_,
    };
    const Members<PlayerPuppet, std::vector<PuppetHitEntry>> hitLists = {
        &PlayerPuppet::attackHitList_,
        &PlayerPuppet::callbackHitList_,
        &PlayerPuppet::pullPlayerHitList_,
        &PlayerPuppet::reviveHitList_,
    };
    const Members<PlayerPuppet, Vector3D> vectors = {&PlayerPuppet::callbackExplosionPos_,
                                                     &PlayerPuppet::pullPlayerExplosionPos_,
                                                     &PlayerPuppet::reviveExplosionPos_};

    // The step is added before the assignment, so playerMaxXZSpeed_ gets 1.5, followSpeed_ 2.0,
    // undeployedSpeed_ 2.5 and so on. No two floats share a value, and steps of a half are exact,
    // so the comparison needs no tolerance. The counter is not reset and goes on into the vectors
    // below.
    float value = 1.0f;
    for (auto member : floats) {
        p.*member = (value += 0.5f);
    }
    for (auto member : bools) {
        // Flipping, rather than writing true, makes each flag differ from what the new component
        // held, so a flag the clone left at that earlier value would show.
        p.*member = !(p.*member);
    }
    int index = 0;
    for (auto member : strings) {
        // The 31 strings become "text 0" to "text 30", which leaves index at 31 for the hit lists.
        p.*member = "text " + std::to_string(index++);
    }
    for (auto member : objects) {
        p.*member = WatchOther();
    }
    for (auto member : components) {
        p.*member = RefTo<Component>(body_);
    }
    for (auto member : componentLists) {
        // Two different targets in a known order let the comparison check the length of the list
        // and the place of each entry.
        p.*member = {RefTo<ParticleSystem>(particles_), RefTo<ParticleSystem>(otherParticles_)};
    }
    for (auto member : hitLists) {
        // Here index is raised before use, so the four lists get one entry each with the ids 32,
        // 33, 34 and 35. Different ids keep one hit list from passing for another.
        p.*member = {PuppetHitEntry{static_cast<std::uint64_t>(++index), 0.0f}};
    }
    for (auto member : vectors) {
        // The three components differ in sign or size, so a swapped axis shows. The first vector
        // starts from the value the last float received, and each later one starts 1 higher.
        p.*member = Vector3D(value, -value, 2 * value);
        value += 1.0f;
    }
    p.moveInput_ = PuppetInput{Vector2D(0.5f, -0.25f), true, false, true, false, true};
    p.numOfDashSpots_ = 4;
    p.dashHitUids_ = {11, 12};
    p.comboPSValues_.scale = Vector2D(1, 2);
    p.comboPSValues_.maxColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
    p.comboPSValues_.maxAlpha = 0.6f;
    p.lowHpEmissiveColor_ = Color(0.5f, 0, 0, 1);
    p.maxHpEmissiveColor_ = Color(0, 0.5f, 0, 1);
    p.camera_ = RefTo<VulkanCamera>(camera_);
    p.playerAnimator_ = RefTo<Animator>(animator_);
    p.light_ = RefTo<PointLight>(light_);
    p.animatorRenderer_ = RefTo<VulkanRenderer>(renderer_);
    p.soundPlayer_ = RefTo<SoundPlayer>(sound_);
    // A transform is a member of its object, not an added component, so the reference uses the
    // object's own uid and name, and the object's uid again as owner. It is expected to resolve to
    // the address of target_->transform_.
    p.barSprite_ = ObjectRef<Transform>(target_->uid_, target_->GetName(), target_->uid_);
    // Each per-attack array starts from its own tens: for i = 3 the damage is 13, the hit time 23,
    // the combo charge 33, the delay timer 43 and the live time 53. A clone that copies the wrong
    // array or the wrong slot therefore gives a different number.
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        p.attacksDamage_[i] = 10.0f + i;
        p.hitTimes_[i] = 20.0f + i;
        p.comboCharge_[i] = 30.0f + i;
        p.hitDelayTimers_[i] = 40.0f + i;
        p.hitboxLiveTime_[i] = 50.0f + i;
        // The two flag arrays use different divisors so that they can be told apart: at i = 2
        // active is true and live is false, and at i = 3 it is the other way round.
        p.hitboxActive_[i] = i % 2 == 0;
        p.hitboxLive_[i] = i % 3 == 0;
        p.HandTrailObjNames(i) = {"trail " + std::to_string(i), "other"};
        p.handTrailNames_[i] = {"copy " + std::to_string(i)};
        p.handTrails_[i] = {RefTo<TrailRenderer>(trail_)};
        p.hitboxes_[i] = WatchOther();
        p.attackEffectPrefabNames_[i] = "effect " + std::to_string(i);
    }

    // Clone returns the base type. The cast below succeeds only if the object made is really a
    // PlayerPuppet, so a Clone inherited from a base class and building only that base would stop
    // the test here.
    Component *cloned = p.Clone();
    ASSERT_NE(cloned, nullptr);
    auto *copy = dynamic_cast<PlayerPuppet *>(cloned);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "a clone belongs to no object";
    // The uid is the one value that must not be carried over: references find their target by uid,
    // so the clone needs an identity of its own.
    EXPECT_NE(copy->uid_, p.uid_);
    EXPECT_EQ(copy->typeName_, "class PlayerPuppet");
    // The table is asked for through the clone, which shows that it answers with the puppet's
    // table and not with that of a base. The std::string makes this a comparison of text, not of
    // pointers.
    EXPECT_EQ(copy->GetPropertyTable().m_Name, std::string("PlayerPuppet"));

    ExpectBase(*copy, p);
    for (auto member : floats) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : bools) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : strings) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : objects) {
        // The clone has not been attached or initialised at this point, so its references have to
        // resolve from the copied uid and name alone. Comparing with other_ itself, not with the
        // source's reference, also rules out both sides being null.
        EXPECT_EQ((copy->*member).Get(), other_);
    }
    for (auto member : components) {
        EXPECT_EQ((copy->*member).Get(), body_);
    }
    for (auto member : componentLists) {
        // The size is asserted, not just expected, because the next two lines index into the list
        // and would read past its end if it were short.
        ASSERT_EQ((copy->*member).size(), 2u);
        EXPECT_EQ((copy->*member)[0].Get(), particles_);
        EXPECT_EQ((copy->*member)[1].Get(), otherParticles_);
    }
    for (auto member : hitLists) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : vectors) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    EXPECT_EQ(copy->moveInput_, p.moveInput_);
    EXPECT_EQ(copy->numOfDashSpots_, 4u);
    EXPECT_EQ(copy->dashHitUids_, p.dashHitUids_);
    EXPECT_EQ(copy->comboPSValues_, p.comboPSValues_);
    EXPECT_EQ(copy->lowHpEmissiveColor_, p.lowHpEmissiveColor_);
    EXPECT_EQ(copy->maxHpEmissiveColor_, p.maxHpEmissiveColor_);
    EXPECT_EQ(copy->camera_.Get(), camera_);
    EXPECT_EQ(copy->playerAnimator_.Get(), animator_);
    EXPECT_EQ(copy->light_.Get(), light_);
    EXPECT_EQ(copy->animatorRenderer_.Get(), renderer_);
    EXPECT_EQ(copy->soundPlayer_.Get(), sound_);
    EXPECT_EQ(copy->barSprite_.Get(), &target_->transform_);
    // The test leaves this reference alone in the source, so it has to be unset in the clone as
    // well.
    EXPECT_FALSE(copy->playerCharacter_.IsSet());
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        EXPECT_EQ(copy->attacksDamage_[i], p.attacksDamage_[i]);
        EXPECT_EQ(copy->hitTimes_[i], p.hitTimes_[i]);
        EXPECT_EQ(copy->comboCharge_[i], p.comboCharge_[i]);
        EXPECT_EQ(copy->hitDelayTimers_[i], p.hitDelayTimers_[i]);
        EXPECT_EQ(copy->hitboxLiveTime_[i], p.hitboxLiveTime_[i]);
        EXPECT_EQ(copy->hitboxActive_[i], p.hitboxActive_[i]);
        EXPECT_EQ(copy->hitboxLive_[i], p.hitboxLive_[i]);
        EXPECT_EQ(copy->HandTrailObjNames(i), p.HandTrailObjNames(i));
        EXPECT_EQ(copy->handTrailNames_[i], p.handTrailNames_[i]);
        ASSERT_EQ(copy->handTrails_[i].size(), 1u);
        EXPECT_EQ(copy->handTrails_[i][0].Get(), trail_);
        EXPECT_EQ(copy->hitboxes_[i].Get(), other_);
        EXPECT_EQ(copy->attackEffectPrefabNames_[i], p.attackEffectPrefabNames_[i]);
    }
    // Comes on top of the member lists: it also compares stored properties that no list above
    // names.
    EXPECT_EQ(Stored(*copy), Stored(p));

    // The watched references of the copy let go of a destroyed target, as the source's do.
    GameObject::Destroy(other_);
    // A reference that kept a raw pointer would now return the address of a destroyed object,
    // while these have to return null. The three checks on the clone take a single reference, an
    // element of an array and a reference that is normally filled during play. The source is
    // checked as well, to show that copying did not take its own watch away.
    EXPECT_EQ(copy->player_.Get(), nullptr);
    EXPECT_EQ(copy->hitboxes_[3].Get(), nullptr);
    EXPECT_EQ(copy->recoveryEffect_.Get(), nullptr);
    EXPECT_EQ(p.player_.Get(), nullptr);
    // The clone has no owner, so destroying the objects in TearDown would not reach it and the
    // test has to give it back to the pool.
    MemoryPool::Delete(cloned);
}

TEST_F(CharacterCopyTest, ACopiedPlayerEqualsItsSourceInEveryMemberAndStaysSetUp) {
    // The puppet is put on other_ and the player on target_, so the player's puppet_ reference
    // crosses from one object to another.
    auto *puppet = other_->AddComponent<PlayerPuppet>();
    auto *player = target_->AddComponent<PlayerCharacter>();
    PlayerCharacter &p = *player;
    SetBase(p);
    // These lists work as in the puppet test: they write the source first and are then read again
    // to compare the clone.
    const Members<PlayerCharacter, float> floats = {
        &PlayerCharacter::yoffset,
        &PlayerCharacter::backoffset,
        &PlayerCharacter::mouseTurnStep_,
        &PlayerCharacter::aliveStringGravity_,
        &PlayerCharacter::deadStringGravity_,
        &PlayerCharacter::segmentsPerUnitDist_,
        &PlayerCharacter::stringClampTimer_,
        &PlayerCharacter::damagedParticleEffectYOffset_,
        &PlayerCharacter::timeBetweenBlinks_,
        &PlayerCharacter::hpToStartBlinking_,
        &PlayerCharacter::emissiveLerpSpeed_,
        &PlayerCharacter::lightDamageThreshold_,
        &PlayerCharacter::slowMoTime_,
        &PlayerCharacter::slowMoTimer_,
        &PlayerCharacter::slowMoSpeed_,
        &PlayerCharacter::slowMoLerpInSpeed_,
        &PlayerCharacter::slowMoLerpOutSpeed_,
        &PlayerCharacter::deathSlowMoTime_,
        &PlayerCharacter::deathSlowMoSpeed_,
        &PlayerCharacter::deathSlowMoLerpInSpeed_,
        &PlayerCharacter::deathSlowMoLerpOutSpeed_,
        &PlayerCharacter::radiusToRegenPuppetHealth_,
        &PlayerCharacter::regenRadiusSq_,
        &PlayerCharacter::regenHealthRate_,
        &PlayerCharacter::reviveRateFactor_,
        &PlayerCharacter::loseHealthRate_,
        &PlayerCharacter::regenHealthTime_,
        &PlayerCharacter::regenTimer_,
        &PlayerCharacter::loseHealthTime_,
        &PlayerCharacter::loseTimer_,
        &PlayerCharacter::minTimeToRevivePuppet_,
        &PlayerCharacter::maxTimeToRevivePuppet_,
        &PlayerCharacter::increaseRateTime_,
        &PlayerCharacter::increasedRateTimer_,
        &PlayerCharacter::delayBetweenPulseTime_,
        &PlayerCharacter::pulseTimer_,
        &PlayerCharacter::normalTraverseSpeed_,
        &PlayerCharacter::fastTraverseSpeed_,
        &PlayerCharacter::lightAttackGruntChance_,
        &PlayerCharacter::heavyAttack1GruntChance_,
        &PlayerCharacter::heavyAttack2GruntChance_,
        &PlayerCharacter::dashAttackGruntChance_,
        &PlayerCharacter::mountedAttackGruntChance_,
        &PlayerCharacter::groanChance_,
        &PlayerCharacter::controllerSensitivity_,
        &PlayerCharacter::lookPitchDelta_,
    };
    const Members<PlayerCharacter, bool> bools = {
        &PlayerCharacter::inputLocked_,   &PlayerCharacter::pulledByPuppet_, &PlayerCharacter::riding_,
        &PlayerCharacter::jumpStarted_,   &PlayerCharacter::jumpRising_,     &PlayerCharacter::jumpFalling_,
        &PlayerCharacter::playerDead_,    &PlayerCharacter::pullingForward_, &PlayerCharacter::callingBack_,
        &PlayerCharacter::mountPending_,  &PlayerCharacter::slowCallback_,   &PlayerCharacter::deathFadeStarted_,
        &PlayerCharacter::cinematicLock_, &PlayerCharacter::initialised_,    &PlayerCharacter::godMode_,
        &PlayerCharacter::slowMoRampIn_,  &PlayerCharacter::slowMoHold_,     &PlayerCharacter::slowMoRampOut_,
        &PlayerCharacter::puppetDown_,    &PlayerCharacter::inRegenZone_,    &PlayerCharacter::increasedRate_,
        &PlayerCharacter::cursorShown_,   &PlayerCharacter::cursorCaptured_,
    };
    const Members<PlayerCharacter, std::string> strings = {
        &PlayerCharacter::lightDamagedParticleEffectName_, &PlayerCharacter::heavyDamagedParticleEffectName_,
        &PlayerCharacter::mountingEffectPrefabName_,       &PlayerCharacter::regenZoneParticlePrefabName_,
        &PlayerCharacter::regenZoneActivePrefabName_,      &PlayerCharacter::regenZoneActiveClickPrefabName_,
        &PlayerCharacter::regenZoneInactivePrefabName_,    &PlayerCharacter::regenZoneIncreasedRatePrefabName_,
        &PlayerCharacter::pulseEffectPrefabName_,          &PlayerCharacter::fastPulseEffectPrefabName_,
    };
    const Members<PlayerCharacter, std::uint32_t> counts = {
        &PlayerCharacter::minStringSegments_,        &PlayerCharacter::lastFootstep_,
        &PlayerCharacter::numOfFootstepSounds_,      &PlayerCharacter::maxNumOfPulseEffects_,
        &PlayerCharacter::maxNumOfFastPulseEffects_,
    };
    // NUM_STEPS_PI is written like a constant but is an ordinary member that can be assigned and
    // differ between instances, so the clone has to carry it too.
    const Members<PlayerCharacter, std::int32_t> ints = {
        &PlayerCharacter::NUM_STEPS_PI, &PlayerCharacter::cursorAnchorX_, &PlayerCharacter::cursorAnchorY_};
    const Members<PlayerCharacter, std::vector<ObjectRef<Component>>> componentLists = {
        &PlayerCharacter::stringManagers_,         &PlayerCharacter::stringLines_,
        &PlayerCharacter::regenPermParticles_,     &PlayerCharacter::regenActiveParticles_,
        &PlayerCharacter::regenInactiveParticles_, &PlayerCharacter::regenIncreasedParticles_,
    };
    const Members<PlayerCharacter, ObjectRef<Transform>> transforms = {
        &PlayerCharacter::regenPermInstance_,
        &PlayerCharacter::regenActiveInstance_,
        &PlayerCharacter::regenInactiveInstance_,
        &PlayerCharacter::regenIncreasedInstance_,
    };

    float value = 2.0f;
    for (auto member : floats) {
        // Starts at 2.25 for yoffset and 2.5 for backoffset and rises by a quarter, which floats
        // hold exactly, so equality can be tested directly.
        p.*member = (value += 0.25f);
    }
    for (auto member : bools) {
        // The list includes initialised_, so this also marks the source as set up without running
        // its setup.
        p.*member = !(p.*member);
    }
    int index = 0;
    for (auto member : strings) {
        p.*member = "name " + std::to_string(index++);
    }
    for (auto member : counts) {
        // The ten strings above used 0 to 9, so index is 10 here and the five counts become 110 to
        // 114.
        p.*member = 100u + static_cast<std::uint32_t>(index++);
    }
    for (auto member : ints) {
        // With index now at 15, the three signed members get -65, -66 and -67. Negative values
        // also show that the sign survives the copy.
        p.*member = -50 - index++;
    }
    for (auto member : componentLists) {
        p.*member = {RefTo<Component>(light_), RefTo<Component>(body_)};
    }
    for (auto member : transforms) {
        p.*member = ObjectRef<Transform>(other_->uid_, other_->GetName(), other_->uid_);
    }
    p.lowHpEmissiveColor_ = Color(0.25f, 0, 0, 1);
    p.maxHpEmissiveColor_ = Color(0, 0, 0.75f, 1);
    p.puppetDownPosition_ = Vector3D(4, 5, 6);
    p.camera_ = RefTo<VulkanCamera>(camera_);
    // Written out instead of using RefTo, because that helper names target_ as the owner and this
    // component belongs to other_.
    p.puppet_ = ObjectRef<PlayerPuppet>(puppet->uid_, puppet->GetName(), other_->uid_);
    p.capsule_ = RefTo<CapsuleCollider>(capsule_);
    p.animatorRenderer_ = RefTo<VulkanRenderer>(renderer_);
    p.light_ = RefTo<PointLight>(light_);
    p.soundPlayer_ = RefTo<SoundPlayer>(sound_);
    p.regenZone_ = WatchOther();
    // Two entries here and one in the fast list, so the size checks would notice if the clone had
    // the two lists exchanged.
    p.pulseEffects_ = {WatchOther(), WatchOther()};
    p.fastPulseEffects_ = {WatchOther()};
    // The flip gives true only if a newly added player starts with initialised_ false. If that
    // starting value ever changed, the later check on the clone would prove nothing, so the test
    // stops here instead.
    ASSERT_TRUE(p.initialised_);

    Component *cloned = p.Clone();
    ASSERT_NE(cloned, nullptr);
    auto *copy = dynamic_cast<PlayerCharacter *>(cloned);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "a clone belongs to no object";
    EXPECT_EQ(copy->typeName_, "class PlayerCharacter");
    ExpectBase(*copy, p);
    for (auto member : floats) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : bools) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    EXPECT_TRUE(copy->initialised_) << "a copy of a set-up player never sets up again";
    for (auto member : strings) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : counts) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : ints) {
        EXPECT_EQ(copy->*member, p.*member);
    }
    for (auto member : componentLists) {
        ASSERT_EQ((copy->*member).size(), 2u);
        EXPECT_EQ((copy->*member)[0].Get(), light_);
        EXPECT_EQ((copy->*member)[1].Get(), body_);
    }
    for (auto member : transforms) {
        EXPECT_EQ((copy->*member).Get(), &other_->transform_);
    }
    EXPECT_EQ(copy->lowHpEmissiveColor_, p.lowHpEmissiveColor_);
    EXPECT_EQ(copy->maxHpEmissiveColor_, p.maxHpEmissiveColor_);
    EXPECT_EQ(copy->puppetDownPosition_, p.puppetDownPosition_);
    EXPECT_EQ(copy->camera_.Get(), camera_);
    // Resolves to the component itself on the other object, not merely to the object that holds
    // it.
    EXPECT_EQ(copy->puppet_.Get(), puppet);
    EXPECT_EQ(copy->capsule_.Get(), capsule_);
    EXPECT_EQ(copy->animatorRenderer_.Get(), renderer_);
    EXPECT_EQ(copy->light_.Get(), light_);
    EXPECT_EQ(copy->soundPlayer_.Get(), sound_);
    EXPECT_EQ(copy->regenZone_.Get(), other_);
    ASSERT_EQ(copy->pulseEffects_.size(), 2u);
    ASSERT_EQ(copy->fastPulseEffects_.size(), 1u);
    EXPECT_EQ(copy->pulseEffects_[1].Get(), other_);
    EXPECT_EQ(Stored(*copy), Stored(p));

    // A copy outlives its source; its watched references let go of a destroyed target.
    GameObject *puppetObject = other_;
    // The object goes to a local pointer and other_ is cleared before the destruction, so that
    // TearDown does not try to destroy it again.
    other_ = nullptr;
    GameObject::Destroy(puppetObject);
    EXPECT_EQ(copy->regenZone_.Get(), nullptr);
    EXPECT_EQ(copy->pulseEffects_[0].Get(), nullptr);
    EXPECT_EQ(copy->fastPulseEffects_[0].Get(), nullptr);
    // As in the puppet test, nobody owns the clone, so it is given back to the pool by hand.
    MemoryPool::Delete(cloned);
}

// --- A character without a body ----------------------------------------------------------------------------------

class CharacterWithoutBody : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style the child does not simply go on from a fork. It starts the test program
        // again and runs this test from the beginning, SetUp included.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Environment variables pass to the child, members of the fixture do not. The parent finds
        // the variable unset, makes a temporary directory and publishes its path. The child finds
        // it set and takes that path over. If the child made a directory of its own, the parent
        // would look for the report in the wrong place.
        if (const char *inherited = std::getenv("LUMENWICK_CHARACTER_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_.emplace();
            root_ = dir_->Path().string();
            setenv("LUMENWICK_CHARACTER_TEST_DIR", root_.c_str(), 1);
        }
        // Runs in both processes, so the save folder created in the child lies below the same root
        // the parent reads from.
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
    }
    // Reached only in the parent, because the child ends inside the statement. If the directory
    // variable stayed set, a later SetUp in this process would take it for an inherited one and
    // reuse the old directory.
    void TearDown() override {
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_CHARACTER_TEST_DIR");
    }
    // Stays empty in the child, so the parent alone owns the directory.
    std::optional<testing_support::TempDir> dir_;
    std::string root_;
};

TEST_F(CharacterWithoutBody, EndsTheProcessWithTheCriticalReportAtItsFixedPlace) {
    // The object gets a GameCharacter but no RigidBody, and OnInit is expected to end the process
    // with the error log's exit status. Should OnInit return, the exit with 99 ends the child at
    // once, so it cannot run on into the rest of the test.
    EXPECT_EXIT(
        {
            platform::headless::Reset();
            SaveFolder::Create();
            MemoryPool::AddPage(0x10000);
            GameObject *object = MemoryPool::New<GameObject>("Bodiless", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
            GameCharacter *character = object->AddComponent<GameCharacter>();
            character->OnInit();
            std::exit(99); // not reached
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    // The parent reads the report after the child has ended. Memory is not shared between the two,
    // so the file is the only way the text can reach this check.
    const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
    // The whole report is compared byte for byte, including the \r\n line ends and the stated
    // location. Any change to the wording of the report, to the checked expression or to the place
    // it names has to be made here too.
    EXPECT_EQ(report, "Critical error evaluating (expression evaluated to false): \r\n"
                      "body != nullptr\r\n"
                      "\r\n"
                      "The event occured at \r\n"
                      "EngineLib/GameSystems/Characters/GameCharacter\r\n"
                      "at line 42\r\n"
                      "\r\n"
                      "Additional information provided: GameCharacter no rigidbody component.\r\n");
}

} // namespace
