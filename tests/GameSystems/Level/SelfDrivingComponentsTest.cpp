// The two self-driving level components in a running scene: the timed destructor over a manual clock (a scaled
// countdown per fixed-update broadcast, the object queued and gone at the end of that frame; no countdown at time
// scale 0, on an inactive object or while disabled) and the rotator's per-frame world step.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Level/Rotator.h"
#include "EngineLib/GameSystems/Level/TimedDestructorComponent.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::Near;
using testing_support::operator<<;

namespace {

// Each test gets a new scene, which this fixture allocates and frees itself. The objects a test
// makes hang under that scene's root, so the tests drive whole broadcasts and never call a
// component's update directly.
class SelfDrivingTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        scene_ = MemoryPool::New<Scene>("Level");
        // The scene has to be current before InScene runs, because AddToScene is given the object
        // and no scene.
        SceneManager::CurrentScene = scene_;
    }
    void TearDown() override {
        // The global is cleared before the scene is freed, so it never points at released memory.
        // The base's teardown comes last, in reverse of SetUp.
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene_);
        ObjectWorld::TearDown();
    }

    // A new object under the scene's root.
    GameObject *InScene(const std::string &name) {
        GameObject *object = Make(name);
        SceneManager::AddToScene(object);
        return object;
    }

    // One frame of the loop's fixed part: the fixed-update broadcast, then the end of the frame's queue.
    void FixedFrame() {
        GameStates::RunFixedStep();
        // The broadcast merely queues an expired object. This call takes it out, so a reference
        // still resolves between the two lines and is null after the second.
        GameObject::DestroyDeferredObjects(scene_->rootTransform_);
    }

    Scene *scene_ = nullptr;
};

