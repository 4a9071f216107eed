/*
 * Checks the render pass, pipeline and descriptor layout tables against each other and against
 * fixed device limits, without a device. Rows refer to one another by id or name, so the tests
 * follow those references: pipeline to pass, pipeline to descriptor sets, start-up and rebuild
 * lists to pipelines. Most loops run over the tables themselves and cover a new row without
 * changes here, but the limits, the unblendable format, the format sizes and the list of vertex
 * inputs are written out by hand and need upkeep.
 */
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanPipelineSet.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Per-stage limits measured on the lavapipe device these machines run; the gpu tests check the same tables
// against the limits the device reports.
StageDescriptorCounts MeasuredStageLimits() {
    // The resources entry caps the sum over the kinds, so it can be exceeded while each kind is
    // within its own limit: 120 sampled images and 10 uniform buffers pass singly but make 130
    // against 128.
    StageDescriptorCounts limits;
    limits.samplers = 32;
    limits.sampledImages = 128;
    limits.uniformBuffers = 15;
    limits.storageBuffers = 32;
    limits.resources = 128;
    return limits;
}

constexpr uint32_t kMaxColourAttachments = 8;
// Vulkan guarantees at least this many bytes of push constants on any device.
constexpr uint32_t kMaxPushConstantBytes = 128;
// Bounds both the number of attributes and their locations, which therefore run from 0 to 31.
constexpr uint32_t kMaxVertexAttributes = 32;

// Colour formats the device cannot blend.
bool Unblendable(VkFormat format) {
    return format == VK_FORMAT_R8G8B8A8_SNORM;
}

// Size of one vertex attribute in bytes, for example three 32-bit channels give 12. An unlisted
// format gives 0, which the vertex input test rejects, so a format new to the tables has to be
// added here first.
uint32_t FormatBytes(VkFormat format) {
    switch (format) {
    case VK_FORMAT_R32_SFLOAT:
    case VK_FORMAT_R32_SINT:
    case VK_FORMAT_R8G8B8A8_UNORM:
        return 4;
    case VK_FORMAT_R32G32_SFLOAT:
        return 8;
    case VK_FORMAT_R32G32B32_SFLOAT:
        return 12;
    case VK_FORMAT_R32G32B32A32_SFLOAT:
        return 16;
    default:
        return 0;
    }
}

} // namespace

TEST(VulkanRenderPassTable, HoldsEveryPassOnceWithOneDepthAttachmentAtMostAndADestroyOrderOverAllOfThem) {
    std::set<RenderPassId> seen;
    for (const RenderPassRow &row : VulkanRenderPassTable::Rows()) {
        SCOPED_TRACE(row.name);
        // insert reports false in second when the id is already there.
        EXPECT_TRUE(seen.insert(row.id).second) << "pass listed twice";
        // Compares addresses: Find must return the row inside the table, and a copy with equal
        // contents would fail.
        EXPECT_EQ(VulkanRenderPassTable::Find(row.id), &row);
        // What is not a colour attachment is counted as depth. The subtraction is unsigned, so a
        // colour count above the number of attachments wraps to a huge value and fails too.
        EXPECT_LE(row.attachments.size() - row.ColourAttachmentCount(), 1u);
        EXPECT_LE(row.ColourAttachmentCount(), kMaxColourAttachments);
        EXPECT_FALSE(row.attachments.empty());
        // The depth dependency set orders a pass whose only output is depth for later sampling.
        EXPECT_EQ(row.dependencies == DependencySet::Depth, row.ColourAttachmentCount() == 0);
        EXPECT_EQ(VulkanRenderPassTable::Dependencies(row).size(), 2u);
    }
    // Count follows the last id, so as many distinct ids as Count means that no pass lacks a row.
    EXPECT_EQ(seen.size(), static_cast<size_t>(RenderPassId::Count));

    // Sorted, the destroy order must equal the ascending ids of the set, so a pass that is missing
    // or destroyed twice fails. The order itself is lost by the sort and is not checked.
    std::vector<RenderPassId> destroyed = VulkanRenderPassTable::DestroyOrder();
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, std::vector<RenderPassId>(seen.begin(), seen.end()));
}

