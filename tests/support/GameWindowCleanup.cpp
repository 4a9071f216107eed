/*
 * Checks the handle and the token separately, so it also works when the window is already
 * destroyed or was never opened.
 */
#include "tests/support/GameWindowCleanup.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"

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
