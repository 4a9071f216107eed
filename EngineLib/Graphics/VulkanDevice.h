#pragma once
#include "EngineLib/Graphics/QueueFamilyIndices.h"
#include "Platform/Win32.h"

#include <vulkan/vulkan.h>

#include <ostream>
#include <vector>

// The renderer's instance, surface, graphics card, logical device, queues and command pool: created once at
// start-up and destroyed last at shut-down. This class is the only owner of these handles; VulkanCore and
// VulkanUtil name them through references to the fields here.
class VulkanDevice {
public:
    static inline const std::vector<const char *> DeviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};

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
    // Whether the device was created with independent blending (colour attachments with blend states of their own).
    static inline bool IndependentBlend = false;
    // Whether the device was created with depth clamping (depth clamped to the viewport's range instead of clipped).
    static inline bool DepthClamp = false;

    // Each creator reports its failure through the critical-error report and returns false.
    static bool CreateInstance(HWND window);
    // No surface (and true) when the window cannot carry one: frames then go offscreen.
    static bool CreateSurface(HWND window);
    static bool PickPhysicalDevice();
    // Reads the chosen card's properties and prints the report.
    static void ReadProperties(std::ostream &out);
    static bool CreateLogicalDevice();
    static bool CreateCommandPool();
    // Command pool, device, surface, instance; every handle cleared.
    static void Destroy();

    // The anisotropic filtering a sampler gets when it asks for up to `requested`: on a device that filters in
    // hardware, on with the request held to the device's limit; on a device that rasterises on the CPU, off, since
    // there the filter runs as a loop per pixel whose length follows the texel coordinates (a textured sphere cost
    // tens of milliseconds a draw, every full-screen read a multiple of a plain bilinear one).
    struct Anisotropy {
        VkBool32 enable = VK_FALSE;
        float maximum = 1.0f;
    };
    static Anisotropy SamplerAnisotropy(float requested, const VkPhysicalDeviceProperties &properties);
    static Anisotropy SamplerAnisotropy(float requested) { return SamplerAnisotropy(requested, DeviceProperties); }

    // True when there is no surface: the offscreen target stands in for the swap chain.
    static bool Headless() { return Surface == VK_NULL_HANDLE; }
    // The distinct queue families a device needs, ascending: one queue create info each.
    static std::vector<uint32_t> UniqueQueueFamilies(const QueueFamilyIndices &indices);
    static void PrintGraphicsCardReport(std::ostream &out, const VkPhysicalDeviceProperties &properties,
                                        const VkPhysicalDeviceMemoryProperties &memoryProperties);
};
