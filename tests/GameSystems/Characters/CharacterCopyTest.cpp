// Copies of the player and the puppet: each part a character owns, and the character's own members, equal their
// source's, run-time state included; references resolve at once to the source's targets; copied game-object
// references stop resolving with their target; Clone hands out an unattached copy. Also the end of the process when a
// character has no body.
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

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Member lists by type, for setting and comparing many members at once.
template <class C, class T> using Members = std::vector<T C::*>;

// The members of one part (or of a character's own data) by type. Fill sets each to a value other than its default;
// ExpectCopied finds each equal in the copy, so a member that a copy loses fails by name of its part.
template <class P> struct PartFields {
    // Used twice: Fill puts it at the front of generated strings, and ExpectCopied hands it to
    // SCOPED_TRACE, so a failure inside the shared loops still says which part it concerns.
    const char *part = "";
    // A list left out of a table stays empty and its loops in Fill and ExpectCopied do nothing, so
    // a new member is tested only once its pointer is added to the right table.
    Members<P, float> floats{};
    Members<P, bool> bools{};
    Members<P, std::string> strings{};
    Members<P, std::uint32_t> counts{};
    Members<P, std::int32_t> ints{};
    Members<P, Vector3D> vectors{};
    Members<P, std::vector<PuppetHitEntry>> hitLists{};
    Members<P, ObjectRef<GameObject>> objects{};
    Members<P, std::vector<ObjectRef<GameObject>>> objectLists{};
    Members<P, ObjectRef<Component>> components{};
    Members<P, std::vector<ObjectRef<Component>>> componentLists{};
    Members<P, std::vector<ObjectRef<ParticleSystem>>> particleLists{};
    Members<P, ObjectRef<Transform>> transforms{};
    // The row lists hold pointers to whole arrays of exactly kAttackCount elements; an array
    // member of another length does not convert to this type and fails to compile.
    Members<P, float[PlayerPuppet::kAttackCount]> floatRows{};
    Members<P, bool[PlayerPuppet::kAttackCount]> boolRows{};
    Members<P, std::string[PlayerPuppet::kAttackCount]> stringRows{};
    Members<P, ObjectRef<GameObject>[PlayerPuppet::kAttackCount]> objectRows {};
};

