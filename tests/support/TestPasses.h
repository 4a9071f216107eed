#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Recording helpers for the gpu tests that draw into a pass of the renderer's own by hand.
namespace testing_support {

// A primary command buffer of the renderer's pool, begun for one submission; VK_NULL_HANDLE when it cannot be.
VkCommandBuffer BeginTestCommands();
// Ends the commands, submits them, waits for the queue and frees them: the first result that is not VK_SUCCESS, or
// VK_SUCCESS.
VkResult SubmitTestCommands(VkCommandBuffer commands);

// A framebuffer of the pass over the views (colour first, depth last) at the extent; VK_NULL_HANDLE when it could
// not be made.
VkFramebuffer CreateTestFramebuffer(VkRenderPass pass, std::initializer_list<VkImageView> views, VkExtent2D extent);

// Begins the pass over the whole extent, with the colour attachment cleared to colour and the depth to 1.
void BeginTestPass(VkCommandBuffer commands, VkRenderPass pass, VkFramebuffer framebuffer, VkExtent2D extent,
                   VkClearColorValue colour = {{0.0f, 0.0f, 0.0f, 0.0f}});

// Clears a depth image (in any layout) to the far plane and leaves it as a depth attachment, for a pass that loads
// its depth.
void ClearDepthToFar(VkCommandBuffer commands, VkImage depth);

// Binds the "Screen" pipeline over the extent with the frame set, and pushes the camera slot its fragment stage
// samples the final image of.
void BindScreenPipeline(VkCommandBuffer commands, VkDescriptorSet frameSet, VkExtent2D extent, int32_t slot);
// Pushes the rectangle (x, y, width, height as fractions of the target) that the next screen draw fills.
void PushScreenRectangle(VkCommandBuffer commands, float x, float y, float width, float height);

// The swap chain's image (B, G, R, A, rows top to bottom) as the last pass left it for presentation.
std::vector<uint8_t> ReadSwapChainImage(uint32_t index);

} // namespace testing_support
