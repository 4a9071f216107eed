// The cinematic camera in scenes written to a file and loaded by the game state's init, run by the loop's own passes
// on the headless platform, whose manual clock makes every frame a quarter of a second (exact in binary): the pose
// through a transition and its easing, the names not found and the calls ignored, the late camera, the blend from the
// game camera and back, float rounding at a transition's end, a new move over a running one, the records that name
// what the camera does not have, the Euler angles at the pole, and a shake handed to the camera.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Quaternion.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "Platform/Headless.h"
#include "Platform/Random.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::headless;

// The frame counts in the tests rest on this value: four passes make one second, so Frames(2) is
// half of a one-second transition. kFrame below is the same time in seconds and must change with
// it.
constexpr long kFrameMilliseconds = 250;
constexpr float kFrame = 0.25f;
constexpr float kDegrees = 3.1415927f / 180.0f;

// The pose turns about the y axis only, with angles in degrees. With pitch and roll at zero,
// Forward and Right of the yaw describe the whole expected view basis, and its up vector stays (0,
// 1, 0), which ExpectPose relies on.
CameraShot Shot(const std::string &name, const Vector3D &position, float yaw, float fov) {
    return CameraShot{name, CameraState{position, Vector3D(0.0f, yaw, 0.0f), fov}};
}

// The direction a yaw turns the z axis to, and the x axis.
Vector3D Forward(float yaw) {
    // Yaw 0 gives (0, 0, 1) and yaw 90 gives (1, 0, 0), so a growing yaw turns z towards x.
    return {std::sin(yaw * kDegrees), 0.0f, std::cos(yaw * kDegrees)};
}
Vector3D Right(float yaw) {
    // Yaw 0 gives (1, 0, 0) and yaw 90 gives (0, 0, -1), at right angles to Forward for the same
    // yaw.
    return {std::cos(yaw * kDegrees), 0.0f, -std::sin(yaw * kDegrees)};
}