// Holds one object with a component of each kind the characters refer to, a second object to be
// destroyed during a test, and the Fill and ExpectCopied pair that both copy tests drive with the
// same tables. The reference targets are real components, so a copied reference can be judged by
// the pointer it resolves to and not just by its stored ids.
class CharacterCopyTest : public testing_support::ObjectWorld {
protected:
    // The base set-up runs first because Make and AddComponent need the world it prepares. The
    // character under test is not added here; each test adds its own once these targets exist.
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
        // Two separate particle systems let a filled list hold two different targets, so entries
        // that swap places in a copy are noticed.
        particles_ = target_->AddComponent<ParticleSystem>();
        otherParticles_ = target_->AddComponent<ParticleSystem>();
        trail_ = target_->AddComponent<TrailRenderer>();
    }
    void TearDown() override {
        // Runs before the base tear-down, since both objects live in the world that it takes down.
        GameObject::Destroy(target_);
        // Both copy tests destroy this object themselves and set the pointer to null; without the
        // check it would be destroyed a second time.
        if (other_ != nullptr) {
            GameObject::Destroy(other_);
        }
        ObjectWorld::TearDown();
    }

    // A component reference to one of the target's components.
    template <class T> ObjectRef<T> RefTo(Component *component) {
        // The reference is built from ids and a name, with no pointer handed over, so Get has to
        // find the component. The third argument is the uid of the object that holds it, here
        // target_, which makes this helper wrong for components on other_.
        return ObjectRef<T>(component->uid_, component->GetName(), target_->uid_);
    }
    // References made here name other_, the object the tests destroy part-way, so their Get can be
    // checked both before and after the target is gone.
    ObjectRef<GameObject> WatchOther() { return ObjectRef<GameObject>(other_->uid_, other_->GetName()); }
    // The object's own uid stands in both id places, so the transform is found through the object
    // that carries it and needs no component uid.
    ObjectRef<Transform> OthersTransform() {
        return ObjectRef<Transform>(other_->uid_, other_->GetName(), other_->uid_);
    }

    // Every listed member of the part at a value of its own, none at its default.
    template <class P> void Fill(P &p, const PartFields<P> &f) {
        // value_ runs on across members and across calls, so two floats do not share a value and a
        // copy that mixes them up fails. In the puppet test the nine SlowMotion floats get 1.5 to
        // 5.5 in steps of 0.5, and HealthGlow goes on with 6.0.
        for (auto member : f.floats) {
            p.*member = (value_ += 0.5f);
        }
        // Flipping gives a value unlike the current one without knowing the default. It also means
        // a member must be listed once and its part filled once: a second flip would restore the
        // default and hide a lost copy.
        for (auto member : f.bools) {
            p.*member = !(p.*member);
        }
        // The part name and the running index make each text unique. In the puppet test the first
        // one is "PuppetTether text 1", as the parts filled before it have no strings.
        for (auto member : f.strings) {
            p.*member = std::string(f.part) + " text " + std::to_string(++index_);
        }
        // The same index serves strings, counts, ints and hit lists. In the puppet test
        // PuppetDash's string takes index 3, so its count becomes 104.
        for (auto member : f.counts) {
            p.*member = 100u + static_cast<std::uint32_t>(++index_);
        }
        // Negative values show that the sign survives as well. In the player test the two cursor
        // anchors become -51 and -52.
        for (auto member : f.ints) {
            p.*member = -50 - ++index_;
        }
        // The three components differ, so swapped or dropped axes are caught. In the puppet test
        // value_ stands at 18.0 after PuppetTether's floats, giving (18, -18, 36), and then moves
        // on to 19.0 for the next part.
        for (auto member : f.vectors) {
            p.*member = Vector3D(value_, -value_, 2 * value_);
            value_ += 1.0f;
        }
        // One entry is enough to tell a copied list from an empty one, and its number comes from
        // the running index, so the lists of different parts differ.
        for (auto member : f.hitLists) {
            p.*member = {PuppetHitEntry{static_cast<std::uint64_t>(++index_), 0.0f}};
        }
        // All of these point at other_, so destroying that one object must make every one of them
        // resolve to null.
        for (auto member : f.objects) {
            p.*member = WatchOther();
        }
        // Two entries let the later size comparison catch a copy that keeps only the first.
        for (auto member : f.objectLists) {
            p.*member = {WatchOther(), WatchOther()};
        }
        for (auto member : f.components) {
            p.*member = RefTo<Component>(body_);
        }
        // The entries name different components in a fixed order; ExpectCopied compares index by
        // index, so a reordered copy fails.
        for (auto member : f.componentLists) {
            p.*member = {RefTo<Component>(light_), RefTo<Component>(body_)};
        }
        for (auto member : f.particleLists) {
            p.*member = {RefTo<ParticleSystem>(particles_), RefTo<ParticleSystem>(otherParticles_)};
        }
        for (auto member : f.transforms) {
            p.*member = OthersTransform();
        }
        // C++ cannot assign whole arrays, so the rows are filled slot by slot. The slot loop is
        // the outer one, so every listed array gets its slot 0 before any gets its slot 1.
        for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
            // The brackets around p.*member in the body are required, because [i] binds more
            // tightly than .* and would otherwise index the member pointer.
            for (auto member : f.floatRows) {
                (p.*member)[i] = (value_ += 0.25f);
            }
            // These are set outright and not flipped: slot 0 is true, slot 1 false, slot 2 true. A
            // copy that repeats one slot over the whole row does not match.
            for (auto member : f.boolRows) {
                (p.*member)[i] = i % 2 == 0;
            }
            for (auto member : f.stringRows) {
                (p.*member)[i] = "row " + std::to_string(++index_);
            }
            for (auto member : f.objectRows) {
                (p.*member)[i] = WatchOther();
            }
        }
    }
    // Every listed member of the copy's part equals the source's; references resolve to the source's targets.
    template <class P> void ExpectCopied(const P &copy, const P &source, const PartFields<P> &f) {
        // The trace lasts until the function returns, so it covers every expectation below,
        // including those inside the loops.
        SCOPED_TRACE(f.part);
        // Equality alone is not enough, as two references that both fail to resolve would compare
        // equal; the null check turns that case into a failure. The parameters are non-const
        // because Get changes the reference.
        auto same = [](auto &a, auto &b) { return a.Get() == b.Get() && a.Get() != nullptr; };
        auto sameLists = [&same](auto &a, auto &b) {
            // An empty pair counts as a failure, since Fill puts two entries in each list and
            // nothing would have been compared. Checking the sizes first also keeps b[i] in range.
            bool equal = a.size() == b.size() && !a.empty();
            // The loop condition tests equal as well, so it stops at the first differing pair and
            // a later match cannot overwrite the result.
            for (std::size_t i = 0; equal && i < a.size(); ++i) {
                equal = same(a[i], b[i]);
            }
            return equal;
        };
        // The values went through no arithmetic after Fill, so exact comparison is right for
        // floats. EXPECT is used and not ASSERT, so one lost member does not hide the others.
        for (auto member : f.floats) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.bools) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.strings) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.counts) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.ints) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.vectors) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        for (auto member : f.hitLists) {
            EXPECT_EQ(copy.*member, source.*member);
        }
        // The references are read through mutable copies: a lookup caches what it finds.
        P &c = const_cast<P &>(copy);
        // Casting const away is well defined here, since both tests pass objects that were not
        // created const.
        P &s = const_cast<P &>(source);
        // These compare what the references point to and not the references themselves, which also
        // shows that the copy can look up its targets while it has no owner.
        for (auto member : f.objects) {
            EXPECT_TRUE(same(c.*member, s.*member));
        }
        for (auto member : f.objectLists) {
            EXPECT_TRUE(sameLists(c.*member, s.*member));
        }
        for (auto member : f.components) {
            EXPECT_TRUE(same(c.*member, s.*member));
        }
        for (auto member : f.componentLists) {
            EXPECT_TRUE(sameLists(c.*member, s.*member));
        }
        for (auto member : f.particleLists) {
            EXPECT_TRUE(sameLists(c.*member, s.*member));
        }
        for (auto member : f.transforms) {
            EXPECT_TRUE(same(c.*member, s.*member));
        }
        // The rows are compared slot by slot, because comparing two array members directly would
        // compare their addresses, which differ between copy and source.
        for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
            for (auto member : f.floatRows) {
                EXPECT_EQ((copy.*member)[i], (source.*member)[i]);
            }
            for (auto member : f.boolRows) {
                EXPECT_EQ((copy.*member)[i], (source.*member)[i]);
            }
            for (auto member : f.stringRows) {
                EXPECT_EQ((copy.*member)[i], (source.*member)[i]);
            }
            for (auto member : f.objectRows) {
                EXPECT_TRUE(same((c.*member)[i], (s.*member)[i]));
            }
        }
    }

    // Run-time state of the character base.
    void SetBase(GameCharacter &c) {
        // The base members are set by hand, with seven float values that all differ, so two
        // crossed members cannot pass. The mix of negative health and a dead flag need not make
        // sense in play: no game logic runs between this and Clone.
        c.moveForce_ = 1.5f;
        c.jumpForce_ = 2.5f;
        c.grounded_ = false;
        c.rotateSpeed_ = 0.75f;
        c.maxHp_ = 9.0f;
        c.currHp_ = -3.0f;
        c.isDead_ = true;
        c.flinchTimer_ = 0.125f;
        c.knockBackTimer_ = 0.375f;
        // The two references share a type but name different components, so a copy that exchanges
        // them is caught.
        c.rigidBody_ = RefTo<Component>(body_);
        c.animator_ = RefTo<Component>(animator_);
    }
    static void ExpectBase(GameCharacter &copy, GameCharacter &source) {
        // Takes both characters as non-const because the reference checks at the end call Get.
        // Derived characters are passed through their GameCharacter base, so one function serves
        // puppet and player.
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
        // The equality above would also hold for two unresolved references, so this line is what
        // proves that the body was found.
        EXPECT_NE(copy.rigidBody_.Get(), nullptr);
        EXPECT_EQ(copy.animator_.Get(), source.animator_.Get());
        EXPECT_NE(copy.animator_.Get(), nullptr);
    }
    // Every stored value as the files write it, to compare the tunables of two components.
    static std::vector<std::string> Stored(const Component &component) {
        // Each property becomes one "path=value" line in the order it is visited, so comparing two
        // results checks paths, values and order together. It reads through the property table and
        // not through the member tables, and so also covers stored properties that no table lists.
        std::vector<std::string> lines;
        component.ForEachProperty([&lines](std::string_view path, property::value &&v, const property::table &,
                                           std::uint64_t, property::flags::type) {
            std::string text;
            // Going through the serializer's formatter lets values of every type be compared as
            // text, without a case for each type here.
            Serializer::FormatValue(v, text);
            lines.push_back(std::string(path) + "=" + text);
        });
        return lines;
    }

    // Last float handed out by Fill; the vectors use it too. It is not reset between parts, and
    // each test starts again from 1.0 because GoogleTest builds a new fixture object per test.
    float value_ = 1.0f;
    // Raised before each use, so the first number handed out is 1 and zero is not used.
    int index_ = 0;
    // Carries the components that the references name, and the character under test. It has to
    // stay alive until TearDown, since the checks compare against its components.
    GameObject *target_ = nullptr;
    // Target of the watched references. A test that destroys it must set this to null, which
    // TearDown relies on.
    GameObject *other_ = nullptr;
    // This and the component pointers below only observe: the components were added to target_,
    // and the fixture does not delete them itself.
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

