/*
 * Opens the real game window for a test, drives frames and resizes through its message queue, and
 * closes it again.
 */
#include "tests/support/GameWindowTest.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/GameWindowCleanup.h"

namespace testing_support {

void GameWindowTest::TearDown() {
    // The renderer goes first, because its Vulkan surface must not outlive the window.
    StopRenderer();
    CloseGameWindow();
}

void GameWindowTest::OpenGameWindow() {
    // A failed ASSERT leaves this function at once. Called from SetUp, it also skips the test
    // body, but TearDown still runs and copes with a window that was never made.
    ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests run with the validation layer forced on";
    // Pages left by an earlier test are used again.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    RECT client{};
    ASSERT_TRUE(PumpUntil([&] { return GetClientRect(Window::Handle, &client) && client.right == 1600; }));
}

void GameWindowTest::PresentFrames(int count) {
    for (int i = 0; i < count; ++i) {
        PumpFor(1);
        VulkanCore::DrawFrame();
    }
}

bool GameWindowTest::ResizeGameWindow(int width, int height) {
    // A popup without a frame has no borders, so the size given below is also the client area's.
    SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(Window::Handle, nullptr, 0, 0, width, height, SWP_NOZORDER);
    return PumpUntil([] { return VulkanCore::WindowResized; });
}

void GameWindowTest::StopRenderer() {
    if (VulkanCore::Instance != VK_NULL_HANDLE) {
        CaptureOutput();
        VulkanCore::Shutdown();
        TakeCapturedOutput();
    }
}

} // namespace testing_support
