#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameObject;
class SpriteRenderer;

namespace testing_support {

// A 64 x 64 offscreen frame (or one of another size) of a grey box lit by a sun, seen by a camera five units away,
// for tests of the HUD and fade sprites drawn over the scene: white sprites whose colour is the sprite's own, drawn
// by the real gather and frame and read back from the camera's image. The renderer's validation messages fail the
// test.
class SpriteOverlayGpuTest : public RendererGpuTest {
protected:
    static constexpr uint32_t kSize = 64;

    SpriteOverlayGpuTest() : SpriteOverlayGpuTest(kSize, kSize) {}
    // A frame of another size.
    SpriteOverlayGpuTest(uint32_t width, uint32_t height) : RendererGpuTest(true, width, height) {}
    void SetUp() override;
    void TearDown() override;
    // The camera, the grey box and the sun the overlays are drawn over; a test of sprites in the world places its
    // own scene instead.
    virtual void PlaceScene();

    // A screen sprite on a new object at the position and scale, with the white texture and the colour; loaded.
    SpriteRenderer *WhiteSprite(const std::string &name, const Color &colour, bool fillScreen,
                                const Vector3D &position = {}, const Vector3D &scale = {1.0f, 1.0f, 1.0f});
    // Gives an object made elsewhere (a prefab copy) to the scene, so that it goes before the renderer does.
    void Keep(GameObject *object);
    // The white texture's slot, for sprites made elsewhere.
    static constexpr int32_t kWhiteSlot = 30;

    static void Frames(int count = 2) { GatherAndDrawFrames(count); }
    LitImage Read() const { return scene_->ReadLitImage(); }
    // Red, green and blue of the image's centre pixel after the last frame.
    std::array<int, 3> Centre() const;
    // How many pixels of the last frame pass the test.
    int CountPixels(const std::function<bool(const std::array<int, 3> &)> &test) const;

    std::unique_ptr<LitScene> scene_ = std::make_unique<LitScene>();

private:
    TempDir dir_;
    GraphicsSettings savedSettings_;
    bool whiteLoaded_ = false;
    std::vector<GameObject *> kept_;
};

} // namespace testing_support
