// The camera pivot with the real player and puppet, one fixed update per row: the follow blend walking and riding,
// the pitch limits, yaw and roll from the player, commanded rotations (plain, held, undone, large and negative),
// the field of view per situation and the look point pushed ahead by the tether; then the lookup fallbacks.
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Builds a small world of player, puppet, camera and pivot, sets fields directly, runs single
// updates and compares the resulting pose with numbers worked out by hand. The fixture finishes
// with OnInit, which binds the pivot to the other objects, so a test starts with a ready rig and
// changes just what its case needs. Player and puppet state goes in, OnFixedUpdate carries it
// over, and results are read from the pivot's transform, its cached look and camera points, and
// the camera's field of view. A second fixture starts from an empty world to exercise the lookups
// that find nothing.
void ExpectNear(const Vector3D &actual, const Vector3D &expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Holds the bound rig shared by the tests. The raw pointers stay valid until TearDown destroys the
// four top-level objects.
class CameraPivotTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Player and puppet stand on different axes, x = 10 and z = 20, so a pivot that follows
        // the wrong one shows up at once in its position.
        playerObject_ = Make("Player", {10.0f, 0.0f, 0.0f});
        player_ = playerObject_->AddComponent<PlayerCharacter>();
        // Walking is set explicitly, because riding would switch both the follow target and the
        // field of view.
        player_->riding_ = false;
        puppetObject_ = Make("Puppet", {0.0f, 0.0f, 20.0f});
        puppet_ = puppetObject_->AddComponent<PlayerPuppet>();
        cameraObject_ = Make("Camera");
        camera_ = cameraObject_->AddComponent<VulkanCamera>();
        pivotObject_ = Make("CameraPivot");
        GameObject *arm = MakeChild(pivotObject_, "Arm");
        // The arm keeps the default position, so before any update the world positions of these
        // two points equal the offsets given here.
        MakeChild(arm, "LookPos", {0.0f, 1.0f, 2.0f});
        MakeChild(arm, "CamPos", {0.0f, 2.0f, -6.0f});
        pivot_ = pivotObject_->AddComponent<CameraPivot>();
        // Must come last: OnInit looks the objects up by name, and one that does not exist yet
        // would be replaced by a placeholder.
        pivot_->OnInit();
    }
    void TearDown() override {
        // The arm and its two points are not listed, since destroying the pivot takes its children
        // along. The objects go before the base class closes the world they live in.
        for (GameObject *object : {playerObject_, puppetObject_, cameraObject_, pivotObject_}) {
            GameObject::Destroy(object);
        }
        ObjectWorld::TearDown();
    }

    Transform &Pivot() { return pivotObject_->transform_; }

    GameObject *playerObject_ = nullptr;
    GameObject *puppetObject_ = nullptr;
    GameObject *cameraObject_ = nullptr;
    GameObject *pivotObject_ = nullptr;
    PlayerCharacter *player_ = nullptr;
    PlayerPuppet *puppet_ = nullptr;
    VulkanCamera *camera_ = nullptr;
    CameraPivot *pivot_ = nullptr;
};

TEST_F(CameraPivotTest, OnInitBindsTheRigOnceAndTheRegistryKnowsIt) {
    EXPECT_EQ(pivot_->Player(), player_);
    EXPECT_EQ(pivot_->Puppet(), puppet_);
    EXPECT_EQ(pivot_->Camera(), camera_);
    ASSERT_NE(pivot_->LookPos(), nullptr);
    EXPECT_EQ(pivot_->LookPos()->GetName(), "LookPos");
    EXPECT_EQ(pivot_->CamPos()->GetName(), "CamPos");
    ExpectNear(pivot_->lookPosition_, {0.0f, 1.0f, 2.0f});
    ExpectNear(pivot_->camPosition_, {0.0f, 2.0f, -6.0f});
    // Changed after the first OnInit, so a second run that saved the presets again would store 70
    // in place of the original 45.
    pivot_->fovWhenNotMounted_ = 70.0f;
    pivot_->OnInit();
    EXPECT_EQ(pivot_->savedFovWhenNotMounted_, 45.0f) << "the second call does nothing";
    pivot_->OnUnload();
    EXPECT_FALSE(pivot_->initialised_);
    GameObject *named = Make("Named");
    // The registry key is the type name with the word "class" in front. A separate object is used,
    // so the fixture's pivot keeps a single component.
    EXPECT_NE(ComponentRegistry::AddComponent("class CameraPivot", named), nullptr);
    GameObject::Destroy(named);
}

