#pragma once
#include <gtest/gtest.h>

namespace testing_support {

// A window test's start: the SDL backend on the X display, the validation layer forced on, and the game's window
// opened the way start-up opens it (1600 x 900 client area). TearDown shuts the renderer down if a test started it
// and closes the window. A fixture with more to do overrides SetUp / TearDown and calls these around its work.
class GameWindowTest : public testing::Test {
public:
    // Frames through the swap chain, window messages dispatched before each.
    static void PresentFrames(int count);
    // Makes the window a borderless popup of the size and waits for the renderer to hear of the resize.
    static bool ResizeGameWindow(int width, int height);

protected:
    void SetUp() override { OpenGameWindow(); }
    void TearDown() override;

    // Fails the test when there is no display, no forced validation layer or no window of the full width.
    static void OpenGameWindow();
    // Shuts the renderer down, its output captured, when it runs.
    static void StopRenderer();
};

} // namespace testing_support