// --- The puppet's parts ------------------------------------------------------------------------------------------

const PartFields<SlowMotion> kSlowMotion{
    .part = "SlowMotion",
    .floats = {&SlowMotion::slowMoTime_, &SlowMotion::slowMoTimer_, &SlowMotion::slowMoSpeed_,
               &SlowMotion::slowMoLerpInSpeed_, &SlowMotion::slowMoLerpOutSpeed_, &SlowMotion::deathSlowMoTime_,
               &SlowMotion::deathSlowMoSpeed_, &SlowMotion::deathSlowMoLerpInSpeed_,
               &SlowMotion::deathSlowMoLerpOutSpeed_},
    .bools = {&SlowMotion::slowMoRampIn_, &SlowMotion::slowMoHold_, &SlowMotion::slowMoRampOut_},
};
// Used by both tests, as puppet and player each have this part. Its two emissive colours have no
// list in PartFields, so each test sets and compares them by hand.
const PartFields<HealthGlow> kHealthGlow{
    .part = "HealthGlow",
    .floats = {&HealthGlow::timeBetweenBlinks_, &HealthGlow::hpToStartBlinking_, &HealthGlow::emissiveLerpSpeed_},
};
// The part's moveInput_ is a structure with no matching list and is handled in the puppet test
// itself.
const PartFields<PuppetMovement> kPuppetMovement{
    .part = "PuppetMovement",
    .floats = {&PuppetMovement::followSpeed_, &PuppetMovement::undeployedSpeed_, &PuppetMovement::heightOffset_,
               &PuppetMovement::distanceOffsetToLookInfront_},
};
// Designated initialisers must follow the order in which PartFields declares its lists, here
// floats, bools, strings, vectors, hitLists, objects; another order does not compile.
const PartFields<PuppetTether> kPuppetTether{
    .part = "PuppetTether",
    .floats = {&PuppetTether::minDistFromPlayer_, &PuppetTether::maxDistFromPlayer_, &PuppetTether::distToPlayer_,
               &PuppetTether::minTetherDistDuringRegen_, &PuppetTether::tetherLength_, &PuppetTether::returnSpeed_,
               &PuppetTether::sendOutWait_, &PuppetTether::attackHoldTimer_, &PuppetTether::pullBackWait_,
               &PuppetTether::callbackHoldTimer_, &PuppetTether::callbackExplosionDamage_,
               &PuppetTether::callbackExplosionRatio_, &PuppetTether::callbackExplosionHealing_,
               &PuppetTether::callbackExplosionTime_, &PuppetTether::callbackExplosionTimer_,
               &PuppetTether::callbackInwardForce_, &PuppetTether::callbackUpwardForce_,
               &PuppetTether::callbackKnockbackDuration_},
    .bools = {&PuppetTether::isDeployed_, &PuppetTether::sendOutCharged_, &PuppetTether::isPullingBack_,
              &PuppetTether::callbackHeld_, &PuppetTether::calledBack_, &PuppetTether::warpedBack_,
              &PuppetTether::sendOutAllowed_},
    .strings = {&PuppetTether::callbackExplosionPrefabName_},
    .vectors = {&PuppetTether::callbackExplosionPos_},
    .hitLists = {&PuppetTether::callbackHitList_},
    .objects = {&PuppetTether::callbackExplosion_},
};
// dashHitUids_ is missing here because no list fits its type; the puppet test fills it with two
// ids and compares it directly.
const PartFields<PuppetDash> kPuppetDash{
    .part = "PuppetDash",
    .floats = {&PuppetDash::dashSpeed_, &PuppetDash::distToNotKnockEnemies_, &PuppetDash::dashingKnockbackDamage_,
               &PuppetDash::dashingForwardForce_, &PuppetDash::dashingUpwardForce_, &PuppetDash::dashingOutwardForce_,
               &PuppetDash::dashingKnockbackDuration_},
    .bools = {&PuppetDash::isDashing_, &PuppetDash::dashAttackPending_, &PuppetDash::dashKnockback_},
    .strings = {&PuppetDash::dashPSPrefabName_},
    .counts = {&PuppetDash::numOfDashSpots_},
};
// Timers and state flags such as pullingPlayer_ stand beside the tuning values on purpose: a copy
// made in mid-action has to carry on from the same point.
const PartFields<PuppetPull> kPuppetPull{
    .part = "PuppetPull",
    .floats = {&PuppetPull::pullPlayerSpeed_,
               &PuppetPull::playerMaxXZSpeed_,
               &PuppetPull::playerFriction_,
               &PuppetPull::pullPlayerExplosionDamage_,
               &PuppetPull::pullPlayerExplosionRatio_,
               &PuppetPull::pullPlayerExplosionTime_,
               &PuppetPull::pullPlayerExplosionTimer_,
               &PuppetPull::pullPlayerExplosionRequiredGauge_,
               &PuppetPull::pullPlayerUpwardForce_,
               &PuppetPull::pullPlayerOutwardForce_,
               &PuppetPull::pullPlayerKnockbackDuration_,
               &PuppetPull::pullPlayerScreenShakeDuration_,
               &PuppetPull::pullPlayerScreenShakeIntensity_,
               &PuppetPull::pullSlowMoTime_,
               &PuppetPull::pullSlowMoSpeed_,
               &PuppetPull::pullSlowMoLerpInSpeed_,
               &PuppetPull::pullSlowMoLerpOutSpeed_,
               &PuppetPull::distToStartPullSlowMo_,
               &PuppetPull::hi5poseTime_,
               &PuppetPull::hi5PoseTimer_,
               &PuppetPull::camYOffsetInHi5Pose_,
               &PuppetPull::hi5poseRotLerpInSpeed_,
               &PuppetPull::hi5poseRotLerpOutSpeed_},
    .bools = {&PuppetPull::pullingPlayer_, &PuppetPull::pullSlowMoStarted_, &PuppetPull::inHi5Pose_},
    .strings = {&PuppetPull::nameOfObjToPullTo_, &PuppetPull::pullPlayerExplosionPrefabName_,
                &PuppetPull::hi5TouchEffectPrefabName_},
    .vectors = {&PuppetPull::pullPlayerExplosionPos_},
    .hitLists = {&PuppetPull::pullPlayerHitList_},
    .objects = {&PuppetPull::pullPlayerExplosion_},
};
// The one table that uses the row lists, for arrays with a slot per attack. Those members have to
// be in a row list, since a plain float or bool list cannot hold a pointer to an array.
const PartFields<PuppetAttacks> kPuppetAttacks{
    .part = "PuppetAttacks",
    .floats = {&PuppetAttacks::originalCancelDelayTime_,
               &PuppetAttacks::cancelDelayTimer_,
               &PuppetAttacks::mountedAttackLightDamage_,
               &PuppetAttacks::mountedAttackHeavyDamage_,
               &PuppetAttacks::heavySlamTime_,
               &PuppetAttacks::heavySlamTimer_,
               &PuppetAttacks::mountedSlamTime_,
               &PuppetAttacks::mountedSlamTimer_,
               &PuppetAttacks::heavyAttackSlamDownSpeed_,
               &PuppetAttacks::mountedAttackSlamDownSpeed_,
               &PuppetAttacks::mountedAttackUpwardForce_,
               &PuppetAttacks::mountedAttackOutwardForce_,
               &PuppetAttacks::heavyAttack1UpwardForce_,
               &PuppetAttacks::heavyAttack2UpwardForce_,
               &PuppetAttacks::heavyAttack2OutwardForce_,
               &PuppetAttacks::lightAttackUpwardForce_,
               &PuppetAttacks::lightAttackOutwardForce_,
               &PuppetAttacks::killingBlowUpwardForce_,
               &PuppetAttacks::killingBlowOutwardForce_,
               &PuppetAttacks::outwardVecRotationL1_,
               &PuppetAttacks::outwardVecRotationL2_,
               &PuppetAttacks::outwardVecRotationL3_,
               &PuppetAttacks::outwardVecRotationL4_,
               &PuppetAttacks::mountedAttackKnockbackDuration_,
               &PuppetAttacks::heavyAttackKnockbackDuration_,
               &PuppetAttacks::lightAttackKnockbackDuration_,
               &PuppetAttacks::mountedAttackScreenShakeDuration_,
               &PuppetAttacks::mountedAttackScreenShakeIntensity_,
               &PuppetAttacks::heavyAttackScreenShakeDuration_,
               &PuppetAttacks::heavyAttackScreenShakeIntensity_,
               &PuppetAttacks::comboGauge_,
               &PuppetAttacks::gaugeRatio_,
               &PuppetAttacks::minSwipePitch_,
               &PuppetAttacks::maxSwipePitch_},
    .bools = {&PuppetAttacks::attackHeld_, &PuppetAttacks::heavySlamDone_, &PuppetAttacks::mountedSlamDone_},
    .strings = {&PuppetAttacks::heavyAttackSlamPSPrefabName_, &PuppetAttacks::mountedAttackSlamPSPrefabName_,
                &PuppetAttacks::lightAttack1EffectPrefabName_, &PuppetAttacks::lightAttack2EffectPrefabName_,
                &PuppetAttacks::lightAttack3EffectPrefabName_, &PuppetAttacks::lightAttack4EffectPrefabName_,
                &PuppetAttacks::heavyAttack1EffectPrefabName_, &PuppetAttacks::heavyAttack2EffectPrefabName_,
                &PuppetAttacks::dashAttackEffectPrefabName_, &PuppetAttacks::cancelAttackEffectPrefabName_},
    .hitLists = {&PuppetAttacks::attackHitList_},
    .floatRows = {&PuppetAttacks::attacksDamage_, &PuppetAttacks::hitTimes_, &PuppetAttacks::hitDelayTimers_,
                  &PuppetAttacks::hitboxLiveTime_, &PuppetAttacks::comboCharge_},
    .boolRows = {&PuppetAttacks::hitboxActive_, &PuppetAttacks::hitboxLive_},
    .stringRows = {&PuppetAttacks::attackEffectPrefabNames_},
    .objectRows = {&PuppetAttacks::hitboxes_},
};
// The explosion reference names other_ like the rest of the object references, so it must resolve
// in the copy while that object still exists.
const PartFields<PuppetRevive> kPuppetRevive{
    .part = "PuppetRevive",
    .floats = {&PuppetRevive::reviveExplosionDamage_, &PuppetRevive::reviveExplosionTime_,
               &PuppetRevive::reviveExplosionTimer_, &PuppetRevive::reviveExplosionUpwardForce_,
               &PuppetRevive::reviveExplosionOutwardForce_, &PuppetRevive::reviveExplosionKnockbackDuration_},
    .bools = {&PuppetRevive::justRevived_, &PuppetRevive::respawnRequested_},
    .strings = {&PuppetRevive::reviveExplosionPrefabName_},
    .vectors = {&PuppetRevive::reviveExplosionPos_},
    .hitLists = {&PuppetRevive::reviveHitList_},
    .objects = {&PuppetRevive::reviveExplosion_},
};
// The puppet's own members: its collaborators, marker, bar, light and effects.
const PartFields<PlayerPuppet> kPuppetOwn{
    .part = "PlayerPuppet",
    .floats = {&PlayerPuppet::inputLockOut_, &PlayerPuppet::indicatorDistance_, &PlayerPuppet::indicatorHeight_,
               &PlayerPuppet::indicatorMoveSpeed_, &PlayerPuppet::blinkTimer_, &PlayerPuppet::lightDamageThreshold_,
               &PlayerPuppet::damagedParticleEffectYOffset_, &PlayerPuppet::recoverySuckInParticleSpeed_,
               &PlayerPuppet::comboGaugeParticleEffectYOffset_},
    .bools = {&PlayerPuppet::cinematicLock_, &PlayerPuppet::godMode_, &PlayerPuppet::indicatorShown_,
              &PlayerPuppet::blinkRising_},
    .strings = {&PlayerPuppet::lightDamagedParticleEffectName_, &PlayerPuppet::heavyDamagedParticleEffectName_,
                &PlayerPuppet::deathPSPrefabName_, &PlayerPuppet::previousClipName_,
                &PlayerPuppet::recoveryEffectPrefabName_, &PlayerPuppet::nameOfObjToSuckParticlesTo_,
                &PlayerPuppet::chargingEffectPrefabName_, &PlayerPuppet::callbackLandingEffectPrefabName_,
                &PlayerPuppet::postRecoveryEffectPrefabName_, &PlayerPuppet::movingSmokeEffectPrefabName_,
                &PlayerPuppet::groundCrackEffectPrefabName_, &PlayerPuppet::comboGaugePSPrefabName_,
                &PlayerPuppet::objectToDelayName_, &PlayerPuppet::nameOfObjToAttachComboGaugePS_,
                &PlayerPuppet::pullForwardExplosionReadyEffectPrefabName_},
    .objects = {&PlayerPuppet::player_, &PlayerPuppet::indicator_, &PlayerPuppet::indicatorVisuals_,
                &PlayerPuppet::recoveryEffect_},
    .components = {&PlayerPuppet::cameraShake_, &PlayerPuppet::progressBar_, &PlayerPuppet::cameraPivot_,
                   &PlayerPuppet::screenFlash_},
    .particleLists = {&PlayerPuppet::recoveryParticles_, &PlayerPuppet::chargingEffects_,
                      &PlayerPuppet::movingSmokeEffects_, &PlayerPuppet::comboGaugeEffects_},
    .transforms = {&PlayerPuppet::barSprite_},
};

