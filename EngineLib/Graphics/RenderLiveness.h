#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"

// Whether the renderer's frame gather takes a registered component this frame: it must be enabled and its owner
// object set and active. A component keeps its slot while it is not live; it is only skipped.
inline bool IsLive(Component &component) {
    if (!component.isEnabled) {
        return false;
    }
    GameObject *owner = component.owner_.Get();
    return owner != nullptr && owner->isActive;
}
