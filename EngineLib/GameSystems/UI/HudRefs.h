#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"

// The HUD's references to other objects' parts. A reference names its target by uid and its object's uid, and each
// use looks the target up on that object again: a component or an object destroyed since the binding reads as
// null, never as a freed pointer.
namespace hud {

// Points the reference at the component; null forgets it.
inline void Bind(ObjectRef<Component> &reference, Component *component) {
    GameObject *owner = component != nullptr ? component->owner_.Get() : nullptr;
    if (owner == nullptr) {
        reference.Reset();
        return;
    }
    reference.SetResolved(component->uid_, component->GetName(), component, owner->uid_);
}

// Points the reference at the object's transform; null forgets it.
inline void Bind(ObjectRef<Transform> &reference, GameObject *object) {
    if (object == nullptr) {
        reference.Reset();
        return;
    }
    reference.SetResolved(object->uid_, object->GetName(), &object->transform_, object->uid_);
}

// The bound component when its object still has it and it is a T; null otherwise.
template <class T> T *Live(const ObjectRef<Component> &reference) {
    if (!reference.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<T *>(FindComponentByUid(reference.ownerId, reference.uid));
}

// The bound transform while its object lives; null otherwise.
inline Transform *Live(const ObjectRef<Transform> &reference) {
    if (!reference.IsSet()) {
        return nullptr;
    }
    GameObject *object = ObjectRegistry::FindByUid(reference.ownerId);
    return object != nullptr ? &object->transform_ : nullptr;
}

// The object that owns the bound component, while both live.
inline GameObject *LiveOwner(const ObjectRef<Component> &reference) {
    Component *component = Live<Component>(reference);
    return component != nullptr ? component->owner_.Get() : nullptr;
}

} // namespace hud
