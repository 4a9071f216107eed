#include "EngineLib/Objects/GameObject.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Prefetch.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/BroadcastWalk.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Objects/UsedTagList.h"

#include <algorithm>
#include <deque>
#include <utility>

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

GameObject::GameObject(const ObjectRecord &record, bool standalone)
    : Asset(record.uid, AssetType::GameObject, record.name), name_(record.name), tag_(record.tag),
      transform_(this, record.uid, record.name), isActive(record.isActive), isActiveSelf(record.isActiveSelf) {
    UsedTagList::Add(tag_);
    if (standalone) {
        ObjectRegistry::AddStandaloneObject(this, uid_);
        // The prefab reader builds the template tree; until then the parent is known by uid only.
        transform_.parent_.WriteUid(record.parentUid);
    } else {
        ObjectRegistry::AddSceneObject(this, uid_);
        if (GameObject *parent = ObjectRegistry::FindByUid(record.parentUid); parent && parent != this) {
            parent->transform_.AddChild(&transform_);
        }
        transform_.RebuildLocalMatrices();
    }
    transform_.SetLocalScale(record.localScale);
    transform_.SetLocalRotation(record.localRotation);
    transform_.SetLocalPosition(record.localPosition);
    transform_.UpdateMatrix();
}

GameObject::GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                       const Vector3D &scale, const Tag &tag, std::uint64_t uid, bool active, bool activeSelf,
                       std::uint64_t parentUid, bool standalone)
    : GameObject(ObjectRecord{name, tag, uid, parentUid, active, activeSelf, position, rotation, scale}, standalone) {}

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
    CopyTreeFrom(source, standalone);
}

GameObject::GameObject(const GameObject &source, bool standalone, OneObject)
    : Asset(GenerateObjectUid(CopyClass(source, standalone, false)), AssetType::GameObject, source.name_),
      name_(source.name_), tag_(source.tag_), prefab_(source.prefab_), prefabChildId_(source.prefabChildId_),
      transform_(this, source.transform_), isActive(source.isActive), isActiveSelf(source.isActiveSelf),
      isEditorObject(source.isEditorObject), isCorrupted(source.isCorrupted) {
    if (standalone) {
        ObjectRegistry::AddStandaloneObject(this, uid_);
    } else if (!source.isEditorObject) {
        ObjectRegistry::AddSceneObject(this, uid_);
    } else {
        ObjectRegistry::AddEditorObject(this, uid_);
    }
}

GameObject::GameObject(const GameObject &source, std::uint64_t uid)
    : Asset(uid != 0 ? uid : GenerateObjectUid(UidClass::Scene), AssetType::GameObject, source.name_),
      name_(source.name_), tag_(source.tag_), prefab_(source.prefab_), prefabChildId_(source.prefabChildId_),
      transform_(this, source.transform_), isActive(source.isActive), isActiveSelf(source.isActiveSelf),
      isEditorObject(source.isEditorObject), isCorrupted(source.isCorrupted) {
    ObjectRegistry::AddSceneObject(this, uid_);
    CopyTreeFrom(source, false);
}

void GameObject::CopyTreeFrom(const GameObject &source, bool standalone) {
    // The objects whose copies are being filled, innermost last: each with the next child of its source to copy
    // and the top of the prefab chain its copied children reached.
    struct Copying {
        const GameObject *source;
        GameObject *copy;
        std::size_t nextChild;
        GameObject *top;
    };
    std::vector<Copying> open{{&source, this, 0, nullptr}};
    while (!open.empty()) {
        Copying &current = open.back();
        const std::vector<Transform *> &sourceChildren = current.source->transform_.children_;
        if (current.nextChild < sourceChildren.size()) {
            const GameObject *sourceChild = sourceChildren[current.nextChild++]->GetGameObject();
            if (sourceChild == nullptr) {
                continue;
            }
            // A copy the pool has no room for is left out, with its subtree.
            if (GameObject *copy = MemoryPool::New<GameObject>(*sourceChild, standalone, OneObject{})) {
                open.push_back(Copying{sourceChild, copy, 0, nullptr});
            }
            continue;
        }
        // The copy's subtree is complete: its prefab links, then its components; then it joins its parent.
        const Copying done = current;
        open.pop_back();
        done.copy->transform_.FinishCopiedChildren(done.top);
        done.copy->CloneComponentsFrom(*done.source, !standalone);
        if (!open.empty()) {
            open.back().copy->transform_.AdoptCopiedChild(done.copy, open.back().top);
        }
    }
}

