/*
 * Brings up the Vulkan objects the rest of the renderer stands on and takes them down again. The
 * steps share static handles and run in order: instance, surface, physical device, logical device,
 * command pool, with ReadProperties possible once a physical device is chosen. A step that fails
 * logs a critical error and returns false, and a failed creation also leaves its handle null, so
 * Destroy can follow a start that stopped half-way. The queue families found while picking the
 * device decide which queues are made and which family the command pool serves.
 */
#include "EngineLib/Graphics/VulkanDevice.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "Platform/VulkanDrivers.h"
#include "Platform/VulkanSurface.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

const char *const kRule = "======================================================";

} // namespace

bool VulkanDevice::CreateInstance(HWND window) {
    VkApplicationInfo appInfo{};
    appInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    appInfo.pApplicationName = "Tolvanes";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "TolvanesEngine";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_0;

    // The surface extension is always enabled: the swap-chain device extension depends on it, also headless.
    std::vector<std::string> names = {VK_KHR_SURFACE_EXTENSION_NAME};
    for (const std::string &name : platform::GetVulkanInstanceExtensions(window)) {
        // The platform may list the surface extension too; names already present are skipped so
        // that it is not passed twice.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    const bool debugMessages = VulkanDebugMessenger::Requested();
    if (debugMessages) {
        names.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    }
    // Filled only once names is final: adding a string later could move the others and leave these
    // pointers dangling.
    std::vector<const char *> extensions;
    for (const std::string &name : names) {
        extensions.push_back(name.c_str());
    }

    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &appInfo;
    info.enabledLayerCount = 0;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&info, nullptr, &Instance) != VK_SUCCESS) {
        // Destroy goes by null handles, so a failed call must leave exactly that.
        Instance = VK_NULL_HANDLE;
        ErrorLog::Critical(false, "Failed to create Vulkan instance!",
                           {L"vkCreateInstance(&info, nullptr, &Instance) == VK_SUCCESS"});
        return false;
    }
    platform::KeepVulkanDriversLoaded();
    // The messenger relies on the debug extension, which was enabled above under the same
    // condition.
    if (debugMessages) {
        VulkanDebugMessenger::Create(Instance);
    }
    return true;
}

// Having no window counts as success and leaves Surface null, so a headless run goes on to the
// next step. The instance must exist already when there is a window.
bool VulkanDevice::CreateSurface(HWND window) {
    if (!platform::HasVulkanWindow(window)) {
        return true;
    }
    if (!platform::CreateVulkanSurface(window, Instance, &Surface)) {
        Surface = VK_NULL_HANDLE;
        ErrorLog::Critical(false, "Failed to create Win32 Surface!",
                           {L"platform::CreateVulkanSurface(window, Instance, &Surface)"});
        return false;
    }
    return true;
}

bool VulkanDevice::PickPhysicalDevice() {
    uint32_t count = 0;
    // The first call only asks for the number; the second fills an array of that size.
    vkEnumeratePhysicalDevices(Instance, &count, nullptr);
    if (count == 0) {
        ErrorLog::Critical(false, "Failed to find graphics card that supports Vulkan!", {L"count > 0"});
        return false;
    }
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(Instance, &count, devices.data());
    for (VkPhysicalDevice device : devices) {
        // Fresh for each candidate, so families found on a rejected device do not mix with those
        // of the next.
        QueueFamilyIndices indices;
        if (VulkanUtil::IsDeviceSuitable(device, indices)) {
            // The first suitable device wins, in the order the driver lists them; there is no
            // ranking.
            PhysicalDevice = device;
            Indices = indices;
            return true;
        }
    }
    ErrorLog::Critical(false, "Failed to find suitable graphics card!",
                       {L"VulkanUtil::IsDeviceSuitable(device, indices) for one device"});
    return false;
}

// A CPU device gets the default Anisotropy whatever was requested. Otherwise the request is cut to
// the device limit and then raised to at least 1, the lowest value Vulkan accepts: with a limit of
// 8, a request of 16 gives 8 and a request of 0 gives 1.
VulkanDevice::Anisotropy VulkanDevice::SamplerAnisotropy(float requested,
                                                         const VkPhysicalDeviceProperties &properties) {
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) {
        return {};
    }
    return {VK_TRUE, std::max(1.0f, std::min(requested, properties.limits.maxSamplerAnisotropy))};
}

// Needs the chosen physical device, and stores both property structures before the report is
// printed from them.
void VulkanDevice::ReadProperties(std::ostream &out) {
    vkGetPhysicalDeviceProperties(PhysicalDevice, &DeviceProperties);
    vkGetPhysicalDeviceMemoryProperties(PhysicalDevice, &MemoryProperties);
    PrintGraphicsCardReport(out, DeviceProperties, MemoryProperties);
}

