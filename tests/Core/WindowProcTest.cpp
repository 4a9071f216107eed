// The game window on the headless backend: creation, the fullscreen toggle and the window procedure's table.
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "Platform/Headless.h"
#include "tests/support/GameWindowCleanup.h"
#include "tests/support/PoolBlocks.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using testing_support::BlockInUse;

namespace hl = platform::headless;

// The hook lambdas capture nothing, so what they receive is kept at namespace scope; SetUp empties
// these lists so that no record carries over between tests.
std::vector<std::pair<int, int>> gResizes;
std::vector<std::pair<int, int>> gSizes;
std::vector<std::pair<int, int>> gKeys;
std::vector<int> gChars;
std::vector<std::pair<int, int>> gButtons;
std::vector<double> gWheel;

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        // The pool outlives a test, so a page that is already there is used again instead of
        // adding another.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000); // start-up gives the pool its first page before the window opens
        }
        gResizes.clear();
        gSizes.clear();
        gKeys.clear();
        gChars.clear();
        gButtons.clear();
        gWheel.clear();
        Window::ResizeHook = [](int w, int h) { gResizes.emplace_back(w, h); };
        // A known start value that tells a quit request from none: the close test expects GS_QUIT
        // afterwards, the input test still 2.
        GameStateManager::NextState = 2;
    }
    void TearDown() override {
        testing_support::CloseGameWindow();
        // The hooks are static and would otherwise go on recording in the next test.
        Window::SizeHook = nullptr;
        Window::KeyHook = nullptr;
        Window::CharHook = nullptr;
        Window::MouseButtonHook = nullptr;
        Window::WheelHook = nullptr;
        hl::Reset();
    }
    // A failed ASSERT in here leaves only Open; the calling test's body carries on after it.
    void Open(std::uint8_t fullscreen) {
        ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
        Window::Token = Window::Create("Lumenwick", fullscreen);
        ASSERT_NE(Window::Token, nullptr);
        Pump();
        // Sizes reported while opening are dropped, so gResizes holds only what the test itself
        // causes.
        gResizes.clear();
    }
    // The main loop's pump; returns the messages it fetched.
    static std::vector<MSG> Pump() {
        std::vector<MSG> fetched;
        MSG m;
        // PeekMessageA returns true for WM_QUIT as well, so the loop runs until the queue is empty
        // and lists the quit like any other message. Messages sent straight to the window
        // procedure do not appear in the list.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            fetched.push_back(m);
            if (!TranslateAcceleratorA(m.hwnd, nullptr, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        return fetched;
    }
};

TEST_F(GameWindow, OpensBorderlessAtTheScreenSizeAndTogglesToAFramedMaximisedWindow) {
    hl::SetScreenSize(1920, 1080);
    Open(1);
    EXPECT_EQ(Window::GetHandle(), Window::Handle);
    EXPECT_TRUE(BlockInUse(Window::Token));
    // A snapshot, so it has to be taken again after each toggle.
    hl::WindowInfo info = hl::Inspect(Window::Handle);
    EXPECT_EQ(info.title, "Lumenwick");
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.style, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(info.frame.left, 0);
    EXPECT_EQ(info.frame.top, 0);
    EXPECT_EQ(info.clientWidth, 1920);
    EXPECT_EQ(info.clientHeight, 1080);
    EXPECT_EQ(Window::Fullscreen, 1);
    EXPECT_EQ(GetFocus(), Window::Handle);

    Window::ToggleFullscreen();
    info = hl::Inspect(Window::Handle);
    EXPECT_EQ(Window::Fullscreen, 0);
    // The mask leaves out bits such as WS_VISIBLE; WS_POPUP is in it to show that the borderless
    // style is gone.
    EXPECT_EQ(info.style & (WS_POPUP | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE), WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    EXPECT_TRUE(info.maximized);
    EXPECT_EQ(info.clientWidth, 1920);

    Window::ToggleFullscreen();
    info = hl::Inspect(Window::Handle);
    EXPECT_EQ(Window::Fullscreen, 1);
    // Compared whole, so no frame or maximise bit may be left over from the windowed state.
    EXPECT_EQ(info.style, WS_POPUP | WS_VISIBLE);
}

TEST_F(GameWindow, OpensFramedWhenAskedForAWindow) {
    Open(0);
    EXPECT_EQ(Window::Fullscreen, 0);
    // WS_CAPTION is made of two bits, so the result is compared with the full mask: WS_BORDER
    // alone would give a nonzero value but no caption.
    EXPECT_EQ(hl::Inspect(Window::Handle).style & WS_CAPTION, WS_CAPTION);
}

// Open is not called here, and the test relies on no class registered by an earlier test being
// left.
TEST_F(GameWindow, FailedCreationGivesTheTokenBackAndReturnsNull) {
    // No class registered: the window cannot be made.
    std::uint8_t *token = Window::Create("Lumenwick", 1);
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(Window::Handle, nullptr);
    void *probe = MemoryPool::Allocate(1); // first fit finds the block the failed creation gave back
    EXPECT_TRUE(BlockInUse(probe));
    MemoryPool::Free(probe);
}

TEST_F(GameWindow, CloseRequestDestroysTheWindowReportsZeroSizeAndAsksToQuit) {
    Open(1);
    // Kept in a local so that IsWindow asks about the closed window, whatever Window::Handle holds
    // by then.
    HWND window = Window::Handle;
    hl::RequestClose(window);
    std::vector<MSG> fetched = Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GameStateManager::NextState, GS_QUIT);
    // Open emptied the list, so the single {0, 0} comes from the close.
    EXPECT_EQ(gResizes, (std::vector<std::pair<int, int>>{{0, 0}}));
    // The quit message follows in the queue; it ends nothing by itself.
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].message, WM_CLOSE);
    EXPECT_EQ(fetched[1].message, WM_QUIT);
    EXPECT_EQ(fetched[1].wParam, 0u);
}

