#pragma once

// What the player and the puppet share for finding, watching and spawning objects.

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

class Vector3D;

namespace characters {

// Points the reference at the component (its uid, name and owner).
template <class T> void Bind(ObjectRef<T> &reference, Component *component) {
    reference.Set(component->uid_, component->GetName(), component->owner_.Get()->uid_);
}

template <class T> ObjectRef<T> RefTo(Component *component) {
    ObjectRef<T> reference;
    Bind(reference, component);
    return reference;
}

// A reference to the object by uid and name, as the paused-sound and watch lists keep them.
ObjectRef<GameObject> WatchedRef(GameObject *object);

// Every object of the tree, breadth-first from its root, children in their order.
std::vector<GameObject *> BreadthFirst(GameObject *root);

// The object and its children out of play.
void Deactivate(GameObject *object);

// The object and its children back in play (children whose own switch is off stay out).
void Activate(GameObject *object);

// A fresh instance of the named prefab, loaded and set up but not yet in the scene; placed at the position first
// when one is given (so its set-up sees it there). Null when there is no such prefab or it cannot be instantiated.
GameObject *NewInstance(const std::string &prefabName, const Vector3D *position = nullptr);

// A fresh instance as above, put under the scene's root; hidden instances are deactivated first.
GameObject *Spawn(const std::string &prefabName, const Vector3D *position = nullptr, bool hidden = false);
inline GameObject *Spawn(const std::string &prefabName, const Vector3D &position) {
    return Spawn(prefabName, &position);
}

// The current scene is the main menu, where the characters only pose.
bool InMenu();

// The game window exists and has the keyboard focus.
bool WindowFocused();

} // namespace characters
