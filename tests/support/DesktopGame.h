#pragma once
#include "tests/support/Desktop.h"
#include "tests/support/LitScene.h"
#include "tests/support/StagedCopy.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameObject;

namespace testing_support {

// Where the desktop has the pointer, as xdotool says ("x:240 y:135 screen:0 window:..."); (-1, -1) when it does not.
Pixel DesktopPointer();
// The desktop's pixel where a UI object stands: the UI space runs from -1 to +1 across the game window's client area.
Pixel DesktopPixelOf(GameObject *object);

// The game in this process, in its window on an X screen of the test's own (480 x 270: small, so that the sanitized
// build draws its frames quickly), on the SDL backend through the engine's own start-up, on a copy of the staged
// content (StagedCopy); the desktop sends the keys and the pointer's moves and buttons (xdotool) to the window, which
// has the focus and covers the screen, and `import` reads the screen. SetUp fails the test when the validation layer
// is not forced on, the X server does not come up or the SDL backend cannot open it; TearDown lets go of what the
// test still holds down, stops the game if it still runs, and puts back the folder, the asset root and DISPLAY.
class DesktopGameTest : public testing::Test {
public:
    static constexpr int kScreenWidth = 480;
    static constexpr int kScreenHeight = 270;

protected:
    // Every wait is an upper bound for a slow, shared machine; each moves on as soon as its condition holds.
    explicit DesktopGameTest(std::chrono::seconds wait) : wait_(wait) {}

    void SetUp() override;
    void TearDown() override;

    // The engine's start-up with the game's window, then the keyboard focus on it (the test's game state follows).
    // Fails fatally on the way: call it under ASSERT_NO_FATAL_FAILURE.
    void StartEngine();
    // The game's state freed and unloaded, and the engine's shut-down.
    void StopGame();
    // One pass of the game loop with the state turn it asks for; a fixture that reads the game after every pass
    // puts that here.
    virtual void Pass();
    // Passes until the condition holds (true), or the wait is over or the loop has ended (then the condition's last
    // answer).
    bool Until(const std::function<bool()> &done) { return Until(done, wait_); }
    bool Until(const std::function<bool()> &done, std::chrono::seconds limit);
    // The count of passes, fewer when the loop ends.
    void Passes(int count);

    // xdotool's command to the desktop; fails the test when xdotool does. Keys and buttons it holds down
    // ("keydown w", "mousedown 1") are let go at TearDown when the test has not.
    void Send(const std::string &command);
    // The pointer to the pixel, a few passes to see it there, then a click held for two passes (a press and a
    // release between two polls would never be seen).
    void ClickAt(Pixel at);
    // The whole screen once the frames under way are drawn, through `name`.png in the test's folder; with
    // LUMENWICK_SCREENSHOT_DIR set and `keepAs` given, kept there under that name as well.
    LitImage Screenshot(const std::string &name, const std::string &keepAs = "");
    // After StopGame, on what the game printed: no critical error, no validation message, and the watch map and the
    // pool as they were before the game.
    void ExpectCleanStop(const std::string &output) const;

    // The game's folder: the copy of the stage.
    const std::filesystem::path &Content() const { return content_->Path(); }

    bool started_ = false;

private:
    std::chrono::seconds wait_;
    TempDir shots_;
    std::optional<StagedCopy> content_;
    std::unique_ptr<PrivateXServer> server_;
    std::optional<std::string> savedDisplay_;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
    std::size_t watchersBefore_ = 0;
    std::vector<std::string> held_; // xdotool's commands that let go of what is held down
};

} // namespace testing_support
