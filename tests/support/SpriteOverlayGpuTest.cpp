/*
 * Draws white-textured sprites over a small lit scene and reads the frame back to sample or count
 * pixels. SetUp places the scene and loads a generated white texture into one fixed slot, which
 * the sprites from WhiteSprite refer to. TearDown destroys the objects and the scene, waits for
 * the device and then frees the texture, all before the base renderer goes down.
 */
#include "tests/support/SpriteOverlayGpuTest.h"

#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

namespace testing_support {

void SpriteOverlayGpuTest::SetUp() {
    // Saved before the base SetUp, so that changes made there are undone as well.
    savedSettings_ = GraphicsSettings::Live();
    RendererGpuTest::SetUp();
    GraphicsSettings::Live().fogDensity = 0.0f;
    PlaceScene();

    TextureRegistryReady = true;
    // Only this slot is offered as free, so the load has to land there and the sprites can use a
    // constant index.
    TextureFreeSlots = {kWhiteSlot};
    const std::string path = (dir_.Path() / "White.dds").string();
    ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(16, 16, {255, 255, 255, 255})},
                                                     ddswriter::Compression::DXT5, true));
    CaptureOutput();
    VulkanTexture::LoadFile(path);
    TextureSlots[static_cast<size_t>(kWhiteSlot)].CreateImage();
    TakeCapturedOutput();
    // Noted before the assertion, because TearDown also runs after a failed set-up and must know
    // whether there is a texture to free.
    whiteLoaded_ = TextureSlots[static_cast<size_t>(kWhiteSlot)].image != VK_NULL_HANDLE;
    ASSERT_TRUE(whiteLoaded_);
}

void SpriteOverlayGpuTest::PlaceScene() {
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    scene_->Box({0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 0.1f});
    scene_->Sun({30.0f, 20.0f, 0.0f}, 0.35f, false);
}

void SpriteOverlayGpuTest::TearDown() {
    for (GameObject *object : kept_) {
        GameObject::Destroy(object);
    }
    kept_.clear();
    scene_.reset();
    if (VulkanCore::Device != VK_NULL_HANDLE) {
        // Vulkan forbids destroying an image that submitted work still uses, so the device has to
        // be idle before the texture goes.
        vkDeviceWaitIdle(VulkanCore::Device);
    }
    if (whiteLoaded_) {
        TextureSlots[static_cast<size_t>(kWhiteSlot)].Destroy();
        // A new object in its place leaves no old handles in the slot for the next test.
        TextureSlots[static_cast<size_t>(kWhiteSlot)] = VulkanTexture();
    }
    TextureFreeSlots.clear();
    TextureRegistryReady = false;
    RendererGpuTest::TearDown();
    GraphicsSettings::Live() = savedSettings_;
}

SpriteRenderer *SpriteOverlayGpuTest::WhiteSprite(const std::string &name, const Color &colour, bool fillScreen,
                                                  const Vector3D &position, const Vector3D &scale) {
    GameObject *object = scene_->Object(name, position, {}, scale);
    auto *sprite = object->AddComponent<SpriteRenderer>();
    sprite->indexSprite.textureIndex = static_cast<uint32_t>(kWhiteSlot);
    sprite->color = colour;
    sprite->fillScreen = fillScreen;
    sprite->sortingOrder = 10;
    // Texture, colour and order are set before the hook runs.
    sprite->OnLoad();
    return sprite;
}

void SpriteOverlayGpuTest::Keep(GameObject *object) {
    // TearDown destroys each entry, so hand an object over once and do not destroy it in the test.
    kept_.push_back(object);
}

std::array<int, 3> SpriteOverlayGpuTest::Centre() const {
    const LitImage image = Read();
    // Halves are whole numbers: a 200 x 100 image is sampled at (100, 50).
    return image.Colour(static_cast<int>(image.width / 2), static_cast<int>(image.height / 2));
}

int SpriteOverlayGpuTest::CountPixels(const std::function<bool(const std::array<int, 3> &)> &test) const {
    // The image is read back once, so all pixels tested belong to the same read.
    const LitImage image = Read();
    int count = 0;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            count += test(image.Colour(x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace testing_support