TEST(VulkanRenderPassTable, ColourFormatsTakeTheSwapChainFormatWhereARowLeavesItOpen) {
    const RenderPassRow *onscreen = VulkanRenderPassTable::Find(RenderPassId::Onscreen);
    ASSERT_NE(onscreen, nullptr);
    EXPECT_EQ(VulkanRenderPassTable::ColourFormats(*onscreen, VK_FORMAT_B8G8R8A8_UNORM),
              std::vector<VkFormat>{VK_FORMAT_B8G8R8A8_UNORM});
    for (const RenderPassRow &row : VulkanRenderPassTable::Rows()) {
        // An open format left unreplaced would come out as VK_FORMAT_UNDEFINED. A different swap
        // chain format is passed than above, so a fixed answer would not satisfy both checks.
        for (VkFormat format : VulkanRenderPassTable::ColourFormats(row, VK_FORMAT_B8G8R8A8_SRGB)) {
            EXPECT_NE(format, VK_FORMAT_UNDEFINED) << row.name;
        }
    }
}

TEST(VulkanPipelineTable, EveryRowNamesAnExistingPassAndBuildsOneBlendStatePerColourAttachment) {
    std::set<std::string> names;
    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "pipeline listed twice";
        const RenderPassRow *pass = VulkanRenderPassTable::Find(row.pass);
        ASSERT_NE(pass, nullptr);
        // Vulkan requires a pipeline's blend state count to equal the colour attachment count of
        // the subpass it is used in, so changing a pass means changing the pipelines that draw in
        // it.
        EXPECT_EQ(row.colourAttachments, pass->ColourAttachmentCount()) << "pass " << pass->name;
        EXPECT_FALSE(row.vertexShader.empty());
        EXPECT_FALSE(row.fragmentShader.empty());
        EXPECT_FALSE(VulkanDescriptorLayoutTable::SetsOf(row.layout).empty());
    }
}

// Draw code names a pipeline by its id: the id, the row's place, its name and its record in the set agree, in
// the table's order, and the rows' names look up the same ids.
TEST(VulkanPipelineTable, EachIdNamesTheRowAtItsPlace) {
    const std::vector<PipelineRow> &rows = VulkanPipelineTable::Rows();
    // The loop below indexes the rows up to kPipelineCount, so a shorter table must end the test
    // here.
    ASSERT_EQ(rows.size(), kPipelineCount);
    // Name returns a C string, and EXPECT_STREQ compares its characters where EXPECT_EQ would
    // compare pointers.
    EXPECT_STREQ(VulkanPipelineTable::Name(PipelineId::ShadowMap), "ShadowMap");
    EXPECT_STREQ(VulkanPipelineTable::Name(PipelineId::SSAOBlur), "SSAOBlur");
    // Count names no pipeline and yields an empty string, not a null pointer.
    EXPECT_STREQ(VulkanPipelineTable::Name(PipelineId::Count), "");
    for (uint32_t i = 0; i < kPipelineCount; ++i) {
        const PipelineId id = static_cast<PipelineId>(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].id, id);
        // RowOf, Find and the pipeline set are compared by address, so all must lead to the one
        // stored object at index i. Inserting a row in the middle therefore needs its id at the
        // same place in the enumeration.
        EXPECT_EQ(&VulkanPipelineTable::RowOf(id), &rows[i]);
        EXPECT_STREQ(VulkanPipelineTable::Name(id), rows[i].name);
        EXPECT_EQ(VulkanPipelineTable::Find(rows[i].name), &rows[i]);
        EXPECT_EQ(&VulkanPipelineSet::Of(id), &VulkanPipelineSet::All[i]);
    }
    // The records that are not rows of the table carry no id of it.
    EXPECT_EQ(VulkanPipelineTable::Overlay().id, PipelineId::Count);
    // Null for a name outside the table is what lets the start-up and rebuild test use Find to ask
    // whether a name is a row.
    EXPECT_EQ(VulkanPipelineTable::Find("Overlay"), nullptr);
}

