#pragma once
#include "Platform/Win32.h"
#include <cstdint>

// The game's one window: its class, creation in borderless fullscreen form, the Control+F toggle to a maximised
// framed window and back, and the window procedure with its hooks. Input is polled each pass (Input), not fed by
// the window procedure.
class Window {
public:
    using SizeCallback = void (*)(int width, int height);
    using KeyCallback = void (*)(std::int32_t virtualKey, std::int32_t action); // action 2 pressed, 3 released
    using CharCallback = void (*)(std::int32_t character);
    using MouseButtonCallback = void (*)(std::int32_t button, std::int32_t action); // button 1 left, 2 right
    using WheelCallback = void (*)(double steps);

    static HINSTANCE Instance;
    static HWND Handle;
    // A one-byte pool block while the window exists; null when there is none.
    static std::uint8_t *Token;
    // 1 while the window has the borderless popup style, 0 while it is the maximised framed window.
    static std::uint8_t Fullscreen;

    // Called by the window procedure only when set. The resize hook starts as a no-op; the renderer installs its own.
    static SizeCallback ResizeHook;
    static SizeCallback SizeHook;
    static KeyCallback KeyHook;
    static CharCallback CharHook;
    static MouseButtonCallback MouseButtonHook;
    static WheelCallback WheelHook;

    // Registers the window class "Window" with the window procedure. Zero when registration fails.
    static ATOM RegisterWindowClass(HINSTANCE instance);
    // Opens the window with the title; fullscreen 1 gives the borderless popup at the screen's size, 0 the
    // maximised framed window. Returns the token, or null (no window) when the window cannot be created.
    static std::uint8_t *Create(const char *title, std::uint8_t fullscreen);
    // Switches between the two styles and covers the screen again.
    static void ToggleFullscreen();
    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static HWND GetHandle();
    // Destroys the window if it is still there, frees its token and puts every value above back to its start.
    static void Reset();

    // The resize hook's starting value.
    static void NoOp(int width, int height);

private:
    // Position (0, 0), the screen's size, the Z order kept, shown maximised.
    static void CoverScreen();
};
