#pragma once
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>

// Reports of the validation layer when the environment turns the layer on (the engine itself never asks for it):
// each validation message goes to standard error and is counted, so a test run can fail on any of them.
class VulkanDebugMessenger {
public:
    // True when the environment forces the validation layer on and the instance offers debug utils.
    static bool Requested();
    static void Create(VkInstance instance);
    static void Destroy(VkInstance instance);

    // Messages of the validation type only; the loader's own notes (such as forced layers) are not counted.
    static inline std::atomic<uint32_t> ValidationErrors{0};
    static inline std::atomic<uint32_t> ValidationWarnings{0};

private:
    static VKAPI_ATTR VkBool32 VKAPI_CALL Callback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                   VkDebugUtilsMessageTypeFlagsEXT types,
                                                   const VkDebugUtilsMessengerCallbackDataEXT *data, void *user);
    static inline VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
};
