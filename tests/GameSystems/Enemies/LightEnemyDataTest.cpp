// The light enemy's data: its property paths through the enemy base and its eight groups against the list typed
// from its table, the entries' flags (only the stun counter and the time since the last hit refuse a set by path),
// the defaults of a component added by name, a prefab with every settable value changed written, read back and
// written again unchanged, and a clone that keeps the tunables and the memory timer and starts the rest afresh.
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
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

// This path and the next name the two counters that the enemy's own run-time writes and a path may
// not. The tests use the pair three times: as the entries that refuse a set, as the ones handed to
// the prefab round trip beside the settings, and as the two properties a clone sets back to zero.
constexpr char kCounter[] = "LightEnemyCharacter/$Stun Settings/stunDamageCounter_";
constexpr char kSinceHit[] = "LightEnemyCharacter/$Stun Settings/timeSinceLastDamaged_";

// Every settable value of the light enemy, the base's included, away from its default.
Settings EverySettableValue() {
    // The table nests by class, so an inherited field is reached through each base in turn: maxHp_
    // is LightEnemyCharacter/EnemyCharacter/GameCharacter/maxHp_, while the enemy's own fields sit
    // one level down, under a $ group.
    const std::string base = "LightEnemyCharacter/EnemyCharacter/";
    const std::string own = "LightEnemyCharacter/";
    // Each value has to differ from the constructed default, or a field lost in a prefab or a
    // clone would come back with the same value and go unnoticed. A path ending in [] sets a
    // vector's size: both vectors start with one element, so index 1 exists only once the size is
    // 2. The literal's type matters too, which is why the two sound counts are unsigned (2u, 3u)
    // and attackTimes_ is a plain int. A new tunable needs a line here to be covered by the round
    // trip and the clone test. The two stun counters are left out because they refuse a set by
    // path.
    return {
        {base + "GameCharacter/Component/isEnabled", property::value(false)},
        {base + "GameCharacter/maxHp_", property::value(30.0f)},
        {base + "GameCharacter/currHp_", property::value(12.5f)},
        {base + "GameCharacter/moveForce_", property::value(55.0f)},
        {base + "GameCharacter/jumpForce_", property::value(4.0f)},
        {base + "GameCharacter/rotateSpeed_", property::value(0.4f)},
        {base + "moveToDistThreshold_", property::value(0.75f)},
        {base + "knockbackReduction_", property::value(3.0f)},
        {own + "$Movement Settings/hoverDist_", property::value(4.5f)},
        {own + "$Movement Settings/hoverDistLeeway_", property::value(0.5f)},
        {own + "$Attack Settings/fov_", property::value(120.0f)},
        {own + "$Attack Settings/attackCooldownMin_", property::value(1.5f)},
        {own + "$Attack Settings/attackCooldownMax_", property::value(3.25f)},
        {own + "$Attack Settings/spinAttackDamage_", property::value(7.0f)},
        {own + "$Attack Settings/aggroDistance_", property::value(9.0f)},
        {own + "$Attack Settings/prioritizePlayer_", property::value(true)},
        {own + "$Attack Settings/goldfishMemoryDuration_", property::value(6.0f)},
        {own + "$Attack Settings/trailRendererNames_[]", property::value(2)},
        {own + "$Attack Settings/trailRendererNames_[0]", property::value(std::string("L_HandTrail"))},
        {own + "$Attack Settings/trailRendererNames_[1]", property::value(std::string("R_HandTrail"))},
        {own + "$Health Settings/bodyEmissiveCol_", property::value(Color(0.1f, 0.2f, 0.9f, 1.0f))},
        {own + "$Health Settings/stringHealthyEmissiveCol_", property::value(Color(0.2f, 1.0f, 0.3f, 0.9f))},
        {own + "$Health Settings/stringDeadEmissiveCol_", property::value(Color(1.0f, 0.1f, 0.1f, 0.8f))},
        {own + "$Health Settings/deathFadeOutTime_", property::value(1.25f)},
        {own + "$Health Settings/attackHoldDuration_", property::value(0.6f)},
        {own + "$Health Settings/attackTimes_", property::value(3)},
        {own + "$Health Settings/puppetStringNumSegments_", property::value(12)},
        {own + "$Health Settings/puppetStringUpdateTick_", property::value(0.05f)},
        {own + "$Health Settings/segmentSize_", property::value(0.5f)},
        {own + "$Health Settings/stringLerp_", property::value(0.3f)},
        {own + "$Wake Up Settings/floatDown_", property::value(true)},
        {own + "$Wake Up Settings/floatHeight_", property::value(6.0f)},
        {own + "$Wake Up Settings/floatDuration_", property::value(2.5f)},
        {own + "$Particle Settings/lightDamageThreshold_", property::value(10.0f)},
        {own + "$Particle Settings/lightDmgParticlePrefabName_", property::value(std::string("Light Enemy Hit"))},
        {own + "$Particle Settings/heavyDmgParticlePrefabName_", property::value(std::string("Light Enemy Heavy Hit"))},
        {own + "$Stun Settings/stunThreshold_", property::value(11.0f)},
        {own + "$Stun Settings/stunDiminish_", property::value(2.0f)},
        {own + "$Stun Settings/stunDelayBeforeDiminish_", property::value(1.0f)},
        {own + "$Shake Settings/shakeDuration_", property::value(0.3f)},
        {own + "$Shake Settings/shakeIntensity_", property::value(0.05f)},
        {own + "$Shake Settings/shakeDelay_", property::value(0.1f)},
        {own + "$Sound Settings/numFootstepSounds_", property::value(2u)},
        {own + "$Sound Settings/footstepFrames_[]", property::value(2)},
        {own + "$Sound Settings/footstepFrames_[0]", property::value(6)},
        {own + "$Sound Settings/footstepFrames_[1]", property::value(18)},
        {own + "$Sound Settings/numSpinSounds_", property::value(3u)},
    };
}

