#pragma once
#include <vulkan/vulkan.h>

// The seven framebuffers of one camera slot over the slot's render targets; null while the slot holds no camera.
struct CameraFramebuffers {
    VkFramebuffer gBuffer = VK_NULL_HANDLE;      // G-buffer pass: T0, T1, T2, T3, T8
    VkFramebuffer lightingLoad = VK_NULL_HANDLE; // lighting-load pass: T3, T8
    VkFramebuffer firstBlur = VK_NULL_HANDLE;    // blur pass: T4, half size
    VkFramebuffer secondBlur = VK_NULL_HANDLE;   // blur pass: T5, half size
    VkFramebuffer lighting = VK_NULL_HANDLE;     // lighting pass: T9, T8
    VkFramebuffer ssao = VK_NULL_HANDLE;         // SSAO pass: T6, half size
    VkFramebuffer ssaoBlur = VK_NULL_HANDLE;     // SSAO pass: T7
};
