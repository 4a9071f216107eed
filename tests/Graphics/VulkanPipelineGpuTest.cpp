#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TestFrameSet.h"
#include "tests/support/TestPasses.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A started renderer (headless, so three offscreen images) under the validation layer; every test ends with no
// validation message.
class VulkanPipelineGpuTest : public testing_support::RendererGpuTest {
protected:
    // A record set up like the table's row, with its shaders, not built yet.
    static void Configure(VulkanPipeline &pipeline, const PipelineRow &row) {
        pipeline.SetShaders(AssetRoot + "Shaders\\" + row.vertexShader, AssetRoot + "Shaders\\" + row.fragmentShader);
        pipeline.vertexBindings = VulkanPipelineTable::VertexBindings(row.input);
        pipeline.vertexAttributes = VulkanPipelineTable::VertexAttributes(row.input);
        pipeline.pushConstantRanges.clear();
        for (const PushRange &range : row.push) {
            pipeline.pushConstantRanges.push_back({range.stages, range.offset, range.end - range.offset});
        }
        pipeline.colourAttachmentCount = static_cast<int32_t>(row.colourAttachments);
        pipeline.depthWriteEnable = row.depthWrite;
    }

    static bool Built(const VulkanPipeline &pipeline, uint32_t variant) {
        return pipeline.pipelines[variant] != VK_NULL_HANDLE && pipeline.pipelineLayouts[variant] != VK_NULL_HANDLE;
    }
};

std::vector<std::string> Names(const std::vector<PipelineVariantRow> &variants) {
    std::vector<std::string> names;
    for (const PipelineVariantRow &variant : variants) {
        names.push_back(variant.pipeline + " " + std::to_string(variant.variant));
    }
    return names;
}

} // namespace

// Start-up builds exactly the variants of the table for their passes: every row's variant 0 and the second variants
// of Particle and Sprite; nothing else. Each pipeline layout is made of the set layouts of its row and stays within
// the device's per-stage limits.
TEST_F(VulkanPipelineGpuTest, StartUpBuildsTheNineteenPipelinesForTheirPasses) {
    const std::vector<PipelineRow> &rows = VulkanPipelineTable::Rows();
    ASSERT_EQ(rows.size(), VulkanCore::kPipelineCount);
    const std::vector<std::string> startUp = Names(VulkanPipelineTable::StartUpVariants());
    const StageDescriptorCounts limits = StageDescriptorCounts::Limits(VulkanCore::DeviceProperties.limits);
    for (const PipelineRow &row : rows) {
        SCOPED_TRACE(row.name);
        const VulkanPipeline *pipeline = VulkanCore::FindPipeline(row.name);
        ASSERT_NE(pipeline, nullptr);
        EXPECT_NE(pipeline->vertexStage.module, VK_NULL_HANDLE);
        EXPECT_NE(pipeline->fragmentStage.module, VK_NULL_HANDLE);
        EXPECT_EQ(pipeline->vertexShaderPath, AssetRoot + "Shaders\\" + row.vertexShader);
        EXPECT_EQ(pipeline->fragmentShaderPath, AssetRoot + "Shaders\\" + row.fragmentShader);
        for (uint32_t variant = 0; variant < VulkanPipeline::kVariantCount; ++variant) {
            const bool expected =
                std::count(startUp.begin(), startUp.end(), std::string(row.name) + " " + std::to_string(variant)) == 1;
            EXPECT_EQ(Built(*pipeline, variant), expected) << "variant " << variant;
        }
        const std::vector<VkDescriptorSetLayout> sets = VulkanCore::SetLayoutsOf(row.layout);
        EXPECT_EQ(sets.size(), VulkanDescriptorLayoutTable::SetsOf(row.layout).size());
        EXPECT_EQ(std::count(sets.begin(), sets.end(), VK_NULL_HANDLE), 0);
        for (VkShaderStageFlagBits stage : {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_FRAGMENT_BIT}) {
            EXPECT_TRUE(VulkanDescriptorLayoutTable::CountStage(VulkanDescriptorLayoutTable::SetsOf(row.layout), stage)
                            .Within(limits))
                << "stage " << stage;
        }
    }
    // The ShadowMap pipeline's pass has no colour attachment; the line renderer writes its position (whose alpha is
    // the metalness) and its normal (a target that cannot blend) as they are, and blends its albedo.
    EXPECT_TRUE(VulkanCore::Pipeline(PipelineId::ShadowMap).BlendAttachments().empty());
    const std::vector<VkPipelineColorBlendAttachmentState> line =
        VulkanCore::Pipeline(PipelineId::LineRenderer).BlendAttachments();
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[0].blendEnable, VK_FALSE);
    EXPECT_EQ(line[1].blendEnable, VK_FALSE);
    EXPECT_EQ(line[2].blendEnable, VK_TRUE);
}