// Walking, the target is the player raised by heightOffset_; riding, a point held off the puppet by
// mountedOffset_ along its right, up and forward vectors (right is -x unturned). Each row is one fixed update.
TEST_F(CameraPivotTest, FollowsAFifthOfTheWayPerFixedUpdateWalkingAndRiding) {
    pivot_->heightOffset_ = 5.0f;
    // The target is (10, 5, 0) and the pivot starts at the origin, so a fifth of the way is (2, 1,
    // 0).
    pivot_->OnFixedUpdate();
    ExpectNear(Pivot().GetPosition(), {2.0f, 1.0f, 0.0f});
    // The step is a fifth of what is left, not of the first distance: 2 + 0.2 x 8 = 3.6 and 1 +
    // 0.2 x 4 = 1.8.
    pivot_->OnFixedUpdate();
    ExpectNear(Pivot().GetPosition(), {3.6f, 1.8f, 0.0f});

    player_->riding_ = true;
    // Cleared so that the height offset cannot add to the mounted target.
    pivot_->heightOffset_ = 0.0f;
    pivot_->mountedOffset_ = Vector3D(1.0f, 2.0f, 3.0f);
    // Target: (0, 0, 20) - 1 x (-1, 0, 0) + 2 x (0, 1, 0) - 3 x (0, 0, 1) = (1, 2, 17).
    pivot_->OnFixedUpdate();
    // The blend goes on from where walking left the pivot, with no jump on mounting: four fifths
    // of the old position plus a fifth of (1, 2, 17), which gives (3.08, 1.84, 3.4).
    ExpectNear(Pivot().GetPosition(), {3.6f * 0.8f + 0.2f, 1.8f * 0.8f + 0.4f, 3.4f});
}

TEST_F(CameraPivotTest, ThePitchFollowsTheLookInputWithinItsLimitsAndYawAndRollFollowThePlayer) {
    struct Row {
        float startPitch;
        float lookDelta;
        float expected;
    };
    // Pitch may run from 340 through 0 up to 20. 5 + 20 = 25 stops at 20 and 350 - 20 = 330 stops
    // at 340, while 2 - 5 crosses zero to 357 and is kept. A plain numeric comparison with 20
    // would wrongly cut 355 and 357, so the limits have to be applied across the wrap.
    for (const Row &row : {Row{5.0f, 20.0f, 20.0f}, Row{350.0f, -20.0f, 340.0f}, Row{2.0f, -5.0f, 357.0f},
                           Row{10.0f, 5.0f, 15.0f}, Row{345.0f, 10.0f, 355.0f}}) {
        SCOPED_TRACE(row.startPitch);
        Pivot().SetRotation(row.startPitch, 0.0f, 0.0f);
        player_->lookPitchDelta_ = row.lookDelta;
        pivot_->OnFixedUpdate();
        EXPECT_NEAR(Pivot().GetRotation().x, row.expected, 1e-3f);
    }
    // The last row's input would otherwise go on turning the pitch during the yaw and roll checks.
    player_->lookPitchDelta_ = 0.0f;
    Pivot().SetRotation(0.0f, 0.0f, 0.0f);
    // Half turns in both pitch and roll describe the same orientation as no pitch, no roll and a
    // yaw of 180 - 30 = 150. The pivot has to take that upright form, or the camera would roll
    // over with the player's angles.
    playerObject_->transform_.SetRotation(180.0f, 30.0f, 180.0f);
    pivot_->OnFixedUpdate();
    EXPECT_NEAR(Pivot().GetRotation().y, 150.0f, 1e-3f);
    EXPECT_NEAR(Pivot().GetRotation().z, 0.0f, 1e-3f);
    // With pitch at 0 the angles are already upright, so yaw 30 and roll 10 pass through
    // unchanged, and in one update: they are not blended as the position is.
    playerObject_->transform_.SetRotation(0.0f, 30.0f, 10.0f);
    pivot_->OnFixedUpdate();
    EXPECT_NEAR(Pivot().GetRotation().y, 30.0f, 1e-3f);
    EXPECT_NEAR(Pivot().GetRotation().z, 10.0f, 1e-3f);
}

