/*
 * Drives the headless backend through the Win32 and XInput calls a program would make and checks
 * what comes back. The hl functions stand in for user and system: they press keys, move the mouse,
 * pass time and set the pad. Queued messages wait until Pump dispatches them to RecordingProc,
 * which logs them in gSeen, where the tests read their order and parameters. Backend state and
 * gSeen are global to the process, so the fixture resets both before a test; the clock's time
 * alone is known to outlive that reset, so it is compared relative to a first reading.
 */
#include "Platform/Backend.h"
#include "Platform/Clock.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace hl = platform::headless;

// Global because a window procedure is a plain function pointer and has no fixture to write to. It
// is emptied in SetUp and again by MakeShownWindow, so indexes in a test count from its own first
// message.
std::vector<MSG> gSeen;

// Records before the default handling, which may send further messages from inside the call.
// WM_CLOSE is therefore logged ahead of the WM_DESTROY it causes; recording afterwards would turn
// the two round. Time and cursor point are filled with zeros and carry no information.
LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    gSeen.push_back(MSG{w, m, wp, lp, 0, {}});
    return DefWindowProcW(w, m, wp, lp);
}

class HeadlessPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the registration below: a class name that is already registered is
        // refused, so a class left by an earlier test in the same process would make the assertion
        // fail.
        hl::Reset();
        gSeen.clear();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Windows of a class without this style get no double-click messages, and the input test
        // expects WM_RBUTTONDBLCLK.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = L"Test";
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    void TearDown() override { hl::Reset(); }

    // Gives a window whose client area starts at screen (100, 50) and measures 640 by 480; the
    // tests' coordinate sums rest on these numbers. Messages from creating and showing it are
    // pumped and then dropped, so a test sees only what it causes itself.
    HWND MakeShownWindow() {
        HWND w =
            CreateWindowExA(0, "Test", "T", WS_OVERLAPPEDWINDOW, 100, 50, 640, 480, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        ShowWindow(w, SW_SHOW);
        Pump();
        gSeen.clear();
        return w;
    }
    // Runs the usual message loop until the queue is empty.
    static void Pump() {
        MSG m;
        // PeekMessage reports WM_QUIT like any other message and does not end the loop on it, so a
        // quit message pumped here would be removed and its exit code lost. The quit test peeks
        // for itself for that reason.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Reduces the log to message ids in order of arrival, so that one vector comparison checks
    // order, count and the absence of extra messages.
    static std::vector<UINT> Messages() {
        std::vector<UINT> ids;
        for (const MSG &m : gSeen) {
            ids.push_back(m.message);
        }
        return ids;
    }
};

TEST_F(HeadlessPlatform, TestsRunHeadless) {
    EXPECT_EQ(platform::ActiveBackend(), platform::Backend::Headless);
}

// The manual clock: it moves only by what sleeps, frames and the script give it. An hour's sleep that really slept
// would outlast the test's time limit.
TEST_F(HeadlessPlatform, TheClockMovesOnlyBySleepsFramesAndTheScript) {
    // Later values are compared with this reading and not with zero, because a reset keeps the
    // time and earlier tests may have moved the clock.
    const long start = platform::clock();
    EXPECT_EQ(platform::clock(), start) << "time stands still between readings";
    platform::Sleep(3600000);
    EXPECT_EQ(platform::clock(), start + 3600000);
    platform::Sleep(0);
    platform::Sleep(-5);
    EXPECT_EQ(platform::clock(), start + 3600000) << "no sleep, no time";

    platform::FrameDrawn();
    EXPECT_EQ(platform::clock(), start + 3600000 + hl::kFrameTime);
    hl::SetFrameTime(16);
    platform::FrameDrawn();
    platform::FrameDrawn();
    // Two frames of 16 add 32; the frame drawn before SetFrameTime keeps the length it had.
    EXPECT_EQ(platform::clock(), start + 3600000 + hl::kFrameTime + 32);

    hl::AdvanceClock(7);
    hl::AdvanceClock(-100);
    // Only the 7 is added: the step of -100 is ignored as a whole and does not cancel the advance
    // before it.
    const long scripted = start + 3600000 + hl::kFrameTime + 32 + 7;
    EXPECT_EQ(platform::clock(), scripted) << "the clock never runs backwards";

    // A reset brings the frame time back and keeps the time.
    hl::Reset();
    EXPECT_EQ(platform::clock(), scripted);
    platform::FrameDrawn();
    EXPECT_EQ(platform::clock(), scripted + hl::kFrameTime);
}

TEST_F(HeadlessPlatform, WindowNeedsARegisteredClassAndNamesNothingOnceDestroyed) {
    EXPECT_EQ(CreateWindowExA(0, "Missing", "T", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    HWND w = MakeShownWindow();
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(platform::GetSdlWindow(w), nullptr); // no display, no SDL window
    EXPECT_TRUE(DestroyWindow(w));
    // There is no Pump before this check: DestroyWindow calls the window procedure directly, so
    // the message is already logged when it returns.
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_DESTROY});
    EXPECT_FALSE(IsWindow(w));
    // A handle of a destroyed window is refused by the calls that take it, and they report this by
    // their result.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    RECT r{1, 1, 1, 1};
    EXPECT_FALSE(GetClientRect(w, &r));
    // A second class of the same name is refused.
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"Test";
    EXPECT_EQ(RegisterClassExW(&wc), 0);
}

TEST_F(HeadlessPlatform, StylesPositionAndClientSize) {
    HWND w = MakeShownWindow();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
    // The window was created without WS_VISIBLE; ShowWindow added it to the style.
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE), static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    SetWindowLongPtrW(w, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    // SWP_NOZORDER makes the call ignore HWND_TOPMOST, so only position and size change. With the
    // popup style in place the client area takes the full 1600 by 900. The style has to be set
    // first for that, and the single logged message shows that setting it sends nothing to the
    // procedure.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 1600, 900, SWP_NOZORDER));
    Pump();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, WM_SIZE);
    // WM_SIZE packs the client width into the low word of lParam and the height into the high
    // word.
    EXPECT_EQ(LOWORD(gSeen[0].lParam), 1600);
    EXPECT_EQ(HIWORD(gSeen[0].lParam), 900);
    RECT r{};
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 1600);
    EXPECT_EQ(r.bottom, 900);
    hl::WindowInfo info = hl::Inspect(w);
    EXPECT_EQ(info.style & WS_POPUP, WS_POPUP);
    EXPECT_EQ(info.frame.left, 0);
}