// Compares component by component. A tolerance of 0 still passes when the values are equal, so the
// same helper serves exact and rounded poses.
void ExpectNearVector(const Vector3D &actual, const Vector3D &expected, float tolerance, const char *what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// What a call that must change nothing could change: the run-time fields and the object's pose.
struct Snapshot {
    // These are copies, so a snapshot keeps its values while the camera runs on. A run-time field
    // of the camera is compared only if it stands here and in Take.
    bool bound;
    std::vector<std::int32_t> shots;
    std::vector<std::int32_t> sequence;
    CameraState current, from, to, returnState;
    bool playing;
    float elapsed, duration, returnDuration, segmentTime;
    std::uint64_t sequenceIndex;
    CinematicAction pending;
    std::uint64_t pendingIndex;
    CameraEasing easing, returnEasing;
    Vector3D position, rotation;

    // Compares the members with their own ==, floats included, without a tolerance. A value that
    // is not a number would make a snapshot differ even from itself, so such a value fails the
    // test too.
    bool operator==(const Snapshot &) const = default;
};

Snapshot Take(CinematicCamera &camera) {
    Transform *transform = camera.GetTransform();
    // The values are matched to the members by position alone. Neighbours of the same type, such
    // as from_ and to_ or elapsed_ and duration_, would swap without a compile error if the order
    // here and in Snapshot came apart.
    return Snapshot{camera.bound_,           camera.shotList_,       camera.sequenceList_,
                    camera.current_,         camera.from_,           camera.to_,
                    camera.returnState_,     camera.isPlaying_,      camera.elapsed_,
                    camera.duration_,        camera.returnDuration_, camera.segmentTime_,
                    camera.sequenceIndex_,   camera.pendingAction_,  camera.pendingIndex_,
                    camera.easing_,          camera.returnEasing_,   transform->GetPosition(),
                    transform->GetRotation()};
}

// A window with the focus and the game state's update and draw as the running state; scenes are built here, written
// to a file and loaded through the game state's init. Afterwards the game state's free step runs and the pool must
// hold no more blocks than before the test.
class CinematicLoop : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        // The pool's pages outlive a single test, so a page is added only when there is none yet.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        // A fatal failure here makes the test framework skip the test body but still call
        // TearDown, at which point building_ is still null; this is one reason why TearDown checks
        // it.
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        Input::InitKeyStates();
        FixedTimeStep = 1.0f / 60.0f;
        GameStateManager::States.resize(3);
        // Only update and draw are filled in. Load calls GameInit itself and TearDown calls
        // GameFree itself, so the loop needs no other step of this state.
        GameStateManager::States[2] = GameState{nullptr, nullptr, GameUpdate, GameDraw, nullptr, nullptr};
        GameStateManager::CurrentState = 2;
        // The next state equals the current one, so the passes run by Frames ask for no change of
        // state.
        GameStateManager::NextState = 2;
        hl::SetFrameTime(kFrameMilliseconds);
        // Counted before the scene is allocated, so the scene and all that is built into it must
        // be gone again when TearDown compares. Taking the count one line later would let a leaked
        // scene through.
        blocksBefore_ = testing_support::BlocksInUse();
        building_ = MemoryPool::New<Scene>("Cinematics");
    }
    void TearDown() override {
        // Load clears the pointer when it deletes the scene, so this runs only for a test that
        // ended before Load got that far. Without the check the scene would be deleted twice or a
        // null pointer handed to the pool.
        if (building_ != nullptr) {
            MemoryPool::Delete(building_);
        }
        // Whatever freeing the game state prints is captured and dropped, to keep it out of the
        // test log.
        testing_support::CaptureOutput();
        GameFree();
        testing_support::TakeCapturedOutput();
        // The count is taken after GameFree has released the loaded scene and before the base
        // class puts the engine's state back.
        EXPECT_EQ(testing_support::BlocksInUse(), blocksBefore_) << "pool blocks left behind";
        EngineStateTest::TearDown();
    }

    // An object of the scene being built.
    GameObject *Add(const std::string &name, const Vector3D &position = {}, float yaw = 0.0f) {
        GameObject *object =
            MemoryPool::New<GameObject>(name, position, Vector3D(0.0f, yaw, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        // Hanging the object under the root makes it part of the scene that is written and later
        // deleted; no test frees it by itself. The returned pointer is therefore good only until
        // Load, after which objects must be looked up by name.
        object->transform_.SetParent(building_->root_);
        return object;
    }
    // An object with a VulkanCamera (unless left out) and a cinematic camera holding the records.
    GameObject *AddCinematic(const std::string &name, std::vector<CameraShot> shots,
                             std::vector<CameraTransition> transitions, std::vector<CameraSequence> sequences,
                             bool withCamera = true) {
        GameObject *object = Add(name);
        // Without this component the cinematic camera has nothing to write its view to and stays
        // unbound, which the test of the late camera uses.
        if (withCamera) {
            object->AddComponent<VulkanCamera>();
        }
        auto *camera = object->AddComponent<CinematicCamera>();
        // The records are set on the component before the scene is written, so the tests also
        // depend on shots, transitions and sequences coming through the file unchanged.
        camera->allShots = std::move(shots);
        camera->allTransitions = std::move(transitions);
        camera->allSequences = std::move(sequences);
        return object;
    }

    // Writes the scene built so far, loads it through the game state's init and runs one pass, after which every pass
    // measures one frame time; what the load printed.
    std::string Load() {
        const std::string path = (dir_.Path() / "Cinematics.scn").string();
        EXPECT_TRUE(Serializer::WriteScene(building_, path));
        // The built scene is deleted before the load, so what the tests then find by name came out
        // of the file and is not the original object. Clearing the pointer keeps TearDown from
        // deleting it again.
        MemoryPool::Delete(building_);
        building_ = nullptr;
        // The path and the name must be set before GameInit, which loads the scene they announce.
        SceneManager::PendingScenePath = path;
        SceneManager::PendingSceneName = "Cinematics";
        testing_support::CaptureOutput();
        GameInit();
        // The capture ends before the first pass because Frames starts a capture of its own. The
        // returned text is thus the output of the load alone, and what the first pass prints is
        // not part of it.
        const std::string printed = testing_support::TakeCapturedOutput();
        EXPECT_NE(SceneManager::CurrentScene, nullptr) << printed;
        Frames(1);
        return printed;
    }
    // Passes of the loop; what they printed.
    static std::string Frames(int count) {
        // The capture covers all the passes together, so comparing the result with an empty string
        // shows that none of them printed anything.
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            GameStateManager::RunPass();
        }
        return testing_support::TakeCapturedOutput();
    }

    static GameObject *Object(const std::string &name) { return ObjectRegistry::FindByName(name); }
    static CinematicCamera *Cinematic(const std::string &name) {
        // Gives null both for an unknown object and for an object without the component, which is
        // why the tests assert the result before they use it.
        GameObject *object = Object(name);
        return object != nullptr ? object->GetComponent<CinematicCamera>() : nullptr;
    }
    // The VulkanCamera of the object "Camera" placed and turned, its view basis written as a camera controller
    // writes it.
    static VulkanCamera *PlaceGameCamera(const Vector3D &position, float yaw, float fov) {
        // Needs an object named "Camera" with a VulkanCamera in the loaded scene; neither lookup
        // is checked here. A test that calls this must add that object before Load.
        GameObject *object = Object("Camera");
        VulkanCamera *camera = object->GetComponent<VulkanCamera>();
        object->transform_.SetPosition(position);
        object->transform_.SetRotation(0.0f, yaw, 0.0f);
        // The basis is read from the transform, so the rotation has to be set first; otherwise the
        // vectors would still show the old yaw.
        camera->forward = object->transform_.GetForward();
        camera->up = object->transform_.GetUp();
        camera->right = -object->transform_.GetRight();
        camera->fov = fov;
        return camera;
    }
    static void GiveGameCamera(CinematicCamera &cinematic) {
        GameObject *object = Object("Camera");
        VulkanCamera *camera = object->GetComponent<VulkanCamera>();
        ObjectRef<VulkanCamera> reference;
        // The reference is made of the component's id, the name and the owning object's id, not of
        // a pointer, and is then handed over to the cinematic camera.
        reference.Set(camera->uid_, camera->GetName(), object->uid_);
        cinematic.SetGameCamera(std::move(reference));
    }

    // The pose the camera applied: current_ and its object agree; the VulkanCamera's basis is the yaw's and its
    // field of view the pose's.
    static void ExpectPose(CinematicCamera &camera, const Vector3D &position, float yaw, float fov,
                           float tolerance = 0.0f) {
        // With the default tolerance of 0 the position and field of view must match to the last
        // bit. This works for poses whose blends are exact in binary, while longer chains of
        // blends pass 1e-5.
        ExpectNearVector(camera.current_.position, position, tolerance, "position");
        EXPECT_NEAR(camera.current_.fieldOfView, fov, tolerance) << "fov";
        Transform *transform = camera.GetTransform();
        EXPECT_EQ(transform->GetPosition(), camera.current_.position) << "the object is where the pose is";
        VulkanCamera *view = camera.owner_.Get()->GetComponent<VulkanCamera>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->fov, camera.current_.fieldOfView);
        // The turn is checked through directions and not through Euler angles, because one
        // rotation can be written as different triples of angles, above all once the yaw goes past
        // 90 as in a shot at 100 degrees.
        ExpectNearVector(view->forward, Forward(yaw), 1e-4f, "forward");
        ExpectNearVector(view->right, Right(yaw), 1e-4f, "right");
        ExpectNearVector(view->up, Vector3D(0.0f, 1.0f, 0.0f), 1e-4f, "up");
        // The object's turn and the pose's angles are the same rotation.
        ExpectNearVector(Quaternion::FromEuler(camera.current_.rotation).Rotate(Vector3D(0.0f, 0.0f, 1.0f)),
                         transform->GetForward(), 1e-4f, "the pose's rotation");
    }

    testing_support::TempDir dir_;
    // Owned by the fixture from SetUp until Load writes and deletes it; null from then on, so Add
    // can only be used before Load.
    Scene *building_ = nullptr;
    std::size_t blocksBefore_ = 0;
};

