// The stored data of the orbit camera controller and of the pivot follower: their tables and defaults, their copies,
// their registry entries, and a prefab holding both with every stored value changed that writes, reads back and
// writes again unchanged.
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"
#include "EngineLib/GameSystems/Camera/GameCameraController.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using CameraRigDataTest = testing_support::ObjectWorld;

// Pins what is stored and what is not. Fields such as cursorCentre_, blockMask_ and lookAt_ have
// defaults but no table row, so they stay out of prefabs. A renamed or reordered row fails here,
// and since the row names also form the property paths, it would change how stored values are
// addressed.
TEST_F(CameraRigDataTest, TheTablesAndTheDefaults) {
    // The leading Component row is the base class part, through which a path such as
    // GameCameraController/Component/isEnabled reaches the inherited fields.
    testing_support::ExpectTableRows(
        GameCameraController::PropertyTable(), "GameCameraController",
        {{"Component", 41, 0, nullptr},
         {"minDistFromPlayer_", 2, 0, "Min distance from player"},
         {"maxDistFromPlayer_", 2, 0, "Max distance from player"},
         {"camPosOffset_", 5, 0, "Offset for camera's target position, relative to object's rotation"},
         {"controllerSensitivity_", 2, 0, "Sensitivity of camera movement with controller"},
         {"alpha_", 0, 0, "Starting alpha"},
         {"beta_", 0, 0, "Starting beta"}});
    testing_support::ExpectTableRows(
        CameraPivotFollower::PropertyTable(), "CameraPivotFollower",
        {{"Component", 41, 0, nullptr},
         {"pivotObjName_", 3, 0, "Name of object with CameraPivot component"},
         {"positionLerpSpeed_", 2, 0, "Lerp speed for camera position"},
         {"lookAtLerpSpeed_", 2, 0, "Lerp speed for look at position"},
         {"tagsToMoveForward_", 11, 0, "Tags to move camera forward"},
         {"moveForwardAmount_", 2, 0, "Amount to move forward each check"},
         {"yOffsetWhenMovingForward_", 2, 0, "Y offset from pivot's position when moving forward"},
         {"maxLoops_", 8, 0, "Max number of times to loop each fixed update"}});

    // Built on the stack without an object, so the values come from the constructor alone and no
    // load or init step has touched them.
    const GameCameraController controller;
    EXPECT_EQ(controller.minDistFromPlayer_, 0.0f);
    EXPECT_EQ(controller.maxDistFromPlayer_, 0.0f);
    EXPECT_EQ(controller.alpha_, 0);
    EXPECT_EQ(controller.beta_, 0);
    EXPECT_EQ(controller.camPosOffset_, Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(controller.controllerSensitivity_, 1.0f);
    EXPECT_FALSE(controller.camera_.IsSet());
    EXPECT_FALSE(controller.player_.IsSet());
    EXPECT_EQ(controller.cursorCentre_.x, 0);
    EXPECT_EQ(controller.cursorCentre_.y, 0);
    EXPECT_FALSE(controller.cursorFree_);

    const CameraPivotFollower follower;
    EXPECT_EQ(follower.pivotObjName_, "");
    EXPECT_EQ(follower.positionLerpSpeed_, 0.0f);
    EXPECT_EQ(follower.lookAtLerpSpeed_, 0.0f);
    // The tag list starts with one entry, not empty, while the mask beside it starts at 0:
    // construction does not work the mask out from the tags.
    EXPECT_EQ(follower.tagsToMoveForward_, (std::vector<Tag>{Tag("NoCollision", Tag::kNoCollisionId)}));
    EXPECT_EQ(follower.blockMask_, 0u);
    EXPECT_EQ(follower.moveForwardAmount_, 0.5f);
    EXPECT_EQ(follower.yOffsetWhenMovingForward_, 1.0f);
    EXPECT_EQ(follower.maxLoops_, 10u);
    EXPECT_EQ(follower.lookAt_, Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(follower.pivot_.IsSet());
    EXPECT_FALSE(follower.player_.IsSet());
}

// By type name the controller brings its camera first; the follower comes alone.
TEST_F(CameraRigDataTest, TheRegistryAddsBothAndTheControllerWithItsCamera) {
    GameObject *orbit = Make("Orbit Camera");
    // AddComponent returns the requested component, not the camera added ahead of it. The cast
    // confirms the type, as the registry hands back a base pointer.
    auto *controller =
        dynamic_cast<GameCameraController *>(ComponentRegistry::AddComponent("class GameCameraController", orbit));
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(orbit->components_.size(), 2u);
    // Order matters here as well as presence: the camera is in the list before the controller that
    // depends on it.
    EXPECT_EQ(orbit->components_.front()->typeName_, "class VulkanCamera");
    EXPECT_EQ(orbit->components_.back(), controller);

    GameObject *chase = Make("Chase Camera");
    EXPECT_NE(dynamic_cast<CameraPivotFollower *>(ComponentRegistry::AddComponent("class CameraPivotFollower", chase)),
              nullptr);
    // A count of 1 shows that no camera was added along with the follower.
    EXPECT_EQ(chase->components_.size(), 1u);
    GameObject::Destroy(orbit);
    GameObject::Destroy(chase);
}

// A copy takes every field, the run-time ones and the mask included, and is attached to nothing.
TEST_F(CameraRigDataTest, CopiesTakeEveryFieldAndStandUnattached) {
    GameObject *object = Make("Camera");
    auto *controller = object->AddComponent<GameCameraController>();
    // Each value set on the two components differs from its default, so a field the copy missed
    // would show the default: 10 instead of 3 for maxLoops_, for instance.
    controller->minDistFromPlayer_ = 4.0f;
    controller->maxDistFromPlayer_ = 40.0f;
    controller->alpha_ = -250;
    controller->beta_ = 6100;
    controller->camPosOffset_ = Vector3D(0.5f, 1.5f, -2.0f);
    controller->controllerSensitivity_ = 3.0f;
    controller->cursorCentre_ = {812, 466};
    controller->cursorFree_ = true;
    auto *follower = object->AddComponent<CameraPivotFollower>();
    follower->pivotObjName_ = "Rig";
    follower->positionLerpSpeed_ = 0.3f;
    follower->lookAtLerpSpeed_ = 0.6f;
    follower->tagsToMoveForward_ = {Tag("Obstacle", TagRegistry::GetTagId("Obstacle"))};
    // Set by hand to a value unrelated to the tag above, which shows that the copy carries the
    // mask over and does not rebuild it.
    follower->blockMask_ = 0x48;
    follower->moveForwardAmount_ = 0.25f;
    follower->maxLoops_ = 3;
    follower->yOffsetWhenMovingForward_ = 2.0f;
    follower->lookAt_ = Vector3D(1.0f, 2.0f, 3.0f);

    // Clone returns a base pointer; a null after the cast would mean the copy lost its concrete
    // type, and the test stops before reading through it.
    auto *controllerCopy = dynamic_cast<GameCameraController *>(controller->Clone());
    ASSERT_NE(controllerCopy, nullptr);
    EXPECT_EQ(controllerCopy->GetTransform(), nullptr) << "unattached";
    EXPECT_EQ(controllerCopy->minDistFromPlayer_, 4.0f);
    EXPECT_EQ(controllerCopy->maxDistFromPlayer_, 40.0f);
    EXPECT_EQ(controllerCopy->alpha_, -250);
    EXPECT_EQ(controllerCopy->beta_, 6100);
    EXPECT_EQ(controllerCopy->camPosOffset_, Vector3D(0.5f, 1.5f, -2.0f));
    EXPECT_EQ(controllerCopy->controllerSensitivity_, 3.0f);
    EXPECT_EQ(controllerCopy->cursorCentre_.x, 812);
    EXPECT_EQ(controllerCopy->cursorCentre_.y, 466);
    EXPECT_TRUE(controllerCopy->cursorFree_);

    auto *followerCopy = dynamic_cast<CameraPivotFollower *>(follower->Clone());
    ASSERT_NE(followerCopy, nullptr);
    EXPECT_EQ(followerCopy->GetTransform(), nullptr);
    EXPECT_EQ(followerCopy->pivotObjName_, "Rig");
    EXPECT_EQ(followerCopy->positionLerpSpeed_, 0.3f);
    EXPECT_EQ(followerCopy->lookAtLerpSpeed_, 0.6f);
    // Compared with the source list, which still exists because the original object is destroyed
    // at the end.
    EXPECT_EQ(followerCopy->tagsToMoveForward_, follower->tagsToMoveForward_);
    EXPECT_EQ(followerCopy->blockMask_, 0x48u);
    EXPECT_EQ(followerCopy->moveForwardAmount_, 0.25f);
    EXPECT_EQ(followerCopy->maxLoops_, 3u);
    EXPECT_EQ(followerCopy->yOffsetWhenMovingForward_, 2.0f);
    EXPECT_EQ(followerCopy->lookAt_, Vector3D(1.0f, 2.0f, 3.0f));
    // The copies belong to no object, so destroying the original would not free them. They go back
    // to the memory pool here by hand.
    MemoryPool::Delete(controllerCopy);
    MemoryPool::Delete(followerCopy);
    GameObject::Destroy(object);
}

// Values go in through property paths, the same names the prefab uses, then are compared as text
// after the trip and partly again as plain fields.
TEST_F(CameraRigDataTest, APrefabWithEveryValueChangedRoundTripsByteForByte) {
    GameObject *root = Make("Rig Cameras");
    GameObject *orbit = MakeChild(root, "Orbit Camera", {0.0f, 2.0f, -6.0f});
    GameObject *chase = MakeChild(root, "Chase Camera", {1.0f, 3.0f, -9.0f});
    // Adding by name also puts a camera on this child, so the prefab carries more than the two
    // components under test.
    auto *controller =
        dynamic_cast<GameCameraController *>(ComponentRegistry::AddComponent("class GameCameraController", orbit));
    auto *follower =
        dynamic_cast<CameraPivotFollower *>(ComponentRegistry::AddComponent("class CameraPivotFollower", chase));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(follower, nullptr);
    // The decimals are sums of powers of two, such as 32.25 and 0.125, so float storage holds them
    // exactly and a difference after reading cannot be blamed on rounding.
    const std::vector<std::pair<std::string, property::value>> controllerValues = {
        {"GameCameraController/minDistFromPlayer_", property::value(6.5f)},
        {"GameCameraController/maxDistFromPlayer_", property::value(32.25f)},
        {"GameCameraController/camPosOffset_", property::value(Vector3D(0.5f, 1.75f, -0.25f))},
        {"GameCameraController/controllerSensitivity_", property::value(2.5f)},
        {"GameCameraController/alpha_", property::value(-640)},
        {"GameCameraController/beta_", property::value(7123)},
        {"GameCameraController/Component/isEnabled", property::value(false)}};
    for (const auto &[path, value] : controllerValues) {
        // A false result means the path or the value's type was not accepted. Stopping here
        // matters, because an unset field would keep its default and the comparison later could
        // still pass.
        ASSERT_TRUE(controller->SetByPath(path, value)) << path;
    }
    // The order of entries counts, which is why this is a vector. The path ending in [] sets the
    // list's size to 2 and has to come before the elements: the default list has one tag, so [1]
    // does not exist until then. A map sorted by path would put [0] and [1] ahead of [].
    const std::vector<std::pair<std::string, property::value>> followerValues = {
        {"CameraPivotFollower/pivotObjName_", property::value(std::string("Hall Pivot"))},
        {"CameraPivotFollower/positionLerpSpeed_", property::value(0.125f)},
        {"CameraPivotFollower/lookAtLerpSpeed_", property::value(0.375f)},
        {"CameraPivotFollower/tagsToMoveForward_[]", property::value(2)},
        {"CameraPivotFollower/tagsToMoveForward_[0]",
         property::value(Tag("Obstacle", TagRegistry::GetTagId("Obstacle")))},
        {"CameraPivotFollower/tagsToMoveForward_[1]", property::value(Tag("Floor", TagRegistry::GetTagId("Floor")))},
        {"CameraPivotFollower/moveForwardAmount_", property::value(0.75f)},
        {"CameraPivotFollower/yOffsetWhenMovingForward_", property::value(1.5f)},
        {"CameraPivotFollower/maxLoops_", property::value(4u)}};
    for (const auto &[path, value] : followerValues) {
        ASSERT_TRUE(follower->SetByPath(path, value)) << path;
    }
    // Taken before the prefab is written, so they record the source and not something already read
    // back.
    const std::map<std::string, std::string> controllerText = testing_support::PropertyValues(*controller);
    const std::map<std::string, std::string> followerText = testing_support::PropertyValues(*follower);
    // Two spot checks on the text form, a tag as its name and a number in decimal. They show that
    // the maps hold real values, so that two equal maps mean something.
    EXPECT_EQ(followerText.at("CameraPivotFollower/tagsToMoveForward_[1]"), "Floor");
    EXPECT_EQ(controllerText.at("GameCameraController/beta_"), "7123");

    // The helper does the writing and reading; a null prefab ends the test, as the lines below go
    // through its root.
    Prefab *prefab = testing_support::RoundTripPrefab(root, "Rig Cameras", 900581);
    ASSERT_NE(prefab, nullptr);
    // Found by the child's name under the prefab's own root, so these are the components that were
    // read, not the ones set up above.
    const auto *readController = testing_support::ChildComponent<GameCameraController>(prefab->root_, "Orbit Camera");
    const auto *readFollower = testing_support::ChildComponent<CameraPivotFollower>(prefab->root_, "Chase Camera");
    ASSERT_NE(readController, nullptr);
    ASSERT_NE(readFollower, nullptr);
    // Whole maps are compared, so a property that is missing or extra after reading fails as
    // surely as a changed one. The disabled flag is covered too.
    EXPECT_EQ(testing_support::PropertyValues(*readController), controllerText);
    EXPECT_EQ(testing_support::PropertyValues(*readFollower), followerText);
    // Plain field reads back up the text comparison, showing that the values reached the members
    // themselves.
    EXPECT_EQ(readController->alpha_, -640);
    EXPECT_EQ(readFollower->maxLoops_, 4u);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(readFollower->tagsToMoveForward_.size(), 2u);
    EXPECT_EQ(readFollower->tagsToMoveForward_[0].name, "Obstacle");
    // The prefab's tree and the source tree are separate, so both have to be released.
    MemoryPool::Delete(prefab);
    GameObject::Destroy(root);
}

} // namespace