TEST(VulkanPipelineTable, NoPipelineBlendsIntoAFormatTheDeviceCannotBlend) {
    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        // Without blending the attachment formats do not matter.
        if (!row.blend) {
            continue;
        }
        const RenderPassRow *pass = VulkanRenderPassTable::Find(row.pass);
        ASSERT_NE(pass, nullptr);
        const std::vector<VkFormat> formats = VulkanRenderPassTable::ColourFormats(*pass, VK_FORMAT_B8G8R8A8_UNORM);
        for (uint32_t attachment = 0; attachment < formats.size(); ++attachment) {
            if (Unblendable(formats[attachment])) {
                // Bit i stands for attachment i, so attachment 2 is looked up with the mask 4.
                // Only a missing bit fails; a bit set for a format that can blend is accepted.
                EXPECT_TRUE(row.unblendedAttachments & (1u << attachment))
                    << row.name << " blends into attachment " << attachment << " of the " << pass->name << " pass";
            }
        }
    }
}

TEST(VulkanPipelineTable, PushRangesAreWordAlignedAndFitThePushBlock) {
    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.push.empty());
        VkShaderStageFlags stages = 0;
        for (const PushRange &range : row.push) {
            // Has to hold for the size below to make sense: with unsigned offsets, an end before
            // the start would wrap to a large number.
            EXPECT_LT(range.offset, range.end);
            EXPECT_EQ(range.offset % 4, 0u);
            // Vulkan requires both the offset and the size of a push constant range to be
            // multiples of 4.
            EXPECT_EQ((range.end - range.offset) % 4, 0u);
            // The end is exclusive, so a range may end at exactly 128.
            EXPECT_LE(range.end, kMaxPushConstantBytes);
            // Vulkan allows a stage in only one range of a pipeline layout. With the vertex bit 1
            // and the fragment bit 16 collected, stages is 17; another vertex range gives 17 & 1 =
            // 1 and fails.
            EXPECT_EQ(stages & range.stages, 0u) << "two ranges for one stage";
            stages |= range.stages;
        }
    }
}

TEST(VulkanPipelineTable, StartUpBuildsEveryRowOnceAndTheRebuildRecreatesEverythingStartUpBuilt) {
    // Counts the start-up builds of variant 0 by pipeline name; other variants are left out.
    std::map<std::string, int> variantZero;
    for (const PipelineVariantRow &variant : VulkanPipelineTable::StartUpVariants()) {
        SCOPED_TRACE(variant.pipeline);
        ASSERT_NE(VulkanPipelineTable::Find(variant.pipeline), nullptr);
        ASSERT_NE(VulkanRenderPassTable::Find(variant.pass), nullptr);
        EXPECT_LE(variant.variant, 1u);
        if (variant.variant == 0) {
            ++variantZero[variant.pipeline];
            // Variant 0 belongs to the pass its row names, whereas variant 1 may be built for
            // another pass.
            EXPECT_EQ(variant.pass, VulkanPipelineTable::Find(variant.pipeline)->pass);
        }
    }
    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        // operator[] yields 0 for a name never counted, so a row that is not built shows as 0 and
        // one built twice as 2.
        EXPECT_EQ(variantZero[row.name], 1) << row.name;
    }

    // The rebuild list may also name records that have no row in the table; these names are the
    // only exceptions accepted.
    const std::vector<std::string> &elsewhere = VulkanPipelineTable::RecordsOwnedElsewhere();
    // Keyed by name and variant together, since both variants of one pipeline may be rebuilt.
    std::set<std::pair<std::string, uint32_t>> rebuilt;
    for (const PipelineVariantRow &variant : VulkanPipelineTable::RebuildVariants()) {
        SCOPED_TRACE(variant.pipeline);
        const bool known = VulkanPipelineTable::Find(variant.pipeline) != nullptr ||
                           std::find(elsewhere.begin(), elsewhere.end(), variant.pipeline) != elsewhere.end();
        EXPECT_TRUE(known);
        ASSERT_NE(VulkanRenderPassTable::Find(variant.pass), nullptr);
        EXPECT_TRUE(rebuilt.insert({variant.pipeline, variant.variant}).second) << "variant rebuilt twice";
        // Records without a row have no attachment count to compare. For the others, each
        // variant's pass must have as many colour attachments as the row, even when it is not the
        // row's own pass.
        if (const PipelineRow *row = VulkanPipelineTable::Find(variant.pipeline)) {
            const RenderPassRow *pass = VulkanRenderPassTable::Find(variant.pass);
            EXPECT_EQ(pass->ColourAttachmentCount(), row->colourAttachments) << "variant " << variant.variant;
        }
    }
    // Runs in one direction only: the rebuild may hold more than start-up builds, but nothing from
    // start-up may be absent, or it would not be recreated.
    for (const PipelineVariantRow &variant : VulkanPipelineTable::StartUpVariants()) {
        EXPECT_TRUE(rebuilt.count({variant.pipeline, variant.variant}))
            << variant.pipeline << " variant " << variant.variant << " is not rebuilt";
    }
}