// --- The player's parts ------------------------------------------------------------------------------------------

const PartFields<PlayerCursor> kPlayerCursor{
    .part = "PlayerCursor",
    .bools = {&PlayerCursor::cursorShown_, &PlayerCursor::cursorCaptured_},
    .ints = {&PlayerCursor::cursorAnchorX_, &PlayerCursor::cursorAnchorY_},
};
// NUM_STEPS_PI is written like a constant but is an ordinary member that Fill can overwrite, so
// each copy has to carry its own value.
const PartFields<PlayerMovement> kPlayerMovement{
    .part = "PlayerMovement",
    .floats = {&PlayerMovement::mouseTurnStep_, &PlayerMovement::controllerSensitivity_,
               &PlayerMovement::lookPitchDelta_},
    .bools = {&PlayerMovement::inputLocked_, &PlayerMovement::jumpStarted_, &PlayerMovement::jumpRising_,
              &PlayerMovement::jumpFalling_},
    .counts = {&PlayerMovement::lastFootstep_, &PlayerMovement::numOfFootstepSounds_},
    .ints = {&PlayerMovement::NUM_STEPS_PI},
};
// The two component lists get a light and a body whatever the members are used for in play: the
// references are typed as plain Component, and only the identity of the target is checked.
const PartFields<PlayerTether> kPlayerTether{
    .part = "PlayerTether",
    .floats = {&PlayerTether::yoffset, &PlayerTether::backoffset, &PlayerTether::aliveStringGravity_,
               &PlayerTether::deadStringGravity_, &PlayerTether::segmentsPerUnitDist_,
               &PlayerTether::stringClampTimer_},
    .bools = {&PlayerTether::riding_, &PlayerTether::pulledByPuppet_, &PlayerTether::pullingForward_,
              &PlayerTether::callingBack_, &PlayerTether::mountPending_, &PlayerTether::slowCallback_},
    .strings = {&PlayerTether::mountingEffectPrefabName_},
    .counts = {&PlayerTether::minStringSegments_},
    .componentLists = {&PlayerTether::stringManagers_, &PlayerTether::stringLines_},
};
// Only floats are listed, so for this part all the other loops of Fill and ExpectCopied run over
// empty lists.
const PartFields<PlayerAttacks> kPlayerAttacks{
    .part = "PlayerAttacks",
    .floats = {&PlayerAttacks::lightAttackGruntChance_, &PlayerAttacks::heavyAttack1GruntChance_,
               &PlayerAttacks::heavyAttack2GruntChance_, &PlayerAttacks::dashAttackGruntChance_,
               &PlayerAttacks::mountedAttackGruntChance_, &PlayerAttacks::groanChance_},
};
// This is the only table with objectLists. Its entries and regenZone_ name other_, which lets the
// player test check at the end that references inside a list lapse just as single ones do.
const PartFields<PlayerRevive> kPlayerRevive{
    .part = "PlayerRevive",
    .floats = {&PlayerRevive::radiusToRegenPuppetHealth_, &PlayerRevive::regenRadiusSq_,
               &PlayerRevive::regenHealthRate_, &PlayerRevive::reviveRateFactor_, &PlayerRevive::loseHealthRate_,
               &PlayerRevive::regenHealthTime_, &PlayerRevive::regenTimer_, &PlayerRevive::loseHealthTime_,
               &PlayerRevive::loseTimer_, &PlayerRevive::minTimeToRevivePuppet_, &PlayerRevive::maxTimeToRevivePuppet_,
               &PlayerRevive::increaseRateTime_, &PlayerRevive::increasedRateTimer_,
               &PlayerRevive::delayBetweenPulseTime_, &PlayerRevive::pulseTimer_, &PlayerRevive::normalTraverseSpeed_,
               &PlayerRevive::fastTraverseSpeed_},
    .bools = {&PlayerRevive::puppetDown_, &PlayerRevive::inRegenZone_, &PlayerRevive::increasedRate_},
    .strings = {&PlayerRevive::regenZoneParticlePrefabName_, &PlayerRevive::regenZoneActivePrefabName_,
                &PlayerRevive::regenZoneActiveClickPrefabName_, &PlayerRevive::regenZoneInactivePrefabName_,
                &PlayerRevive::regenZoneIncreasedRatePrefabName_, &PlayerRevive::pulseEffectPrefabName_,
                &PlayerRevive::fastPulseEffectPrefabName_},
    .counts = {&PlayerRevive::maxNumOfPulseEffects_, &PlayerRevive::maxNumOfFastPulseEffects_},
    .vectors = {&PlayerRevive::puppetDownPosition_},
    .objects = {&PlayerRevive::regenZone_},
    .objectLists = {&PlayerRevive::pulseEffects_, &PlayerRevive::fastPulseEffects_},
    .componentLists = {&PlayerRevive::regenPermParticles_, &PlayerRevive::regenActiveParticles_,
                       &PlayerRevive::regenInactiveParticles_, &PlayerRevive::regenIncreasedParticles_},
    .transforms = {&PlayerRevive::regenPermInstance_, &PlayerRevive::regenActiveInstance_,
                   &PlayerRevive::regenInactiveInstance_, &PlayerRevive::regenIncreasedInstance_},
};
// The player's own members: his hurt effects and his death.
const PartFields<PlayerCharacter> kPlayerOwn{
    .part = "PlayerCharacter",
    .floats = {&PlayerCharacter::damagedParticleEffectYOffset_, &PlayerCharacter::lightDamageThreshold_},
    .bools = {&PlayerCharacter::playerDead_, &PlayerCharacter::deathFadeStarted_, &PlayerCharacter::cinematicLock_,
              &PlayerCharacter::godMode_},
    .strings = {&PlayerCharacter::lightDamagedParticleEffectName_, &PlayerCharacter::heavyDamagedParticleEffectName_},
};

