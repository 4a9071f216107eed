// The object shake on a manual clock: steps of the magnitude kept within it per axis, the object put back exactly
// where it started, the delay counted in unscaled time, and the magnitude restored at the end; the steps handed to a
// cinematic camera on the same object while that camera is enabled.
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ShakeObjectTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        object_ = Make("Camera", start_);
        shake_ = object_->AddComponent<ShakeObject>();
        shake_->OnInit();
    }
    void TearDown() override {
        GameObject::Destroy(object_);
        ObjectWorld::TearDown();
    }

    const Vector3D start_{1.0f, 2.0f, 3.0f};
    GameObject *object_ = nullptr;
    ShakeObject *shake_ = nullptr;
};

TEST_F(ShakeObjectTest, ThePropertyTableAndTheRegistry) {
    testing_support::ExpectTableRows(
        ShakeObject::PropertyTable(), "ShakeObject",
        {{"Component", 41, 0, nullptr},
         {"resetPosAfterShake_", 1, 0, "Reset position of object to original after shaking?"}});
    GameObject *named = Make("Named");
    EXPECT_NE(ComponentRegistry::AddComponent("class ShakeObject", named), nullptr);
    GameObject::Destroy(named);
}

// Magnitude 0.1 for 0.5 s at 0.1 s frames, with slow motion that must not slow it: five shaking frames, each a
// step of length 0.1 that keeps the displacement within +-0.1 on every axis; the sixth frame puts it back. A
// cinematic camera on the object that is switched off takes nothing: the shake moves the object as without one.
TEST_F(ShakeObjectTest, ATenthForHalfASecondStepsByATenthWithinATenthAndEndsWhereItBegan) {
    for (const bool withDisabledCamera : {false, true}) {
        SCOPED_TRACE(withDisabledCamera ? "a disabled cinematic camera on the object" : "no cinematic camera");
        CinematicCamera *camera = nullptr;
        if (withDisabledCamera) {
            camera = object_->AddComponent<CinematicCamera>();
            camera->isEnabled = false;
        }
        DeltaTime = 0.1f;
        TimeScale = 0.25f;
        shake_->magnitude_ = 0.1f;
        shake_->remainingDuration_ = 0.5f;
        Vector3D previous = object_->transform_.GetPosition();
        int shaking = 0;
        while (shake_->remainingDuration_ > 0.0f && shaking < 100) {
            shake_->OnUpdate();
            ++shaking;
            const Vector3D now = object_->transform_.GetPosition();
            const Vector3D step = now - previous;
            EXPECT_NEAR(std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z), 0.1f, 1e-5f) << shaking;
            EXPECT_LE(std::fabs(now.x - start_.x), 0.1f + 1e-5f) << shaking;
            EXPECT_LE(std::fabs(now.y - start_.y), 0.1f + 1e-5f) << shaking;
            EXPECT_LE(std::fabs(now.z - start_.z), 0.1f + 1e-5f) << shaking;
            previous = now;
        }
        EXPECT_GE(shaking, 5);
        EXPECT_LE(shaking, 6) << "real time, not slowed by the time scale";
        ASSERT_LT(shake_->remainingDuration_, 0.0f);
        shake_->OnUpdate();
        const Vector3D end = object_->transform_.GetPosition();
        EXPECT_NEAR(end.x, start_.x, 1e-5f);
        EXPECT_NEAR(end.y, start_.y, 1e-5f);
        EXPECT_NEAR(end.z, start_.z, 1e-5f);
        EXPECT_EQ(shake_->remainingDuration_, 0.0f);
        EXPECT_EQ(shake_->offset_, Vector3D(0.0f, 0.0f, 0.0f));
        if (camera != nullptr) {
            EXPECT_EQ(camera->positionOffset_, Vector3D(0.0f, 0.0f, 0.0f));
        }
    }
}

// Frames that use the duration up exactly (0.5 s in two frames of 0.25 s) end the shake on the next update as an
// overrun does: the object is back and the magnitude restored.
TEST_F(ShakeObjectTest, FramesThatUseTheDurationUpExactlyStillEndTheShake) {
    DeltaTime = 0.25f;
    shake_->magnitude_ = 0.1f;
    shake_->remainingDuration_ = 0.5f;
    shake_->OnUpdate();
    shake_->OnUpdate();
    EXPECT_NE(object_->transform_.GetPosition(), start_);
    shake_->OnUpdate();
    const Vector3D end = object_->transform_.GetPosition();
    EXPECT_NEAR(end.x, start_.x, 1e-5f);
    EXPECT_NEAR(end.y, start_.y, 1e-5f);
    EXPECT_NEAR(end.z, start_.z, 1e-5f);
    EXPECT_EQ(shake_->magnitude_, 0.0f);
    EXPECT_EQ(shake_->remainingDuration_, 0.0f);
    for (int i = 0; i < 3; ++i) {
        shake_->OnUpdate();
    }
    EXPECT_EQ(object_->transform_.GetPosition(), end) << "idle again";
}

