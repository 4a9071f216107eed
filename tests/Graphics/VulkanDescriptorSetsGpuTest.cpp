#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/SettingsUniform.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPasses.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;

const DescriptorContent *Find(const std::vector<DescriptorContent> &contents, uint32_t binding) {
    for (const DescriptorContent &content : contents) {
        if (content.binding == binding) {
            return &content;
        }
    }
    return nullptr;
}

// A started headless renderer on the staged assets, with an open texture registry; shut down after the test, which
// must leave the validation layer silent.
class DescriptorSetsTest : public testing_support::RendererGpuTest {
protected:
    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        RendererGpuTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(VulkanCore::Headless());
        TextureRegistryReady = true;
    }
    void TearDown() override {
        testing_support::CaptureOutput();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        for (VulkanTexture &texture : TextureSlots) {
            texture.Destroy();
            texture = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureRegistryReady = false;
        testing_support::TakeCapturedOutput();
        Stop();
        GraphicsSettings::Apply(savedSettings_);
        ExpectNoValidationMessages();
    }
    // Files a DDS picture into the given free slot and builds its image, as a texture loaded while the game runs.
    VulkanTexture &Load(int32_t slot, const std::string &name, const std::vector<ddswriter::Image> &faces) {
        const std::string path = dir_.Path().string() + "/" + name;
        ddswriter::WriteFile(path, ddswriter::EncodeFile(faces, Compression::DXT5, true));
        TextureFreeSlots = {slot};
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        testing_support::TakeCapturedOutput();
        VulkanTexture &texture = TextureSlots[static_cast<size_t>(slot)];
        texture.CreateImage();
        return texture;
    }
    // One frame: with a rebuild pending, the frame is the rebuild.
    static void Frame() { DrawFrames(1); }

    GraphicsSettings savedSettings_;
    testing_support::TempDir dir_;
};

// Records and submits a command buffer that binds a frame set and a draw set with the scene pipelines' layout.
void BindAndSubmit(VkDescriptorSet frameSet, VkDescriptorSet drawSet) {
    VulkanPipeline *pipeline = &VulkanCore::Pipeline(PipelineId::DeferredBuffer);
    ASSERT_NE(pipeline->pipelineLayouts[0], VK_NULL_HANDLE);
    const VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
    const VkDescriptorSet sets[] = {frameSet, drawSet};
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipelineLayouts[0], 0, 2, sets, 0,
                            nullptr);
    VulkanUtil::EndSingleTimeCommands(commands);
}

} // namespace

// Three offscreen images: twelve frame sets, each written with its image's buffers and its camera slot's targets
// (the default texture where a slot is empty), plus the default draw set; binding them draws no validation error.
TEST_F(DescriptorSetsTest, FrameSetsAreMadeForEveryImageAndCameraSlotHeadless) {
    const uint32_t images = static_cast<uint32_t>(VulkanCore::SwapChainImages.size());
    ASSERT_EQ(images, 3u);
    ASSERT_EQ(VulkanDescriptorSets::FrameSets.size(), images * 4);
    ASSERT_EQ(VulkanDescriptorSets::FrameSetContents.size(), images * 4);
    ASSERT_NE(VulkanCore::DefaultTexture.view, VK_NULL_HANDLE);
    ASSERT_NE(VulkanCore::DefaultCube.view, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanCore::DefaultTexture.width, 64) << "the staged default texture, not the single-pixel stand-in";
    EXPECT_NE(VulkanDescriptorSets::DefaultDrawSet.set, VK_NULL_HANDLE);
    for (uint32_t image = 0; image < images; ++image) {
        for (int32_t k = 0; k < 4; ++k) {
            const VkDescriptorSet set = VulkanDescriptorSets::FrameSet(image, k);
            EXPECT_NE(set, VK_NULL_HANDLE) << image << "/" << k;
            const std::vector<DescriptorContent> &contents =
                VulkanDescriptorSets::FrameSetContents[static_cast<size_t>(image) * 4 + static_cast<size_t>(k)];
            EXPECT_EQ(Find(contents, 0)->buffer, VulkanFrameRecords::CameraBuffers[image].buffer);
            EXPECT_EQ(Find(contents, 9)->buffer, VulkanFrameRecords::BoneBuffers[image].buffer);
            EXPECT_EQ(Find(contents, 17)->buffer, VulkanFrameRecords::KernelBuffer.buffer);
            EXPECT_EQ(Find(contents, 18)->view, TextureSlots[VulkanFrameRecords::kNoiseTextureSlot].view);
            const VulkanCamera *camera = VulkanCore::Cameras.slots[static_cast<size_t>(k)];
            const VkImageView expected = camera != nullptr && camera->slot >= 0
                                             ? VulkanCamera::SlotTargets[static_cast<size_t>(k)][0].view
                                             : VulkanCore::DefaultTexture.view;
            EXPECT_EQ(Find(contents, 1)->view, expected) << image << "/" << k;
            EXPECT_NE(Find(contents, 1)->view, VK_NULL_HANDLE);
            BindAndSubmit(set, VulkanDescriptorSets::DefaultDrawSet.set);
        }
    }
    EXPECT_EQ(VulkanDescriptorSets::FrameSet(images, 0), VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDescriptorSets::FrameSet(0, 4), VK_NULL_HANDLE);
}

