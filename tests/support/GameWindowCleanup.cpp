#include "tests/support/GameWindowCleanup.h"

#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/Window.h"

namespace testing_support {

void CloseGameWindow() {
    if (IsWindow(Window::Handle)) {
        DestroyWindow(Window::Handle);
    }
    if (Window::Token) {
        MemoryPool::Free(Window::Token);
    }
    Window::Token = nullptr;
    Window::Handle = nullptr;
    Window::ResizeHook = Window::NoOp;
}

} // namespace testing_support
