// Damage appliers hit what the real collision passes of the game's own update bring them: a solid and a trigger
// contact each deal the damage with the applier's object as the source, a zero hit still logs and switches the
// applier off with its children, and a wall changes nothing.
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/GameSystems/Enemies/DamageApplier.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/TrainingDummy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_support::AddTrainingDummy;

// Counts the trigger contacts its object hears of.
class ContactCounter : public Component {
    COMPONENT_TYPE(ContactCounter);

public:
    // Public so that a test can read it after the frames; it only grows and starts at zero for
    // each new counter.
    int contacts = 0;

    ContactCounter() = default;
    ContactCounter(const ContactCounter &source) = default;

    // Every call adds one, so a touch that lasts over several passes may count more than once; a
    // test can ask for more than zero but not for an exact number.
    void OnTrigger(CollisionInfo &) override { ++contacts; }
};

class DamageAppliers : public testing_support::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        // The history is static and outlives a test, so it is emptied here; otherwise lines of an
        // earlier test would spoil the counts and the check for an empty log.
        DebugLog::History = {};
        SetMatrix({{"Hazard", {"Enemy", "Wall"}}});
    }
    // Puts a box on the Hazard layer and sets both properties after the component is added. The
    // component belongs to the box's object, so a test gets rid of the applier by destroying its
    // owner.
    DamageApplier *Applier(const std::string &name, const Vector3D &at, bool trigger, float amount,
                           bool destroy = false) {
        GameObject *object = AddBox(name, "Hazard", at, trigger);
        DamageApplier *applier = object->AddComponent<DamageApplier>();
        applier->damageAmount_ = amount;
        applier->destroyOnDamage_ = destroy;
        return applier;
    }
    // Counts entries equal to the whole line, prefix and digits included; a line that merely
    // contains the text is not counted.
    static int Logged(const std::string &line) {
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        return static_cast<int>(std::count(debug.begin(), debug.end(), line));
    }
};

TEST_F(DamageAppliers, SolidAndTriggerContactsEachDealTheDamageWithTheAppliersObjectAsSource) {
    for (const bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        DamageApplier *applier = Applier("Spikes", {0, 0, 0}, trigger, 4.0f);
        testing_support::Dummy dummy = AddTrainingDummy("Dummy", {0.0f, 1.2f, 0.0f}, 100.0f);
        Frame();
        // A reference to the live list, so the size read after the second frame includes the new
        // hits.
        const auto &hits = dummy.character->hits;
        // Without this stop an empty list would pass the loop below without checking anything.
        ASSERT_FALSE(hits.empty()) << "the contact reached the applier";
        for (const testing_support::TrainingDummy::Hit &hit : hits) {
            EXPECT_EQ(hit.amount, 4.0f);
            EXPECT_EQ(hit.source, applier->owner_.Get());
        }
        // The number of hits in a frame is left open, so the health is worked out from it: two
        // hits leave 100 - 2 * 4 = 92.
        EXPECT_EQ(dummy.character->currHp_, 100.0f - 4.0f * static_cast<float>(hits.size()));
        // No cool-down: every frame of touching hurts again.
        const std::size_t first = hits.size();
        // The first frame may have moved the dummy, so it is put back to touch the applier again.
        dummy.object->transform_.SetPosition(Vector3D(0.0f, 1.2f, 0.0f));
        Frame();
        EXPECT_GT(hits.size(), first);
        EXPECT_TRUE(applier->owner_.Get()->isActive);
        // Both objects go before the next round, so that the trigger round does not meet the solid
        // round's applier or dummy.
        GameObject::Destroy(dummy.object, true);
        GameObject::Destroy(applier->owner_.Get(), true);
    }
}

TEST_F(DamageAppliers, AZeroHitStillLogsAndSwitchesTheApplierAndItsChildrenOffOnce) {
    DamageApplier *applier = Applier("Shard", {0, 0, 0}, true, 0.0f, true);
    GameObject *glow = MakeChild(applier->owner_.Get(), "Glow");
    // One dummy above and one below the centre give the applier two contacts in the same step.
    // Which comes first is not fixed, so the checks add up both dummies' hits and log lines.
    testing_support::Dummy first = AddTrainingDummy("First", {0.0f, 0.5f, 0.0f}, 10.0f);
    testing_support::Dummy second = AddTrainingDummy("Second", {0.0f, -0.5f, 0.0f}, 10.0f);
    Frame();
    EXPECT_EQ(first.character->hits.size() + second.character->hits.size(), 1u)
        << "switched off by its first hit, the applier hears no more of the step's contacts";
    EXPECT_EQ(
        Logged("[SYSTEM_DEBUG] First took 0.000000 damage") + Logged("[SYSTEM_DEBUG] Second took 0.000000 damage"), 1);
    GameObject *own = applier->owner_.Get();
    EXPECT_FALSE(own->isActive);
    // The object's own switch is off, and the child is inactive only through its parent.
    EXPECT_FALSE(own->isActiveSelf);
    EXPECT_FALSE(glow->isActive);
    EXPECT_TRUE(glow->isActiveSelf) << "the child's own switch is left as it was";
    EXPECT_EQ(first.character->currHp_, 10.0f);
    Frame();
    EXPECT_EQ(first.character->hits.size() + second.character->hits.size(), 1u) << "off, it takes no part";
}

TEST_F(DamageAppliers, AWallContactChangesNothingEvenForAnApplierThatDestroysItself) {
    DamageApplier *applier = Applier("Blade", {0, 0, 0}, true, 6.0f, true);
    const Vector3D still(0.0f, 0.0f, 0.0f);
    AABBCollider3D *wall = MakeCollider<AABBCollider3D>("Wall", "Wall", {0.0f, 1.0f, 0.0f}, &still);
    SceneManager::AddToScene(wall->owner_.Get());
    // The counter proves that the contact took place; a wall that missed the applier would pass
    // the other checks as well.
    ContactCounter *counter = wall->owner_.Get()->AddComponent<ContactCounter>();
    Frame();
    Frame();
    EXPECT_GT(counter->contacts, 0) << "the wall touched the applier";
    EXPECT_TRUE(applier->owner_.Get()->isActive);
    // The whole list is checked, so a logged line of any wording fails, not just one about damage.
    EXPECT_TRUE(DebugLog::History[DebugLog::SYSTEM_DEBUG].empty());
}

TEST_F(DamageAppliers, ACopyKeepsBothProperties) {
    // Both values differ from the defaults checked at the end, 0 and false, so a copy that lost
    // either would show.
    DamageApplier *applier = Applier("Spikes", {0, 0, 0}, false, 7.5f, true);
    Component *clone = applier->Clone();
    auto *copy = dynamic_cast<DamageApplier *>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->damageAmount_, 7.5f);
    EXPECT_TRUE(copy->destroyOnDamage_);
    const DamageApplier bare;
    EXPECT_EQ(bare.damageAmount_, 0.0f);
    EXPECT_FALSE(bare.destroyOnDamage_);
    // The clone has no owner object to release it, so the test gives it back to the pool itself.
    MemoryPool::Delete(clone);
}

} // namespace
