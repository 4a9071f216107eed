// The slot registries without a device: first-in first-out slot order, silent refusal when full, the camera
// registry's pending queue and the releases.
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The registries hold pointers they never follow; distinct addresses stand in for components the tests do not
// need to build.
template <class T> T *Fake(std::vector<unsigned char> &storage, size_t index) {
    // The index must lie inside the storage. The same index gives the same address again, so a
    // test can rebuild the pointer to compare it with a slot's content.
    return reinterpret_cast<T *>(&storage[index]);
}

// Resets the global registries and the rebuild flag around each test, so that slot numbers start
// from 0 and no request from an earlier test is mistaken for a new one.
class SlotRegistriesTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Clearing comes before filling: leftovers of an earlier test go first, then the free
        // slots are queued afresh.
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        VulkanCore::RebuildRequested = false;
        // The largest index used is 2049, well within 4096. The vector must not grow during a
        // test, because its bytes would move and the registered addresses would no longer match.
        storage_.assign(4096, 0);
    }
    void TearDown() override {
        // The registries still hold addresses inside storage_ at this point, so they are emptied
        // while that storage exists.
        VulkanSlotRegistries::ClearAll();
        VulkanCore::RebuildRequested = false;
        ObjectWorld::TearDown();
    }
    std::vector<unsigned char> storage_;
};

TEST_F(SlotRegistriesTest, SlotsComeOutInOrderAndAReleasedSlotOnlyAfterEveryOtherFreeOne) {
    auto &renderers = VulkanCore::Renderers;
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, i)), i);
    }
    // The free queue held 10 to 2047 and now ends with 3, so slot 3 comes up only after those 2038
    // registrations.
    renderers.Release(3);
    EXPECT_EQ(renderers.slots[3], nullptr);
    EXPECT_EQ(renderers.usedSlots.count(3), 0u);
    EXPECT_EQ(VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, 10)), 10) << "not the slot just released";
    // An ASSERT stops at the first wrong slot; an EXPECT would repeat the failure for nearly every
    // later number.
    for (int32_t expected = 11; expected < 2048; ++expected) {
        ASSERT_EQ(VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, expected)), expected);
    }
    EXPECT_EQ(VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, 2048)), 3) << "slot 3 comes back last";
    EXPECT_EQ(renderers.slots[3], Fake<VulkanRenderer>(storage_, 2048));
    EXPECT_EQ(renderers.usedSlots.size(), 2048u);
    // All 2048 slots are in use again, including the recycled one, so even a new address is
    // refused.
    EXPECT_EQ(VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, 2049)), -1);
}

// Every registry takes exactly its capacity; the next registration gets -1 and prints nothing.
TEST_F(SlotRegistriesTest, AFullRegistryAnswersMinusOneWithoutAPrint) {
    struct Case {
        const char *name;
        int32_t capacity;
        // Each closure casts the fake address to its own component type, which lets one loop drive
        // nine registries of different types.
        std::function<int32_t(size_t)> registerOne;
    };
    std::vector<unsigned char> &s = storage_;
    const std::vector<Case> cases = {
        {"renderers", 2048, [&](size_t i) { return VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(s, i)); }},
        {"particle systems", 256,
         [&](size_t i) { return VulkanCore::RegisterParticleSystem(Fake<ParticleSystem>(s, i)); }},
        {"sprite renderers", 256,
         [&](size_t i) { return VulkanCore::RegisterSpriteRenderer(Fake<SpriteRenderer>(s, i)); }},
        {"font renderers", 256, [&](size_t i) { return VulkanCore::RegisterFontRenderer(Fake<FontRenderer>(s, i)); }},
        {"point lights", 128, [&](size_t i) { return VulkanCore::RegisterPointLight(Fake<PointLight>(s, i)); }},
        {"directional lights", 1,
         [&](size_t i) { return VulkanCore::RegisterDirectionalLight(Fake<DirectionalLight>(s, i)); }},
        {"spot lights", 128, [&](size_t i) { return VulkanCore::RegisterSpotLight(Fake<SpotLight>(s, i)); }},
        {"trail renderers", 256,
         [&](size_t i) { return VulkanCore::RegisterTrailRenderer(Fake<TrailRenderer>(s, i)); }},
        {"line renderers", 256, [&](size_t i) { return VulkanCore::RegisterLineRenderer(Fake<LineRenderer>(s, i)); }},
    };
    for (const Case &c : cases) {
        // Capturing starts before the filling, so the empty output covers the accepted
        // registrations as well as the refused one.
        testing_support::CaptureOutput();
        for (int32_t i = 0; i < c.capacity; ++i) {
            ASSERT_EQ(c.registerOne(static_cast<size_t>(i)), i) << c.name;
        }
        // Filling the spot and directional lights sets the flag. Clearing it here leaves the
        // refused call as the only possible source of a request.
        VulkanCore::RebuildRequested = false;
        EXPECT_EQ(c.registerOne(static_cast<size_t>(c.capacity)), -1) << c.name;
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << c.name;
        EXPECT_FALSE(VulkanCore::RebuildRequested) << c.name << ": a refused registration asks for no rebuild";
    }
    // The single directional slot still holds the first light.
    EXPECT_EQ(VulkanCore::DirectionalLights.slots[0], Fake<DirectionalLight>(storage_, 0));
}

