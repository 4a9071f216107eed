/*
 * Extends the base fixture with process-wide state: the slot registries are cleared before
 * filling, so entries left by an earlier test can't mix in, and cleared again after the base
 * tear-down.
 */
#include "tests/support/RenderSceneRoundTrip.h"

#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Properties/SceneSerializer.h"

namespace testing_support {

void RenderSceneRoundTrip::SetUp() {
    SceneRoundTrip::SetUp();
    Serializer::ReaderComponentTypes() = ComponentRegistry::ComponentTypeList();
    VulkanSlotRegistries::ClearAll();
    VulkanSlotRegistries::FillAll();
}

void RenderSceneRoundTrip::TearDown() {
    SceneRoundTrip::TearDown();
    VulkanSlotRegistries::ClearAll();
}

} // namespace testing_support
