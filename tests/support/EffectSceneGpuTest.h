#pragma once
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"

#include <cstdint>
#include <memory>

namespace testing_support {

// The renderer started offscreen at 320 x 180 for the drawn effects (particles, trails, gauges): a lit scene with a
// camera at (0, 0, -5) looking at the origin, cleared to black, no fog, the shared random engine reset and the frame
// time set. TearDown restores the frame time, drops the scene, waits for the device, calls ReleaseBeforeShutdown,
// shuts the renderer down and gives the settings back.
class EffectSceneGpuTest : public RendererGpuTest {
protected:
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 180;

    explicit EffectSceneGpuTest(float frameTime = 0.1f)
        : RendererGpuTest(true, kWidth, kHeight), frameTime_(frameTime) {}
    void SetUp() override;
    void TearDown() override;
    // What a fixture made on the device and must free while it still runs.
    virtual void ReleaseBeforeShutdown() {}

    // The pixels whose luminance is above the threshold.
    static int LitPixels(const LitImage &image, float threshold);

    std::unique_ptr<LitScene> scene_ = std::make_unique<LitScene>();
    GraphicsSettings savedSettings_;

private:
    float frameTime_;
    float savedDelta_ = 0.0f;
};

} // namespace testing_support