// A resize rebuilds the swap chain and recreates every variant of the rebuild list for the new extent, the
// G-buffer's second variant among them; the shader modules are kept.
TEST_F(VulkanPipelineGpuTest, AResizeRebuildRecreatesEveryPipelineAndKeepsTheShaderModules) {
    ASSERT_NO_FATAL_FAILURE(RestartInHeadlessWindow());
    EXPECT_EQ(VulkanCore::SwapChainImages.size(), 3u);

    std::vector<VkShaderModule> modules;
    for (const VulkanPipeline &pipeline : VulkanCore::Pipelines) {
        modules.push_back(pipeline.vertexStage.module);
    }
    EXPECT_FALSE(Built(VulkanCore::Pipeline(PipelineId::DeferredBuffer), 1));

    ResizeHeadlessWindow(640, 360);
    DrawFrames(3);
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 640u);
    EXPECT_EQ(VulkanCore::SwapChainExtent.height, 360u);

    for (const PipelineVariantRow &variant : VulkanPipelineTable::RebuildVariants()) {
        const VulkanPipeline *pipeline = VulkanCore::FindPipeline(variant.pipeline);
        if (pipeline == nullptr) {
            // Records of other owners are built by them.
            const std::vector<std::string> &others = VulkanPipelineTable::RecordsOwnedElsewhere();
            EXPECT_NE(std::find(others.begin(), others.end(), variant.pipeline), others.end()) << variant.pipeline;
            continue;
        }
        EXPECT_TRUE(Built(*pipeline, variant.variant)) << variant.pipeline << " " << variant.variant;
    }
    for (size_t i = 0; i < VulkanCore::Pipelines.size(); ++i) {
        EXPECT_EQ(VulkanCore::Pipelines[i].vertexStage.module, modules[i]) << VulkanPipelineTable::Rows()[i].name;
    }

    // Shut-down destroys every variant; the renderer then starts again for TearDown's shutdown.
    Stop();
    for (const VulkanPipeline &pipeline : VulkanCore::Pipelines) {
        EXPECT_TRUE(pipeline.destroyed);
        EXPECT_FALSE(Built(pipeline, 0));
        EXPECT_FALSE(Built(pipeline, 1));
    }
    Start();
}

// Recreate of a variant that was never built just builds it.
TEST_F(VulkanPipelineGpuTest, RecreateOfAVariantNeverBuiltBuildsIt) {
    VulkanPipeline pipeline;
    Configure(pipeline, *VulkanPipelineTable::Find("Sprite"));
    const std::vector<VkDescriptorSetLayout> sets = VulkanCore::SetLayoutsOf(PipelineLayoutId::Scene);
    testing_support::CaptureOutput();
    pipeline.Recreate(320, 180, sets, VulkanCore::LightingLoadPass, 1);
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output, "");
    EXPECT_TRUE(Built(pipeline, 1));
    EXPECT_FALSE(Built(pipeline, 0));
    pipeline.Destroy();
    EXPECT_FALSE(Built(pipeline, 1));
}