TEST(VulkanPipelineTable, VertexInputsHaveUniqueLocationsInsideTheirBindingsStrides) {
    // The inputs are listed by hand, so a new VertexInput is checked only once it is added here.
    for (VertexInput input : {VertexInput::Vertex, VertexInput::Shadow, VertexInput::GBuffer, VertexInput::Particle,
                              VertexInput::Line, VertexInput::Trail, VertexInput::Overlay}) {
        SCOPED_TRACE(static_cast<int>(input));
        std::map<uint32_t, uint32_t> strides;
        for (const VkVertexInputBindingDescription &binding : VulkanPipelineTable::VertexBindings(input)) {
            EXPECT_TRUE(strides.emplace(binding.binding, binding.stride).second);
        }
        std::set<uint32_t> locations;
        const auto attributes = VulkanPipelineTable::VertexAttributes(input);
        ASSERT_FALSE(attributes.empty());
        EXPECT_LE(attributes.size(), kMaxVertexAttributes);
        for (const VkVertexInputAttributeDescription &attribute : attributes) {
            SCOPED_TRACE(attribute.location);
            EXPECT_TRUE(locations.insert(attribute.location).second);
            EXPECT_LT(attribute.location, kMaxVertexAttributes);
            // Guards the lookup below, where operator[] would insert a stride of 0 for an unknown
            // binding.
            ASSERT_TRUE(strides.count(attribute.binding));
            ASSERT_NE(FormatBytes(attribute.format), 0u);
            // An attribute may end exactly at the stride: 16 bytes at offset 76 reach 92 and fit a
            // stride of 92, while offset 80 would run into the next element.
            EXPECT_LE(attribute.offset + FormatBytes(attribute.format), strides[attribute.binding]);
        }
    }
}