// Ties the shared enemy world to this one component type, so the tests below name only the object.
// Added gives the constructed defaults, Changed the same component after EverySettableValue has
// been applied.
class LightEnemyDataTest : public testing_support::EnemyDataWorld {
protected:
    // A light enemy added by type name to a new object, as the scene and prefab readers add it.
    LightEnemyCharacter *Added(const std::string &objectName) {
        // The qualified name is needed: this method hides the base's template of the same name, so
        // an unqualified Added<...> would not find it.
        return EnemyDataWorld::Added<LightEnemyCharacter>(objectName);
    }
    // An enemy added by name with every settable value changed.
    LightEnemyCharacter *Changed(const std::string &objectName) {
        return EnemyDataWorld::Changed<LightEnemyCharacter>(objectName, EverySettableValue());
    }
};

TEST_F(LightEnemyDataTest, TheTableRunsThroughTheEnemyBaseAndItsEightGroupsAsTyped) {
    // Two separate checks: the full property paths against the typed list, then the top rows of
    // the table itself. A field moved to another group changes the first, a group added or renamed
    // changes both.
    ExpectHandTypedPaths(Added("LightEnemy"), "LightEnemyCharacter");
    // Nine rows are expected, the base class's first and then the eight groups.
    testing_support::ExpectTableRows(LightEnemyCharacter::PropertyTable(), "LightEnemyCharacter",
                                     {{"EnemyCharacter", 41, 0, nullptr},
                                      {"$Movement Settings", 41, 0, nullptr},
                                      {"$Attack Settings", 41, 0, nullptr},
                                      {"$Health Settings", 41, 0, nullptr},
                                      {"$Wake Up Settings", 41, 0, nullptr},
                                      {"$Particle Settings", 41, 0, nullptr},
                                      {"$Stun Settings", 41, 0, nullptr},
                                      {"$Shake Settings", 41, 0, nullptr},
                                      {"$Sound Settings", 41, 0, nullptr}});
}

TEST_F(LightEnemyDataTest, OnlyTheStunCounterAndTheTimeSinceTheLastHitRefuseASetByPath) {
    LightEnemyCharacter *enemy = Added("LightEnemy");
    ExpectOnlyStunCountsRefused(*enemy, kCounter, kSinceHit);
    // A neighbour in the same group accepts a set, which shows that the refusal belongs to the two
    // entries and not to the group as a whole.
    EXPECT_TRUE(enemy->SetByPath("LightEnemyCharacter/$Stun Settings/stunThreshold_", property::value(9.0f)));
    // Reads the field itself, so a set that reported success without writing would still fail.
    EXPECT_EQ(enemy->stunThreshold_, 9.0f);
}

