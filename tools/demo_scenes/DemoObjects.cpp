/*
 * Builds game objects with their components in memory and turns finished trees into prefab files.
 * Place makes a bare object that knows its parent by uid; Child and Instance hang one under a live
 * parent through the transforms. The component helpers then fill in an object already made and
 * hand the component back for further settings, as the light enemy does with its body's speed
 * limits. WritePrefab comes last, since it deletes the tree it writes, and with it the objects
 * those pointers belong to.
 */
#include "tools/demo_scenes/DemoObjects.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"

#include <iostream>

namespace demo {

GameObject *Place(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Placement &at,
                  const std::string &tag) {
    const Tag sceneTag(tag, TagRegistry::GetTagId(tag));
    return MemoryPool::New<GameObject>(name, at.position, at.rotation, at.scale, sceneTag, uid, true, true, parent,
                                       false);
}

GameObject *Camera(std::uint64_t uid, std::uint64_t parent, const Vector3D &position, const Color &clear) {
    // The braces set the position alone, so the rotation stays zero and the scale one.
    GameObject *object = Place("Camera", uid, parent, {position});
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->fov = 50.0f;
    camera->nearPlane = 0.1f;
    camera->farPlane = 100.0f;
    camera->sortingOrder = 0;
    camera->clearWithSkybox = true;
    camera->clearColor = clear;
    camera->ambientColor = Color(0.22f, 0.22f, 0.26f, 1.0f);
    // The six faces take consecutive slots, right 3, left 4, top 5, bottom 6, front 7 and back 8,
    // so the sky textures must stay together in this order.
    camera->indexRight = VulkanTextureData{kSkyRight};
    camera->indexLeft = VulkanTextureData{kSkyRight + 1};
    camera->indexTop = VulkanTextureData{kSkyRight + 2};
    camera->indexBottom = VulkanTextureData{kSkyRight + 3};
    camera->indexFront = VulkanTextureData{kSkyRight + 4};
    camera->indexBack = VulkanTextureData{kSkyRight + 5};
    return object;
}

GameObject *Child(const std::string &name, std::uint64_t uid, GameObject *parent, const Placement &at,
                  const std::string &tag) {
    // The parent uid is 0 even when a parent is given, because the link is made through the
    // transforms below.
    GameObject *object = Place(name, uid, 0, at, tag);
    if (parent != nullptr) {
        parent->transform_.AddChild(&object->transform_);
        // Set again once the parent is linked, so that the placement counts relative to it
        // whatever AddChild leaves in the transform.
        object->transform_.SetLocalScale(at.scale);
        object->transform_.SetLocalRotation(at.rotation);
        object->transform_.SetLocalPosition(at.position);
    }
    return object;
}

namespace {

// Gives the objects of an instance tree below its root fixed uids, in pre-order from next.
void NumberInstance(Transform &transform, std::uint64_t &next) {
    for (Transform *child : transform.children_) {
        GameObject *object = child->GetGameObject();
        // The counter is shared by reference, so numbering runs on from one subtree into the next:
        // under a root with uid 100, a first child gets 101, its own child 102 and the root's
        // second child 103.
        object->SetUid(next++);
        NumberInstance(object->transform_, next);
    }
}

void WriteTree(GameObject *object, std::string &text) {
    text += Serializer::WriteGameObject(object, Serializer::kObjectRecord);
    for (Transform *child : object->transform_.children_) {
        // A transform without an object is skipped together with everything below it.
        if (GameObject *below = child->GetGameObject()) {
            WriteTree(below, text);
        }
    }
}

void DeleteTree(GameObject *object) {
    // Children go before their parent. The loop ends only because RemoveChild shortens the list,
    // and it takes the last child afresh each time rather than iterating over a changing list.
    while (!object->transform_.children_.empty()) {
        Transform *child = object->transform_.children_.back();
        GameObject *below = child->GetGameObject();
        object->transform_.RemoveChild(child, false);
        DeleteTree(below);
    }
    MemoryPool::Delete(object);
}

} // namespace

// The parent must not be null, unlike in Child. The caller must keep free as many uids after the
// given one as the prefab has objects below its root.
GameObject *Instance(Prefab *prefab, const std::string &name, std::uint64_t uid, GameObject *parent,
                     const Placement &at) {
    GameObject *root = prefab->Instantiate(uid);
    root->SetName(name);
    std::uint64_t next = uid + 1;
    NumberInstance(root->transform_, next);
    parent->transform_.AddChild(&root->transform_);
    // The links to the instance root were made before the uids were given: made again, an instance inside another
    // instance is written as an instance of its own prefab.
    root->LinkToPrefab(prefab, root, prefab->root_);
    root->transform_.SetLocalScale(at.scale);
    root->transform_.SetLocalRotation(at.rotation);
    root->transform_.SetLocalPosition(at.position);
    return root;
}

VulkanRenderer *Render(GameObject *object, std::uint32_t mesh, std::uint32_t texture, bool castShadows,
                       Vector2D tiling) {
    VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
    renderer->indexMesh = VulkanMeshData{mesh};
    renderer->indexTexture = VulkanTextureData{texture};
    renderer->castShadows = castShadows;
    renderer->tiling = tiling;
    return renderer;
}

RigidBody *Body(GameObject *object, float bounciness, float friction) {
    RigidBody *body = object->AddComponent<RigidBody>();
    body->bounciness_ = bounciness;
    body->frictionCoefficient_ = friction;
    return body;
}

CapsuleCollider *Capsule(GameObject *object, float radius, float height) {
    CapsuleCollider *capsule = object->AddComponent<CapsuleCollider>();
    // A radius of 0.4 is stored as 0.8 here and as 0.4 in worldRadius; with a height of 0.7 the
    // capsule measures 1.5 from end to end.
    capsule->localRadius = 2.0f * radius;
    capsule->worldRadius = radius;
    capsule->localHeight = height;
    capsule->worldHeight = height;
    return capsule;
}

AABBCollider3D *BoxCollider(GameObject *object, const Vector3D &low, const Vector3D &high, bool trigger) {
    AABBCollider3D *box = object->AddComponent<AABBCollider3D>();
    // The offsets are measured from the centre: a box from 0 to 2 on one axis gets centre 1 and
    // offsets -1 and 1. Low must not exceed high on any axis, or the offsets swap signs.
    box->centerPoint = (low + high) * 0.5f;
    box->negOffsets = low - box->centerPoint;
    box->posOffsets = high - box->centerPoint;
    box->isTrigger = trigger;
    return box;
}

bool WritePrefab(GameObject *root, const std::string &name, std::uint64_t uid) {
    std::string objects;
    // The records are gathered in a string first, then appended inside the Prefab scope after the
    // name and uid.
    WriteTree(root, objects);
    Serializer::BeginFile(Serializer::ScopeType::Prefab);
    Serializer::OpenScope(Serializer::ScopeHeader(Serializer::ScopeType::Prefab));
    Serializer::WriteKey<std::string>("Name", name);
    Serializer::WriteKey<std::uint64_t>("UID", uid);
    Serializer::Append(objects);
    Serializer::CloseScope();
    const std::string path = "Assets\\Prefabs\\" + name + ".pfb";
    const bool written = Serializer::WriteFile(path);
    std::cout << (written ? "Wrote " : "Failed to write ") << path << std::endl;
    // The tree goes even when the file was not written, so a caller cannot try again with the same
    // root.
    DeleteTree(root);
    return written;
}

} // namespace demo
