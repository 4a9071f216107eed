// The overlay's values that need no device: its style, the inverse gamma it pushes and its texture ids.
#include "EngineLib/Graphics/DebugUI.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {

TEST(DebugUIStyle, SetsTheOverlaysSizesAndColoursAndKeepsTheRest) {
    ImGuiStyle style;
    const ImGuiStyle defaults;
    DebugUI::ApplyStyle(style);
    struct Size {
        const char *name;
        ImVec2 actual;
        ImVec2 expected;
    };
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
    bool set[ImGuiCol_COUNT] = {};
    for (const Colour &c : colours) {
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

TEST(DebugUIGamma, TheInverseOfTheSettingAndOfTwoPointTwoForZero) {
    EXPECT_EQ(DebugUI::InverseGamma(0.0f), 0.45454544f);
    EXPECT_EQ(DebugUI::InverseGamma(2.2f), 1.0f / 2.2f);
    EXPECT_EQ(DebugUI::InverseGamma(1.0f), 1.0f);
    EXPECT_EQ(DebugUI::InverseGamma(2.0f), 0.5f);
}

TEST(DebugUITextures, EveryIdLookedUpMapsToTheAtlasElement) {
    DebugUI::TextureIndices.clear();
    EXPECT_EQ(DebugUI::TextureIndex(0), 0);
    EXPECT_EQ(DebugUI::TextureIndex(0xDEADBEEFull), 0);
    EXPECT_EQ(DebugUI::TextureIndices.size(), 2u) << "a lookup enters the id";
    DebugUI::TextureIndices.clear();
}

// The overlay's row, as the record the overlay builds from it takes it: its shaders and pass, its 20-byte vertex,
// its push ranges, no culling and no depth, and one colour attachment blended over the frame whose alpha is
// written as one minus the source alpha.
TEST(DebugUIPipeline, TheRecordBuiltFromTheOverlayRowHasTheOverlaysState) {
    const PipelineRow &row = VulkanPipelineTable::Overlay();
    EXPECT_EQ(row.vertexShader, "UIVert.spv");
    EXPECT_EQ(row.fragmentShader, "UIFrag.spv");
    EXPECT_EQ(row.pass, RenderPassId::Onscreen);
    EXPECT_EQ(row.layout, PipelineLayoutId::Overlay);

    VulkanPipeline pipeline;
    pipeline.Configure(row);
    EXPECT_EQ(pipeline.topology, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
    EXPECT_EQ(pipeline.polygonMode, VK_POLYGON_MODE_FILL);
    EXPECT_EQ(pipeline.cullMode, VK_CULL_MODE_NONE);
    EXPECT_EQ(pipeline.frontFace, VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_FALSE(pipeline.depthTestEnable);
    EXPECT_FALSE(pipeline.depthWriteEnable);
    EXPECT_FALSE(pipeline.depthBiasEnable);
    ASSERT_EQ(pipeline.pushConstantRanges.size(), 2u);
    EXPECT_EQ(pipeline.pushConstantRanges[0].stageFlags, VK_SHADER_STAGE_VERTEX_BIT);
    EXPECT_EQ(pipeline.pushConstantRanges[0].offset, 0u);
    EXPECT_EQ(pipeline.pushConstantRanges[0].size, sizeof(DebugUI::VertexPush));
    EXPECT_EQ(pipeline.pushConstantRanges[1].stageFlags, VK_SHADER_STAGE_FRAGMENT_BIT);
    EXPECT_EQ(pipeline.pushConstantRanges[1].offset, 16u);
    EXPECT_EQ(pipeline.pushConstantRanges[1].size, sizeof(DebugUI::FragmentPush));
    ASSERT_EQ(pipeline.vertexBindings.size(), 1u);
    EXPECT_EQ(pipeline.vertexBindings[0].stride, 20u);
    EXPECT_EQ(pipeline.vertexBindings[0].inputRate, VK_VERTEX_INPUT_RATE_VERTEX);
    ASSERT_EQ(pipeline.vertexAttributes.size(), 3u);
    const VkFormat formats[] = {VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R8G8B8A8_UNORM};
    const uint32_t offsets[] = {0, 8, 16};
    for (uint32_t location = 0; location < 3; ++location) {
        SCOPED_TRACE(location);
        EXPECT_EQ(pipeline.vertexAttributes[location].location, location);
        EXPECT_EQ(pipeline.vertexAttributes[location].format, formats[location]);
        EXPECT_EQ(pipeline.vertexAttributes[location].offset, offsets[location]);
    }

    const std::vector<VkPipelineColorBlendAttachmentState> blend = pipeline.BlendAttachments();
    ASSERT_EQ(blend.size(), 1u);
    EXPECT_EQ(blend[0].blendEnable, VK_TRUE);
    EXPECT_EQ(blend[0].srcColorBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(blend[0].dstColorBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blend[0].colorBlendOp, VK_BLEND_OP_ADD);
    EXPECT_EQ(blend[0].srcAlphaBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blend[0].dstAlphaBlendFactor, VK_BLEND_FACTOR_ZERO);
    EXPECT_EQ(blend[0].alphaBlendOp, VK_BLEND_OP_ADD);
    EXPECT_EQ(blend[0].colorWriteMask, VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                                           VK_COLOR_COMPONENT_A_BIT);
}

} // namespace
