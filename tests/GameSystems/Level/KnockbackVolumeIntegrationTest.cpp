// Knock-back volumes hit what the real collision passes of the game's own update bring them, at 60 passes a second:
// a placed volume's hit list and its interval, the timer a second target renews for all, dead characters through
// trigger and solid colliders, the push's direction, a strike that lasts one fixed step, a volume that switches
// itself off, and a volume without a collider.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/MathNear.h"
#include "tests/support/TrainingDummy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::AddTrainingDummy;
using testing_support::Dummy;
using testing_support::Near;

// The tests put training dummies inside or outside a volume at the origin and count the hits each
// one notes. Volume gives its volumes damage 1, force 50 and a stun of 0.25 s, and the expected
// pushes and timers follow from these values. Times are counted in frames: 15 frames are 0.25 s
// and 30 are the 0.5 s interval used by the hit list tests. A strike is started by Activate and
// then ended by the volume's own update, so those checks depend on the exact number of frames in
// between.
const Vector3D kInside(0.0f, 0.5f, 0.0f);
const Vector3D kAway(0.0f, 0.5f, 30.0f);

class KnockbackVolumes : public testing_support::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        DebugLog::History = {};
        SetMatrix({{"Hazard", {"Enemy"}}});
    }
    // With the default interval of 0 a target can be hit again on the next frame; a test about the
    // hit list passes an interval in seconds.
    KnockbackVolume *Volume(const std::string &name, const Vector3D &at, bool trigger, float interval = 0.0f) {
        GameObject *object = AddBox(name, "Hazard", at, trigger);
        KnockbackVolume *volume = object->AddComponent<KnockbackVolume>();
        volume->damageAmount_ = 1.0f;
        volume->knockbackForce_ = 50.0f;
        volume->stunDuration_ = 0.25f;
        volume->sameTargetKnockbackInterval_ = interval;
        return volume;
    }
    // A hit throws the dummy, so its speed is cleared too; otherwise the last push would carry it
    // out of the volume during the next frame.
    static void Place(const Dummy &dummy, const Vector3D &at) {
        dummy.object->transform_.SetPosition(at);
        dummy.body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }
    // Frames with the dummy held where it is placed; the hits it took in them.
    std::size_t FramesAt(const Dummy &dummy, const Vector3D &at, int frames) {
        // Only the hits of this call are returned, so calls in a row can be checked one by one: a
        // dummy with one earlier hit that takes no more gives 0, not 1.
        const std::size_t before = dummy.character->hits.size();
        for (int i = 0; i < frames; ++i) {
            Place(dummy, at);
            Frame();
        }
        return dummy.character->hits.size() - before;
    }
};

TEST_F(KnockbackVolumes, WithNoIntervalACharacterStandingInItIsHitOnEveryFrameAndOnlyOnceInEach) {
    Volume("Blades", {0, 0, 0}, true);
    Dummy dummy = AddTrainingDummy("Dummy", kInside, 100.0f);
    EXPECT_EQ(FramesAt(dummy, kInside, 5), 5u);
    // A pass without a fixed step runs no collision passes, and so hits nothing.
    FixedStepCount = 0;
    DeltaTime = 1.0f / 60.0f;
    Place(dummy, kInside);
    GameUpdate();
    EXPECT_EQ(dummy.character->hits.size(), 5u);
    EXPECT_EQ(dummy.character->hits.back().source,
              scene_->root_->transform_.FindChild("Blades", true)->GetGameObject());
}

TEST_F(KnockbackVolumes, WithAnIntervalATargetIsHitOnceUntilItHasStayedAwayThatLong) {
    Volume("Blades", {0, 0, 0}, true, 0.5f);
    Dummy dummy = AddTrainingDummy("Dummy", kInside, 100.0f);
    // 60 frames are twice the interval of 30, so a timer that merely ran on from the first hit
    // would allow a second one here.
    EXPECT_EQ(FramesAt(dummy, kInside, 60), 1u) << "a second inside: touching keeps it listed";
    EXPECT_EQ(FramesAt(dummy, kAway, 15), 0u);
    EXPECT_EQ(FramesAt(dummy, kInside, 10), 0u) << "back after a quarter of a second: still listed";
    // The ten frames inside have renewed the time, so this wait must outlast the full 0.5 s by
    // itself: 40 frames are about 0.67 s.
    EXPECT_EQ(FramesAt(dummy, kAway, 40), 0u);
    EXPECT_EQ(FramesAt(dummy, kInside, 10), 1u) << "back after two thirds of a second: hit again";
}

