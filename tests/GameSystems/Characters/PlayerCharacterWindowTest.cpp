// The player character in the game's window on the X server, steered by keys the desktop sends: a box player on a
// floor under a fixed camera walks forward while "w" is held and leaves the floor when "space" is tapped; the
// screen shows the box where it went.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowCleanup.h"
#include "tests/support/LitScene.h"
#include "tests/support/PuppetEssentials.h"
#include "tests/support/RendererWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using testing_support::LitImage;

// These sizes are passed both to the screenshot and to ScreenOf, so a world position projected
// with them can be read as a pixel of the captured screen. The window opens at the same width; if
// the two differed, the luminance checks would sample the wrong place.
constexpr uint32_t kScreenWidth = 1600;
constexpr uint32_t kScreenHeight = 900;
// Used for both FixedTimeStep and DeltaTime, so a frame of this test is exactly one fixed step and
// 60 frames move the game on by one second, however long they take to draw.
constexpr float kStep = 1.0f / 60.0f;

// The whole X screen as ImageMagick reads it (R, G, B, A); empty when the screenshot fails.
LitImage Screenshot(const testing_support::TempDir &dir, const std::string &name) {
    return testing_support::ScreenshotOfDisplay(dir, name, kScreenWidth, kScreenHeight);
}

// Fixture that builds its own scene and drives the real window. SetUp opens the window, resets the
// input, time and collision globals and makes the scene current; Frame then pumps window messages,
// updates the game and draws, in that order. TearDown undoes this in dependency order and checks
// that Vulkan validation stayed silent.
class PlayerWindow : public testing::Test {
protected:
    void SetUp() override {
        // The validation counters are global and keep counts from earlier tests, so TearDown
        // compares against these starting values, not against zero.
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        // A fatal failure here ends SetUp early, but googletest still runs TearDown. That is why
        // TearDown tests the Vulkan device and instance handles before it uses them.
        ASSERT_NO_FATAL_FAILURE(testing_support::OpenRendererWindow(kScreenWidth));
        Input::InitKeyStates();
        Input::InitActionBindings();
        FixedTimeStep = kStep;
        DeltaTime = kStep;
        TimeScale = 1.0f;
        SceneRunning = 1;
        PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
        // The matrix is global, so pairs from another test are dropped first. Player against Floor
        // is then the one pair in it.
        CollisionManager::CollisionMatrix.clear();
        CollisionManager::CollisionMatrix[Tag{"Player", TagRegistry::GetTagId("Player")}].push_back(
            Tag{"Floor", TagRegistry::GetTagId("Floor")});
        scene_ = MemoryPool::New<Scene>("Arena");
        SceneManager::CurrentScene = scene_;
    }

    void TearDown() override {
        // Sent even if the test stopped between keydown and keyup: a key held on the X server
        // stays held after the test and would steer the next one.
        testing_support::RunCommand("xdotool keyup w keyup space");
        SceneManager::CurrentScene = nullptr;
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            // The GPU may still be working on the last frame, and Vulkan forbids destroying
            // resources in use. So the wait comes before the scene and the lit scene are
            // destroyed, and both go before VulkanCore::Shutdown.
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        MemoryPool::Delete(scene_);
        lit_.reset();
        CollisionManager::CollisionMatrix.clear();
        Input::FreeKeyStates();
        if (VulkanCore::Instance != VK_NULL_HANDLE) {
            testing_support::CaptureOutput();
            VulkanCore::Shutdown();
            testing_support::TakeCapturedOutput();
        }
        testing_support::CloseGameWindow();
        // Compared after the shutdown, so validation messages raised while Vulkan objects are
        // destroyed count as well.
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
        EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    }

    // Builds an unrotated object of scale 1 and hangs it under the parent, or under the scene's
    // root when there is none. Being in the scene's tree is what lets the load and init broadcasts
    // reach it.
    GameObject *Add(const std::string &name, const Vector3D &position, GameObject *parent = nullptr) {
        GameObject *object = MemoryPool::New<GameObject>(name, position, Vector3D(), Vector3D(1, 1, 1));
        if (parent != nullptr) {
            parent->transform_.AddChild(&object->transform_);
        } else {
            scene_->rootTransform_->AddRootChild(&object->transform_);
        }
        return object;
    }

    // One pass of the game and its frame, with one fixed step.
    static void Frame() {
        testing_support::CaptureOutput();
        // Window messages are handled before GameUpdate, so a key sent since the last frame can
        // act in this one.
        testing_support::PumpFor(1);
        DeltaTime = kStep;
        FixedStepCount = 1;
        GameUpdate();
        VulkanCore::DrawFrame();
        testing_support::TakeCapturedOutput();
    }