TEST_F(CinematicLoop, AThreeShotTransitionSpendsASecondOnEachSegmentAndEndsOnItsLastShot) {
    AddCinematic("Cinematic Camera",
                 {Shot("A", {0.0f, 0.0f, 0.0f}, 0.0f, 40.0f), Shot("B", {2.0f, 1.0f, -4.0f}, 40.0f, 60.0f),
                  Shot("C", {6.0f, -1.0f, 0.0f}, 100.0f, 50.0f)},
                 {CameraTransition{"A to C", {0, 1, 2}, 2.0f, EASE_LINEAR}}, {});
    EXPECT_EQ(Load().find("CinematicCamera on"), std::string::npos);
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->bound_);
    camera->PlayTransition(camera->FindTransition("A to C"));
    ASSERT_TRUE(camera->isPlaying_);
    // Three shots make two segments, so the duration of 2 seconds gives 2 / (3 - 1) = 1 second for
    // each, however far apart the shots lie.
    EXPECT_EQ(camera->segmentTime_, 1.0f);

    struct Row {
        float time;
        Vector3D position;
        float yaw;
        float fov;
        bool playing;
    };
    // The halfway values are plain means. At 1.5 seconds the blend is half of the second segment:
    // x is (2 + 6) / 2 = 4, the yaw (40 + 100) / 2 = 70 and the field of view (60 + 50) / 2 = 55.
    const Row rows[] = {
        {0.5f, {1.0f, 0.5f, -2.0f}, 20.0f, 50.0f, true}, // halfway A-B
        {1.0f, {2.0f, 1.0f, -4.0f}, 40.0f, 60.0f, true}, // B
        {1.5f, {4.0f, 0.0f, -2.0f}, 70.0f, 55.0f, true}, // halfway B-C
        {2.0f, {6.0f, -1.0f, 0.0f}, 100.0f, 50.0f, false},
    };
    float time = 0.0f;
    for (const Row &row : rows) {
        // Adding quarters has no rounding error, so time meets row.time exactly and the loop runs
        // two passes for each row. With a step such as 0.1 it could run one pass too many.
        while (time < row.time) {
            EXPECT_EQ(Frames(1), "");
            time += kFrame;
        }
        SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
        ExpectPose(*camera, row.position, row.yaw, row.fov);
        EXPECT_EQ(camera->isPlaying_, row.playing);
    }
    // Two more seconds after the end must leave the camera on the last shot: it neither starts
    // again nor runs past it.
    Frames(8);
    ExpectPose(*camera, rows[3].position, rows[3].yaw, rows[3].fov);
    EXPECT_TRUE(camera->IsFinished());
}

TEST_F(CinematicLoop, EachEasingShapesTheBlendAndAnyOtherValueBlendsLinearly) {
    struct Row {
        std::int32_t easing;
        float at[3]; // the blend at 0.25, 0.5 and 0.75 of a second
    };
    // For a time t the rows hold t cubed, then 1 - (1 - t) cubed, then 4 times t cubed in the
    // first half and its mirror image in the second, then t itself. At 0.25 this gives 0.015625, 1
    // - 0.421875 = 0.578125, 4 * 0.015625 = 0.0625 and 0.25. The value 7 names no easing and must
    // give the same numbers as the linear row.
    const Row rows[] = {
        {EASE_IN_CUBIC, {0.015625f, 0.125f, 0.421875f}},
        {EASE_OUT_CUBIC, {0.578125f, 0.875f, 0.984375f}},
        {EASE_IN_OUT_CUBIC, {0.0625f, 0.5f, 0.9375f}},
        {EASE_LINEAR, {0.25f, 0.5f, 0.75f}},
        {7, {0.25f, 0.5f, 0.75f}},
    };
    std::vector<CameraTransition> transitions;
    for (const Row &row : rows) {
        transitions.push_back(CameraTransition{"Easing " + std::to_string(row.easing), {0, 1}, 1.0f, row.easing});
    }
    // The x position and the field of view both run from 0 to 1, so what is read back from the
    // pose is the eased blend itself.
    AddCinematic("Cinematic Camera", {Shot("Zero", {}, 0.0f, 0.0f), Shot("One", {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f)},
                 transitions, {});
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "easing " << row.easing);
        // The transitions play one after another on the same camera, so each start must also put
        // the blend back to the first shot; a remainder of the row before would show in the first
        // value.
        camera->PlayTransition(camera->FindTransition("Easing " + std::to_string(row.easing)));
        for (const float expected : row.at) {
            Frames(1);
            EXPECT_EQ(camera->current_.position.x, expected);
            EXPECT_EQ(camera->current_.fieldOfView, expected);
        }
        // The fourth quarter brings the elapsed time to the full duration. The camera then stands
        // on the last shot exactly and stops, whichever easing was used.
        Frames(1);
        EXPECT_EQ(camera->current_.position.x, 1.0f);
        EXPECT_FALSE(camera->isPlaying_);
    }
}

