// The pivot follower in a real frame: a wall on "Obstacle" stands between the rig's camera point and the lit player
// figure. With the follower's defaults the camera steps past the wall and the figure shows where it is projected;
// with no rounds of stepping the camera stays behind the wall, whose colour shows there instead.
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "tests/support/CharacterFigures.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;
using testing_support::Pixel;

// The largest difference of red, green and blue between two pixels.
int Difference(const std::array<int, 3> &a, const std::array<int, 3> &b) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) {
        most = std::max(most, std::abs(a[c] - b[c]));
    }
    return most;
}

class CameraPivotFollowerGpuTest : public testing_support::RendererGpuTest {
protected:
    CameraPivotFollowerGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void TearDown() override {
        scene_.reset();
        const int32_t slot = figures_->slot;
        figures_.reset();
        RendererGpuTest::TearDown();
        if (slot >= 0) {
            MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
        }
    }

    // The player figure at the origin facing the camera point, the pivot over it with its camera point 8 behind and
    // its look point at the figure's chest, the puppet the pivot binds, a wall on "Obstacle" 4 behind the figure,
    // a floor and the sun; the camera "Camera" with the follower, which takes its points whole.
    void Build() {
        scene_->Floor();
        scene_->Sun({40.0f, 30.0f, 0.0f}, 1.0f, false);
        ASSERT_TRUE(figures_->Load("Player", "MC_"));
        const testing_support::CharacterFigures::Figure player = figures_->Add(*scene_, {0.0f, 0.0f, 0.0f});
        player.object->SetName("Player");
        testing_support::CharacterFigures::Pose(player, PlayerClip::kIdle, 0.0f);
        figure_ = player.renderer;
        scene_->Object("Puppet", {0.0f, 0.0f, 30.0f})->AddComponent<PlayerPuppet>();
        GameObject *pivot = scene_->Object("CameraPivot", {0.0f, 0.0f, 0.0f});
        for (const auto &[name, at] : {std::pair{"LookPos", kChest}, std::pair{"CamPos", kCamPoint}}) {
            GameObject *point = MemoryPool::New<GameObject>(name, at, Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
            pivot->transform_.AddChild(&point->transform_);
        }
        pivot->AddComponent<CameraPivot>();

        wall_ = scene_->Box({0.0f, 1.5f, -4.0f}, {6.0f, 3.0f, 0.3f});
        GameObject *wallObject = wall_->owner_.Get();
        wallObject->SetTag("Obstacle");
        auto *box = wallObject->AddComponent<AABBCollider3D>();
        box->OnInit();
        box->UpdateWorldShape();

        scene_->Camera(kCamPoint, kChest);
        follower_ = scene_->camera->owner_.Get()->AddComponent<CameraPivotFollower>();
        follower_->pivotObjName_ = "CameraPivot";
        follower_->positionLerpSpeed_ = 1.0f;
        follower_->lookAtLerpSpeed_ = 1.0f;
        follower_->tagsToMoveForward_ = {Tag("Obstacle", TagRegistry::GetTagId("Obstacle"))};
    }

    // The follower's set-up and one fixed update, then frames; the lit image.
    LitImage Chase() {
        follower_->OnInit();
        follower_->OnFixedUpdate();
        GatherAndDrawFrames(3);
        return scene_->ReadLitImage();
    }
    // The same view drawn again with one renderer left out.
    LitImage Without(VulkanRenderer *renderer) {
        renderer->isEnabled = false;
        GatherAndDrawFrames(2);
        LitImage image = scene_->ReadLitImage();
        renderer->isEnabled = true;
        return image;
    }

    static constexpr Vector3D kChest{0.0f, 1.1f, 0.0f};
    static constexpr Vector3D kCamPoint{0.0f, 1.0f, -8.0f}; // level with the line's end, 1 above the feet

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    std::unique_ptr<testing_support::CharacterFigures> figures_ = std::make_unique<testing_support::CharacterFigures>();
    CameraPivotFollower *follower_ = nullptr;
    VulkanRenderer *figure_ = nullptr;
    VulkanRenderer *wall_ = nullptr;
};

TEST_F(CameraPivotFollowerGpuTest, TheCameraStepsPastAWallToShowThePlayerAndWithoutStepsShowsTheWall) {
    ASSERT_NO_FATAL_FAILURE(Build());

    // The defaults: ten half-unit steps at most; the wall's far face at z -3.85 is passed after nine.
    const LitImage past = Chase();
    ASSERT_EQ(past.width, kWidth);
    EXPECT_NEAR(scene_->camera->owner_.Get()->transform_.GetPosition().z, -3.5f, 1e-4f);
    const Pixel at = scene_->ScreenOf(kChest, kWidth, kHeight);
    ASSERT_GT(at.x, 10);
    ASSERT_LT(at.x, static_cast<int>(kWidth) - 10);
    const std::array<int, 3> shown = past.Colour(at.x, at.y);
    EXPECT_LE(Difference(shown, Without(wall_).Colour(at.x, at.y)), 6) << "nothing stands before the figure";
    EXPECT_GT(Difference(shown, Without(figure_).Colour(at.x, at.y)), 25) << "the figure's own colour is there";

    // No rounds: the camera stays at the rig's camera point behind the wall.
    follower_->maxLoops_ = 0;
    const LitImage behind = Chase();
    EXPECT_NEAR(scene_->camera->owner_.Get()->transform_.GetPosition().z, -8.0f, 1e-4f);
    const Pixel there = scene_->ScreenOf(kChest, kWidth, kHeight);
    const std::array<int, 3> blocked = behind.Colour(there.x, there.y);
    // The wall's face is lit evenly: the same colour a little aside, where no figure is behind it.
    EXPECT_LE(Difference(blocked, behind.Colour(there.x - 60, there.y)), 6) << "the wall's colour";
    EXPECT_GT(Difference(blocked, Without(wall_).Colour(there.x, there.y)), 25) << "the figure is hidden";
}

} // namespace