// Draw sets are cached by key until the next rebuild, which starts the cache empty and writes new frame sets.
TEST_F(DescriptorSetsTest, ARebuildEmptiesTheDrawSetCache) {
    const VkDescriptorSet first = VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, -1});
    ASSERT_NE(first, VK_NULL_HANDLE);
    EXPECT_NE(first, VulkanDescriptorSets::DefaultDrawSet.set);
    EXPECT_EQ(VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, -1}), first) << "the same key, the same set";
    const VkDescriptorSet spot = VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, 0});
    EXPECT_NE(spot, first) << "a spot light's draws have a set of their own";
    EXPECT_EQ(VulkanDescriptorSets::DrawSets.size(), 2u);
    BindAndSubmit(VulkanDescriptorSets::FrameSet(0, 0), spot);

    VulkanCore::RebuildRequested = true;
    Frame();
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_TRUE(VulkanDescriptorSets::DrawSets.empty());
    EXPECT_EQ(VulkanDescriptorSets::FrameSets.size(), VulkanCore::SwapChainImages.size() * 4);
    const VkDescriptorSet again = VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, -1});
    EXPECT_NE(again, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDescriptorSets::DrawSets.size(), 1u);
    BindAndSubmit(VulkanDescriptorSets::FrameSet(2, 3), again);
    Frame();
}

// A texture (and a cube map) loaded after start-up is not in any set until the next rebuild: until then its draws
// show the default texture, afterwards its own view; the cube map gets its cube index, which the settings read.
TEST_F(DescriptorSetsTest, ATextureLoadedAfterStartUpIsDrawnOnlyAfterTheNextRebuild) {
    VulkanCore::RebuildRequested = false;
    VulkanTexture &texture = Load(30, "Crate.dds", {ddswriter::Solid(16, 16, {200, 40, 40, 255})});
    ASSERT_NE(texture.view, VK_NULL_HANDLE);
    EXPECT_TRUE(VulkanCore::RebuildRequested) << "a texture load asks for a rebuild";
    std::vector<ddswriter::Image> faces(6, ddswriter::Solid(8, 8, {20, 20, 220, 255}));
    VulkanTexture &cube = Load(31, "Sky.dds", faces);
    ASSERT_NE(cube.view, VK_NULL_HANDLE);
    GraphicsSettings::Live().irradianceCubemap = 31;

    const DrawSetKey key{{30, 30, 30, 30, 31}, -1};
    ASSERT_NE(VulkanDescriptorSets::DrawSetFor(key), VK_NULL_HANDLE);
    const std::vector<DescriptorContent> before = VulkanDescriptorSets::DrawSets.at(key).contents;
    EXPECT_EQ(Find(before, 0)->view, VulkanCore::DefaultTexture.view) << "not yet in the snapshot";
    EXPECT_EQ(Find(VulkanDescriptorSets::FrameSetContents[0], 21)->view, VulkanCore::DefaultCube.view);
    EXPECT_EQ(cube.cubeIndex, -1);
    EXPECT_EQ(SettingsUniform::CubeIndexOf(31), -1);

    Frame();
    ASSERT_FALSE(VulkanCore::RebuildRequested);
    ASSERT_NE(VulkanDescriptorSets::DrawSetFor(key), VK_NULL_HANDLE);
    const std::vector<DescriptorContent> after = VulkanDescriptorSets::DrawSets.at(key).contents;
    EXPECT_EQ(Find(after, 0)->view, texture.view);
    EXPECT_EQ(Find(after, 0)->sampler, texture.sampler);
    EXPECT_EQ(Find(after, 4)->view, VulkanCore::DefaultTexture.view) << "a cube map is no 2D texture";
    EXPECT_EQ(cube.cubeIndex, 0);
    EXPECT_EQ(SettingsUniform::CubeIndexOf(31), 4);
    for (const std::vector<DescriptorContent> &frame : VulkanDescriptorSets::FrameSetContents) {
        EXPECT_EQ(Find(frame, 21)->view, cube.view);
        EXPECT_EQ(Find(frame, 22)->view, VulkanCore::DefaultCube.view);
    }
    BindAndSubmit(VulkanDescriptorSets::FrameSet(1, 0), VulkanDescriptorSets::DrawSetFor(key));
    Frame();
}

