// The cinematic camera's table, defaults and copies, and its records through a prefab file and an instance of it.
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks a cinematic camera component at three points: as constructed, as a clone of one that is
// playing, and as a prefab that is written, read and instantiated. Pair builds an object with both
// camera components and lists it in made_, which TearDown empties into GameObject::Destroy before
// the base teardown. The clone and the prefab are not in that list, so the tests delete them
// through MemoryPool. Stored records are expected to survive copying and writing, while the
// binding and playback fields are expected to start afresh.
class CinematicCameraTest : public testing_support::ObjectWorld {
protected:
    // TearDown also runs when an ASSERT ends a test early, so the listed objects are still
    // destroyed then, ahead of the base class's own teardown.
    void TearDown() override {
        for (GameObject *object : made_) {
            GameObject::Destroy(object);
        }
        ObjectWorld::TearDown();
    }
    // A new object with a VulkanCamera and a cinematic camera.
    CinematicCamera *Pair(const std::string &name) {
        GameObject *object = Make(name);
        made_.push_back(object);
        // Added first so that a VulkanCamera is already on the object when the cinematic camera is
        // later told to bind.
        object->AddComponent<VulkanCamera>();
        return object->AddComponent<CinematicCamera>();
    }
    // Whatever is put here is destroyed once in TearDown, so a test body must not destroy it as
    // well.
    std::vector<GameObject *> made_;
};

TEST_F(CinematicCameraTest, TheTableTheDefaultsAndTheRegistry) {
    testing_support::ExpectTableRows(CinematicCamera::PropertyTable(), "CinematicCamera",
                                     {{"Component", 41, 0, nullptr},
                                      {"allShots", 37, 0, nullptr},
                                      {"allTransitions", 38, 0, nullptr},
                                      {"allSequences", 40, 0, nullptr},
                                      {"frameSize", 4, 0, nullptr},
                                      {"frameDuration", 2, 0, "How long it takes to form the frame"}});
    const CinematicCamera fresh;
    // A fresh camera holds one blank entry in each list, not an empty list, so both the count of 1
    // and the blank contents are compared.
    const std::vector<CameraShot> oneEmptyShot(1, CameraShot{"", CameraState{}});
    const std::vector<CameraTransition> oneEmptyTransition(1, CameraTransition{"", {}, 0.0f, 0});
    const std::vector<CameraSequence> oneEmptySequence(1, CameraSequence{"", {}});
    EXPECT_EQ(fresh.allShots, oneEmptyShot);
    EXPECT_EQ(fresh.allTransitions, oneEmptyTransition);
    EXPECT_EQ(fresh.allSequences, oneEmptySequence);
    EXPECT_EQ(fresh.frameSize, Vector2D(1.0f, 0.8f));
    EXPECT_EQ(fresh.frameDuration, 0.4f);
    EXPECT_FALSE(fresh.bound_);
    EXPECT_FALSE(fresh.isPlaying_);
    EXPECT_EQ(fresh.pendingAction_, ACTION_NONE);
    EXPECT_EQ(fresh.easing_, EASE_LINEAR);
    EXPECT_EQ(fresh.positionOffset_, Vector3D(0.0f, 0.0f, 0.0f));
    // IsFinished is true without any playback having started, so a caller can't read it as proof
    // that something ran.
    EXPECT_TRUE(fresh.IsFinished()) << "nothing to run";
    // The numbers matter as well as the names: a transition's easing is written to a prefab as a
    // number, so renumbering would change what a stored file means.
    EXPECT_EQ(ACTION_NONE, -1);
    EXPECT_EQ(ACTION_RETURN_TO_GAME_CAMERA, 3);
    EXPECT_EQ(ACTION_PLAY_SEQUENCE_THEN_RETURN, 6);
    EXPECT_EQ(EASE_IN_OUT_CUBIC, 3);

    GameObject *named = Make("Named");
    made_.push_back(named);
    // The name includes the "class " prefix. The cast checks the type as well as the result, and
    // the object has no VulkanCamera, so adding by name works without one.
    EXPECT_NE(dynamic_cast<CinematicCamera *>(ComponentRegistry::AddComponent("class CinematicCamera", named)),
              nullptr);
}