    // Frames for at least the wall-clock time and at least the count (each frame runs one fixed step, so a slow
    // machine would otherwise walk less far); the count of frames.
    static int FramesFor(std::chrono::milliseconds time, int atLeast) {
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + time;
        // Both conditions must be met. If a frame took 200 ms, one second would hold only five
        // frames, and with atLeast at 8 the loop would run three more.
        while (std::chrono::steady_clock::now() < end || frames < atLeast) {
            Frame();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<testing_support::LitScene> lit_ = std::make_unique<testing_support::LitScene>();
    Scene *scene_ = nullptr;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
};

} // namespace

TEST_F(PlayerWindow, HeldKeysWalkTheBoxForwardAndSpaceMakesItJump) {
    const testing_support::TempDir dir;
    lit_->Camera({0.0f, 6.0f, -12.0f}, {0.0f, 0.0f, 0.0f});
    lit_->Sun({50.0f, 30.0f, 0.0f}, 0.8f, false);
    GameObject *floor = lit_->Floor()->owner_.Get();
    floor->SetTag("Floor");
    auto *floorBox = floor->AddComponent<AABBCollider3D>();
    // The floor's collider is set up by hand, ahead of the broadcasts, which start at this scene's
    // root. Its world shape is then computed from where the floor stands.
    floorBox->OnInit();
    floorBox->UpdateWorldShape();

    GameObject *puppetObject = Add("Puppet", {0, 0, 0});
    testing_support::AddPuppetEssentials(
        puppetObject, [&](const std::string &name, GameObject *parent) { return Add(name, {}, parent); });
    PlayerPuppet *puppet = puppetObject->AddComponent<PlayerPuppet>();
    puppet->tetherLength_ = 100.0f;
    Add("RegenZone", {0, -5, 0});
    const Vector3D start(0.0f, 0.5001f, -3.0f);
    GameObject *playerObject = Add("Player", start);
    playerObject->SetTag("Player");
    RigidBody *body = playerObject->AddComponent<RigidBody>();
    body->maxXZ_speed = 15.0f;
    body->maxY_speed = 20.0f;
    playerObject->AddComponent<AABBCollider3D>();
    CapsuleCollider *capsule = playerObject->AddComponent<CapsuleCollider>();
    // The player carries two colliders; with the capsule off, the box is the one left enabled.
    capsule->isEnabled = false;
    playerObject->AddComponent<SoundPlayer>();
    PlayerCharacter *player = playerObject->AddComponent<PlayerCharacter>();
    player->moveForce_ = 1200.0f;
    player->jumpForce_ = 600.0f;
    // The puppet's set-up seats the player at his offsets: here, where he starts.
    player->yoffset = start.y;
    player->backoffset = start.z;
    Add("Animator", {}, playerObject)->AddComponent<Animator>();
    Add("Light", {}, playerObject)->AddComponent<PointLight>();
    VulkanRenderer *box = Add("Box", start, playerObject)->AddComponent<VulkanRenderer>();
    box->indexMesh = VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kCubeSlot)};
    // The broadcasts come after the whole tree is built, so objects and components added above are
    // present when loading and initialisation run. Loading goes first.
    scene_->root_->BroadcastOnLoad();
    scene_->root_->BroadcastOnInit();
    // Set after the broadcasts, so that nothing they do can change it back before the walk.
    player->riding_ = false;

    for (int i = 0; i < 2; ++i) {
        Frame();
    }
    // Waits for the submitted frames to finish before the screen is captured. The same wait comes
    // before the second screenshot.
    vkDeviceWaitIdle(VulkanCore::Device);
    const Vector3D before = playerObject->transform_.GetPosition();
    const testing_support::Pixel oldPlace = lit_->ScreenOf(before, kScreenWidth, kScreenHeight);
    const LitImage first = Screenshot(dir, "before");
    ASSERT_FALSE(first.pixels.empty());

    ASSERT_EQ(testing_support::RunCommand("xdotool keydown w"), 0);
    // With a limit of 15 units a second, one step of 1/60 s covers at most 0.25 units. Eight steps
    // can thus reach 2 units, enough for the 1.0 asked for below even on a slow machine.
    const int walkFrames = FramesFor(std::chrono::milliseconds(1000), 8);
    ASSERT_EQ(testing_support::RunCommand("xdotool keyup w"), 0);
    EXPECT_GE(walkFrames, 8);
    // One more frame lets the window take in the key release before the position is read.
    Frame();
    const Vector3D walked = playerObject->transform_.GetPosition();
    EXPECT_GT(walked.z - before.z, 1.0f) << "forward is the camera's forward, +z";
    EXPECT_NEAR(walked.x, before.x, 0.05f);

    // A tap sends press and release together, before the next frame pumps messages, so the jump
    // must work although the key is already up again.
    ASSERT_EQ(testing_support::RunCommand("xdotool key space"), 0);
    float highest = walked.y;
    for (int i = 0; i < 4; ++i) {
        Frame();
        // The highest point over four frames is kept, so the check does not depend on which frame
        // the rise shows in.
        highest = std::max(highest, playerObject->transform_.GetPosition().y);
    }
    EXPECT_GT(highest, walked.y + 0.1f) << "the player rose";

    vkDeviceWaitIdle(VulkanCore::Device);
    const LitImage second = Screenshot(dir, "after");
    ASSERT_FALSE(second.pixels.empty());
    // No frame has run since the screenshot, so this position is the one the picture shows.
    const Vector3D now = playerObject->transform_.GetPosition();
    const testing_support::Pixel newPlace = lit_->ScreenOf(now, kScreenWidth, kScreenHeight);
    // Where the box stood the floor shows now, and the box covers what was floor at its new place.
    EXPECT_GT(std::fabs(first.Luminance(oldPlace.x, oldPlace.y, 3) - second.Luminance(oldPlace.x, oldPlace.y, 3)),
              8.0f);
    // The absolute difference accepts a box lighter or darker than the floor, and both pictures
    // are sampled at the same pixel, so fixed shading across the floor cancels out.
    EXPECT_GT(std::fabs(first.Luminance(newPlace.x, newPlace.y, 3) - second.Luminance(newPlace.x, newPlace.y, 3)),
              8.0f);
}
