/*
 * Runs the whole game inside the test process on a private X screen and drives it from outside
 * with xdotool. SetUp records the counters and the old DISPLAY, then brings up the content copy,
 * the X server and the SDL backend; StartEngine must follow before a test makes passes or takes
 * screenshots. Input sent by Send arrives through the X server, so the game only sees it in later
 * passes. TearDown undoes these steps while the server is still up, and ExpectCleanStop compares
 * the counters with those SetUp recorded.
 */
#include "tests/support/DesktopGame.h"

#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/Desktop.h"
#include "tests/support/RendererWindow.h"
#include "tools/autoplay/AutoplayRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testing_support {

Pixel DesktopPointer() {
    Pixel p;
    const std::string text = RunAndRead("xdotool getmouselocation");
    // Both numbers must be read; a reply with only one of them, or an empty one, gives (-1, -1)
    // rather than a half-filled pixel.
    if (std::sscanf(text.c_str(), "x:%d y:%d", &p.x, &p.y) != 2) {
        return Pixel{-1, -1};
    }
    return p;
}

Pixel DesktopPixelOf(GameObject *object) {
    EXPECT_NE(object, nullptr) << "no UI object to point at";
    if (object == nullptr) {
        return {0, 0};
    }
    const Vector3D p = object->transform_.GetPosition();
    RECT client{};
    GetClientRect(Window::Handle, &client);
    // Maps -1..+1 onto the client area: on a width of 480, x = 0.5 gives (0.25 + 0.5) * 480 = 360.
    // The y axis is not flipped, so y = -1 is the top row. ClientToScreen then adds the window's
    // place on the desktop.
    POINT at{static_cast<LONG>(std::floor((p.x / 2.0f + 0.5f) * static_cast<float>(client.right))),
             static_cast<LONG>(std::floor((p.y / 2.0f + 0.5f) * static_cast<float>(client.bottom)))};
    ClientToScreen(Window::Handle, &at);
    return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

void DesktopGameTest::SetUp() {
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests force the validation layer";
    errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
    warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
    watchersBefore_ = ObjectRefWatchMap::TotalCount();
    content_.emplace();
    // Copied into a string because setenv below may invalidate the pointer that getenv returned.
    if (const char *display = std::getenv("DISPLAY")) {
        savedDisplay_ = display;
    }
    server_ = std::make_unique<PrivateXServer>(shots_.Path(), kScreenWidth, kScreenHeight);
    ASSERT_FALSE(server_->Display().empty()) << "no X server of the test's own";
    // The game, xdotool and import all reach the test's own screen.
    setenv("DISPLAY", server_->Display().c_str(), 1);
    ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
}

void DesktopGameTest::TearDown() {
    // Keys are let go first, while DISPLAY still names the test's server and that server still
    // runs. The game stops next, before its content folder and its screen are taken away. The exit
    // status is ignored so that a failed release does not cut the cleanup short.
    for (const std::string &release : held_) {
        RunCommand("xdotool " + release + " > /dev/null 2>&1");
    }
    held_.clear();
    if (started_) {
        StopGame();
    }
    content_.reset();
    server_.reset();
    if (savedDisplay_) {
        setenv("DISPLAY", savedDisplay_->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

void DesktopGameTest::StartEngine() {
    SystemInitialize(GetModuleHandleW(nullptr), "Lumenwick");
    // Set before the checks below, so that TearDown also stops an engine whose window or focus
    // check failed.
    started_ = true;
    ASSERT_NE(Window::Token, nullptr);
    // Typed keys go to the window with the focus, so a test that sent them earlier could lose
    // them.
    ASSERT_TRUE(PumpUntil([] { return GetFocus() == Window::Handle; }))
        << "the game's window never got the keyboard focus";
}

void DesktopGameTest::StopGame() {
    autoplay::StopGame();
    started_ = false;
}

void DesktopGameTest::Pass() {
    autoplay::RunPass();
}

bool DesktopGameTest::Until(const std::function<bool()> &done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // A request to quit ends the loop early, since no further pass may run once the game is
    // leaving.
    while (std::chrono::steady_clock::now() < end && GameStateManager::NextState != GS_QUIT) {
        Pass();
        if (done()) {
            return true;
        }
    }
    // Covers a limit that was already over and a loop that had already ended, where no pass ran
    // and the condition was not yet asked.
    return done();
}

void DesktopGameTest::Passes(int count) {
    for (int i = 0; i < count && GameStateManager::NextState != GS_QUIT; ++i) {
        Pass();
    }
}

void DesktopGameTest::Send(const std::string &command) {
    ASSERT_EQ(RunCommand("xdotool " + command), 0) << command;
    // What the command holds down and lets go of, word by word ("keydown ctrl", "mouseup 1").
    std::istringstream words(command);
    std::string word;
    std::string what;
    while (words >> word) {
        const bool down = word == "keydown" || word == "mousedown";
        const bool up = word == "keyup" || word == "mouseup";
        // Words that are neither a press nor a release, such as "mousemove" and its coordinates,
        // are skipped one at a time, so several actions may stand in one command.
        if ((down || up) && words >> what) {
            const std::string release = (word.rfind("key", 0) == 0 ? "keyup " : "mouseup ") + what;
            // Erasing first serves both cases: "keyup w" drops its entry, and a second "keydown w"
            // replaces the entry instead of listing "keyup w" twice.
            std::erase(held_, release);
            if (down) {
                held_.push_back(release);
            }
        }
    }
}

void DesktopGameTest::ClickAt(Pixel at) {
    Send("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
    Passes(3);
    Send("mousedown 1");
    Passes(2);
    Send("mouseup 1");
    Passes(2);
}

LitImage DesktopGameTest::Screenshot(const std::string &name, const std::string &keepAs) {
    vkDeviceWaitIdle(VulkanCore::Device);
    return ScreenshotOfDisplay(shots_, name, kScreenWidth, kScreenHeight, keepAs);
}

void DesktopGameTest::ExpectCleanStop(const std::string &output) const {
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    // Compared with the counts from SetUp rather than with zero, because they are totals of the
    // process and earlier tests may have raised them.
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchersBefore_) << "the watch map as it was before the game";
    EXPECT_TRUE(MemoryPool::Pages.empty()) << "the pool's pages went with the game";
}

} // namespace testing_support
