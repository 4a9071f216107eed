// The generated test figure through the real gather and frame: its animator's pose skins the mesh on the GPU, and
// the same pose moves its bone objects on the CPU. A small sphere hung under the right hand's bone object is drawn
// where the hand box's pixels are, with the arm lowered and with it raised.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/SkinnedFigure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;
using testing_support::PixelCentroid;

class SkinnedFigureGpuTest : public testing_support::RendererGpuTest {
protected:
    SkinnedFigureGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void TearDown() override {
        scene_.reset();
        const int32_t slot = figure_ != nullptr ? figure_->slot : -1;
        figure_.reset();
        RendererGpuTest::TearDown();
        // Shut-down freed the slot's buffers; the loaded mesh leaves no record behind.
        if (slot >= 0) {
            MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
        }
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    std::unique_ptr<testing_support::SkinnedFigure> figure_ = std::make_unique<testing_support::SkinnedFigure>();
};

float Distance(const PixelCentroid &a, const PixelCentroid &b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// At each pose, one frame draws the figure without the sphere and gives the hand box's pixels; the next draws the
// sphere alone, where the first frame's gather left the bone objects (a renderer that is not drawn is not posed,
// so the bone objects stay).
TEST_F(SkinnedFigureGpuTest, ASphereOnTheHandsBoneObjectIsDrawnOnTheHandBox) {
    scene_->Camera({0.0f, 1.25f, -3.2f}, {0.0f, 1.25f, 0.0f});
    scene_->Sun({30.0f, 0.0f, 0.0f}, 0.8f, false);
    ASSERT_TRUE(figure_->Load(*scene_));
    GameObject *hand = figure_->BoneObject("hand_R");
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(figure_->animator->boneAttachments_.size(), 11u) << "every bone object but the root's";
    // A child of the bone object: it goes with the figure's object, like the bone objects.
    GameObject *ball = MemoryPool::New<GameObject>("Ball", Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                   Vector3D(0.1f, 0.1f, 0.1f));
    hand->transform_.AddChild(&ball->transform_);
    ball->transform_.SetLocalPosition(Vector3D(0.0f, 0.0f, 0.0f));
    VulkanRenderer *sphere = ball->AddComponent<VulkanRenderer>();
    sphere->indexMesh = VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kSphereSlot)};
    sphere->OnLoad();

    // The right arm's clip: lowered at its start (frame 5), raised 150 degrees at its end (frame 8), held there.
    figure_->animator->Play("Figure_RaiseArm", Animator::kBaseLayer);
    figure_->Advance(0.0f);
    const auto covered = [](const std::array<int, 3> &rgb) { return rgb[0] + rgb[1] + rgb[2] > 15; };
    struct Pose {
        const char *name;
        float advance;
        float frame;
    };
    PixelCentroid lowered;
    for (const Pose &pose : {Pose{"arm lowered", 0.0f, 5.0f}, Pose{"arm raised", 0.75f, 8.0f}}) {
        SCOPED_TRACE(pose.name);
        figure_->Advance(pose.advance);
        EXPECT_FLOAT_EQ(figure_->animator->layers_.at(Animator::kBaseLayer).currentFrame, pose.frame);

        figure_->renderer->isEnabled = true;
        sphere->isEnabled = false;
        GatherAndDrawFrames(3);
        const LitImage withFigure = scene_->ReadLitImage();
        const PixelCentroid handBox = testing_support::CentroidOf(withFigure, testing_support::IsFigureHand);
        ASSERT_GT(handBox.count, 20) << "the hand box is in view";

        figure_->renderer->isEnabled = false;
        sphere->isEnabled = true;
        GatherAndDrawFrames(3);
        const LitImage sphereAlone = scene_->ReadLitImage();
        const PixelCentroid ball = testing_support::CentroidOf(sphereAlone, covered);
        ASSERT_GT(ball.count, 10) << "the sphere is in view";
        EXPECT_LT(Distance(handBox, ball), 3.0f)
            << "hand box at (" << handBox.x << ", " << handBox.y << "), sphere at (" << ball.x << ", " << ball.y << ")";

        // Both are where the rig puts the hand in this frame.
        const testing_support::Pixel expected = scene_->ScreenOf(
            testing_support::SkinnedFigure::JointInFrame("hand_R", static_cast<int32_t>(pose.frame)), kWidth, kHeight);
        EXPECT_LT(std::hypot(handBox.x - static_cast<float>(expected.x), handBox.y - static_cast<float>(expected.y)),
                  3.0f)
            << "the rig's hand at (" << expected.x << ", " << expected.y << ")";
        if (pose.advance == 0.0f) {
            lowered = handBox;
        } else {
            EXPECT_GT(Distance(handBox, lowered), 40.0f) << "the raised hand is far from the lowered one";
        }
    }
}

} // namespace
