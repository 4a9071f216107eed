// The data of the characters: the property paths of the three tables against the hand-typed lists in
// tests/fixtures/characters, the constructors' defaults, the keys that bind members under other names, the hand-trail
// lists in files, and a prefab of a player and a puppet that writes, reads back and writes again unchanged.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/PropertyPaths.h"
#include "tests/support/TableRows.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
// A constant pointer to the helper, used below as a function from a component to a map of property
// path to value text. The map sorts by path, so it serves to compare values; checks on the order
// of the entries go through Enumerate or the row tables instead.
const auto Values = testing_support::PropertyValues;

using testing_support::PathRow;

// Turns a class name into the name of its list: "GameCharacter" is read from
// "characters/GameCharacter.paths". The rows have the same type as those of Enumerate, so the two
// vectors can be compared directly.
std::vector<PathRow> ReadGolden(const std::string &name) {
    return testing_support::ReadPathList("characters/" + name + ".paths");
}
// Gives the rows in a vector, so comparing it with a list from ReadGolden also fails on a changed
// order, a repeated row or a row too many.
std::vector<PathRow> Enumerate(const Component &component) {
    return testing_support::EnumeratePaths(component);
}

// Fixture for all the tests here. It remembers the objects a test creates so that they are
// destroyed even when an ASSERT ends the test early. GoogleTest builds a new fixture for each
// test, so no object carries over from one test to the next.
class CharacterDataTest : public testing_support::ObjectWorld {
protected:
    // A new object with the component added by type name, as the scene and prefab readers add it.
    template <class T> T *Added(const std::string &objectName) {
        // The object is recorded before the component is added, so TearDown destroys it even if
        // adding the component fails.
        GameObject *object = Make(objectName);
        made_.push_back(object);
        // The registry hands back a component under a base type. The cast gives null when it
        // returned nothing or a component of another class, which is why the tests on the paths
        // and the prefab assert on the pointer first.
        return dynamic_cast<T *>(ComponentRegistry::AddComponent(T::kTypeName, object));
    }
    // Destroys the recorded objects first and tears down the base fixture last, so the objects go
    // while the world they were made in still stands.
    void TearDown() override {
        for (GameObject *object : made_) {
            GameObject::Destroy(object);
        }
        ObjectWorld::TearDown();
    }
    // Objects that TearDown passes to GameObject::Destroy, one call for each entry. An object must
    // therefore be entered once only, and an object that the test disposes of itself must stay
    // out.
    std::vector<GameObject *> made_;
};

