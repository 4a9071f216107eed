// The first frames of a level after its loading screen: the game headless on a copy of the staged content, the
// validation layer on, a 320 x 180 screen and the manual clock; from the main menu the level select's button call
// loads Lantern Hall, then the combat level, each behind the loading screen. From the fade-in on, the camera stands
// inside the level's first room, and the frame the reveal leaves on the screen shows that room: the floor ahead of
// the rider is drawn where it lies, with nothing of the south wall in front of it (the same moment drawn again
// without that wall gives the same pixels there).
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/StagedCopy.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/demo_scenes/CombatLevelLayout.h"
#include "tools/demo_scenes/MenuGalleryScenes.h"
#include "tools/demo_scenes/PlayAreaLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A scene change behind the loading screen takes about two hundred passes at the manual clock's 20 frames a second
// (the fades, the loading clips and the two seconds' hold, one fixed step a pass).
constexpr int kMaxPasses = 600;

struct Frame {
    std::vector<uint8_t> pixels; // B8G8R8A8, rows top to bottom
    uint32_t width = 0;
    uint32_t height = 0;
};

Frame ReadFrame() {
    Frame frame;
    EXPECT_TRUE(VulkanOffscreenTarget::ReadPixels(frame.pixels, frame.width, frame.height));
    return frame;
}

// The mean difference of blue, green and red over the 5 x 5 square around a pixel of two frames.
float ColourChange(const Frame &a, const Frame &b, int cx, int cy) {
    float sum = 0.0f;
    int count = 0;
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                sum += static_cast<float>(std::abs(static_cast<int>(a.pixels[at + c]) - b.pixels[at + c]));
            }
            ++count;
        }
    }
    return sum / static_cast<float>(count * 3);
}

std::string SceneName() {
    return SceneManager::CurrentScene != nullptr
               ? SceneManager::SceneNameFromPath(SceneManager::CurrentScene->fullPath_)
               : std::string();
}

const LevelTransition *Transition() {
    return dynamic_cast<const LevelTransition *>(SceneManager::LevelTransition);
}

GameObject *CameraObject() {
    return ObjectRegistry::FindByName("Camera");
}

// Where a world point lands on a frame of the level's camera, as the renderer builds the view: the object's
// position, the camera's forward and up, its vertical field of view and the frame's aspect. The horizontal sign
// does not matter here: the points asked about come in mirrored pairs. False when the point is behind the camera or
// too near the frame's edge for a 5 x 5 square.
bool ScreenPlace(const Vector3D &point, const Frame &frame, int &px, int &py) {
    GameObject *object = CameraObject();
    const VulkanCamera *camera = object != nullptr ? object->GetComponent<VulkanCamera>() : nullptr;
    if (camera == nullptr || frame.width == 0) {
        return false;
    }
    const Vector3D d = point - object->transform_.GetPosition();
    const float depth = d.Dot(camera->forward);
    if (depth <= 0.1f) {
        return false;
    }
    const float t = std::tan(camera->fov * 0.5f * 3.1415927f / 180.0f);
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const float x = d.Dot(camera->right) / (depth * t * aspect);
    const float y = d.Dot(camera->up) / (depth * t);
    px = static_cast<int>((1.0f + x) * 0.5f * static_cast<float>(frame.width));
    py = static_cast<int>((1.0f - y) * 0.5f * static_cast<float>(frame.height));
    return px >= 2 && py >= 2 && px + 2 < static_cast<int>(frame.width) && py + 2 < static_cast<int>(frame.height);
}

struct Level {
    const char *args;  // the level select button's argument
    const char *scene; // the scene it loads
    Vector3D puppetStart;
    float southWallInnerZ; // the room's side of its south wall
    float floorMinX;
    float floorMaxX;
};

