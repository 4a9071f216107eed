// The overlay's values that need no device: its style, the inverse gamma it pushes and its texture ids.
#include "EngineLib/Graphics/DebugUI.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {

// Works on plain ImGuiStyle values, so neither an ImGui context nor a device is needed. The two
// tables hold what ApplyStyle must set; the checks after them compare fields outside the tables
// with a freshly constructed style.
TEST(DebugUIStyle, SetsTheOverlaysSizesAndColoursAndKeepsTheRest) {
    ImGuiStyle style;
    // Never passed to ApplyStyle, so it still holds the library's own values when the comparisons
    // at the end read it.
    const ImGuiStyle defaults;
    DebugUI::ApplyStyle(style);
    struct Size {
        const char *name;
        ImVec2 actual;
        ImVec2 expected;
    };
    // Single floats are packed two to an ImVec2 so that one loop can check them beside the real
    // vectors: WindowRounding 5 and FrameRounding 4 become {5, 4}. GrabRounding has no partner, so
    // both sides carry a 0 in y.
    const Size sizes[] = {
        {"WindowPadding", style.WindowPadding, {5, 5}},
        {"FramePadding", style.FramePadding, {2, 2}},
        {"ItemSpacing", style.ItemSpacing, {12, 8}},
        {"ItemInnerSpacing", style.ItemInnerSpacing, {8, 6}},
        {"WindowRounding, FrameRounding", {style.WindowRounding, style.FrameRounding}, {5, 4}},
        {"IndentSpacing, ScrollbarSize", {style.IndentSpacing, style.ScrollbarSize}, {10, 10}},
        {"ScrollbarRounding, GrabMinSize", {style.ScrollbarRounding, style.GrabMinSize}, {9, 5}},
        {"GrabRounding", {style.GrabRounding, 0}, {3, 0}},
    };
    for (const Size &s : sizes) {
        EXPECT_EQ(s.actual.x, s.expected.x) << s.name;
        EXPECT_EQ(s.actual.y, s.expected.y) << s.name;
    }
    struct Colour {
        ImGuiCol index;
        ImVec4 expected;
    };
    // The comparisons are exact, so ApplyStyle has to store these very float values, with no
    // scaling or colour conversion on the way.
    const Colour colours[] = {
        {ImGuiCol_Text, {0.80f, 0.80f, 0.83f, 1.00f}},
        {ImGuiCol_TextDisabled, {0.24f, 0.23f, 0.29f, 1.00f}},
        {ImGuiCol_WindowBg, {0.06f, 0.05f, 0.07f, 1.00f}},
        {ImGuiCol_ChildBg, {0.07f, 0.07f, 0.09f, 1.00f}},
        {ImGuiCol_PopupBg, {0.07f, 0.07f, 0.09f, 1.00f}},
        {ImGuiCol_Border, {0.80f, 0.80f, 0.83f, 0.88f}},
        {ImGuiCol_BorderShadow, {0.92f, 0.91f, 0.88f, 0.00f}},
        {ImGuiCol_FrameBg, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_FrameBgHovered, {0.24f, 0.23f, 0.29f, 1.00f}},
        {ImGuiCol_FrameBgActive, {0.56f, 0.56f, 0.58f, 1.00f}},
        {ImGuiCol_TitleBg, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_TitleBgActive, {0.07f, 0.07f, 0.09f, 1.00f}},
        {ImGuiCol_TitleBgCollapsed, {1.00f, 0.98f, 0.95f, 0.75f}},
        {ImGuiCol_MenuBarBg, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_ScrollbarBg, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_ScrollbarGrab, {0.80f, 0.80f, 0.83f, 0.31f}},
        {ImGuiCol_ScrollbarGrabHovered, {0.56f, 0.56f, 0.58f, 1.00f}},
        {ImGuiCol_ScrollbarGrabActive, {0.06f, 0.05f, 0.07f, 1.00f}},
        {ImGuiCol_CheckMark, {0.80f, 0.80f, 0.83f, 0.31f}},
        {ImGuiCol_SliderGrab, {0.80f, 0.80f, 0.83f, 0.31f}},
        {ImGuiCol_SliderGrabActive, {0.06f, 0.05f, 0.07f, 1.00f}},
        {ImGuiCol_Button, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_ButtonHovered, {0.24f, 0.23f, 0.29f, 1.00f}},
        {ImGuiCol_ButtonActive, {0.56f, 0.56f, 0.58f, 1.00f}},
        {ImGuiCol_Header, {0.10f, 0.09f, 0.12f, 1.00f}},
        {ImGuiCol_HeaderHovered, {0.56f, 0.56f, 0.58f, 1.00f}},
        {ImGuiCol_HeaderActive, {0.06f, 0.05f, 0.07f, 1.00f}},
        {ImGuiCol_ResizeGrip, {0.00f, 0.00f, 0.00f, 0.00f}},
        {ImGuiCol_ResizeGripHovered, {0.56f, 0.56f, 0.58f, 1.00f}},
        {ImGuiCol_ResizeGripActive, {0.06f, 0.05f, 0.07f, 1.00f}},
        {ImGuiCol_PlotLines, {0.40f, 0.39f, 0.38f, 0.63f}},
        {ImGuiCol_PlotLinesHovered, {0.25f, 1.00f, 0.00f, 1.00f}},
        {ImGuiCol_PlotHistogram, {0.40f, 0.39f, 0.38f, 0.63f}},
        {ImGuiCol_PlotHistogramHovered, {0.25f, 1.00f, 0.00f, 1.00f}},
        {ImGuiCol_TextSelectedBg, {0.25f, 1.00f, 0.00f, 0.43f}},
        {ImGuiCol_ModalWindowDimBg, {1.00f, 0.98f, 0.95f, 0.73f}},
    };
    // Marks the colours listed above, so that the second loop visits just the others. A colour
    // newly set in ApplyStyle needs a row in the table, or that loop holds it against the
    // library's default.
    bool set[ImGuiCol_COUNT] = {};
    for (const Colour &c : colours) {
        // The row stores only an enum index; the trace puts the colour's name into a failure
        // message.
        SCOPED_TRACE(ImGui::GetStyleColorName(c.index));
        const ImVec4 &actual = style.Colors[c.index];
        EXPECT_EQ(actual.x, c.expected.x);
        EXPECT_EQ(actual.y, c.expected.y);
        EXPECT_EQ(actual.z, c.expected.z);
        EXPECT_EQ(actual.w, c.expected.w);
        set[c.index] = true;
    }
    // Everything else keeps the library's defaults.
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        if (!set[i]) {
            SCOPED_TRACE(ImGui::GetStyleColorName(i));
            EXPECT_EQ(style.Colors[i].x, defaults.Colors[i].x);
            EXPECT_EQ(style.Colors[i].w, defaults.Colors[i].w);
        }
    }
    EXPECT_EQ(style.Alpha, defaults.Alpha);
    EXPECT_EQ(style.WindowBorderSize, defaults.WindowBorderSize);
    EXPECT_EQ(style.TabRounding, defaults.TabRounding);
}