TEST_F(CinematicCameraTest, ACopyTakesTheRecordsAndTheFrameAndStartsUnboundAndIdle) {
    CinematicCamera *source = Pair("Cinematic Camera");
    // One entry per list keeps index 0 valid throughout: the transition goes from shot 0 to shot
    // 0, and the sequence holds transition 0.
    source->allShots = {CameraShot{"Wide", {{1.0f, 2.0f, 3.0f}, {0.0f, 45.0f, 0.0f}, 60.0f}}};
    source->allTransitions = {CameraTransition{"Hold", {0, 0}, 2.0f, EASE_OUT_CUBIC}};
    source->allSequences = {CameraSequence{"Once", {0}}};
    source->frameSize = Vector2D(0.5f, 0.25f);
    source->frameDuration = 1.5f;
    source->OnLoad();
    ASSERT_TRUE(source->bound_);
    // A second reference is made and moved in, which leaves the source's own camera_ set. OnLoad
    // has to come first, because it fills camera_.
    ObjectRef<VulkanCamera> game(source->camera_);
    source->SetGameCamera(std::move(game));
    // Playback and the offset move the source's run-time fields off their defaults; with an idle
    // source, the checks on the copy would pass even if Clone copied those fields.
    source->PlaySequenceFromGameCamera(0, EASE_IN_CUBIC, 1.0f);
    source->positionOffset_ = Vector3D(0.1f, 0.0f, 0.0f);
    ASSERT_TRUE(source->isPlaying_);

    auto *copy = dynamic_cast<CinematicCamera *>(source->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->allShots, source->allShots);
    EXPECT_EQ(copy->allTransitions, source->allTransitions);
    EXPECT_EQ(copy->allSequences, source->allSequences);
    EXPECT_EQ(copy->frameSize, source->frameSize);
    EXPECT_EQ(copy->frameDuration, source->frameDuration);
    EXPECT_EQ(copy->GetTransform(), nullptr) << "unattached";
    EXPECT_FALSE(copy->bound_);
    EXPECT_FALSE(copy->camera_.IsSet());
    EXPECT_FALSE(copy->gameCamera_.IsSet());
    EXPECT_FALSE(copy->isPlaying_);
    EXPECT_EQ(copy->pendingAction_, ACTION_NONE);
    EXPECT_EQ(copy->from_, CameraState{});
    EXPECT_EQ(copy->to_, CameraState{});
    EXPECT_EQ(copy->duration_, 0.0f);
    EXPECT_EQ(copy->easing_, EASE_LINEAR);
    EXPECT_EQ(copy->positionOffset_, Vector3D(0.0f, 0.0f, 0.0f));
    // The copy is attached to no object, so destroying the listed objects would not free it.
    MemoryPool::Delete(copy);
}

// Shots, transitions whose names hold blanks, and a sequence go through a prefab file unchanged, byte for byte; an
// instance of the prefab binds its own camera when it is instantiated.
TEST_F(CinematicCameraTest, APrefabOfACameraWithItsRecordsRoundTripsByteForByteAndItsInstanceBinds) {
    CinematicCamera *camera = Pair("Camera");
    camera->allShots = {CameraShot{"Main Shot", {{0.0f, 1.5f, -6.0f}, {10.0f, 0.0f, 0.0f}, 45.0f}},
                        CameraShot{"Level Select", {{4.25f, 2.0f, 1.0f}, {5.0f, 90.0f, 0.0f}, 60.0f}},
                        CameraShot{"Exit", {{-3.0f, 1.0f, 2.5f}, {0.0f, -45.0f, 2.0f}, 50.5f}}};
    // The numbers in braces are indices into allShots: {0, 2, 0} runs Main Shot, Exit, Main Shot.
    // The sequence below indexes allTransitions in the same way, out of ascending order so that a
    // reordering would show.
    camera->allTransitions = {CameraTransition{"Main to Level Select", {0, 1}, 1.25f, EASE_IN_OUT_CUBIC},
                              CameraTransition{"Main to Exit and back", {0, 2, 0}, 3.0f, EASE_OUT_CUBIC},
                              CameraTransition{"Exit to Main", {2, 0}, 0.75f, EASE_LINEAR}};
    camera->allSequences = {CameraSequence{"Full Scene", {0, 2, 1}}};
    camera->frameSize = Vector2D(0.9f, 0.7f);
    camera->frameDuration = 0.6f;
    GameObject *root = camera->owner_.Get();

    const std::string written = testing_support::PrefabText(root, "Menu Camera", 900321);
    // After the name come the shot count 3, the indices 0, 2, 0, the duration and the easing as
    // the number 2. The name is unquoted, so its blanks must not end it.
    EXPECT_NE(written.find("Main to Exit and back, 3, 0, 2, 0, 3.000000, 2"), std::string::npos) << written;
    std::istringstream in(written);
    // Capture covers just the read, so an empty result means that reading printed no complaint.
    testing_support::CaptureOutput();
    Prefab *prefab = Serializer::ReadPrefab(in);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(prefab->root_, nullptr);
    EXPECT_EQ(testing_support::PrefabText(prefab->root_, "Menu Camera", 900321), written);
    const CinematicCamera *read = prefab->root_->GetComponent<CinematicCamera>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->allShots, camera->allShots);
    EXPECT_EQ(read->allTransitions, camera->allTransitions);
    EXPECT_EQ(read->allSequences, camera->allSequences);
    EXPECT_EQ(read->frameSize, camera->frameSize);
    EXPECT_EQ(read->frameDuration, camera->frameDuration);
    // Reading restores the records but binds nothing; the instance below is the one expected to be
    // bound.
    EXPECT_FALSE(read->bound_);

    GameObject *instance = prefab->Instantiate(0);
    ASSERT_NE(instance, nullptr);
    made_.push_back(instance);
    instance->BroadcastOnInstantiate();
    const CinematicCamera *spawned = instance->GetComponent<CinematicCamera>();
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->bound_);
    // Comparing ids tells the instance's camera apart from those of the prefab and the source
    // object, which are also alive here.
    EXPECT_EQ(spawned->camera_.uid, instance->GetComponent<VulkanCamera>()->uid_) << "its own camera";
    EXPECT_EQ(spawned->allTransitions, camera->allTransitions);
    // The instance outlives its prefab: it is destroyed later, in TearDown.
    MemoryPool::Delete(prefab);
}

} // namespace
