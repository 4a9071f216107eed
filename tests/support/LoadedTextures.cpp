/*
 * Writes images as DDS files and takes them through the engine's own loading into the global
 * texture registry. Load notes a slot only once its image exists, and Release empties just the
 * noted slots.
 */
#include "tests/support/LoadedTextures.h"

#include "EngineLib/Graphics/VulkanTexture.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

namespace testing_support {

int32_t LoadedTextures::Load(int32_t slot, const ddswriter::Image &image, const std::string &name) {
    TextureRegistryReady = true;
    // LoadFile is given no slot, so the wanted one is made the only free one.
    TextureFreeSlots = {slot};
    const std::string path = (dir_.Path() / (name + ".dds")).string();
    ddswriter::WriteFile(path, ddswriter::EncodeFile({image}, ddswriter::Compression::DXT5, true));
    CaptureOutput();
    VulkanTexture::LoadFile(path);
    TextureSlots[static_cast<size_t>(slot)].CreateImage();
    TakeCapturedOutput();
    const bool loaded = TextureSlots[static_cast<size_t>(slot)].image != VK_NULL_HANDLE;
    EXPECT_TRUE(loaded) << name;
    if (loaded) {
        slots_.push_back(slot);
    }
    return slot;
}

void LoadedTextures::Release() {
    for (const int32_t slot : slots_) {
        TextureSlots[static_cast<size_t>(slot)].Destroy();
        TextureSlots[static_cast<size_t>(slot)] = VulkanTexture();
    }
    // With nothing loaded the registry is left as it was found.
    if (!slots_.empty()) {
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
    }
    slots_.clear();
}

} // namespace testing_support