GameObject::~GameObject() {
    BroadcastWalk::ObjectDestroyed(this);
    // An object destroyed without GameObject::Destroy still frees its components.
    DestroyComponents();
    ObjectRegistry::Remove(this);
    if (Prefab *prefab = prefab_.Get()) {
        prefab->RemoveInstance(this);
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
    // Each child follows its parent's result, down the whole subtree; the subtree is walked on a list.
    std::vector<GameObject *> pending{this};
    while (!pending.empty()) {
        GameObject *parent = pending.back();
        pending.pop_back();
        for (Transform *childTransform : parent->transform_.children_) {
            if (GameObject *child = childTransform->GetGameObject()) {
                child->isActive = child->isActiveSelf && parent->isActive;
                pending.push_back(child);
            }
        }
    }
}

void GameObject::SetTag(const std::string &name) {
    // The collider table lists colliders under their object's tag: the collision code moves them around the change.
    if (BeforeTagChange) {
        BeforeTagChange(this);
    }
    const std::uint64_t id = TagRegistry::GetTagId(name);
    UsedTagList::Add(Tag{name, id});
    tag_ = Tag{name, id};
    if (AfterTagChange) {
        AfterTagChange(this);
    }
}

bool GameObject::CompareTag(const std::string &name) {
    return TagRegistry::GetTagId(name) == tag_.id;
}

void GameObject::LinkToPrefab(Prefab *prefab, GameObject *instanceRoot, GameObject *templateObject) {
    // Each object of the subtree with the template object at its place, walked on a list.
    std::vector<std::pair<GameObject *, GameObject *>> pending{{this, templateObject}};
    while (!pending.empty()) {
        const auto [object, templateAt] = pending.back();
        pending.pop_back();
        object->prefabRoot_.Reset();
        if (instanceRoot) {
            object->prefabRoot_.SetResolved(instanceRoot->uid_, instanceRoot->GetName(), instanceRoot);
        }
        if (prefab) {
            // The prefab is at hand: no lookup, so a prefab that is not in the prefab map links as well.
            object->prefab_.SetResolved(prefab->uid_, prefab->GetName(), prefab);
        }
        object->prefabChildId_ = templateAt ? templateAt->uid_ : 0;
        const auto &children = object->transform_.children_;
        for (std::size_t i = children.size(); i-- > 0;) {
            GameObject *templateChild = nullptr;
            if (templateAt && i < templateAt->transform_.children_.size()) {
                templateChild = templateAt->transform_.children_[i]->GetGameObject();
            }
            if (GameObject *child = children[i]->GetGameObject()) {
                pending.emplace_back(child, templateChild);
            }
        }
    }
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
        for (std::size_t i = siblings.size(); i-- > 0;) {
            if (siblings[i] == &transform_) {
                siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
                BroadcastWalk::ChildRemoved(holder, i);
            }
        }
    }
    transform_.parent_.Reset();
    // The subtree goes from its last child up: each object's children (the last first, each with its own subtree)
    // before its components and itself. The objects waiting for their children to go are kept on a list, not on
    // the stack.
    std::vector<GameObject *> pending{this};
    while (!pending.empty()) {
        GameObject *object = pending.back();
        std::vector<Transform *> &children = object->transform_.children_;
        if (!children.empty()) {
            Transform *child = children.back();
            children.pop_back();
            child->parent_.Reset();
            if (GameObject *childObject = child->GetGameObject()) {
                pending.push_back(childObject);
            }
            continue;
        }
        pending.pop_back();
        object->DestroyComponents();
        ObjectRefWatchMap::ReleaseWatchers(object->uid_, object);
        MemoryPool::Delete(object);
    }
}

