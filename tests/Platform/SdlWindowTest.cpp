// The SDL backend on a real X server (Xvfb): windows, styles, key and mouse state from X input events.
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/Desktop.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;
using testing_support::RunCommand;

std::vector<MSG> gSeen;

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    gSeen.push_back(MSG{w, m, wp, lp, 0, {}});
    return DefWindowProcW(w, m, wp, lp);
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = L"SdlWindowTest";
            ASSERT_NE(RegisterClassExW(&wc), 0);
            registered = true;
        }
        gSeen.clear();
    }
    void TearDown() override {
        // Nothing stays held on the display for the next test, whatever this one did.
        RunCommand("xdotool mouseup 1 mouseup 3 > /dev/null 2>&1");
        if (IsWindow(window_)) {
            DestroyWindow(window_);
        }
    }
    void OpenPopup() {
        window_ = CreateWindowExA(0, "SdlWindowTest", "SdlWindowTest", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER);
        ShowWindow(window_, SW_SHOWMAXIMIZED);
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window_; })) << "the window never got the focus";
    }
    bool KeyDown(int vk) {
        BYTE keys[256];
        return GetKeyboardState(keys) && (keys[vk] & 0x80);
    }

    HWND window_ = nullptr;
};

TEST_F(SdlWindow, PopupCoversTheScreenAndCarriesAVulkanCapableSdlWindow) {
    OpenPopup();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
    SDL_Window *sdl = platform::GetSdlWindow(window_);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_VULKAN);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    RECT r{};
    ASSERT_TRUE(PumpUntil([&] { return GetClientRect(window_, &r) && r.right == 1600 && r.bottom == 900; }));
    // Back to a framed, resizable window.
    SetWindowLongPtrW(window_, GWL_STYLE, WS_MAXIMIZE | WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
}

TEST_F(SdlWindow, XKeyEventsBecomeKeyStatesAndMessages) {
    OpenPopup();
    gSeen.clear();
    ASSERT_EQ(RunCommand("xdotool keydown a keydown Control_L keydown F7"), 0);
    ASSERT_TRUE(PumpUntil([&] { return KeyDown('A') && KeyDown(VK_LCONTROL) && KeyDown(VK_F7); }));
    EXPECT_TRUE(KeyDown(VK_CONTROL));
    ASSERT_EQ(RunCommand("xdotool keyup a keyup Control_L keyup F7"), 0);
    ASSERT_TRUE(PumpUntil([&] { return !KeyDown('A') && !KeyDown(VK_CONTROL) && !KeyDown(VK_F7); }));
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const MSG &m : gSeen) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
            keys.emplace_back(m.message, m.wParam);
        }
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'A'},      {WM_KEYDOWN, VK_CONTROL},
                                                           {WM_KEYDOWN, VK_F7},    {WM_KEYUP, 'A'},
                                                           {WM_KEYUP, VK_CONTROL}, {WM_KEYUP, VK_F7}};
    EXPECT_EQ(keys, expected);
}