TEST_F(SelfDrivingTest, TheDestructorCountsTheScaledStepDownOncePerFixedFrame) {
    // One countdown case. A lifetime is used up in steps of FixedTimeStep * timeScale, and the
    // object goes in the frame that brings it to 0 or below. At scale 0.5 a step is 0.0625, so 0.5
    // lasts 8 frames and 0.5 - 3 * 0.0625 = 0.3125 is left after three.
    struct Row {
        const char *what;
        float lifetime;
        float timeScale;
        bool active;
        bool enabled;
        int goneAfter;        // frames after which the object is gone; 0 for never within the run
        float lifetimeAfter3; // the remaining lifetime after three frames, while still there
    };
    // Because 0.125 and its half are exact in binary, four steps take 0.5 to exactly 0. A step
    // such as 0.1 could leave a tiny remainder and move the expected frame by one.
    FixedTimeStep = 0.125f; // a manual clock of exact binary steps
    const Row rows[] = {
        {"lifetime 0 goes at the end of its first frame", 0.0f, 1.0f, true, true, 1, 0.0f},
        {"0.5 s at scale 1 takes four steps of 0.125", 0.5f, 1.0f, true, true, 4, 0.125f},
        {"0.5 s at scale 0.5 takes eight", 0.5f, 0.5f, true, true, 8, 0.3125f},
        {"a negative lifetime goes at once", -1.0f, 1.0f, true, true, 1, 0.0f},
        {"time scale 0 stops the countdown", 0.5f, 0.0f, true, true, 0, 0.5f},
        {"an inactive object does not count down", 0.5f, 1.0f, false, true, 0, 0.5f},
        {"an inactive object with lifetime 0 stays", 0.0f, 1.0f, false, true, 0, 0.0f},
        {"a disabled destructor does not count down", 0.5f, 1.0f, true, false, 0, 0.5f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TimeScale = row.timeScale;
        GameObject *object = InScene("Spark");
        GameObject *child = MakeChild(object, "Glow");
        // The watches find their objects by uid and yield null once these are destroyed. The raw
        // pointers object and child would dangle from that moment.
        ObjectRef<GameObject> watch(object->uid_, "Spark");
        ObjectRef<GameObject> childWatch(child->uid_, "Glow");
        auto *destructor = object->AddComponent<TimedDestructorComponent>();
        destructor->lifetime_ = row.lifetime;
        destructor->isEnabled = row.enabled;
        // The object is switched after the component is set up, so an inactive row never sees a
        // broadcast with half its values in place.
        object->SetActive(row.active, true);

        int goneAfter = 0;
        // The longest finite row needs 8 frames, so surviving 12 counts as never. The loop stops
        // as soon as the object is gone, which is why lifetimeAfter3 is not read in the rows that
        // end at frame 1.
        for (int frame = 1; frame <= 12 && goneAfter == 0; ++frame) {
            // The two halves of FixedFrame are called separately here, to look at the object
            // between the broadcast and the end of the frame.
            GameStates::RunFixedStep();
            // This has to be an ASSERT: the next check reads through destructor, which dies with
            // its object.
            ASSERT_NE(watch.Get(), nullptr) << "queued during the broadcast, still there until the frame's end";
            if (frame == 3) {
                EXPECT_FLOAT_EQ(destructor->lifetime_, row.lifetimeAfter3);
            }
            GameObject::DestroyDeferredObjects(scene_->rootTransform_);
            if (watch.Get() == nullptr) {
                goneAfter = frame;
                EXPECT_EQ(childWatch.Get(), nullptr) << "its subtree goes with it";
            }
        }
        EXPECT_EQ(goneAfter, row.goneAfter);
        // A row that never expires leaves its object in the scene. It is destroyed here so that
        // the next row does not count down beside an old Spark.
        if (watch.Get() != nullptr) {
            GameObject *left = watch.Get();
            GameObject::Destroy(left);
        }
    }
}

TEST_F(SelfDrivingTest, AStrippedDestructorLeavesItsObjectAndACopyKeepsTheRemainingLifetime) {
    FixedTimeStep = 0.125f;
    GameObject *object = InScene("RegenZone");
    auto *destructor = object->AddComponent<TimedDestructorComponent>();
    destructor->lifetime_ = 0.25f;
    // One frame takes the lifetime from 0.25 to 0.125. The clone must carry that remainder, not
    // the value first set.
    FixedFrame();
    auto *copy = static_cast<TimedDestructorComponent *>(destructor->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->typeName_, "class TimedDestructorComponent");
    EXPECT_FLOAT_EQ(copy->lifetime_, 0.125f);
    // The clone was never attached to an object, so the test has to free it.
    MemoryPool::Delete(copy);

    ASSERT_TRUE(object->RemoveComponent<TimedDestructorComponent>());
    ObjectRef<GameObject> watch(object->uid_, "RegenZone");
    // A single step was left when the component was removed. Four more frames would have destroyed
    // the object if any countdown had gone on.
    for (int frame = 0; frame < 4; ++frame) {
        FixedFrame();
    }
    EXPECT_NE(watch.Get(), nullptr);
}

TEST_F(SelfDrivingTest, BothAreMadeByTheRegistryWithTheirTables) {
    GameObject *object = InScene("Prop");
    for (const char *name : {"class TimedDestructorComponent", "class Rotator"}) {
        SCOPED_TRACE(name);
        Component *added = ComponentRegistry::AddComponent(name, object);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->typeName_, name);
    }
    auto *destructor = object->GetComponent<TimedDestructorComponent>();
    auto *rotator = object->GetComponent<Rotator>();
    ASSERT_NE(destructor, nullptr);
    ASSERT_NE(rotator, nullptr);
    EXPECT_FLOAT_EQ(destructor->lifetime_, 0.0f);
    EXPECT_TRUE(Near(rotator->rotDir_, Vector3D(0.0f, 0.0f, 0.0f)));

    std::vector<std::string> rows;
    for (Component *component : {static_cast<Component *>(destructor), static_cast<Component *>(rotator)}) {
        // The records are rebuilt before they are read. The expected list fixes their order too:
        // the inherited isEnabled comes before the class's own field.
        component->RebuildPropertyRecords();
        for (const PropertyRecord &record : component->propertyRecords_) {
            // A dash stands for a record without help text, as isEnabled has none.
            rows.push_back(record.path + " " +
                           (record.info != nullptr && record.info->m_Text ? record.info->m_Text : "-"));
        }
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"TimedDestructorComponent/Component/isEnabled -",
                                              "TimedDestructorComponent/lifetime_ Time before destructing itself",
                                              "Rotator/Component/isEnabled -", "Rotator/rotDir_ Rotation per frame"}));
    // The value is built as alternative 5, which has to be the one holding a Vector3D. If the
    // alternatives were reordered, this index would have to follow.
    EXPECT_TRUE(rotator->SetByPath("Rotator/rotDir_", property::value(std::in_place_index<5>, Vector3D(1, 2, 3))));
    EXPECT_TRUE(Near(rotator->rotDir_, Vector3D(1.0f, 2.0f, 3.0f)));
}