TEST_F(CinematicLoop, NamesNotFoundAndCallsWhileUnboundChangeNothingAndALateCameraBindsOnTheNextFrame) {
    AddCinematic("Cinematic Camera", {Shot("Wide", {1.0f, 2.0f, 3.0f}, 10.0f, 50.0f), Shot("Wide", {}, 0.0f, 30.0f)},
                 {CameraTransition{"Pan", {0, 1}, 1.0f, EASE_LINEAR}}, {CameraSequence{"Tour", {0}}});
    // This object is built without a VulkanCamera and away from the origin, at x = 3, so a pose
    // applied too early would show in its position.
    AddCinematic("Late", {Shot("Near", {}, 0.0f, 40.0f), Shot("Far", {0.0f, 0.0f, 8.0f}, 0.0f, 60.0f)},
                 {CameraTransition{"Away", {0, 1}, 1.0f, EASE_LINEAR}}, {CameraSequence{"Away and back", {0}}}, false)
        ->transform_.SetPosition({3.0f, 0.0f, 0.0f});
    AddCinematic("Defaults", {CameraShot{}}, {CameraTransition{}}, {CameraSequence{}});
    Add("Camera")->AddComponent<VulkanCamera>();
    EXPECT_EQ(Load().find("CinematicCamera on"), std::string::npos) << "the default records are not reported";

    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FindShot("Wide"), 0u) << "the first of two shots with the name";
    EXPECT_EQ(camera->FindShot("wide"), CinematicCamera::kNotFound) << "names match case and all";
    EXPECT_EQ(camera->FindShot("Nowhere"), CinematicCamera::kNotFound);
    EXPECT_EQ(camera->FindTransition("Nowhere"), CinematicCamera::kNotFound);
    EXPECT_EQ(camera->FindSequence("Nowhere"), CinematicCamera::kNotFound);
    // The value is the largest a 32-bit unsigned number can hold, far past the end of the lists.
    // The result of a failed find can therefore be passed straight to a play call, which ignores
    // it like any other index out of range.
    EXPECT_EQ(CinematicCamera::kNotFound, 4294967295ull);
    // With a game camera given, PlaySequenceFromGameCamera lacks nothing but a valid index, so the
    // index alone is what makes the camera ignore the call below.
    GiveGameCamera(*camera);

    // Puts the camera at rest on a known shot before the snapshots, so that none of the
    // differences could come from a move still running.
    camera->SetShot(0);
    Frames(1);
    // The camera has two shots and one transition, so 2 and 1 are the first indices past the end
    // of each list; they catch a check that is off by one, which kNotFound alone would not.
    const std::vector<std::pair<const char *, std::function<void(CinematicCamera &)>>> ignored = {
        {"SetShot", [](CinematicCamera &c) { c.SetShot(CinematicCamera::kNotFound); }},
        {"PlayTransition", [](CinematicCamera &c) { c.PlayTransition(CinematicCamera::kNotFound); }},
        {"PlaySequence", [](CinematicCamera &c) { c.PlaySequence(CinematicCamera::kNotFound); }},
        {"PlaySequenceFromGameCamera",
         [](CinematicCamera &c) { c.PlaySequenceFromGameCamera(CinematicCamera::kNotFound, EASE_LINEAR, 1.0f); }},
        {"SetShot past the end", [](CinematicCamera &c) { c.SetShot(2); }},
        {"PlayTransition past the end", [](CinematicCamera &c) { c.PlayTransition(1); }},
    };
    for (const auto &[what, call] : ignored) {
        SCOPED_TRACE(what);
        const Snapshot before = Take(*camera);
        call(*camera);
        // Two passes follow the call before the comparison, so a call that changed nothing at once
        // but left an action waiting for a later frame is caught too.
        Frames(2);
        EXPECT_EQ(Take(*camera), before);
    }

    // Emptied lists find nothing, not even the empty name.
    CinematicCamera *defaults = Cinematic("Defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->FindShot(""), 0u);
    defaults->allShots.clear();
    defaults->allTransitions.clear();
    defaults->allSequences.clear();
    EXPECT_EQ(defaults->FindShot(""), CinematicCamera::kNotFound);
    EXPECT_EQ(defaults->FindTransition(""), CinematicCamera::kNotFound);
    EXPECT_EQ(defaults->FindSequence(""), CinematicCamera::kNotFound);

    // Without a VulkanCamera on its object the camera stays unbound, and every play call is ignored.
    CinematicCamera *late = Cinematic("Late");
    ASSERT_NE(late, nullptr);
    // The indices used here are all valid for this camera's records, so it is the unbound state
    // alone that makes it ignore the calls. The pass at the end of each round gives it another
    // chance to bind, which it must not take.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(late->bound_);
        const Snapshot before = Take(*late);
        late->SetShot(1);
        late->PlayTransition(0);
        late->PlaySequence(0);
        late->PlaySequenceFromGameCamera(0, EASE_LINEAR, 1.0f);
        EXPECT_EQ(Take(*late), before);
        Frames(1);
    }
    GameObject *lateObject = Object("Late");
    VulkanCamera *added = lateObject->AddComponent<VulkanCamera>();
    ASSERT_NE(added, nullptr);
    // Taken before the binding pass: the object must still stand at x = 3 after it, although the
    // camera is bound by then.
    const Snapshot unbound = Take(*late);
    Frames(1);
    ASSERT_TRUE(late->bound_) << "bound on the frame after the camera came";
    EXPECT_EQ(late->camera_.uid, added->uid_);
    EXPECT_EQ(late->GetTransform()->GetPosition(), unbound.position) << "the binding frame does nothing else";
    // The calls ignored while unbound were not kept for later, so the move has to be asked for
    // again. Two frames of the one-second transition then reach z = 4 and a field of view of 50,
    // halfway between the two shots.
    late->PlayTransition(late->FindTransition("Away"));
    Frames(2);
    ExpectPose(*late, {0.0f, 0.0f, 4.0f}, 0.0f, 50.0f);
    Frames(2);
    ExpectPose(*late, {0.0f, 0.0f, 8.0f}, 0.0f, 60.0f);
    EXPECT_EQ(added->fov, 60.0f) << "the camera added late is the one written";
}

TEST_F(CinematicLoop, AOneShotTransitionIsIgnoredAndOneOfNoDurationStartsButNeverMoves) {
    AddCinematic(
        "Cinematic Camera",
        {Shot("First", {1.0f, 0.0f, 0.0f}, 20.0f, 40.0f), Shot("Second", {5.0f, 0.0f, 0.0f}, 60.0f, 70.0f)},
        {CameraTransition{"Alone", {1}, 1.0f, EASE_LINEAR}, CameraTransition{"Instant", {0, 1}, 0.0f, EASE_LINEAR}},
        {});
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->SetShot(camera->FindShot("First"));
    const Snapshot atFirst = Take(*camera);
    camera->PlayTransition(camera->FindTransition("Alone"));
    // A transition with a single shot has no segment to blend along, so the call must leave every
    // field of the snapshot as it was, the playing flag included.
    EXPECT_EQ(Take(*camera), atFirst);
    Frames(4);
    EXPECT_EQ(Take(*camera), atFirst);

    camera->PlayTransition(camera->FindTransition("Instant"));
    EXPECT_TRUE(camera->isPlaying_);
    // The call takes effect in so far as both ends of the blend are set up from the records. That
    // sets this case apart from the ignored one above, where nothing changed.
    EXPECT_EQ(camera->from_, camera->allShots[0].state);
    EXPECT_EQ(camera->to_, camera->allShots[1].state);
    // With no duration the elapsed time stays at 0 and no pose is applied. The two shots differ in
    // x, yaw and field of view, so a single frame of movement would be seen. The asserts stop at
    // the first bad frame instead of printing a hundred failures.
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        ASSERT_TRUE(camera->isPlaying_) << frame;
        ASSERT_EQ(camera->elapsed_, 0.0f) << frame;
        ASSERT_EQ(camera->current_, atFirst.current) << frame;
        ASSERT_EQ(camera->GetTransform()->GetPosition(), atFirst.position) << frame;
    }
}