ComponentList::iterator GameObject::FindComponentByTypeName(const char *typeName) {
    return std::find_if(components_.begin(), components_.end(),
                        [typeName](const Component *component) { return component->typeName_ == typeName; });
}

void GameObject::EraseComponent(ComponentList::iterator position) {
    Component *component = *position;
    // Out of the list before its destructor runs, so that no walk and no lookup meets a half-destroyed component.
    BroadcastWalk::ComponentRemoving(this, position);
    components_.erase(position);
    MemoryPool::Delete(component);
}

void GameObject::CloneComponentsFrom(const GameObject &source, bool attach) {
    for (const Component *original : source.components_) {
        Component *copy = original->Clone();
        if (!copy) {
            continue;
        }
        copy->uid_ = GenerateUID();
        copy->owner_.SetResolved(uid_, name_, this);
        copy->transform_.SetResolved(uid_, name_, &transform_);
        components_.push_back(copy);
        if (attach) {
            copy->OnAttach();
        }
    }
}

void GameObject::DestroyComponents() {
    while (!components_.empty()) {
        EraseComponent(components_.begin());
    }
}

void GameObject::RenameComponentReferences() {
    for (Component *component : components_) {
        component->owner_.assetName = name_;
        component->transform_.assetName = name_;
    }
}

void GameObject::RetargetComponentReferences() {
    const bool set = uid_ != 0;
    for (Component *component : components_) {
        component->owner_.SetResolved(uid_, name_, this);
        component->transform_.SetResolved(uid_, name_, &transform_);
        if (!set) {
            component->owner_.flags &= static_cast<std::uint8_t>(~ObjectRef<GameObject>::kSet);
            component->transform_.flags &= static_cast<std::uint8_t>(~ObjectRef<Transform>::kSet);
        }
    }
}