TEST_F(GameWindow, SizeChangesAndMinimisingReachTheResizeAndSizeHooks) {
    Open(1);
    Window::SizeHook = [](int w, int h) { gSizes.emplace_back(w, h); };
    // Minimising is reported as {0, 0}; pumping before the next change keeps the two steps apart.
    ShowWindow(Window::Handle, SW_MINIMIZE);
    Pump();
    SetWindowPos(Window::Handle, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    ShowWindow(Window::Handle, SW_RESTORE);
    Pump();
    // The resize and the restore together give one report, {800, 600}, and both hooks see the same
    // sequence.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {800, 600}};
    EXPECT_EQ(gResizes, expected);
    EXPECT_EQ(gSizes, expected);
    // The largest client size a size message carries.
    Window::WndProc(Window::Handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 65535));
    // Both halves of the parameter must be read as unsigned: 0xFFFF taken as a signed 16-bit value
    // would give -1.
    EXPECT_EQ(gResizes.back(), std::make_pair(65535, 65535));
}

TEST_F(GameWindow, InputMessagesReachOnlyTheHooksThatAreSet) {
    Open(1);
    // No hooks: key, char, mouse and wheel messages are consumed, and Alt+F4 closes nothing.
    hl::PressKey(VK_MENU);
    // With Alt held this is a system key, which DefWindowProc on Windows answers with a close
    // request; the window must survive it.
    hl::TapKey(VK_F4);
    hl::ReleaseKey(VK_MENU);
    hl::TypeText("x");
    hl::PressMouseButton(VK_LBUTTON);
    hl::Wheel(1);
    // Empties the queue before the hooks are set, or they would record these first messages too.
    Pump();
    EXPECT_TRUE(IsWindow(Window::Handle));
    EXPECT_EQ(GameStateManager::NextState, 2);

    Window::KeyHook = [](std::int32_t k, std::int32_t a) { gKeys.emplace_back(k, a); };
    Window::CharHook = [](std::int32_t c) { gChars.push_back(c); };
    Window::MouseButtonHook = [](std::int32_t b, std::int32_t a) { gButtons.emplace_back(b, a); };
    Window::WheelHook = [](double steps) { gWheel.push_back(steps); };
    hl::TapKey('K');
    hl::PressKey(VK_MENU); // Alt: a system key
    hl::ReleaseKey(VK_MENU);
    hl::TypeText("\xE2\x82\xAC");
    // Ends the press made before the hooks were set, so the button list starts with a release, {1,
    // 3}.
    hl::ReleaseMouseButton(VK_LBUTTON);
    hl::DoubleClick(VK_RBUTTON);
    hl::DoubleClick(VK_LBUTTON);
    hl::PressMouseButton(VK_MBUTTON); // the middle button has no hook
    hl::Wheel(-3);
    // Losing the focus brings the three releases at the end of gKeys, Alt among them although it
    // was already released.
    hl::SetFocus(nullptr);
    Pump();
    // The second number is 2 for a press and 3 for a release.
    EXPECT_EQ(gKeys, (std::vector<std::pair<int, int>>{{'K', 2},
                                                       {'K', 3},
                                                       {VK_MENU, 2},
                                                       {VK_MENU, 3},
                                                       // WM_ACTIVATE: Alt, Control and Shift reported released
                                                       {0x12, 3},
                                                       {0x11, 3},
                                                       {0x10, 3}}));
    // The three UTF-8 bytes arrive as one UTF-16 unit, and the tap of K adds no character.
    EXPECT_EQ(gChars, std::vector<int>{0x20AC});
    // Button 1 is the left, 2 the right. Each double click gives press, release, press, release:
    // its second press is reported like a plain one.
    EXPECT_EQ(gButtons, (std::vector<std::pair<int, int>>{
                            {1, 3}, {2, 2}, {2, 3}, {2, 2}, {2, 3}, {1, 2}, {1, 3}, {1, 2}, {1, 3}}));
    // The hook gets steps with their sign, not the raw wheel delta, in which one step is 120.
    EXPECT_EQ(gWheel, std::vector<double>{-3.0});
    // A character code of 0 or above 0xFFFF is not passed on.
    Window::WndProc(Window::Handle, WM_CHAR, 0, 0);
    // Cut to 16 bits this code would become 0, so the range has to be checked on the full value.
    Window::WndProc(Window::Handle, WM_CHAR, 0x10000, 0);
    EXPECT_EQ(gChars.size(), 1u);
}

} // namespace
