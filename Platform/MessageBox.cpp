// Message boxes: SDL's modal box on a display (through Platform/SdlBackend.h); standard error (and the headless
// capture) without one.
#include "Platform/SdlBackend.h"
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
    if (Current() == platform::Backend::Sdl) {
        // A hidden owner would keep the box out of sight, so hidden owners are not passed on.
        WindowRecord *r = Find(owner);
        SDL_Window *parent = (r && r->visible) ? r->sdl : nullptr;
        if (Sdl()->ShowMessageBox(type, box.caption, box.text, parent)) {
            return IDOK;
        }
    }
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    return IDOK;
}
