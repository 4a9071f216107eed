// The heavy enemy's data: its property paths through the enemy base and its nested groups against the list typed
// from its table, the entries' flags (only the stun counter and the time since the last hit refuse a set by path), a
// prefab with every settable value changed written, read back and written again unchanged, and a clone that keeps the
// tunables and the run-time values the frame carries on, and starts the rest afresh.
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/EnemyDataWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/PropertyPaths.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::PropertyValues;
using Values = std::map<std::string, std::string>;
using Settings = testing_support::PathSettings;

// These two paths are left out of the settable list below. The tests use them to name what must
// refuse a set and what a clone must put back to zero.
constexpr char kCounter[] = "HeavyEnemy/$Stun Settings/stunDamageCounter_";
constexpr char kSinceHit[] = "HeavyEnemy/$Stun Settings/timeSinceLastDamaged_";

// Every settable value of the heavy enemy, the base's included, away from its default.
Settings EverySettableValue() {
    // A path is the chain of tables down to the field: a base class adds its plain name and a
    // group adds its name after a dollar sign. So base + "GameCharacter/maxHp_" becomes
    // "HeavyEnemy/EnemyCharacter/GameCharacter/maxHp_".
    const std::string base = "HeavyEnemy/EnemyCharacter/";
    const std::string own = "HeavyEnemy/";
    const std::string slam = own + "$Attack Settings/$Slam Attack/";
    const std::string aggro = own + "$Attack Settings/$Aggro/";
    const std::string health = own + "$Health Settings/";
    const std::string particles = own + "$Effects/$Particle Effects/";
    const std::string shakes = own + "$Shake Settings/";
    // Every value must differ from the field's default, or a setting lost on the way through a
    // file or a clone would go unnoticed. For a list, the path ending in "[]" carries the length
    // and comes before its elements: 2, then "[0]" and "[1]". A new settable property needs a line
    // here to be covered by the round trip and the clone test.
    return {
        {base + "GameCharacter/Component/isEnabled", property::value(false)},
        {base + "GameCharacter/maxHp_", property::value(80.0f)},
        {base + "GameCharacter/currHp_", property::value(42.5f)},
        {base + "GameCharacter/moveForce_", property::value(35.0f)},
        {base + "GameCharacter/jumpForce_", property::value(2.0f)},
        {base + "GameCharacter/rotateSpeed_", property::value(0.2f)},
        {base + "moveToDistThreshold_", property::value(0.9f)},
        {base + "knockbackReduction_", property::value(6.0f)},
        {own + "$Movement Settings/chasePlayer_", property::value(true)},
        {own + "$Movement Settings/hoverDist_", property::value(3.5f)},
        {own + "$Movement Settings/hoverDistLeeway_", property::value(0.75f)},
        {slam + "attackDamage_", property::value(25.0f)},
        {slam + "attackAnticipationSpinCount_", property::value(2)},
        {slam + "slamHitTime_", property::value(0.35f)},
        {aggro + "fov_", property::value(100.0f)},
        {aggro + "aggroDistance_", property::value(4.0f)},
        {aggro + "prioritizePlayer_", property::value(true)},
        {aggro + "goldfishMemoryDuration_", property::value(5.0f)},
        {own + "$Attack Settings/$Cooldown/attackCooldownMin_", property::value(2.5f)},
        {own + "$Attack Settings/$Cooldown/attackCooldownMax_", property::value(4.0f)},
        {health + "bodyEmissiveCol_", property::value(Color(0.9f, 0.4f, 0.1f, 1.0f))},
        {health + "stringHealthyEmissiveCol_", property::value(Color(0.3f, 0.9f, 0.3f, 0.9f))},
        {health + "stringDeadEmissiveCol_", property::value(Color(0.9f, 0.1f, 0.2f, 0.7f))},
        {health + "deathFadeOutTime_", property::value(1.5f)},
        {health + "puppetStringNumSegments_", property::value(10)},
        {health + "puppetStringUpdateTick_", property::value(0.04f)},
        {health + "segmentSize_", property::value(0.6f)},
        {health + "stringLerp_", property::value(0.25f)},
        {particles + "lightDamageThreshold_", property::value(12.0f)},
        {particles + "lightDamagedParticlePrefabName_", property::value(std::string("Heavy Enemy Hit"))},
        {particles + "heavyDamagedParticlePrefabName_", property::value(std::string("Heavy Enemy Heavy Hit"))},
        {particles + "slamParticlePrefabName_", property::value(std::string("Heavy Enemy Slam"))},
        {particles + "slamSwipeParticlePrefabName_", property::value(std::string("Heavy Enemy Slam Swipe"))},
        {own + "$Effects/$Trail Renderers/trailRendererNames_[]", property::value(2)},
        {own + "$Effects/$Trail Renderers/trailRendererNames_[0]", property::value(std::string("R_FistTrail"))},
        {own + "$Effects/$Trail Renderers/trailRendererNames_[1]", property::value(std::string("L_FistTrail"))},
        {own + "$Stun Settings/stunThreshold_", property::value(20.0f)},
        {own + "$Stun Settings/stunDiminish_", property::value(3.0f)},
        {own + "$Stun Settings/stunDelayBeforeDiminish_", property::value(1.25f)},
        {shakes + "$Slam Attack Shake/slamShakeDuration_", property::value(0.4f)},
        {shakes + "$Slam Attack Shake/slamShakeIntensity_", property::value(0.3f)},
        {shakes + "$Slam Attack Shake/slamShakeDelay_", property::value(0.05f)},
        {shakes + "$Damaged Shake/shakeDuration_", property::value(0.2f)},
        {shakes + "$Damaged Shake/shakeIntensity_", property::value(0.08f)},
        {shakes + "$Damaged Shake/shakeDelay_", property::value(0.02f)},
        {shakes + "$Death Shake/deathCameraShakeDuration_", property::value(0.6f)},
        {shakes + "$Death Shake/deathCameraShakeIntensity_", property::value(0.5f)},
        {own + "$Sound Settings/numFootstepSounds_", property::value(2u)},
        {own + "$Sound Settings/footstepFrames_[]", property::value(2)},
        {own + "$Sound Settings/footstepFrames_[0]", property::value(8)},
        {own + "$Sound Settings/footstepFrames_[1]", property::value(24)},
    };
}

