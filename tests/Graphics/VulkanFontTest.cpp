#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tools/font_baker/FontBaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using fontbaker::Glyph;
using testing_support::TempDir;

namespace {

// A glyph of the given size whose pixels count up from start (wrapping at 256).
Glyph MakeGlyph(unsigned char c, float width, float height, float offsetX, float offsetY, float advance,
                uint8_t start = 1) {
    Glyph glyph{c, offsetX, offsetY, width, height, advance, {}};
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < bytes; ++i) {
        glyph.alpha.push_back(static_cast<uint8_t>(start + i));
    }
    return glyph;
}

std::string AsText(const std::vector<uint8_t> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Reads a file's bytes into a fresh font without a device; the messages are captured.
struct ReadResult {
    bool ok = false;
    std::string message;
};

ReadResult Read(VulkanFont &font, const std::vector<uint8_t> &bytes) {
    ReadResult result;
    result.ok = font.ReadGlyphTable(bytes, result.message);
    return result;
}

// The alpha bytes of a glyph picture.
std::vector<uint8_t> AlphaOf(const GlyphImage &image) {
    std::vector<uint8_t> alpha;
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        alpha.push_back(image.rgba[i]);
    }
    return alpha;
}

} // namespace

// The reader over files the baker writes: metrics in the Part's order, pixels as alpha of white texels, pixels
// spread over several lines joined without their line feeds, zero-size glyphs as one texel, and the pixel bytes the
// baker keeps away from line ends.
TEST(VulkanFontReader, ReadsBakedTablesIntoMetricsAndGlyphPictures) {
    struct Case {
        const char *name;
        std::vector<Glyph> glyphs;
        size_t pixelsPerLine;
    };
    const std::vector<Case> cases = {
        {"three glyphs, one line each",
         {MakeGlyph('A', 3, 2, 1, 7, 4), MakeGlyph(' ', 0, 0, 0, 0, 3), MakeGlyph('~', 2, 2, -1, 2.5f, 5.5f, 200)},
         0},
        {"pixels over three lines", {MakeGlyph('B', 3, 3, 0, 3, 4), MakeGlyph('C', 1, 1, 0, 1, 2)}, 3},
        {"pixels over uneven lines", {MakeGlyph('D', 4, 2, 0, 2, 5)}, 3},
        {"a zero-width glyph with a height", {MakeGlyph('E', 0, 5, 0, 0, 2), MakeGlyph('F', 2, 1, 0, 1, 3)}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanFont font;
        const ReadResult result = Read(font, fontbaker::EncodeFont(c.glyphs, c.pixelsPerLine));
        ASSERT_TRUE(result.ok) << result.message;
        for (const Glyph &glyph : c.glyphs) {
            SCOPED_TRACE(glyph.character);
            const size_t g = glyph.character - 32;
            const GlyphMetrics &metrics = font.glyphs[g];
            EXPECT_FLOAT_EQ(metrics.width, glyph.width);
            EXPECT_FLOAT_EQ(metrics.height, glyph.height);
            EXPECT_FLOAT_EQ(metrics.offsetX, glyph.offsetX);
            EXPECT_FLOAT_EQ(metrics.offsetY, glyph.offsetY);
            EXPECT_FLOAT_EQ(metrics.advance, glyph.advance);
            const GlyphImage &image = font.glyphImages[g];
            if (glyph.alpha.empty()) {
                EXPECT_EQ(image.width, 1u);
                EXPECT_EQ(image.height, 1u);
                EXPECT_EQ(image.rgba, (std::vector<uint8_t>{48, 0, 0, 255}));
                continue;
            }
            EXPECT_EQ(image.width, static_cast<uint32_t>(glyph.width));
            EXPECT_EQ(image.height, static_cast<uint32_t>(glyph.height));
            EXPECT_EQ(AlphaOf(image), glyph.alpha);
            for (size_t i = 0; i < image.rgba.size(); i += 4) {
                EXPECT_EQ(image.rgba[i], 255);
                EXPECT_EQ(image.rgba[i + 1], 255);
                EXPECT_EQ(image.rgba[i + 2], 255);
            }
        }
        // A glyph the file does not hold is one texel with zero metrics.
        EXPECT_FLOAT_EQ(font.glyphs['z' - 32].advance, 0.0f);
        EXPECT_EQ(font.glyphImages['z' - 32].width, 1u);
    }
}

TEST(VulkanFontReader, BakerKeepsLineEndsOutOfPixelsAndTheReaderKeepsCarriageReturnsAsPixels) {
    EXPECT_EQ(fontbaker::SafePixel(10), 9);
    EXPECT_EQ(fontbaker::SafePixel(13), 14);
    EXPECT_EQ(fontbaker::SafePixel(0), 0);
    EXPECT_EQ(fontbaker::SafePixel(255), 255);
    const std::vector<uint8_t> bytes = fontbaker::EncodeFont({MakeGlyph('A', 16, 1, 0, 1, 17, 0)});
    const std::string header = fontbaker::HeaderLine(MakeGlyph('A', 16, 1, 0, 1, 17, 0));
    ASSERT_EQ(bytes.size(), header.size() + 1 + 16 + 1);
    for (size_t i = header.size() + 1; i < bytes.size() - 1; ++i) {
        EXPECT_NE(bytes[i], 10);
        EXPECT_NE(bytes[i], 13);
    }

    // A carriage return among the pixels (a file not made by the baker) is a pixel byte, not a line end.
    std::vector<uint8_t> withReturn;
    const std::string text = "A 0 2 3 1 4\n\x01\r\x03\nB 0 1 1 1 2\n\x07\n";
    withReturn.assign(text.begin(), text.end());
    VulkanFont font;
    const ReadResult result = Read(font, withReturn);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(AlphaOf(font.glyphImages['A' - 32]), (std::vector<uint8_t>{1, 13, 3}));
    EXPECT_EQ(AlphaOf(font.glyphImages['B' - 32]), (std::vector<uint8_t>{7}));
}

// Lines that are no header where one is expected are skipped; surplus bytes on a glyph's last pixel line are
// ignored; headers of characters outside 32 to 127 are skipped with their pixels.
TEST(VulkanFontReader, SkipsJunkLinesSurplusPixelsAndCharactersOutsideTheTable) {
    std::string text = "this is no header\n";
    text += "A 1 2 2 1 3\n\x05\x06\x07\x08\n";
    text += "\n";
    text += "\x01 0 1 2 1 9\n\x41\x42\n";          // character 1: skipped with its two pixels
    text += "\xc9 0 1 1 2 9\n\x43\nB 0 0 0 0 0\n"; // character 201: its pixel lines are "C" and "B 0 0 0 0 0"
    text += "B 0 1 1 1 6\n\x09\n";
    VulkanFont font;
    const ReadResult result = Read(font, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(AlphaOf(font.glyphImages['A' - 32]), (std::vector<uint8_t>{5, 6}));
    EXPECT_FLOAT_EQ(font.glyphs['A' - 32].advance, 3.0f);
    EXPECT_FLOAT_EQ(font.glyphs['B' - 32].advance, 6.0f);
    EXPECT_EQ(AlphaOf(font.glyphImages['B' - 32]), (std::vector<uint8_t>{9}));
    // Nothing else was filed: the skipped headers' pixels did not become glyphs.
    for (size_t g = 0; g < VulkanFont::kGlyphCount; ++g) {
        if (g != 'A' - 32 && g != 'B' - 32) {
            EXPECT_FLOAT_EQ(font.glyphs[g].advance, 0.0f) << g;
        }
    }
}

// A glyph block cut short by the end of the file, or sizes no glyph can have, end the read with the reason.
TEST(VulkanFontReader, RefusesTruncatedBlocksAndAbsurdSizes) {
    const std::vector<uint8_t> whole = fontbaker::EncodeFont({MakeGlyph('A', 4, 4, 0, 4, 5)});
    struct Case {
        const char *name;
        std::string text;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"cut inside the pixels", AsText(whole).substr(0, whole.size() - 6), "end after 11 of 16 bytes"},
        {"cut after the header", AsText(whole).substr(0, whole.size() - 17), "end after 0 of 16 bytes"},
        {"a skipped character cut short", "\x02 0 0 3 3 1\n\x01\x02", "end after 2 of 9 bytes"},
        {"a huge width", "A 0 0 1e30 2 1\n", "size outside 0 to 256"},
        {"a width just over the limit", "A 0 0 257 1 1\n", "size outside 0 to 256"},
        {"a negative height", "A 0 0 2 -3 1\n\x01\x01\n", "size outside 0 to 256"},
        {"not a number", "A 0 0 nan 2 1\n", "not finite"},
        {"an infinite advance", "A 0 0 1 1 inf\n\x01\n", "not finite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanFont font;
        const ReadResult result = Read(font, std::vector<uint8_t>(c.text.begin(), c.text.end()));
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
    }
    // The largest accepted glyph still reads.
    VulkanFont font;
    const ReadResult largest = Read(font, fontbaker::EncodeFont({MakeGlyph('W', 256, 2, 0, 2, 260)}));
    EXPECT_TRUE(largest.ok) << largest.message;
    EXPECT_EQ(font.glyphImages['W' - 32].width, 256u);
}

// Load: path rules, slot and name on success, no slot for a damaged file.
TEST(VulkanFontReader, LoadSetsSlotUidAndNameOnlyForAReadableTable) {
    TempDir dir;
    const std::string good =
        dir.Write("Fonts/Small.cft", AsText(fontbaker::EncodeFont({MakeGlyph('A', 2, 2, 0, 2, 3)}))).string();
    const std::string damaged = dir.Write("Fonts/Cut.cft", "A 0 2 2 2 3\n\x01").string();
    struct Case {
        const char *name;
        std::string path;
        const char *message;
        int32_t slot;
    };
    const std::vector<Case> cases = {
        {"no .cft in the path", (dir.Path() / "Fonts/Small.txt").string(), "Invalid path to font\n", -1},
        {"a missing file", (dir.Path() / "Fonts/Missing.cft").string(), "Font does not exist: ", -1},
        {"an empty file", dir.Write("Fonts/Empty.cft", "").string(), "is damaged: it holds no glyph", -1},
        {"a damaged file", damaged, "is damaged: the pixels of glyph 'A' end after 1 of 4 bytes", -1},
        {"a good file", good, "", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanFont font;
        testing_support::CaptureOutput();
        font.Load(3, c.path);
        const std::string output = testing_support::TakeCapturedOutput();
        EXPECT_EQ(font.slotIndex, c.slot);
        if (*c.message == '\0') {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
        }
        if (c.slot >= 0) {
            EXPECT_EQ(font.uid_, 3u);
            EXPECT_EQ(font.filePath, good);
            EXPECT_EQ(font.GetName(), "Small");
            EXPECT_FLOAT_EQ(font.glyphs['A' - 32].advance, 3.0f);
        } else {
            EXPECT_FLOAT_EQ(font.glyphs['A' - 32].advance, 0.0f);
        }
    }
}

namespace {

// A font with known metrics for the layout: 'A' (offsets 1, 10; 8 x 12; advance 10), 'B' (offsets 2, 9; 6 x 9;
// advance 7), space (advance 4).
VulkanFont LayoutFont() {
    VulkanFont font;
    std::string message;
    const bool ok =
        font.ReadGlyphTable(fontbaker::EncodeFont({MakeGlyph('A', 8, 12, 1, 10, 10), MakeGlyph('B', 6, 9, 2, 9, 7),
                                                   MakeGlyph(' ', 0, 0, 0, 0, 4)}),
                            message);
    EXPECT_TRUE(ok) << message;
    return font;
}

TextDrawRequest Request(const std::string &text, float size = 64.0f, float lineSpacing = 50.0f) {
    TextDrawRequest request;
    request.text = text;
    request.fontSize = size;
    request.lineSpacing = lineSpacing;
    request.colour = Color(0.25f, 0.5f, 0.75f, 1.0f);
    request.transform[12] = 0.5f;
    request.isScreenSpace = 1;
    request.isEmissive = 1;
    return request;
}

} // namespace

// Quad corners, uvs, glyph numbers and colours of a short text; the pen moves by the advance, a line feed or
// carriage return starts a new line, spaces only move the pen.
TEST(VulkanFontLayout, BuildTextPlacesQuadsByTheMetricsAndTheTextSize) {
    const float s = 64.0f;
    const float h = s / 6400.0f;
    const float v = s / 3600.0f;
    struct Quad {
        unsigned char c;
        float penX;
        float penY;
    };
    struct Case {
        const char *text;
        std::vector<Quad> quads;
    };
    const float line = 50.0f * v;
    const std::vector<Case> cases = {
        {"AB", {{'A', 0, 0}, {'B', 10 * h, 0}}},       {"A B", {{'A', 0, 0}, {'B', 14 * h, 0}}},
        {"A\nB", {{'A', 0, 0}, {'B', 0, line}}},       {"A\rB", {{'A', 0, 0}, {'B', 0, line}}},
        {"A\n\nB", {{'A', 0, 0}, {'B', 0, 2 * line}}}, {"B\tA\xe9", {{'B', 0, 0}, {'A', 7 * h, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        VulkanFont font = LayoutFont();
        const TextDrawRequest request = Request(c.text, s);
        ASSERT_EQ(font.BuildText(request), 0);
        ASSERT_EQ(font.vertexCount, 4 * c.quads.size());
        ASSERT_EQ(font.indexCount, 6 * c.quads.size());
        for (uint32_t q = 0; q < c.quads.size(); ++q) {
            const GlyphMetrics &g = font.glyphs[c.quads[q].c - 32];
            const float left = g.offsetX * h + c.quads[q].penX;
            const float right = (g.width + g.offsetX) * h + c.quads[q].penX;
            const float top = c.quads[q].penY - g.offsetY * v;
            const float bottom = c.quads[q].penY - (g.offsetY - g.height) * v;
            const float expected[4][4] = {
                {left, top, 0, 0}, {left, bottom, 0, 1}, {right, top, 1, 0}, {right, bottom, 1, 1}};
            for (uint32_t k = 0; k < 4; ++k) {
                const Vertex &vertex = font.vertices[4 * q + k];
                EXPECT_NEAR(vertex.position[0], expected[k][0], 1e-6f) << q << "/" << k;
                EXPECT_NEAR(vertex.position[1], expected[k][1], 1e-6f) << q << "/" << k;
                EXPECT_EQ(vertex.position[2], 0.0f);
                EXPECT_EQ(vertex.uv[0], expected[k][2]);
                EXPECT_EQ(vertex.uv[1], expected[k][3]);
                EXPECT_EQ(vertex.normal[0], static_cast<float>(c.quads[q].c - 32));
                EXPECT_EQ(vertex.colour[1], 0.5f);
                EXPECT_EQ(vertex.colour[2], 0.75f);
            }
            const uint32_t n = 4 * q;
            const std::vector<uint32_t> quad(font.indices.begin() + 6 * q, font.indices.begin() + 6 * q + 6);
            EXPECT_EQ(quad, (std::vector<uint32_t>{n, n + 3, n + 1, n, n + 2, n + 3}));
        }
        ASSERT_EQ(font.drawList.size(), 1u);
        const TextDrawRecord &record = font.drawList[0];
        EXPECT_EQ(record.firstIndex, 0u);
        EXPECT_EQ(record.indexCount, 6 * c.quads.size());
        EXPECT_EQ(record.transform[12], 0.5f);
        EXPECT_EQ(record.isScreenSpace, 1);
        EXPECT_EQ(record.isEmissive, 1);
        EXPECT_EQ(record.isBillboard, 0);
        EXPECT_EQ(record.drawPending, 1);
    }
}

TEST(VulkanFontLayout, TextsFollowEachOtherAndSpacesOnlyAddAnEmptyRecord) {
    VulkanFont font = LayoutFont();
    EXPECT_EQ(font.BuildText(Request("AB")), 0);
    EXPECT_EQ(font.BuildText(Request("   ")), 1);
    EXPECT_EQ(font.BuildText(Request("B")), 2);
    ASSERT_EQ(font.drawList.size(), 3u);
    EXPECT_EQ(font.drawList[1].firstIndex, 12u);
    EXPECT_EQ(font.drawList[1].indexCount, 0u);
    EXPECT_EQ(font.drawList[2].firstIndex, 12u);
    EXPECT_EQ(font.drawList[2].indexCount, 6u);
    EXPECT_EQ(font.vertexCount, 12u);
    // The second text's quad starts at the pen's origin again.
    EXPECT_NEAR(font.vertices[8].position[0], 2 * 64.0f / 6400.0f, 1e-6f);
}

// The index array fills first: with 1364 glyphs drawn a one-character text still fits (8190 indices), the next
// text of any length but zero is refused whole, and every byte counts, spaces and skipped ones too.
TEST(VulkanFontLayout, BuildTextAcceptsTheLastTextThatFitsAndRefusesTheNext) {
    VulkanFont font = LayoutFont();
    ASSERT_EQ(font.BuildText(Request(std::string(1364, 'A'))), 0);
    ASSERT_EQ(font.indexCount, 8184u);
    ASSERT_EQ(font.vertexCount, 5456u);
    EXPECT_EQ(font.BuildText(Request("B")), 1);
    EXPECT_EQ(font.indexCount, 8190u);
    for (const char *refused : {"A", " ", "\n", "\xe9"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(refused)));
        EXPECT_EQ(font.BuildText(Request(refused)), -1);
        EXPECT_EQ(font.indexCount, 8190u);
        EXPECT_EQ(font.vertexCount, 5460u);
        EXPECT_EQ(font.drawList.size(), 2u);
    }

    // A text just too long for an empty font is refused, one character shorter it fits.
    VulkanFont fresh = LayoutFont();
    EXPECT_EQ(fresh.BuildText(Request(std::string(1366, ' '))), -1);
    EXPECT_EQ(fresh.BuildText(Request(std::string(1365, ' '))), 0);
}

// The frame cycle without a device: the upload moves the built texts to the image's list only for fonts whose
// buffers are mapped; the reset empties that list and the counts; a discarded frame drops the built texts.
TEST(VulkanFontLayout, ResetAndDiscardEmptyTheFrameOfLoadedFonts) {
    VulkanFont &font = FontSlots[4];
    font = LayoutFont();
    font.slotIndex = 4;
    font.frameDrawLists.resize(4);
    font.frameDrawLists[2].push_back(TextDrawRecord{});
    font.frameDrawLists[3].push_back(TextDrawRecord{});
    ASSERT_EQ(font.BuildText(Request("AB")), 0);
    VulkanFont::ResetFrame(2);
    EXPECT_TRUE(font.frameDrawLists[2].empty());
    EXPECT_EQ(font.frameDrawLists[3].size(), 1u);
    EXPECT_EQ(font.vertexCount, 0u);
    EXPECT_EQ(font.indexCount, 0u);
    // The built record stays for the upload of the frame that draws it.
    EXPECT_EQ(font.drawList.size(), 1u);
    VulkanFont::DiscardFrame();
    EXPECT_TRUE(font.drawList.empty());
    font = VulkanFont();
}

// The font list: free and listed lines in any order, slots outside 0 to 15 ignored, fonts loaded at once, a font
// that cannot be read leaving its slot free; the writer's lines read back to the same slots.
TEST(VulkanFontList, ReadsAndWritesTheSixteenSlots) {
    TempDir dir;
    const std::string savedRoot = AssetRoot;
    AssetRoot = dir.Path().string() + "/";
    dir.Write("Fonts/One.cft", AsText(fontbaker::EncodeFont({MakeGlyph('A', 2, 2, 0, 2, 3)})));
    dir.Write("Fonts/Two.cft", AsText(fontbaker::EncodeFont({MakeGlyph('A', 1, 1, 0, 1, 9)})));
    const std::string list = "2 : $(PROJECT)Fonts/Two.cft\r\n"
                             "0 : 0\r\n"
                             "1 : $(PROJECT)Fonts/One.cft\r\n"
                             "3 : 7\r\n"
                             "4 : $(PROJECT)Fonts/Missing.cft\r\n"
                             "16 : 0\r\n"
                             "-1 : $(PROJECT)Fonts/One.cft\r\n"
                             "5 : C:/elsewhere/Three.cft\r\n"
                             "junk\r\n";
    dir.Write("MegaFont.mgf", list);

    testing_support::CaptureOutput();
    EXPECT_TRUE(VulkanFont::LoadMegaFont((dir.Path() / "MegaFont.mgf").string()));
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_NE(output.find("Font does not exist: " + AssetRoot + "Fonts/Missing.cft\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Mega font slot 16 outside 0 to 15 ignored"), std::string::npos) << output;
    EXPECT_NE(output.find("Mega font slot -1 outside 0 to 15 ignored"), std::string::npos) << output;
    EXPECT_EQ(FontSlots[1].slotIndex, 1);
    EXPECT_FLOAT_EQ(FontSlots[1].glyphs['A' - 32].advance, 3.0f);
    EXPECT_EQ(FontSlots[2].slotIndex, 2);
    EXPECT_FLOAT_EQ(FontSlots[2].glyphs['A' - 32].advance, 9.0f);
    EXPECT_EQ(FontSlots[4].slotIndex, -1);
    EXPECT_EQ(FontSlots[5].slotIndex, -1);
    // The missing font keeps its slot out of the free queue, so that the list keeps its entry.
    EXPECT_EQ(FontFreeSlots, (std::deque<int32_t>{0, 3}));
    EXPECT_EQ(MegaFontPath, (dir.Path() / "MegaFont.mgf").string());

    // Written back without the extension in the name: the extension is appended, every slot has its line, a line
    // read for a slot that still holds what it gave stays as it was (also the one whose font is missing), and the
    // lines the reader could not take follow the slots.
    VulkanFont::SaveMegaFont((dir.Path() / "Saved").string());
    std::string expected = "0 : 0\r\n"
                           "1 : $(PROJECT)Fonts/One.cft\r\n"
                           "2 : $(PROJECT)Fonts/Two.cft\r\n"
                           "3 : 7\r\n"
                           "4 : $(PROJECT)Fonts/Missing.cft\r\n"
                           "5 : C:/elsewhere/Three.cft\r\n";
    for (int slot = 6; slot < 16; ++slot) {
        expected += std::to_string(slot) + " : 0\r\n";
    }
    expected += "16 : 0\r\n-1 : $(PROJECT)Fonts/One.cft\r\njunk\r\n";
    EXPECT_EQ(dir.Read("Saved.mgf"), expected);

    for (VulkanFont &font : FontSlots) {
        font = VulkanFont();
    }
    FontFreeSlots.clear();
    testing_support::CaptureOutput();
    EXPECT_TRUE(VulkanFont::LoadMegaFont((dir.Path() / "Saved.mgf").string()));
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(FontSlots[1].slotIndex, 1);
    EXPECT_EQ(FontSlots[2].slotIndex, 2);
    EXPECT_EQ(FontFreeSlots.size(), 12u);

    for (VulkanFont &font : FontSlots) {
        font = VulkanFont();
    }
    FontFreeSlots.clear();
    MegaFontPath.clear();
    AssetRoot = savedRoot;
}

TEST(VulkanFontList, RefusesAPathWithoutTheExtensionAndAMissingFile) {
    TempDir dir;
    FontFreeSlots = {0, 1, 2};
    struct Case {
        std::string path;
        const char *message;
    };
    for (const Case &c : std::vector<Case>{{(dir.Path() / "MegaFont.txt").string(), "Invalid path to mega font\n"},
                                           {(dir.Path() / "MegaFont.mgf").string(), "Mega font does not exist\n"}}) {
        testing_support::CaptureOutput();
        EXPECT_FALSE(VulkanFont::LoadMegaFont(c.path));
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.message);
        // The queue set up at start-up stays.
        EXPECT_EQ(FontFreeSlots.size(), 3u);
    }
    FontFreeSlots.clear();
}

// The fonts the build bakes into the staged folder: the list puts DejaVuSans in slot 1 and DejaVuSansMono in
// slot 0, and both read with a picture for every printable character, the space without one.
TEST(StagedFonts, TheBakedFontsAndTheirListRead) {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_NE(stage, nullptr);
    const std::string root = std::string(stage) + "/Assets/";
    EXPECT_EQ(testing_support::ReadFileBytes(root + "MegaFont.mgf"),
              fontbaker::FontList({{0, "Fonts\\DejaVuSansMono.cft"}, {1, "Fonts\\DejaVuSans.cft"}}));
    for (const char *name : {"DejaVuSans", "DejaVuSansMono"}) {
        SCOPED_TRACE(name);
        const std::string bytes = testing_support::ReadFileBytes(root + "Fonts/" + name + ".cft");
        VulkanFont font;
        std::string message;
        ASSERT_TRUE(font.ReadGlyphTable(std::vector<uint8_t>(bytes.begin(), bytes.end()), message)) << message;
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        for (unsigned char c = 33; c < 127; ++c) {
            EXPECT_GT(font.glyphs[c - 32].width, 0.0f) << c;
            EXPECT_GT(font.glyphs[c - 32].advance, 0.0f) << c;
            EXPECT_EQ(font.glyphImages[c - 32].width, static_cast<uint32_t>(font.glyphs[c - 32].width)) << c;
        }
        EXPECT_EQ(font.glyphs[0].width, 0.0f);
        EXPECT_GT(font.glyphs[0].advance, 0.0f);
        // Baked at 32 pixels: capitals stand about 21 pixels above the baseline.
        EXPECT_NEAR(font.glyphs['H' - 32].offsetY, 21.0f, 1.0f);
        EXPECT_NEAR(font.glyphs['H' - 32].height, 21.0f, 1.0f);
    }
    // Monospaced: every printable glyph advances as far.
    const std::string mono = testing_support::ReadFileBytes(root + "Fonts/DejaVuSansMono.cft");
    VulkanFont font;
    std::string message;
    ASSERT_TRUE(font.ReadGlyphTable(std::vector<uint8_t>(mono.begin(), mono.end()), message));
    EXPECT_EQ(font.glyphs['i' - 32].advance, font.glyphs['W' - 32].advance);
}

TEST(FontBaker, RefusesWhatIsNoTrueTypeFont) {
    TempDir dir;
    std::vector<Glyph> glyphs;
    std::string error;
    EXPECT_FALSE(fontbaker::BakeTrueType((dir.Path() / "Missing.ttf").string(), 32.0f, glyphs, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    const std::string text = dir.Write("Text.ttf", "not a font at all").string();
    EXPECT_FALSE(fontbaker::BakeTrueType(text, 32.0f, glyphs, error));
    EXPECT_NE(error.find("is no TrueType font"), std::string::npos) << error;
}
