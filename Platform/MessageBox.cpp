// Message boxes: the backend's modal box (SDL's on a display); standard error (and the headless capture) without
// one.
#include "Platform/WindowBackend.h"
#include "Platform/WindowSystem.h"
#include <cstdio>

using namespace platform::detail;

int MessageBoxA(HWND owner, const char *text, const char *caption, UINT type) {
    State &s = GetState();
    platform::headless::MessageBoxRecord box{owner, text ? text : "", caption ? caption : "Error", type};
    s.boxes.push_back(box);
    if (s.boxObserver) {
        s.boxObserver(box);
    }
    if (ActiveWindows().ShowMessageBox(owner, box.text, box.caption, type)) {
        return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    return IDOK;
}
