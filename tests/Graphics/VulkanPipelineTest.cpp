/*
 * Checks the plain data behind a graphics pipeline without making any Vulkan object: what a
 * default vertex and a default pipeline record hold, how the vertex is described to Vulkan, and
 * which blend states a record derives from its fields. The vertex numbers return in the record's
 * defaults, where one binding of 92 bytes and seven attributes are expected. The blend cases also
 * depend on VulkanDevice::IndependentBlend, a static flag outside the record, so they set it per
 * case and put the old value back afterwards.
 */
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Copies a raw array into a vector so that EXPECT_EQ compares and prints the elements; two plain
// arrays would be compared by address. The count must not exceed the array's length, as nothing
// here checks it.
std::vector<float> Floats(const float *values, size_t count) {
    return {values, values + count};
}

} // namespace

// Exact float comparison is fine here because 0 and 1 have exact representations. The bone ids are
// floats too, and the fourth slot alone carries a non-zero id and weight, so the weights of a
// default vertex sum to 1.
TEST(Vertex, DefaultsAreWhiteWithTheLastBoneIdAndWeightOne) {
    const Vertex vertex;
    EXPECT_EQ(Floats(vertex.position, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Floats(vertex.normal, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Floats(vertex.uv, 2), std::vector<float>({0, 0}));
    EXPECT_EQ(Floats(vertex.colour, 4), std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(Floats(vertex.tangent, 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Floats(vertex.boneIds, 4), std::vector<float>({0, 0, 0, 1}));
    EXPECT_EQ(Floats(vertex.boneWeights, 4), std::vector<float>({0, 0, 0, 1}));
}

TEST(Vertex, AttributesDescribeTheFieldsAtTheirOffsets) {
    struct Expected {
        uint32_t offset;
        VkFormat format;
    };
    // Each offset is the previous one plus the size of the previous format: 0 + 12 = 12, 12 + 12 =
    // 24, 24 + 8 = 32, 32 + 16 = 48, 48 + 12 = 60 and 60 + 16 = 76.
    const Expected expected[] = {{0, VK_FORMAT_R32G32B32_SFLOAT},    {12, VK_FORMAT_R32G32B32_SFLOAT},
                                 {24, VK_FORMAT_R32G32_SFLOAT},      {32, VK_FORMAT_R32G32B32A32_SFLOAT},
                                 {48, VK_FORMAT_R32G32B32_SFLOAT},   {60, VK_FORMAT_R32G32B32A32_SFLOAT},
                                 {76, VK_FORMAT_R32G32B32A32_SFLOAT}};
    // Ties the literal offsets to the struct as compiled: a member added, enlarged or padded ahead
    // of boneWeights moves this number even if the descriptions were left as they were.
    EXPECT_EQ(offsetof(Vertex, boneWeights), 76u);
    const std::vector<VkVertexInputAttributeDescription> attributes = Vertex::AttributeDescriptions();
    // Must stop the test on a mismatch, since the loop indexes the seven expected entries by
    // attribute number and an eighth would read past them.
    ASSERT_EQ(attributes.size(), 7u);
    for (uint32_t i = 0; i < attributes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(attributes[i].location, i);
        EXPECT_EQ(attributes[i].binding, 0u);
        EXPECT_EQ(attributes[i].offset, expected[i].offset);
        EXPECT_EQ(attributes[i].format, expected[i].format);
    }
    const VkVertexInputBindingDescription binding = Vertex::BindingDescription();
    EXPECT_EQ(binding.binding, 0u);
    // The last field starts at 76 and takes 16 bytes, so 92 leaves no room for trailing padding.
    EXPECT_EQ(binding.stride, 92u);
    EXPECT_EQ(binding.inputRate, VK_VERTEX_INPUT_RATE_VERTEX);
}

TEST(VulkanPipeline, AFreshRecordHasTheDefaults) {
    const VulkanPipeline pipeline;
    EXPECT_EQ(pipeline.topology, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
    EXPECT_EQ(pipeline.polygonMode, VK_POLYGON_MODE_FILL);
    EXPECT_EQ(pipeline.cullMode, static_cast<VkCullModeFlags>(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(pipeline.frontFace, VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_EQ(pipeline.depthCompareOp, VK_COMPARE_OP_LESS);
    EXPECT_FALSE(pipeline.depthBiasEnable);
    EXPECT_TRUE(pipeline.depthWriteEnable);
    EXPECT_TRUE(pipeline.depthTestEnable);
    EXPECT_EQ(pipeline.colourAttachmentCount, 1);
    EXPECT_EQ(pipeline.blendEnable, VK_TRUE);
    EXPECT_EQ(pipeline.stencilTestEnable, VK_FALSE);
    // VkStencilOpState has no equality operator. Its seven members are all 32 bits wide and leave
    // no padding, so comparing bytes equals comparing members.
    const VkStencilOpState zero{};
    EXPECT_EQ(std::memcmp(&pipeline.frontStencil, &zero, sizeof(zero)), 0);
    EXPECT_EQ(std::memcmp(&pipeline.backStencil, &zero, sizeof(zero)), 0);
    ASSERT_EQ(pipeline.vertexBindings.size(), 1u);
    EXPECT_EQ(pipeline.vertexBindings[0].stride, 92u);
    EXPECT_EQ(pipeline.vertexAttributes.size(), 7u);
    ASSERT_EQ(pipeline.pushConstantRanges.size(), 2u);
    // The two ranges adjoin without overlapping: the vertex stage has bytes 0 to 63, and the
    // fragment stage starts at 64 and ends before 76.
    EXPECT_EQ(pipeline.pushConstantRanges[0].stageFlags, static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_VERTEX_BIT));
    EXPECT_EQ(pipeline.pushConstantRanges[0].offset, 0u);
    EXPECT_EQ(pipeline.pushConstantRanges[0].size, 64u);
    EXPECT_EQ(pipeline.pushConstantRanges[1].stageFlags, static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(pipeline.pushConstantRanges[1].offset, 64u);
    EXPECT_EQ(pipeline.pushConstantRanges[1].size, 12u);
    for (uint32_t variant = 0; variant < VulkanPipeline::kVariantCount; ++variant) {
        EXPECT_EQ(pipeline.pipelineLayouts[variant], VK_NULL_HANDLE);
        EXPECT_EQ(pipeline.pipelines[variant], VK_NULL_HANDLE);
    }
    EXPECT_FALSE(pipeline.destroyed);
    EXPECT_EQ(pipeline.vertexStage.module, VK_NULL_HANDLE);
    EXPECT_EQ(pipeline.fragmentStage.module, VK_NULL_HANDLE);
    EXPECT_TRUE(pipeline.vertexShaderPath.empty());
    EXPECT_TRUE(pipeline.fragmentShaderPath.empty());
    EXPECT_EQ(pipeline.sourceColourBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(pipeline.destinationColourBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(pipeline.sourceAlphaBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(pipeline.destinationAlphaBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(pipeline.unblendedAttachments, 0u);
    EXPECT_EQ(pipeline.cache, VK_NULL_HANDLE);
    EXPECT_EQ(pipeline.failureLine, "Failed to create graphics pipeline");
    // Vector equality is ordered, so the same three states in another order fail as well.
    EXPECT_EQ(VulkanPipeline::DynamicStates(),
              std::vector<VkDynamicState>(
                  {VK_DYNAMIC_STATE_DEPTH_BIAS, VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR}));
}

// One blend state per colour attachment, none without colour attachments; an attachment that cannot blend gets
// blending off alone with independent blending, and takes every other attachment with it without.
TEST(VulkanPipeline, BlendStatesFollowTheAttachmentCountAndTheUnblendableAttachments) {
    // The flag is static and outlives the test. The checks below are EXPECTs, which do not leave
    // the function, so the restore at the end is reached even when a case fails; an ASSERT would
    // skip it.
    const bool saved = VulkanDevice::IndependentBlend;
    // Bit i of unblended stands for attachment i, and expected lists the blendEnable values in
    // attachment order. Vulkan demands identical blend states for all attachments when the
    // independentBlend feature is off, which is why one unblendable attachment then switches off
    // the rest.
    struct Case {
        int32_t count;
        VkBool32 blend;
        uint32_t unblended;
        bool independent;
        std::vector<VkBool32> expected;
    };
    const Case cases[] = {
        {0, VK_TRUE, 0, true, {}},
        {1, VK_TRUE, 0, false, {VK_TRUE}},
        {4, VK_FALSE, 0, true, {VK_FALSE, VK_FALSE, VK_FALSE, VK_FALSE}},
        {4, VK_TRUE, 1u << 1, true, {VK_TRUE, VK_FALSE, VK_TRUE, VK_TRUE}},
        {4, VK_TRUE, 1u << 1, false, {VK_FALSE, VK_FALSE, VK_FALSE, VK_FALSE}},
        // A bit beyond the attachments built changes nothing.
        {2, VK_TRUE, 1u << 3, false, {VK_TRUE, VK_TRUE}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " attachments, unblended " << c.unblended << ", independent "
                                        << c.independent);
        VulkanDevice::IndependentBlend = c.independent;
        VulkanPipeline pipeline;
        pipeline.colourAttachmentCount = c.count;
        pipeline.blendEnable = c.blend;
        pipeline.unblendedAttachments = c.unblended;
        // ONE differs from the default colour factors while the alpha factors stay untouched, so
        // the loop below can tell that the colour factors come from the record and are not mixed
        // up with the alpha ones.
        pipeline.sourceColourBlendFactor = VK_BLEND_FACTOR_ONE;
        pipeline.destinationColourBlendFactor = VK_BLEND_FACTOR_ONE;
        const std::vector<VkPipelineColorBlendAttachmentState> states = pipeline.BlendAttachments();
        // Collecting the flags lets one comparison check both their number and their order; with
        // no attachments both sides are empty.
        std::vector<VkBool32> enabled;
        for (const VkPipelineColorBlendAttachmentState &state : states) {
            enabled.push_back(state.blendEnable);
            EXPECT_EQ(state.srcColorBlendFactor, VK_BLEND_FACTOR_ONE);
            EXPECT_EQ(state.dstColorBlendFactor, VK_BLEND_FACTOR_ONE);
            EXPECT_EQ(state.srcAlphaBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
            EXPECT_EQ(state.dstAlphaBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
            // 0xf is the four channel bits R, G, B and A together (1 + 2 + 4 + 8); it is expected
            // even where blending is off.
            EXPECT_EQ(state.colorWriteMask, 0xfu);
        }
        EXPECT_EQ(enabled, c.expected);
    }
    VulkanDevice::IndependentBlend = saved;
}
