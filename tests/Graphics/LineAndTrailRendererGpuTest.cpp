// The line and trail renderers on a started renderer: their vertex buffers made at the creation of the graphics
// resources or at registration after it, kept mapped, and rewritten every frame without allocating.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LineAndTrailRendererGpuTest : public testing_support::RendererGpuTest {
protected:
    // A small frame, so that the frames with a camera stay quick under validation.
    LineAndTrailRendererGpuTest() : RendererGpuTest(true, 320, 180) {}
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        objects_.clear();
        DeltaTime = 0.01f;
        RendererGpuTest::TearDown();
    }

    GameObject *Object(const char *name, const Vector3D &position) {
        GameObject *object =
            GameObject::CreateEditorObject(name, position, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        objects_.push_back(object);
        return object;
    }
    LineRenderer *Line(const char *name, float offset) {
        LineRenderer *line = Object(name, {0.0f, 0.0f, 0.0f})->AddComponent<LineRenderer>();
        line->points = {{offset, -1.0f, 0.0f}, {offset + 0.5f, 0.0f, 0.0f}, {offset, 1.0f, 0.0f}};
        line->thickness = 0.1f;
        line->colorStart = Color(1.0f, 0.0f, 0.0f, 1.0f);
        line->colorEnd = Color(0.0f, 0.0f, 1.0f, 1.0f);
        line->OnLoad();
        return line;
    }
    TrailRenderer *Trail(const char *name, float x) {
        TrailRenderer *trail = Object(name, {x, -1.0f, 0.0f})->AddComponent<TrailRenderer>();
        trail->interval = 0.0f;
        trail->thickness = 0.2f;
        trail->isEmitting = true;
        trail->OnLoad();
        return trail;
    }
    void AddCamera() {
        VulkanCamera *camera = Object("Camera", {0.0f, 0.0f, -5.0f})->AddComponent<VulkanCamera>();
        camera->OnLoad();
    }
    // One frame of the game: the lines' middle points and the trails' objects move, the components update, then the
    // gather and the frame.
    static void Frame(const std::vector<LineRenderer *> &lines, const std::vector<TrailRenderer *> &trails, int frame) {
        for (LineRenderer *line : lines) {
            line->points[1].y = 0.01f * static_cast<float>(frame);
            line->OnUpdate();
        }
        for (TrailRenderer *trail : trails) {
            Transform *transform = trail->GetTransform();
            transform->SetPosition(transform->GetPosition() + Vector3D(0.0f, 0.05f, 0.0f));
            trail->OnUpdate();
        }
        GatherAndDrawFrames(1);
    }

    std::vector<GameObject *> objects_;
};

// One line and one trail registered before the graphics resources exist and one of each after: all four get a
// mapped buffer, the buffer handle stays over ten frames, and after a drawn frame each mapping holds exactly its
// component's vertex array.
TEST_F(LineAndTrailRendererGpuTest, EachMappingHoldsItsComponentsArrayAndKeepsItsBuffer) {
    AddCamera();
    LineRenderer *earlyLine = Line("Early line", -1.0f);
    TrailRenderer *earlyTrail = Trail("Early trail", -1.0f);
    EXPECT_EQ(earlyLine->vertexBuffer.buffer, VK_NULL_HANDLE) << "no graphics resources yet";
    EXPECT_EQ(earlyTrail->vertexBuffer.buffer, VK_NULL_HANDLE) << "no graphics resources yet";
    VulkanCore::CreateGraphicsResources();
    LineRenderer *lateLine = Line("Late line", 1.0f);
    TrailRenderer *lateTrail = Trail("Late trail", 1.0f);
    const std::vector<LineRenderer *> lines = {earlyLine, lateLine};
    const std::vector<TrailRenderer *> trails = {earlyTrail, lateTrail};
    std::vector<VkBuffer> handles;
    for (LineRenderer *line : lines) {
        ASSERT_NE(line->vertexBuffer.mapped, nullptr);
        handles.push_back(line->vertexBuffer.buffer);
    }
    for (TrailRenderer *trail : trails) {
        ASSERT_NE(trail->vertexBuffer.mapped, nullptr);
        handles.push_back(trail->vertexBuffer.buffer);
    }

    for (int frame = 0; frame < 10; ++frame) {
        Frame(lines, trails, frame);
        EXPECT_EQ(lines[0]->vertexBuffer.buffer, handles[0]) << "frame " << frame;
        EXPECT_EQ(lines[1]->vertexBuffer.buffer, handles[1]) << "frame " << frame;
        EXPECT_EQ(trails[0]->vertexBuffer.buffer, handles[2]) << "frame " << frame;
        EXPECT_EQ(trails[1]->vertexBuffer.buffer, handles[3]) << "frame " << frame;
    }
    ASSERT_GE(VulkanCore::LastDrawnImage, 0) << "a frame was drawn";
    ASSERT_EQ(VulkanFrameRecords::Counts.lines, 2u);
    ASSERT_EQ(VulkanFrameRecords::Counts.trails, 2u);
    vkDeviceWaitIdle(VulkanCore::Device);

    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]->owner_.Get()->name_);
        EXPECT_NE(lines[i]->vertices_[0].position[0], 0.0f) << "the array was built";
        EXPECT_EQ(std::memcmp(lines[i]->vertexBuffer.mapped, lines[i]->vertices_.data(), LineRenderer::kVertexBytes),
                  0);
    }
    for (size_t i = 0; i < trails.size(); ++i) {
        SCOPED_TRACE(trails[i]->owner_.Get()->name_);
        EXPECT_EQ(trails[i]->trailPoints.size(), 10u);
        EXPECT_NE(trails[i]->vertices_[19].position[1], 0.0f) << "the array holds the tenth point";
        EXPECT_EQ(std::memcmp(trails[i]->vertexBuffer.mapped, trails[i]->vertices_.data(), TrailRenderer::kVertexBytes),
                  0);
    }
}