namespace {

enum class Pass { Update, FixedUpdate, LateUpdate, Load, Init, Unload, Instantiate };

void Call(Component *component, Pass pass) {
    switch (pass) {
    case Pass::Update:
        component->OnUpdate();
        break;
    case Pass::FixedUpdate:
        component->OnFixedUpdate();
        break;
    case Pass::LateUpdate:
        component->OnLateUpdate();
        break;
    case Pass::Load:
        component->OnLoad();
        break;
    case Pass::Init:
        component->OnInit();
        break;
    case Pass::Unload:
        component->OnUnload();
        break;
    case Pass::Instantiate:
        component->OnInstantiate();
        break;
    }
}

constexpr std::size_t kPrefetchTransforms = 16;
constexpr std::size_t kPrefetchObjects = 8;
constexpr std::size_t kPrefetchNodes = 4;
constexpr std::size_t kPrefetchComponents = 2;

// A scene of many objects does not stay in the cache from one walk to the next, and a walk goes from pointer to
// pointer. While child i is walked, this asks for what the children after it will need: the link to the object
// sixteen ahead, the object record eight ahead, the list nodes of its components four ahead (the nodes of one
// object lie side by side), and two ahead the components themselves.
void PrefetchAhead(const std::vector<Transform *> &children, std::size_t i) {
    if (const Transform *ahead = prefetch::Ahead(children, i, kPrefetchTransforms)) {
        ahead->PrefetchOwnerLink();
    }
    if (const Transform *ahead = prefetch::Ahead(children, i, kPrefetchObjects); ahead && ahead->GetGameObject()) {
        __builtin_prefetch(&ahead->GetGameObject()->components_);
    }
    if (const Transform *ahead = prefetch::Ahead(children, i, kPrefetchNodes); ahead && ahead->GetGameObject()) {
        ahead->GetGameObject()->PrefetchFirstComponent();
    }
    if (const Transform *ahead = prefetch::Ahead(children, i, kPrefetchComponents); ahead && ahead->GetGameObject()) {
        for (const Component *component : ahead->GetGameObject()->components_) {
            __builtin_prefetch(component);
            __builtin_prefetch(&component->isEnabled);
        }
    }
}

// The walks of the broadcasts in progress, innermost last; kept between broadcasts so that one allocates nothing
// once the list has grown, and stable in place while it grows (each walk is known to the list of walks by its
// address). A broadcast started from inside another (a component spawning objects) works above the other's.
std::deque<BroadcastWalk> &Walks() {
    // Never destroyed: a process may end from inside a broadcast (a critical error), and the walks' destructors
    // must not run after the list of walks they take themselves out of is gone.
    static std::deque<BroadcastWalk> *walks = new std::deque<BroadcastWalk>;
    return *walks;
}

// The object's components in list order, then its children in child order, each child's subtree before the next
// child. The walk re-reads both lists after every call (a child added meanwhile is visited in the same pass) and
// leaves an object at once when it was destroyed by what it called. The objects whose walks are under way are kept
// on a list, not on the stack: a file chooses how deep objects nest.
void Broadcast(GameObject *top, Pass pass) {
    const bool perFrame = pass == Pass::Update || pass == Pass::FixedUpdate || pass == Pass::LateUpdate;
    if (perFrame && !top->isActive) {
        return;
    }
    std::deque<BroadcastWalk> &walks = Walks();
    const std::size_t base = walks.size();
    const auto begin = [&walks](GameObject *object) {
        BroadcastWalk &walk = walks.emplace_back(object);
        walk.walkingComponents = true;
        walk.component = object->components_.begin();
    };
    begin(top);
    while (walks.size() > base) {
        BroadcastWalk &walk = walks.back();
        if (walk.walkingComponents) {
            GameObject *object = walk.object;
            auto &components = object->components_;
            while (!walk.objectDestroyed && walk.component != components.end()) {
                Component *component = *walk.component;
                if (!perFrame || component->isEnabled) {
                    Call(component, pass);
                    if (walk.objectDestroyed) {
                        break;
                    }
                }
                if (walk.componentRemoved) {
                    walk.componentRemoved = false;
                } else {
                    ++walk.component;
                }
            }
            walk.walkingComponents = false;
            walk.walkingChildren = true;
        }
        if (walk.objectDestroyed) {
            walks.pop_back();
            continue;
        }
        auto &children = walk.object->transform_.children_;
        const std::size_t i = walk.nextChild;
        if (i < children.size()) {
            walk.nextChild = i + 1;
            PrefetchAhead(children, i);
            GameObject *child = children[i]->GetGameObject();
            if (child != nullptr && (!perFrame || child->isActive)) {
                begin(child);
            }
            continue;
        }
        walk.walkingChildren = false;
        if (pass == Pass::LateUpdate) {
            walk.object->transform_.UpdateMatrix();
        }
        walks.pop_back();
    }
}

} // namespace

void GameObject::BroadcastOnUpdate() {
    Broadcast(this, Pass::Update);
}

void GameObject::BroadcastOnFixedUpdate() {
    Broadcast(this, Pass::FixedUpdate);
}

void GameObject::BroadcastOnLateUpdate() {
    Broadcast(this, Pass::LateUpdate);
}

void GameObject::BroadcastOnLoad() {
    Broadcast(this, Pass::Load);
}

void GameObject::BroadcastOnInit() {
    Broadcast(this, Pass::Init);
}

void GameObject::BroadcastOnUnload() {
    Broadcast(this, Pass::Unload);
}

void GameObject::BroadcastOnInstantiate() {
    Broadcast(this, Pass::Instantiate);
}
