/*
 * Refills the renderer's slot registries within the object world's lifetime: after its SetUp, and
 * emptied before its TearDown.
 */
#include "tests/support/SlotWorld.h"

#include "EngineLib/Graphics/VulkanSlotRegistries.h"

namespace testing_support {

void SlotWorld::SetUp() {
    ObjectWorld::SetUp();
    VulkanSlotRegistries::ClearAll();
    VulkanSlotRegistries::FillAll();
}

void SlotWorld::TearDown() {
    VulkanSlotRegistries::ClearAll();
    ObjectWorld::TearDown();
}

} // namespace testing_support
