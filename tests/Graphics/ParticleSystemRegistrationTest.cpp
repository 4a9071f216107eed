// Particle systems take and give back their slots through the renderer's real registry, and a second load of a
// registered system does not queue its records again.
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "tests/support/SlotWorld.h"

#include <gtest/gtest.h>

namespace {

class ParticleSystemRegistration : public testing_support::SlotWorld {
protected:
    // Two of a kind on two objects: slots 0 and 1 in the kind's registry, released when the objects go.
    template <class T, class Registry> static void ExpectRegistration(Registry &registry) {
        GameObject *firstObject = Make("First");
        GameObject *secondObject = Make("Second");
        T *first = firstObject->AddComponent<T>();
        T *second = secondObject->AddComponent<T>();
        first->OnLoad();
        second->OnInstantiate();
        first->OnLoad();
        EXPECT_EQ(first->slot, 0);
        EXPECT_EQ(second->slot, 1);
        EXPECT_EQ(registry.slots[0], first);
        EXPECT_EQ(registry.slots[1], second);
        EXPECT_EQ(registry.usedSlots.size(), 2u);
        GameObject::Destroy(firstObject);
        EXPECT_EQ(registry.slots[0], nullptr);
        EXPECT_EQ(registry.freeSlots.back(), 0);
        GameObject::Destroy(secondObject);
        EXPECT_TRUE(registry.usedSlots.empty());
        EXPECT_EQ(registry.freeSlots.size(), static_cast<size_t>(Registry::kCapacity));
        EXPECT_EQ(registry.freeSlots.back(), 1);
    }
};

TEST_F(ParticleSystemRegistration, TwoSystemsTakeSlotsZeroAndOneAndGiveThemBack) {
    {
        SCOPED_TRACE("particles");
        ExpectRegistration<ParticleSystem>(VulkanCore::ParticleSystems);
        // A second load of a registered system does not queue its records again.
        GameObject *third = Make("Third");
        ParticleSystem *system = third->AddComponent<ParticleSystem>();
        system->OnLoad();
        system->OnLoad();
        system->OnInstantiate();
        EXPECT_EQ(system->freeIndices.size(), 256u);
        GameObject::Destroy(third);
    }
    EXPECT_TRUE(ReleasedBuffers.empty()) << "no device, no buffers to hand over";
}

} // namespace