// Both variants share the record's two shader modules; recreating one variant leaves the other one as it was.
TEST_F(VulkanPipelineGpuTest, VariantsShareTheModulesAndRecreatingOneLeavesTheOther) {
    for (const char *name : {"Particle", "Sprite"}) {
        SCOPED_TRACE(name);
        VulkanPipeline &pipeline = *VulkanCore::FindPipeline(name);
        ASSERT_TRUE(Built(pipeline, 0));
        ASSERT_TRUE(Built(pipeline, 1));
        const VkPipeline first = pipeline.pipelines[0];
        const VkPipelineLayout firstLayout = pipeline.pipelineLayouts[0];
        const VkShaderModule vertex = pipeline.vertexStage.module;
        const VkShaderModule fragment = pipeline.fragmentStage.module;
        pipeline.Recreate(VulkanCore::SwapChainExtent.width, VulkanCore::SwapChainExtent.height,
                          VulkanCore::SetLayoutsOf(PipelineLayoutId::Scene), VulkanCore::LightingLoadPass, 1);
        EXPECT_TRUE(Built(pipeline, 1));
        EXPECT_EQ(pipeline.pipelines[0], first);
        EXPECT_EQ(pipeline.pipelineLayouts[0], firstLayout);
        EXPECT_EQ(pipeline.vertexStage.module, vertex);
        EXPECT_EQ(pipeline.fragmentStage.module, fragment);
    }
}

// The G-buffer record builds a specialization per mask of its material constants once, gives the variant's own
// pipeline for the mask that clears none, and drops its specializations when the variant is built again; the
// validation layer checks each build against the shader's constants.
TEST_F(VulkanPipelineGpuTest, ASpecializationIsBuiltOnceAndGoesWithItsVariant) {
    const PipelineRow &row = *VulkanPipelineTable::Find("DeferredBuffer");
    ASSERT_EQ(row.specializationConstants, 5u);
    VulkanPipeline pipeline;
    Configure(pipeline, row);
    pipeline.colourAttachmentCount = 4;
    pipeline.blendEnable = VK_FALSE;
    pipeline.specializationConstants = row.specializationConstants;
    const std::vector<VkDescriptorSetLayout> sets = VulkanCore::SetLayoutsOf(row.layout);
    testing_support::CaptureOutput();
    pipeline.Create(64, 64, sets, VulkanCore::GBufferPass, 0);
    ASSERT_TRUE(Built(pipeline, 0));
    EXPECT_EQ(pipeline.Specialized(0, 0x1f), pipeline.pipelines[0]) << "every texture read: the variant itself";
    EXPECT_EQ(pipeline.Specialized(0, 0xff), pipeline.pipelines[0]) << "bits past the constants count for nothing";
    const VkPipeline albedoOnly = pipeline.Specialized(0, 0x01);
    const VkPipeline none = pipeline.Specialized(0, 0x00);
    EXPECT_NE(albedoOnly, VK_NULL_HANDLE);
    EXPECT_NE(albedoOnly, pipeline.pipelines[0]);
    EXPECT_NE(none, albedoOnly);
    EXPECT_EQ(pipeline.Specialized(0, 0x01), albedoOnly) << "built once";
    EXPECT_EQ(pipeline.Specialized(1, 0x01), VK_NULL_HANDLE) << "a variant never built has none";

    pipeline.Recreate(64, 64, sets, VulkanCore::GBufferPass, 0);
    ASSERT_TRUE(Built(pipeline, 0));
    const VkPipeline rebuilt = pipeline.Specialized(0, 0x01);
    EXPECT_NE(rebuilt, VK_NULL_HANDLE);
    EXPECT_NE(rebuilt, pipeline.pipelines[0]);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    pipeline.Destroy();
    EXPECT_EQ(pipeline.Specialized(0, 0x01), VK_NULL_HANDLE);
}

// The second Destroy does nothing: destroying the modules again would be reported by the validation layer (and
// freed twice under AddressSanitizer). A destroyed record builds nothing more.
TEST_F(VulkanPipelineGpuTest, DestroyTwiceDestroysTheModulesOnce) {
    VulkanPipeline pipeline;
    Configure(pipeline, *VulkanPipelineTable::Find("Fog"));
    pipeline.Create(64, 64, VulkanCore::SetLayoutsOf(PipelineLayoutId::Scene), VulkanCore::LightingPass, 0);
    ASSERT_TRUE(Built(pipeline, 0));
    pipeline.Destroy();
    EXPECT_TRUE(pipeline.destroyed);
    EXPECT_FALSE(Built(pipeline, 0));
    pipeline.Destroy();
    testing_support::CaptureOutput();
    pipeline.Recreate(64, 64, VulkanCore::SetLayoutsOf(PipelineLayoutId::Scene), VulkanCore::LightingPass, 0);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to create graphics pipeline\n");
    EXPECT_FALSE(Built(pipeline, 0));
}

