/*
 * Prepares the global state that drawn effects depend on, such as the frame time, fog and random
 * numbers, around the renderer's own start and shutdown. Objects that use the device are released
 * while it still exists.
 */
#include "tests/support/EffectSceneGpuTest.h"

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"

namespace testing_support {

void EffectSceneGpuTest::SetUp() {
    // Saved before the base class starts and restored after it has shut down, so that its own
    // changes to the settings are undone too.
    savedSettings_ = GraphicsSettings::Live();
    RendererGpuTest::SetUp();
    GraphicsSettings::Live().fogDensity = 0.0f;
    savedDelta_ = DeltaTime;
    DeltaTime = frameTime_;
    RandomEngine::Shared() = RandomEngine();
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void EffectSceneGpuTest::TearDown() {
    DeltaTime = savedDelta_;
    scene_.reset();
    // Frames already submitted may still use what is freed next, hence the wait; there may be no
    // device at all.
    if (VulkanCore::Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(VulkanCore::Device);
    }
    ReleaseBeforeShutdown();
    RendererGpuTest::TearDown();
    GraphicsSettings::Live() = savedSettings_;
}

int EffectSceneGpuTest::LitPixels(const LitImage &image, float threshold) {
    int count = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            count += image.Luminance(static_cast<int>(x), static_cast<int>(y), 0) > threshold ? 1 : 0;
        }
    }
    return count;
}

} // namespace testing_support