class LevelReveal : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested());
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        testing_support::EngineState::ResetAll();
        testing_support::CaptureOutput();
        autoplay::Settings settings;
        settings.startScene.clear(); // the main menu, as the game starts
        autoplay::StartGame(settings);
        started_ = true;
    }

    void TearDown() override {
        if (started_) {
            autoplay::StopGame();
        }
        testing_support::TakeCapturedOutput();
        EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    }

    // The level loaded as its button loads it, passes until its loading screen has revealed it; every frame from
    // the start of the fade-in has the camera inside the room. The frame the reveal left, and that frame's moment
    // drawn again without the south wall.
    void LoadAndReveal(const Level &level, Frame &revealed, Frame &withoutWall) {
        UIManager::GoToLevel(level.args);
        bool fadingIn = false;
        std::string outside; // the first frame of the fade-in or after with the camera outside the room
        int pass = 0;
        for (; pass < kMaxPasses; ++pass) {
            autoplay::RunPass();
            const LevelTransition *transition = Transition();
            ASSERT_NE(transition, nullptr);
            if (SceneName() != level.scene) {
                continue;
            }
            fadingIn = fadingIn || transition->state_ == TRANSITION_FADING_IN;
            if (fadingIn) {
                GameObject *camera = CameraObject();
                ASSERT_NE(camera, nullptr);
                const Vector3D at = camera->transform_.GetPosition();
                const bool inside = at.z > level.southWallInnerZ && at.x > level.floorMinX && at.x < level.floorMaxX;
                if (!inside && outside.empty()) {
                    outside = "pass " + std::to_string(pass) + ": the camera at (" + std::to_string(at.x) + ", " +
                              std::to_string(at.y) + ", " + std::to_string(at.z) + ")";
                }
            }
            if (fadingIn && !SceneManager::TransitionPending && transition->state_ == TRANSITION_IDLE) {
                break;
            }
        }
        ASSERT_LT(pass, kMaxPasses) << level.scene << " revealed";
        EXPECT_EQ(outside, "") << "the camera inside the room, in front of its south wall, from the fade-in on";
        ASSERT_TRUE(SceneRunning);
        revealed = ReadFrame();
        GameObject *wall = ObjectRegistry::FindByName("Wall South");
        ASSERT_NE(wall, nullptr);
        auto *renderer = wall->GetComponent<VulkanRenderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->isEnabled = false;
        VulkanCore::Update();
        VulkanCore::DrawFrame();
        withoutWall = ReadFrame();
        renderer->isEnabled = true;
    }

    // Floor points ahead of the rider, in mirrored pairs either side of his path, clear of the characters: each is
    // on the revealed frame, and the frame without the south wall shows the same there.
    static void ExpectFloorAheadInView(const Level &level, const Frame &revealed, const Frame &withoutWall) {
        for (const float ahead : {4.0f, 8.0f}) {
            for (const float side : {-4.0f, 4.0f}) {
                SCOPED_TRACE(std::string(level.scene) + ": the floor " + std::to_string(ahead) + " ahead, " +
                             std::to_string(side) + " aside");
                const Vector3D point(level.puppetStart.x + side, 0.0f, level.puppetStart.z + ahead);
                int x = 0;
                int y = 0;
                ASSERT_TRUE(ScreenPlace(point, revealed, x, y)) << "on the screen";
                // The same moment drawn twice is the same picture; the south wall's outer face where the floor
                // should be differs from it by 7 to 13 on the mean.
                EXPECT_LT(ColourChange(revealed, withoutWall, x, y), 2.0f)
                    << "at (" << x << ", " << y << ") the floor, not the south wall in front of it";
            }
        }
    }

    uint32_t errorsBefore_ = 0;
    bool started_ = false;
    const testing_support::StagedCopy dir_;
};

TEST_F(LevelReveal, TheLoadingScreenRevealsTheFirstRoomOfLanternHallAndOfTheCombatLevel) {
    const Level levels[] = {
        // The hall's floor runs from x = -10 to 10.
        {demo::kLevel1Args, "LanternHall", demo::kPuppetStart, demo::kWalls[2].high.z, -10.0f, 10.0f},
        {demo::kLevel2Args, demo::combat::kScene, demo::combat::kPuppetStart, demo::combat::kWalls[1].high.z,
         demo::combat::kFloorMinX, demo::combat::kFloorMaxX},
    };
    for (const Level &level : levels) {
        SCOPED_TRACE(level.scene);
        Frame revealed;
        Frame withoutWall;
        ASSERT_NO_FATAL_FAILURE(LoadAndReveal(level, revealed, withoutWall));
        ExpectFloorAheadInView(level, revealed, withoutWall);
    }
}

} // namespace
