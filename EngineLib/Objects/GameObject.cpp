#include "EngineLib/Objects/GameObject.h"

#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Objects/UsedTagList.h"

#include <algorithm>

namespace {

UidClass CopyClass(const GameObject &source, bool standalone, bool standaloneAttached) {
    if (standalone || standaloneAttached) {
        return UidClass::Standalone;
    }
    return source.isEditorObject ? UidClass::Editor : UidClass::Scene;
}

void RegisterIn(ObjectRegistry::Map map, GameObject *object, std::uint64_t uid) {
    switch (map) {
    case ObjectRegistry::Map::Scene:
        ObjectRegistry::AddSceneObject(object, uid);
        break;
    case ObjectRegistry::Map::Standalone:
        ObjectRegistry::AddStandaloneObject(object, uid);
        break;
    case ObjectRegistry::Map::Editor:
        ObjectRegistry::AddEditorObject(object, uid);
        break;
    case ObjectRegistry::Map::None:
        break;
    }
}

ObjectRegistry::Map MapOfClass(UidClass uidClass) {
    switch (uidClass) {
    case UidClass::Scene:
        return ObjectRegistry::Map::Scene;
    case UidClass::Standalone:
        return ObjectRegistry::Map::Standalone;
    case UidClass::Editor:
        return ObjectRegistry::Map::Editor;
    case UidClass::Unused:
        break;
    }
    return ObjectRegistry::Map::None;
}

} // namespace

const Tag &GameObject::DefaultTagName() {
    static const Tag tag{"NoCollision", TagRegistry::GetTagId("NoCollision")};
    return tag;
}

std::vector<GameObject *> &GameObject::DeferredDestroyList() {
    static std::vector<GameObject *> list;
    return list;
}

GameObject::GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                       const Vector3D &scale, bool editor)
    : Asset(GenerateObjectUid(editor ? UidClass::Editor : UidClass::Scene), AssetType::GameObject, name), name_(name),
      tag_(DefaultTagName()), transform_(this, uid_, name), isEditorObject(editor) {
    transform_.SetLocalScale(scale);
    transform_.SetLocalRotation(rotation);
    transform_.SetLocalPosition(position);
    transform_.UpdateMatrix();
    if (editor) {
        ObjectRegistry::AddEditorObject(this, uid_);
    } else {
        ObjectRegistry::AddSceneObject(this, uid_);
    }
}

GameObject::GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                       const Vector3D &scale, const Tag &tag, std::uint64_t uid, bool active, bool activeSelf,
                       std::uint64_t parentUid, bool standalone)
    : Asset(uid, AssetType::GameObject, name), name_(name), tag_(tag), transform_(this, uid, name), isActive(active),
      isActiveSelf(activeSelf) {
    UsedTagList::Add(tag_);
    if (standalone) {
        ObjectRegistry::AddStandaloneObject(this, uid_);
        // The prefab reader builds the template tree; until then the parent is known by uid only.
        transform_.parent_.WriteUid(parentUid);
    } else {
        ObjectRegistry::AddSceneObject(this, uid_);
        if (GameObject *parent = ObjectRegistry::FindByUid(parentUid); parent && parent != this) {
            parent->transform_.AddChild(&transform_);
        }
        transform_.RebuildLocalMatrices();
    }
    transform_.SetLocalScale(scale);
    transform_.SetLocalRotation(rotation);
    transform_.SetLocalPosition(position);
    transform_.UpdateMatrix();
}

GameObject::GameObject(const std::string &name)
    : Asset(0, AssetType::GameObject, name), name_(name), tag_("Scene", TagRegistry::GetTagId("Scene")),
      transform_(this, 0, name) {
    ObjectRegistry::AddSceneObject(this, 0);
}

GameObject::GameObject(const GameObject &source, const bool &standalone, const bool &standaloneAttached)
    : Asset(GenerateObjectUid(CopyClass(source, standalone, standaloneAttached)), AssetType::GameObject, source.name_),
      name_(source.name_), tag_(source.tag_), prefab_(source.prefab_), prefabChildId_(source.prefabChildId_),
      transform_(this, source.transform_), isActive(source.isActive), isActiveSelf(source.isActiveSelf),
      isEditorObject(source.isEditorObject), isCorrupted(source.isCorrupted) {
    // Registered before the children are copied, so that they find their parent.
    if (standalone || standaloneAttached) {
        ObjectRegistry::AddStandaloneObject(this, uid_);
    } else if (!source.isEditorObject) {
        ObjectRegistry::AddSceneObject(this, uid_);
    } else {
        ObjectRegistry::AddEditorObject(this, uid_);
    }
    transform_.CopyChildrenFrom(source.transform_, standalone);
    CloneComponentsFrom(source, !standalone);
}

GameObject::GameObject(const GameObject &source, std::uint64_t uid)
    : Asset(uid != 0 ? uid : GenerateObjectUid(UidClass::Scene), AssetType::GameObject, source.name_),
      name_(source.name_), tag_(source.tag_), prefab_(source.prefab_), prefabChildId_(source.prefabChildId_),
      transform_(this, source.transform_), isActive(source.isActive), isActiveSelf(source.isActiveSelf),
      isEditorObject(source.isEditorObject), isCorrupted(source.isCorrupted) {
    ObjectRegistry::AddSceneObject(this, uid_);
    transform_.CopyChildrenFrom(source.transform_, false);
    CloneComponentsFrom(source, true);
}

