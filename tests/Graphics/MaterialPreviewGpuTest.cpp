// Material previews on the device: the targets, fallbacks and command buffer a graph gets once it is read, the
// composition pass evaluating its nodes into the targets, read back pixel by pixel, and mesh renderers naming a
// graph drawn with its targets into a camera's image.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/DescriptorSetPlan.h"
#include "EngineLib/Graphics/MaterialPreviewPlan.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDefaultImages.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/MaterialNode.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/MaterialGraphSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kSide = 1024;

// Submissions counted through the frame's submit call; the first failing one when failFirst is set.
int Submissions = 0;
bool FailFirst = false;
VKAPI_ATTR VkResult VKAPI_CALL CountingSubmit(VkQueue queue, uint32_t count, const VkSubmitInfo *submits,
                                              VkFence fence) {
    ++Submissions;
    if (FailFirst && Submissions == 1) {
        return VK_ERROR_DEVICE_LOST;
    }
    return vkQueueSubmit(queue, count, submits, fence);
}

VKAPI_ATTR VkResult VKAPI_CALL FailingAllocate(VkDevice, const VkCommandBufferAllocateInfo *, VkCommandBuffer *) {
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}
constexpr int32_t kTextureSlot = 40;

class MaterialPreviewGpuTest : public testing_support::RendererGpuTest {
protected:
    MaterialPreviewGpuTest() : RendererGpuTest(true) {}
    void TearDown() override {
        VulkanFrameCalls::Restore();
        TextureSlots[kTextureSlot].VulkanImage::Destroy();
        Stop();
        for (MaterialGraph *graph : graphs_) {
            AssetManager::MaterialGraphMap.erase(graph->uid_);
            MemoryPool::Delete(graph);
        }
        EXPECT_TRUE(VulkanCore::MaterialPreviews.empty()) << "shut-down forgets the previews";
        ExpectNoValidationMessages();
    }

    // A graph as the loader leaves it: constructed (which registers it) and entered in the graph map.
    MaterialGraph &Graph(uint64_t uid) {
        graphs_.push_back(MemoryPool::New<MaterialGraph>("Preview" + std::to_string(uid), uid));
        AssetManager::MaterialGraphMap[uid] = graphs_.back();
        return *graphs_.back();
    }

    static MaterialNode &Node(MaterialGraph &graph, int32_t vulkanType, Color value,
                              std::vector<int32_t> dependencies = {}, int32_t operation = -1) {
        MaterialNode *node = MemoryPool::New<MaterialNode>();
        node->trueType = vulkanType == MaterialPreviewPlan::kTextureCode ? 0 : 1 + vulkanType;
        node->vulkanType = vulkanType;
        node->value = value;
        node->dependencies = std::move(dependencies);
        node->operation = operation;
        graph.nodes.push_back(node);
        return *node;
    }

    static std::vector<uint8_t> ReadTarget(const VulkanTexture *target) {
        return testing_support::ReadImageLevel(target->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kSide, kSide, 0,
                                               0, uint64_t{4} * kSide * kSide);
    }

    std::vector<MaterialGraph *> graphs_;
};

// The four bytes of a pixel.
std::array<int, 4> Pixel(const std::vector<uint8_t> &pixels, uint32_t x, uint32_t y, bool isSigned) {
    std::array<int, 4> out{};
    for (size_t c = 0; c < 4; ++c) {
        const uint8_t byte = pixels[(size_t{y} * kSide + x) * 4 + c];
        out[c] = isSigned ? static_cast<int>(static_cast<int8_t>(byte)) : byte;
    }
    return out;
}

int SrgbByte(float linear) {
    const float encoded = linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(encoded * 255.0f));
}

int SnormByte(float value) {
    return static_cast<int>(std::lround(value * 127.0f));
}

void ExpectNear(const std::array<int, 4> &actual, const std::array<int, 4> &expected) {
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_LE(std::abs(actual[c] - expected[c]), 1)
            << "channel " << c << ": " << actual[c] << " against " << expected[c];
    }
}

