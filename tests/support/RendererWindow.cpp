/*
 * Brings the renderer up in a real window and turns the screen into pixels through ImageMagick's
 * command line tools. The window has to reach its expected width before the renderer starts.
 * Screenshots go through two files, a PNG and a raw dump of it that is read back.
 */
#include "tests/support/RendererWindow.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

void OpenRendererWindow(uint32_t screenWidth) {
    ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests run with the validation layer forced on";
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    RECT client{};
    // The client rectangle starts at 0, so its right edge is the width.
    ASSERT_TRUE(PumpUntil(
        [&] { return GetClientRect(Window::Handle, &client) && client.right == static_cast<LONG>(screenWidth); }));
    CaptureOutput();
    const bool initialised = VulkanCore::Init();
    TakeCapturedOutput();
    ASSERT_TRUE(initialised);
}

LitImage ScreenshotOfDisplay(const TempDir &dir, const std::string &name, uint32_t width, uint32_t height,
                             const std::string &keepAs) {
    LitImage image;
    const std::string shot = (dir.Path() / (name + ".png")).string();
    const std::string raw = (dir.Path() / (name + ".rgba")).string();
    // The second command runs only if the first succeeded; if either fails, the image is returned
    // without pixels.
    if (RunCommand("import -window root '" + shot + "'") != 0 ||
        RunCommand("convert '" + shot + "' -depth 8 'rgba:" + raw + "'") != 0) {
        return image;
    }
    if (const char *keep = std::getenv("LUMENWICK_SCREENSHOT_DIR"); keep != nullptr && !keepAs.empty()) {
        std::error_code error;
        // With an error code passed in, a failed copy doesn't throw, so keeping the picture can't
        // fail the test.
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / keepAs,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    std::ifstream in(raw, std::ios::binary);
    image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The raw file has no header, so the size comes from the caller and must match the screen: at
    // four bytes a pixel, 2 by 2 is 16 bytes.
    image.width = width;
    image.height = height;
    image.channels = {0, 1, 2};
    return image;
}

} // namespace testing_support