TEST_F(SdlWindow, MouseButtonsCursorAndWheel) {
    OpenPopup();
    gSeen.clear();
    ASSERT_EQ(RunCommand("xdotool mousemove 300 200"), 0);
    POINT p{};
    ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(&p) && p.x == 300 && p.y == 200; }));
    // A press reaches the window under the pointer: the X server must have the window there, holding the pointer,
    // before the button goes down, which SDL knows once the pointer's move into the window has come to it.
    SDL_Window *sdl = platform::GetSdlWindow(window_);
    ASSERT_TRUE(PumpUntil([&] {
        int x = -1, y = -1;
        SDL_GetMouseState(&x, &y);
        return SDL_GetMouseFocus() == sdl && x == 300 && y == 200;
    })) << "the pointer never came into the window at (300, 200)";
    ScreenToClient(window_, &p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    ASSERT_EQ(RunCommand("xdotool mousedown 3"), 0);
    // On a server where another client has come and gone, the first synthetic press a new window gets is at times
    // never handed on by SDL's XInput2 event handling (SDL posts no button event at all; with XInput2 off none is
    // lost, and the next press always arrives): released and pressed once more when two seconds bring nothing.
    if (!PumpUntil([&] { return KeyDown(VK_RBUTTON); }, 200)) {
        ASSERT_EQ(RunCommand("xdotool mouseup 3 mousedown 3"), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return KeyDown(VK_RBUTTON); }));
    ASSERT_EQ(RunCommand("xdotool mouseup 3 click 4"), 0);
    ASSERT_TRUE(PumpUntil([&] {
        for (const MSG &m : gSeen) {
            if (m.message == WM_MOUSEWHEEL) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_FALSE(KeyDown(VK_RBUTTON));
    bool sawDown = false;
    for (const MSG &m : gSeen) {
        if (m.message == WM_RBUTTONDOWN) {
            sawDown = true;
            EXPECT_EQ(LOWORD(m.lParam), 300);
            EXPECT_EQ(HIWORD(m.lParam), 200);
        }
        if (m.message == WM_MOUSEWHEEL) {
            EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), 120); // button 4 is one step away from the user
        }
    }
    EXPECT_TRUE(sawDown);
    // A move with no button after the presses: the cursor follows it (SDL's own answer stays where the last press
    // left the pointer).
    ASSERT_EQ(RunCommand("xdotool mousemove 340 230"), 0);
    EXPECT_TRUE(PumpUntil([&] { return GetCursorPos(&p) && p.x == 340 && p.y == 230; })) << p.x << ", " << p.y;
}

// A window keeps the focus while no other window takes it (the keyboard left for the root, as a window manager
// leaves it for a moment when it re-parents or re-stacks a window, or on the manager's check window, where openbox
// parks it while it focuses no client), also once SDL has stopped calling it focused; a window of another client
// taking the focus takes it from the window.
TEST_F(SdlWindow, OnlyAnotherClientsWindowTakesTheFocus) {
    OpenPopup();
    SDL_Window *sdl = platform::GetSdlWindow(window_);
    ASSERT_NE(sdl, nullptr);
    std::string root =
        testing_support::RunAndRead("xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
    while (!root.empty() && root.back() == '\n') {
        root.pop_back();
    }
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(RunCommand("xdotool windowfocus " + root), 0);
    ASSERT_TRUE(PumpUntil([] { return SDL_GetKeyboardFocus() == nullptr; })) << "SDL never let the focus go";
    EXPECT_EQ(GetFocus(), window_) << "no other window holds the focus";

    ASSERT_EQ(RunCommand("xev -geometry 100x100+0+0 -name OtherClientWindow > /dev/null 2>&1 &"), 0);
    std::string other;
    ASSERT_TRUE(PumpUntil([&] {
        other = testing_support::RunAndRead("xdotool search --name '^OtherClientWindow$' 2> /dev/null | head -n 1");
        return !other.empty();
    })) << "the other client's window never came";
    while (!other.empty() && other.back() == '\n') {
        other.pop_back();
    }
    // The other client's window named as the window manager's check window stands in for a manager's: the focus
    // on it is held by no client. Named so no longer, it is a client's window that took the focus.
    ASSERT_EQ(RunCommand("xprop -root -f _NET_SUPPORTING_WM_CHECK 32x -set _NET_SUPPORTING_WM_CHECK " + other), 0);
    ASSERT_EQ(RunCommand("xdotool windowfocus --sync " + other), 0);
    testing_support::PumpFor(30);
    EXPECT_EQ(GetFocus(), window_) << "the manager's check window holds the focus for no client";
    ASSERT_EQ(RunCommand("xprop -root -remove _NET_SUPPORTING_WM_CHECK"), 0);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == nullptr; })) << "the other client's window took the focus";
    RunCommand("xdotool windowkill " + other);
}

} // namespace