TEST_F(CameraPivotTest, APlainRotateByReachesItsEndInExactlyFourUpdatesThenFollows) {
    // Player and pivot share yaw 10, so the turn starts from a known angle and the return to
    // following is visible as a drop from 100 back to 10.
    playerObject_->transform_.SetRotation(0.0f, 10.0f, 0.0f);
    Pivot().SetRotation(0.0f, 10.0f, 0.0f);
    // The second argument is the share of the turn made per fixed update, so 0.25 means four steps
    // of 90 x 0.25 = 22.5 degrees.
    pivot_->RotateBy(Vector3D(0.0f, 90.0f, 0.0f), 0.25f);
    const float rows[] = {32.5f, 55.0f, 77.5f, 100.0f};
    for (float expected : rows) {
        pivot_->OnFixedUpdate();
        EXPECT_NEAR(Pivot().GetRotation().y, expected, 1e-3f);
    }
    // Both flags are already down after the fourth update, which leaves the fifth free to follow
    // the player.
    EXPECT_FALSE(pivot_->rotating_);
    EXPECT_FALSE(pivot_->rotateRelative_);
    pivot_->OnFixedUpdate();
    EXPECT_NEAR(Pivot().GetRotation().y, 10.0f, 1e-3f) << "following the player again";
}

TEST_F(CameraPivotTest, AHeldRotationStaysUntilRotateBackUndoesItInOneUpdate) {
    pivot_->RotateBack();
    EXPECT_FALSE(pivot_->rotating_) << "nothing to undo";
    playerObject_->transform_.SetRotation(0.0f, 10.0f, 0.0f);
    Pivot().SetRotation(0.0f, 10.0f, 0.0f);
    // The third argument asks for the end pose to be held. Four of the ten updates make the turn
    // and the other six would pull the yaw back to 10 if following had resumed.
    pivot_->RotateBy(Vector3D(0.0f, 90.0f, 0.0f), 0.25f, true);
    for (int i = 0; i < 10; ++i) {
        pivot_->OnFixedUpdate();
    }
    EXPECT_NEAR(Pivot().GetRotation().y, 100.0f, 1e-3f) << "held, not following";
    EXPECT_TRUE(pivot_->rotating_);
    pivot_->RotateBack();
    // Read before the next update: RotateBack itself only turns the stored delta round, and the
    // movement comes with the fixed update.
    EXPECT_EQ(pivot_->rotateDelta_, Vector3D(0.0f, -90.0f, 0.0f));
    // The whole -90 is applied here, although the way out took four updates, so undoing does not
    // reuse the earlier 0.25.
    pivot_->OnFixedUpdate();
    EXPECT_NEAR(Pivot().GetRotation().y, 10.0f, 1e-3f);
    EXPECT_FALSE(pivot_->rotating_);
}

TEST_F(CameraPivotTest, ComponentsOf360OrMoreLose360OnceAndNegativeOnesStayWhole) {
    // One subtraction of 360, not a full wrap: 400 becomes 40, 720 becomes 360, and -400 is left
    // alone. No update follows, so this turn is replaced by the next RotateBy.
    pivot_->RotateBy(Vector3D(400.0f, -400.0f, 720.0f), 1.0f);
    EXPECT_EQ(pivot_->rotateDelta_, Vector3D(40.0f, -400.0f, 360.0f));
    Pivot().SetRotation(0.0f, 0.0f, 0.0f);
    pivot_->RotateBy(Vector3D(0.0f, -400.0f, 0.0f), 1.0f);
    pivot_->OnFixedUpdate();
    // -400 whole: 0 - 400 wraps to 320.
    EXPECT_NEAR(Pivot().GetRotation().y, 320.0f, 1e-3f);
    pivot_->RotateBy(Vector3D(400.0f, 0.0f, 0.0f), 1.0f);
    Pivot().SetRotation(0.0f, 0.0f, 0.0f);
    pivot_->OnFixedUpdate();
    // 40 lies beyond the 20 degrees that look input may reach, so a commanded rotation is not held
    // to those pitch limits.
    EXPECT_NEAR(Pivot().GetRotation().x, 40.0f, 1e-3f);
}