// A camera switched on and off during a shake takes the steps while it is on; at the end only the steps that moved
// the object, those taken while it was off, are removed.
TEST_F(ShakeObjectTest, ACameraSwitchedDuringAShakeTakesItsStepsAndTheEndRemovesOnlyWhatMovedTheObject) {
    CinematicCamera *camera = object_->AddComponent<CinematicCamera>();
    DeltaTime = 0.0625f;
    shake_->magnitude_ = 0.1f;
    shake_->remainingDuration_ = 0.375f;
    const bool enabled[] = {true, true, false, false, true, false};
    Vector3D moved{0.0f, 0.0f, 0.0f};
    for (const bool on : enabled) {
        camera->isEnabled = on;
        camera->positionOffset_ = Vector3D(0.0f, 0.0f, 0.0f);
        const Vector3D before = object_->transform_.GetPosition();
        shake_->OnUpdate();
        const Vector3D after = object_->transform_.GetPosition();
        if (on) {
            EXPECT_EQ(after, before) << "the camera took the step";
            EXPECT_EQ(camera->positionOffset_, shake_->step_);
        } else {
            EXPECT_EQ(after, before + shake_->step_);
            EXPECT_EQ(camera->positionOffset_, Vector3D(0.0f, 0.0f, 0.0f));
            moved = moved + shake_->step_;
        }
    }
    ASSERT_LT(shake_->remainingDuration_, 0.0f) << "counted down with the camera on, too";
    EXPECT_NE(moved, Vector3D(0.0f, 0.0f, 0.0f));
    object_->transform_.SetPosition(object_->transform_.GetPosition() + Vector3D(0.0f, 5.0f, 0.0f));
    camera->isEnabled = true;
    shake_->OnUpdate();
    const Vector3D end = object_->transform_.GetPosition();
    EXPECT_NEAR(end.x, start_.x, 1e-5f);
    EXPECT_NEAR(end.y, start_.y + 5.0f, 1e-5f);
    EXPECT_NEAR(end.z, start_.z, 1e-5f);
}

TEST_F(ShakeObjectTest, TheDelayCountsRealTimeBeforeTheFirstStep) {
    DeltaTime = 0.05f;
    TimeScale = 0.0f;
    shake_->magnitude_ = 0.1f;
    shake_->remainingDuration_ = 0.3f;
    shake_->remainingDelay_ = 0.2f;
    int waited = 0;
    while (object_->transform_.GetPosition() == start_ && waited < 100) {
        shake_->OnUpdate();
        ++waited;
    }
    // Four frames of 0.05 s use up the 0.2 s delay (sums of floats may leave a sliver for a fifth); the step comes
    // in the next frame.
    EXPECT_GE(waited, 5);
    EXPECT_LE(waited, 6);
    EXPECT_EQ(shake_->remainingDelay_, 0.0f);
}

TEST_F(ShakeObjectTest, ARaisedMagnitudeReturnsToItsInitValueAndOtherMovementIsKept) {
    DeltaTime = 0.1f;
    shake_->magnitude_ = 0.5f;
    shake_->remainingDuration_ = 0.15f;
    shake_->OnUpdate();
    object_->transform_.SetPosition(object_->transform_.GetPosition() + Vector3D(10.0f, 0.0f, 0.0f));
    shake_->OnUpdate();
    ASSERT_LT(shake_->remainingDuration_, 0.0f);
    shake_->OnUpdate();
    EXPECT_EQ(shake_->magnitude_, 0.0f) << "the value at OnInit";
    const Vector3D end = object_->transform_.GetPosition();
    EXPECT_NEAR(end.x, start_.x + 10.0f, 1e-4f);
    EXPECT_NEAR(end.y, start_.y, 1e-4f);
    EXPECT_NEAR(end.z, start_.z, 1e-4f);
}

TEST_F(ShakeObjectTest, AnIdleShakeLeavesTheObjectAlone) {
    DeltaTime = 0.1f;
    shake_->magnitude_ = 0.1f;
    for (int i = 0; i < 5; ++i) {
        shake_->OnUpdate();
    }
    EXPECT_EQ(object_->transform_.GetPosition(), start_);
}

} // namespace
