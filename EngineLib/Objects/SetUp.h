#pragma once
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <string>

// The binder of a component's set-up: the two rules every OnInit follows, stated once.
// - A collaborator is looked up with Require or FindChild; a missing one is null, and nothing is printed. The caller
//   then goes on as its component's set-up says: the critical report for what it cannot do without, a placeholder
//   or a created object for what it makes itself, nothing for an extra it can do without.
// - A component the set-up adds when it is absent comes from FindOrAdd.

// The object's component of type T; null when the object is null or has none.
template <class T> T *Require(GameObject *object) {
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// The descendant of `root` of that name, at any depth (Transform::FindChild's search); null when the root is null or
// has none.
inline GameObject *FindChild(GameObject *root, const std::string &name) {
    if (root == nullptr) {
        return nullptr;
    }
    Transform *found = root->transform_.FindChild(name, true);
    return found != nullptr ? found->GetGameObject() : nullptr;
}

// The component of type T on the descendant of `root` of that name; null when either is missing.
template <class T> T *RequireChild(GameObject *root, const std::string &name) {
    return Require<T>(FindChild(root, name));
}

// The object's component of type T, added when it has none.
template <class T> T *FindOrAdd(GameObject *object) {
    if (T *found = object->GetComponent<T>()) {
        return found;
    }
    return object->AddComponent<T>();
}
