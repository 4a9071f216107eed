#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testing_support {

// A renderer started (headless) under the validation layer. SetUp fails unless the layer is forced on and starts
// the renderer; TearDown shuts it down and fails the test on any validation error or warning since SetUp. A fixture
// that has more to set up before the start, or to release before the shutdown, overrides SetUp / TearDown and calls
// these around its own work.
class RendererGpuTest : public testing::Test {
protected:
    // withPoolPage: the memory pool gets a page before the start, for the editor camera and the tests' objects.
    explicit RendererGpuTest(bool withPoolPage = false) : withPoolPage_(withPoolPage) {}
    // A headless window of that size is made before the start and sized after it, so that the frames (and the
    // camera targets) have that size; TearDown closes it after the shutdown.
    RendererGpuTest(bool withPoolPage, uint32_t windowWidth, uint32_t windowHeight)
        : withPoolPage_(withPoolPage), windowWidth_(windowWidth), windowHeight_(windowHeight) {}

    void SetUp() override;
    void TearDown() override;

    // The renderer's start and shutdown with their output captured; Start fails the test when the start fails.
    static void Start();
    static void Stop();
    // What the last Start printed.
    static const std::string &StartOutput();
    // Shuts the renderer down and starts it again in a headless window (opened unless there is one), for tests that
    // resize it; TearDown closes the window after the shutdown.
    void RestartInHeadlessWindow();
    // Gives the headless window that size and delivers the size change to the renderer.
    static void ResizeHeadlessWindow(uint32_t width, uint32_t height);
    // Draws frames with their output captured; returns it.
    static std::string DrawFrames(int count);
    // The gather and the frame, count times, with their output captured.
    static void GatherAndDrawFrames(int count);
    // The memory pool's first page, made when there is none.
    static void EnsurePoolPage();
    // Fails the test on a validation error or warning since SetUp.
    void ExpectNoValidationMessages() const;

    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;

private:
    void OpenHeadlessWindow();
    void CloseHeadlessWindow();

    bool withPoolPage_;
    uint32_t windowWidth_ = 0;
    uint32_t windowHeight_ = 0;
    bool windowOpen_ = false;
};

} // namespace testing_support