TEST_F(SlotRegistriesTest, LightsWithShadowsAndCamerasAskForARebuildWhenTheyTakeASlot) {
    // A point light and a mesh renderer come first, because taking a slot in these registries must
    // leave the flag alone.
    VulkanCore::RegisterPointLight(Fake<PointLight>(storage_, 0));
    VulkanCore::RegisterRenderer(Fake<VulkanRenderer>(storage_, 1));
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    EXPECT_EQ(VulkanCore::RegisterSpotLight(Fake<SpotLight>(storage_, 2)), 0);
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    // Cleared so that the next check sees the directional light's own request and not the one left
    // by the spot light.
    VulkanCore::RebuildRequested = false;
    EXPECT_EQ(VulkanCore::RegisterDirectionalLight(Fake<DirectionalLight>(storage_, 3)), 0);
    EXPECT_TRUE(VulkanCore::RebuildRequested);
}

TEST_F(SlotRegistriesTest, ACameraWaitsInThePendingQueueUntilTheRebuildPlacesIt) {
    GameObject *object = Make("Camera");
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    // Loading gives the camera its slot number at once, but the registry entry for that slot stays
    // null until the pending queue is placed.
    camera->OnLoad();
    EXPECT_EQ(camera->slot, 0);
    EXPECT_TRUE(VulkanCore::RebuildRequested);
    EXPECT_EQ(VulkanCore::Cameras.slots[0], nullptr) << "not visible to this frame's gather";
    EXPECT_TRUE(VulkanCore::Cameras.usedSlots.empty());
    ASSERT_EQ(VulkanCore::Cameras.pending.size(), 1u);
    // The camera points into the row of SlotTargets that belongs to its slot, so the binding
    // depends on the slot number and not on the camera being placed.
    EXPECT_EQ(camera->targets[0], &VulkanCamera::SlotTargets[0][0]) << "targets are bound at registration";
    EXPECT_EQ(camera->targets[9], &VulkanCamera::SlotTargets[0][9]);

    // A second load keeps the slot it holds.
    camera->OnInstantiate();
    EXPECT_EQ(camera->slot, 0);
    // A second registration would have queued the same camera twice and used up another of the
    // four slots.
    EXPECT_EQ(VulkanCore::Cameras.pending.size(), 1u);

    // The placing step is called directly, so no device is needed. It moves the pointer into
    // slots, marks the number as used and empties the queue.
    VulkanSlotRegistries::PlacePendingCameras();
    EXPECT_EQ(VulkanCore::Cameras.slots[0], camera);
    EXPECT_EQ(VulkanCore::Cameras.usedSlots.count(0), 1u);
    EXPECT_TRUE(VulkanCore::Cameras.pending.empty());

    // The registration had already set the flag; without this reset the check after the
    // destruction would pass by itself.
    VulkanCore::RebuildRequested = false;
    GameObject::Destroy(object);
    EXPECT_EQ(VulkanCore::Cameras.slots[0], nullptr);
    EXPECT_TRUE(VulkanCore::Cameras.usedSlots.empty());
    EXPECT_TRUE(VulkanCore::RebuildRequested) << "releasing a placed camera asks for a rebuild";
    EXPECT_EQ(VulkanCore::Cameras.freeSlots.back(), 0);
}