// Ties the shared enemy data checks to HeavyEnemy, so the tests need only an object name to get an
// enemy as constructed or one with the whole settable list applied.
class HeavyEnemyDataTest : public testing_support::EnemyDataWorld {
protected:
    // A heavy enemy added by type name to a new object, as the scene and prefab readers add it.
    HeavyEnemy *Added(const std::string &objectName) { return EnemyDataWorld::Added<HeavyEnemy>(objectName); }
    // An enemy added by name with every settable value changed.
    HeavyEnemy *Changed(const std::string &objectName) {
        // The stun counter and the time since the last hit are still as constructed after this,
        // since the list does not hold them; a test that needs them changed writes the fields
        // directly.
        return EnemyDataWorld::Changed<HeavyEnemy>(objectName, EverySettableValue());
    }
};

TEST_F(HeavyEnemyDataTest, TheTableRunsThroughTheEnemyBaseAndItsNestedGroupsAsTyped) {
    ExpectHandTypedPaths(Added("HeavyEnemy"), "HeavyEnemy");
    // The top level is expected to hold only the base class and seven groups. The enemy's own
    // fields sit inside the groups, so a new field belongs in one of them, and a new group needs a
    // row here.
    testing_support::ExpectTableRows(HeavyEnemy::PropertyTable(), "HeavyEnemy",
                                     {{"EnemyCharacter", 41, 0, nullptr},
                                      {"$Movement Settings", 41, 0, nullptr},
                                      {"$Attack Settings", 41, 0, nullptr},
                                      {"$Health Settings", 41, 0, nullptr},
                                      {"$Effects", 41, 0, nullptr},
                                      {"$Stun Settings", 41, 0, nullptr},
                                      {"$Shake Settings", 41, 0, nullptr},
                                      {"$Sound Settings", 41, 0, nullptr}});
}

TEST_F(HeavyEnemyDataTest, OnlyTheStunCounterAndTheTimeSinceTheLastHitRefuseASetByPath) {
    HeavyEnemy *enemy = Added("HeavyEnemy");
    // The shared check gets a fresh enemy and the two paths that must refuse.
    ExpectOnlyStunCountsRefused(*enemy, kCounter, kSinceHit);
    // The path goes down through two groups, and the field is then read directly, which shows that
    // the set reached the enemy itself and did not merely report success.
    EXPECT_TRUE(
        enemy->SetByPath("HeavyEnemy/$Shake Settings/$Death Shake/deathCameraShakeIntensity_", property::value(0.7f)));
    EXPECT_EQ(enemy->deathCameraShakeIntensity_, 0.7f);
}

TEST_F(HeavyEnemyDataTest, APrefabWithEverySettableValueChangedRoundTripsByteForByte) {
    // The trail names and footstep frames at the end repeat those in the settable list, so a
    // change to one must be made in the other. The two refused paths are passed separately because
    // the list cannot set them.
    ExpectEnemyPrefabRoundTrip<HeavyEnemy>("Sentinel", 900612, "HeavyEnemy", EverySettableValue(),
                                           {kCounter, kSinceHit}, {"R_FistTrail", "L_FistTrail"}, {8, 24});
}