TEST_F(CinematicLoop, FromTheGameCameraTheSequenceRunsAndReturnsToWhereTheGameCameraIsWhenItEnds) {
    AddCinematic("Cinematic Camera",
                 {Shot("S0", {10.0f, 0.0f, 0.0f}, 30.0f, 40.0f), Shot("S1", {10.0f, 0.0f, 10.0f}, 60.0f, 50.0f),
                  Shot("S2", {0.0f, 0.0f, 10.0f}, 80.0f, 70.0f)},
                 {CameraTransition{"S0 to S1", {0, 1}, 1.0f, EASE_LINEAR},
                  CameraTransition{"S1 to S2", {1, 2}, 1.0f, EASE_LINEAR}},
                 {CameraSequence{"Tour", {0, 1}}});
    Add("Camera")->AddComponent<VulkanCamera>();
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    PlaceGameCamera({-4.0f, 2.0f, 0.0f}, 20.0f, 45.0f);
    GiveGameCamera(*camera);

    // The easing and the time given here serve the blend in and the way back alike. Each leg lasts
    // one second: frames 1 to 4 go to S0, 5 to 8 to S1, 9 to 12 to S2 and 13 to 16 back, with no
    // frame lost between two legs.
    camera->PlaySequenceFromGameCamera(camera->FindSequence("Tour"), EASE_LINEAR, 1.0f);
    EXPECT_FALSE(camera->IsFinished());
    struct Row {
        int frame;
        Vector3D position;
        float yaw;
        float fov;
    };
    // The first row blends from the game camera at (-4, 2, 0) with yaw 20 and view 45 to S0, which
    // gives ((-4 + 10) / 2, (2 + 0) / 2, 0), yaw 25 and view 42.5. The row for frame 14 lies
    // between S2 and the camera's second place: ((0 - 8) / 2, (0 + 4) / 2, (10 + 2) / 2) = (-4, 2,
    // 6).
    const Row rows[] = {
        {2, {3.0f, 1.0f, 0.0f}, 25.0f, 42.5f},   // halfway from the game camera to S0
        {4, {10.0f, 0.0f, 0.0f}, 30.0f, 40.0f},  // S0: the sequence starts
        {6, {10.0f, 0.0f, 5.0f}, 45.0f, 45.0f},  // halfway S0-S1
        {8, {10.0f, 0.0f, 10.0f}, 60.0f, 50.0f}, // S1
        {12, {0.0f, 0.0f, 10.0f}, 80.0f, 70.0f}, // S2: the sequence is over, the way back starts
        {14, {-4.0f, 2.0f, 6.0f}, 45.0f, 52.5f}, // halfway back to the game camera as it was at S2
        {16, {-8.0f, 4.0f, 2.0f}, 10.0f, 35.0f}, // there
    };
    int frame = 0;
    for (const Row &row : rows) {
        while (frame < row.frame) {
            Frames(1);
            ++frame;
            // The target of the way back is read when the sequence ends on frame 12. A place set
            // after frame 10 is therefore the one used, and a place set after frame 13 comes too
            // late.
            if (frame == 10) {
                // The game camera moves during the sequence: the way back goes to where it is at the end.
                PlaceGameCamera({-8.0f, 4.0f, 2.0f}, 10.0f, 35.0f);
            } else if (frame == 13) {
                // Moving it again during the way back changes nothing.
                PlaceGameCamera({20.0f, 20.0f, 20.0f}, 0.0f, 90.0f);
            }
            // The move counts as unfinished through all its legs, also on frames 4, 8 and 12,
            // where one leg ends and the next is set up. Code that waits for the end would
            // otherwise go on too early.
            EXPECT_EQ(camera->IsFinished(), frame >= 16) << "frame " << frame;
            EXPECT_EQ(camera->isPlaying_, frame < 16) << "frame " << frame;
        }
        SCOPED_TRACE(testing::Message() << "frame " << row.frame);
        ExpectPose(*camera, row.position, row.yaw, row.fov, 1e-5f);
    }
    Frames(4);
    ExpectPose(*camera, rows[6].position, rows[6].yaw, rows[6].fov, 1e-5f);
    EXPECT_TRUE(camera->IsFinished());
    camera->PlayTransition(0);
    EXPECT_FALSE(camera->IsFinished());
    camera->SetShot(camera->FindShot("S1"));
    EXPECT_TRUE(camera->IsFinished()) << "true at once after a cut";
    // No pass runs between SetShot and this check, so the cut must have written the pose to the
    // object and its VulkanCamera within the call itself.
    ExpectPose(*camera, {10.0f, 0.0f, 10.0f}, 60.0f, 50.0f);
}

TEST_F(CinematicLoop, WithoutAGameCameraTheBlendsStartAndEndAtTheCinematicCamerasOwnPose) {
    GameObject *object =
        AddCinematic("Cinematic Camera", {Shot("S0", {9.0f, 2.0f, 3.0f}, 50.0f, 70.0f)},
                     {CameraTransition{"Hold", {0, 0}, 1.0f, EASE_LINEAR}}, {CameraSequence{"Look", {0}}});
    // Own pose of the camera, set before the scene is written: it is both the start of the blend
    // in and the place the way back must end at.
    object->transform_.SetPosition({1.0f, 2.0f, 3.0f});
    object->transform_.SetRotation(0.0f, 10.0f, 0.0f);
    object->GetComponent<VulkanCamera>()->fov = 50.0f;
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->PlaySequenceFromGameCamera(camera->FindSequence("Look"), EASE_LINEAR, 1.0f);
    Frames(2);
    ExpectPose(*camera, {5.0f, 2.0f, 3.0f}, 30.0f, 60.0f, 1e-5f);
    Frames(2);
    ExpectPose(*camera, {9.0f, 2.0f, 3.0f}, 50.0f, 70.0f, 1e-5f);
    // These four frames play the transition from S0 to S0, which holds the pose for a second. The
    // camera is at S0 on its last frame too, so only IsFinished tells that the way back is still
    // to come.
    Frames(4);
    EXPECT_FALSE(camera->IsFinished()) << "the way back has just begun";
    ExpectPose(*camera, {9.0f, 2.0f, 3.0f}, 50.0f, 70.0f, 1e-5f);
    Frames(4);
    // The object has long moved away by now, so its current pose cannot serve as the target; the
    // camera must have kept the pose it had when the call was made.
    ExpectPose(*camera, {1.0f, 2.0f, 3.0f}, 10.0f, 50.0f, 1e-5f);
    EXPECT_TRUE(camera->IsFinished());
    EXPECT_FALSE(camera->isPlaying_);
}

TEST_F(CinematicLoop, CuttingToAShotEndsTheWholeMoveAtOnce) {
    AddCinematic("Cinematic Camera",
                 {Shot("S0", {4.0f, 0.0f, 0.0f}, 0.0f, 40.0f), Shot("S1", {8.0f, 0.0f, 0.0f}, 20.0f, 60.0f)},
                 {CameraTransition{"S0 to S1", {0, 1}, 1.0f, EASE_LINEAR},
                  CameraTransition{"S1 to S0", {1, 0}, 1.0f, EASE_LINEAR}},
                 {CameraSequence{"There and back", {0, 1}}});
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->PlaySequenceFromGameCamera(camera->FindSequence("There and back"), EASE_LINEAR, 1.0f);
    // Four frames of blending in and two of the first transition: half a transition, a second
    // transition and the way back are still to come when the cut is made.
    Frames(6);
    ASSERT_FALSE(camera->IsFinished());
    camera->SetShot(camera->FindShot("S1"));
    EXPECT_TRUE(camera->IsFinished());
    // Five seconds are twice what was left of the move (0.5 + 1 + 1), so anything that went on
    // after the cut would have shown by then.
    Frames(20);
    EXPECT_TRUE(camera->IsFinished());
    EXPECT_FALSE(camera->isPlaying_);
    // Neither the sequence nor the way back goes on.
    ExpectPose(*camera, {8.0f, 0.0f, 0.0f}, 20.0f, 60.0f);
}

