// The texture list ("MegaTexture.mgt"): each input is read as the list into the texture table, whose listed
// slots, free list and load queue are emptied after it. Every slot the read queued or freed must be a listed one.
#include "EngineLib/Graphics/VulkanTexture.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

namespace {

void CheckSlots(const std::deque<int32_t> &slots, const char *what) {
    for (const int32_t slot : slots) {
        if (slot < 0 || slot >= VulkanTexture::kListedSlots) {
            fuzzing::Fail("texture list", std::string(what) + " holds slot " + std::to_string(slot));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string path = fuzzing::WriteInput("MegaTexture.mgt", data, size);
    fuzzing::RunChecked("texture list", [&path] {
        // An empty or unreadable list is refused (and never written back); what it filed must still be sound.
        VulkanTexture::LoadMegaTexture(path);
        CheckSlots(TextureFreeSlots, "the free list");
        CheckSlots(TextureLoadQueue, "the load queue");
        for (int32_t slot = VulkanTexture::kListedSlots; slot < VulkanTexture::kSlotCount; ++slot) {
            if (TextureSlots[static_cast<std::size_t>(slot)].slotIndex != -1) {
                fuzzing::Fail("texture list", "slot " + std::to_string(slot) + " above the listed ones was filed");
            }
        }
        for (int32_t slot = 0; slot < VulkanTexture::kListedSlots; ++slot) {
            VulkanTexture &texture = TextureSlots[static_cast<std::size_t>(slot)];
            if (texture.slotIndex != -1) {
                texture = VulkanTexture();
            }
        }
        TextureFreeSlots.clear();
        TextureLoadQueue.clear();
        TextureLoadTotal = 0;
        TextureLoadDone = 0;
        PendingTextureFiles.clear();
    });
    return 0;
}
