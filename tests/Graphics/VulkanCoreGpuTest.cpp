/*
 * Starts the renderer on the machine's Vulkan device and checks it from outside: by the lines it
 * prints, the pixels it reads back, the device limits it records and the running count of
 * validation errors. The renderer's state is static and shared by the whole process, so each test
 * that calls Init in the test process also calls Shutdown before it ends, and compares the error
 * count with the value it noted beforehand. The two death tests run start-up in a child process,
 * because there the process itself has to end. Output is captured in pairs: CaptureOutput before
 * the call, TakeCapturedOutput right after the part of interest.
 */
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::Lines;

// Gives the first match when a line occurs more than once. A missing line gives lines.size(), so
// callers must compare the result with the size before using it as an index.
size_t IndexOf(const std::vector<std::string> &lines, const std::string &line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return i;
        }
    }
    return lines.size();
}

// Asks twice, as Vulkan's enumeration calls expect: first with a null array to learn the count,
// then with an array of that size to be filled. The name must match exactly, including case.
bool HasExtension(VkPhysicalDevice device, const char *name) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (const VkExtensionProperties &extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(VulkanCore, HeadlessFramesClearTheOffscreenTargetAndShutDownCleanly) {
    // Without the layer the error count could not rise, and the comparison at the end of the test
    // would pass whatever the renderer did.
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;

    testing_support::CaptureOutput();
    const bool initialised = VulkanCore::Init();
    // The capture is taken back before the assertions, since a failing ASSERT leaves the test at
    // once and would leave the capture running.
    std::string startup = testing_support::TakeCapturedOutput();
    ASSERT_TRUE(initialised);
    ASSERT_TRUE(VulkanCore::Headless());

    const std::vector<std::string> lines = Lines(startup);
    const size_t report = IndexOf(lines, "Graphics Card Settings: ");
    // This also catches a missing heading, for which IndexOf gives lines.size(). With two heaps
    // the report fills report + 1 to report + 7: rule, name, two heaps, two limits and the closing
    // rule.
    ASSERT_LT(report + 7, lines.size()) << startup;
    EXPECT_EQ(lines[report + 1], std::string(54, '='));
    EXPECT_EQ(lines[report + 2], std::string("Name: ") + VulkanCore::DeviceProperties.deviceName);
    size_t line = report + 3;
    // One line per memory heap, so where the rest of the report starts depends on the device. The
    // index is advanced along with the heap and is left on the first line after the heaps: with
    // two heaps it goes from report + 3 to report + 5.
    for (uint32_t heap = 0; heap < VulkanCore::MemoryProperties.memoryHeapCount; ++heap, ++line) {
        const char *label = heap == 0 ? "VRAM: " : heap == 1 ? "System: " : "";
        EXPECT_EQ(lines[line], label + std::to_string(VulkanCore::MemoryProperties.memoryHeaps[heap].size));
    }
    EXPECT_EQ(lines[line++], "Max Sampler Allocation Count: " +
                                 std::to_string(VulkanCore::DeviceProperties.limits.maxSamplerAllocationCount));
    EXPECT_EQ(lines[line++],
              "Max Allocation Count: " + std::to_string(VulkanCore::DeviceProperties.limits.maxMemoryAllocationCount));
    EXPECT_EQ(lines[line++], std::string(54, '='));
    // A missing image count line fails here too: its index would be lines.size(), which is not
    // below that of any line found.
    EXPECT_LT(IndexOf(lines, "Number of Swap Chain Images: " + std::to_string(VulkanCore::kOffscreenImageCount)),
              IndexOf(lines, "Vulkan Initialised"));
    EXPECT_EQ(lines.back(), "Vulkan Initialised");

    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1600u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 900u);

    // Frames cleared to different colours: each read back shows the colour of the frame drawn last.
    const std::vector<std::array<float, 4>> colours = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f}, {0.2f, 0.6f, 0.4f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    // Four different colours in a row show that a read back follows the latest frame: an image
    // left over from an earlier frame would have the wrong colour.
    for (const auto &colour : colours) {
        VulkanCore::ScreenClearColour = colour;
        VulkanCore::DrawFrame();
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
        ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
        // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off: 0.5 gives
        // 127.5 + 0.5 = 128, and 0.6 gives 153.
        const uint8_t blue = static_cast<uint8_t>(colour[2] * 255.0f + 0.5f);
        const uint8_t green = static_cast<uint8_t>(colour[1] * 255.0f + 0.5f);
        const uint8_t red = static_cast<uint8_t>(colour[0] * 255.0f + 0.5f);
        // Away from the middle, where the loading sheet's cell is drawn while no camera is gathered.
        for (size_t at : {size_t{0}, (static_cast<size_t>(height / 8) * width + width / 2) * 4, pixels.size() - 4}) {
            // The offsets count bytes, four to a pixel, in the order blue, green, red, alpha. At
            // 1600 by 900 the second sample is row 112, column 800: (112 * 1600 + 800) * 4 =
            // 720000. The tolerance of 1 leaves room for the device's own rounding.
            EXPECT_NEAR(pixels[at + 0], blue, 1);
            EXPECT_NEAR(pixels[at + 1], green, 1);
            EXPECT_NEAR(pixels[at + 2], red, 1);
            EXPECT_EQ(pixels[at + 3], 255);
        }
    }

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    std::string shutdown = testing_support::TakeCapturedOutput();
    EXPECT_EQ(Lines(shutdown).back(), "Vulkan Uninitialised");
    EXPECT_EQ(VulkanCore::Instance, VK_NULL_HANDLE);
    // Compared only after Shutdown, so that errors raised while the Vulkan objects are being
    // destroyed count as well.
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

// The binding model of the renderer has to fit the device: these are the limits that decide it.
TEST(VulkanCore, RecordsTheDeviceLimitsThatDecideTheBindingModel) {
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    testing_support::TakeCapturedOutput();

    const VkPhysicalDeviceLimits &limits = VulkanCore::DeviceProperties.limits;
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(VulkanCore::PhysicalDevice, &features);
    const bool descriptorIndexing = HasExtension(VulkanCore::PhysicalDevice, "VK_EXT_descriptor_indexing");
    // Printed after the capture has been taken back, so the values appear in the test's own
    // output, where they can be read for each device.
    std::cout << "Device: " << VulkanCore::DeviceProperties.deviceName << "\n"
              << "maxPerStageDescriptorSamplers: " << limits.maxPerStageDescriptorSamplers << "\n"
              << "maxPerStageDescriptorSampledImages: " << limits.maxPerStageDescriptorSampledImages << "\n"
              << "maxPerStageResources: " << limits.maxPerStageResources << "\n"
              << "maxDescriptorSetSamplers: " << limits.maxDescriptorSetSamplers << "\n"
              << "maxDescriptorSetSampledImages: " << limits.maxDescriptorSetSampledImages << "\n"
              << "maxBoundDescriptorSets: " << limits.maxBoundDescriptorSets << "\n"
              << "maxSamplerAnisotropy: " << limits.maxSamplerAnisotropy << "\n"
              << "shaderSampledImageArrayDynamicIndexing: " << features.shaderSampledImageArrayDynamicIndexing << "\n"
              << "VK_EXT_descriptor_indexing: " << descriptorIndexing << std::endl;

    // The sampler anisotropy the samplers ask for and the depth format the passes use are what the device offers.
    EXPECT_TRUE(features.samplerAnisotropy);
    // These checks are the requirements proper; the values printed above are for information and
    // fail nothing, descriptor indexing included.
    EXPECT_EQ(VulkanUtil::FindSupportedFormat(), VK_FORMAT_D32_SFLOAT);
    EXPECT_GE(limits.maxPerStageDescriptorSampledImages, 16u);
    EXPECT_GE(limits.maxBoundDescriptorSets, 4u);

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}

TEST(VulkanCoreDeathTest, StartUpWithoutAnyVulkanDriverIsACriticalError) {
    testing_support::TempDir documents;
    // The block runs in a child process, so the environment variables set in it do not reach the
    // other tests. The child has to exit with code 1 and write the message to stderr; returning
    // from Init would fail the test.
    EXPECT_EXIT(
        {
            // No driver to load: the instance cannot be created and the process ends with the critical report.
            setenv("VK_ICD_FILENAMES", (documents.Path() / "none.json").c_str(), 1);
            setenv("VK_DRIVER_FILES", (documents.Path() / "none.json").c_str(), 1);
            setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
            // The report goes to the save folder under that Documents folder.
            SaveFolder::Create();
            VulkanCore::Init();
        },
        testing::ExitedWithCode(1), "Failed to create Vulkan instance!");
}

// A shut-down from an exit handler registered after start-up runs after every static made since then is destroyed
// (the frames, as the game runs them, make some); it must still find what it releases and end cleanly.
TEST(VulkanCoreDeathTest, AShutDownFromAnExitHandlerAfterFramesEndsCleanly) {
    EXPECT_EXIT(
        {
            if (!VulkanCore::Init()) {
                // Code 2 sets a failed start-up apart from a failed shut-down, and _Exit leaves
                // without running exit handlers or static destructors.
                std::_Exit(2);
            }
            std::atexit([] {
                // The line is written only once Shutdown has returned, so a crash inside it loses
                // both the message and exit code 0.
                VulkanCore::Shutdown();
                std::fputs("shut down after the frames\n", stderr);
            });
            for (int frame = 0; frame < 3; ++frame) {
                VulkanCore::Update();
                VulkanCore::DrawFrame();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "shut down after the frames");
}

// With the headless backend the game's window has no surface: the offscreen target takes the window's size and
// follows its size changes, as a swap chain would.
TEST(VulkanCore, HeadlessWindowSizesTheOffscreenTarget) {
    // The backend has to be chosen before the window class is registered and the window made. The
    // pool gets a page only if it has none, as an earlier test in the same process may have added
    // one; Window::Token is given back to this pool at the end.
    platform::UseHeadlessBackend();
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;

    testing_support::CaptureOutput();
    ASSERT_TRUE(VulkanCore::Init());
    ASSERT_TRUE(VulkanCore::Headless());
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1600u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 900u);

    // A popup window has no border or title bar, so the 640 by 360 set next is also the size of
    // its client area.
    SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(Window::Handle, nullptr, 0, 0, 640, 360, SWP_NOZORDER);
    for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
        DispatchMessageA(&msg);
    }
    // So far the change is only flagged. The new extent is checked after the frames below, as it
    // is drawing that brings the target to the new size.
    EXPECT_TRUE(VulkanCore::WindowResized);
    VulkanCore::ScreenClearColour = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int frame = 0; frame < 3; ++frame) {
        VulkanCore::DrawFrame();
    }
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 640u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 360u);
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 360u);
    // Byte 1 is green and byte 2 is red, so the green clear colour has to read 255 and 0.
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[2], 0);

    testing_support::CaptureOutput();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    // The window goes only after the renderer has shut down. The static handle, token and hook are
    // then reset, so that later tests in this process do not find a destroyed window or send size
    // changes to the renderer.
    DestroyWindow(Window::Handle);
    MemoryPool::Free(Window::Token);
    Window::Token = nullptr;
    Window::Handle = nullptr;
    Window::ResizeHook = Window::NoOp;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
