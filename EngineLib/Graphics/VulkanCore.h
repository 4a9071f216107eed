#pragma once
#include "EngineLib/Graphics/QueueFamilyIndices.h"
#include "EngineLib/Graphics/VulkanImage.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

// The renderer: one Vulkan instance, device, swap chain and the objects built on them, for the whole process.
// With a window the frames go through a swap chain on its surface; with the headless backend (no surface) they go
// to offscreen images of the same format and size, so the whole frame path runs and the pixels can be read back.
class VulkanCore {
public:
    static constexpr uint32_t kMaxFramesInFlight = 2;
    // Images of the offscreen target that stands in for the swap chain without a window.
    static constexpr uint32_t kOffscreenImageCount = 3;

    static bool Init();
    static void Shutdown();
    static void OnWindowResize(int32_t width, int32_t height);
    static void DrawFrame();

    // Swap chain and the objects that depend on it.
    static void CreateSwapChain();
    static void CreateSwapChainImageViews();
    static void CreateGBufferPass();
    static void CreateMaterialPass();
    static void CreateDepthResources();
    static void CreateSwapChainFramebuffers();
    static void DestroySwapChain();
    static void RebuildSwapChain();
    static void AllocateOnscreenCommandBuffers();
    static void RecordOnscreenPass(uint32_t imageIndex);

    // The choices swap-chain creation makes from what the surface offers.
    static VkPresentModeKHR ChoosePresentMode(const std::vector<VkPresentModeKHR> &modes);
    static VkExtent2D ChooseExtent(const VkSurfaceCapabilitiesKHR &capabilities, uint32_t windowWidth,
                                   uint32_t windowHeight);
    static uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR &capabilities);
    // The distinct queue families a device needs, ascending: one queue create info each.
    static std::vector<uint32_t> UniqueQueueFamilies(const QueueFamilyIndices &indices);
    static void PrintGraphicsCardReport(std::ostream &out, const VkPhysicalDeviceProperties &properties,
                                        const VkPhysicalDeviceMemoryProperties &memoryProperties);

    // Copies the last drawn offscreen image (B8G8R8A8, rows top to bottom) into pixels; false with a window or
    // before the first frame.
    static bool ReadScreenPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height);
    // True when frames go to the offscreen target instead of a window's swap chain.
    static bool Headless() { return Surface == VK_NULL_HANDLE; }

    static inline const std::vector<const char *> DeviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    // Kept for reference only: the engine never passes a layer to Vulkan.
    static inline const std::vector<const char *> ValidationLayers = {"VK_LAYER_KHRONOS_validation"};

    static inline VkInstance Instance = VK_NULL_HANDLE;
    static inline VkSurfaceKHR Surface = VK_NULL_HANDLE;
    static inline VkPhysicalDevice PhysicalDevice = VK_NULL_HANDLE;
    static inline QueueFamilyIndices Indices;
    static inline VkPhysicalDeviceProperties DeviceProperties{};
    static inline VkPhysicalDeviceMemoryProperties MemoryProperties{};
    static inline VkDevice Device = VK_NULL_HANDLE;
    static inline VkQueue GraphicsQueue = VK_NULL_HANDLE;
    static inline VkQueue PresentQueue = VK_NULL_HANDLE;
    static inline VkCommandPool CommandPool = VK_NULL_HANDLE;

    static inline VkSampler TextureSampler = VK_NULL_HANDLE;
    static inline VkSampler ClampSampler = VK_NULL_HANDLE;
    static inline VkSampler ShadowSampler = VK_NULL_HANDLE;

    static inline VkRenderPass ShadowPass = VK_NULL_HANDLE;
    static inline VkRenderPass OnscreenPass = VK_NULL_HANDLE;
    static inline VkRenderPass LightingPass = VK_NULL_HANDLE;
    static inline VkRenderPass GBufferPass = VK_NULL_HANDLE;
    static inline VkRenderPass MaterialPass = VK_NULL_HANDLE;
    static inline VkRenderPass LightingLoadPass = VK_NULL_HANDLE;
    static inline VkRenderPass BlurPass = VK_NULL_HANDLE;
    static inline VkRenderPass SSAOPass = VK_NULL_HANDLE;

    static inline VkSwapchainKHR SwapChain = VK_NULL_HANDLE;
    static inline VkFormat SwapChainImageFormat = VK_FORMAT_B8G8R8A8_UNORM;
    static inline VkExtent2D SwapChainExtent{0, 0};
    static inline std::vector<VkImage> SwapChainImages;
    static inline std::vector<VkImageView> SwapChainImageViews;
    static inline std::vector<VkFramebuffer> SwapChainFramebuffers;
    // The images behind SwapChainImages when there is no window.
    static inline std::vector<VulkanImage> OffscreenTargets;
    static inline VulkanImage DepthImage;

    static inline std::vector<VkCommandBuffer> OnscreenCommandBuffers;
    static inline uint64_t CurrentFrame = 0;
    static inline std::vector<VkFence> InFlightFences;
    static inline std::vector<VkSemaphore> ImageAvailableSemaphores;
    static inline std::vector<VkSemaphore> RenderFinishedSemaphores;
    // Per swap-chain image, the fence of the frame that last used it (null when none is pending).
    static inline std::vector<VkFence> ImagesInFlight;
    // The offscreen image drawn last; -1 before the first frame.
    static inline int32_t LastDrawnImage = -1;

    // The colour the on-screen pass clears to (red, green, blue, alpha).
    static inline std::array<float, 4> ScreenClearColour = {0.0f, 0.0f, 0.0f, 1.0f};

    static inline bool WindowResized = false;
    static inline bool WindowHasArea = false;
    static inline bool WindowMinimised = false;
    static inline bool RebuildRequested = false;
};
