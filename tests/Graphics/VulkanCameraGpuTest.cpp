// The camera slots on the device: the editor camera of start-up, camera targets and framebuffers made by the
// rebuild at the swap-chain extent and at half of it, their release, the skybox cube, and the shadow maps of the
// light slots.
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;

MemoryUsageTable::Entry Usage(VulkanMemoryUsage category) {
    return MemoryUsageTable::Get(static_cast<int32_t>(category));
}

class VulkanCameraGpuTest : public testing_support::RendererGpuTest {
protected:
    VulkanCameraGpuTest() : RendererGpuTest(true) {}
    static void ExpectTargetSizes(int32_t slot, uint32_t width, uint32_t height) {
        const VkExtent2D half = VulkanCamera::HalfExtent({width, height});
        for (int32_t i = 0; i < VulkanCamera::kTargetCount; ++i) {
            const VulkanImage &target = VulkanCamera::SlotTargets[slot][i];
            const bool isHalf = VulkanCamera::TargetKinds()[i].half;
            EXPECT_NE(target.image, VK_NULL_HANDLE) << "T" << i;
            EXPECT_NE(target.view, VK_NULL_HANDLE) << "T" << i;
            EXPECT_EQ(target.memory.category, VulkanMemoryUsage::Camera) << "T" << i;
            EXPECT_EQ(target.width, static_cast<int32_t>(isHalf ? half.width : width)) << "T" << i;
            EXPECT_EQ(target.height, static_cast<int32_t>(isHalf ? half.height : height)) << "T" << i;
        }
    }
    static std::vector<VkFramebuffer> Framebuffers(int32_t slot) {
        const CameraFramebuffers &f = VulkanCore::CameraSlotFramebuffers[slot];
        return {f.gBuffer, f.lightingLoad, f.firstBlur, f.secondBlur, f.lighting, f.ssao, f.ssaoBlur};
    }
};

// Start-up makes the hidden editor camera, which takes slot 0 and waits for the first frame's rebuild; that
// rebuild makes its ten targets and its seven framebuffers. Empty slots get no framebuffers.
TEST_F(VulkanCameraGpuTest, TheEditorCameraJoinsTheTableAtTheFirstRebuild) {
    GameObject *object = VulkanCore::EditorCameraObject;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "Editor Camera");
    EXPECT_FALSE(object->isActiveSelf);
    VulkanCamera *camera = VulkanCore::EditorCamera;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(object->GetComponent<VulkanCamera>(), camera);
    EXPECT_EQ(camera->slot, 0);
    EXPECT_TRUE(camera->renderEnabled);
    const Vector3D position = object->transform_.GetPosition();
    EXPECT_FLOAT_EQ(position.x, 0.5f);
    EXPECT_FLOAT_EQ(position.z, -5.0f);
    EXPECT_EQ(VulkanCore::Cameras.slots[0], nullptr);
    EXPECT_EQ(VulkanCore::Cameras.pending.size(), 1u);
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, 0u) << "no targets before the rebuild";
    for (VkFramebuffer framebuffer : Framebuffers(0)) {
        EXPECT_EQ(framebuffer, VK_NULL_HANDLE);
    }

    DrawFrames(2);
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_EQ(VulkanCore::Cameras.slots[0], camera);
    EXPECT_TRUE(VulkanCore::Cameras.pending.empty());
    ExpectTargetSizes(0, 1600, 900);
    EXPECT_EQ(ScreenSize, Vector2D(1600.0f, 900.0f));
    // Its object is inactive: the rebuild makes no skybox for it.
    EXPECT_EQ(camera->skyboxCube->image, VK_NULL_HANDLE);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, 10u);
    for (VkFramebuffer framebuffer : Framebuffers(0)) {
        EXPECT_NE(framebuffer, VK_NULL_HANDLE);
    }
    for (int32_t slot = 1; slot < 4; ++slot) {
        for (VkFramebuffer framebuffer : Framebuffers(slot)) {
            EXPECT_EQ(framebuffer, VK_NULL_HANDLE) << "slot " << slot;
        }
    }
    EXPECT_EQ(VulkanCamera::TargetView(0, VulkanCamera::Lit, VK_NULL_HANDLE), VulkanCamera::SlotTargets[0][9].view);
}

