/*
 * Routes Vulkan debug messages to the engine's output and counts the validation ones. Requested
 * needs no instance, so it can be asked before one is created; Create then registers Callback on
 * the instance and keeps the handle in messenger_, which Destroy releases. The counters are atomic
 * because Vulkan may call back from whichever thread made the triggering call.
 */
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Core/Output.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A case-sensitive substring match: VK_LAYER_KHRONOS_validation counts, an unset variable does
// not.
bool NamesValidation(const char *variable) {
    const char *value = std::getenv(variable);
    return value != nullptr && std::strstr(value, "validation") != nullptr;
}

} // namespace

bool VulkanDebugMessenger::Requested() {
    if (!NamesValidation("VK_INSTANCE_LAYERS") && !NamesValidation("VK_LOADER_LAYERS_ENABLE")) {
        return false;
    }
    uint32_t count = 0;
    // The first call only fetches the count that sizes the array; the second fills it.
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    for (const VkExtensionProperties &extension : extensions) {
        if (std::strcmp(extension.extensionName, VK_EXT_DEBUG_UTILS_EXTENSION_NAME) == 0) {
            return true;
        }
    }
    return false;
}

void VulkanDebugMessenger::Create(VkInstance instance) {
    // Extension functions are looked up at run time. Without the extension the lookup gives null,
    // messenger_ stays null and Destroy has nothing to do.
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    if (create == nullptr) {
        return;
    }
    VkDebugUtilsMessengerCreateInfoEXT info{};
    info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = Callback;
    create(instance, &info, nullptr, &messenger_);
}

void VulkanDebugMessenger::Destroy(VkInstance instance) {
    // Must run while the instance still exists. Clearing the handle below turns a repeated call
    // into a no-op.
    if (messenger_ == VK_NULL_HANDLE) {
        return;
    }
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy != nullptr) {
        destroy(instance, messenger_, nullptr);
    }
    messenger_ = VK_NULL_HANDLE;
}

VKAPI_ATTR VkBool32 VKAPI_CALL VulkanDebugMessenger::Callback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                              VkDebugUtilsMessageTypeFlagsEXT types,
                                                              const VkDebugUtilsMessengerCallbackDataEXT *data,
                                                              void *user) {
    if (types & VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT) {
        if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
            ++ValidationErrors;
        } else {
            // Create subscribes to warnings and errors only, so whatever is not an error here is a
            // warning.
            ++ValidationWarnings;
        }
    }
    Output::Stream() << "Vulkan: " << (data && data->pMessage ? data->pMessage : "") << std::endl;
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would abort it.
    return VK_FALSE;
}
