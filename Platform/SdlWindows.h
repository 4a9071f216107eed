#pragma once
#include "Platform/HeadlessWindows.h"

namespace platform::detail {

// SDL2 windows behind the records. A record without an SDL window (another client destroyed it) takes the
// headless path, so the game can still close it in order.
class SdlWindows : public HeadlessWindows {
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

    static SdlWindows &Get();

private:
    HWND lastFocused_ = nullptr; // the window SDL last gave the keyboard to
};

} // namespace platform::detail