TEST_F(SelfDrivingTest, TheRotatorAddsItsStepToTheWorldRotationEveryFrameWhateverTheClock) {
    GameObject *object = InScene("Fan");
    object->transform_.SetRotation(350.0f, 170.0f, 10.0f);
    auto *rotator = object->AddComponent<Rotator>();
    rotator->rotDir_ = Vector3D(15.0f, 200.0f, -30.0f);

    scene_->root_->BroadcastOnUpdate();
    // Each angle is wrapped into one turn: 350 + 15 = 365 gives 5, 170 + 200 = 370 gives 10, and
    // 10 - 30 = -20 gives 340.
    EXPECT_TRUE(Near(object->transform_.GetRotation(), Vector3D(5.0f, 10.0f, 340.0f), 1e-3f)) << "wrapped";
    // The clock values are changed between two equal broadcasts. The second must still add the
    // full step: 5 + 15 = 20, 10 + 200 = 210 and 340 - 30 = 310.
    TimeScale = 0.1f;
    DeltaTime = 0.5f;
    scene_->root_->BroadcastOnUpdate();
    EXPECT_TRUE(Near(object->transform_.GetRotation(), Vector3D(20.0f, 210.0f, 310.0f), 1e-3f))
        << "slow motion and a long frame change nothing";

    rotator->rotDir_ = Vector3D(0.0f, 0.0f, 0.0f);
    scene_->root_->BroadcastOnUpdate();
    EXPECT_TRUE(Near(object->transform_.GetRotation(), Vector3D(20.0f, 210.0f, 310.0f), 1e-3f));

    object->SetActive(false, true);
    // The step is made non-zero again, since a zero step would pass whether or not the object was
    // skipped. A turn would show as 210 + 45 = 255.
    rotator->rotDir_ = Vector3D(0.0f, 45.0f, 0.0f);
    scene_->root_->BroadcastOnUpdate();
    EXPECT_TRUE(Near(object->transform_.GetRotation(), Vector3D(20.0f, 210.0f, 310.0f), 1e-3f))
        << "an inactive object does not turn";
}

TEST_F(SelfDrivingTest, UnderATurnedParentTheRotatorStepsInWorldAngles) {
    GameObject *parent = InScene("Ring");
    parent->transform_.SetRotation(30.0f, 0.0f, 0.0f);
    GameObject *blade = MakeChild(parent, "Blade");
    blade->transform_.SetLocalRotation(0.0f, 0.0f, 0.0f);
    // With zero local angles the blade has its parent's world rotation. This is the starting point
    // to which the 20 degrees are added.
    ASSERT_TRUE(Near(blade->transform_.GetRotation(), Vector3D(30.0f, 0.0f, 0.0f), 1e-3f));
    blade->AddComponent<Rotator>()->rotDir_ = Vector3D(0.0f, 20.0f, 0.0f);

    scene_->root_->BroadcastOnUpdate();
    // Stepping the local angles instead would turn the blade about the parent's pitched axis: another world angle.
    EXPECT_TRUE(Near(blade->transform_.GetRotation(), Vector3D(30.0f, 20.0f, 0.0f), 1e-3f));
    // The step is written back to the blade alone, so the parent keeps its pitch.
    EXPECT_TRUE(Near(parent->transform_.GetRotation(), Vector3D(30.0f, 0.0f, 0.0f), 1e-3f));
}

} // namespace
