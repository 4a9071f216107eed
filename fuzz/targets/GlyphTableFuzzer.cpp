// Glyph tables (".cft"): each input is read as a font file into one font without a device. A font the reader
// accepts must hold a picture of the stated size for every glyph and finite metrics no larger than the reader's
// limit, and laying out every byte value with it must stay inside the font's arrays.
#include "EngineLib/Graphics/VulkanFont.h"
#include "fuzz/support/FuzzHarness.h"

#include <cmath>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string path = fuzzing::WriteInput("Input.cft", data, size);
    fuzzing::RunChecked("glyph table", [&path] {
        const auto font = std::make_unique<VulkanFont>();
        font->Load(1, path);
        if (font->slotIndex == -1) {
            return;
        }
        if (font->slotIndex != 1) {
            fuzzing::Fail("glyph table", "the font took slot " + std::to_string(font->slotIndex));
        }
        for (std::size_t g = 0; g < VulkanFont::kGlyphCount; ++g) {
            const GlyphImage &image = font->glyphImages[g];
            const GlyphMetrics &metrics = font->glyphs[g];
            if (image.width == 0 || image.height == 0 || image.width > VulkanFont::kMaxGlyphSide ||
                image.height > VulkanFont::kMaxGlyphSide ||
                image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
                fuzzing::Fail("glyph table", "glyph " + std::to_string(g) + " has a picture of " +
                                                 std::to_string(image.rgba.size()) + " bytes for " +
                                                 std::to_string(image.width) + " x " + std::to_string(image.height));
            }
            for (float value : {metrics.width, metrics.height, metrics.offsetX, metrics.offsetY, metrics.advance}) {
                if (!std::isfinite(value)) {
                    fuzzing::Fail("glyph table", "glyph " + std::to_string(g) + " has a metric that is not finite");
                }
            }
        }
        TextDrawRequest request;
        for (int c = 0; c < 256; ++c) {
            request.text += static_cast<char>(c);
        }
        request.fontSize = 5.0f;
        request.lineSpacing = 50.0f;
        for (int i = 0; i < 40; ++i) {
            font->BuildText(request);
        }
        if (font->vertexCount >= VulkanFont::kMaxVertices || font->indexCount >= VulkanFont::kMaxIndices) {
            fuzzing::Fail("glyph table", "the arrays overflowed");
        }
    });
    return 0;
}