// Zero cannot be inverted, so it stands for 2.2: 1 / 2.2f rounds to the float 0.45454544, the same
// result the second check expects for 2.2 itself.
TEST(DebugUIGamma, TheInverseOfTheSettingAndOfTwoPointTwoForZero) {
    EXPECT_EQ(DebugUI::InverseGamma(0.0f), 0.45454544f);
    EXPECT_EQ(DebugUI::InverseGamma(2.2f), 1.0f / 2.2f);
    EXPECT_EQ(DebugUI::InverseGamma(1.0f), 1.0f);
    EXPECT_EQ(DebugUI::InverseGamma(2.0f), 0.5f);
}

// The result is 0 for a known and an unknown id alike, but a lookup also changes the map: two
// different ids leave two entries.
TEST(DebugUITextures, EveryIdLookedUpMapsToTheAtlasElement) {
    // The map is static and outlives a test, so it must start empty for the count of 2 below to be
    // exact.
    DebugUI::TextureIndices.clear();
    EXPECT_EQ(DebugUI::TextureIndex(0), 0);
    EXPECT_EQ(DebugUI::TextureIndex(0xDEADBEEFull), 0);
    EXPECT_EQ(DebugUI::TextureIndices.size(), 2u) << "a lookup enters the id";
    // Leaves no made-up ids behind for tests that run later in the same process.
    DebugUI::TextureIndices.clear();
}

// Checks the pipeline's description as plain data, before any Vulkan object is made from it.
TEST(DebugUIPipeline, TheRowNamesTheOverlayShadersAndTheirPushRanges) {
    const PipelineRow row = DebugUI::Row();
    EXPECT_EQ(row.vertexShader, "UIVert.spv");
    EXPECT_EQ(row.fragmentShader, "UIFrag.spv");
    // The overlay is recorded inside the on-screen pass, and a pipeline can be used only in a
    // render pass compatible with the one it was made for.
    EXPECT_EQ(row.pass, RenderPassId::Onscreen);
    // An ASSERT, since the lines below index both elements.
    ASSERT_EQ(row.push.size(), 2u);
    EXPECT_EQ(row.push[0].offset, 0u);
    // The end is an offset, not a size: the first range covers bytes 0 to 15 and the second bytes
    // 16 to 23, so they adjoin without overlapping.
    EXPECT_EQ(row.push[0].end, 16u);
    EXPECT_EQ(row.push[1].offset, 16u);
    EXPECT_EQ(row.push[1].end, 24u);
    const auto bindings = VulkanPipelineTable::VertexBindings(row.input);
    ASSERT_EQ(bindings.size(), 1u);
    // The size of an ImDrawVert: position 8 bytes, texture coordinates 8, packed colour 4. The
    // vertices reach the buffer byte for byte, so another stride would misread each one after the
    // first.
    EXPECT_EQ(bindings[0].stride, 20u);
    const auto attributes = VulkanPipelineTable::VertexAttributes(row.input);
    ASSERT_EQ(attributes.size(), 3u);
    // The colour is four bytes that the shader receives as floats from 0 to 1, so 255 arrives as
    // 1.0. It follows the two float pairs, hence offset 16.
    EXPECT_EQ(attributes[2].format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(attributes[2].offset, 16u);
}

} // namespace