// Output 0 a constant colour, output 1 a texture (red left, blue right) times a constant grey, output 2 the texture
// itself (passed through, not rendered), output 3 the grey minus the red channel of the colour, output 4
// unconnected. Each rendered target holds its node's value at every pixel; the texture shows where it was sampled.
TEST_F(MaterialPreviewGpuTest, TheGraphsNodesAreEvaluatedPerPixelIntoItsTargets) {
    // An 8 x 1 texture: four red texels, then four blue ones.
    std::vector<uint8_t> texels;
    for (int i = 0; i < 8; ++i) {
        const bool red = i < 4;
        texels.insert(texels.end(), {static_cast<uint8_t>(red ? 255 : 0), 0, static_cast<uint8_t>(red ? 0 : 255), 255});
    }
    VulkanTexture &texture = TextureSlots[kTextureSlot];
    ASSERT_TRUE(VulkanUtil::CreateImageFromPixels(texels.data(), 8, 1, texture.image, texture.view, texture.memory));

    const uint64_t uid = 0x4000000000000101ull;
    MaterialGraph &graph = Graph(uid);
    Node(graph, MaterialPreviewPlan::kConstantCode, {0.25f, 0.5f, 0.75f, 1.0f});                            // 0
    Node(graph, MaterialPreviewPlan::kTextureCode, {static_cast<float>(kTextureSlot) + 0.7f, 0, 0, 1});     // 1
    Node(graph, MaterialPreviewPlan::kOperationCode, {0, 0, 0, 0}, {1, 3}, MaterialPreviewPlan::kMultiply); // 2
    Node(graph, MaterialPreviewPlan::kConstantCode, {0.5f, 0.5f, 0.5f, 1.0f});                              // 3
    MaterialNode &difference =
        Node(graph, MaterialPreviewPlan::kOperationCode, {0, 0, 0, 0}, {3, 0}, MaterialPreviewPlan::kSubtract); // 4
    difference.dependencyIndexes = {-1, 0};
    graph.outputNode->dependencies = {0, 2, 1, 4, -1};

    VulkanCore::RebuildRequested = false;
    VulkanCore::CreateMaterialPreview(uid);
    const MaterialPreview &preview = VulkanCore::MaterialPreviews.at(uid);
    const int32_t first = MaterialPreviewPlan::kFirstTargetSlot + 5 * preview.previewIndex;
    const std::array<int32_t, 5> indices = {first, first + 1, kTextureSlot, first + 3, -1};
    EXPECT_EQ(preview.textureIndices, indices);
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const bool rendered = k == 0 || k == 1 || k == 3;
        ASSERT_EQ(preview.targets[k] != nullptr, rendered);
        if (rendered) {
            EXPECT_EQ(preview.targets[k], &TextureSlots[static_cast<size_t>(first) + k]);
            EXPECT_EQ(preview.targets[k]->slotIndex, first + static_cast<int32_t>(k));
            EXPECT_EQ(preview.targets[k]->memory.category, VulkanMemoryUsage::Material);
            EXPECT_EQ(preview.targets[k]->width, 1024);
        }
    }
    EXPECT_NE(preview.framebuffer, VK_NULL_HANDLE);
    EXPECT_NE(preview.commandBuffer, VK_NULL_HANDLE);
    EXPECT_NE(VulkanCore::PreviewFallbackColour.view, VK_NULL_HANDLE);
    EXPECT_NE(VulkanCore::PreviewFallbackData.view, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanCore::PendingMaterialPreviews, std::vector<uint64_t>{uid});
    EXPECT_TRUE(VulkanCore::RebuildRequested) << "the draw sets see the new targets after a rebuild";

    // The rebuild the targets asked for comes first and makes the preview's command buffer anew; the next frame
    // draws the preview before its camera passes and empties the queue.
    DrawFrames(1);
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_EQ(VulkanCore::PendingMaterialPreviews.size(), 1u);
    EXPECT_NE(preview.commandBuffer, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanCore::MaterialPreviewCommandBuffer(uid), VK_NULL_HANDLE) << "not recorded before its draw";
    Submissions = 0;
    FailFirst = false;
    VulkanFrameCalls::QueueSubmit = CountingSubmit;
    DrawFrames(1);
    VulkanFrameCalls::Restore();
    EXPECT_EQ(Submissions, 5) << "the preview, then the frame's four";
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    EXPECT_NE(VulkanCore::MaterialPreviewCommandBuffer(uid), VK_NULL_HANDLE);
    vkDeviceWaitIdle(VulkanCore::Device);

    const std::vector<uint8_t> colour = ReadTarget(preview.targets[0]);
    const std::vector<uint8_t> product = ReadTarget(preview.targets[1]);
    const std::vector<uint8_t> difference3 = ReadTarget(preview.targets[3]);
    ASSERT_EQ(colour.size(), size_t{4} * kSide * kSide);
    // B8G8R8A8 sRGB: the constant colour (0.25, 0.5, 0.75) encoded.
    const std::array<int, 4> encoded = {SrgbByte(0.75f), SrgbByte(0.5f), SrgbByte(0.25f), 255};
    for (const auto &[x, y] :
         {std::pair{5u, 5u}, std::pair{100u, 500u}, std::pair{900u, 500u}, std::pair{1020u, 1020u}}) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        ExpectNear(Pixel(colour, x, y, false), encoded);
        ExpectNear(Pixel(difference3, x, y, true),
                   {SnormByte(0.25f), SnormByte(0.25f), SnormByte(0.25f), SnormByte(0.75f)});
    }
    // R8G8B8A8 SNORM: red x grey on the left, blue x grey on the right.
    for (uint32_t y : {10u, 512u, 1000u}) {
        SCOPED_TRACE(y);
        ExpectNear(Pixel(product, 100, y, true), {SnormByte(0.5f), 0, 0, SnormByte(1.0f)});
        ExpectNear(Pixel(product, 924, y, true), {0, 0, SnormByte(0.5f), SnormByte(1.0f)});
    }
}

