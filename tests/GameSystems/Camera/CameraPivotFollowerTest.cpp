// The pivot follower over a rig of its own with real box colliders and the collision manager's segment casts: the
// steps toward the player while a wall blocks the line (none, all rounds, cleared after k), the close rule at 1.9
// and at exactly 2, the two blends, the blocking layers, the camera's basis, the set-up that runs the pivot's own
// once, and a stand-in for each lookup that fails.
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ColliderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

void ExpectNear(const Vector3D &actual, const Vector3D &expected, const char *what, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The rig: the player at the origin, the pivot at the origin with its camera point straight behind the player and
// its look point ahead, the puppet the pivot binds, and the object "Camera" with its VulkanCamera and the follower.
// The rig is never moved by the pivot here (its fixed update is not run), so the pivot's points stay where its
// set-up read them.
class CameraPivotFollowerTest : public testing_support::ColliderWorld {
protected:
    static constexpr float kBehind = -10.0f; // the camera point's z; the line to the player runs along +z

    void TearDown() override {
        ClearRig();
        ColliderWorld::TearDown();
    }

    // Destroys the rig and the walls, for the next row of a table.
    void ClearRig() {
        for (GameObject *object : made_) {
            GameObject::Destroy(object);
        }
        made_.clear();
        for (std::uint64_t uid : Made()) {
            if (GameObject *wall = ObjectRegistry::FindByUid(uid)) {
                GameObject::Destroy(wall, true);
            }
        }
        Made().clear();
    }

    GameObject *Keep(GameObject *object) {
        made_.push_back(object);
        return object;
    }

    // The rig with the camera point at `camPoint` and the look point at `lookPoint` (both world, off the pivot at the
    // origin); the follower is made but not set up. Without withCamera the object "Camera" has no VulkanCamera.
    CameraPivotFollower *Rig(const Vector3D &camPoint = {0.0f, 1.0f, kBehind},
                             const Vector3D &lookPoint = {0.0f, 1.0f, 5.0f}, bool withCamera = true) {
        player_ = Keep(Make("Player"));
        Keep(Make("Puppet"))->AddComponent<PlayerPuppet>();
        pivotObject_ = Keep(Make("CameraPivot"));
        MakeChild(pivotObject_, "LookPos", lookPoint);
        MakeChild(pivotObject_, "CamPos", camPoint);
        pivot_ = pivotObject_->AddComponent<CameraPivot>();
        camera_ = Keep(Make("Camera", {0.0f, 5.0f, -20.0f}));
        view_ = withCamera ? camera_->AddComponent<VulkanCamera>() : nullptr;
        CameraPivotFollower *follower = camera_->AddComponent<CameraPivotFollower>();
        follower->pivotObjName_ = "CameraPivot";
        follower->positionLerpSpeed_ = 1.0f;
        follower->lookAtLerpSpeed_ = 1.0f;
        return follower;
    }

    // A wall on the tag across the line from the camera point to the player, from z `near` to z `far`.
    static void Wall(const std::string &tag, float nearZ, float farZ) {
        auto *box = MakeCollider<AABBCollider3D>("Wall", tag, {0.0f, 1.5f, (nearZ + farZ) * 0.5f});
        box->negOffsets = Vector3D(-3.0f, -1.5f, (nearZ - farZ) * 0.5f);
        box->posOffsets = Vector3D(3.0f, 1.5f, (farZ - nearZ) * 0.5f);
        box->UpdateWorldShape();
    }

    Vector3D CameraAt() const { return camera_->transform_.GetPosition(); }

    std::vector<GameObject *> made_;
    GameObject *player_ = nullptr;
    GameObject *pivotObject_ = nullptr;
    GameObject *camera_ = nullptr;
    CameraPivot *pivot_ = nullptr;
    VulkanCamera *view_ = nullptr;
};

// One fixed update each, the camera taking the candidate whole: how far toward the player the candidate moved, for
// the walls, layers and loop counts of each row. A wall cleared after k steps lies between the k-th and the
// (k+1)-th candidate: k is the first count of half-unit steps that carries the point past the wall's far face.
TEST_F(CameraPivotFollowerTest, TheCandidateStepsTowardThePlayerWhileAWallOfABlockingLayerCutsTheLine) {
    const float farFace = -7.9f;
    const int cleared = static_cast<int>(std::floor((farFace - kBehind) / 0.5f)) + 1;
    ASSERT_EQ(cleared, 5);
    struct Row {
        const char *what;
        std::vector<std::string> tags; // empty: none
        bool defaultTags;
        const char *wallTag;
        float nearZ, farZ;
        std::uint32_t loops;
        float nearer;
    };
    const Row rows[] = {
        {"no wall", {"Obstacle"}, false, nullptr, 0.0f, 0.0f, 10, 0.0f},
        {"a wall on the line for every round", {"Obstacle"}, false, "Obstacle", -3.0f, -2.5f, 10, 5.0f},
        {"the same wall, three rounds", {"Obstacle"}, false, "Obstacle", -3.0f, -2.5f, 3, 1.5f},
        {"no rounds at all", {"Obstacle"}, false, "Obstacle", -3.0f, -2.5f, 0, 0.0f},
        {"a wall the line clears", {"Obstacle"}, false, "Obstacle", -8.2f, farFace, 10, 0.5f * cleared},
        {"no blocking layer", {}, false, "Obstacle", -3.0f, -2.5f, 10, 0.0f},
        {"the default layer, a wall on it", {}, true, "NoCollision", -3.0f, -2.5f, 10, 5.0f},
        {"the default layer, a wall on another", {}, true, "Obstacle", -3.0f, -2.5f, 10, 0.0f},
        {"a wall of a layer not listed", {"Floor"}, false, "Obstacle", -3.0f, -2.5f, 10, 0.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CameraPivotFollower *follower = Rig();
        if (!row.defaultTags) {
            follower->tagsToMoveForward_.clear();
            for (const std::string &tag : row.tags) {
                follower->tagsToMoveForward_.push_back(Tag(tag, TagRegistry::GetTagId(tag)));
            }
        }
        follower->maxLoops_ = row.loops;
        if (row.wallTag != nullptr) {
            Wall(row.wallTag, row.nearZ, row.farZ);
        }
        follower->OnInit();
        ExpectNear(CameraAt(), {0.0f, 1.0f, kBehind}, "the set-up snaps to the camera point");
        follower->OnFixedUpdate();
        ExpectNear(CameraAt(), {0.0f, 1.0f, kBehind + row.nearer}, "the candidate");
        ClearRig();
    }
}

// The candidate's distance to the player decides: nearer than 2 it is lifted by the offset and the look point is
// lowered by 1; at exactly 2 neither. The line is clear (no wall), so the candidate is the camera point.
TEST_F(CameraPivotFollowerTest, ACandidateNearerThanTwoIsLiftedAndTheLookPointLowered) {
    struct Row {
        float distance;
        bool close;
    };
    for (const Row &row : {Row{1.9f, true}, Row{2.0f, false}, Row{5.0f, false}}) {
        SCOPED_TRACE(row.distance);
        CameraPivotFollower *follower = Rig({0.0f, 0.0f, -row.distance}, {0.0f, 2.0f, 6.0f});
        follower->yOffsetWhenMovingForward_ = 1.5f;
        follower->OnInit();
        follower->OnFixedUpdate();
        const float lift = row.close ? 1.5f : 0.0f;
        ExpectNear(CameraAt(), {0.0f, lift, -row.distance}, "the camera");
        ExpectNear(follower->lookAt_, {0.0f, row.close ? 1.0f : 2.0f, 6.0f}, "the look point");
        ClearRig();
    }
}

// From a camera put 8 units off the candidate and a look point 4 off the pivot's, each blend's share per update.
TEST_F(CameraPivotFollowerTest, ThePositionAndTheLookPointBlendByTheirSpeeds) {
    for (float speed : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(speed);
        CameraPivotFollower *follower = Rig();
        follower->OnInit();
        follower->positionLerpSpeed_ = speed;
        follower->lookAtLerpSpeed_ = 1.0f - speed;
        camera_->transform_.SetPosition({8.0f, 1.0f, kBehind});
        follower->lookAt_ = Vector3D(0.0f, 5.0f, 5.0f);
        follower->OnFixedUpdate();
        ExpectNear(CameraAt(), {8.0f * (1.0f - speed), 1.0f, kBehind}, "the position");
        ExpectNear(follower->lookAt_, {0.0f, 1.0f + 4.0f * speed, 5.0f}, "the look point");
        ClearRig();
    }
}

TEST_F(CameraPivotFollowerTest, TheBasisLooksAtThePointWithItsRightLevelAndZeroWhereNothingIsDefined) {
    const float h = std::sqrt(0.5f);
    struct Row {
        const char *what;
        Vector3D look, eye;
        Vector3D forward, right, up;
    };
    const Row rows[] = {
        {"along +z", {0, 1, 5}, {0, 1, -5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"along +x", {3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"up at 45 degrees", {1, 1, 0}, {0, 0, 0}, {h, h, 0}, {0, 0, -1}, {-h, h, 0}},
        {"straight down", {0, -2, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 0}},
        {"the eye on the point", {2, 3, 4}, {2, 3, 4}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Vector3D forward, right, up;
        CameraPivotFollower::Basis(row.look, row.eye, forward, right, up);
        ExpectNear(forward, row.forward, "forward");
        ExpectNear(right, row.right, "right");
        ExpectNear(up, row.up, "up");
    }
    // The fixed update writes it to the camera from the look point and the new position.
    CameraPivotFollower *follower = Rig({0.0f, 1.0f, kBehind}, {3.0f, 1.0f, kBehind});
    follower->OnInit();
    follower->OnFixedUpdate();
    ExpectNear(view_->forward, {1.0f, 0.0f, 0.0f}, "the camera's forward");
    ExpectNear(view_->right, {0.0f, 0.0f, -1.0f}, "the camera's right");
    ExpectNear(view_->up, {0.0f, 1.0f, 0.0f}, "the camera's up");
}

// The follower's set-up, reached by the broadcast before the pivot's, runs the pivot's own: the pivot's points exist
// for the snap, and when the broadcast reaches the pivot it does nothing more (its missing look point, made once,
// is not made again).
TEST_F(CameraPivotFollowerTest, ASetUpBeforeThePivotsOwnBroadcastSetsThePivotUpOnce) {
    GameObject *root = Keep(Make("Rig Root"));
    Keep(Make("Player"));
    Keep(Make("Puppet"))->AddComponent<PlayerPuppet>();
    GameObject *camera = MakeChild(root, "Camera");
    camera->AddComponent<VulkanCamera>();
    auto *follower = camera->AddComponent<CameraPivotFollower>();
    follower->pivotObjName_ = "CameraPivot";
    GameObject *pivotObject = MakeChild(root, "CameraPivot", {0.0f, 0.0f, 3.0f});
    MakeChild(pivotObject, "CamPos", {0.0f, 2.0f, -4.0f});
    auto *pivot = pivotObject->AddComponent<CameraPivot>();
    testing_support::CaptureOutput();
    root->BroadcastOnInit();
    testing_support::TakeCapturedOutput();

    EXPECT_TRUE(pivot->initialised_);
    EXPECT_EQ(follower->Pivot(), pivot);
    ExpectNear(camera->transform_.GetPosition(), {0.0f, 2.0f, -1.0f}, "snapped to the pivot's camera point");
    int lookPoints = 0;
    for (Transform *child : pivotObject->transform_.children_) {
        lookPoints += child->GetName() == "LookPos" ? 1 : 0;
    }
    EXPECT_EQ(lookPoints, 1) << "the pivot set itself up once";
}

// Each lookup that fails, one row each, with a scene current: the stand-in of the Part's table is made, switched
// off and put under the scene's root, and the follower goes on with it.
class CameraPivotFollowerSetUpTest : public CameraPivotFollowerTest {
protected:
    void SetUp() override {
        CameraPivotFollowerTest::SetUp();
        scene_ = MemoryPool::New<Scene>("Follower Set-Up");
        SceneManager::CurrentScene = scene_;
    }
    void TearDown() override {
        SceneManager::CurrentScene = nullptr;
        // The scene frees the stand-ins under its root.
        MemoryPool::Delete(scene_);
        CameraPivotFollowerTest::TearDown();
    }
    bool UnderTheSceneRoot(GameObject *object) const {
        const auto &children = scene_->rootTransform_->children_;
        return object != nullptr && std::find(children.begin(), children.end(), &object->transform_) != children.end();
    }
    Scene *scene_ = nullptr;
};

TEST_F(CameraPivotFollowerSetUpTest, NoPivotObjectGivesAStandInPivotSetUpAtOnce) {
    CameraPivotFollower *follower = Rig();
    follower->pivotObjName_ = "Hall Pivot";
    testing_support::CaptureOutput();
    follower->OnInit();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    CameraPivot *made = follower->Pivot();
    ASSERT_NE(made, nullptr);
    GameObject *stand = made->owner_.Get();
    EXPECT_EQ(stand->GetName(), "Hall Pivot");
    EXPECT_FALSE(stand->isActiveSelf);
    EXPECT_TRUE(UnderTheSceneRoot(stand));
    EXPECT_TRUE(made->initialised_) << "the stand-in pivot's own set-up ran";
    ExpectNear(CameraAt(), {0.0f, 0.0f, 0.0f}, "snapped to the stand-in's camera point at the origin");
    follower->OnFixedUpdate();
    EXPECT_TRUE(std::isfinite(CameraAt().x));
}

TEST_F(CameraPivotFollowerSetUpTest, APivotObjectWithoutAPivotGivesASecondObjectOfThatName) {
    CameraPivotFollower *follower = Rig();
    GameObject *bare = Keep(Make("Bare Pivot"));
    follower->pivotObjName_ = "Bare Pivot";
    follower->OnInit();
    CameraPivot *made = follower->Pivot();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->owner_.Get(), bare);
    EXPECT_EQ(made->owner_.Get()->GetName(), "Bare Pivot");
    EXPECT_TRUE(UnderTheSceneRoot(made->owner_.Get()));
    EXPECT_EQ(bare->GetComponent<CameraPivot>(), nullptr) << "the object found is left as it is";
}

TEST_F(CameraPivotFollowerSetUpTest, AnObjectWithoutACameraGetsOneAddedAndBound) {
    CameraPivotFollower *follower = Rig({0.0f, 1.0f, kBehind}, {0.0f, 1.0f, 5.0f}, false);
    ASSERT_EQ(camera_->GetComponent<VulkanCamera>(), nullptr);
    follower->OnInit();
    VulkanCamera *added = camera_->GetComponent<VulkanCamera>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(follower->Camera(), added);
    EXPECT_EQ(pivot_->Camera(), added) << "the pivot found the same camera on \"Camera\"";
    ExpectNear(added->forward, {0.0f, 0.0f, 1.0f}, "its basis is written");
}

TEST_F(CameraPivotFollowerSetUpTest, NoPlayerGivesASwitchedOffStandInAtTheOrigin) {
    CameraPivotFollower *follower = Rig();
    GameObject::Destroy(player_);
    made_.erase(made_.begin());
    follower->OnInit();
    GameObject *stand = follower->player_.Get();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->GetName(), "Player");
    EXPECT_FALSE(stand->isActiveSelf);
    EXPECT_TRUE(UnderTheSceneRoot(stand));
    EXPECT_EQ(pivot_->Player(), nullptr) << "the stand-in carries no character for the pivot";
    // A wall before the origin: the line to just above the stand-in is blocked for every round.
    Wall("NoCollision", -3.0f, -2.5f);
    follower->OnFixedUpdate();
    ExpectNear(CameraAt(), {0.0f, 1.0f, kBehind + 5.0f}, "the candidate");
}

// Without a scene the stand-ins stay outside every scene: the console says so, and the follower frees them when its
// scene goes.
TEST_F(CameraPivotFollowerTest, WithoutASceneTheStandInsAreKeptAndFreedAtUnload) {
    CameraPivotFollower *follower = Rig();
    GameObject::Destroy(player_);
    made_.erase(made_.begin());
    follower->pivotObjName_ = "Lost Pivot";
    testing_support::CaptureOutput();
    follower->OnInit();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_NE(output.find("WARNING: No scene is currently selected!"), std::string::npos) << output;
    ASSERT_NE(follower->Pivot(), nullptr);
    ASSERT_NE(follower->player_.Get(), nullptr);
    EXPECT_EQ(follower->Pivot()->owner_.Get()->transform_.GetParent(), nullptr);
    follower->OnUnload();
    EXPECT_EQ(ObjectRegistry::FindByName("Lost Pivot"), nullptr);
    EXPECT_EQ(follower->player_.Get(), nullptr) << "the player stand-in went";
    EXPECT_EQ(follower->Pivot(), nullptr);
}

} // namespace
