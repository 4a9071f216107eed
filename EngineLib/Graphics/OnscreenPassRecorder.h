#pragma once
#include "EngineLib/Graphics/PassInputs.h"
#include "EngineLib/Graphics/VulkanFrameData.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

// Records the on-screen pass of a frame into the image's command buffer: the lit image of every gathered camera
// placed into its screen rectangle, smaller sorting orders first so that larger ones cover them; with no camera,
// the loading animation's cell and the screen texts.
class OnscreenPassRecorder {
public:
    // The texture slot of the loading animation's sheet: 10 columns by 6 rows, cell 0 at the top left.
    static constexpr int32_t kLoadingSheetSlot = 27;
    static constexpr int32_t kLoadingColumns = 10;
    static constexpr int32_t kLoadingRows = 6;

    // The Screen pipeline's push blocks: the camera rectangle (vertex stage, 0 to 16) and the camera slot
    // (fragment stage, 16 to 20).
    struct ScreenPush {
        float rectangle[4];
        int32_t slot;
    };
    // The Sprite pipeline's push blocks: vertex stage 0 to 96, fragment stage 96 to 124.
    struct SpriteVertexPush {
        float model[16];
        float uvSize[2];
        float uvOffset[2];
        int32_t cameraSlot;
        int32_t screenSpace;
        float aspect;
        int32_t fillScreen;
    };
    struct SpriteFragmentPush {
        float colour[4];
        float cutOffX;
        float cutOffY;
        int32_t textureIndex;
    };

    // The cameras in drawing order: ascending sorting order, compared as signed numbers.
    static std::vector<VulkanFrameData::Camera> CompositionOrder(std::vector<VulkanFrameData::Camera> cameras);
    // The loading sprite: a screen-space sprite at the centre showing the frame's cell of the sheet.
    static SpriteVertexPush LoadingSpriteVertex(int32_t loadingFrame);
    static SpriteFragmentPush LoadingSpriteFragment();

    // Begins, records and ends the buffer: the inputs' on-screen pass into the image's framebuffer, with the inputs'
    // Screen and Sprite pipelines and frame sets.
    static void Record(VkCommandBuffer commandBuffer, const PassInputs &inputs, VkFramebuffer framebuffer,
                       const VulkanFrameData &frame);
};