TEST_F(HeadlessPlatform, MinimisingSendsAZeroSizeAndRestoringTheClientSize) {
    HWND w = MakeShownWindow();
    ShowWindow(w, SW_MINIMIZE);
    ShowWindow(w, SW_MINIMIZE); // already minimised: nothing new
    Pump();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, WM_SIZE);
    EXPECT_EQ(gSeen[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(gSeen[0].lParam, 0);
    RECT r{};
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    gSeen.clear();
    // The client size is remembered while the window is minimised, when GetClientRect reports 0 by
    // 0. Showing it maximised here brings back 640 by 480, not the 1600 by 900 of the screen. Only
    // the first message is checked, so others may follow it.
    ShowWindow(w, SW_SHOWMAXIMIZED);
    Pump();
    ASSERT_FALSE(gSeen.empty());
    EXPECT_EQ(gSeen[0].message, WM_SIZE);
    EXPECT_EQ(LOWORD(gSeen[0].lParam), 640);
    EXPECT_EQ(HIWORD(gSeen[0].lParam), 480);
}

TEST_F(HeadlessPlatform, KeyboardStateUsesVirtualKeysWithGenericModifiers) {
    HWND w = MakeShownWindow();
    // One key to press and the complete set of virtual keys that must then read as down.
    struct Case {
        int pressed;
        std::vector<int> down;
    };
    // A left or right modifier also sets its generic key, so VK_LSHIFT gives two keys down. The
    // generic VK_CONTROL in turn counts as the left one and sets VK_LCONTROL.
    const std::vector<Case> cases = {
        {'A', {'A'}},
        {VK_SPACE, {VK_SPACE}},
        {VK_F7, {VK_F7}},
        {VK_LSHIFT, {VK_LSHIFT, VK_SHIFT}},
        {VK_RCONTROL, {VK_RCONTROL, VK_CONTROL}},
        {VK_CONTROL, {VK_CONTROL, VK_LCONTROL}},
        {VK_RMENU, {VK_RMENU, VK_MENU}},
        {VK_OEM_PLUS, {VK_OEM_PLUS}},
        {VK_LBUTTON, {VK_LBUTTON}},
        {VK_XBUTTON2, {VK_XBUTTON2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pressed);
        hl::PressKey(c.pressed);
        BYTE keys[256];
        ASSERT_TRUE(GetKeyboardState(keys));
        int downCount = 0;
        for (int k = 0; k < 256; ++k) {
            // Counting the keys that read 0x80 and then checking the listed ones proves that no
            // other key has this value: with VK_LSHIFT the count must be 2 and both listed keys
            // must be among them. The exact comparison also demands that the low toggle bit is
            // clear.
            downCount += keys[k] == 0x80;
        }
        EXPECT_EQ(downCount, static_cast<int>(c.down.size()));
        for (int k : c.down) {
            EXPECT_EQ(keys[k], 0x80) << k;
        }
        hl::ReleaseKey(c.pressed);
        ASSERT_TRUE(GetKeyboardState(keys));
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(keys[k], 0) << k;
        }
    }
    // Holding both Shift keys keeps the generic key down until the second goes up.
    hl::PressKey(VK_LSHIFT);
    hl::PressKey(VK_RSHIFT);
    hl::ReleaseKey(VK_LSHIFT);
    BYTE keys[256];
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT], 0x80);
    hl::ReleaseKey(VK_RSHIFT);
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT], 0);
    (void)w;
}