// Gives every part of a puppet distinct values, clones it, compares part by part, and then
// destroys a shared target to see that the copy's references notice. Nothing updates the puppet in
// between, so any difference comes from the copying.
TEST_F(CharacterCopyTest, EachPartOfACopiedPuppetEqualsItsSource) {
    auto *puppet = target_->AddComponent<PlayerPuppet>();
    PlayerPuppet &p = *puppet;
    // The base part has no table; SetBase and ExpectBase form its own pair.
    SetBase(p);
    // The part type must be spelled out. Left to deduction, P would be PlayerPuppet from the first
    // argument and SlowMotion from the second, which does not compile; named, it converts the
    // puppet to its base.
    Fill<SlowMotion>(p, kSlowMotion);
    Fill<HealthGlow>(p, kHealthGlow);
    Fill<PuppetMovement>(p, kPuppetMovement);
    Fill<PuppetTether>(p, kPuppetTether);
    Fill<PuppetDash>(p, kPuppetDash);
    Fill<PuppetPull>(p, kPuppetPull);
    Fill<PuppetAttacks>(p, kPuppetAttacks);
    Fill<PuppetRevive>(p, kPuppetRevive);
    Fill<PlayerPuppet>(p, kPuppetOwn);
    // From here on come members whose types have no list in PartFields. The flags alternate
    // between true and false so that a shifted or partly copied input does not compare equal.
    p.moveInput_ = PuppetInput{Vector2D(0.5f, -0.25f), true, false, true, false, true};
    p.dashHitUids_ = {11, 12};
    p.comboPSValues_.scale = Vector2D(1, 2);
    p.comboPSValues_.maxColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
    p.comboPSValues_.maxAlpha = 0.6f;
    p.lowHpEmissiveColor_ = Color(0.5f, 0, 0, 1);
    p.maxHpEmissiveColor_ = Color(0, 0.5f, 0, 1);
    // These references have concrete component types and not plain Component, so they too need
    // lines of their own.
    p.camera_ = RefTo<VulkanCamera>(camera_);
    p.playerAnimator_ = RefTo<Animator>(animator_);
    p.light_ = RefTo<PointLight>(light_);
    p.animatorRenderer_ = RefTo<VulkanRenderer>(renderer_);
    p.soundPlayer_ = RefTo<SoundPlayer>(sound_);
    // For slot 0 the object names become "trail 0" and "other", and the trail names "copy 0". The
    // two name lists differ in text and length, so one cannot stand in for the other.
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        p.HandTrailObjNames(i) = {"trail " + std::to_string(i), "other"};
        p.handTrailNames_[i] = {"copy " + std::to_string(i)};
        p.handTrails_[i] = {RefTo<TrailRenderer>(trail_)};
    }

    Component *cloned = p.Clone();
    // ASSERT ends the test here, as everything below dereferences the result.
    ASSERT_NE(cloned, nullptr);
    // Clone returns a plain Component pointer, so the cast checks the real type: a copy made as
    // one of the base classes gives null and fails on the next line.
    auto *copy = dynamic_cast<PlayerPuppet *>(cloned);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "a clone belongs to no object";
    // Everything else is copied, but the uid must be new, because references find their target by
    // uid and two components with one uid could not be told apart.
    EXPECT_NE(copy->uid_, p.uid_);
    // The type name carries the "class " prefix while the property table's name below does not;
    // the two are separate strings and both must be right in a copy.
    EXPECT_EQ(copy->typeName_, "class PlayerPuppet");
    EXPECT_EQ(copy->GetPropertyTable().m_Name, std::string("PlayerPuppet"));

    ExpectBase(*copy, p);
    ExpectCopied<SlowMotion>(*copy, p, kSlowMotion);
    ExpectCopied<HealthGlow>(*copy, p, kHealthGlow);
    EXPECT_EQ(copy->lowHpEmissiveColor_, p.lowHpEmissiveColor_);
    EXPECT_EQ(copy->maxHpEmissiveColor_, p.maxHpEmissiveColor_);
    ExpectCopied<PuppetMovement>(*copy, p, kPuppetMovement);
    EXPECT_EQ(copy->moveInput_, p.moveInput_);
    ExpectCopied<PuppetTether>(*copy, p, kPuppetTether);
    ExpectCopied<PuppetDash>(*copy, p, kPuppetDash);
    EXPECT_EQ(copy->dashHitUids_, p.dashHitUids_);
    ExpectCopied<PuppetPull>(*copy, p, kPuppetPull);
    ExpectCopied<PuppetAttacks>(*copy, p, kPuppetAttacks);
    ExpectCopied<PuppetRevive>(*copy, p, kPuppetRevive);
    ExpectCopied<PlayerPuppet>(*copy, p, kPuppetOwn);
    EXPECT_EQ(copy->comboPSValues_, p.comboPSValues_);
    // Comparing with the fixture's pointer and not with the source's Get needs no extra null
    // check, since these pointers are already known to be set.
    EXPECT_EQ(copy->camera_.Get(), camera_);
    EXPECT_EQ(copy->playerAnimator_.Get(), animator_);
    EXPECT_EQ(copy->light_.Get(), light_);
    EXPECT_EQ(copy->animatorRenderer_.Get(), renderer_);
    EXPECT_EQ(copy->soundPlayer_.Get(), sound_);
    // The test leaves this reference unset in the source, so the copy must not have gained a
    // target by being cloned.
    EXPECT_FALSE(copy->playerCharacter_.IsSet());
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        SCOPED_TRACE("PuppetHandTrails");
        EXPECT_EQ(copy->HandTrailObjNames(i), p.HandTrailObjNames(i));
        EXPECT_EQ(copy->handTrailNames_[i], p.handTrailNames_[i]);
        // The size is asserted first, since indexing an empty vector on the next line would be
        // undefined behaviour.
        ASSERT_EQ(copy->handTrails_[i].size(), 1u);
        EXPECT_EQ(copy->handTrails_[i][0].Get(), trail_);
    }
    // A second view of the same copy: the tables compare members directly, while this compares
    // what would be written out for each component.
    EXPECT_EQ(Stored(*copy), Stored(p));

    // The watched references of the copy let go of a destroyed target, as the source's do.
    GameObject::Destroy(other_);
    // Tells TearDown that the object is already gone.
    other_ = nullptr;
    EXPECT_EQ(copy->player_.Get(), nullptr);
    // A slot from inside the row, to show that references held in arrays lapse like single ones.
    EXPECT_EQ(copy->hitboxes_[3].Get(), nullptr);
    EXPECT_EQ(copy->recoveryEffect_.Get(), nullptr);
    EXPECT_EQ(p.player_.Get(), nullptr);
    // The clone was attached to no object, so no owner will free it; it goes back to the pool
    // here, while the world is still up.
    MemoryPool::Delete(cloned);
}

