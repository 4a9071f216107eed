// Lights on the device: a spot or directional light's registration makes its slot's shadow map once, and a spot
// light's cone mesh is uploaded on the first gather call, rewritten in place afterwards and handed to the release
// list when the light goes.
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

MemoryUsageTable::Entry Usage(VulkanMemoryUsage category) {
    return MemoryUsageTable::Get(static_cast<int32_t>(category));
}

class LightsGpuTest : public testing_support::RendererGpuTest {
protected:
    LightsGpuTest() : RendererGpuTest(true) {}

    static GameObject *MakeObject(const char *name) {
        return GameObject::CreateEditorObject(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                              Vector3D(1.0f, 1.0f, 1.0f));
    }
    // The bytes of a host-visible buffer.
    static std::vector<unsigned char> Contents(VulkanBuffer &buffer, uint64_t size) {
        std::vector<unsigned char> bytes(size);
        void *data = nullptr;
        EXPECT_EQ(buffer.Map(size, &data), VK_SUCCESS);
        if (data != nullptr) {
            std::memcpy(bytes.data(), data, size);
            buffer.Unmap();
        }
        return bytes;
    }
};

// The first spot light in a slot makes its 256 x 256 map; the next light in the same slot uses the same one. The
// directional light gets the 4096 x 4096 map, and a second one gets nothing.
TEST_F(LightsGpuTest, ShadowMapsAreMadeOncePerSlotForTheLightsThatTakeIt) {
    const MemoryUsageTable::Entry before = Usage(VulkanMemoryUsage::Shadow);
    GameObject *first = MakeObject("Spot");
    SpotLight *spot = first->AddComponent<SpotLight>();
    spot->OnLoad();
    ASSERT_EQ(spot->slotIndex_, 0);
    const ShadowTarget &target = VulkanCore::SpotShadowTargets[0];
    ASSERT_TRUE(target.Exists());
    EXPECT_EQ(target.image.width, 256);
    EXPECT_EQ(target.image.height, 256);
    EXPECT_NE(target.framebuffer, VK_NULL_HANDLE);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 1);
    const VkImage image = target.image.image;
    DrawFrames(2);

    GameObject::Destroy(first);
    EXPECT_EQ(VulkanCore::SpotLights.slots[0], nullptr);
    EXPECT_TRUE(VulkanCore::SpotShadowTargets[0].Exists()) << "the map stays with its slot";
    // Slot 0 went to the back of the queue; take slots 1 to 127 so that the next light lands in slot 0 again.
    std::vector<GameObject *> others;
    for (int i = 1; i < 128; ++i) {
        others.push_back(MakeObject("Other"));
        SpotLight *other = others.back()->AddComponent<SpotLight>();
        other->OnLoad();
        ASSERT_EQ(other->slotIndex_, i);
    }
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 128);
    VulkanCore::RebuildRequested = false;
    GameObject *again = MakeObject("Again");
    SpotLight *reused = again->AddComponent<SpotLight>();
    reused->OnInstantiate();
    EXPECT_EQ(reused->slotIndex_, 0);
    EXPECT_EQ(VulkanCore::SpotShadowTargets[0].image.image, image);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 128) << "no new map";
    EXPECT_TRUE(VulkanCore::RebuildRequested) << "a rebuild is still asked for";

    GameObject *sunObject = MakeObject("Sun");
    DirectionalLight *sun = sunObject->AddComponent<DirectionalLight>();
    sun->OnLoad();
    EXPECT_EQ(sun->slotIndex_, 0);
    EXPECT_EQ(VulkanCore::DirectionalShadowTargets[0].image.width, 4096);
    GameObject *moonObject = MakeObject("Moon");
    DirectionalLight *moon = moonObject->AddComponent<DirectionalLight>();
    moon->OnLoad();
    EXPECT_EQ(moon->slotIndex_, -1);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Shadow).allocations, before.allocations + 129);
    DrawFrames(2);

    GameObject::Destroy(moonObject);
    GameObject::Destroy(sunObject);
    GameObject::Destroy(again);
    for (GameObject *object : others) {
        GameObject::Destroy(object);
    }
    EXPECT_TRUE(VulkanCore::SpotLights.usedSlots.empty());
    EXPECT_TRUE(ReleasedBuffers.empty()) << "lights never asked for their cut-offs made no cone buffers";
}

// The cone goes up on the first call, counted as Other; a change rewrites the same two buffers with the new cone,
// and destroying the light hands both to the release list, which the next frame empties.
TEST_F(LightsGpuTest, TheConeIsUploadedOnceAndRewrittenInPlace) {
    const MemoryUsageTable::Entry otherBefore = Usage(VulkanMemoryUsage::Other);
    GameObject *object = MakeObject("Spot");
    SpotLight *spot = object->AddComponent<SpotLight>();
    spot->OnLoad();
    spot->range = 5.0f;
    float inner = 0.0f;
    float outer = 0.0f;
    spot->GetCutOffs(inner, outer);
    ASSERT_TRUE(spot->coneUploaded_);
    ASSERT_NE(spot->coneVertexBuffer_.buffer, VK_NULL_HANDLE);
    ASSERT_NE(spot->coneIndexBuffer_.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(spot->coneVertexBuffer_.memory.category, VulkanMemoryUsage::Other);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Other).allocations, otherBefore.allocations + 2);
    const uint64_t vertexBytes = spot->coneVertices_.size() * sizeof(Vertex);
    const uint64_t indexBytes = spot->coneIndices_.size() * sizeof(uint32_t);
    std::vector<unsigned char> expected(vertexBytes);
    std::memcpy(expected.data(), spot->coneVertices_.data(), vertexBytes);
    EXPECT_EQ(Contents(spot->coneVertexBuffer_, vertexBytes), expected);

    const VkBuffer vertexBuffer = spot->coneVertexBuffer_.buffer;
    const VkBuffer indexBuffer = spot->coneIndexBuffer_.buffer;
    spot->range = 9.0f;
    spot->GetCutOffs(inner, outer);
    EXPECT_EQ(spot->coneVertexBuffer_.buffer, vertexBuffer);
    EXPECT_EQ(spot->coneIndexBuffer_.buffer, indexBuffer);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Other).allocations, otherBefore.allocations + 2) << "no new buffers";
    std::vector<unsigned char> rebuilt(vertexBytes);
    std::memcpy(rebuilt.data(), spot->coneVertices_.data(), vertexBytes);
    EXPECT_NE(rebuilt, expected) << "the longer cone differs";
    EXPECT_EQ(Contents(spot->coneVertexBuffer_, vertexBytes), rebuilt);
    std::vector<unsigned char> indices(indexBytes);
    std::memcpy(indices.data(), spot->coneIndices_.data(), indexBytes);
    EXPECT_EQ(Contents(spot->coneIndexBuffer_, indexBytes), indices);

    DrawFrames(1);
    GameObject::Destroy(object);
    ASSERT_EQ(ReleasedBuffers.size(), 2u);
    EXPECT_EQ(ReleasedBuffers[0].buffer, vertexBuffer);
    EXPECT_EQ(ReleasedBuffers[1].buffer, indexBuffer);
    VulkanBuffer::DestroyReleased();
    EXPECT_TRUE(ReleasedBuffers.empty());
    DrawFrames(3);
    EXPECT_EQ(Usage(VulkanMemoryUsage::Other).allocations, otherBefore.allocations) << "both buffers went";
}

} // namespace