// Target by situation, then the blend at speeds 0, 0.5 and 1 from a camera at 40 degrees.
TEST_F(CameraPivotTest, TheFieldOfViewEasesTowardTheOneForTheSituation) {
    pivot_->fovWhenMounted_ = 50.0f;
    pivot_->fovWhenNotMounted_ = 60.0f;
    pivot_->fovWhenPullingPlayer_ = 70.0f;
    pivot_->fovWhenPuppetDead_ = 80.0f;
    struct Row {
        const char *situation;
        bool riding;
        bool pulling;
        float gauge;
        bool hi5;
        bool dead;
        float target;
    };
    // The required gauge is a fraction while the combo gauge counts to a hundred: 0.5 is met by 50
    // and missed by 49, the two values in the pulling rows.
    puppet_->pullPlayerExplosionRequiredGauge_ = 0.5f;
    // The rows also fix the order of precedence. A dead puppet wins with riding, pulling and the
    // pose all set; a pull that meets its gauge and the hi-five pose share the value 70; otherwise
    // riding decides between 50 and 60.
    for (const Row &row : {Row{"walking", false, false, 0.0f, false, false, 60.0f},
                           Row{"riding", true, false, 0.0f, false, false, 50.0f},
                           Row{"pulling, gauge met", false, true, 50.0f, false, false, 70.0f},
                           Row{"pulling, gauge short", true, true, 49.0f, false, false, 50.0f},
                           Row{"hi-five pose", true, false, 0.0f, true, false, 70.0f},
                           Row{"puppet dead", true, true, 100.0f, true, true, 80.0f}}) {
        for (float speed : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(std::string(row.situation) + " at " + std::to_string(speed));
            player_->riding_ = row.riding;
            puppet_->pullingPlayer_ = row.pulling;
            puppet_->comboGauge_ = row.gauge;
            puppet_->inHi5Pose_ = row.hi5;
            puppet_->isDead_ = row.dead;
            pivot_->fovLerpSpeed_ = speed;
            // Reset on each pass because the blend starts from the camera's current value. Walking
            // at speed 0.5, for example, gives 40 + (60 - 40) x 0.5 = 50.
            camera_->fov = 40.0f;
            pivot_->OnFixedUpdate();
            EXPECT_NEAR(camera_->fov, 40.0f + (row.target - 40.0f) * speed, 1e-4f);
        }
    }
}

TEST_F(CameraPivotTest, TheLookPointRunsAheadWithTheTetherOnlyWhileThePuppetIsDeployed) {
    pivot_->forwardAllowance_ = 4.0f;
    pivot_->upwardAllowance_ = 1.5f;
    puppet_->maxDistFromPlayer_ = 20.0f;
    puppet_->tetherLength_ = 10.0f;
    playerObject_->transform_.SetRotation(0.0f, 90.0f, 0.0f);
    pivot_->OnFixedUpdate();
    const Vector3D look = pivot_->LookPos()->GetPosition();
    // Not deployed yet, so neither allowance applies even though both are set and the tether is
    // already half out.
    ExpectNear(pivot_->lookPosition_, look, 1e-5f);
    ExpectNear(pivot_->camPosition_, pivot_->CamPos()->GetPosition(), 1e-5f);

    puppet_->isDeployed_ = true;
    pivot_->OnFixedUpdate();
    // Forward and the look point are read after the update, since the pivot moves during it. What
    // remains between them and lookPosition_ is the push alone.
    const Vector3D f = Pivot().GetForward();
    const Vector3D base = pivot_->LookPos()->GetPosition();
    const float k = 0.25f * 4.0f; // (10 / 20)^2 x 4
    ExpectNear(pivot_->lookPosition_, {base.x + f.x * k, base.y + 1.5f + f.y * k, base.z + f.z * k}, 1e-4f);
    EXPECT_GT(std::fabs(f.x), 0.9f) << "turned by the player's yaw, so the push is along x";

    // Zero here is the divisor in the ratio of tether length to reach.
    puppet_->maxDistFromPlayer_ = 0.0f;
    pivot_->OnFixedUpdate();
    EXPECT_FALSE(std::isnan(pivot_->lookPosition_.x)) << "no reach pushes by nothing";
}

