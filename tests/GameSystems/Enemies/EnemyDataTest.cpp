// The data of the enemy base, the AI director, the enemy activator, the damage applier and the knock-back volume:
// their property paths against the hand-typed lists in tests/fixtures/enemies, their table entries, the defaults of
// a component added by name, and a prefab holding one of each with every stored value changed, written, read back and
// written again unchanged.
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/DamageApplier.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/EnemyDataWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pins down how five components keep their data, from the names of their properties to a saved
// prefab. The fixture's Added puts a component on a named object, and the tests then look at its
// paths, its class table, its fresh fields or a clone; the last test builds a whole prefab from a
// list of parts. These views depend on each other: a path such as EnemyActivator/maxEngagements_
// is put together from the class and entry names in the tables. Renaming a stored field therefore
// means changing its table row, its prefab path and its hand-typed path together.
class EnemyDataTest : public testing_support::EnemyDataWorld {};

TEST_F(EnemyDataTest, TheFiveTablesEnumerateExactlyTheHandTypedPaths) {
    struct Case {
        const char *name;
        Component *component;
    };
    // The name goes along with the component to say which hand-typed list its paths are held
    // against, so it has to be the class's own name.
    const Case cases[] = {
        {"EnemyCharacter", Added<EnemyCharacter>("Walker")},    {"AIDirector", Added<AIDirector>("Director")},
        {"EnemyActivator", Added<EnemyActivator>("Activator")}, {"DamageApplier", Added<DamageApplier>("Spikes")},
        {"KnockbackVolume", Added<KnockbackVolume>("Blades")},
    };
    for (const Case &c : cases) {
        ExpectHandTypedPaths(c.component, c.name);
    }
}

// The first row of each table names the parent class, which is why a path steps through the
// parent's name before it reaches an inherited property. The rows spell out the help texts too, so
// a reworded text has to be changed here as well.
TEST_F(EnemyDataTest, TheClassTablesListTheirEntriesInOrderWithoutFlags) {
    using testing_support::ExpectTableRows;
    ExpectTableRows(
        EnemyCharacter::PropertyTable(), "EnemyCharacter",
        {{"GameCharacter", 41, 0, nullptr},
         {"moveToDistThreshold_", 2, 0, "How far away from the target position before the enemy stops moving"},
         {"knockbackReduction_", 2, 0, "Amount to diminish knockback before applying to enemy"}});
    ExpectTableRows(
        AIDirector::PropertyTable(), "AIDirector",
        {{"Component", 41, 0, nullptr}, {"defaultMaxEngagements_", 0, 0, "Default maximum number of engagements"}});
    ExpectTableRows(EnemyActivator::PropertyTable(), "EnemyActivator",
                    {{"Component", 41, 0, nullptr},
                     {"enemiesToActivate_", 3, 0, "List of enemies to activate on collision with player/puppet"},
                     {"maxEngagements_", 0, 0, "Maximum number of concurrent attacking enemies"}});
    ExpectTableRows(DamageApplier::PropertyTable(), "DamageApplier",
                    {{"Component", 41, 0, nullptr},
                     {"destroyOnDamage_", 1, 0, "Whether or not to destroy this object after applying damage"},
                     {"damageAmount_", 2, 0, "Amount of damage to apply"}});
    // The parent row is DamageApplier, not Component. The two damage settings are therefore not
    // listed again here; they are reached through that row, as in
    // KnockbackVolume/DamageApplier/damageAmount_.
    ExpectTableRows(
        KnockbackVolume::PropertyTable(), "KnockbackVolume",
        {{"DamageApplier", 41, 0, nullptr},
         {"dirBasedOnForward_", 1, 0, "Based on collider's forward, or based on relative positions"},
         {"knockbackForce_", 2, 0, "Amount of force to apply on knockback"},
         {"stunDuration_", 2, 0, "How long to stun the target for"},
         {"sameTargetKnockbackInterval_", 2, 0, "How long till the same target can be knocked back again"}});
}

// Besides the stored settings this looks at working fields that have no table row, such as
// isMoving_, attackPermitted_ and hitListTimer_. No file sets those, so the constructor's value is
// what a new component starts with.
TEST_F(EnemyDataTest, ComponentsAddedByNameCarryTheirDefaults) {
    auto *enemy = Added<EnemyCharacter>("Walker");
    EXPECT_FALSE(enemy->isMoving_);
    EXPECT_EQ(enemy->moveTarget_, Vector3D());
    EXPECT_EQ(enemy->pathGoal_, Vector3D());
    EXPECT_EQ(enemy->moveToDistThreshold_, 0.5f);
    EXPECT_EQ(enemy->moveDirection_, Vector3D());
    EXPECT_TRUE(enemy->usePathfinding_);
    EXPECT_FALSE(enemy->attackPermitted_);
    EXPECT_EQ(enemy->knockbackReduction_, 0.0f);

    auto *director = Added<AIDirector>("Director");
    EXPECT_EQ(director->defaultMaxEngagements_, 1);

    auto *activator = Added<EnemyActivator>("Activator");
    EXPECT_EQ(activator->enemiesToActivate_, std::vector<std::string>{""}) << "one empty name";
    // enemiesToActivate_ holds names and enemies_ the group resolved from them; the group is still
    // empty because nothing has set the activator up yet.
    EXPECT_TRUE(activator->enemies_.empty());
    EXPECT_EQ(activator->maxEngagements_, 1);
    // Joined with "or", the check passes only if both flags are false.
    EXPECT_FALSE(activator->activated_ || activator->isCleared_);

    auto *volume = Added<KnockbackVolume>("Blades");
    // The first two fields are inherited, so these lines also cover the defaults that
    // DamageApplier gives its own settings.
    EXPECT_FALSE(volume->destroyOnDamage_);
    EXPECT_EQ(volume->damageAmount_, 0.0f);
    EXPECT_TRUE(volume->isArmed_);
    // One sum stands for five durations and forces: as none of them is negative, it is 0 only when
    // each is 0.
    EXPECT_EQ(volume->knockbackForce_ + volume->stunDuration_ + volume->sameTargetKnockbackInterval_ +
                  volume->activeTimer_ + volume->hitListTimer_,
              0.0f);
    EXPECT_FALSE(volume->dirBasedOnForward_ || volume->skipNextUpdate_);
    EXPECT_TRUE(volume->hitTargets_.empty());
}