// Compares whole vectors, so a property that is added, removed, renamed or moved in a table makes
// this fail until the matching .paths list is edited too. All three pointers are asserted before
// the first one is dereferenced.
TEST_F(CharacterDataTest, TheThreeTablesEnumerateExactlyTheHandTypedPaths) {
    auto *character = Added<GameCharacter>("Base");
    auto *player = Added<PlayerCharacter>("Player");
    auto *puppet = Added<PlayerPuppet>("Puppet");
    ASSERT_NE(character, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(puppet, nullptr);
    EXPECT_EQ(Enumerate(*character), ReadGolden("GameCharacter"));
    EXPECT_EQ(Enumerate(*player), ReadGolden("PlayerCharacter"));
    EXPECT_EQ(Enumerate(*puppet), ReadGolden("PlayerPuppet"));
}

// Each row gives the name, the type number, the flags and the help text. Type 41 marks the entries
// that nest others, namely the base class and the groups starting with "$"; type 2 is a float. The
// base class comes first in all three tables. Only the top level is listed here; the properties
// inside the groups are covered by the path lists.
TEST_F(CharacterDataTest, TheClassTablesListTheirEntriesInOrderWithoutFlags) {
    testing_support::ExpectTableRows(
        GameCharacter::PropertyTable(), "GameCharacter",
        {{"Component", 41, 0, nullptr},
         {"maxHp_", 2, 0, "Max hp of the character"},
         {"currHp_", 2, 0, "Current hp of the character"},
         {"moveForce_", 2, 0, "Amount of force used for character's movement"},
         {"jumpForce_", 2, 0, "Amount of force used for character's jump"},
         {"rotateSpeed_", 2, 0, "Speed that character faces direction (0 to 1, 1 being instantly)"}});
    // PlayerCharacter has no direct values at its top level: after the base class come only
    // groups, which is why its stored paths read like "PlayerCharacter/$String
    // Stuff/minStringSegments_".
    testing_support::ExpectTableRows(PlayerCharacter::PropertyTable(), "PlayerCharacter",
                                     {{"GameCharacter", 41, 0, nullptr},
                                      {"$Movement Stuff", 41, 0, nullptr},
                                      {"$Puppet Revive Stuff", 41, 0, nullptr},
                                      {"$Mounting Stuff", 41, 0, nullptr},
                                      {"$String Stuff", 41, 0, nullptr},
                                      {"$Effects", 41, 0, nullptr},
                                      {"$Emissive", 41, 0, nullptr},
                                      {"$Slow Mo", 41, 0, nullptr},
                                      {"$Deprecated", 41, 0, nullptr}});
    testing_support::ExpectTableRows(PlayerPuppet::PropertyTable(), "PlayerPuppet",
                                     {{"GameCharacter", 41, 0, nullptr},
                                      {"$Movement Stuff", 41, 0, nullptr},
                                      {"$Sendout, Callback & Indicator Stuff", 41, 0, nullptr},
                                      {"$Attack Stuff", 41, 0, nullptr},
                                      {"$Effects", 41, 0, nullptr},
                                      {"$Slow Mo", 41, 0, nullptr},
                                      {"$Deprecated", 41, 0, nullptr}});
}

// Reads members directly rather than through property paths, so it also covers running state that
// is not part of the stored tunables. Both components were just added and nothing has changed them
// since, so what is read here is what construction and adding leave behind.
TEST_F(CharacterDataTest, ABareCharacterAndPlayerCarryTheConstructorsDefaults) {
    auto *character = Added<GameCharacter>("Base");
    EXPECT_EQ(character->moveForce_, 0.0f);
    EXPECT_EQ(character->jumpForce_, 0.0f);
    EXPECT_TRUE(character->grounded_);
    EXPECT_EQ(character->rotateSpeed_, 0.0f);
    EXPECT_EQ(character->maxHp_, 0.0f);
    EXPECT_EQ(character->currHp_, 0.0f);
    EXPECT_FALSE(character->isDead_);
    EXPECT_EQ(character->flinchTimer_, 0.0f);
    EXPECT_EQ(character->knockBackTimer_, 0.0f);
    EXPECT_FALSE(character->rigidBody_.IsSet());
    EXPECT_FALSE(character->animator_.IsSet());

    auto *player = Added<PlayerCharacter>("Player");
    const Color white(1, 1, 1, 1);
    // Collects the float members under their own names so that one comparison checks them all and
    // a failure prints both maps with the names. A new float member needs an entry here and in the
    // expected map; an entry in only one of them fails the test.
    const std::map<std::string, float> floats = {
        {"yoffset", player->yoffset},
        {"backoffset", player->backoffset},
        {"mouseTurnStep_", player->mouseTurnStep_},
        {"aliveStringGravity_", player->aliveStringGravity_},
        {"deadStringGravity_", player->deadStringGravity_},
        {"segmentsPerUnitDist_", player->segmentsPerUnitDist_},
        {"stringClampTimer_", player->stringClampTimer_},
        {"damagedParticleEffectYOffset_", player->damagedParticleEffectYOffset_},
        {"timeBetweenBlinks_", player->timeBetweenBlinks_},
        {"hpToStartBlinking_", player->hpToStartBlinking_},
        {"emissiveLerpSpeed_", player->emissiveLerpSpeed_},
        {"lightDamageThreshold_", player->lightDamageThreshold_},
        {"slowMoTime_", player->slowMoTime_},
        {"slowMoTimer_", player->slowMoTimer_},
        {"slowMoSpeed_", player->slowMoSpeed_},
        {"slowMoLerpInSpeed_", player->slowMoLerpInSpeed_},
        {"slowMoLerpOutSpeed_", player->slowMoLerpOutSpeed_},
        {"deathSlowMoTime_", player->deathSlowMoTime_},
        {"deathSlowMoSpeed_", player->deathSlowMoSpeed_},
        {"deathSlowMoLerpInSpeed_", player->deathSlowMoLerpInSpeed_},
        {"deathSlowMoLerpOutSpeed_", player->deathSlowMoLerpOutSpeed_},
        {"radiusToRegenPuppetHealth_", player->radiusToRegenPuppetHealth_},
        {"regenRadiusSq_", player->regenRadiusSq_},
        {"regenHealthRate_", player->regenHealthRate_},
        {"reviveRateFactor_", player->reviveRateFactor_},
        {"loseHealthRate_", player->loseHealthRate_},
        {"regenHealthTime_", player->regenHealthTime_},
        {"regenTimer_", player->regenTimer_},
        {"loseHealthTime_", player->loseHealthTime_},
        {"loseTimer_", player->loseTimer_},
        {"minTimeToRevivePuppet_", player->minTimeToRevivePuppet_},
        {"maxTimeToRevivePuppet_", player->maxTimeToRevivePuppet_},
        {"increaseRateTime_", player->increaseRateTime_},
        {"increasedRateTimer_", player->increasedRateTimer_},
        {"delayBetweenPulseTime_", player->delayBetweenPulseTime_},
        {"pulseTimer_", player->pulseTimer_},
        {"normalTraverseSpeed_", player->normalTraverseSpeed_},
        {"fastTraverseSpeed_", player->fastTraverseSpeed_},
        {"lightAttackGruntChance_", player->lightAttackGruntChance_},
        {"heavyAttack1GruntChance_", player->heavyAttack1GruntChance_},
        {"heavyAttack2GruntChance_", player->heavyAttack2GruntChance_},
        {"dashAttackGruntChance_", player->dashAttackGruntChance_},
        {"mountedAttackGruntChance_", player->mountedAttackGruntChance_},
        {"groanChance_", player->groanChance_},
        {"controllerSensitivity_", player->controllerSensitivity_},
        {"lookPitchDelta_", player->lookPitchDelta_},
    };
    // The comparison is exact, without a tolerance. That works because a literal such as 0.1f here
    // gives the same float as the same literal in a constructor; writing a value as a rounded or
    // computed number could break it.
    const std::map<std::string, float> expected = {
        {"yoffset", 0},
        {"backoffset", 0},
        {"mouseTurnStep_", 0},
        {"aliveStringGravity_", 0.1f},
        {"deadStringGravity_", 1.0f},
        {"segmentsPerUnitDist_", 3.0f},
        {"stringClampTimer_", 0},
        {"damagedParticleEffectYOffset_", 0},
        {"timeBetweenBlinks_", 0.4f},
        {"hpToStartBlinking_", 0.3f},
        {"emissiveLerpSpeed_", 4.0f},
        {"lightDamageThreshold_", 10.0f},
        {"slowMoTime_", 0.7f},
        {"slowMoTimer_", 0},
        {"slowMoSpeed_", 0.1f},
        {"slowMoLerpInSpeed_", 5.0f},
        {"slowMoLerpOutSpeed_", 0.5f},
        {"deathSlowMoTime_", 0.7f},
        {"deathSlowMoSpeed_", 0.1f},
        {"deathSlowMoLerpInSpeed_", 5.0f},
        {"deathSlowMoLerpOutSpeed_", 0.5f},
        {"radiusToRegenPuppetHealth_", 0},
        {"regenRadiusSq_", 0},
        {"regenHealthRate_", 0},
        {"reviveRateFactor_", 1.0f},
        {"loseHealthRate_", 5.0f},
        {"regenHealthTime_", 0},
        {"regenTimer_", 0},
        {"loseHealthTime_", 0.5f},
        {"loseTimer_", 0},
        {"minTimeToRevivePuppet_", 3.0f},
        {"maxTimeToRevivePuppet_", 8.0f},
        {"increaseRateTime_", 0.2f},
        {"increasedRateTimer_", 0},
        {"delayBetweenPulseTime_", 0.5f},
        {"pulseTimer_", 0},
        {"normalTraverseSpeed_", 1.0f},
        {"fastTraverseSpeed_", 2.0f},
        {"lightAttackGruntChance_", 0.4f},
        {"heavyAttack1GruntChance_", 0.3f},
        {"heavyAttack2GruntChance_", 0.5f},
        {"dashAttackGruntChance_", 0.3f},
        {"mountedAttackGruntChance_", 0.4f},
        {"groanChance_", 0.3f},
        {"controllerSensitivity_", 15.0f},
        {"lookPitchDelta_", 0},
    };
    EXPECT_EQ(floats, expected);
    // Despite its constant-like name this is an ordinary stored member with a default of 2000; a
    // later test changes it to 1 through its path.
    EXPECT_EQ(player->NUM_STEPS_PI, 2000);
    EXPECT_EQ(player->minStringSegments_, 0u);
    EXPECT_EQ(player->numOfFootstepSounds_, 1u);
    EXPECT_EQ(player->lastFootstep_, 0u);
    EXPECT_EQ(player->maxNumOfPulseEffects_, 0u);
    EXPECT_EQ(player->maxNumOfFastPulseEffects_, 0u);
    EXPECT_EQ(player->cursorAnchorX_, 0);
    EXPECT_EQ(player->cursorAnchorY_, 0);
    EXPECT_EQ(player->lowHpEmissiveColor_, white);
    EXPECT_EQ(player->maxHpEmissiveColor_, white);
    EXPECT_EQ(player->puppetDownPosition_, Vector3D());
    EXPECT_TRUE(player->riding_) << "the game starts with the player on the puppet";
    EXPECT_TRUE(player->cursorShown_);
    for (bool flag :
         {player->inputLocked_,   player->pulledByPuppet_, player->jumpStarted_,      player->jumpRising_,
          player->jumpFalling_,   player->playerDead_,     player->pullingForward_,   player->callingBack_,
          player->mountPending_,  player->slowCallback_,   player->deathFadeStarted_, player->cinematicLock_,
          player->initialised_,   player->godMode_,        player->slowMoRampIn_,     player->slowMoHold_,
          player->slowMoRampOut_, player->puppetDown_,     player->inRegenZone_,      player->increasedRate_,
          player->cursorCaptured_}) {
        EXPECT_FALSE(flag);
    }
    // Goes over pointers to the members, so the strings are read in place and not copied into the
    // list.
    for (const std::string *name : {&player->lightDamagedParticleEffectName_, &player->heavyDamagedParticleEffectName_,
                                    &player->mountingEffectPrefabName_, &player->regenZoneParticlePrefabName_,
                                    &player->regenZoneActivePrefabName_, &player->regenZoneActiveClickPrefabName_,
                                    &player->regenZoneInactivePrefabName_, &player->regenZoneIncreasedRatePrefabName_,
                                    &player->pulseEffectPrefabName_, &player->fastPulseEffectPrefabName_}) {
        EXPECT_EQ(*name, "");
    }
    // The references are joined with "or" inside one EXPECT_FALSE, so a single set reference is
    // enough to fail it.
    EXPECT_FALSE(player->camera_.IsSet() || player->puppet_.IsSet() || player->capsule_.IsSet() ||
                 player->animatorRenderer_.IsSet() || player->light_.IsSet() || player->soundPlayer_.IsSet() ||
                 player->regenZone_.IsSet() || player->regenPermInstance_.IsSet() ||
                 player->regenActiveInstance_.IsSet() || player->regenInactiveInstance_.IsSet() ||
                 player->regenIncreasedInstance_.IsSet());
    EXPECT_TRUE(player->stringManagers_.empty() && player->stringLines_.empty() &&
                player->regenPermParticles_.empty() && player->regenActiveParticles_.empty() &&
                player->regenInactiveParticles_.empty() && player->regenIncreasedParticles_.empty() &&
                player->pulseEffects_.empty() && player->fastPulseEffects_.empty());
    // Instance is static and so shared by all players. Creating a player and adding it to an
    // object is not enough to fill it, and a value left behind by an earlier test in the same
    // process would show up here as well.
    EXPECT_FALSE(PlayerCharacter::Instance.IsSet()) << "no player is set up";
}

// Works in two passes. The first reads members directly, including the arrays for each attack and
// the runtime references; the second walks every stored path and accepts only zero, false or empty
// unless the path is listed with another value.
TEST_F(CharacterDataTest, ABarePuppetCarriesItsFewDefaultsAndZeroEverywhereElse) {
    auto *puppet = Added<PlayerPuppet>("Puppet");
    const Color white(1, 1, 1, 1);
    EXPECT_EQ(puppet->maxDistFromPlayer_, 20.0f);
    EXPECT_EQ(puppet->indicatorMoveSpeed_, 20.0f);
    EXPECT_EQ(puppet->dashSpeed_, 30.0f);
    EXPECT_EQ(puppet->pullPlayerSpeed_, 100.0f);
    EXPECT_EQ(puppet->sendOutWait_, 0.1f);
    EXPECT_EQ(puppet->heavyAttack2UpwardForce_, 800.0f);
    EXPECT_EQ(puppet->minSwipePitch_, 0.2f);
    EXPECT_EQ(puppet->maxSwipePitch_, 2.0f);
    EXPECT_EQ(puppet->distToPlayer_, 3.0f);
    EXPECT_TRUE(puppet->sendOutAllowed_);
    EXPECT_EQ(puppet->lowHpEmissiveColor_, white);
    EXPECT_EQ(puppet->maxHpEmissiveColor_, white);
    // A default-built value serves as the reference: the puppet's copy must equal it, and the
    // checks that follow then pin down some of its fields, so they hold for the puppet too.
    const ComboPSValues combo;
    EXPECT_EQ(puppet->comboPSValues_, combo);
    EXPECT_EQ(combo.minColor, white);
    EXPECT_EQ(combo.maxColor, white);
    EXPECT_EQ(combo.scale, Vector2D());
    EXPECT_EQ(combo.maxAlpha, 0.0f);
    // The arrays are parallel and share one index per attack. Elsewhere in these tests 0 is light
    // attack 1, 5 heavy attack 2, 6 the mounted attack and 7 the dash attack, so reordering the
    // attacks would shift all these arrays together.
    for (int attack = 0; attack < PlayerPuppet::kAttackCount; ++attack) {
        // A fresh list is not empty: it holds one empty name. This is what makes its stored count
        // 1 rather than 0, and it is also what gives SetEveryTunable a "[0]" entry to find.
        EXPECT_EQ(puppet->HandTrailObjNames(attack), Strings{""}) << attack;
        EXPECT_TRUE(puppet->handTrailNames_[attack].empty());
        EXPECT_TRUE(puppet->handTrails_[attack].empty());
        EXPECT_FALSE(puppet->hitboxes_[attack].IsSet());
        EXPECT_FALSE(puppet->hitboxActive_[attack] || puppet->hitboxLive_[attack]);
        EXPECT_EQ(puppet->attacksDamage_[attack] + puppet->hitTimes_[attack] + puppet->hitDelayTimers_[attack] +
                      puppet->hitboxLiveTime_[attack] + puppet->comboCharge_[attack],
                  0.0f);
        EXPECT_EQ(puppet->attackEffectPrefabNames_[attack], "");
    }
    EXPECT_EQ(puppet->moveInput_, PuppetInput{});
    EXPECT_FALSE(puppet->camera_.IsSet() || puppet->player_.IsSet() || puppet->playerCharacter_.IsSet() ||
                 puppet->soundPlayer_.IsSet() || puppet->light_.IsSet() || puppet->cameraPivot_.IsSet());
    EXPECT_TRUE(puppet->attackHitList_.empty() && puppet->dashHitUids_.empty() && puppet->recoveryParticles_.empty());

    // Every stored value of a bare puppet but the defaults above is zero, false or empty.
    const std::map<std::string, std::string> nonZero = {
        {"PlayerPuppet/GameCharacter/Component/isEnabled", "1"},
        {"PlayerPuppet/$Sendout, Callback & Indicator Stuff/maxDistFromPlayer_", "20.000000"},
        {"PlayerPuppet/$Sendout, Callback & Indicator Stuff/indicatorMoveSpeed_", "20.000000"},
        {"PlayerPuppet/$Sendout, Callback & Indicator Stuff/pullPlayerSpeed_", "100.000000"},
        {"PlayerPuppet/$Sendout, Callback & Indicator Stuff/dashSpeed_", "30.000000"},
        {"PlayerPuppet/$Sendout, Callback & Indicator Stuff/sendOutWait_", "0.100000"},
        {"PlayerPuppet/$Attack Stuff/$Knockback Stuff/heavyAttack2UpwardForce_", "800.000000"},
        {"PlayerPuppet/$Effects/$Emissive/lowHpEmissiveColor_", "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Emissive/maxHpEmissiveColor_", "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.minColor", "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.endColorAtPullExplosion",
         "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.startColorAtPullExplosion",
         "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.maxColor", "1.000000, 1.000000, 1.000000, 1.000000"},
        {"PlayerPuppet/$Effects/$Sound/Min Swipe Pitch", "0.200000"},
        {"PlayerPuppet/$Effects/$Sound/Max Swipe Pitch", "2.000000"},
    };
    // Looks up each stored path in the exceptions first. A new property with a default other than
    // zero therefore fails here until it is added to nonZero.
    for (const auto &[path, text] : Values(*puppet)) {
        const auto special = nonZero.find(path);
        if (special != nonZero.end()) {
            EXPECT_EQ(text, special->second) << path;
        } else if (path.back() == ']') {
            // List entries come in two forms. A path ending in "[]" holds the count, which is "1"
            // for a fresh list; a path ending in an index such as "[0]" holds a name, which is
            // still empty.
            EXPECT_EQ(text, path.compare(path.size() - 2, 2, "[]") == 0 ? "1" : "") << path;
        } else {
            // The accepted texts are those of a float, of a whole number or a switch that is off,
            // of an empty string and of a pair of floats. A colour has four parts and matches none
            // of them, so each stored colour has to be listed in nonZero.
            EXPECT_TRUE(text == "0.000000" || text == "0" || text == "" || text == "0.000000, 0.000000")
                << path << " = " << text;
        }
    }
}

// Guards the places where the key in a file differs from the member it fills. Renaming a key would
// lose the value in existing files, and binding it to the wrong array index would give one attack
// another's number.
TEST_F(CharacterDataTest, KeysBindTheirMembersAndMountedHitsHaveNoComboChargeKey) {
    auto *puppet = Added<PlayerPuppet>("Puppet");
    struct Case {
        std::string path;
        float value;
        float *member;
    };
    // Each case has a value of its own, so a key bound to a neighbouring member is noticed. The
    // key reviveExplosionTimer_ is the trap: it fills reviveExplosionTime_, the duration, and not
    // the member that shares the key's name. Likewise "Cancel Delay Time" fills
    // originalCancelDelayTime_.
    const Case cases[] = {
        {"PlayerPuppet/$Attack Stuff/$Damage/Light Attack 1 Damage", 11.0f, &puppet->attacksDamage_[0]},
        {"PlayerPuppet/$Attack Stuff/$Damage/Dash Attack Damage", 12.0f, &puppet->attacksDamage_[7]},
        {"PlayerPuppet/$Attack Stuff/$Hit Times/Mounted Hit Time", 0.25f, &puppet->hitTimes_[6]},
        {"PlayerPuppet/$Attack Stuff/$Hit Times/Cancel Delay Time", 0.5f, &puppet->originalCancelDelayTime_},
        {"PlayerPuppet/$Attack Stuff/$Explosion Time/reviveExplosionTimer_", 2.5f, &puppet->reviveExplosionTime_},
        {"PlayerPuppet/$Attack Stuff/$Combo Charge/Heavy attack 2 charge", 7.0f, &puppet->comboCharge_[5]},
        {"PlayerPuppet/$Attack Stuff/$Combo Charge/Dash attack charge", 8.0f, &puppet->comboCharge_[7]},
        {"PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.maxAlpha", 0.75f, &puppet->comboPSValues_.maxAlpha},
        {"PlayerPuppet/$Effects/$Sound/Max Swipe Pitch", 3.0f, &puppet->maxSwipePitch_},
        {"PlayerPuppet/GameCharacter/maxHp_", 40.0f, &puppet->maxHp_},
    };
    for (const Case &c : cases) {
        // Stops at the first path the table does not accept, since reading the member after a
        // refused write would only report a second, misleading mismatch.
        ASSERT_TRUE(puppet->SetByPath(c.path, property::value(c.value))) << c.path;
        EXPECT_EQ(*c.member, c.value) << c.path;
    }
    EXPECT_EQ(puppet->reviveExplosionTimer_, 0.0f) << "the running countdown is not stored";
    EXPECT_TRUE(puppet->SetByPath("PlayerPuppet/$Effects/$Combo Gauage/comboPSValues_.delay",
                                  property::value(Vector2D(1.0f, 2.0f))));
    EXPECT_EQ(puppet->comboPSValues_.delay, Vector2D(1.0f, 2.0f));

    // No path of the table reaches comboCharge_[6]: setting every combo charge key leaves it at 0.
    int keys = 0;
    // Takes the keys from the table itself instead of typing them, so a combo charge key added
    // later is also set and counted, and the total of 7 below no longer fits.
    for (const auto &[path, text] : Values(*puppet)) {
        if (path.find("/$Combo Charge/") != std::string::npos) {
            EXPECT_TRUE(puppet->SetByPath(path, property::value(99.0f))) << path;
            ++keys;
        }
    }
    EXPECT_EQ(keys, 7);
    EXPECT_EQ(puppet->comboCharge_[6], 0.0f);
    // Index 4 was not touched by the cases above, so 99 here shows that the loop really wrote to
    // the array and that the zero at index 6 is not just the result of writes that did nothing.
    EXPECT_EQ(puppet->comboCharge_[4], 99.0f);
    // The member's own name is not a key within the group, so a write through it must be refused
    // and not silently accepted.
    EXPECT_FALSE(puppet->SetByPath("PlayerPuppet/$Attack Stuff/$Combo Charge/comboCharge_", property::value(1.0f)));

    auto *player = Added<PlayerCharacter>("Player");
    // The type of the literal matters: 4u is passed as an unsigned value for an unsigned member,
    // while NUM_STEPS_PI below takes a plain int and maxHp_ a float.
    EXPECT_TRUE(player->SetByPath("PlayerCharacter/$String Stuff/minStringSegments_", property::value(4u)));
    EXPECT_EQ(player->minStringSegments_, 4u);
    EXPECT_TRUE(player->SetByPath("PlayerCharacter/$Movement Stuff/NUM_STEPS_PI", property::value(1)));
    EXPECT_EQ(player->NUM_STEPS_PI, 1);
    // An inherited property is reached through the name of the derived class and then that of the
    // base class, so maxHp_ has a different full path in a player and in a puppet.
    EXPECT_TRUE(player->SetByPath("PlayerCharacter/GameCharacter/maxHp_", property::value(6.0f)));
    EXPECT_EQ(player->maxHp_, 6.0f);
}

// Uses three lists in three states: three names, no names, and the untouched default. Their
// written counts are 3, none at all, and 1.
TEST_F(CharacterDataTest, AHandTrailListWritesItsCountAndNamesAndAnEmptyListNoCount) {
    auto *puppet = Added<PlayerPuppet>("Puppet");
    puppet->handTrailObjNamesL1_ = {"HandL", "HandR", "Foot"};
    puppet->handTrailObjNamesL2_.clear();
    const std::string text = Serializer::WriteComponent(puppet, Serializer::kComponentRecord);
    const std::string prefix = "PlayerPuppet/$Effects/$Hand Trails/";
    // Builds the exact text of one stored variable, including the line breaks and the eight spaces
    // of indentation, so a change in the layout of the record fails here too. Type 0 is the int
    // used for a count and type 3 the string used for a name. For example, the key "Light Attack
    // 1[]" with type 0 and value "3" gives the count line of the first list.
    const auto variable = [&prefix](const std::string &key, int type, const std::string &value) {
        return "Name : {" + prefix + key + "}\n        Type : {" + std::to_string(type) + "}\n        Value : {" +
               value + "}\n";
    };
    EXPECT_NE(text.find(variable("Light Attack 1[]", 0, "3")), std::string::npos) << text;
    EXPECT_NE(text.find(variable("Light Attack 1[0]", 3, "HandL")), std::string::npos);
    EXPECT_NE(text.find(variable("Light Attack 1[1]", 3, "HandR")), std::string::npos);
    EXPECT_NE(text.find(variable("Light Attack 1[2]", 3, "Foot")), std::string::npos);
    // With three names the last index is 2, so an entry "[3]" would mean that the writer ran past
    // the count.
    EXPECT_EQ(text.find(prefix + "Light Attack 1[3]"), std::string::npos);
    EXPECT_EQ(text.find(prefix + "Light Attack 2["), std::string::npos) << "an empty list writes nothing";
    // This list was never touched, so it still holds its single empty name and is written with a
    // count of 1, unlike the cleared list above.
    EXPECT_NE(text.find(variable("Light Attack 3[]", 0, "1")), std::string::npos);
    // Both texts were found by the checks above, so this compares two real positions.
    // SetEveryTunable sets values in the same order: first the count, then the names.
    EXPECT_LT(text.find(prefix + "Light Attack 1[]"), text.find(prefix + "Light Attack 1[0]"))
        << "the count comes before the names";
}

// --- A prefab of a player and a puppet ---------------------------------------------------------------------------

// Gives every stored value of the component a value no default has: numbers from a running count, texts named
// after it, lists of three names, colours and pairs of their own, and the enable switch off.
void SetEveryTunable(Component &component, int &count) {
    // The paths and types are collected before anything is set, because setting a list's count to
    // 3 changes the very list that the enumeration would be walking through. The type is the index
    // of the alternative that the property value holds.
    std::vector<std::pair<std::string, std::size_t>> entries;
    component.ForEachProperty(
        [&entries](std::string_view path, property::value &&v, const property::table &, std::uint64_t,
                   property::flags::type) { entries.emplace_back(std::string(path), v.index()); });
    for (const auto &[path, type] : entries) {
        // Raised for every entry, including the counts skipped below, so numbers may be left out
        // but none is used twice. The caller passes the same counter for both components, so the
        // player's maxHp_ and the puppet's maxHp_ get different values and a mix-up between the
        // two would show.
        ++count;
        // The quarter is exact both in binary and in six decimals, so no rounding blurs the
        // comparison of texts. The first entry, with count 1, gets 1001.25 as a float, 5001 as an
        // int or 7001 as an unsigned.
        const float number = 1000.25f + static_cast<float>(count);
        bool set = false;
        // The first name of a list stands for the whole list. Its count is raised to 3 before the
        // names are set, so that indices 1 and 2 exist. With count 12 the names become "Trail
        // 120", "Trail 121" and "Trail 122"; multiplying by 10 keeps the names of different lists
        // apart. The loop ends at the first refused write, and the check at the bottom then
        // reports the path.
        if (path.size() > 3 && path.compare(path.size() - 3, 3, "[0]") == 0) {
            const std::string list = path.substr(0, path.size() - 3);
            set = component.SetByPath(list + "[]", property::value(3));
            for (int i = 0; i < 3 && set; ++i) {
                set = component.SetByPath(list + "[" + std::to_string(i) + "]",
                                          property::value(std::string("Trail ") + std::to_string(count * 10 + i)));
            }
        } else if (path.back() == ']') {
            continue; // the count goes with its names
        } else {
            // The cases are the property type numbers. The literal in each must produce exactly
            // that type, hence the casts to int and unsigned. For a type that is not handled, set
            // stays false, so a new kind of property has to be added here before the prefab test
            // can pass.
            switch (type) {
            case 0:
                set = component.SetByPath(path, property::value(static_cast<int>(count) + 5000));
                break;
            case 1:
                // Off is the changed state only for a switch that is on by default, as isEnabled
                // is. The prefab test would report a stored switch whose default is already off as
                // unchanged.
                set = component.SetByPath(path, property::value(false));
                break;
            case 2:
                set = component.SetByPath(path, property::value(number));
                break;
            case 3:
                set = component.SetByPath(path, property::value("Name " + std::to_string(count)));
                break;
            case 4:
                set = component.SetByPath(path, property::value(Vector2D(number, -number)));
                break;
            case 8:
                set = component.SetByPath(path, property::value(static_cast<unsigned int>(count) + 7000u));
                break;
            case 12:
                // The three fixed parts differ from each other, so swapped channels are noticed,
                // and alpha tells one colour from another. Dividing by 4096 keeps it below 1:
                // count 24 gives 1024.25 / 4096, about 0.250061.
                set = component.SetByPath(path, property::value(Color(0.125f, 0.25f, 0.5f, number / 4096.0f)));
                break;
            default:
                ADD_FAILURE() << path << " has an unexpected type " << type;
            }
        }
        EXPECT_TRUE(set) << path;
    }
}

// Changes every stored value first, because a property that is lost in writing or reading would
// come back at its default and go unnoticed if it had been there to begin with.
TEST_F(CharacterDataTest, APrefabOfAPlayerAndAPuppetWithEveryTunableChangedRoundTripsByteForByte) {
    using testing_support::PrefabText;
    GameObject *root = MemoryPool::New<GameObject>("Heroes", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    GameObject *playerObject = MemoryPool::New<GameObject>("Player", Vector3D(1, 0, 0), Vector3D(), Vector3D(1, 1, 1));
    GameObject *puppetObject = MemoryPool::New<GameObject>("Puppet", Vector3D(0, 0, 2), Vector3D(), Vector3D(1, 1, 1));
    // Only the root is recorded. The player and the puppet are attached to it as children, so they
    // get no entry of their own.
    made_.push_back(root);
    root->transform_.AddChild(playerObject);
    root->transform_.AddChild(puppetObject);
    // Added cannot be used here because it makes an object of its own, while these components
    // belong on the two objects placed under the root.
    auto *player =
        dynamic_cast<PlayerCharacter *>(ComponentRegistry::AddComponent("class PlayerCharacter", playerObject));
    auto *puppet = dynamic_cast<PlayerPuppet *>(ComponentRegistry::AddComponent("class PlayerPuppet", puppetObject));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(puppet, nullptr);
    int count = 0;
    SetEveryTunable(*player, count);
    SetEveryTunable(*puppet, count);
    // Snapshots taken before the prefab is written. They are what the components read back are
    // compared with.
    const std::map<std::string, std::string> playerValues = Values(*player);
    const std::map<std::string, std::string> puppetValues = Values(*puppet);

    // Nothing is left at its default.
    PlayerCharacter barePlayer;
    PlayerPuppet barePuppet;
    const std::vector<std::pair<const std::map<std::string, std::string> *, std::map<std::string, std::string>>>
        changed = {{&playerValues, Values(barePlayer)}, {&puppetValues, Values(barePuppet)}};
    for (const auto &[values, bare] : changed) {
        for (const auto &[path, text] : *values) {
            const auto it = bare.find(path);
            // Paths missing from the bare component are passed over: its lists hold one name, so
            // "[1]" and "[2]" exist only after the change. The count is still compared, 3 against
            // 1.
            if (it != bare.end()) {
                EXPECT_NE(text, it->second) << path << " is still at its default";
            }
        }
    }
    EXPECT_EQ(puppet->handTrailObjNamesD_.size(), 3u);
    EXPECT_NE(puppet->reviveExplosionTime_, 0.0f);

    Prefab *prefab = testing_support::RoundTripPrefab(root, "Heroes", 900123);
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    // The children are found by object name, so the names given to the objects above must match
    // these.
    const auto *readPlayerCharacter = testing_support::ChildComponent<PlayerCharacter>(prefab->root_, "Player");
    const auto *readPuppetComponent = testing_support::ChildComponent<PlayerPuppet>(prefab->root_, "Puppet");
    ASSERT_NE(readPlayerCharacter, nullptr);
    ASSERT_NE(readPuppetComponent, nullptr);
    // Equal maps mean the same set of paths as well as the same texts, so a property that is
    // missing or added after reading fails as much as a changed one.
    EXPECT_EQ(Values(*readPlayerCharacter), playerValues);
    EXPECT_EQ(Values(*readPuppetComponent), puppetValues);
    // Compares the member itself, since its key carries another member's name and equal texts
    // alone would not show which member was filled.
    EXPECT_EQ(readPuppetComponent->reviveExplosionTime_, puppet->reviveExplosionTime_);
    // No key exists for this element, so nothing in the file can set it and it keeps the zero of a
    // new puppet.
    EXPECT_EQ(readPuppetComponent->comboCharge_[6], 0.0f);
    // The prefab is not among the recorded objects, so the test frees it here itself; the original
    // root is left to TearDown.
    MemoryPool::Delete(prefab);
}

} // namespace