TEST_F(HeavyEnemyDataTest, ACloneKeepsTheTunablesAndTheCarriedTimersAndStartsTheRestAsConstructed) {
    HeavyEnemy *enemy = Changed("HeavyEnemy");
    // Written straight to the fields, since a set by path is refused. Both are non-zero so that
    // their return to zero in the clone can be seen.
    enemy->stunDamageCounter_ = 5.0f;
    enemy->timeSinceLastDamaged_ = 1.5f;
    // The run-time values a clone carries.
    enemy->lastFootstepIndex = 1;
    // The carried values all differ from one another, so a clone that dropped one or mixed two up
    // would fail below.
    enemy->deathTimerLength = 0.975f;
    enemy->slamHitCountdown = -1000.0f;
    enemy->attackColliderTimer = 0.01f;
    enemy->memoryTimer = 2.75f;
    // Run-time state of an enemy in the middle of a slam, which a clone does not carry.
    enemy->animState = HeavyEnemy::kAnimSlam;
    // Two flags are set so that the clone's plain zero proves that neither came across.
    enemy->stateFlags = HeavyEnemy::ENGAGED | HeavyEnemy::ATTACKING;
    enemy->targetUid = 4242;
    enemy->attackPhase = HeavyEnemy::kAnimSlam;
    enemy->remainingSpins = 2;
    enemy->attackCooldownTimer = enemy->deathTimer = enemy->deathFadeTimer = 1.0f;
    enemy->colourFadeTimer = enemy->colourFadeDuration = enemy->stringUpdateTimer = 0.5f;
    // Black, because a clone starts with white; a copied target would show at once.
    enemy->colourFadeTarget = Color(0.0f, 0.0f, 0.0f, 1.0f);
    enemy->homePosition = enemy->homeRotation = enemy->moveToPoint = Vector3D(1.0f, 2.0f, 3.0f);
    GameObject *other = Make("Player");
    Own(other);
    // The references and the trail list are filled only so that a copy of them would be noticed:
    // on the clone, the checks below ask whether they are set or empty and never follow them.
    enemy->player = ObjectRef<GameObject>(other->uid_, other->GetName());
    enemy->slamParticlePosition = ObjectRef<Transform>(other->uid_, other->GetName());
    enemy->attackCollider = ObjectRef<Component>(79, "class KnockbackVolume", other->uid_);
    enemy->trailRenderers.emplace_back(77, "class TrailRenderer", other->uid_);

    const auto copy = Cloned(enemy);
    ASSERT_NE(copy, nullptr);
    // The expectation is read from the original after all the changes, so each listed property is
    // compared without being named here. Only the two stun entries are replaced: 5.0 and 1.5 on
    // the original must read "0.000000" on the clone. A misspelt path would add an extra key and
    // make the maps differ.
    Values expected = PropertyValues(*enemy);
    expected[kCounter] = expected[kSinceHit] = "0.000000";
    EXPECT_EQ(PropertyValues(*copy), expected) << "every property; the stun counter and the time since a hit 0";
    EXPECT_EQ(copy->lastFootstepIndex, 1u);
    EXPECT_EQ(copy->deathTimerLength, 0.975f);
    EXPECT_EQ(copy->slamHitCountdown, -1000.0f);
    EXPECT_EQ(copy->attackColliderTimer, 0.01f);
    EXPECT_EQ(copy->memoryTimer, 2.75f);

    EXPECT_EQ(copy->animState, HeavyEnemy::kAnimNone);
    EXPECT_EQ(copy->colourFadeTarget, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(copy->stateFlags, 0u);
    EXPECT_EQ(copy->targetUid, 0u);
    EXPECT_EQ(copy->attackPhase + copy->remainingSpins, 0);
    // All six were set to 1.0 or 0.5 on the original. The length of the death timer is carried
    // over, as checked above, but the running death timer is not.
    for (float value : {copy->attackCooldownTimer, copy->deathTimer, copy->deathFadeTimer, copy->colourFadeTimer,
                        copy->colourFadeDuration, copy->stringUpdateTimer}) {
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_EQ(copy->homePosition, Vector3D());
    EXPECT_EQ(copy->homeRotation, Vector3D());
    EXPECT_EQ(copy->moveToPoint, Vector3D());
    // Only the found renderers are dropped. Their names are a property, so they were already
    // compared in the map above and must be kept.
    EXPECT_TRUE(copy->trailRenderers.empty());
    EXPECT_FALSE(copy->player.IsSet() || copy->slamParticlePosition.IsSet() || copy->attackCollider.IsSet() ||
                 copy->soundPlayer.IsSet());
    // The original sits on an object, so an owner copied along with the other fields would show
    // here.
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "unattached";
}

} // namespace
