/*
 * Opens the game's window, switches it between borderless and framed form, and turns Windows
 * messages into calls of the static hooks. RegisterWindowClass has to run before Create, which
 * finds the class by its name. Create and ToggleFullscreen both write a new style and then let
 * CoverScreen size and show the window. From then on WndProc passes size, key, character and mouse
 * messages to whichever hooks are set, and a close request also moves the game to its quit state.
 */
#include "EngineLib/Core/Window.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/StateReset.h"

namespace {
// Holds no WS_VISIBLE, so once this style is written the window depends on CoverScreen's
// ShowWindow to be seen.
constexpr DWORD kWindowedStyle = WS_MAXIMIZE | WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE;
constexpr int kSmallIconResource = 101;
} // namespace

HINSTANCE Window::Instance = nullptr;
HWND Window::Handle = nullptr;
std::uint8_t *Window::Token = nullptr;
std::uint8_t Window::Fullscreen = 1;

Window::SizeCallback Window::ResizeHook = Window::NoOp;
Window::SizeCallback Window::SizeHook = nullptr;
Window::KeyCallback Window::KeyHook = nullptr;
Window::CharCallback Window::CharHook = nullptr;
Window::MouseButtonCallback Window::MouseButtonHook = nullptr;
Window::WheelCallback Window::WheelHook = nullptr;

void Window::NoOp(int, int) {}

void Window::Reset() {
    // WM_CLOSE destroys the window but leaves Handle set, hence the IsWindow test. DestroyWindow
    // runs WM_DESTROY before it returns, so the resize hook still gets its (0, 0) call here; the
    // hooks are cleared after that.
    if (Handle != nullptr && IsWindow(Handle)) {
        DestroyWindow(Handle);
    }
    MemoryPool::Free(Token);
    Instance = nullptr;
    Handle = nullptr;
    Token = nullptr;
    Fullscreen = 1;
    ResizeHook = NoOp;
    SizeHook = nullptr;
    KeyHook = nullptr;
    CharHook = nullptr;
    MouseButtonHook = nullptr;
    WheelHook = nullptr;
}

const StateReset kWindowReset(ResetStage::Window, "Window", &Window::Reset);

ATOM Window::RegisterWindowClass(HINSTANCE instance) {
    CallTrace::Note("Window::RegisterWindowClass");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes Windows send the double-click messages that WndProc handles.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_PARENTDC;
    wc.lpfnWndProc = Window::WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(kIdiApplication));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(kIdcArrow));
    wc.hbrBackground = CreateSolidBrush(0);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = L"Window";
    return RegisterClassExW(&wc);
}

std::uint8_t *Window::Create(const char *title, std::uint8_t fullscreen) {
    CallTrace::Note("Window::Create");
    // Taken before the window is made, so a failed creation has to give it back.
    auto *token = static_cast<std::uint8_t *>(MemoryPool::Allocate(1));
    Handle = CreateWindowExA(0, "Window", title, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!Handle) {
        MemoryPool::Free(token);
        return nullptr;
    }
    // The icon comes from the module in Instance, which neither this method nor
    // RegisterWindowClass sets.
    HICON icon = LoadIconW(Instance, MAKEINTRESOURCEW(kSmallIconResource));
    SendMessageW(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ShowWindow(Handle, SW_SHOWDEFAULT);
    Fullscreen = fullscreen;
    DragAcceptFiles(Handle, TRUE);
    SetMenu(Handle, nullptr);
    // Any non-zero argument is stored as exactly 1, because ToggleFullscreen compares with 1: an
    // argument of 5 ends as 1.
    if (fullscreen) {
        SetWindowLongPtrW(Handle, GWL_STYLE, static_cast<LONG_PTR>(kFullscreenStyle));
        Fullscreen = 1;
    } else {
        SetWindowLongPtrW(Handle, GWL_STYLE, static_cast<LONG_PTR>(kWindowedStyle));
        Fullscreen = 0;
    }
    CoverScreen();
    return token;
}

void Window::ToggleFullscreen() {
    CallTrace::Note("Window::ToggleFullscreen");
    if (Fullscreen == 1) {
        SetWindowLongPtrW(Handle, GWL_STYLE, static_cast<LONG_PTR>(kWindowedStyle));
        Fullscreen = 0;
    } else {
        SetWindowLongPtrW(Handle, GWL_STYLE, static_cast<LONG_PTR>(kFullscreenStyle));
        Fullscreen = 1;
    }
    CoverScreen();
}

void Window::CoverScreen() {
    // SWP_NOZORDER makes Windows ignore HWND_TOPMOST, so the window does not become topmost.
    SetWindowPos(Handle, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER);
    ShowWindow(Handle, SW_SHOWMAXIMIZED);
}

HWND Window::GetHandle() {
    return Handle;
}

LRESULT Window::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        if (ResizeHook) {
            ResizeHook(0, 0);
        }
        PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        // The low word is the width and the high word the height: 0x02D00500 gives 1280 by 720.
        // Minimising sends 0 by 0, so both hooks must accept zero.
        int w = LOWORD(static_cast<std::uintptr_t>(lParam));
        int h = HIWORD(static_cast<std::uintptr_t>(lParam));
        if (ResizeHook) {
            ResizeHook(w, h);
        }
        if (SizeHook) {
            SizeHook(w, h);
        }
        return 0;
    }
    // Runs on gaining as well as losing activation, since wParam is not looked at.
    case WM_ACTIVATE:
        // Modifier keys released while the window was in the background are reported released.
        if (KeyHook) {
            KeyHook(0x12, 3);
            KeyHook(0x11, 3);
            KeyHook(0x10, 3);
        }
        return 0;
    case WM_PAINT:
        // The default handling validates the dirty region; without it Windows would keep sending
        // WM_PAINT.
        DefWindowProcW(window, message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        // WM_DESTROY is handled inside this call, so the quit message is already posted when
        // NextState changes.
        DestroyWindow(window);
        GameStateManager::NextState = GS_QUIT;
        return 0;
    case WM_KEYDOWN:
    // System keys stop here too, so Alt+F4 does not reach the default handling that would close
    // the window. Auto-repeat arrives as further presses.
    case WM_SYSKEYDOWN:
        if (KeyHook) {
            KeyHook(static_cast<std::int32_t>(wParam), 2);
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (KeyHook) {
            KeyHook(static_cast<std::int32_t>(wParam), 3);
        }
        return 0;
    case WM_CHAR:
        if (CharHook && wParam >= 1 && wParam <= 0xFFFF) {
            CharHook(static_cast<std::int32_t>(wParam));
        }
        return 0;
    case WM_LBUTTONDOWN:
        BringWindowToTop(window);
        if (MouseButtonHook) {
            MouseButtonHook(1, 2);
        }
        return 0;
    // The second press of a double click comes as this message instead of WM_LBUTTONDOWN, so it is
    // reported as an ordinary press.
    case WM_LBUTTONDBLCLK:
        if (MouseButtonHook) {
            MouseButtonHook(1, 2);
        }
        return 0;
    case WM_LBUTTONUP:
        if (MouseButtonHook) {
            MouseButtonHook(1, 3);
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (MouseButtonHook) {
            MouseButtonHook(2, 2);
        }
        return 0;
    case WM_RBUTTONUP:
        if (MouseButtonHook) {
            MouseButtonHook(2, 3);
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (WheelHook) {
            // The delta is signed and 120 is one notch: -240 gives -2.0, and a fine wheel's 60
            // gives 0.5.
            WheelHook(static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / 120.0);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