// A shader file that is not there is the shader-module error, raised to the caller.
// A shader file that is missing ends the process through the critical report naming the file (the start-up has
// nothing to draw with); the child process shows it. The file is refused before any device is asked, so the child
// starts no renderer.
TEST(VulkanPipelineDeathTest, AMissingShaderFileEndsInTheCriticalReportNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string missing = AssetRoot + "Shaders\\NoSuchVertex.spv";
    EXPECT_EXIT(
        {
            VulkanPipeline pipeline;
            testing_support::CaptureOutput();
            pipeline.SetShaders(missing, AssetRoot + "Shaders\\FogFragment.spv");
            std::exit(99); // not reached
        },
        testing::ExitedWithCode(ErrorLog::kExitStatus), "NoSuchVertex\\.spv could not be opened");
}

// Binding a pipeline through the record sets its dynamic states, the depth bias among them: a shadow-map draw
// recorded and submitted that way is valid. (Without the depth bias the layer reports the draw.)
TEST_F(VulkanPipelineGpuTest, BindingSetsTheDynamicDepthBiasSoAShadowDrawIsValid) {
    const VkDevice device = VulkanCore::Device;
    const VkFormat depthFormat = VulkanUtil::FindSupportedFormat();
    constexpr uint32_t kSize = 64;
    VulkanImage depth;
    VulkanUtil::CreateImage(depth.image, depth.memory, kSize, kSize, depthFormat,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1);
    ASSERT_NE(depth.image, VK_NULL_HANDLE);
    VulkanUtil::CreateImageView(depth.view, depth.image, depthFormat, VK_IMAGE_ASPECT_DEPTH_BIT);
    const VkFramebuffer framebuffer =
        testing_support::CreateTestFramebuffer(VulkanCore::ShadowPass, {depth.view}, {kSize, kSize});
    ASSERT_NE(framebuffer, VK_NULL_HANDLE);

    // The frame set with the bone matrices the shadow vertex stage reads (all zero).
    testing_support::TestFrameSet frameSet;
    ASSERT_TRUE(frameSet.Create(0.0f));

    // Three zero vertices and one zero instance (bone offset 0) in one buffer.
    constexpr uint64_t kVertexBytes = 3 * 92 + 144;
    VulkanBuffer vertices;
    vertices.Create(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, kVertexBytes);
    void *mapped = nullptr;
    ASSERT_EQ(vertices.Map(kVertexBytes, &mapped), VK_SUCCESS);
    std::memset(mapped, 0, kVertexBytes);
    vertices.Unmap();

    const VkCommandBuffer commands = testing_support::BeginTestCommands();
    ASSERT_NE(commands, VK_NULL_HANDLE);
    VkClearValue clear{};
    clear.depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo passInfo{};
    passInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    passInfo.renderPass = VulkanCore::ShadowPass;
    passInfo.framebuffer = framebuffer;
    passInfo.renderArea = {{0, 0}, {kSize, kSize}};
    passInfo.clearValueCount = 1;
    passInfo.pClearValues = &clear;
    vkCmdBeginRenderPass(commands, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
    const VulkanPipeline &shadow = VulkanCore::Pipeline(PipelineId::ShadowMap);
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, shadow.pipelineLayouts[0], 0, 1, &frameSet.set,
                            0, nullptr);
    shadow.Bind(commands, 0, {0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0.0f, 1.0f},
                {{0, 0}, {kSize, kSize}}, {1.25f, 0.0f, 1.75f});
    const VkBuffer buffers[] = {vertices.buffer, vertices.buffer};
    const VkDeviceSize offsets[] = {0, 3 * 92};
    vkCmdBindVertexBuffers(commands, 0, 2, buffers, offsets);
    float matrices[32] = {};
    vkCmdPushConstants(commands, shadow.pipelineLayouts[0], VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(matrices), matrices);
    vkCmdDraw(commands, 3, 1, 0, 0);
    vkCmdEndRenderPass(commands);
    ASSERT_EQ(testing_support::SubmitTestCommands(commands), VK_SUCCESS);
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);

    vertices.Destroy();
    frameSet.Destroy();
    vkDestroyFramebuffer(device, framebuffer, nullptr);
    depth.Destroy();
}