// When the pool has no draw set left, the draw gets the default draw set and one line is printed, not one per draw.
TEST_F(DescriptorSetsTest, OutOfDrawSetsTheDrawUsesTheDefaultSetWithOneLine) {
    for (int32_t i = 0; i < static_cast<int32_t>(VulkanDescriptorSets::kDrawSetCapacity); ++i) {
        ASSERT_NE(VulkanDescriptorSets::DrawSetFor({{i, 0, 0, 0, 0}, -1}), VulkanDescriptorSets::DefaultDrawSet.set);
    }
    testing_support::CapturedOutput captured;
    const VkDescriptorSet spare = VulkanDescriptorSets::DrawSetFor({{-1, 1, 0, 0, 0}, -1});
    const VkDescriptorSet another = VulkanDescriptorSets::DrawSetFor({{-1, 2, 0, 0, 0}, -1});
    EXPECT_EQ(spare, VulkanDescriptorSets::DefaultDrawSet.set);
    EXPECT_EQ(another, VulkanDescriptorSets::DefaultDrawSet.set);
    EXPECT_EQ(captured.Text(), "Out of draw descriptor sets: drawing with the default textures\n");
    BindAndSubmit(VulkanDescriptorSets::FrameSet(0, 1), spare);
}

// Without a pool nothing is allocated, written or handed out: the frame and draw sets are null, with the message.
TEST_F(DescriptorSetsTest, SetsThatWereNotAllocatedAreNeitherWrittenNorHandedOut) {
    vkDeviceWaitIdle(VulkanCore::Device);
    VulkanDescriptorSets::Destroy();
    {
        testing_support::CapturedOutput captured;
        VulkanDescriptorSets::CreateFrameSets(3);
        EXPECT_EQ(captured.Text(), "Failed to allocate descriptor sets\n");
    }
    EXPECT_TRUE(VulkanDescriptorSets::FrameSets.empty());
    EXPECT_EQ(VulkanDescriptorSets::FrameSet(0, 0), VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, -1}), VK_NULL_HANDLE);
    EXPECT_TRUE(VulkanDescriptorSets::DrawSets.empty());
}

