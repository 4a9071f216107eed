#pragma once
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanImage.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace testing_support {

// A frame set (set 0 of the renderer's scene pipelines) made with the renderer's own layout, every binding written
// so that the driver finds none unwritten: the uniform and storage bindings from one buffer (offset 0), the 2D
// image bindings from a 1 x 1 image and the cube bindings from a 1 x 1 cube. Needs a started renderer.
class TestFrameSet {
public:
    static constexpr uint64_t kBufferBytes = 262144;

    // Fills the buffer with the value in every float; false when something could not be made.
    bool Create(float fill);
    // Copies bytes to the start of the buffer (the camera record of binding 0 lives there).
    void Write(const void *bytes, uint64_t size);
    void Destroy();

    VkDescriptorSet set = VK_NULL_HANDLE;

private:
    VkDescriptorPool pool_ = VK_NULL_HANDLE;
    VulkanBuffer uniforms_;
    VulkanImage flat_;
    VulkanImage cube_;
};

} // namespace testing_support
