// The mesh renderer component without a device: defaults, the property table, copies, its slot in the
// mesh-renderer registry, the opacity fade and the bone objects asked for in editor updates.
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "tests/support/SlotWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds nothing to SlotWorld. The tests below count on an empty renderer registry with all 2048
// slots free at their start, since they expect the first registration to get slot 0.
class VulkanRendererComponentTest : public testing_support::SlotWorld {};

TEST_F(VulkanRendererComponentTest, DefaultsAndThePropertyTable) {
    VulkanRenderer renderer;
    for (const VulkanTextureData *texture : {&renderer.indexTexture, &renderer.indexNormal, &renderer.indexEmissive,
                                             &renderer.indexMetallic, &renderer.indexRoughness}) {
        // 4294967295 is 0xFFFFFFFF, the largest 32-bit value. A default of 0 would instead name
        // the first texture slot.
        EXPECT_EQ(texture->textureIndex, 4294967295u);
    }
    EXPECT_EQ(renderer.indexMesh.meshIndex, 4294967295u);
    // The uid is 64 bits wide but its default fills just the lower 32, giving 0x00000000FFFFFFFF.
    // Code that compared it with an all-ones 64-bit value would miss an unset graph.
    EXPECT_EQ(renderer.indexMaterialGraph.graphUid, 4294967295ull) << "the upper half zero";
    EXPECT_FALSE(renderer.castShadows);
    EXPECT_EQ(renderer.colorEmissive, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(renderer.opacity, 1.0f);
    EXPECT_EQ(renderer.tiling, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(renderer.offset, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(renderer.slot, -1);
    EXPECT_FALSE(renderer.reconstruct);
    EXPECT_FALSE(renderer.fadeActive);

    // The expected rows hold neither slot nor the fade fields, which are runtime state.
    // reconstruct does have a row, although a copy clears it.
    testing_support::ExpectTableRows(VulkanRenderer::PropertyTable(), "VulkanRenderer",
                                     {{"Component", 41, 0, nullptr},
                                      {"indexTexture", 10, 0, nullptr},
                                      {"indexNormal", 10, 0, nullptr},
                                      {"indexEmissive", 10, 0, nullptr},
                                      {"indexMetallic", 10, 0, nullptr},
                                      {"indexRoughness", 10, 0, nullptr},
                                      {"indexMesh", 9, 0, nullptr},
                                      {"indexMaterialGraph", 21, 0, nullptr},
                                      {"castShadows", 1, 0, nullptr},
                                      {"colorEmissive", 12, 0, nullptr},
                                      {"opacity", 2, 0, nullptr},
                                      {"reconstruct", 1, 0, nullptr},
                                      {"tiling", 4, 0, nullptr},
                                      {"offset", 4, 0, nullptr}});
}

TEST_F(VulkanRendererComponentTest, TheComponentRegistryBuildsItByName) {
    GameObject *object = Make("Named");
    // The lookup key includes the "class " prefix. The result is typed as the base Component, so
    // the cast below is what proves the right type was built.
    Component *added = ComponentRegistry::AddComponent("class VulkanRenderer", object);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<VulkanRenderer *>(added), nullptr);
    GameObject::Destroy(object);
}

// Load and instantiate both register, a second call keeps the slot, and destruction gives the slot back at the
// back of the free queue.
TEST_F(VulkanRendererComponentTest, ItTakesOneSlotAndGivesItBackWhenDestroyed) {
    auto &renderers = VulkanCore::Renderers;
    GameObject *first = Make("First");
    GameObject *second = Make("Second");
    VulkanRenderer *a = first->AddComponent<VulkanRenderer>();
    VulkanRenderer *b = second->AddComponent<VulkanRenderer>();
    // One renderer goes through OnLoad and the other through OnInstantiate, so each entry point is
    // shown to register without help from the other.
    a->OnLoad();
    b->OnInstantiate();
    EXPECT_EQ(a->slot, 0);
    EXPECT_EQ(b->slot, 1);
    // a already holds slot 0 here. Registering again would hand it slot 2 and strand slot 0, which
    // the count of two used slots below rules out.
    a->OnInstantiate();
    a->OnLoad();
    EXPECT_EQ(a->slot, 0) << "a second registration keeps the slot";
    EXPECT_EQ(renderers.slots[0], a);
    EXPECT_EQ(renderers.slots[1], b);
    EXPECT_EQ(renderers.usedSlots.size(), 2u);

    // Destroying the object destroys its component, and that is what releases the slot; no
    // unregister call is made here.
    GameObject::Destroy(first);
    EXPECT_EQ(renderers.slots[0], nullptr);
    EXPECT_EQ(renderers.usedSlots.count(0), 0u);
    EXPECT_EQ(renderers.freeSlots.back(), 0) << "the freed slot goes to the back of the queue";
    GameObject *third = Make("Third");
    VulkanRenderer *c = third->AddComponent<VulkanRenderer>();
    c->OnLoad();
    // After the release the free queue reads 2, 3, ... 2047, 0, so the next renderer gets 2 and
    // the freed 0 has to wait its turn.
    EXPECT_EQ(c->slot, 2);
    GameObject::Destroy(second);
    GameObject::Destroy(third);
    EXPECT_TRUE(renderers.usedSlots.empty());
    EXPECT_EQ(renderers.freeSlots.size(), 2048u);
}

// A full registry leaves the renderer at -1; its destruction then changes no registry entry.
TEST_F(VulkanRendererComponentTest, AFullRegistryLeavesItUnregistered) {
    auto &renderers = VulkanCore::Renderers;
    // One byte per fake renderer is enough, because only the addresses must differ; the bytes are
    // never used as renderers.
    std::vector<unsigned char> storage(2048, 0);
    for (size_t i = 0; i < 2048; ++i) {
        ASSERT_GE(renderers.Register(reinterpret_cast<VulkanRenderer *>(&storage[i]), "full"), 0);
    }
    GameObject *object = Make("Late");
    VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
    renderer->OnLoad();
    EXPECT_EQ(renderer->slot, -1);
    // The renderer goes away with slot -1. The checks below show that it neither queues a free
    // slot nor clears an entry that belongs to another renderer.
    GameObject::Destroy(object);
    EXPECT_EQ(renderers.usedSlots.size(), 2048u);
    EXPECT_TRUE(renderers.freeSlots.empty());
    EXPECT_EQ(renderers.slots[0], reinterpret_cast<VulkanRenderer *>(&storage[0]));
}

// A copy keeps every property but holds no slot, asks for no bone objects and runs no fade; it registers only
// through its own load step.
TEST_F(VulkanRendererComponentTest, ACopyOfARegisteredRendererIsUnregistered) {
    GameObject *object = Make("Original");
    VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
    // Every index gets a different number, so a copy that mixed up two fields would fail one of
    // the checks below.
    renderer->indexTexture = VulkanTextureData{3};
    renderer->indexNormal = VulkanTextureData{4};
    renderer->indexEmissive = VulkanTextureData{5};
    renderer->indexMetallic = VulkanTextureData{6};
    renderer->indexRoughness = VulkanTextureData{7};
    renderer->indexMesh = VulkanMeshData{12};
    // This uid needs more than 32 bits; cut to 32 it would read 0x34567890 and the comparison on
    // the copy would fail.
    renderer->indexMaterialGraph = VulkanMaterialGraphData{0x1234567890ull};
    renderer->castShadows = true;
    renderer->colorEmissive = Color(0.5f, 0.25f, 0.125f, 1.0f);
    renderer->opacity = 0.75f;
    renderer->tiling = Vector2D(2.0f, 3.0f);
    renderer->offset = Vector2D(0.5f, 0.25f);
    renderer->reconstruct = true;
    // Starting a fade records the current opacity, 0.75, as fadeStart but leaves opacity alone
    // until an update runs. The copy can therefore be expected to have 0.75 while its own fade
    // fields are zero.
    renderer->StartFade(0.0f, 1.0f);
    renderer->OnLoad();
    ASSERT_EQ(renderer->slot, 0);

    auto *copy = dynamic_cast<VulkanRenderer *>(renderer->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->indexTexture.textureIndex, 3u);
    EXPECT_EQ(copy->indexNormal.textureIndex, 4u);
    EXPECT_EQ(copy->indexEmissive.textureIndex, 5u);
    EXPECT_EQ(copy->indexMetallic.textureIndex, 6u);
    EXPECT_EQ(copy->indexRoughness.textureIndex, 7u);
    EXPECT_EQ(copy->indexMesh.meshIndex, 12u);
    EXPECT_EQ(copy->indexMaterialGraph.graphUid, 0x1234567890ull);
    EXPECT_TRUE(copy->castShadows);
    EXPECT_EQ(copy->colorEmissive, Color(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(copy->opacity, 0.75f);
    EXPECT_EQ(copy->tiling, Vector2D(2.0f, 3.0f));
    EXPECT_EQ(copy->offset, Vector2D(0.5f, 0.25f));
    EXPECT_EQ(copy->slot, -1);
    EXPECT_FALSE(copy->reconstruct);
    EXPECT_FALSE(copy->fadeActive);
    EXPECT_EQ(copy->fadeStart, 0.0f);
    EXPECT_EQ(copy->fadeTarget, 0.0f);
    EXPECT_EQ(copy->fadeDuration, 0.0f);
    EXPECT_EQ(copy->fadeRemaining, 0.0f);
    // Still one used slot, so cloning did not register the copy behind the caller's back.
    EXPECT_EQ(VulkanCore::Renderers.usedSlots.size(), 1u);

    copy->OnLoad();
    EXPECT_EQ(copy->slot, 1);
    // The clone was never added to an object, so the test has to delete it itself. Its destruction
    // must free slot 1 and leave slot 0 alone; a copied slot number would have cleared the
    // original's entry instead.
    MemoryPool::Delete(copy);
    EXPECT_EQ(VulkanCore::Renderers.slots[1], nullptr);
    EXPECT_EQ(VulkanCore::Renderers.slots[0], renderer);
    GameObject::Destroy(object);
}

// The fade runs on scaled time: halfway it is halfway, at the end it lands at (or a little past) the target, and
// with time scale 0 it stands still.
TEST_F(VulkanRendererComponentTest, TheOpacityFadeRunsOnScaledTime) {
    VulkanRenderer renderer;
    // The arguments are target and duration. The start value is not passed: it is the opacity at
    // the time of the call, here the default 1.0.
    renderer.StartFade(0.0f, 0.1f);
    EXPECT_TRUE(renderer.fadeActive);
    EXPECT_EQ(renderer.fadeStart, 1.0f);
    EXPECT_EQ(renderer.fadeRemaining, 0.1f);

    TimeScale = 0.0f;
    DeltaTime = 0.05f;
    renderer.OnUpdate();
    EXPECT_EQ(renderer.opacity, 1.0f) << "time scale 0 freezes the fade";
    EXPECT_TRUE(renderer.fadeActive);

    // The scaled step is 0.5 * 0.1 = 0.05, which leaves 0.05 of 0.1. The remaining share is 0.5,
    // so opacity is halfway between 1 and 0.
    TimeScale = 0.5f;
    DeltaTime = 0.1f;
    renderer.OnUpdate();
    EXPECT_NEAR(renderer.opacity, 0.5f, 1e-5f);
    EXPECT_TRUE(renderer.fadeActive);

    // This step takes 0.03 from the remaining 0.05. The share left is 0.02 / 0.1 = 0.2, and it
    // weights the start value 1.0.
    TimeScale = 1.0f;
    DeltaTime = 0.03f;
    renderer.OnUpdate();
    EXPECT_NEAR(renderer.opacity, 0.2f, 1e-5f) << "t = 0.2: a fifth of the start";
    // Another 0.03 is more than the 0.02 left. Without clamping, the share becomes -0.01 / 0.1 =
    // -0.1 and so does the opacity, which is why the bounds below accept a small negative value as
    // well as exactly 0.
    renderer.OnUpdate();
    EXPECT_FALSE(renderer.fadeActive);
    EXPECT_LE(renderer.opacity, 0.0f) << "the last step lands a little past the target";
    EXPECT_GT(renderer.opacity, -0.2f);

    const float stopped = renderer.opacity;
    renderer.OnUpdate();
    EXPECT_EQ(renderer.opacity, stopped) << "a finished fade changes nothing";
}

// A fade of no length would divide by zero; it lands on its target at once.
TEST_F(VulkanRendererComponentTest, AFadeOfNoLengthLandsOnItsTarget) {
    VulkanRenderer renderer;
    renderer.StartFade(0.25f, 0.0f);
    // StartFade only sets the fade up; the landing happens in this update. Dividing the remaining
    // time by the duration would give 0 / 0, a NaN that fails the exact comparison below.
    renderer.OnUpdate();
    EXPECT_EQ(renderer.opacity, 0.25f);
    EXPECT_FALSE(renderer.fadeActive);
}

// The bone objects come once per request, only for a mesh slot from 0 to 303.
TEST_F(VulkanRendererComponentTest, BoneObjectsAreBuiltOnceOnRequestForMeshSlotsUpTo303) {
    // MeshSlots is global, so the bones put here are cleared again at the end of the test. Of the
    // two bones only one is expected as a direct child of the object.
    MeshSlots[303].bones = {{"root", 0, Vector3D(0, 0, 0)}, {"tip", 0, Vector3D(0, 100, 0)}};
    struct Case {
        uint32_t mesh;
        size_t children;
    };
    // 303 is the last slot accepted and 304 the first refused; kNone stands for a renderer with no
    // mesh.
    for (const Case &c : {Case{303, 1}, Case{304, 0}, Case{VulkanRenderer::kNone, 0}}) {
        SCOPED_TRACE(c.mesh);
        GameObject *object = Make("Skinned");
        VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
        renderer->indexMesh = VulkanMeshData{c.mesh};
        renderer->OnEditorUpdate();
        EXPECT_EQ(object->transform_.GetChildCount(), 0u) << "nothing without a request";
        renderer->reconstruct = true;
        renderer->OnEditorUpdate();
        // The request is cleared for the refused meshes too, so a renderer with mesh 304 does not
        // try again on later updates.
        EXPECT_FALSE(renderer->reconstruct);
        EXPECT_EQ(object->transform_.GetChildCount(), c.children);
        if (c.children > 0) {
            EXPECT_NE(object->transform_.GetChild(0)->GetGameObject()->GetComponent<BoneAttachment>(), nullptr);
        }
        // With the flag still set, this update would add the bones a second time and mesh 303
        // would end up with two children.
        renderer->OnEditorUpdate();
        EXPECT_EQ(object->transform_.GetChildCount(), c.children) << "the request is one-shot";
        GameObject::Destroy(object);
    }
    MeshSlots[303].bones.clear();
}

} // namespace