// Follows the puppet test for the player, with the puppet he refers to placed on other_. That
// object is therefore both the holder of a component he points at and the target of his watched
// references.
TEST_F(CharacterCopyTest, EachPartOfACopiedPlayerEqualsItsSourceAndHeStaysSetUp) {
    auto *puppet = other_->AddComponent<PlayerPuppet>();
    auto *player = target_->AddComponent<PlayerCharacter>();
    PlayerCharacter &p = *player;
    SetBase(p);
    Fill<SlowMotion>(p, kSlowMotion);
    Fill<HealthGlow>(p, kHealthGlow);
    Fill<PlayerCursor>(p, kPlayerCursor);
    Fill<PlayerMovement>(p, kPlayerMovement);
    Fill<PlayerTether>(p, kPlayerTether);
    Fill<PlayerAttacks>(p, kPlayerAttacks);
    Fill<PlayerRevive>(p, kPlayerRevive);
    Fill<PlayerCharacter>(p, kPlayerOwn);
    // Set by hand because the test does not run the player's own set-up; the copy must take the
    // flag over as it stands.
    p.initialised_ = true;
    p.lowHpEmissiveColor_ = Color(0.25f, 0, 0, 1);
    p.maxHpEmissiveColor_ = Color(0, 0, 0.75f, 1);
    p.camera_ = RefTo<VulkanCamera>(camera_);
    // Built by hand because RefTo would give target_ as the holder, while this puppet belongs to
    // other_.
    p.puppet_ = ObjectRef<PlayerPuppet>(puppet->uid_, puppet->GetName(), other_->uid_);
    p.capsule_ = RefTo<CapsuleCollider>(capsule_);
    p.animatorRenderer_ = RefTo<VulkanRenderer>(renderer_);
    p.light_ = RefTo<PointLight>(light_);
    p.soundPlayer_ = RefTo<SoundPlayer>(sound_);

    Component *cloned = p.Clone();
    ASSERT_NE(cloned, nullptr);
    auto *copy = dynamic_cast<PlayerCharacter *>(cloned);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "a clone belongs to no object";
    EXPECT_EQ(copy->typeName_, "class PlayerCharacter");
    ExpectBase(*copy, p);
    ExpectCopied<SlowMotion>(*copy, p, kSlowMotion);
    ExpectCopied<HealthGlow>(*copy, p, kHealthGlow);
    EXPECT_EQ(copy->lowHpEmissiveColor_, p.lowHpEmissiveColor_);
    EXPECT_EQ(copy->maxHpEmissiveColor_, p.maxHpEmissiveColor_);
    ExpectCopied<PlayerCursor>(*copy, p, kPlayerCursor);
    ExpectCopied<PlayerMovement>(*copy, p, kPlayerMovement);
    ExpectCopied<PlayerTether>(*copy, p, kPlayerTether);
    ExpectCopied<PlayerAttacks>(*copy, p, kPlayerAttacks);
    ExpectCopied<PlayerRevive>(*copy, p, kPlayerRevive);
    ExpectCopied<PlayerCharacter>(*copy, p, kPlayerOwn);
    EXPECT_TRUE(copy->initialised_) << "a copy of a set-up player never sets up again";
    EXPECT_EQ(copy->camera_.Get(), camera_);
    // Has to be checked before other_ is destroyed below, since the puppet goes with it.
    EXPECT_EQ(copy->puppet_.Get(), puppet);
    EXPECT_EQ(copy->capsule_.Get(), capsule_);
    EXPECT_EQ(copy->animatorRenderer_.Get(), renderer_);
    EXPECT_EQ(copy->light_.Get(), light_);
    EXPECT_EQ(copy->soundPlayer_.Get(), sound_);
    EXPECT_EQ(Stored(*copy), Stored(p));

    // A copy outlives its source; its watched references let go of a destroyed target.
    GameObject *puppetObject = other_;
    // Cleared before the destruction, so the fixture does not hold a pointer to an object that is
    // on its way out.
    other_ = nullptr;
    GameObject::Destroy(puppetObject);
    EXPECT_EQ(copy->regenZone_.Get(), nullptr);
    // Destroying the target does not take the entry out of the list: index 0 is still there and
    // only its Get turns null.
    EXPECT_EQ(copy->pulseEffects_[0].Get(), nullptr);
    EXPECT_EQ(copy->fastPulseEffects_[0].Get(), nullptr);
    // As in the puppet test, the unattached copy has to be released by hand.
    MemoryPool::Delete(cloned);
}