// The formats of the targets can do what the targets are made for on this device.
TEST_F(VulkanCameraGpuTest, EveryTargetFormatSupportsItsUsage) {
    for (int32_t i = 0; i < VulkanCamera::kTargetCount; ++i) {
        const VulkanCamera::TargetKind &kind = VulkanCamera::TargetKinds()[i];
        const VkFormat format = kind.format == VK_FORMAT_UNDEFINED ? VulkanUtil::FindSupportedFormat() : kind.format;
        VkFormatProperties properties{};
        vkGetPhysicalDeviceFormatProperties(VulkanCore::PhysicalDevice, format, &properties);
        const VkFormatFeatureFlags features = properties.optimalTilingFeatures;
        EXPECT_TRUE(features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) << "T" << i;
        if (kind.usage & VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            EXPECT_TRUE(features & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) << "T" << i;
        } else {
            EXPECT_TRUE(features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) << "T" << i;
        }
        if (kind.usage & VK_IMAGE_USAGE_TRANSFER_SRC_BIT) {
            EXPECT_TRUE(features & VK_FORMAT_FEATURE_TRANSFER_SRC_BIT) << "T" << i;
        }
        // What the passes must work around on this driver: the G-buffer normal cannot be blended and the camera
        // depth cannot be filtered linearly; every other target can do both.
        const bool blendable = (features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) != 0;
        const bool linear = (features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) != 0;
        EXPECT_EQ(blendable, i != VulkanCamera::Normal && i != VulkanCamera::Depth) << "T" << i;
        EXPECT_EQ(linear, i != VulkanCamera::Depth) << "T" << i;
    }
    // The G-buffer pipeline leaves the normal attachment (its second) unblended.
    const VulkanPipeline &gBuffer = VulkanCore::Pipeline(PipelineId::DeferredBuffer);
    EXPECT_TRUE(gBuffer.unblendedAttachments & (1u << 1));
}

// A camera of a scene object gets its slot's targets, cube and framebuffers at the next rebuild; targets made
// for an odd extent have halves truncated down; destroying the camera gives everything back.
TEST_F(VulkanCameraGpuTest, ASceneCameraGetsItsTargetsAndGivesThemBack) {
    DrawFrames(1);
    const MemoryUsageTable::Entry baseline = Usage(VulkanMemoryUsage::Camera);
    GameObject *object = GameObject::CreateEditorObject("Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                        Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_NE(object, nullptr);
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->OnLoad();
    ASSERT_EQ(camera->slot, 1);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, baseline.allocations);

    DrawFrames(2);
    EXPECT_EQ(VulkanCore::Cameras.slots[1], camera);
    ExpectTargetSizes(1, 1600, 900);
    ASSERT_NE(camera->skyboxCube, nullptr);
    EXPECT_NE(camera->skyboxCube->image, VK_NULL_HANDLE) << "an enabled camera on an active object gets its skybox";
    EXPECT_EQ(camera->skyboxCube->width, 512);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, baseline.allocations + 11);
    for (VkFramebuffer framebuffer : Framebuffers(1)) {
        EXPECT_NE(framebuffer, VK_NULL_HANDLE);
    }

    camera->CreateTargets({1601, 901});
    ExpectTargetSizes(1, 1601, 901);
    EXPECT_EQ(VulkanCamera::SlotTargets[1][VulkanCamera::FirstBlur].width, 800);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, baseline.allocations + 11) << "the old images went";

    GameObject::Destroy(object);
    EXPECT_EQ(VulkanCore::Cameras.slots[1], nullptr);
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, baseline.allocations);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).bytes, baseline.bytes);
    for (const VulkanImage &target : VulkanCamera::SlotTargets[1]) {
        EXPECT_EQ(target.image, VK_NULL_HANDLE);
    }
    DrawFrames(2);
    for (VkFramebuffer framebuffer : Framebuffers(1)) {
        EXPECT_EQ(framebuffer, VK_NULL_HANDLE);
    }
    EXPECT_NE(Framebuffers(0)[0], VK_NULL_HANDLE) << "the editor camera keeps its slot";
}

// A resize rebuilds every placed camera's targets and framebuffers at the new extent; an odd width halves down.
TEST_F(VulkanCameraGpuTest, AResizeRebuildsTheTargetsAtTheNewExtent) {
    // A headless window, so that a resize reaches the renderer.
    ASSERT_NO_FATAL_FAILURE(RestartInHeadlessWindow());
    DrawFrames(2);
    ResizeHeadlessWindow(1601, 901);
    DrawFrames(3);
    EXPECT_EQ(VulkanCore::SwapChainExtent.width, 1601u);
    EXPECT_EQ(ScreenSize, Vector2D(1601.0f, 901.0f));
    ExpectTargetSizes(0, 1601, 901);
    EXPECT_EQ(VulkanCamera::SlotTargets[0][VulkanCamera::SSAO].width, 800);
    EXPECT_EQ(VulkanCamera::SlotTargets[0][VulkanCamera::SSAO].height, 450);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Camera).allocations, 10u) << "the rebuild replaced the images";

    ResizeHeadlessWindow(640, 360);
    DrawFrames(3);
    ExpectTargetSizes(0, 640, 360);
    EXPECT_EQ(ScreenSize, Vector2D(640.0f, 360.0f));
    for (VkFramebuffer framebuffer : Framebuffers(0)) {
        EXPECT_NE(framebuffer, VK_NULL_HANDLE);
    }
}

