// The headless backend's windows: everything in memory.
#include "Platform/HeadlessWindows.h"

#include "Platform/WindowSystem.h"

namespace platform::detail {

namespace {

// Posts WM_SIZE from the record's present flags and frame, so a caller has to update the record
// first. The frame counts as the client area, without borders: left 100, right 900, top 50, bottom
// 650 gives 800x600.
void QueueSize(WindowRecord &r) {
    HWND h = ToHandle(r.id);
    if (r.minimized) {
        Post(h, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    } else {
        Post(h, WM_SIZE, r.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(r.frame.right - r.frame.left, r.frame.bottom - r.frame.top));
    }
}

} // namespace

HeadlessWindows &HeadlessWindows::Get() {
    static HeadlessWindows windows;
    return windows;
}

void HeadlessWindows::ReadScreenSize() {}

bool HeadlessWindows::Create(WindowRecord &, DWORD) {
    return true;
}

void HeadlessWindows::Destroy(WindowRecord &) {}

// Hiding a window that does not hold the focus leaves the focus where it is.
void HeadlessWindows::Hide(WindowRecord &, HWND window) {
    if (GetState().focus == window) {
        ChangeFocus(nullptr);
    }
}

// Minimising a window that is already minimised queues no second WM_SIZE.
void HeadlessWindows::Minimize(WindowRecord &record, bool wasMinimized) {
    if (!wasMinimized) {
        QueueSize(record);
    }
}

void HeadlessWindows::Maximize(WindowRecord &record, HWND window, bool) {
    QueueSize(record);
    ChangeFocus(window);
}

// Unlike Maximize, the size message depends on the restored flag, but the focus moves to the
// window either way.
void HeadlessWindows::Show(WindowRecord &record, HWND window, bool restored) {
    if (restored) {
        QueueSize(record);
    }
    ChangeFocus(window);
}

void HeadlessWindows::StyleChanged(WindowRecord &, DWORD) {}

// Compares sizes, not positions, so a pure move queues nothing. A minimised window stays silent
// too, since its client size remains 0x0.
void HeadlessWindows::Moved(WindowRecord &record, const RECT &old, int, int, int, int, UINT) {
    const RECT &now = record.frame;
    if (!record.minimized &&
        (old.right - old.left != now.right - now.left || old.bottom - old.top != now.bottom - now.top)) {
        QueueSize(record);
    }
}

void HeadlessWindows::Raise(WindowRecord &) {}

void HeadlessWindows::ClientSize(const WindowRecord &record, int &width, int &height) {
    width = 0;
    height = 0;
    if (!record.minimized) {
        width = record.frame.right - record.frame.left;
        height = record.frame.bottom - record.frame.top;
    }
}

POINT HeadlessWindows::ClientOrigin(const WindowRecord &record) {
    return POINT{record.frame.left, record.frame.top};
}

void HeadlessWindows::PumpEvents() {}

// The stored handle is looked up first, so a focus whose window has no record any more reads as
// null.
HWND HeadlessWindows::Focus() {
    State &s = GetState();
    return Find(s.focus) ? s.focus : nullptr;
}

POINT HeadlessWindows::Cursor() {
    return GetState().cursor;
}

void HeadlessWindows::WarpCursor(POINT screen) {
    GetState().cursor = screen;
}

void HeadlessWindows::CursorCounterChanged(int) {}

// False tells MessageBoxA that no box was shown, which makes it write the text to standard error.
bool HeadlessWindows::ShowMessageBox(HWND, const std::string &, const std::string &, UINT) {
    return false;
}

} // namespace platform::detail
