#pragma once
#include "Platform/Win32.h"

#include <string>

namespace platform::detail {

struct WindowRecord;

// What a backend does behind the Win32-shaped window, input and message-box calls, once those calls have kept their
// own books (window records, classes, the message queue, key states). The headless backend (Platform/
// HeadlessWindows.cpp) keeps windows in memory and queues the messages a desktop would send; the SDL backend
// (Platform/SdlWindows.cpp) hands the same operations to SDL2, and takes the headless path for a record that has
// no SDL window (one another client destroyed).
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Refreshes the screen size kept in the state.
    virtual void ReadScreenSize() = 0;
    // Makes what stands behind a new record; false when the window system refuses.
    virtual bool Create(WindowRecord &record, DWORD style) = 0;
    virtual void Destroy(WindowRecord &record) = 0;
    // The record's flags are already changed when these are called.
    virtual void Hide(WindowRecord &record, HWND window) = 0;
    virtual void Minimize(WindowRecord &record, bool wasMinimized) = 0;
    virtual void Maximize(WindowRecord &record, HWND window, bool wasMinimized) = 0;
    // Show, show normal or restore; restored is true when a minimised window comes back.
    virtual void Show(WindowRecord &record, HWND window, bool restored) = 0;
    virtual void StyleChanged(WindowRecord &record, DWORD style) = 0;
    // After SetWindowPos changed the record's frame (old is the frame before).
    virtual void Moved(WindowRecord &record, const RECT &old, int x, int y, int cx, int cy, UINT flags) = 0;
    virtual void Raise(WindowRecord &record) = 0;
    // The client size; 0 x 0 while minimised.
    virtual void ClientSize(const WindowRecord &record, int &width, int &height) = 0;
    // Client-area origin in screen coordinates.
    virtual POINT ClientOrigin(const WindowRecord &record) = 0;

    // Turns what the window system reports into queued messages and key states.
    virtual void PumpEvents() = 0;
    virtual HWND Focus() = 0;
    virtual POINT Cursor() = 0;
    // Moves the cursor to the screen point.
    virtual void WarpCursor(POINT screen) = 0;
    virtual void CursorCounterChanged(int counter) = 0;
    // A modal message box; false when the backend has none to show (the text then goes to standard error).
    virtual bool ShowMessageBox(HWND owner, const std::string &text, const std::string &caption, UINT type) = 0;
};

// The window operations of the backend in use.
WindowBackend &ActiveWindows();

} // namespace platform::detail