TEST(VulkanDescriptorLayoutTable, BindingsAreUniqueInEverySet) {
    std::set<DescriptorLayoutId> seen;
    for (const DescriptorLayoutRow &row : VulkanDescriptorLayoutTable::Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(seen.insert(row.id).second);
        std::set<uint32_t> bindings;
        for (const DescriptorBindingRow &binding : row.bindings) {
            EXPECT_TRUE(bindings.insert(binding.binding).second) << "binding " << binding.binding;
            // No image arrays: the device cannot index them from a shader.
            EXPECT_EQ(binding.count, 1u) << "binding " << binding.binding;
            // A binding with no stages would be invisible to every shader and would drop out of
            // the per-stage counts.
            EXPECT_NE(binding.stages, 0u) << "binding " << binding.binding;
            const bool buffer =
                binding.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER || binding.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
            // Holds both ways: a buffer binding must state its size in bytes, and a binding of
            // another type must leave it at 0.
            EXPECT_EQ(buffer, binding.bytes > 0) << "binding " << binding.binding;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(DescriptorLayoutId::Count));
    // Walks the enumeration by number, which relies on its values running from 0 without gaps up
    // to Count.
    for (uint32_t layout = 0; layout < static_cast<uint32_t>(PipelineLayoutId::Count); ++layout) {
        for (DescriptorLayoutId set : VulkanDescriptorLayoutTable::SetsOf(static_cast<PipelineLayoutId>(layout))) {
            EXPECT_NE(VulkanDescriptorLayoutTable::Find(set), nullptr);
        }
    }
}

TEST(VulkanDescriptorLayoutTable, EveryPipelineLayoutStaysWithinThePerStageLimits) {
    const StageDescriptorCounts limits = MeasuredStageLimits();
    for (const PipelineRow &row : VulkanPipelineTable::Rows()) {
        SCOPED_TRACE(row.name);
        const std::vector<DescriptorLayoutId> &sets = VulkanDescriptorLayoutTable::SetsOf(row.layout);
        EXPECT_TRUE(VulkanDescriptorLayoutTable::CountStage(sets, VK_SHADER_STAGE_VERTEX_BIT).Within(limits));
        // Not const, unlike the vertex counts, because the attachments are added to it before the
        // comparison.
        StageDescriptorCounts fragment = VulkanDescriptorLayoutTable::CountStage(sets, VK_SHADER_STAGE_FRAGMENT_BIT);
        // The fragment stage's resources include the colour attachments it writes.
        fragment.resources += row.colourAttachments;
        EXPECT_TRUE(fragment.Within(limits))
            << fragment.samplers << " samplers, " << fragment.resources << " resources";
    }
    // These two layouts are named directly, so they are checked whether or not a row of the
    // pipeline table uses them.
    for (PipelineLayoutId layout : {PipelineLayoutId::Font, PipelineLayoutId::Overlay}) {
        const std::vector<DescriptorLayoutId> &sets = VulkanDescriptorLayoutTable::SetsOf(layout);
        EXPECT_TRUE(VulkanDescriptorLayoutTable::CountStage(sets, VK_SHADER_STAGE_FRAGMENT_BIT).Within(limits));
    }
}

TEST(VulkanDescriptorLayoutTable, StageCountsAddUpAcrossSetsTheWayTheLimitsCount) {
    // The frame set and the draw set together: 14 + 6 images for the fragment stage.
    const StageDescriptorCounts scene = VulkanDescriptorLayoutTable::CountStage(
        VulkanDescriptorLayoutTable::SetsOf(PipelineLayoutId::Scene), VK_SHADER_STAGE_FRAGMENT_BIT);
    const StageDescriptorCounts frame =
        VulkanDescriptorLayoutTable::CountStage({DescriptorLayoutId::Frame}, VK_SHADER_STAGE_FRAGMENT_BIT);
    const StageDescriptorCounts draw =
        VulkanDescriptorLayoutTable::CountStage({DescriptorLayoutId::Draw}, VK_SHADER_STAGE_FRAGMENT_BIT);
    EXPECT_EQ(scene.samplers, frame.samplers + draw.samplers);
    EXPECT_EQ(scene.samplers, 20u);
    // An image bound together with its sampler counts against both limits but is a single
    // resource. The sum below therefore leaves sampledImages out: 20 such images add 20 resources,
    // not 40.
    EXPECT_EQ(scene.sampledImages, scene.samplers);
    EXPECT_EQ(scene.resources, scene.samplers + scene.uniformBuffers + scene.storageBuffers);
    // The bone matrices are read by the vertex stage only.
    EXPECT_EQ(scene.storageBuffers, 0u);
    // The same set gives a different answer for another stage, which shows that CountStage filters
    // by the stages of each binding.
    EXPECT_EQ(
        VulkanDescriptorLayoutTable::CountStage({DescriptorLayoutId::Frame}, VK_SHADER_STAGE_VERTEX_BIT).storageBuffers,
        1u);

    // One image more than the limit is refused on every count it touches.
    StageDescriptorCounts over = MeasuredStageLimits();
    // 33 samplers against 32, with the other counts unchanged, so a single exceeded count is
    // enough to refuse. The line after the refusal shows that reaching a limit exactly is allowed.
    over.samplers += 1;
    EXPECT_FALSE(over.Within(MeasuredStageLimits()));
    EXPECT_TRUE(MeasuredStageLimits().Within(MeasuredStageLimits()));
}

TEST(VulkanDescriptorLayoutTable, PoolSizesCoverEveryBindingOfEverySetOncePerType) {
    const uint32_t images = 3;
    const std::vector<std::pair<DescriptorLayoutId, uint32_t>> sets = {
        {DescriptorLayoutId::Frame, images * 4}, {DescriptorLayoutId::Draw, 100}, {DescriptorLayoutId::Preview, 1}};
    // Worked out independently of PoolSizes: a binding adds its count times the number of sets, so
    // one uniform buffer binding adds 12 in the frame set (3 images * 4) and 100 in the draw set,
    // and equal types from different sets are summed.
    std::map<VkDescriptorType, uint32_t> expected;
    for (const auto &[id, count] : sets) {
        for (const DescriptorBindingRow &binding : VulkanDescriptorLayoutTable::Find(id)->bindings) {
            expected[binding.type] += binding.count * count;
        }
    }
    std::map<VkDescriptorType, uint32_t> sizes;
    for (const VkDescriptorPoolSize &size : VulkanDescriptorLayoutTable::PoolSizes(sets)) {
        EXPECT_TRUE(sizes.emplace(size.type, size.descriptorCount).second) << "type listed twice";
    }
    // Map equality covers keys and values, so a type that is missing, superfluous or miscounted
    // fails.
    EXPECT_EQ(sizes, expected);
    EXPECT_TRUE(VulkanDescriptorLayoutTable::PoolSizes({}).empty());
}

// The point and spot light volumes shade only the pixels whose surface lies in front of the volume's far side (a
// depth test that needs the depth clamp, so that a far side beyond the far plane still draws); the god-ray volume
// lights the air in front of surfaces as well and keeps shading every pixel it covers.
TEST(VulkanPipelineTable, SurfaceLightVolumesTestTheirFarSideAgainstTheDepthAndGodRaysDoNot) {
    for (const PipelineId id : {PipelineId::PointLight, PipelineId::SpotLight, PipelineId::SpotLightGodRay}) {
        const PipelineRow &row = VulkanPipelineTable::RowOf(id);
        SCOPED_TRACE(row.name);
        const bool surfaces = id != PipelineId::SpotLightGodRay;
        // Culling the front faces leaves the far side of the volume to be drawn, which still
        // covers the pixels when the camera is inside it.
        EXPECT_EQ(row.cull, VK_CULL_MODE_FRONT_BIT);
        EXPECT_FALSE(row.depthWrite);
        EXPECT_EQ(row.depthTest, surfaces);
        EXPECT_EQ(row.depthClamp, surfaces);
        // Depth grows with distance here, so a far side at 0.8 passes over a surface at 0.5 and
        // shades it, but fails against one at 0.9 that lies behind the volume. ALWAYS goes with
        // the switched-off test of the god rays.
        EXPECT_EQ(row.depthCompare, surfaces ? VK_COMPARE_OP_GREATER_OR_EQUAL : VK_COMPARE_OP_ALWAYS);
        // Both factors at ONE keep the light and what the target already holds at full weight,
        // instead of fading one by the other's alpha.
        EXPECT_EQ(row.sourceFactor, VK_BLEND_FACTOR_ONE);
        EXPECT_EQ(row.destinationFactor, VK_BLEND_FACTOR_ONE);
    }
}