// Once warm, a 64-point line and a full trail (one point expiring and one added each frame) rebuild and copy their
// vertices and are gathered for 100 frames without a heap allocation or a pool block.
TEST_F(LineAndTrailRendererGpuTest, WarmFramesOfAFullLineAndTrailAllocateNothing) {
    VulkanCore::CreateGraphicsResources();
    LineRenderer *line = Line("Line", 0.0f);
    line->points.clear();
    for (int i = 0; i < 64; ++i) {
        line->points.emplace_back(0.05f * static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    }
    TrailRenderer *trail = Trail("Trail", 0.0f);
    trail->duration = 0.64f;
    DeltaTime = 0.01f;
    // A frame's component updates (rebuild and copy into the mapping), counted, then the gather, counted apart.
    // The counter's scopes do not nest: each frame opens one after the other.
    size_t updateAllocations = 0;
    size_t gatherAllocations = 0;
    const auto frame = [&](int index) {
        {
            testing_support::LargestAllocationScope updates;
            line->points[1].y = 0.01f * static_cast<float>(index);
            line->OnUpdate();
            Transform *transform = trail->GetTransform();
            transform->SetPosition(transform->GetPosition() + Vector3D(0.0f, 0.05f, 0.0f));
            trail->OnUpdate();
            updateAllocations += updates.Count();
        }
        testing_support::LargestAllocationScope gather;
        VulkanCore::Update();
        gatherAllocations += gather.Count();
    };
    for (int index = 0; index < 80; ++index) {
        frame(index);
    }
    ASSERT_GE(trail->trailPoints.size(), 63u);
    ASSERT_NE(line->vertexBuffer.mapped, nullptr);
    ASSERT_NE(trail->vertexBuffer.mapped, nullptr);

    const size_t blocks = testing_support::BlocksInUse();
    updateAllocations = 0;
    gatherAllocations = 0;
    for (int index = 0; index < 100; ++index) {
        frame(index);
    }
    EXPECT_EQ(updateAllocations, 0u) << "in the components' updates";
    EXPECT_EQ(gatherAllocations, 0u) << "in the gather";
    EXPECT_EQ(testing_support::BlocksInUse(), blocks);
    EXPECT_EQ(VulkanFrameRecords::Counts.lines, 1u);
    EXPECT_EQ(VulkanFrameRecords::Lines[0].vertexCount, 630u);
    EXPECT_EQ(VulkanFrameRecords::Counts.trails, 1u);
    // Without them the gather allocates no more and no less.
    const size_t withLineAndTrail = gatherAllocations;
    gatherAllocations = 0;
    line->isEnabled = false;
    trail->isEnabled = false;
    for (int index = 0; index < 100; ++index) {
        frame(index);
    }
    EXPECT_EQ(VulkanFrameRecords::Counts.lines, 0u);
    EXPECT_EQ(withLineAndTrail, gatherAllocations) << "the line and the trail add to the gather's allocations";
    EXPECT_GE(trail->trailPoints.size(), 63u);
}

} // namespace
