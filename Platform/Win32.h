/*
 * Declares a Win32-style interface with fixed-width integers, so that message packing and
 * structure fields do not depend on the size of the compiler's own long. A program registers a
 * class, creates a window from it, and then loops over PeekMessageA, TranslateMessage and
 * DispatchMessageA, which carries each window message to the procedure of that class. Keyboard,
 * focus and cursor calls answer beside the queue. Failures show in the return value, and many of
 * them also leave a code for GetLastError.
 */
#pragma once
#include <cstdint>

// The desktop window, message and keyboard calls the engine is written against, implemented here over SDL2 (when a
// display is available) or over a headless backend that keeps windows, input and message boxes in memory.
// Only what the engine uses is declared. Numbers (message ids, styles, virtual-key codes) are the usual ones.

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque: a handle that no longer names a live object is simply refused by every call.
struct HWND__;
using HWND = HWND__ *;
// These tag structs are never defined here: each one only gives its handle a pointer type of its
// own, so that passing a menu where an icon is expected does not compile. HCURSOR is the same type
// as HICON, so those two are not told apart.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;
struct HICON__;
using HICON = HICON__ *;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__ *;
struct HMENU__;
using HMENU = HMENU__ *;
struct HACCEL__;
using HACCEL = HACCEL__ *;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Signed, because a point left of or above the origin is valid. Whether it is in screen or client
// coordinates depends on the call.
struct POINT {
    LONG x;
    LONG y;
};

// right and bottom lie one past the last pixel, so the width is right - left: {200, 112, 1400,
// 787} is 1200 x 675.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// One entry of the queue. time and pt are filled in when the message is queued, not when it is
// read. A null hwnd marks a message for no window, which DispatchMessageA drops, so the loop has
// to look at such messages itself.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// RegisterClassExW reads style, lpfnWndProc and lpszClassName, and refuses a null name or
// procedure. The other fields, cbSize included, have no effect.
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t *lpszMenuName;
    const wchar_t *lpszClassName;
    HICON hIconSm;
};

// The result is unsigned; a coordinate packed with MAKELPARAM needs a cast to SHORT to get its
// sign back.
constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// The upper word is signed: 0xFF88 there means -120, one notch backwards, where HIWORD alone would
// give 65416.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<SHORT>(HIWORD(w));
}
// Both halves are cut to 16 bits before they are joined, so that a negative lo cannot spill ones
// into hi: lo = -1 and hi = 2 give 0x0002FFFF.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<DWORD>(lo) & 0xFFFF) | ((static_cast<DWORD>(hi) & 0xFFFF) << 16));
}
// Carries a resource number in a pointer, low 16 bits only. The result must never be dereferenced;
// LoadIconW and LoadCursorW compare its numeric value.
inline const wchar_t *MAKEINTRESOURCEW(int id) {
    return reinterpret_cast<const wchar_t *>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline const char *MAKEINTRESOURCEA(int id) {
    return reinterpret_cast<const char *>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}

// Messages.
constexpr UINT WM_NULL = 0x0000;
// Sent by CreateWindowExA before it returns, so the procedure sees the handle before the caller
// does. lParam is 0 here, with no creation data behind it.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Has no window and carries the exit code in wParam. PeekMessageA returns TRUE for it as for any
// other message, so the loop must compare the id to end.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// wParam holds one UTF-16 unit; a character above U+FFFF comes as two messages in a row.
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// Takes the place of WM_KEYDOWN while Alt is held, and for Alt and F10 themselves.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Both side buttons share these ids; the upper word of wParam says which one, as XBUTTON1 or
// XBUTTON2.
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_DROPFILES = 0x0233;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr int WHEEL_DELTA = 120;
constexpr WORD XBUTTON1 = 0x0001;
constexpr WORD XBUTTON2 = 0x0002;

// Window and class styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
// Not kept in the stored style: GetWindowLongPtrW adds it from the window's current visibility.
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, so a test for a caption must compare (style & WS_CAPTION) with WS_CAPTION, not with
// zero.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The bits add up to 0x00CF0000; WS_OVERLAPPED is 0 and adds nothing.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_PARENTDC = 0x0080;

// The lowest int, out of the range of real coordinates. CreateWindowExA replaces it with a value
// derived from the screen size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
// The one index that the window-long calls accept.
constexpr int GWL_STYLE = -16;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// Same value as SW_SHOWMAXIMIZED, so a switch can name only one of the two.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// The flags switch parts of the call off: with none set, SetWindowPos applies both the position
// and the size.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
inline const HWND HWND_TOP = nullptr;
// A reinterpret_cast is not a constant expression, hence inline const where the numbers around it
// are constexpr.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr int kIdiApplication = 32512; // IDI_APPLICATION
// Equal to the icon's number, so LoadCursorW adds 1 to keep the two handles apart.
constexpr int kIdcArrow = 32512;       // IDC_ARROW

// Leaves the message queued, so the next call with the same filter finds it again.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr int IDOK = 1;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;

// Virtual-key codes: the index of a key in the 256-byte keyboard state.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
// The generic codes of Shift, Control and Alt read as down while either side is down; the codes
// from VK_LSHIFT on tell the sides apart.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The keypad digits follow in order: digit n is VK_NUMPAD0 + n, up to 0x69.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
// The function keys run without a gap: Fn is VK_F1 + n - 1, so F24 is 0x70 + 23 = 0x87.
constexpr int VK_F13 = 0x7C;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

// Module, class and window.
HINSTANCE GetModuleHandleW(const wchar_t *moduleName);
ATOM RegisterClassExW(const WNDCLASSEXW *windowClass);
HWND CreateWindowExA(DWORD exStyle, const char *className, const char *title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void *param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL SetMenu(HWND window, HMENU menu);
BOOL BringWindowToTop(HWND window);
BOOL GetClientRect(HWND window, RECT *rect);
int GetSystemMetrics(int index);
HICON LoadIconW(HINSTANCE instance, const wchar_t *name);
HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t *name);
HBRUSH CreateSolidBrush(COLORREF color);
// A successful call does not reset the code, so it means something only right after a call that
// reported failure.
DWORD GetLastError();

// Messages. Window messages are queued by the backend as input arrives and handed out by PeekMessageA; messages a
// call sends (WM_DESTROY from DestroyWindow, WM_SETICON) reach the window procedure at once.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessageA(MSG *msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char *tableName);
int TranslateAcceleratorA(HWND window, HACCEL table, MSG *msg);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageA(const MSG *msg);

// Focus, keyboard and cursor.
HWND GetFocus();
// keyState must have room for 256 bytes.
BOOL GetKeyboardState(BYTE *keyState);
BOOL GetCursorPos(POINT *point);
BOOL ScreenToClient(HWND window, POINT *point);
BOOL ClientToScreen(HWND window, POINT *point);
// Moves the cursor to the point in screen coordinates.
BOOL SetCursorPos(int x, int y);
int MapWindowPoints(HWND from, HWND to, POINT *points, UINT count);
int ShowCursor(BOOL show);

// A modal message box; with no display the text goes to standard error. A null caption shows "Error".
int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type);

// Files dropped onto the window are accepted and ignored.
void DragAcceptFiles(HWND window, BOOL accept);