// Frames of time t: elapsed adds up as the camera adds it, from the loop's frame time in whole milliseconds.
struct RoundingCase {
    int shots = 0;
    float duration = 0.0f;
    long milliseconds = 0;
    int frame = 0; // the frame on which trunc(u) reaches the last shot while time is left
};

// Searches for numbers where float rounding makes the quotient of elapsed and segment time reach
// the last shot although the elapsed time is still below the duration. The first hit is returned.
// A default case, with no shots, means that the search found none, and the caller asserts against
// it.
RoundingCase FindRoundingCase() {
    for (int shots = 3; shots <= 8; ++shots) {
        for (int tenths = 1; tenths <= 40; ++tenths) {
            for (long milliseconds = 10; milliseconds <= 50; ++milliseconds) {
                const float duration = static_cast<float>(tenths) * 0.1f;
                const float segment = duration / static_cast<float>(shots - 1);
                // The arithmetic repeats the loop's, including the conversion from double to float
                // and the factor for the time scale below. Rounding depends on each operation, so
                // a tidier formula could find a case that the camera never meets.
                const float step = static_cast<float>(milliseconds * 0.001);
                float elapsed = 0.0f;
                for (int frame = 1; elapsed < duration; ++frame) {
                    elapsed += step * 1.0f;
                    // The whole part of the quotient is the number of the segment. With three
                    // shots the segments are 0 and 1; a quotient of 2 before the end would ask for
                    // a segment that starts at the last shot and has no shot after it.
                    if (elapsed < duration && std::trunc(elapsed / segment) >= static_cast<float>(shots - 1)) {
                        return {shots, duration, milliseconds, frame};
                    }
                }
            }
        }
    }
    return {};
}