TEST_F(SlotRegistriesTest, AFifthCameraGetsNoSlotAndAsksForNoRebuild) {
    std::vector<GameObject *> objects;
    std::vector<VulkanCamera *> cameras;
    for (int32_t i = 0; i < 5; ++i) {
        objects.push_back(Make("Camera " + std::to_string(i)));
        cameras.push_back(objects.back()->AddComponent<VulkanCamera>());
    }
    // Adding the components took no slots. The explicit Register calls hand them out, in the order
    // of the calls.
    for (int32_t i = 0; i < 4; ++i) {
        cameras[static_cast<size_t>(i)]->Register();
        EXPECT_EQ(cameras[static_cast<size_t>(i)]->slot, i);
    }
    // The four accepted cameras each asked for a rebuild, so the flag is cleared before the
    // refused one is tried.
    VulkanCore::RebuildRequested = false;
    testing_support::CaptureOutput();
    cameras[4]->Register();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(cameras[4]->slot, -1);
    // With slot -1 there is no row of SlotTargets to bind, so the target pointers must stay null.
    EXPECT_EQ(cameras[4]->targets[0], nullptr);
    EXPECT_EQ(cameras[4]->skyboxCube, nullptr);
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    for (GameObject *object : objects) {
        GameObject::Destroy(object);
    }
}

// A camera destroyed before any rebuild placed it leaves the queue and gives its slot back, so that the next
// rebuild never places a destroyed camera.
TEST_F(SlotRegistriesTest, ACameraDestroyedWhilePendingLeavesTheQueueAndFreesItsSlot) {
    GameObject *first = Make("First");
    GameObject *second = Make("Second");
    VulkanCamera *kept = first->AddComponent<VulkanCamera>();
    VulkanCamera *dropped = second->AddComponent<VulkanCamera>();
    kept->Register();
    dropped->Register();
    ASSERT_EQ(dropped->slot, 1);
    // The second camera holds slot 1 but is still only in the queue, so its destruction has to
    // remove it there as well as return the number.
    GameObject::Destroy(second);
    ASSERT_EQ(VulkanCore::Cameras.pending.size(), 1u);
    EXPECT_EQ(VulkanCore::Cameras.pending.front(), kept);
    EXPECT_EQ(VulkanCore::Cameras.freeSlots.back(), 1);
    // Two of four slots were taken, which left 2 and 3 free; the returned 1 joins behind them and
    // makes three.
    EXPECT_EQ(VulkanCore::Cameras.freeSlots.size(), 3u);

    VulkanSlotRegistries::PlacePendingCameras();
    EXPECT_EQ(VulkanCore::Cameras.slots[0], kept);
    // A stale queue entry would have put the destroyed camera's pointer here.
    EXPECT_EQ(VulkanCore::Cameras.slots[1], nullptr);
    EXPECT_EQ(VulkanCore::Cameras.usedSlots.size(), 1u);
    GameObject::Destroy(first);
    EXPECT_EQ(VulkanCore::Cameras.freeSlots.size(), 4u);
}

TEST_F(SlotRegistriesTest, ReleasingASlotOutsideTheRegistryOrACameraWithoutASlotChangesNothing) {
    auto &lights = VulkanCore::PointLights;
    VulkanCore::RegisterPointLight(Fake<PointLight>(storage_, 0));
    // This is a copy of the queue, not a reference, so that the comparison after the releases
    // means something.
    const auto freeBefore = lights.freeSlots;
    // -1 is the value for no slot and 128 is the first index past the 128 point lights. Queuing
    // any of these numbers as free would later hand out a slot that does not exist.
    for (int32_t slot : {-1, 128, 1000}) {
        lights.Release(slot);
    }
    EXPECT_EQ(lights.freeSlots, freeBefore);
    EXPECT_EQ(lights.usedSlots.size(), 1u);

    // All four camera slots taken by others: this camera holds none, and destroying it touches no registry.
    std::vector<unsigned char> &s = storage_;
    // The fake cameras only enter the pending queue, which is enough to use up the free slots.
    for (size_t i = 0; i < 4; ++i) {
        VulkanCore::RegisterCamera(Fake<VulkanCamera>(s, i));
    }
    GameObject *object = Make("Unregistered");
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->Register();
    ASSERT_EQ(camera->slot, -1);
    VulkanCore::RebuildRequested = false;
    GameObject::Destroy(object);
    EXPECT_TRUE(VulkanCore::Cameras.freeSlots.empty());
    // The four waiting cameras are still queued, so destroying a camera with slot -1 removed none
    // of them.
    EXPECT_EQ(VulkanCore::Cameras.pending.size(), 4u);
    EXPECT_FALSE(VulkanCore::RebuildRequested);
}

} // namespace