TEST_F(HeadlessPlatform, InputReachesTheFocusedWindowAsMessages) {
    HWND w = MakeShownWindow();
    // Ctrl leaves key messages ordinary, while Alt turns its own and those of keys tapped under it
    // into the WM_SYSKEY kind. Each group gives four messages: modifier down, key down, key up,
    // modifier up.
    hl::PressKey(VK_LCONTROL);
    hl::TapKey('F');
    hl::ReleaseKey(VK_LCONTROL);
    hl::PressKey(VK_MENU);
    hl::TapKey(VK_F4);
    hl::ReleaseKey(VK_MENU);
    // Three bytes of UTF-8 make two characters, so two WM_CHAR messages follow, the second with
    // the code 0xE9. Typed text brings no key-down or key-up messages.
    hl::TypeText("a\xC3\xA9");
    hl::MoveMouse(10, 20);
    hl::PressMouseButton(VK_LBUTTON);
    hl::ReleaseMouseButton(VK_LBUTTON);
    // Gives four messages: down, up, double-click in place of the second down, and up.
    hl::DoubleClick(VK_RBUTTON);
    hl::Wheel(-2);
    Pump();
    const std::vector<UINT> expected = {WM_KEYDOWN,       WM_KEYDOWN,     WM_KEYUP,     WM_KEYUP,       WM_SYSKEYDOWN,
                                        WM_SYSKEYDOWN,    WM_SYSKEYUP,    WM_SYSKEYUP,  WM_CHAR,        WM_CHAR,
                                        WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                        WM_RBUTTONDBLCLK, WM_RBUTTONUP,   WM_MOUSEWHEEL};
    EXPECT_EQ(Messages(), expected);
    // Stops the test on a wrong count, since the lines below index as far as entry 17 of the 18.
    ASSERT_EQ(gSeen.size(), expected.size());
    EXPECT_EQ(gSeen[0].wParam, static_cast<WPARAM>(VK_CONTROL)); // left/right keys arrive by their generic code
    EXPECT_EQ(gSeen[1].wParam, static_cast<WPARAM>('F'));
    EXPECT_EQ(gSeen[5].wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_EQ(gSeen[8].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(gSeen[9].wParam, static_cast<WPARAM>(0xE9));
    // The button press was given no position; it carries the one from the last MoveMouse, in
    // client coordinates.
    EXPECT_EQ(LOWORD(gSeen[11].lParam), 10);
    EXPECT_EQ(HIWORD(gSeen[11].lParam), 20);
    // One wheel step is 120, so two steps backwards give -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(gSeen[17].wParam), -240);
    EXPECT_EQ(IsWindow(w), TRUE); // Alt+F4 is only a key: nothing closes the window by itself
}

TEST_F(HeadlessPlatform, CursorPositionMapsBetweenScreenAndClient) {
    HWND w = MakeShownWindow(); // client origin at (100, 50)
    // The script moves the mouse in client coordinates while GetCursorPos answers in screen
    // coordinates: 100 + 30 = 130 and 50 + 40 = 90.
    hl::MoveMouse(30, 40);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 90);
    ASSERT_TRUE(ScreenToClient(w, &p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    POINT q{30, 40};
    // A null target window stands for the screen, so this is the way back from ScreenToClient
    // above.
    MapWindowPoints(w, nullptr, &q, 1);
    EXPECT_EQ(q.x, 130);
    EXPECT_EQ(q.y, 90);
}

TEST_F(HeadlessPlatform, ClientPointsTurnIntoScreenPointsAndTheCursorWarpsThere) {
    HWND w = MakeShownWindow(); // client origin at (100, 50)
    POINT p{320, 240};
    ASSERT_TRUE(ClientToScreen(w, &p));
    EXPECT_EQ(p.x, 420);
    EXPECT_EQ(p.y, 290);
    POINT untouched{1, 2};
    // A refused conversion must leave the caller's point as it was.
    EXPECT_FALSE(ClientToScreen(nullptr, &untouched));
    EXPECT_EQ(untouched.x, 1);
    EXPECT_FALSE(ClientToScreen(w, nullptr));

    EXPECT_TRUE(hl::CursorWarps().empty());
    ASSERT_TRUE(SetCursorPos(p.x, p.y));
    // Positions left of the screen are kept as given and not clamped to zero.
    ASSERT_TRUE(SetCursorPos(-5, 7));
    ASSERT_EQ(hl::CursorWarps().size(), 2u);
    EXPECT_EQ(hl::CursorWarps()[0].x, 420);
    EXPECT_EQ(hl::CursorWarps()[0].y, 290);
    EXPECT_EQ(hl::CursorPosition().x, -5);
    EXPECT_EQ(hl::CursorPosition().y, 7);
    // The warped cursor is where the mouse is read from.
    ASSERT_TRUE(SetCursorPos(150, 80));
    POINT read{};
    ASSERT_TRUE(GetCursorPos(&read));
    EXPECT_EQ(read.x, 150);
    // Back to client coordinates: 150 - 100 = 50 and 80 - 50 = 30.
    ASSERT_TRUE(ScreenToClient(w, &read));
    EXPECT_EQ(read.x, 50);
    EXPECT_EQ(read.y, 30);

    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(hl::CursorCounter(), -1);
    hl::Reset();
    EXPECT_TRUE(hl::CursorWarps().empty());
    EXPECT_EQ(hl::CursorCounter(), 0);
}

TEST_F(HeadlessPlatform, FocusMovesAndDropsHeldKeys) {
    HWND w = MakeShownWindow();
    EXPECT_EQ(GetFocus(), w);
    hl::PressKey('W');
    // Takes the key message of W out of the queue, so that the two entries expected below can only
    // come from the focus changes.
    Pump();
    gSeen.clear();
    hl::SetFocus(nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    BYTE keys[256];
    GetKeyboardState(keys);
    // Losing the focus releases held keys at once, before any message is pumped. No WM_KEYUP is
    // sent for it: the log below holds the two activation messages alone.
    EXPECT_EQ(keys['W'], 0);
    hl::SetFocus(w);
    Pump();
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].message, WM_ACTIVATE);
    EXPECT_EQ(gSeen[0].wParam, WA_INACTIVE);
    EXPECT_EQ(gSeen[1].wParam, WA_ACTIVE);
}

TEST_F(HeadlessPlatform, CloseRequestQuitMessageAndFailingKeyboard) {
    HWND w = MakeShownWindow();
    hl::RequestClose(w);
    Pump(); // the default procedure destroys the window on WM_CLOSE
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
    PostQuitMessage(3);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // The quit message is delivered once; after it the queue is empty.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(LoadAcceleratorsA(nullptr, "FontAccel"), nullptr);
    // With no accelerator table nothing is translated, and the zero tells a message loop to
    // dispatch the message as usual.
    EXPECT_EQ(TranslateAcceleratorA(nullptr, nullptr, &m), 0);

    // A nonzero argument makes GetKeyboardState fail with that number as the last error; zero lets
    // it succeed again.
    hl::FailKeyboardState(6);
    BYTE keys[256];
    EXPECT_FALSE(GetKeyboardState(keys));
    EXPECT_EQ(GetLastError(), 6u);
    hl::FailKeyboardState(0);
    EXPECT_TRUE(GetKeyboardState(keys));
}

TEST_F(HeadlessPlatform, CursorCounterAndCapturedMessageBoxes) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    // ShowCursor returns the counter after the change, and calls add up: after two hides, one show
    // still leaves it at -1.
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    std::vector<std::string> observed;
    // The observer writes to a local vector by reference, so it may only be called while this
    // test's body runs.
    hl::SetMessageBoxObserver([&](const hl::MessageBoxRecord &r) { observed.push_back(r.text); });
    testing::internal::CaptureStderr();
    // The call returns IDOK without waiting for anyone. A null caption becomes "Error", both in
    // the record and in the text written to stderr.
    EXPECT_EQ(MessageBoxA(nullptr, "first\nline", nullptr, MB_ICONERROR | MB_TASKMODAL), IDOK);
    MessageBoxA(nullptr, "second", "Caption", MB_OK);
    std::string err = testing::internal::GetCapturedStderr();
    const auto &boxes = hl::CapturedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "first\nline");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TASKMODAL);
    EXPECT_EQ(boxes[1].caption, "Caption");
    EXPECT_EQ(observed, (std::vector<std::string>{"first\nline", "second"}));
    EXPECT_EQ(err, "Error: first\nline\nCaption: second\n");
}

TEST_F(HeadlessPlatform, ScriptedPadAndVibration) {
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    XINPUT_VIBRATION v{100, 200};
    EXPECT_EQ(XInputSetState(0, &v), ERROR_DEVICE_NOT_CONNECTED);
    XINPUT_GAMEPAD pad{};
    pad.wButtons = XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_LEFT;
    pad.bRightTrigger = 200;
    pad.sThumbLY = 32767;
    hl::SetPad(pad);
    ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_LEFT);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 200);
    EXPECT_EQ(state.Gamepad.sThumbLY, 32767);
    // The packet number tells callers whether the pad has changed since their last read, so
    // reading alone must not raise it.
    DWORD packet = state.dwPacketNumber;
    XInputGetState(0, &state);
    EXPECT_EQ(state.dwPacketNumber, packet); // unchanged pad, same packet
    // The scripted pad is in slot 0 only.
    EXPECT_EQ(XInputGetState(1, &state), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputSetState(0, &v), ERROR_SUCCESS);
    EXPECT_EQ(hl::LastVibration().wLeftMotorSpeed, 100);
    EXPECT_EQ(hl::LastVibration().wRightMotorSpeed, 200);
    hl::DisconnectPad();
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
}

} // namespace