TEST_F(LightEnemyDataTest, AComponentAddedByNameCarriesTheDefaults) {
    // Nothing is set up here beyond adding the component, so the values seen are the ones its
    // construction leaves.
    LightEnemyCharacter *enemy = Added("LightEnemy");
    ASSERT_NE(enemy, nullptr);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The tunables: zeros and false, white colours, one empty trail name, one footstep at frame 0.
    for (float value : {enemy->hoverDist_,
                        enemy->hoverDistLeeway_,
                        enemy->fov_,
                        enemy->attackCooldownMin_,
                        enemy->attackCooldownMax_,
                        enemy->spinAttackDamage_,
                        enemy->aggroDistance_,
                        enemy->goldfishMemoryDuration_,
                        enemy->deathFadeOutTime_,
                        enemy->attackHoldDuration_,
                        enemy->puppetStringUpdateTick_,
                        enemy->segmentSize_,
                        enemy->stringLerp_,
                        enemy->floatHeight_,
                        enemy->floatDuration_,
                        enemy->lightDamageThreshold_,
                        enemy->stunThreshold_,
                        enemy->stunDiminish_,
                        enemy->stunDelayBeforeDiminish_,
                        enemy->stunDamageCounter_,
                        enemy->timeSinceLastDamaged_,
                        enemy->shakeDuration_,
                        enemy->shakeIntensity_,
                        enemy->shakeDelay_}) {
        // The loop runs over copies of the values, so a failure prints the number but not the
        // field it came from. Exact comparison is fine because zero is represented exactly.
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_FALSE(enemy->prioritizePlayer_ || enemy->floatDown_);
    // The default is a vector holding one empty string, not an empty vector; the two would differ
    // in a written prefab, whose size entry would be 1 rather than 0.
    EXPECT_EQ(enemy->trailRendererNames_, std::vector<std::string>{""});
    EXPECT_EQ(enemy->bodyEmissiveCol_, white);
    EXPECT_EQ(enemy->stringHealthyEmissiveCol_, white);
    EXPECT_EQ(enemy->stringDeadEmissiveCol_, white);
    EXPECT_EQ(enemy->attackTimes_ + enemy->puppetStringNumSegments_, 0);
    EXPECT_TRUE(enemy->lightDmgParticlePrefabName_.empty() && enemy->heavyDmgParticlePrefabName_.empty());
    EXPECT_EQ(enemy->numFootstepSounds_ + enemy->numSpinSounds_, 0u);
    EXPECT_EQ(enemy->footstepFrames_, std::vector<int>{0});
    // The run-time state: no state, no target, a white fade target, nothing bound.
    EXPECT_EQ(enemy->animState, LightEnemyCharacter::kAnimNone);
    // The flags are bits combined with |, so zero means that neither ENGAGED nor ATTACKING is set,
    // nor any other state.
    EXPECT_EQ(enemy->stateFlags, 0u);
    EXPECT_EQ(enemy->targetUid, 0u);
    EXPECT_EQ(enemy->colourFadeTarget, white);
    // Frame 0 is a valid footstep frame, and the default one, so "no footstep yet" has to be a
    // value outside the frames: -1.
    EXPECT_EQ(enemy->lastFootstepFrame, -1);
    EXPECT_TRUE(enemy->trailRenderers.empty() && enemy->spinHitList.empty());
    // Adding the component binds nothing. References such as the mesh renderer and the string
    // renderers are filled in when OnInit runs, which this test does not call.
    EXPECT_FALSE(enemy->soundPlayer.IsSet() || enemy->meshRenderer.IsSet() || enemy->meshShake.IsSet() ||
                 enemy->player.IsSet() || enemy->puppet.IsSet() || enemy->spinAttackObject.IsSet() ||
                 enemy->stringRenderers[0].IsSet() || enemy->stringRenderers[1].IsSet() ||
                 enemy->lightDmgParticlePrefab.IsSet() || enemy->heavyDmgParticlePrefab.IsSet());
}

TEST_F(LightEnemyDataTest, APrefabWithEverySettableValueChangedRoundTripsByteForByte) {
    // The last two lists repeat the trail names and footstep frames of EverySettableValue, so a
    // change to either vector there has to be made here as well.
    ExpectEnemyPrefabRoundTrip<LightEnemyCharacter>("Ambush", 900512, "LightEnemy", EverySettableValue(),
                                                    {kCounter, kSinceHit}, {"L_HandTrail", "R_HandTrail"}, {6, 18});
}

TEST_F(LightEnemyDataTest, ACloneKeepsEveryTunableAndTheMemoryTimerAndStartsTheRestAsConstructed) {
    // Starting from changed tunables makes each one that the clone fails to copy show up as a
    // difference.
    LightEnemyCharacter *enemy = Changed("LightEnemy");
    // The counters are written straight to the fields, since a set by path is refused. They must
    // be non-zero here, or their reset in the clone could not be seen.
    enemy->stunDamageCounter_ = 5.0f;
    enemy->timeSinceLastDamaged_ = 1.5f;
    enemy->memoryTimer = 2.75f;
    // Run-time state of an enemy in the middle of a fight.
    enemy->animState = LightEnemyCharacter::kAnimSpinCycle;
    // From here on each piece of run-time state gets a value unlike its constructed one, so that a
    // clone which copied it would fail the checks below.
    enemy->stateFlags = LightEnemyCharacter::ENGAGED | LightEnemyCharacter::ATTACKING;
    enemy->targetUid = 4242;
    enemy->attackCooldownTimer = 1.0f;
    enemy->colourFadeTarget = Color(0.0f, 0.0f, 0.0f, 1.0f);
    enemy->colourFadeTimer = enemy->colourFadeDuration = 0.5f;
    enemy->stringUpdateTimer = enemy->holdTimer = enemy->deathFadeTimer = 0.25f;
    enemy->attackPhase = 7;
    enemy->remainingSpins = 2;
    enemy->lastFootstepIndex = enemy->lastSpinSoundIndex = 1;
    enemy->lastFootstepFrame = 12;
    enemy->spinHitList = {11, 12};
    enemy->homePosition = enemy->spinDestination = Vector3D(1.0f, 2.0f, 3.0f);
    // One object serves as player, puppet and spin volume, because the test only asks whether the
    // clone's references are set, not what they point to.
    GameObject *other = Make("Player");
    Own(other);
    enemy->player = ObjectRef<GameObject>(other->uid_, other->GetName());
    enemy->puppet = ObjectRef<GameObject>(other->uid_, other->GetName());
    enemy->spinAttackObject = ObjectRef<GameObject>(other->uid_, other->GetName());
    // The ids 77 and 78 belong to no component made in this test; the references only have to be
    // there in the source and gone from the clone.
    enemy->trailRenderers.emplace_back(77, "class TrailRenderer", other->uid_);
    enemy->stringRenderers[0] = ObjectRef<Component>(78, "class LineRenderer", other->uid_);

    const auto copy = Cloned(enemy);
    ASSERT_NE(copy, nullptr);
    // The expected values are read from the source enemy, so a property added to the table later
    // is compared without a change here.
    Values expected = PropertyValues(*enemy);
    // Properties are compared as text, hence the zero written with six decimals. The source holds
    // 5 and 1.5 in these two entries, the clone must hold 0 in both.
    expected[kCounter] = expected[kSinceHit] = "0.000000";
    EXPECT_EQ(PropertyValues(*copy), expected) << "every property, the shake settings included; the stun counts 0";
    // The three shake values are also checked on the fields, against the literals of
    // EverySettableValue; the numbers must be kept the same in both places.
    EXPECT_EQ(copy->shakeDuration_, 0.3f);
    EXPECT_EQ(copy->shakeIntensity_, 0.05f);
    EXPECT_EQ(copy->shakeDelay_, 0.1f);
    EXPECT_EQ(copy->memoryTimer, 2.75f);

    // A default-constructed enemy, attached to no object, supplies the expected starting footstep
    // frame, so the check follows the class if that value changes.
    const LightEnemyCharacter fresh;
    EXPECT_EQ(copy->animState, LightEnemyCharacter::kAnimNone);
    EXPECT_EQ(copy->colourFadeTarget, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(copy->stateFlags, 0u);
    EXPECT_EQ(copy->targetUid, 0u);
    // In the source these six hold 1, 0.5, 0.5 and then 0.25 three times, so a copied timer cannot
    // pass as a fresh one.
    for (float value : {copy->attackCooldownTimer, copy->colourFadeTimer, copy->colourFadeDuration,
                        copy->stringUpdateTimer, copy->holdTimer, copy->deathFadeTimer}) {
        EXPECT_EQ(value, 0.0f);
    }
    // The source's sum is 7 + 2 = 9, and that of the two sound indices below is 1 + 1 = 2.
    EXPECT_EQ(copy->attackPhase + copy->remainingSpins, 0);
    EXPECT_EQ(copy->lastFootstepIndex + copy->lastSpinSoundIndex, 0u);
    EXPECT_EQ(copy->lastFootstepFrame, fresh.lastFootstepFrame);
    EXPECT_TRUE(copy->spinHitList.empty() && copy->trailRenderers.empty());
    EXPECT_EQ(copy->homePosition, Vector3D());
    EXPECT_EQ(copy->spinDestination, Vector3D());
    EXPECT_FALSE(copy->player.IsSet() || copy->puppet.IsSet() || copy->spinAttackObject.IsSet() ||
                 copy->stringRenderers[0].IsSet() || copy->soundPlayer.IsSet());
    // The clone has no owner even though its source sits on an object; it belongs to one only
    // after being attached.
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "unattached";
}

} // namespace