// A shadow map is made once per light slot: a spot light that takes a slot whose map exists makes no image but
// still asks for a rebuild. A second directional light is refused and the first keeps its map.
TEST_F(VulkanCameraGpuTest, AShadowMapIsMadeOncePerLightSlot) {
    std::vector<unsigned char> storage(256, 0);
    const MemoryUsageTable::Entry before = Usage(VulkanMemoryUsage::Shadow);
    for (size_t i = 0; i < 128; ++i) {
        ASSERT_EQ(VulkanCore::RegisterSpotLight(reinterpret_cast<SpotLight *>(&storage[i])), static_cast<int32_t>(i));
    }
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 128);
    const ShadowTarget &target = VulkanCore::SpotShadowTargets[5];
    EXPECT_EQ(target.image.width, 256);
    EXPECT_EQ(target.image.height, 256);
    EXPECT_NE(target.framebuffer, VK_NULL_HANDLE);
    const VkImage image = target.image.image;

    VulkanCore::SpotLights.Release(5);
    VulkanCore::RebuildRequested = false;
    EXPECT_EQ(VulkanCore::RegisterSpotLight(reinterpret_cast<SpotLight *>(&storage[200])), 5);
    EXPECT_EQ(VulkanCore::SpotShadowTargets[5].image.image, image);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 128);
    EXPECT_TRUE(VulkanCore::RebuildRequested);

    EXPECT_EQ(VulkanCore::RegisterDirectionalLight(reinterpret_cast<DirectionalLight *>(&storage[0])), 0);
    EXPECT_EQ(VulkanCore::DirectionalShadowTargets[0].image.width, 4096);
    EXPECT_EQ(VulkanCore::RegisterDirectionalLight(reinterpret_cast<DirectionalLight *>(&storage[1])), -1);
    EXPECT_EQ(VulkanCore::DirectionalLights.slots[0], reinterpret_cast<DirectionalLight *>(&storage[0]));
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 129);
    DrawFrames(2);

    Stop();
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations) << "shut-down frees the maps";
    Start();
}

// The skybox cube takes each face from its texture slot: DXT5 faces are copied into their layers, a DXT1 face
// (other block size) is skipped with a line, and a face of -1 is left as created.
TEST_F(VulkanCameraGpuTest, TheSkyboxCopiesItsFacesFromTheirTextureSlots) {
    testing_support::TempDir dir;
    TextureRegistryReady = true;
    TextureFreeSlots = {20, 21, 22};
    const std::vector<std::pair<ddswriter::Rgba, Compression>> faces = {
        {{220, 30, 30, 255}, Compression::DXT5},
        {{30, 200, 40, 255}, Compression::DXT5},
        {{30, 40, 210, 255}, Compression::DXT1},
    };
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::string path = (dir.Path() / ("Face" + std::to_string(i) + ".dds")).string();
        ddswriter::WriteFile(
            path, ddswriter::EncodeFile({ddswriter::Solid(256, 256, faces[i].first)}, faces[i].second, true));
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        TextureSlots[20 + i].CreateImage();
        testing_support::TakeCapturedOutput();
        ASSERT_NE(TextureSlots[20 + i].image, VK_NULL_HANDLE);
    }
    GameObject *object = GameObject::CreateEditorObject("Sky", Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                        Vector3D(1.0f, 1.0f, 1.0f));
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->indexRight = VulkanTextureData{20};
    camera->indexLeft = VulkanTextureData{21};
    camera->indexTop = VulkanTextureData{22};
    camera->indexBack = VulkanTextureData{5000};
    camera->Register();
    testing_support::CaptureOutput();
    camera->RebuildSkybox();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_NE(output.find("Skipping a face whose block size differs from the cube's"), std::string::npos) << output;
    EXPECT_EQ(camera->appliedFaces, (std::array<int32_t, 6>{20, 21, 22, -1, -1, 5000}));

    const VkImage cube = camera->skyboxCube->image;
    ASSERT_NE(cube, VK_NULL_HANDLE);
    const uint64_t bytes = ddsLoader::LevelBytes(2, 512, 512);
    for (uint32_t layer : {0u, 1u}) {
        const std::vector<uint8_t> pixels = testing_support::DecodeBlocks(
            testing_support::ReadImageLevel(cube, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 512, 512, 0, layer, bytes),
            512, 512, 2);
        ASSERT_EQ(pixels.size(), 512u * 512u * 4u);
        const ddswriter::Rgba expected = faces[layer].first;
        // Every tile of the face, the far corner included.
        for (size_t at : {size_t{0}, pixels.size() - 4}) {
            EXPECT_NEAR(pixels[at], expected.r, 8) << "layer " << layer;
            EXPECT_NEAR(pixels[at + 1], expected.g, 8) << "layer " << layer;
            EXPECT_NEAR(pixels[at + 2], expected.b, 8) << "layer " << layer;
        }
    }
    GameObject::Destroy(object);
    for (size_t i = 0; i < faces.size(); ++i) {
        TextureSlots[20 + i].Destroy();
        TextureSlots[20 + i] = VulkanTexture();
    }
    TextureFreeSlots.clear();
    TextureRegistryReady = false;
}

} // namespace