// The road from a graph file: the asset manager reads it, makes its preview at once, and the next draw renders
// the file's constant into target 0.
TEST_F(MaterialPreviewGpuTest, AGraphFileTheAssetManagerLoadsIsDrawnIntoItsPreview) {
    testing_support::TempDir folder;
    const uint64_t uid = 0x4000000000000303ull;
    {
        MaterialGraph *written = MemoryPool::New<MaterialGraph>("Written", uid);
        MaterialNode *node = MemoryPool::New<MaterialNode>();
        node->trueType = 1;
        node->vulkanType = MaterialPreviewPlan::kConstantCode;
        node->value = {0.5f, 0.25f, 1.0f, 1.0f};
        written->nodes.push_back(node);
        written->outputNode->dependencies = {0, -1, -1, -1, -1};
        written->outputNode->dependencyIndexes = {0, 0, 0, 0, 0};
        written->fullPath_ = (folder.Path() / "Written.mgr").string();
        ASSERT_TRUE(Serializer::WriteMaterialGraph(written));
        MemoryPool::Delete(written);
    }
    RawFolderLoader::MaterialGraphFiles = {(folder.Path() / "Written.mgr").string()};
    testing_support::CaptureOutput();
    AssetManager::LoadAllAssets();
    testing_support::TakeCapturedOutput();
    RawFolderLoader::MaterialGraphFiles.clear();
    ASSERT_EQ(AssetManager::MaterialGraphMap.count(uid), 1u);
    graphs_.push_back(AssetManager::MaterialGraphMap.at(uid));
    const MaterialPreview &preview = VulkanCore::MaterialPreviews.at(uid);
    ASSERT_NE(preview.targets[0], nullptr);
    EXPECT_EQ(preview.targets[1], nullptr);
    EXPECT_EQ(preview.textureIndices[0], preview.targets[0]->slotIndex);
    EXPECT_EQ(VulkanCore::PendingMaterialPreviews, std::vector<uint64_t>{uid});

    DrawFrames(2);
    vkDeviceWaitIdle(VulkanCore::Device);
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    const std::vector<uint8_t> colour = ReadTarget(preview.targets[0]);
    ASSERT_EQ(colour.size(), size_t{4} * kSide * kSide);
    ExpectNear(Pixel(colour, 512, 512, false), {255, SrgbByte(0.25f), SrgbByte(0.5f), 255});
}

