/*
 * Runs the renderer for one test between a snapshot of the validation counters and a comparison
 * with it. The order is pool page, window, renderer start and resize, and the tear-down goes back
 * from the renderer to the window. The renderer, window and pool are process-wide, so the fixture
 * itself holds little more than the counters and whether it opened a window.
 */
#include "tests/support/RendererGpuTest.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"

namespace testing_support {

namespace {

// Static because Start is static too; the text stays until the next Start replaces it.
std::string &LastStartOutput() {
    static std::string output;
    return output;
}

} // namespace

void RendererGpuTest::SetUp() {
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
    errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
    warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
    if (withPoolPage_) {
        EnsurePoolPage();
    }
    if (windowWidth_ != 0) {
        OpenHeadlessWindow();
        // A failed ASSERT returns only from the function it is in, so the flag, set last in
        // OpenHeadlessWindow, tells whether to go on.
        if (!windowOpen_) {
            return;
        }
    }
    Start();
    if (windowOpen_ && !HasFatalFailure()) {
        ResizeHeadlessWindow(windowWidth_, windowHeight_);
    }
}

void RendererGpuTest::TearDown() {
    Stop();
    CloseHeadlessWindow();
    // Checked last, so that messages from the shutdown count too.
    ExpectNoValidationMessages();
}

void RendererGpuTest::OpenHeadlessWindow() {
    // The window is a pool object.
    EnsurePoolPage();
    platform::UseHeadlessBackend();
    ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    windowOpen_ = true;
}

void RendererGpuTest::RestartInHeadlessWindow() {
    Stop();
    if (!windowOpen_) {
        OpenHeadlessWindow();
        if (!windowOpen_) {
            return;
        }
    }
    Start();
}

void RendererGpuTest::ResizeHeadlessWindow(uint32_t width, uint32_t height) {
    // A popup window has no frame, so the size set below is also the size of the client area.
    SetWindowLongPtrW(Window::Handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(Window::Handle, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height), SWP_NOZORDER);
    // Handles the queued messages now, so that the resize is dealt with before the next frame is
    // drawn.
    for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
        DispatchMessageA(&msg);
    }
}

void RendererGpuTest::CloseHeadlessWindow() {
    if (!windowOpen_) {
        return;
    }
    DestroyWindow(Window::Handle);
    MemoryPool::Free(Window::Token);
    Window::Token = nullptr;
    Window::Handle = nullptr;
    // Puts back the hook that does nothing, so a later window's resize doesn't call one set during
    // this test.
    Window::ResizeHook = Window::NoOp;
    windowOpen_ = false;
}

void RendererGpuTest::Start() {
    CaptureOutput();
    const bool initialised = VulkanCore::Init();
    // The capture is ended before the assertion, so a failed start can't leave it running and its
    // output goes into the failure message.
    LastStartOutput() = TakeCapturedOutput();
    ASSERT_TRUE(initialised) << LastStartOutput();
}

const std::string &RendererGpuTest::StartOutput() {
    return LastStartOutput();
}

void RendererGpuTest::Stop() {
    CaptureOutput();
    VulkanCore::Shutdown();
    TakeCapturedOutput();
}

std::string RendererGpuTest::DrawFrames(int count) {
    CaptureOutput();
    for (int i = 0; i < count; ++i) {
        VulkanCore::DrawFrame();
    }
    return TakeCapturedOutput();
}

void RendererGpuTest::GatherAndDrawFrames(int count) {
    CaptureOutput();
    for (int i = 0; i < count; ++i) {
        VulkanCore::Update();
        VulkanCore::DrawFrame();
    }
    TakeCapturedOutput();
}

void RendererGpuTest::EnsurePoolPage() {
    // Pages stay from test to test, so one is added only when the pool has none.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
}

void RendererGpuTest::ExpectNoValidationMessages() const {
    // The counters run on across tests, so they are compared with the snapshot, not with zero: 2
    // before the test must still be 2 after it.
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
}

} // namespace testing_support