TEST_F(CinematicLoop, RoundingThatReachesTheLastShotBeforeTheEndStaysOnTheLastSegment) {
    const RoundingCase found = FindRoundingCase();
    ASSERT_GT(found.shots, 0) << "no duration and frame time of the search rounds onto the last shot";
    std::vector<CameraShot> shots;
    std::vector<std::int32_t> indices;
    for (int i = 0; i < found.shots; ++i) {
        // Shot i stands at x = i, so the x position reads directly as the place along the
        // transition.
        shots.push_back(Shot("S" + std::to_string(i), {static_cast<float>(i), 0.0f, 0.0f}, 0.0f, 40.0f));
        indices.push_back(i);
    }
    AddCinematic("Cinematic Camera", shots, {CameraTransition{"All", indices, found.duration, EASE_LINEAR}}, {});
    Load();
    // The pass that follows is run before the transition starts, which keeps the change of frame
    // time out of the frames that are counted.
    hl::SetFrameTime(found.milliseconds);
    Frames(1);
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->PlayTransition(0);
    const float last = static_cast<float>(found.shots - 1);
    for (int frame = 1; frame <= found.frame; ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(camera->isPlaying_);
    ASSERT_LT(camera->elapsed_, camera->duration_);
    // Checks on the camera's own fields that it went through the same rounding as the search.
    // Without this the test could pass without having touched the case at all.
    ASSERT_GE(std::trunc(camera->elapsed_ / camera->segmentTime_), last) << "the case the search found";
    // With three shots the quotient is 2, so the segment is held at 1. If its fraction were still
    // taken as 2 - 2 = 0, the camera would jump back to x = 1 for one frame; it has to be at x =
    // 2.
    EXPECT_EQ(camera->current_.position.x, last) << "the end of the last segment, not its start";
    Frames(1);
    EXPECT_FALSE(camera->isPlaying_);
    EXPECT_EQ(camera->current_.position.x, last);
    EXPECT_EQ(camera->GetTransform()->GetPosition().x, last);
}

TEST_F(CinematicLoop, AFrameLongerThanTheWholeTransitionStillEndsOnItsLastShot) {
    AddCinematic("Cinematic Camera",
                 {Shot("A", {}, 0.0f, 40.0f), Shot("B", {1.0f, 0.0f, 0.0f}, 0.0f, 50.0f),
                  Shot("C", {2.0f, 0.0f, 0.0f}, 0.0f, 60.0f)},
                 {CameraTransition{"A to C", {0, 1, 2}, 0.5f, EASE_LINEAR}}, {});
    Load();
    // One frame of 0.75 seconds is longer than both segments of 0.25 together, so the camera must
    // skip B and neither stop there nor go beyond C.
    hl::SetFrameTime(750);
    Frames(1);
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->PlayTransition(0);
    Frames(1);
    EXPECT_FALSE(camera->isPlaying_);
    ExpectPose(*camera, {2.0f, 0.0f, 0.0f}, 0.0f, 60.0f);
}

TEST_F(CinematicLoop, ASequenceFromTheGameCameraStartedOverARunningOneBlendsFromTheGameCamera) {
    AddCinematic("Cinematic Camera",
                 {Shot("S0", {10.0f, 0.0f, 0.0f}, 0.0f, 40.0f), Shot("S1", {20.0f, 0.0f, 0.0f}, 0.0f, 40.0f),
                  Shot("S2", {30.0f, 0.0f, 0.0f}, 0.0f, 40.0f), Shot("S3", {0.0f, 8.0f, 0.0f}, 0.0f, 60.0f),
                  Shot("S4", {0.0f, 8.0f, 8.0f}, 0.0f, 80.0f)},
                 {CameraTransition{"S0 to S1", {0, 1}, 1.0f, EASE_LINEAR},
                  CameraTransition{"S1 to S2", {1, 2}, 1.0f, EASE_LINEAR},
                  CameraTransition{"S3 to S4", {3, 4}, 1.0f, EASE_LINEAR}},
                 {CameraSequence{"First", {0, 1}}, CameraSequence{"Second", {2}}});
    Add("Camera")->AddComponent<VulkanCamera>();
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    PlaceGameCamera({0.0f, 0.0f, -4.0f}, 0.0f, 40.0f);
    GiveGameCamera(*camera);
    // Leaves the first sequence halfway through its first transition, at x = 15, with another
    // transition still waiting. The new call has to drop both.
    camera->PlaySequence(camera->FindSequence("First"));
    Frames(2);
    ExpectPose(*camera, {15.0f, 0.0f, 0.0f}, 0.0f, 40.0f);

    camera->PlaySequenceFromGameCamera(camera->FindSequence("Second"), EASE_LINEAR, 1.0f);
    Frames(2);
    // The middle between (0, 0, -4) and S3 at (0, 8, 0) has x = 0. A blend that began at the
    // camera's own place would be at x = 7.5 here.
    ExpectPose(*camera, {0.0f, 4.0f, -2.0f}, 0.0f, 50.0f, 1e-5f); // halfway from the game camera to S3
    Frames(2);
    ExpectPose(*camera, {0.0f, 8.0f, 0.0f}, 0.0f, 60.0f, 1e-5f); // S3
    Frames(2);
    ExpectPose(*camera, {0.0f, 8.0f, 4.0f}, 0.0f, 70.0f, 1e-5f); // halfway S3-S4, not the first sequence's S1-S2
    Frames(2);
    ExpectPose(*camera, {0.0f, 8.0f, 8.0f}, 0.0f, 80.0f, 1e-5f); // S4, the way back starts
    Frames(4);
    ExpectPose(*camera, {0.0f, 0.0f, -4.0f}, 0.0f, 40.0f, 1e-5f);
    EXPECT_TRUE(camera->IsFinished());
}

TEST_F(CinematicLoop, RecordsNamingWhatTheCameraLacksAreReportedOnceAtLoadAndNeverPlay) {
    const std::vector<CameraShot> three = {Shot("S0", {0.0f, 0.0f, 0.0f}, 0.0f, 40.0f),
                                           Shot("S1", {2.0f, 0.0f, 0.0f}, 0.0f, 50.0f),
                                           Shot("S2", {4.0f, 0.0f, 0.0f}, 0.0f, 60.0f)};
    const CameraTransition good{"Good", {0, 1}, 0.5f, EASE_LINEAR};
    // The three cameras share the valid transition at index 0 and differ in the one fault they
    // carry: a shot out of range, a transition out of range, and a transition with a single shot
    // named by a sequence.
    AddCinematic("Shot Nine", three, {good, CameraTransition{"Past the shots", {0, 9}, 0.5f, EASE_LINEAR}},
                 {CameraSequence{"Through the bad transition", {0, 1}}});
    AddCinematic("Transition Five", three, {good, CameraTransition{"Back", {1, 0}, 0.5f, EASE_LINEAR}},
                 {CameraSequence{"Names five", {0, 5}}});
    AddCinematic("One Shot", three, {good, CameraTransition{"Single", {2}, 0.5f, EASE_LINEAR}},
                 {CameraSequence{"Through the single", {0, 1}}});
    const std::string printed = Load();

    struct Row {
        const char *object;
        const char *line;
        std::function<void(CinematicCamera &)> badCall;
    };
    const Row rows[] = {
        {"Shot Nine",
         "CinematicCamera on \"Shot Nine\": transition \"Past the shots\" names shot 9, which does not exist (3 "
         "shots); it will not play\n",
         [](CinematicCamera &c) { c.PlayTransition(c.FindTransition("Past the shots")); }},
        {"Transition Five",
         "CinematicCamera on \"Transition Five\": sequence \"Names five\" names transition 5, which does not exist or "
         "has fewer than two shots; it will not play\n",
         [](CinematicCamera &c) { c.PlaySequence(c.FindSequence("Names five")); }},
        {"One Shot",
         "CinematicCamera on \"One Shot\": sequence \"Through the single\" names transition 1, which does not exist "
         "or has fewer than two shots; it will not play\n",
         [](CinematicCamera &c) {
             c.PlaySequenceFromGameCamera(c.FindSequence("Through the single"), EASE_LINEAR, 1);
         }},
    };
    std::size_t reported = 0;
    for (std::size_t at = printed.find("CinematicCamera on"); at != std::string::npos;
         at = printed.find("CinematicCamera on", at + 1)) {
        ++reported;
    }
    // One line for each camera. The sequence that uses the transition with shot 9 is not reported
    // in addition to that transition, and the transition with a single shot is reported only
    // through the sequence that names it.
    EXPECT_EQ(reported, 3u) << printed;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.object);
        const std::size_t at = printed.find(row.line);
        ASSERT_NE(at, std::string::npos) << printed;
        EXPECT_EQ(printed.find(row.line, at + 1), std::string::npos) << "printed once";
        CinematicCamera *camera = Cinematic(row.object);
        ASSERT_NE(camera, nullptr);
        // The camera rests on S2 at x = 4, which is where neither the valid transition nor the
        // start of a bad one would put it, so a record that played after all would change the
        // snapshot.
        camera->SetShot(2);
        const Snapshot before = Take(*camera);
        row.badCall(*camera);
        EXPECT_EQ(Take(*camera), before);
        EXPECT_EQ(Frames(4), "") << "nothing is reported again";
        EXPECT_EQ(Take(*camera), before);
        // The valid transition of the same camera plays.
        camera->PlayTransition(camera->FindTransition("Good"));
        Frames(2);
        ExpectPose(*camera, {2.0f, 0.0f, 0.0f}, 0.0f, 50.0f);
        EXPECT_FALSE(camera->isPlaying_);
    }

    // A sequence reaching the transition that cannot play ends as after its last transition.
    CinematicCamera *camera = Cinematic("Shot Nine");
    camera->SetShot(2);
    // Unlike the two other bad sequences this one does start: transition 1 exists and names two
    // shots, and it is the shot number in it that is wrong. The first transition plays for its two
    // frames to S1, and the sequence ends when it comes to the second.
    camera->PlaySequence(camera->FindSequence("Through the bad transition"));
    ASSERT_TRUE(camera->isPlaying_);
    Frames(2);
    EXPECT_FALSE(camera->isPlaying_);
    // The list is emptied at the end, so the four further frames have nothing to go on with and
    // the camera stays on S1.
    EXPECT_TRUE(camera->sequenceList_.empty());
    EXPECT_TRUE(camera->IsFinished());
    ExpectPose(*camera, {2.0f, 0.0f, 0.0f}, 0.0f, 50.0f);
    Frames(4);
    ExpectPose(*camera, {2.0f, 0.0f, 0.0f}, 0.0f, 50.0f);
}