// A real frame: the screen pipeline draws the quad over the whole on-screen target with the frame set of image 0
// and the empty camera slot 3, so its final image (binding 12) is the default texture. The picture shows the
// default texture's eight grey stripes (235 and 200 in turn from the left), which no constant colour could.
TEST_F(DescriptorSetsTest, AnEmptyCameraSlotsFrameSetShowsTheDefaultTexture) {
    ASSERT_EQ(VulkanCore::Cameras.slots[3], nullptr);
    const VkDescriptorSet frameSet = VulkanDescriptorSets::FrameSet(0, 3);
    ASSERT_NE(frameSet, VK_NULL_HANDLE);
    // The image's settings buffer gets the staging record (inverse gamma 1 / 2.2).
    VulkanFrameRecords::UploadFrame(0);
    const VkExtent2D extent = VulkanCore::SwapChainExtent;

    VkCommandBuffer commands = VulkanUtil::BeginSingleTimeCommands();
    testing_support::BeginTestPass(commands, VulkanCore::OnscreenPass, VulkanCore::SwapChainFramebuffers[0], extent);
    testing_support::BindScreenPipeline(commands, frameSet, extent, 3);
    testing_support::PushScreenRectangle(commands, 0.0f, 0.0f, 1.0f, 1.0f);
    VulkanMesh::Draw(commands, VulkanMesh::kQuadSlot, 1);
    vkCmdEndRenderPass(commands);
    VulkanUtil::EndSingleTimeCommands(commands);

    const std::vector<uint8_t> pixels = testing_support::ReadSwapChainImage(0);
    // The grey of the cell whose centre is at cell column cx, row cy.
    const auto cell = [&](uint32_t cx, uint32_t cy) {
        const uint32_t x = (2 * cx + 1) * extent.width / 16;
        const uint32_t y = (2 * cy + 1) * extent.height / 16;
        const size_t p = (size_t{y} * extent.width + x) * 4;
        EXPECT_LE(std::abs(pixels[p] - pixels[p + 2]), 4) << "grey at " << cx << "," << cy;
        return static_cast<int>(pixels[p + 1]);
    };
    const auto near = [](int value, int expected) { return std::abs(value - expected) <= 8; };
    for (uint32_t cy = 0; cy < 8; ++cy) {
        for (uint32_t cx = 0; cx < 8; ++cx) {
            const int value = cell(cx, cy);
            EXPECT_TRUE(near(value, cx % 2 == 0 ? 235 : 200)) << cx << "," << cy << ": " << value;
        }
    }
}

// The default cube is the default texture tiled over all six faces: every face shows its stripes.
TEST_F(DescriptorSetsTest, TheDefaultCubeIsTheDefaultTextureOnEveryFace) {
    ASSERT_EQ(VulkanCore::DefaultCube.width, 64);
    for (uint32_t face = 0; face < 6; ++face) {
        const std::vector<uint8_t> pixels = testing_support::DecodeBlocks(
            testing_support::ReadImageLevel(VulkanCore::DefaultCube.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 64,
                                            64, 0, face, ddsLoader::LevelBytes(2, 64, 64)),
            64, 64, 2);
        ASSERT_EQ(pixels.size(), size_t{64} * 64 * 4);
        for (uint32_t x : {4u, 12u, 36u, 60u}) {
            const int expected = (x / 8) % 2 == 0 ? 235 : 200;
            EXPECT_LE(std::abs(pixels[(size_t{20} * 64 + x) * 4 + 1] - expected), 8) << "face " << face << " x " << x;
        }
    }
}

// Without "Textures\DefaultTexture.dds" start-up says so and carries on with a single-pixel default texture, so
// every set is still written in full and the frames draw without a validation error.
TEST(DescriptorSetsWithoutDefaultTexture, StartUpFallsBackToASinglePixel) {
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const uint32_t errorsBefore = VulkanDebugMessenger::ValidationErrors;
    testing_support::TempDir dir;
    const std::string savedRoot = AssetRoot;
    AssetRoot = dir.Path().string() + "/";
    CopyStagedShaders(dir.Path());
    testing_support::CaptureOutput();
    const bool initialised = VulkanCore::Init();
    const std::string printed = testing_support::TakeCapturedOutput();
    EXPECT_TRUE(initialised);
    EXPECT_NE(printed.find("Failed to load the default texture\n"), std::string::npos) << printed;
    EXPECT_EQ(VulkanCore::DefaultTexture.width, 1);
    EXPECT_NE(VulkanCore::DefaultTexture.view, VK_NULL_HANDLE);
    EXPECT_NE(VulkanCore::DefaultCube.view, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanDescriptorSets::FrameSets.size(), VulkanCore::SwapChainImages.size() * 4);
    EXPECT_NE(VulkanDescriptorSets::DrawSetFor({{1, 2, 3, 4, 5}, 7}), VK_NULL_HANDLE);
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    VulkanCore::DrawFrame();
    VulkanCore::Shutdown();
    testing_support::TakeCapturedOutput();
    AssetRoot = savedRoot;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore);
}