// --- A character without a body ----------------------------------------------------------------------------------

class CharacterWithoutBody : public ::testing::Test {
protected:
    // Runs in two processes. The threadsafe death-test style starts the test program again for the
    // child, which passes through this set-up before it reaches the statement under test, so both
    // runs must agree on one folder.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The environment is inherited by the child, so finding the variable set means that this
        // is the child and the parent has already chosen the folder.
        if (const char *inherited = std::getenv("LUMENWICK_CHARACTER_TEST_DIR")) {
            root_ = inherited;
        } else {
            // Only the parent makes a folder; in the child dir_ stays empty. If the child made its
            // own, its report would land where the parent does not look.
            dir_.emplace();
            root_ = dir_->Path().string();
            // Must be set before EXPECT_EXIT starts the child, or the child would take itself for
            // the parent.
            setenv("LUMENWICK_CHARACTER_TEST_DIR", root_.c_str(), 1);
        }
        // Points the documents folder below the test root in both processes, so the child's report
        // stays out of the user's real documents.
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
    }
    void TearDown() override {
        // Environment variables outlast the fixture. If the folder variable stayed set, a later
        // test using this fixture in the same process would take the child's branch and reuse the
        // old path.
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_CHARACTER_TEST_DIR");
    }
    // Held as a member so that the folder's object lives through the whole test body, including
    // the reading of the report; empty in the child.
    std::optional<testing_support::TempDir> dir_;
    // The same path in parent and child, and the base of every path this fixture uses.
    std::string root_;
};

TEST_F(CharacterWithoutBody, EndsTheProcessWithTheCriticalReportAtItsFixedPlace) {
    // The statement runs in the child, which builds what it needs itself (platform state, save
    // folder, one pool page) because this fixture does not derive from ObjectWorld. The object
    // gets no RigidBody before OnInit, which is the condition under test. Should OnInit return,
    // std::exit(99) ends the child, while the predicate asks for ErrorLog::kExitStatus.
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
    // Nothing the child keeps in memory reaches the parent, so the file is the only way to see the
    // report. It is read as bytes to keep its \r\n line ends as written.
    const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
    // The whole file is compared, so spelling, blank lines, the source path and the line number 42
    // all count, and a report appended to older text would fail. A change to the failed expression
    // or its message in GameCharacter needs the same change here.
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
