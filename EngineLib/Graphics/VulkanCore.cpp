#include "EngineLib/Graphics/VulkanCore.h"

#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Misc/ErrorLog.h"
#include "EngineLib/Misc/Window.h"
#include "Platform/VulkanDrivers.h"
#include "Platform/VulkanSurface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The window the frames are for: the game's window; none when the renderer runs without one.
HWND MainWindow() {
    return Window::Handle;
}

const char *const kRule = "======================================================";

// A failure the renderer cannot carry on from: the critical-error report ends the process.
#define VULKAN_CRITICAL(message) ErrorLog::CriticalAssert(0, message, L"false", TOLVA_WFILE, __LINE__)

struct AttachmentSpec {
    VkFormat format;
    VkAttachmentLoadOp load;
    VkImageLayout initialLayout;
    VkImageLayout finalLayout;
    bool depth;
};

enum class DependencySet { Colour, Depth };

// One subpass with every attachment, two by-region dependencies; a failure is a runtime error.
VkRenderPass CreatePass(const std::vector<AttachmentSpec> &plans, DependencySet set) {
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colourRefs;
    VkAttachmentReference depthRef{};
    bool hasDepth = false;
    for (uint32_t i = 0; i < plans.size(); ++i) {
        const AttachmentSpec &plan = plans[i];
        VkAttachmentDescription description{};
        description.format = plan.format;
        description.samples = VK_SAMPLE_COUNT_1_BIT;
        description.loadOp = plan.load;
        description.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        description.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        description.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        description.initialLayout = plan.initialLayout;
        description.finalLayout = plan.finalLayout;
        attachments.push_back(description);
        if (plan.depth) {
            depthRef = {i, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
            hasDepth = true;
        } else {
            colourRefs.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        }
    }

    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<uint32_t>(colourRefs.size());
    subpass.pColorAttachments = colourRefs.data();
    subpass.pDepthStencilAttachment = hasDepth ? &depthRef : nullptr;

    std::array<VkSubpassDependency, 2> dependencies{};
    if (set == DependencySet::Colour) {
        dependencies[0] = {VK_SUBPASS_EXTERNAL,
                           0,
                           VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                           VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                           VK_ACCESS_MEMORY_READ_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        dependencies[1] = {0,
                           VK_SUBPASS_EXTERNAL,
                           VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                           VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                           VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_MEMORY_READ_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        if (hasDepth) {
            // The depth attachment is shared by the frames in flight: its clear or load must wait for the depth
            // tests of the frame before, or the two frames race on it.
            dependencies[0].srcStageMask |= VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
            dependencies[0].dstStageMask |= VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
            dependencies[0].srcAccessMask |= VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
            dependencies[0].dstAccessMask |=
                VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
        }
    } else {
        dependencies[0] = {VK_SUBPASS_EXTERNAL,
                           0,
                           VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT,
                           VK_ACCESS_SHADER_READ_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
        dependencies[1] = {0,
                           VK_SUBPASS_EXTERNAL,
                           VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                           VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_SHADER_READ_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT};
    }

    VkRenderPassCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = static_cast<uint32_t>(attachments.size());
    info.pAttachments = attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = static_cast<uint32_t>(dependencies.size());
    info.pDependencies = dependencies.data();
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(VulkanCore::Device, &info, nullptr, &pass) != VK_SUCCESS) {
        throw std::runtime_error("Failed to create render pass!");
    }
    return pass;
}

constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
constexpr VkImageLayout kShaderRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kDepthAttachment = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
constexpr VkAttachmentLoadOp kClear = VK_ATTACHMENT_LOAD_OP_CLEAR;
constexpr VkAttachmentLoadOp kLoad = VK_ATTACHMENT_LOAD_OP_LOAD;

AttachmentSpec Colour(VkFormat format, VkAttachmentLoadOp load = kClear, VkImageLayout initial = kUndefined,
                      VkImageLayout final = kShaderRead) {
    return {format, load, initial, final, false};
}

AttachmentSpec Depth(VkAttachmentLoadOp load, VkImageLayout initial, VkImageLayout final) {
    return {VulkanUtil::FindSupportedFormat(), load, initial, final, true};
}

VkSampler CreateSampler(VkSamplerAddressMode addressMode, float maxAnisotropy, float maxLod, VkBorderColor border,
                        const char *failure) {
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = addressMode;
    info.addressModeV = addressMode;
    info.addressModeW = addressMode;
    info.anisotropyEnable = VK_TRUE;
    // A device may allow less anisotropy than asked for; ask for no more than it allows.
    info.maxAnisotropy = std::min(maxAnisotropy, VulkanCore::DeviceProperties.limits.maxSamplerAnisotropy);
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.mipLodBias = 0.0f;
    info.minLod = 0.0f;
    info.maxLod = maxLod;
    info.borderColor = border;
    info.unnormalizedCoordinates = VK_FALSE;
    VkSampler sampler = VK_NULL_HANDLE;
    if (vkCreateSampler(VulkanCore::Device, &info, nullptr, &sampler) != VK_SUCCESS) {
        throw std::runtime_error(failure);
    }
    return sampler;
}

template <typename Handle, typename Destroy> void DestroyHandle(Handle &handle, Destroy destroy) {
    if (handle != VK_NULL_HANDLE) {
        destroy(VulkanCore::Device, handle, nullptr);
        handle = VK_NULL_HANDLE;
    }
}

bool CreateInstance() {
    VkApplicationInfo appInfo{};
    appInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    appInfo.pApplicationName = "Tolvanes";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "TolvanesEngine";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_0;

    // The surface extension is always enabled: the swap-chain device extension depends on it, also headless.
    std::vector<std::string> names = {VK_KHR_SURFACE_EXTENSION_NAME};
    for (const std::string &name : platform::GetVulkanInstanceExtensions(MainWindow())) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    const bool debugMessages = VulkanDebugMessenger::Requested();
    if (debugMessages) {
        names.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    }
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
    if (vkCreateInstance(&info, nullptr, &VulkanCore::Instance) != VK_SUCCESS) {
        VULKAN_CRITICAL("Failed to create Vulkan instance!");
        return false;
    }
    platform::KeepVulkanDriversLoaded();
    if (debugMessages) {
        VulkanDebugMessenger::Create(VulkanCore::Instance);
    }
    return true;
}

bool PickPhysicalDevice() {
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(VulkanCore::Instance, &count, nullptr);
    if (count == 0) {
        VULKAN_CRITICAL("Failed to find graphics card that supports Vulkan!");
        return false;
    }
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(VulkanCore::Instance, &count, devices.data());
    for (VkPhysicalDevice device : devices) {
        QueueFamilyIndices indices;
        if (VulkanUtil::IsDeviceSuitable(device, indices)) {
            VulkanCore::PhysicalDevice = device;
            VulkanCore::Indices = indices;
            return true;
        }
    }
    VULKAN_CRITICAL("Failed to find suitable graphics card!");
    return false;
}

bool CreateLogicalDevice() {
    const float priority = 1.0f;
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    for (uint32_t family : VulkanCore::UniqueQueueFamilies(VulkanCore::Indices)) {
        VkDeviceQueueCreateInfo queueInfo{};
        queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = 1;
        queueInfo.pQueuePriorities = &priority;
        queueInfos.push_back(queueInfo);
    }
    VkPhysicalDeviceFeatures features{};
    features.fillModeNonSolid = VK_TRUE;
    features.wideLines = VK_TRUE;
    features.samplerAnisotropy = VK_TRUE;

    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = static_cast<uint32_t>(queueInfos.size());
    info.pQueueCreateInfos = queueInfos.data();
    info.pEnabledFeatures = &features;
    info.enabledLayerCount = 0;
    info.enabledExtensionCount = static_cast<uint32_t>(VulkanCore::DeviceExtensions.size());
    info.ppEnabledExtensionNames = VulkanCore::DeviceExtensions.data();
    if (vkCreateDevice(VulkanCore::PhysicalDevice, &info, nullptr, &VulkanCore::Device) != VK_SUCCESS) {
        VULKAN_CRITICAL("Failed to create logical device!");
        return false;
    }
    vkGetDeviceQueue(VulkanCore::Device, *VulkanCore::Indices.graphicsFamily, 0, &VulkanCore::GraphicsQueue);
    vkGetDeviceQueue(VulkanCore::Device, *VulkanCore::Indices.presentFamily, 0, &VulkanCore::PresentQueue);
    return true;
}

void CreateRenderPasses() {
    const VkFormat screen = VulkanCore::SwapChainImageFormat;
    VulkanCore::ShadowPass = CreatePass({Depth(kClear, kUndefined, kShaderRead)}, DependencySet::Depth);
    VulkanCore::OnscreenPass = CreatePass({Colour(screen, kClear, kUndefined, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR),
                                           Depth(kClear, kUndefined, kDepthAttachment)},
                                          DependencySet::Colour);
    VulkanCore::LightingPass = CreatePass(
        {Colour(VK_FORMAT_B8G8R8A8_UNORM), Depth(kLoad, kDepthAttachment, kDepthAttachment)}, DependencySet::Colour);
    VulkanCore::CreateGBufferPass();
    VulkanCore::CreateMaterialPass();
    VulkanCore::LightingLoadPass = CreatePass({Colour(VK_FORMAT_B8G8R8A8_UNORM, kLoad, kShaderRead, kShaderRead),
                                               Depth(kLoad, kDepthAttachment, kDepthAttachment)},
                                              DependencySet::Colour);
    VulkanCore::BlurPass = CreatePass({Colour(VK_FORMAT_B8G8R8A8_UNORM)}, DependencySet::Colour);
    VulkanCore::SSAOPass = CreatePass({Colour(VK_FORMAT_B8G8R8A8_UNORM)}, DependencySet::Colour);
}

bool CreateCommandPool() {
    VkCommandPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    info.queueFamilyIndex = *VulkanCore::Indices.graphicsFamily;
    if (vkCreateCommandPool(VulkanCore::Device, &info, nullptr, &VulkanCore::CommandPool) != VK_SUCCESS) {
        VULKAN_CRITICAL("Failed to create command pool!");
        return false;
    }
    return true;
}

// A submission that failed leaves its frame's fence unsignalled; a fresh signalled fence keeps the next use of the
// frame slot from waiting for ever.
void ReplaceFence(uint64_t frame) {
    vkDeviceWaitIdle(VulkanCore::Device);
    VkFence &fence = VulkanCore::InFlightFences[frame];
    for (VkFence &pending : VulkanCore::ImagesInFlight) {
        if (pending == fence) {
            pending = VK_NULL_HANDLE;
        }
    }
    vkDestroyFence(VulkanCore::Device, fence, nullptr);
    VkFenceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    if (vkCreateFence(VulkanCore::Device, &info, nullptr, &fence) != VK_SUCCESS) {
        fence = VK_NULL_HANDLE;
        std::cout << "Failed to create fence!" << std::endl;
    }
}

} // namespace

std::vector<uint32_t> VulkanCore::UniqueQueueFamilies(const QueueFamilyIndices &indices) {
    std::set<uint32_t> families;
    if (indices.graphicsFamily) {
        families.insert(*indices.graphicsFamily);
    }
    if (indices.presentFamily) {
        families.insert(*indices.presentFamily);
    }
    return {families.begin(), families.end()};
}

void VulkanCore::PrintGraphicsCardReport(std::ostream &out, const VkPhysicalDeviceProperties &properties,
                                         const VkPhysicalDeviceMemoryProperties &memoryProperties) {
    out << "Graphics Card Settings: " << std::endl;
    out << kRule << std::endl;
    out << "Name: " << properties.deviceName << std::endl;
    for (uint32_t heap = 0; heap < memoryProperties.memoryHeapCount; ++heap) {
        const char *label = heap == 0 ? "VRAM: " : heap == 1 ? "System: " : "";
        out << label << static_cast<uint64_t>(memoryProperties.memoryHeaps[heap].size) << std::endl;
    }
    out << "Max Sampler Allocation Count: " << properties.limits.maxSamplerAllocationCount << std::endl;
    out << "Max Allocation Count: " << properties.limits.maxMemoryAllocationCount << std::endl;
    out << kRule << std::endl;
}

bool VulkanCore::Init() {
    // 1. Instance.
    if (!CreateInstance()) {
        return false;
    }

    // 2. Surface on the main window; none with the headless backend.
    if (platform::HasVulkanWindow(MainWindow())) {
        if (!platform::CreateVulkanSurface(MainWindow(), Instance, &Surface)) {
            VULKAN_CRITICAL("Failed to create Win32 Surface!");
            return false;
        }
    }
    VulkanUtil::Surface = Surface;

    // 3. Graphics card.
    if (!PickPhysicalDevice()) {
        return false;
    }

    // 4. Properties and the report.
    vkGetPhysicalDeviceProperties(PhysicalDevice, &DeviceProperties);
    vkGetPhysicalDeviceMemoryProperties(PhysicalDevice, &MemoryProperties);
    PrintGraphicsCardReport(std::cout, DeviceProperties, MemoryProperties);
    VulkanUtil::PhysicalDevice = PhysicalDevice;

    // 5. Logical device and queues.
    if (!CreateLogicalDevice()) {
        return false;
    }
    VulkanUtil::Device = Device;
    VulkanUtil::GraphicsQueue = GraphicsQueue;

    // 6. Swap chain (or the offscreen target) and its views.
    CreateSwapChain();
    std::cout << "Number of Swap Chain Images: " << SwapChainImages.size() << std::endl;
    CreateSwapChainImageViews();

    // 7. Samplers.
    TextureSampler = CreateSampler(VK_SAMPLER_ADDRESS_MODE_REPEAT, 16.0f, 0.0f, VK_BORDER_COLOR_INT_OPAQUE_BLACK,
                                   "Failed to create texture sampler!");
    ClampSampler = CreateSampler(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, 16.0f, 0.0f, VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK,
                                 "Failed to create depth sampler!");
    ShadowSampler = CreateSampler(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER, 1.0f, 1.0f,
                                  VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE, "Failed to create depth sampler!");

    // 8. Render passes.
    CreateRenderPasses();

    // 11. Command pool.
    if (!CreateCommandPool()) {
        return false;
    }
    VulkanUtil::CommandPool = CommandPool;

    // 15. Screen depth; 18. swap-chain framebuffers.
    CreateDepthResources();
    CreateSwapChainFramebuffers();

    // 22. Synchronisation objects; 23. command buffers.
    VulkanUtil::CreateSemaphores(ImageAvailableSemaphores);
    VulkanUtil::CreateSemaphores(RenderFinishedSemaphores);
    VulkanUtil::CreateFences();
    AllocateOnscreenCommandBuffers();
    ImagesInFlight.assign(SwapChainImages.size(), VK_NULL_HANDLE);
    CurrentFrame = 0;
    LastDrawnImage = -1;

    // 25. From now on the window's size messages reach the renderer.
    Window::ResizeHook = OnWindowResize;

    std::cout << "Vulkan Initialised" << std::endl;
    return true;
}

void VulkanCore::OnWindowResize(int32_t width, int32_t height) {
    WindowResized = true;
    WindowHasArea = width != 0 && height != 0;
    WindowMinimised = !WindowHasArea;
}

void VulkanCore::Shutdown() {
    if (Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(Device);
    }
    VulkanBuffer::DestroyReleased();

    DestroyHandle(TextureSampler, vkDestroySampler);
    DestroyHandle(ShadowSampler, vkDestroySampler);
    DestroyHandle(ClampSampler, vkDestroySampler);

    DestroyHandle(ShadowPass, vkDestroyRenderPass);
    DestroyHandle(OnscreenPass, vkDestroyRenderPass);
    DestroyHandle(LightingPass, vkDestroyRenderPass);
    DestroyHandle(GBufferPass, vkDestroyRenderPass);
    DestroyHandle(MaterialPass, vkDestroyRenderPass);
    DestroyHandle(BlurPass, vkDestroyRenderPass);
    DestroyHandle(SSAOPass, vkDestroyRenderPass);
    DestroyHandle(LightingLoadPass, vkDestroyRenderPass);

    DestroySwapChain();

    for (uint32_t frame = 0; frame < InFlightFences.size(); ++frame) {
        DestroyHandle(ImageAvailableSemaphores[frame], vkDestroySemaphore);
        DestroyHandle(RenderFinishedSemaphores[frame], vkDestroySemaphore);
        DestroyHandle(InFlightFences[frame], vkDestroyFence);
    }
    ImageAvailableSemaphores.clear();
    RenderFinishedSemaphores.clear();
    InFlightFences.clear();
    ImagesInFlight.clear();

    DestroyHandle(CommandPool, vkDestroyCommandPool);
    if (Device != VK_NULL_HANDLE) {
        vkDestroyDevice(Device, nullptr);
        Device = VK_NULL_HANDLE;
    }
    if (Surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(Instance, Surface, nullptr);
        Surface = VK_NULL_HANDLE;
    }
    if (Instance != VK_NULL_HANDLE) {
        VulkanDebugMessenger::Destroy(Instance);
        vkDestroyInstance(Instance, nullptr);
        Instance = VK_NULL_HANDLE;
    }
    PhysicalDevice = VK_NULL_HANDLE;
    GraphicsQueue = VK_NULL_HANDLE;
    PresentQueue = VK_NULL_HANDLE;
    Indices = {};
    VulkanUtil::Device = VK_NULL_HANDLE;
    VulkanUtil::PhysicalDevice = VK_NULL_HANDLE;
    VulkanUtil::GraphicsQueue = VK_NULL_HANDLE;
    VulkanUtil::Surface = VK_NULL_HANDLE;
    VulkanUtil::CommandPool = VK_NULL_HANDLE;
    WindowResized = WindowHasArea = WindowMinimised = RebuildRequested = false;

    std::cout << "Vulkan Uninitialised" << std::endl;
}

VkPresentModeKHR VulkanCore::ChoosePresentMode(const std::vector<VkPresentModeKHR> &modes) {
    if (std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_MAILBOX_KHR) != modes.end()) {
        return VK_PRESENT_MODE_MAILBOX_KHR;
    }
    if (std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end()) {
        return VK_PRESENT_MODE_IMMEDIATE_KHR;
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

VkExtent2D VulkanCore::ChooseExtent(const VkSurfaceCapabilitiesKHR &capabilities, uint32_t windowWidth,
                                    uint32_t windowHeight) {
    if (capabilities.currentExtent.width != std::numeric_limits<uint32_t>::max()) {
        return capabilities.currentExtent;
    }
    return {std::clamp(windowWidth, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
            std::clamp(windowHeight, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

uint32_t VulkanCore::ChooseImageCount(const VkSurfaceCapabilitiesKHR &capabilities) {
    uint32_t count = capabilities.minImageCount + 1;
    if (capabilities.maxImageCount != 0 && count > capabilities.maxImageCount) {
        count = capabilities.maxImageCount;
    }
    return count;
}

void VulkanCore::CreateSwapChain() {
    SwapChainImageFormat = VK_FORMAT_B8G8R8A8_UNORM;
    SwapChainImages.clear();

    if (Headless()) {
        uint32_t width = 0;
        uint32_t height = 0;
        platform::GetVulkanDrawableSize(MainWindow(), &width, &height);
        SwapChainExtent = {width, height};
        if (width == 0 || height == 0) {
            return;
        }
        OffscreenTargets.resize(kOffscreenImageCount);
        for (VulkanImage &target : OffscreenTargets) {
            VulkanUtil::CreateImage(target.image, target.memory, width, height, SwapChainImageFormat,
                                    VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
            target.width = static_cast<int32_t>(width);
            target.height = static_cast<int32_t>(height);
            SwapChainImages.push_back(target.image);
        }
        return;
    }

    SwapChainSupportDetails support = VulkanUtil::QuerySwapChainSupport(PhysicalDevice);
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    platform::GetVulkanDrawableSize(MainWindow(), &windowWidth, &windowHeight);
    const VkExtent2D extent = ChooseExtent(support.capabilities, windowWidth, windowHeight);
    SwapChainExtent = extent;
    // A minimised window can report an empty surface: there is nothing to build until it has an area again.
    if (extent.width == 0 || extent.height == 0) {
        return;
    }

    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = Surface;
    info.minImageCount = ChooseImageCount(support.capabilities);
    info.imageFormat = SwapChainImageFormat;
    info.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    const uint32_t families[] = {Indices.graphicsFamily.value(), Indices.presentFamily.value()};
    if (families[0] != families[1]) {
        info.imageSharingMode = VK_SHARING_MODE_CONCURRENT;
        info.queueFamilyIndexCount = 2;
        info.pQueueFamilyIndices = families;
    } else {
        info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    }
    info.preTransform = support.capabilities.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = ChoosePresentMode(support.presentModes);
    info.clipped = VK_TRUE;
    info.oldSwapchain = VK_NULL_HANDLE;
    if (vkCreateSwapchainKHR(Device, &info, nullptr, &SwapChain) != VK_SUCCESS) {
        // Nothing to draw into: the frames are skipped until a rebuild succeeds.
        SwapChain = VK_NULL_HANDLE;
        std::cout << "Failed to create swap chain!" << std::endl;
        return;
    }
    uint32_t count = 0;
    vkGetSwapchainImagesKHR(Device, SwapChain, &count, nullptr);
    SwapChainImages.resize(count);
    vkGetSwapchainImagesKHR(Device, SwapChain, &count, SwapChainImages.data());
}

void VulkanCore::CreateSwapChainImageViews() {
    SwapChainImageViews.resize(SwapChainImages.size());
    for (size_t i = 0; i < SwapChainImages.size(); ++i) {
        VulkanUtil::CreateImageView(SwapChainImageViews[i], SwapChainImages[i], SwapChainImageFormat,
                                    VK_IMAGE_ASPECT_COLOR_BIT);
    }
}

void VulkanCore::CreateGBufferPass() {
    GBufferPass = CreatePass({Colour(VK_FORMAT_R32G32B32A32_SFLOAT), Colour(VK_FORMAT_R8G8B8A8_SNORM),
                              Colour(VK_FORMAT_B8G8R8A8_SRGB), Colour(VK_FORMAT_B8G8R8A8_UNORM),
                              Depth(kClear, kUndefined, kDepthAttachment)},
                             DependencySet::Colour);
}

void VulkanCore::CreateMaterialPass() {
    MaterialPass =
        CreatePass({Colour(VK_FORMAT_B8G8R8A8_SRGB), Colour(VK_FORMAT_R8G8B8A8_SNORM), Colour(VK_FORMAT_R8G8B8A8_SNORM),
                    Colour(VK_FORMAT_R8G8B8A8_SNORM), Colour(VK_FORMAT_R8G8B8A8_SNORM)},
                   DependencySet::Colour);
}

void VulkanCore::CreateDepthResources() {
    if (SwapChainImages.empty()) {
        return;
    }
    const VkFormat format = VulkanUtil::FindSupportedFormat();
    VulkanUtil::CreateImage(DepthImage.image, DepthImage.memory, SwapChainExtent.width, SwapChainExtent.height, format,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    DepthImage.width = static_cast<int32_t>(SwapChainExtent.width);
    DepthImage.height = static_cast<int32_t>(SwapChainExtent.height);
    VulkanUtil::CreateImageView(DepthImage.view, DepthImage.image, format, VK_IMAGE_ASPECT_DEPTH_BIT);
    VulkanUtil::TransitionImageLayout(DepthImage.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                      VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                                      {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
}

void VulkanCore::CreateSwapChainFramebuffers() {
    SwapChainFramebuffers.resize(SwapChainImageViews.size());
    for (size_t i = 0; i < SwapChainImageViews.size(); ++i) {
        const VkImageView attachments[] = {SwapChainImageViews[i], DepthImage.view};
        VkFramebufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        info.renderPass = OnscreenPass;
        info.attachmentCount = 2;
        info.pAttachments = attachments;
        info.width = SwapChainExtent.width;
        info.height = SwapChainExtent.height;
        info.layers = 1;
        if (vkCreateFramebuffer(Device, &info, nullptr, &SwapChainFramebuffers[i]) != VK_SUCCESS) {
            throw std::runtime_error("Failed to create framebuffer!");
        }
    }
}

void VulkanCore::AllocateOnscreenCommandBuffers() {
    OnscreenCommandBuffers.resize(SwapChainFramebuffers.size());
    if (OnscreenCommandBuffers.empty()) {
        return;
    }
    VkCommandBufferAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    info.commandPool = CommandPool;
    info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    info.commandBufferCount = static_cast<uint32_t>(OnscreenCommandBuffers.size());
    if (vkAllocateCommandBuffers(Device, &info, OnscreenCommandBuffers.data()) != VK_SUCCESS) {
        OnscreenCommandBuffers.clear();
        std::cout << "Failed to allocate onscreen command buffers" << std::endl;
    }
}

void VulkanCore::DestroySwapChain() {
    if (Device == VK_NULL_HANDLE) {
        return;
    }
    DepthImage.Destroy();
    if (!OnscreenCommandBuffers.empty()) {
        vkFreeCommandBuffers(Device, CommandPool, static_cast<uint32_t>(OnscreenCommandBuffers.size()),
                             OnscreenCommandBuffers.data());
        OnscreenCommandBuffers.clear();
    }
    for (VkFramebuffer &framebuffer : SwapChainFramebuffers) {
        DestroyHandle(framebuffer, vkDestroyFramebuffer);
    }
    SwapChainFramebuffers.clear();
    for (VkImageView &view : SwapChainImageViews) {
        DestroyHandle(view, vkDestroyImageView);
    }
    SwapChainImageViews.clear();
    DestroyHandle(SwapChain, vkDestroySwapchainKHR);
    for (VulkanImage &target : OffscreenTargets) {
        target.Destroy();
    }
    OffscreenTargets.clear();
    SwapChainImages.clear();
    LastDrawnImage = -1;
}

void VulkanCore::RebuildSwapChain() {
    if (!WindowHasArea && !RebuildRequested) {
        return;
    }
    vkDeviceWaitIdle(Device);
    DestroySwapChain();
    CreateSwapChain();
    CreateSwapChainImageViews();
    CreateDepthResources();
    CreateSwapChainFramebuffers();
    AllocateOnscreenCommandBuffers();
    ImagesInFlight.assign(SwapChainImages.size(), VK_NULL_HANDLE);
    RebuildRequested = false;
    vkDeviceWaitIdle(Device);
}

void VulkanCore::RecordOnscreenPass(uint32_t imageIndex) {
    VkCommandBuffer commandBuffer = OnscreenCommandBuffers[imageIndex];
    VkCommandBufferBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);

    VkClearValue clearValues[2];
    std::memcpy(clearValues[0].color.float32, ScreenClearColour.data(), sizeof(float) * 4);
    clearValues[1].depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo passInfo{};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passInfo.renderPass = OnscreenPass;
    passInfo.framebuffer = SwapChainFramebuffers[imageIndex];
    passInfo.renderArea = {{0, 0}, SwapChainExtent};
    passInfo.clearValueCount = 2;
    passInfo.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
    vkCmdEndRenderPass(commandBuffer);
    vkEndCommandBuffer(commandBuffer);
}

void VulkanCore::DrawFrame() {
    const uint64_t frame = CurrentFrame;
    CurrentFrame = 1 - frame;
    vkWaitForFences(Device, 1, &InFlightFences[frame], VK_TRUE, std::numeric_limits<uint64_t>::max());

    // Nothing to draw into (a failed or empty swap chain) counts as a pending rebuild.
    if (SwapChainFramebuffers.empty() || OnscreenCommandBuffers.empty()) {
        RebuildRequested = true;
    }
    // A pending rebuild is handled before an image is acquired: an acquired image has to be presented, and there
    // is nothing to present when the frame is skipped.
    if (RebuildRequested) {
        if (WindowMinimised) {
            return;
        }
        std::cout << "Rebuilding swap chain!" << std::endl;
        vkDeviceWaitIdle(Device);
        RebuildSwapChain();
        return;
    }

    uint32_t imageIndex = 0;
    if (Headless()) {
        imageIndex = static_cast<uint32_t>((LastDrawnImage + 1) % static_cast<int32_t>(SwapChainImages.size()));
    } else {
        VkResult acquired = vkAcquireNextImageKHR(Device, SwapChain, std::numeric_limits<uint64_t>::max(),
                                                  ImageAvailableSemaphores[frame], VK_NULL_HANDLE, &imageIndex);
        if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
            if (WindowMinimised) {
                return;
            }
            std::cout << "Rebuilding swap chain!" << std::endl;
            vkDeviceWaitIdle(Device);
            RebuildRequested = true;
            RebuildSwapChain();
            return;
        }
        if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR) {
            std::cout << "Failed to acquire swap chain image!" << std::endl;
            vkDeviceWaitIdle(Device);
            return;
        }
    }

    // With more images than frames in flight, the image may still be in use by the other frame's submission.
    if (ImagesInFlight[imageIndex] != VK_NULL_HANDLE && ImagesInFlight[imageIndex] != InFlightFences[frame]) {
        vkWaitForFences(Device, 1, &ImagesInFlight[imageIndex], VK_TRUE, std::numeric_limits<uint64_t>::max());
    }
    ImagesInFlight[imageIndex] = InFlightFences[frame];

    RecordOnscreenPass(imageIndex);
    vkResetFences(Device, 1, &InFlightFences[frame]);

    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    if (!Headless()) {
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &ImageAvailableSemaphores[frame];
        submit.pWaitDstStageMask = &waitStage;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &RenderFinishedSemaphores[frame];
    }
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &OnscreenCommandBuffers[imageIndex];
    if (vkQueueSubmit(GraphicsQueue, 1, &submit, InFlightFences[frame]) != VK_SUCCESS) {
        std::cout << "Failed to submit onscreen draw command!" << std::endl;
        ReplaceFence(frame);
        return;
    }

    if (Headless()) {
        LastDrawnImage = static_cast<int32_t>(imageIndex);
        if (WindowResized) {
            WindowResized = false;
            RebuildSwapChain();
        }
        return;
    }

    VkPresentInfoKHR present{};
    present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &RenderFinishedSemaphores[frame];
    present.swapchainCount = 1;
    present.pSwapchains = &SwapChain;
    present.pImageIndices = &imageIndex;
    VkResult presented = vkQueuePresentKHR(PresentQueue, &present);
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR || WindowResized) {
        WindowResized = false;
        RebuildSwapChain();
    } else if (presented != VK_SUCCESS) {
        std::cout << "Failed to present swap chain images!" << std::endl;
        vkDeviceWaitIdle(Device);
    }
}

bool VulkanCore::ReadScreenPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height) {
    if (!Headless() || LastDrawnImage < 0 || LastDrawnImage >= static_cast<int32_t>(SwapChainImages.size())) {
        return false;
    }
    vkDeviceWaitIdle(Device);
    width = SwapChainExtent.width;
    height = SwapChainExtent.height;
    const uint64_t size = static_cast<uint64_t>(width) * height * 4;
    VulkanBuffer staging;
    staging.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT, size);
    if (staging.buffer == VK_NULL_HANDLE) {
        return false;
    }
    VkImage image = SwapChainImages[LastDrawnImage];
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkCommandBuffer commandBuffer = VulkanUtil::BeginSingleTimeCommands();
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                      range, commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
    VulkanUtil::TransitionImageLayout(image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                                      range, commandBuffer, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    VulkanUtil::EndSingleTimeCommands(commandBuffer);

    void *data = nullptr;
    pixels.resize(size);
    bool mapped = staging.Map(size, &data) == VK_SUCCESS;
    if (mapped) {
        std::memcpy(pixels.data(), data, size);
        staging.Unmap();
    }
    staging.Destroy();
    return mapped;
}