GameObject::~GameObject() {
    ObjectRegistry::Remove(this);
    if (prefab_.Get() && RemovePrefabInstance) {
        RemovePrefabInstance(prefab_.cached, this);
    }
    ObjectRefWatchMap::ReleaseWatchers(uid_, this);
    // A queued object destroyed before the end of the frame leaves an empty place: the queue never holds a pointer
    // to freed memory, and a walk over the queue that is destroying objects keeps its positions.
    auto &deferred = DeferredDestroyList();
    std::replace(deferred.begin(), deferred.end(), this, static_cast<GameObject *>(nullptr));
}

GameObject *GameObject::CreateEditorObject(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                                           const Vector3D &scale) {
    return MemoryPool::New<GameObject>(name, position, rotation, scale, true);
}

std::string GameObject::GetName() const {
    return name_;
}

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    Asset::name_ = name_;
    transform_.Asset::name_ = name_;
    transform_.owner_.assetName = name_;
    RenameComponentReferences();
    for (Transform *child : transform_.children_) {
        child->parent_.assetName = name_;
    }
}

void GameObject::SetUid(std::uint64_t uid) {
    const std::uint64_t oldUid = uid_;
    ObjectRegistry::Map map = ObjectRegistry::MapOf(this);
    if (map == ObjectRegistry::Map::None) {
        map = MapOfClass(UidClassOf(oldUid));
    }
    ObjectRegistry::Remove(this);
    uid_ = uid;
    transform_.uid_ = uid;
    RegisterIn(map, this, uid);

    // Every watching reference that resolved to this object, the transform's owner among them, follows it.
    ObjectRefWatchMap::RetargetWatchers(oldUid, uid, this);
    const auto setBit = static_cast<std::uint8_t>(uid != 0 ? ObjectRef<GameObject>::kSet : 0);
    auto &owner = transform_.owner_;
    if (owner.IsResolved()) {
        owner.uid = uid;
    } else {
        owner.SetResolved(uid, name_, this);
    }
    owner.flags = static_cast<std::uint8_t>((owner.flags & ~ObjectRef<GameObject>::kSet) | setBit);
    RetargetComponentReferences();
    for (Transform *child : transform_.children_) {
        child->parent_.SetResolved(uid, name_, &transform_);
        child->parent_.flags = static_cast<std::uint8_t>((child->parent_.flags & ~ObjectRef<Transform>::kSet) | setBit);
    }
}

void GameObject::SetActive(bool active, bool self) {
    if (self) {
        isActiveSelf = active;
    }
    isActive = isActiveSelf && active;
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        if (GameObject *child = transform_.children_[i]->GetGameObject()) {
            child->SetActive(isActive, false);
        }
    }
}

void GameObject::SetTag(const std::string &name) {
    // The first collider of the object moves to the new tag's collision lists once colliders exist.
    const std::uint64_t id = TagRegistry::GetTagId(name);
    UsedTagList::Add(Tag{name, id});
    tag_ = Tag{name, id};
}

bool GameObject::CompareTag(const std::string &name) {
    return TagRegistry::GetTagId(name) == tag_.id;
}

void GameObject::Destroy(GameObject *object, bool now) {
    if (!object) {
        return;
    }
    if (!now) {
        DeferredDestroyList().push_back(object);
        return;
    }
    object->DestroyNow();
}

void GameObject::Destroy(GameObject *&object) {
    Destroy(object, true);
    object = nullptr;
}

void GameObject::DestroyDeferredObjects(Transform *sceneRoot) {
    auto &deferred = DeferredDestroyList();
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        if (GameObject *object = deferred[i]; object && sceneRoot) {
            sceneRoot->RemoveChild(&object->transform_, true);
        }
    }
    deferred.clear();
}

void GameObject::DestroyNow() {
    // An object still listed by a parent (a scene root's children have no set parent) leaves that list first, so
    // that no list keeps a pointer to it.
    if (Transform *holder = transform_.parent_.IsResolved() ? transform_.parent_.cached : transform_.GetParent()) {
        auto &siblings = holder->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform_), siblings.end());
    }
    transform_.parent_.Reset();
    while (!transform_.children_.empty()) {
        Transform *child = transform_.children_.back();
        transform_.children_.pop_back();
        child->parent_.Reset();
        if (GameObject *childObject = child->GetGameObject()) {
            childObject->DestroyNow();
        }
    }
    DestroyComponents();
    ObjectRefWatchMap::ReleaseWatchers(uid_, this);
    MemoryPool::Delete(this);
}

// The component half fills in the four operations below. Until it exists no component can join an object.

void GameObject::CloneComponentsFrom(const GameObject &, bool) {}

void GameObject::DestroyComponents() {
    components_.clear();
}

void GameObject::RenameComponentReferences() {}

void GameObject::RetargetComponentReferences() {}