// The list has one timer for all its targets. The first is hit in frame 1, the second in frame 19,
// and the first comes back in frame 37: that is 36 frames or 0.6 s after its own hit, but only 18
// frames or 0.3 s after the second's, which is less than the interval of 0.5 s.
TEST_F(KnockbackVolumes, ASecondTargetRenewsTheHitListTimerForEveryListedTarget) {
    Volume("Blades", {0, 0, 0}, true, 0.5f);
    Dummy first = AddTrainingDummy("First", kInside, 100.0f);
    Dummy second = AddTrainingDummy("Second", kAway + Vector3D(5.0f, 0.0f, 0.0f), 100.0f);
    // Unlike FramesAt this places nobody, so both dummies must have been moved out of the volume
    // before it is called.
    const auto wait = [this](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    };
    EXPECT_EQ(FramesAt(first, kInside, 1), 1u);
    Place(first, kAway);
    wait(17);
    EXPECT_EQ(FramesAt(second, {0.5f, 0.5f, 0.0f}, 1), 1u) << "0.3 s after the first hit";
    Place(second, kAway + Vector3D(5.0f, 0.0f, 0.0f));
    wait(17);
    // 0.6 s after its own hit the first would be free again, but the second's hit started the time anew.
    EXPECT_EQ(FramesAt(first, kInside, 1), 0u);
    Place(first, kAway);
    // The first's short return touched the volume and renewed the time again, so the wait counts
    // from there: 40 frames are about 0.67 s.
    wait(40);
    EXPECT_EQ(FramesAt(first, kInside, 1), 1u) << "once the renewed time has run out";
}

TEST_F(KnockbackVolumes, ADeadCharacterIsLeftAloneThroughATriggerAndHitThroughASolidCollider) {
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        KnockbackVolume *volume = Volume("Blades", {0, 0, 0}, trigger);
        Dummy dummy = AddTrainingDummy("Dummy", {0.6f, 0.5f, 0.0f}, 100.0f);
        dummy.character->isDead_ = true;
        Frame();
        if (trigger) {
            EXPECT_TRUE(dummy.character->hits.empty());
            // A timer below 0 means that no knock-back is running; a hit sets it to the volume's
            // stun duration, as the solid case shows with 0.25.
            EXPECT_LT(dummy.character->knockBackTimer_, 0.0f) << "no knock-back started";
        } else {
            EXPECT_FALSE(dummy.character->hits.empty());
            EXPECT_EQ(dummy.character->knockBackTimer_, 0.25f) << "and knocked back";
        }
        // The next turn builds both again at the same place, and a volume left behind would meet
        // the new dummy too.
        GameObject::Destroy(dummy.object, true);
        GameObject::Destroy(volume->owner_.Get(), true);
    }
}