// A yaw pair whose halfway rotation puts the sine of the y angle past 1 by rounding.
float FindPolePassingOffset() {
    // Two yaws equally far from 90 on either side have a yaw of exactly 90 halfway between them,
    // where the sine should be 1. Rounding in the quaternions can push it slightly higher; the
    // first whole offset that does so is returned, or 0 if none does.
    for (int offset = 1; offset < 90; ++offset) {
        const float d = static_cast<float>(offset);
        const Quaternion q = Quaternion::Slerp(Quaternion::FromEuler({0.0f, 90.0f - d, 0.0f}),
                                               Quaternion::FromEuler({0.0f, 90.0f + d, 0.0f}), 0.5f);
        // This is the sine of the y angle in the usual conversion from a quaternion to Euler
        // angles. The arc sine of a value above 1 is not a number, and that would spread into the
        // camera's pose.
        if (std::fabs(2.0f * (q.w * q.y - q.z * q.x)) > 1.0f) {
            return d;
        }
    }
    return 0.0f;
}

TEST_F(CinematicLoop, ABlendThroughAYawOfNinetyGivesNinetyExactlyAndNeverNotANumber) {
    const float d = FindPolePassingOffset();
    ASSERT_GT(d, 0.0f) << "no pair of the search rounds past the pole";
    AddCinematic("Cinematic Camera",
                 {Shot("Before", {}, 90.0f - d, 40.0f), Shot("After", {1.0f, 0.0f, 0.0f}, 90.0f + d, 40.0f)},
                 {CameraTransition{"Through the pole", {0, 1}, 1.0f, EASE_LINEAR}}, {});
    Load();
    CinematicCamera *camera = Cinematic("Cinematic Camera");
    ASSERT_NE(camera, nullptr);
    camera->PlayTransition(0);
    for (int frame = 1; frame <= 4; ++frame) {
        Frames(1);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const Vector3D r = camera->current_.rotation;
        EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
        // The second of four frames is the halfway point, the same blend the search tried. The y
        // angle must be exactly 90 there, and since its sign alone does not settle the direction,
        // the forward vector is checked as well.
        if (frame == 2) {
            EXPECT_EQ(std::fabs(r.y), 90.0f);
            ExpectNearVector(camera->GetTransform()->GetForward(), Forward(90.0f), 1e-4f, "forward at the pole");
        }
    }
    ExpectPose(*camera, {1.0f, 0.0f, 0.0f}, 90.0f + d, 40.0f);
}

// The step of every shaking frame goes to the playing camera on the same object, which adds it once to the pose it
// blends: the shaken camera is its twin (same records, no shake) plus the step of the frame before. The shake counts
// real time, so it ends after its duration though the time scale slows the blend fifty times.
TEST_F(CinematicLoop, AShakeOnAPlayingCameraOffsetsOnePoseAStepAndEndsInRealTimeWithoutMovingTheObject) {
    const std::vector<CameraShot> shots = {Shot("From", {}, 0.0f, 40.0f), Shot("To", {4.0f, 0.0f, 8.0f}, 40.0f, 60.0f)};
    const std::vector<CameraTransition> transitions = {CameraTransition{"Move", {0, 1}, 2.0f, EASE_LINEAR}};
    GameObject *shaken = AddCinematic("Shaken", shots, transitions, {});
    shaken->AddComponent<ShakeObject>();
    AddCinematic("Twin", shots, transitions, {});
    Load();
    CinematicCamera *camera = Cinematic("Shaken");
    CinematicCamera *twin = Cinematic("Twin");
    ShakeObject *shake = Object("Shaken")->GetComponent<ShakeObject>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(shake, nullptr);
    // A fixed seed gives the same shake steps on each run, so a failure can be repeated.
    platform::srand(20240);
    // A frame of a quarter second moves the blend by only 0.25 * 0.02 = 0.005 seconds. The twelve
    // frames make 0.06 of the 2 seconds, so both cameras are still playing at the end, while the
    // shake uses up its second in four frames.
    TimeScale = 0.02f;
    camera->PlayTransition(0);
    twin->PlayTransition(0);
    shake->magnitude_ = 0.1f;
    shake->remainingDuration_ = 1.0f;

    int shakingFrames = 0;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // Read before the pass because the pass uses this offset up and replaces it. The position
        // afterwards must contain the step handed over earlier, not the one made during the same
        // pass.
        const Vector3D handedOver = camera->positionOffset_;
        const float before = shake->remainingDuration_;
        Frames(1);
        // A frame shook if there was time left before it and less after it; this also holds for
        // the last one, which brings the time down to 0.
        const bool stepped = shake->remainingDuration_ < before && before > 0.0f;
        shakingFrames += stepped ? 1 : 0;
        const Vector3D position = Object("Shaken")->transform_.GetPosition();
        // The twin never shakes, so the difference is this one step alone. Steps that were added
        // to the stored pose and stayed there would pile up and fail on the second shaking frame.
        EXPECT_EQ(position, Object("Twin")->transform_.GetPosition() + handedOver);
        EXPECT_EQ(position, camera->current_.position) << "the camera put it there, the shake did not";
        // On a frame without a step the offset must be back at zero, or the last step would be
        // added again on each of the frames that follow.
        EXPECT_EQ(camera->positionOffset_, stepped ? shake->step_ : Vector3D(0.0f, 0.0f, 0.0f));
        if (stepped) {
            EXPECT_NEAR(shake->step_.Length(), 0.1f, 1e-5f);
        }
        // The shake records no offset of its own on the transform, since otherwise it would later
        // take away something that the camera had put there.
        EXPECT_EQ(shake->applied_, Vector3D(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(camera->isPlaying_);
    }
    EXPECT_EQ(shakingFrames, 4) << "a second of real time";
    EXPECT_EQ(shake->remainingDuration_, 0.0f);
    EXPECT_EQ(shake->magnitude_, 0.0f) << "back to its value at init";
    EXPECT_EQ(shake->offset_, Vector3D(0.0f, 0.0f, 0.0f));
    // With the shake over for several frames both cameras agree exactly, so nothing of the steps
    // remains in the pose, and the equal elapsed times show that the shake did not disturb the
    // blend.
    EXPECT_EQ(Object("Shaken")->transform_.GetPosition(), Object("Twin")->transform_.GetPosition());
    EXPECT_EQ(camera->elapsed_, twin->elapsed_);
    EXPECT_GT(camera->current_.position.x, 0.0f) << "the camera moved meanwhile, slowly";
}

} // namespace