// A mesh renderer naming the graph is gathered with the preview's texture slots instead of its own, and once the
// rebuild the new targets asked for has taken its snapshot, the draw set of those slots holds the targets' images.
TEST_F(MaterialPreviewGpuTest, AMeshRendererNamingTheGraphIsDrawnWithThePreviewsTargets) {
    const uint64_t uid = 0x4000000000000404ull;
    MaterialGraph &graph = Graph(uid);
    Node(graph, MaterialPreviewPlan::kConstantCode, {1.0f, 0.0f, 0.0f, 1.0f});
    Node(graph, MaterialPreviewPlan::kConstantCode, {0.0f, 0.0f, 1.0f, 1.0f});
    graph.outputNode->dependencies = {0, 1, -1, -1, -1};
    VulkanCore::CreateMaterialPreview(uid);
    const MaterialPreview &preview = VulkanCore::MaterialPreviews.at(uid);
    ASSERT_NE(preview.targets[0], nullptr);
    ASSERT_NE(preview.targets[1], nullptr);

    GameObject *cameraObject = GameObject::CreateEditorObject("Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                              Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(cameraObject, nullptr);
    VulkanCamera *camera = cameraObject->AddComponent<VulkanCamera>();
    camera->OnLoad();
    // The rebuild places the camera and takes the snapshot the draw sets are written from.
    DrawFrames(1);
    ASSERT_GE(camera->slot, 0);

    GameObject *meshObject = GameObject::CreateEditorObject("Crate", Vector3D(0.0f, 0.0f, 5.0f),
                                                            Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(meshObject, nullptr);
    VulkanRenderer *renderer = meshObject->AddComponent<VulkanRenderer>();
    renderer->indexMesh.meshIndex = VulkanMesh::kCubeSlot;
    renderer->indexTexture.textureIndex = 3;
    renderer->indexMaterialGraph.graphUid = uid;
    renderer->OnLoad();
    VulkanCore::Update();
    const auto instances = VulkanFrameRecords::MeshInstances.find(VulkanMesh::kCubeSlot);
    ASSERT_NE(instances, VulkanFrameRecords::MeshInstances.end());
    ASSERT_EQ(instances->second.size(), 1u);
    const InstanceRecord &record = instances->second[0];
    EXPECT_EQ(record.albedoTexture, preview.textureIndices[0]);
    EXPECT_EQ(record.normalTexture, preview.textureIndices[1]);
    EXPECT_EQ(record.emissiveTexture, -1);

    DrawSetKey key;
    key.textures = preview.textureIndices;
    const std::vector<DescriptorContent> set = DescriptorSetPlan::DrawSet(VulkanDescriptorSets::Snapshot, key);
    ASSERT_GE(set.size(), 2u);
    EXPECT_EQ(set[0].view, preview.targets[0]->view);
    EXPECT_EQ(set[1].view, preview.targets[1]->view);
    // No emissive texture: the single texel that stands for an unused binding.
    EXPECT_EQ(set[2].view, VulkanDefaultImages::UnusedTexture.view);
    EXPECT_NE(set[2].view, VK_NULL_HANDLE);

    // The frame with the mesh renderer draws the preview first; the camera passes after it find it drawn.
    DrawFrames(1);
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    vkDeviceWaitIdle(VulkanCore::Device);
    GameObject::Destroy(meshObject);
    GameObject::Destroy(cameraObject);
}

// Three boxes side by side, their front faces lit alike by a light behind the camera: the middle one without a
// graph or texture (white albedo), the outer two naming graphs whose output 0 is a constant colour, a different one
// each. The frame renders the previews, the G-buffer samples them for those boxes, and each outer box shows its own
// graph's colour in the camera's lit image, scaled channel by channel by the light the white box receives: neither
// one colour everywhere nor one texture for every graph gives that.
TEST_F(MaterialPreviewGpuTest, AMeshNamingAConstantColourGraphShowsThatColourInTheCamerasImage) {
    struct Case {
        const char *name;
        uint64_t uid;
        Color colour;
        Vector3D centre;
    };
    const Case cases[] = {
        {"orange", 0x4000000000000a01ull, Color(0.8f, 0.3f, 0.1f, 1.0f), {-1.6f, 0.0f, 0.0f}},
        {"blue", 0x4000000000000a02ull, Color(0.1f, 0.45f, 0.9f, 1.0f), {1.6f, 0.0f, 0.0f}},
    };
    testing_support::LitScene scene;
    scene.Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    const Vector3D whiteCentre{0.0f, 0.0f, 0.0f};
    scene.Box(whiteCentre, {1.0f, 1.0f, 1.0f});
    for (const Case &c : cases) {
        MaterialGraph &graph = Graph(c.uid);
        Node(graph, MaterialPreviewPlan::kConstantCode, c.colour);
        graph.outputNode->dependencies = {0, -1, -1, -1, -1};
        VulkanCore::CreateMaterialPreview(c.uid);
        scene.Box(c.centre, {1.0f, 1.0f, 1.0f})->indexMaterialGraph.graphUid = c.uid;
    }
    // Travelling along +z, away from the camera: straight onto the three front faces.
    scene.Sun({0.0f, 0.0f, 0.0f}, 0.6f, false);
    // The rebuild the camera and the new targets ask for, then frames with everything.
    GatherAndDrawFrames(3);
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty()) << "both previews were drawn";

    const testing_support::LitImage image = scene.ReadLitImage();
    ASSERT_GT(image.width, 0u);
    ASSERT_EQ(image.pixels.size(), size_t{4} * image.width * image.height);
    // The lit colour in the middle of the front face of the unit box centred at centre.
    const auto frontFace = [&](const Vector3D &centre) {
        const testing_support::Pixel pixel =
            scene.ScreenOf({centre.x, centre.y, centre.z - 0.5f}, image.width, image.height);
        EXPECT_GT(pixel.x, 0);
        EXPECT_GT(pixel.y, 0);
        EXPECT_LT(pixel.x, static_cast<int>(image.width) - 1);
        EXPECT_LT(pixel.y, static_cast<int>(image.height) - 1);
        return image.Colour(pixel.x, pixel.y);
    };
    const std::array<int, 3> white = frontFace(whiteCentre);
    for (size_t channel = 0; channel < 3; ++channel) {
        EXPECT_GT(white[channel], 100) << "the white box is lit, channel " << channel;
        EXPECT_LT(white[channel], 250) << "and not saturated, channel " << channel;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<int, 3> seen = frontFace(c.centre);
        const std::array<float, 3> albedo = {c.colour.r, c.colour.g, c.colour.b};
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(static_cast<float>(seen[channel]), albedo[channel] * static_cast<float>(white[channel]), 8.0f)
                << "channel " << channel << ": " << seen[0] << ", " << seen[1] << ", " << seen[2] << " against white "
                << white[0] << ", " << white[1] << ", " << white[2];
        }
    }
    vkDeviceWaitIdle(VulkanCore::Device);
}

