#pragma once
#include "Platform/WindowBackend.h"

namespace platform::detail {

// Windows in memory: a window's frame is what the calls set, size changes and focus moves are queued as the
// messages a desktop would send, and input comes from Platform/Headless.h.
class HeadlessWindows : public WindowBackend {
public:
    void ReadScreenSize() override;
    bool Create(WindowRecord &record, DWORD style) override;
    void Destroy(WindowRecord &record) override;
    void Hide(WindowRecord &record, HWND window) override;
    void Minimize(WindowRecord &record, bool wasMinimized) override;
    void Maximize(WindowRecord &record, HWND window, bool wasMinimized) override;
    void Show(WindowRecord &record, HWND window, bool restored) override;
    void StyleChanged(WindowRecord &record, DWORD style) override;
    void Moved(WindowRecord &record, const RECT &old, int x, int y, int cx, int cy, UINT flags) override;
    void Raise(WindowRecord &record) override;
    void ClientSize(const WindowRecord &record, int &width, int &height) override;
    POINT ClientOrigin(const WindowRecord &record) override;

    void PumpEvents() override;
    HWND Focus() override;
    POINT Cursor() override;
    void WarpCursor(POINT screen) override;
    void CursorCounterChanged(int counter) override;
    bool ShowMessageBox(HWND owner, const std::string &text, const std::string &caption, UINT type) override;

    // The one instance.
    static HeadlessWindows &Get();
};

} // namespace platform::detail