TEST_F(KnockbackVolumes, ThePushIsHorizontalAwayFromTheVolumeOrAlongItsForwardAndZeroAtTheCentre) {
    struct Row {
        const char *what;
        Vector3D at;
        bool forward;
        Vector3D push;
    };
    // In the first row the offset (0.6, 0.8, 0.8) loses its height and becomes (0.6, 0, 0.8),
    // which has length 1; times the force of 50 that gives (30, 0, 40). At the centre there is no
    // offset to take a direction from, so the push is zero, yet the hit and the stun still count.
    const Row rows[] = {
        {"away from the volume, the height dropped", {0.6f, 0.8f, 0.8f}, false, Vector3D(30.0f, 0.0f, 40.0f)},
        {"along the volume's forward", {0.6f, 0.8f, 0.8f}, true, Vector3D(50.0f, 0.0f, 0.0f)},
        {"exactly at the centre: no direction", {0.0f, 0.0f, 0.0f}, false, Vector3D(0.0f, 0.0f, 0.0f)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        KnockbackVolume *volume = Volume("Blades", {0, 0, 0}, true);
        volume->dirBasedOnForward_ = row.forward;
        // The turn is made in every row, so the first one also shows that a volume pushing away
        // from itself takes no notice of its rotation.
        volume->owner_.Get()->transform_.SetRotation(0.0f, 90.0f, 0.0f); // forward along +x
        Dummy dummy = AddTrainingDummy("Dummy", row.at, 100.0f);
        Frame();
        ASSERT_EQ(dummy.character->hits.size(), 1u);
        EXPECT_EQ(dummy.character->knockBackTimer_, 0.25f);
        const auto &pushes = dummy.Forces(GameCharacter::kMoveList);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_TRUE(Near(pushes[0].force, row.push, 1e-3f));
        EXPECT_FALSE(dummy.body->capVelocity_) << "the speed caps are off for the throw";
        GameObject::Destroy(dummy.object, true);
        GameObject::Destroy(volume->owner_.Get(), true);
    }
}

TEST_F(KnockbackVolumes, AStrikeKeepsItsObjectOnThroughOneFixedStepsPasses) {
    // The interval of 5 s is far longer than this test, so time alone never takes a target off the
    // list while it runs.
    KnockbackVolume *volume = Volume("Slam", {0, 0, 0}, true, 5.0f);
    GameObject *strike = volume->owner_.Get();
    GameObject *spark = MakeChild(strike, "Spark");
    strike->SetActive(false, true);
    Dummy early = AddTrainingDummy("Early", kInside, 100.0f);
    Dummy late = AddTrainingDummy("Late", kAway, 100.0f);
    Frame();
    EXPECT_TRUE(early.character->hits.empty()) << "a strike volume waits switched off";

    // Listed by hand: if Activate did not empty the list, the early dummy would count as already
    // hit and the strike would miss it.
    volume->hitTargets_ = {early.object->uid_};
    volume->Activate();
    EXPECT_TRUE(strike->isActive && strike->isActiveSelf && spark->isActive);
    EXPECT_TRUE(volume->hitTargets_.empty()) << "each strike starts with an empty list";
    Frame();
    EXPECT_EQ(early.character->hits.size(), 1u) << "hit once in its step";
    EXPECT_TRUE(strike->isActive) << "the update of the strike's own frame passes it over";
    Place(late, kInside);
    Frame();
    EXPECT_TRUE(late.character->hits.empty()) << "one step later the strike is over";
    EXPECT_EQ(early.character->hits.size(), 1u);
    EXPECT_FALSE(strike->isActive);
    EXPECT_FALSE(spark->isActive);
    EXPECT_FALSE(volume->isArmed_);

    // At half speed the strike lasts two passes of the same length.
    TimeScale = 0.5f;
    volume->Activate();
    Frame();
    Frame();
    // At full speed the strike was on after one frame and off after two. Here it is on after two
    // and off after three: the first update passes it over again, and the time then runs down at
    // half the rate.
    EXPECT_TRUE(strike->isActive);
    Frame();
    EXPECT_FALSE(strike->isActive);
}

TEST_F(KnockbackVolumes, AVolumeThatDestroysItselfHitsOnceAndSwitchesOff) {
    KnockbackVolume *volume = Volume("Shard", {0, 0, 0}, true);
    volume->destroyOnDamage_ = true;
    Dummy first = AddTrainingDummy("First", {0.3f, 0.5f, 0.0f}, 100.0f);
    Dummy second = AddTrainingDummy("Second", {-0.3f, 0.5f, 0.0f}, 100.0f);
    Frame();
    // Both dummies stand in the volume in the same frame, and which one the passes bring first is
    // left open. Only the sum is checked, and the one that was hit is looked up below.
    EXPECT_EQ(first.character->hits.size() + second.character->hits.size(), 1u);
    EXPECT_FALSE(volume->owner_.Get()->isActive);
    EXPECT_TRUE(volume->isArmed_) << "switched off, not disarmed: a new Activate starts the next strike";
    const Dummy &hit = first.character->hits.empty() ? second : first;
    EXPECT_EQ(hit.character->knockBackTimer_, 0.25f) << "the hit goes on after the switch";
}

TEST_F(KnockbackVolumes, WithoutAColliderNothingIsHitAndNothingSaid) {
    // Made without the Volume helper, which would add a box. The dummy stands where the other
    // tests are hit, so the missing collider is the only reason for no hit.
    GameObject *object = Make("Bare", {0.0f, 0.0f, 0.0f});
    SceneManager::AddToScene(object);
    KnockbackVolume *volume = object->AddComponent<KnockbackVolume>();
    Dummy dummy = AddTrainingDummy("Dummy", kInside, 100.0f);
    testing_support::CaptureOutput();
    // Called by hand while output is captured, so a message printed at initialising would be
    // caught as well as one from the two frames.
    volume->OnInit();
    Frame();
    Frame();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_TRUE(dummy.character->hits.empty());
    EXPECT_TRUE(volume->isArmed_);
}

TEST_F(KnockbackVolumes, ACopyCarriesEveryMember) {
    KnockbackVolume *volume = Volume("Blades", {0, 0, 0}, true, 0.75f);
    // Volume has already set damage, force, stun and interval; the other members are set here. A
    // member added to the class needs a line here and a check below.
    volume->destroyOnDamage_ = true;
    volume->dirBasedOnForward_ = true;
    // A new volume is armed, as the check near the end confirms, so only false can show that this
    // member is copied.
    volume->isArmed_ = false;
    volume->activeTimer_ = 0.01f;
    volume->skipNextUpdate_ = true;
    volume->hitTargets_ = {7, 9};
    volume->hitListTimer_ = 0.3f;
    Component *clone = volume->Clone();
    auto *copy = dynamic_cast<KnockbackVolume *>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->destroyOnDamage_);
    EXPECT_EQ(copy->damageAmount_, 1.0f);
    EXPECT_EQ(copy->knockbackForce_, 50.0f);
    EXPECT_EQ(copy->stunDuration_, 0.25f);
    EXPECT_EQ(copy->sameTargetKnockbackInterval_, 0.75f);
    EXPECT_TRUE(copy->dirBasedOnForward_);
    EXPECT_FALSE(copy->isArmed_);
    EXPECT_EQ(copy->activeTimer_, 0.01f);
    EXPECT_TRUE(copy->skipNextUpdate_);
    EXPECT_EQ(copy->hitTargets_, (std::vector<std::uint64_t>{7, 9}));
    EXPECT_EQ(copy->hitListTimer_, 0.3f);
    EXPECT_TRUE(KnockbackVolume().isArmed_);
    MemoryPool::Delete(clone);
}

} // namespace