// A preview whose command buffer cannot be had says so, is not queued and leaves its targets unsampled; one whose
// submission fails ends its frame with the message, and the frames after it go on.
TEST_F(MaterialPreviewGpuTest, APreviewWithoutCommandBufferOrWithAFailedSubmissionLeavesTheFramesGoingOn) {
    const uint64_t first = 0x4000000000000505ull;
    const uint64_t second = 0x4000000000000606ull;
    for (uint64_t uid : {first, second}) {
        MaterialGraph &graph = Graph(uid);
        Node(graph, MaterialPreviewPlan::kConstantCode, {0.5f, 0.5f, 0.5f, 1.0f});
        graph.outputNode->dependencies = {0, -1, -1, -1, -1};
    }
    VulkanFrameCalls::AllocateCommandBuffers = FailingAllocate;
    testing_support::CaptureOutput();
    VulkanCore::CreateMaterialPreview(first);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to allocate onscreen command buffers\n");
    VulkanFrameCalls::Restore();
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(first).commandBuffer, VK_NULL_HANDLE);
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(first).textureIndices[0], -1) << "a target never drawn is not sampled";
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    VulkanCore::CreateMaterialPreview(second);
    VulkanCore::RebuildRequested = false;

    // Only the second is queued, and its submission fails.
    Submissions = 0;
    FailFirst = true;
    VulkanFrameCalls::QueueSubmit = CountingSubmit;
    testing_support::CaptureOutput();
    VulkanCore::DrawFrame();
    const std::string printed = testing_support::TakeCapturedOutput();
    VulkanFrameCalls::Restore();
    EXPECT_EQ(Submissions, 1) << "the frame stops at the failed preview";
    EXPECT_NE(printed.find("Failed to submit material draw command!\n"), std::string::npos) << printed;
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    DrawFrames(3);
    vkDeviceWaitIdle(VulkanCore::Device);
}

// Past the 128 previews the texture table has no slots: inputs to be rendered get -1, a texture input still
// passes its slot, and nothing is made or queued.
TEST_F(MaterialPreviewGpuTest, TheHundredAndTwentyNinthPreviewGetsNoTargets) {
    VulkanCore::MaterialPreviewCount = MaterialPreviewPlan::kMaxPreviews;
    const uint64_t uid = 0x4000000000000202ull;
    MaterialGraph &graph = Graph(uid);
    Node(graph, MaterialPreviewPlan::kConstantCode, {1, 1, 1, 1});
    Node(graph, MaterialPreviewPlan::kTextureCode, {7.0f, 0, 0, 1});
    graph.outputNode->dependencies = {0, 1, 0, 0, 0};
    testing_support::CaptureOutput();
    VulkanCore::CreateMaterialPreview(uid);
    const std::string printed = testing_support::TakeCapturedOutput();
    EXPECT_EQ(printed, "Material graph Preview" + std::to_string(uid) + " has no room for a preview (at most 128)\n");
    const MaterialPreview &preview = VulkanCore::MaterialPreviews.at(uid);
    EXPECT_EQ(preview.previewIndex, 128);
    const std::array<int32_t, 5> indices = {-1, 7, -1, -1, -1};
    EXPECT_EQ(preview.textureIndices, indices);
    for (const VulkanTexture *target : preview.targets) {
        EXPECT_EQ(target, nullptr);
    }
    EXPECT_EQ(preview.framebuffer, VK_NULL_HANDLE);
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
    EXPECT_EQ(TextureSlots[1151].image, VK_NULL_HANDLE) << "the last preview slot stays untouched";
}

} // namespace