bool VulkanDevice::CreateLogicalDevice() {
    // The queue infos point at this variable, so it has to outlive the vkCreateDevice call.
    const float priority = 1.0f;
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    // Vulkan forbids two queue infos for one family, so a family that both draws and presents gets
    // a single entry with one queue.
    for (uint32_t family : UniqueQueueFamilies(Indices)) {
        VkDeviceQueueCreateInfo queueInfo{};
        queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = 1;
        queueInfo.pQueuePriorities = &priority;
        queueInfos.push_back(queueInfo);
    }
    // These three features are requested without a query, and vkCreateDevice fails on a device
    // that lacks one; the two further down are requested only when offered.
    VkPhysicalDeviceFeatures features{};
    features.fillModeNonSolid = VK_TRUE;
    features.wideLines = VK_TRUE;
    features.samplerAnisotropy = VK_TRUE;
    // Per-attachment blend states (a pass may mix blendable and unblendable formats) need independent blending.
    VkPhysicalDeviceFeatures offered{};
    vkGetPhysicalDeviceFeatures(PhysicalDevice, &offered);
    features.independentBlend = offered.independentBlend;
    // Remembered so that other code can tell whether the feature was enabled; using it on a device
    // without it is invalid.
    IndependentBlend = offered.independentBlend == VK_TRUE;
    // The light volumes keep their far side at the far plane instead of losing it to the clip.
    features.depthClamp = offered.depthClamp;
    DepthClamp = offered.depthClamp == VK_TRUE;

    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = static_cast<uint32_t>(queueInfos.size());
    info.pQueueCreateInfos = queueInfos.data();
    info.pEnabledFeatures = &features;
    info.enabledLayerCount = 0;
    info.enabledExtensionCount = static_cast<uint32_t>(DeviceExtensions.size());
    info.ppEnabledExtensionNames = DeviceExtensions.data();
    if (vkCreateDevice(PhysicalDevice, &info, nullptr, &Device) != VK_SUCCESS) {
        Device = VK_NULL_HANDLE;
        ErrorLog::Critical(false, "Failed to create logical device!",
                           {L"vkCreateDevice(PhysicalDevice, &info, nullptr, &Device) == VK_SUCCESS"});
        return false;
    }
    // Both families must be set, since the optionals are read unchecked. When they are equal, both
    // calls return the same queue, and submissions and presents then share one handle that must
    // not be used from two threads at once.
    vkGetDeviceQueue(Device, *Indices.graphicsFamily, 0, &GraphicsQueue);
    vkGetDeviceQueue(Device, *Indices.presentFamily, 0, &PresentQueue);
    return true;
}

bool VulkanDevice::CreateCommandPool() {
    VkCommandPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Lets each command buffer be reset or begun again by itself; without the flag only the whole
    // pool could be reset.
    info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Command buffers from this pool may be submitted only to queues of the graphics family.
    info.queueFamilyIndex = *Indices.graphicsFamily;
    if (vkCreateCommandPool(Device, &info, nullptr, &CommandPool) != VK_SUCCESS) {
        CommandPool = VK_NULL_HANDLE;
        ErrorLog::Critical(false, "Failed to create command pool!",
                           {L"vkCreateCommandPool(Device, &info, nullptr, &CommandPool) == VK_SUCCESS"});
        return false;
    }
    return true;
}

// Children go before their parents: the pool before the device, the surface and the debug
// messenger before the instance. The device must be idle, and everything else made from it already
// destroyed, because nothing here waits. Each handle is nulled after use, so a second call
// destroys nothing.
void VulkanDevice::Destroy() {
    if (CommandPool != VK_NULL_HANDLE) {
        vkDestroyCommandPool(Device, CommandPool, nullptr);
        CommandPool = VK_NULL_HANDLE;
    }
    if (Device != VK_NULL_HANDLE) {
        vkDestroyDevice(Device, nullptr);
        Device = VK_NULL_HANDLE;
    }
    if (Surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(Instance, Surface, nullptr);
        Surface = VK_NULL_HANDLE;
    }
    if (Instance != VK_NULL_HANDLE) {
        // Has to come while the instance is still alive, since the messenger belongs to it.
        VulkanDebugMessenger::Destroy(Instance);
        vkDestroyInstance(Instance, nullptr);
        Instance = VK_NULL_HANDLE;
    }
    // These have no destroy call of their own: the physical device belongs to the instance and the
    // queues to the device, so the handles are only forgotten.
    PhysicalDevice = VK_NULL_HANDLE;
    GraphicsQueue = VK_NULL_HANDLE;
    PresentQueue = VK_NULL_HANDLE;
    Indices = {};
    IndependentBlend = false;
}

// The set removes duplicates and sorts: graphics 2 and present 0 give {0, 2}, both 0 give {0}. A
// family that is not set is left out, so the result may be empty.
std::vector<uint32_t> VulkanDevice::UniqueQueueFamilies(const QueueFamilyIndices &indices) {
    std::set<uint32_t> families;
    if (indices.graphicsFamily) {
        families.insert(*indices.graphicsFamily);
    }
    if (indices.presentFamily) {
        families.insert(*indices.presentFamily);
    }
    return {families.begin(), families.end()};
}

// Takes the properties as arguments instead of reading the static ones, so it prints any values
// without needing a device.
void VulkanDevice::PrintGraphicsCardReport(std::ostream &out, const VkPhysicalDeviceProperties &properties,
                                           const VkPhysicalDeviceMemoryProperties &memoryProperties) {
    out << "Graphics Card Settings: " << std::endl;
    out << kRule << std::endl;
    out << "Name: " << properties.deviceName << std::endl;
    for (uint32_t heap = 0; heap < memoryProperties.memoryHeapCount; ++heap) {
        // The label follows the heap's position, not its flags: heap 0 is printed as VRAM, heap 1
        // as System, and further heaps as a bare number. Sizes are in bytes.
        const char *label = heap == 0 ? "VRAM: " : heap == 1 ? "System: " : "";
        out << label << static_cast<uint64_t>(memoryProperties.memoryHeaps[heap].size) << std::endl;
    }
    out << "Max Sampler Allocation Count: " << properties.limits.maxSamplerAllocationCount << std::endl;
    out << "Max Allocation Count: " << properties.limits.maxMemoryAllocationCount << std::endl;
    out << kRule << std::endl;
}
