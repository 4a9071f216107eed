#pragma once
#include "EngineLib/Objects/ComponentList.h"
#include <cstddef>
#include <vector>

class Component;
class GameObject;
class Transform;

// One object's part of a broadcast in progress: where the walk over its components and over its children stands.
// The hooks keep every walk in progress right while the lists change under it, so that a component may remove
// components, move or destroy objects (its own included) from inside a broadcast: the walk goes on with the next
// component or child, skipping none and never touching freed memory.
class BroadcastWalk {
public:
    GameObject *object;
    Transform *transform;
    ComponentList::iterator component; // the component being called; meaningful while walkingComponents
    bool componentRemoved = false;     // the current component left the list: `component` names the next one already
    bool walkingComponents = false;
    std::size_t nextChild = 0; // index of the next child to visit; meaningful while walkingChildren
    bool walkingChildren = false;
    bool objectDestroyed = false; // the object is gone: the walk must return without touching it

    explicit BroadcastWalk(GameObject *walked);
    ~BroadcastWalk();
    BroadcastWalk(const BroadcastWalk &) = delete;
    BroadcastWalk &operator=(const BroadcastWalk &) = delete;

    // The component at position is about to leave the object's list.
    static void ComponentRemoving(const GameObject *owner, ComponentList::iterator position);
    // The child at index left the parent's children list.
    static void ChildRemoved(const Transform *parent, std::size_t index);
    // The object is being destroyed.
    static void ObjectDestroyed(const GameObject *destroyed);

private:
    static std::vector<BroadcastWalk *> &Active();
};
