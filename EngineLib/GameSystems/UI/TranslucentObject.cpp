#include "EngineLib/GameSystems/UI/TranslucentObject.h"

#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

// The file key is the spaced label, not the member name.
// clang-format off
PROPERTY_TABLE(TranslucentObject,
    PROPERTY_BASE(Component),
    ::property::MakeMemberEntry<decltype(Self::objID_)>("Object ID", static_cast<std::int64_t>(offsetof(Self, objID_)))
        .Text("ID of object to dither"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(TranslucentObject)

void TranslucentObject::OnInit() {
    // Uid 0 would find the scene's root, which names no object to dither.
    GameObject *target = objID_.objectUid != 0 ? ObjectRegistry::FindByUid(objID_.objectUid) : nullptr;
    hud::Bind(renderer_, Require<VulkanRenderer>(target));
}

VulkanRenderer *TranslucentObject::Renderer() const {
    return hud::Live<VulkanRenderer>(renderer_);
}
