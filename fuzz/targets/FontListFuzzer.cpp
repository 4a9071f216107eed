// The font list ("MegaFont.mgf"): each input is read as the list of the raw asset root, whose folder holds one
// small glyph table ("Fonts\Seed.cft"), into the font slots, which are emptied after it. Every slot the read freed
// must be one of the 16, and a slot holding a font must know its own number.
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "fuzz/support/FuzzHarness.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteSeedFont() {
    static bool written = false;
    if (written) {
        return;
    }
    written = true;
    std::filesystem::create_directories(fuzzing::WorkFolder() + "/Fonts");
    std::ofstream out(fuzzing::WorkFolder() + "/Fonts/Seed.cft", std::ios::binary);
    out << "A 0 2 2 2 3\n\x01\x02\x03\x04\n  0 0 0 0 2\nB 1 1 1 1 2\n\x09\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    WriteSeedFont();
    const std::string path = fuzzing::WriteInput("MegaFont.mgf", data, size);
    fuzzing::RunChecked("font list", [&path] {
        // An empty or unreadable list is refused (and never written back); what it filed must still be sound.
        VulkanFont::LoadMegaFont(path);
        for (const int32_t slot : FontFreeSlots) {
            if (slot < 0 || slot >= VulkanFont::kSlotCount) {
                fuzzing::Fail("font list", "the free list holds slot " + std::to_string(slot));
            }
        }
        for (int32_t slot = 0; slot < VulkanFont::kSlotCount; ++slot) {
            VulkanFont &font = FontSlots[static_cast<std::size_t>(slot)];
            if (font.slotIndex != -1 && font.slotIndex != slot) {
                fuzzing::Fail("font list",
                              "slot " + std::to_string(slot) + " holds font " + std::to_string(font.slotIndex));
            }
            if (font.slotIndex != -1) {
                font = VulkanFont();
            }
        }
        FontFreeSlots.clear();
        MegaFontPath.clear();
    });
    return 0;
}