// Each value set here differs from its default (4 against 1, true against false, two names against
// one empty name), so a copy that was merely built afresh would fail.
TEST_F(EnemyDataTest, AnActivatorsCopyKeepsItsNamesStateAndPlacesWithAnEmptyGroup) {
    auto *activator = Added<EnemyActivator>("Activator");
    activator->enemiesToActivate_ = {"Grunt1", "Grunt2"};
    activator->maxEngagements_ = 4;
    activator->activated_ = true;
    // A made-up reference, there only to make the source's group non-empty. Without it the check
    // for an empty group in the copy would pass even if the group were copied.
    activator->enemies_.emplace_back(12345, "class EnemyCharacter", 678);
    const auto copy = Cloned(activator);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->maxEngagements_, 4);
    EXPECT_EQ(copy->enemiesToActivate_, (std::vector<std::string>{"Grunt1", "Grunt2"}));
    EXPECT_TRUE(copy->activated_);
    EXPECT_TRUE(copy->enemies_.empty()) << "the copy resolves its own group when it is set up";
}

// Values are chosen away from the defaults, such as 1.75 against 0.5 for moveToDistThreshold_. A
// property lost on writing or reading would come back as its default and show up.
TEST_F(EnemyDataTest, APrefabOfOneOfEachWithEveryStoredValueChangedRoundTripsByteForByte) {
    // Each part gives an object name, a class name with its "class " prefix and the paths to set.
    // For the activator the [] path gives the list's length, 3, ahead of the elements 0 to 2, as a
    // new activator has room for one name only. "Heavy Grunt" takes a name with a space through
    // the file.
    const std::vector<testing_support::PrefabPart> parts = {
        {"Walker",
         "class EnemyCharacter",
         {{"EnemyCharacter/GameCharacter/Component/isEnabled", property::value(false)},
          {"EnemyCharacter/GameCharacter/maxHp_", property::value(40.5f)},
          {"EnemyCharacter/GameCharacter/currHp_", property::value(12.25f)},
          {"EnemyCharacter/GameCharacter/moveForce_", property::value(33.0f)},
          {"EnemyCharacter/GameCharacter/jumpForce_", property::value(7.5f)},
          {"EnemyCharacter/GameCharacter/rotateSpeed_", property::value(0.35f)},
          {"EnemyCharacter/moveToDistThreshold_", property::value(1.75f)},
          {"EnemyCharacter/knockbackReduction_", property::value(6.5f)}}},
        {"Director",
         "class AIDirector",
         {{"AIDirector/Component/isEnabled", property::value(false)},
          {"AIDirector/defaultMaxEngagements_", property::value(3)}}},
        {"Activator",
         "class EnemyActivator",
         {{"EnemyActivator/Component/isEnabled", property::value(false)},
          {"EnemyActivator/enemiesToActivate_[]", property::value(3)},
          {"EnemyActivator/enemiesToActivate_[0]", property::value(std::string("Grunt1"))},
          {"EnemyActivator/enemiesToActivate_[1]", property::value(std::string("Grunt2"))},
          {"EnemyActivator/enemiesToActivate_[2]", property::value(std::string("Heavy Grunt"))},
          {"EnemyActivator/maxEngagements_", property::value(2)}}},
        {"Spikes",
         "class DamageApplier",
         {{"DamageApplier/Component/isEnabled", property::value(false)},
          {"DamageApplier/destroyOnDamage_", property::value(true)},
          {"DamageApplier/damageAmount_", property::value(15.5f)}}},
        {"Blades",
         "class KnockbackVolume",
         {{"KnockbackVolume/DamageApplier/Component/isEnabled", property::value(false)},
          {"KnockbackVolume/DamageApplier/destroyOnDamage_", property::value(true)},
          {"KnockbackVolume/DamageApplier/damageAmount_", property::value(9.0f)},
          {"KnockbackVolume/dirBasedOnForward_", property::value(true)},
          {"KnockbackVolume/knockbackForce_", property::value(420.0f)},
          {"KnockbackVolume/stunDuration_", property::value(0.6f)},
          {"KnockbackVolume/sameTargetKnockbackInterval_", property::value(1.25f)}}},
    };
    const auto prefab = ExpectPrefabRoundTrip("Encounter", 900456, parts);
    ASSERT_NE(prefab, nullptr);
    // The parts hang as children under the prefab's root, found by their object names. Reading the
    // list from the component itself shows that the names reached the field, not just the text of
    // the file.
    const auto *activator =
        prefab->root_->transform_.FindChild("Activator", false)->GetGameObject()->GetComponent<EnemyActivator>();
    EXPECT_EQ(activator->enemiesToActivate_, (std::vector<std::string>{"Grunt1", "Grunt2", "Heavy Grunt"}));
}

} // namespace
