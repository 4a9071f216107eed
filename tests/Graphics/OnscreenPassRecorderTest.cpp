#include "EngineLib/Graphics/OnscreenPassRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<int32_t> SlotsInOrder(const std::vector<VulkanFrameData::Camera> &cameras) {
    std::vector<int32_t> slots;
    for (const VulkanFrameData::Camera &camera : OnscreenPassRecorder::CompositionOrder(cameras)) {
        slots.push_back(camera.slot);
    }
    return slots;
}

VulkanFrameData::Camera Camera(int32_t slot, int32_t sortingOrder) {
    VulkanFrameData::Camera camera;
    camera.slot = slot;
    camera.sortingOrder = sortingOrder;
    return camera;
}

} // namespace

// Cameras are drawn by ascending sorting order compared as signed numbers, so a later (larger) one covers an
// earlier one; the slot order does not matter.
TEST(OnscreenPassRecorder, CamerasAreComposedByAscendingSignedSortingOrder) {
    struct Case {
        std::vector<VulkanFrameData::Camera> cameras;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        {{Camera(0, 5), Camera(1, -2)}, {1, 0}},
        {{Camera(2, -2), Camera(3, 5)}, {2, 3}},
        {{Camera(0, 3), Camera(1, -7), Camera(2, 0), Camera(3, 1)}, {1, 2, 3, 0}},
        {{Camera(0, INT_MAX), Camera(1, INT_MIN), Camera(2, -1)}, {1, 2, 0}},
        {{Camera(3, 9)}, {3}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SlotsInOrder(c.cameras), c.slots);
    }
}

// The loading sprite shows one cell of a sheet of 10 columns and 6 rows, cells running along the rows from the
// top left, as a white, uncut, screen-space sprite of texture slot 27.
TEST(OnscreenPassRecorder, TheLoadingSpriteShowsTheCellOfTheLoadingFrame) {
    struct Case {
        int32_t frame;
        float u;
        float v;
    };
    const Case cases[] = {{0, 0.0f, 0.0f},      {1, 0.1f, 0.0f},   {9, 0.9f, 0.0f},
                          {10, 0.0f, 1.0f / 6}, {37, 0.7f, 0.5f},  {42, 0.2f, 4.0f / 6},
                          {59, 0.9f, 5.0f / 6}, {-1, -0.1f, 0.0f}, {-13, -0.3f, -1.0f / 6}};
    for (const Case &c : cases) {
        const OnscreenPassRecorder::SpriteVertexPush push = OnscreenPassRecorder::LoadingSpriteVertex(c.frame);
        EXPECT_NEAR(push.uvOffset[0], c.u, 1e-6f) << c.frame;
        EXPECT_NEAR(push.uvOffset[1], c.v, 1e-6f) << c.frame;
        EXPECT_FLOAT_EQ(push.uvSize[0], 0.1f);
        EXPECT_FLOAT_EQ(push.uvSize[1], 1.0f / 6);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(push.model[i], i % 5 == 0 ? 1.0f : 0.0f) << "identity, element " << i;
        }
        EXPECT_EQ(push.cameraSlot, 0);
        EXPECT_EQ(push.screenSpace, 1);
        EXPECT_FLOAT_EQ(push.aspect, 1.7777778f);
        EXPECT_EQ(push.fillScreen, 0);
    }
    const OnscreenPassRecorder::SpriteFragmentPush fragment = OnscreenPassRecorder::LoadingSpriteFragment();
    for (float channel : fragment.colour) {
        EXPECT_EQ(channel, 1.0f);
    }
    EXPECT_EQ(fragment.cutOffX, 0.0f);
    EXPECT_EQ(fragment.cutOffY, 0.0f);
    EXPECT_EQ(fragment.textureIndex, 27);
}
