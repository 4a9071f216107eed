#pragma once
#include "Platform/Win32.h"
#include "Platform/XInput.h"
#include <functional>
#include <string>
#include <vector>

// Scripting of the headless backend. Windows exist only in memory, the screen has a fixed size, and keyboard, mouse
// and pad input comes from these calls. Input queues its messages to the focused window (the last window created or
// shown, unless a test moves the focus) and changes the keyboard state at once, as a real key press would; like a
// real one, a key pressed and released between two reads of the keyboard state reads down on the first read after
// it (see KeyReads in Platform/WindowSystem.h).
namespace platform::headless {

// Selects the headless backend and clears everything: windows, classes, queued messages, key states, cursor
// position and visibility counter, pad, vibration, captured message boxes; screen 1600x900; focus follows windows;
// the clock's frame time back to kFrameTime (the clock itself never runs backwards).
void Reset();

// The manual clock of the headless backend (platform::clock): it moves when the engine sleeps (platform::Sleep),
// by the frame time for every frame the renderer draws (platform::FrameDrawn), and when a test moves it.
constexpr long kFrameTime = 50; // ms: a loading screen's longest step, so its waits take the fewest frames
void AdvanceClock(long milliseconds);
void SetFrameTime(long milliseconds);

void SetScreenSize(int width, int height);

// Keys by virtual-key code. Shift, Control and Alt may be given generic (sets the left key too) or as left/right
// (sets the generic key too). Mouse buttons given as VK_LBUTTON ... VK_XBUTTON2 produce button messages.
void PressKey(int vk);
void ReleaseKey(int vk);
void TapKey(int vk); // press and release
// Typed text: one WM_CHAR per UTF-16 unit of the UTF-8 text.
void TypeText(const std::string &utf8);

// Mouse position in the client coordinates of the focused window (screen coordinates when no window has the focus).
void MoveMouse(int x, int y);
void PressMouseButton(int vkButton);
void ReleaseMouseButton(int vkButton);
void DoubleClick(int vkButton); // WM_xBUTTONDBLCLK for the second press, as a class with CS_DBLCLKS gets it
void Wheel(int steps);          // WM_MOUSEWHEEL of steps * 120
// The cursor in screen coordinates; every position SetCursorPos moved it to since Reset, oldest first; and the
// display counter ShowCursor keeps (the cursor shows while it is 0 or more).
POINT CursorPosition();
const std::vector<POINT> &CursorWarps();
int CursorCounter();

// Focus: the given window gets it (WM_ACTIVATE to the old and new one); null takes it away from every window.
// Keys still held lose their state when the focus leaves, as on a desktop.
void SetFocus(HWND window);
// A close request from the user (the close button): WM_CLOSE is queued to the window.
void RequestClose(HWND window);

// Makes GetKeyboardState fail (with GetLastError = code) until called with 0.
void FailKeyboardState(DWORD errorCode);

// The pad: a connected pad with this state, or no pad. A pad is scripted (and initially disconnected) unless the
// SDL game-controller subsystem is asked for, which reads the first SDL game controller (virtual ones included).
void SetPad(const XINPUT_GAMEPAD &pad);
void DisconnectPad();
void UseSdlControllers(bool use);
// The motor speeds last set by XInputSetState; count of calls since Reset.
XINPUT_VIBRATION LastVibration();
int VibrationCalls();

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption; // "Error" when none was given
    UINT type;
};
// Every message box shown since Reset, oldest first.
const std::vector<MessageBoxRecord> &CapturedMessageBoxes();
// Called for every message box as it is shown (for a child process that ends right after its box).
void SetMessageBoxObserver(std::function<void(const MessageBoxRecord &)> observer);

// What the backend holds of a window, for tests.
struct WindowInfo {
    bool exists;
    bool visible;
    bool minimized;
    bool maximized;
    DWORD style;
    RECT frame;      // screen rectangle
    int clientWidth; // 0 while minimised
    int clientHeight;
    std::string title;
};
WindowInfo Inspect(HWND window);

} // namespace platform::headless