TEST_F(CameraPivotTest, TheZeroKeyTogglesBetweenTheTwoPresets) {
    pivot_->upwardAllowance2_ = 3.0f;
    pivot_->fovWhenNotMounted2_ = 65.0f;
    std::uint8_t previous[256] = {};
    std::uint8_t current[256] = {};
    // A press is the high bit set in the current state and clear in the previous one. The fields
    // ending in 2 hold the second preset.
    current[0x30] = 0x80;
    Input::PreviousKeyState = previous;
    Input::CurrentKeyState = current;
    Input::InputActive = 1;
    pivot_->OnUpdate();
    EXPECT_EQ(pivot_->upwardAllowance_, 3.0f);
    EXPECT_EQ(pivot_->fovWhenNotMounted_, 65.0f);
    // The test does not advance the key arrays, so the same edge is seen again and counts as a
    // second press.
    pivot_->OnUpdate();
    EXPECT_EQ(pivot_->upwardAllowance_, 0.0f) << "a second press restores the first preset";
    EXPECT_EQ(pivot_->fovWhenNotMounted_, 45.0f);
    // The press is still in the arrays; if it counted without focus, the allowance would go back
    // to 3.
    Input::InputActive = 0;
    pivot_->OnUpdate();
    EXPECT_EQ(pivot_->upwardAllowance_, 0.0f) << "no keys without the focus";
    Input::InputActive = 1;
    previous[0x30] = 0x80;
    pivot_->OnUpdate();
    EXPECT_EQ(pivot_->upwardAllowance_, 0.0f) << "a held key is no press";
    // Both arrays are locals of this test, so the global pointers must not outlive it.
    Input::PreviousKeyState = nullptr;
    Input::CurrentKeyState = nullptr;
}

// Adds nothing to the plain world, so the tests decide for themselves which objects a lookup can
// find.
class CameraPivotFallbackTest : public testing_support::ObjectWorld {};

// An empty world: every lookup fails and a switched-off placeholder of the looked-for name takes its part; the
// pivot then runs without touching anything that is not there.
TEST_F(CameraPivotFallbackTest, EveryMissingPartGetsAPlaceholder) {
    GameObject *pivotObject = Make("CameraPivot");
    auto *pivot = pivotObject->AddComponent<CameraPivot>();
    testing_support::CaptureOutput();
    pivot->OnInit();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_NE(output.find("WARNING: No scene is currently selected!"), std::string::npos);

    ASSERT_NE(pivot->Puppet(), nullptr);
    ASSERT_NE(pivot->Player(), nullptr);
    ASSERT_NE(pivot->Camera(), nullptr);
    EXPECT_EQ(pivot->Puppet()->owner_.Get()->GetName(), "Puppet");
    EXPECT_FALSE(pivot->Puppet()->owner_.Get()->isActiveSelf);
    EXPECT_EQ(pivot->Player()->owner_.Get()->GetName(), "Player");
    EXPECT_FALSE(pivot->Player()->owner_.Get()->isActiveSelf);
    EXPECT_TRUE(pivot->Camera()->owner_.Get()->isActiveSelf) << "the camera placeholder stays on";
    ASSERT_NE(pivot->LookPos(), nullptr);
    EXPECT_EQ(pivot->LookPos()->GetParent(), &pivotObject->transform_) << "without a scene it stays under the pivot";
    EXPECT_EQ(pivot->CamPos()->GetName(), "CamPos");
    pivot->OnFixedUpdate();
    ExpectNear(pivotObject->transform_.GetPosition(), {0.0f, 0.0f, 0.0f});

    // These two placeholders are reached through the pivot, so they have to be destroyed before
    // it. They do not hang under it and would otherwise stay behind.
    GameObject::Destroy(pivot->Puppet()->owner_.Get(), true);
    GameObject::Destroy(pivot->Player()->owner_.Get(), true);
    GameObject::Destroy(pivotObject); // takes the rig points and the camera placeholder with it
}

// An object of the right name that lacks the component leaves the binding null; a placeholder is
// made just when the name itself is not found.
TEST_F(CameraPivotFallbackTest, APlayerWithoutItsCharacterAndACameraWithoutItsCameraAreLeftUnbound) {
    GameObject *player = Make("Player", {5.0f, 0.0f, 0.0f});
    GameObject *camera = Make("Camera");
    GameObject *puppet = Make("Puppet");
    puppet->AddComponent<PlayerPuppet>();
    GameObject *pivotObject = Make("CameraPivot");
    MakeChild(pivotObject, "LookPos");
    MakeChild(pivotObject, "CamPos");
    auto *pivot = pivotObject->AddComponent<CameraPivot>();
    pivot->OnInit();
    EXPECT_EQ(pivot->Player(), nullptr);
    EXPECT_EQ(pivot->Camera(), nullptr);
    pivot->OnFixedUpdate();
    // Following the bare object at x = 5 would have moved the pivot to x = 1.
    ExpectNear(pivotObject->transform_.GetPosition(), {0.0f, 0.0f, 0.0f});
    for (GameObject *object : {player, camera, puppet, pivotObject}) {
        GameObject::Destroy(object);
    }
}

} // namespace
