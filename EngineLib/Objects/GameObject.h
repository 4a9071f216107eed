#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ComponentList.h"
#include "EngineLib/Objects/ObjectRecord.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Objects/Transform.h"

#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Prefab;

// A named, tagged node of the object tree. It embeds its transform, owns its components, and is registered by uid
// from construction to destruction. Every game object lives in a MemoryPool block made by MemoryPool::New and is
// destroyed with GameObject::Destroy.
class GameObject : public Asset {
public:
    std::string name_; // the object's own copy of its name, kept equal to the Asset part's
    Tag tag_;
    ObjectRef<Prefab> prefab_;         // the prefab the object was instantiated from
    ObjectRef<GameObject> prefabRoot_; // the root object of the prefab instance it belongs to
    std::uint64_t prefabChildId_ = 0;  // uid of the matching object in the prefab's template tree
    Transform transform_;
    ComponentList components_; // in the order they were added; owned
    bool isActive = true;      // takes part in the per-frame broadcasts
    bool isActiveSelf = true;  // the object's own switch
    bool isEditorObject = false;
    bool isCorrupted = false; // set by the scene reader when the object's record failed to rebuild

    // A fresh object: scene class, or editor class when editor is set. It has no parent yet.
    GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation, const Vector3D &scale,
               bool editor = false);
    // An object rebuilt from a saved record: the uid as stored. A scene object goes under the registered object
    // with the parent uid (0: the scene root); a standalone object only remembers the parent uid.
    GameObject(const ObjectRecord &record, bool standalone);
    // The same from the record's fields one by one.
    GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation, const Vector3D &scale,
               const Tag &tag, std::uint64_t uid, bool active, bool activeSelf, std::uint64_t parentUid,
               bool standalone);
    // A scene root: uid 0, tag "Scene".
    explicit GameObject(const std::string &name);
    // A deep copy of the source's tree. Standalone (or standalone-attached) copies are of the standalone class;
    // otherwise an editor source gives an editor object and any other a scene object.
    GameObject(const GameObject &source, const bool &standalone = false, const bool &standaloneAttached = false);
    // A deep copy as a scene object with the uid (0: a fresh one).
    GameObject(const GameObject &source, std::uint64_t uid);
    // The copy of one object of a tree being copied: registered as the deep copy above would be, without children
    // or components yet; the copy of the tree adds them.
    struct OneObject {};
    GameObject(const GameObject &source, bool standalone, OneObject);
    GameObject &operator=(const GameObject &) = delete;
    ~GameObject() override;

    // "NoCollision" and its id: the tag of a fresh object.
    static const Tag &DefaultTagName();
    // Objects whose destruction waits for the end of the frame.
    static std::vector<GameObject *> &DeferredDestroyList();

    // A fresh editor object from the pool.
    static GameObject *CreateEditorObject(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                                          const Vector3D &scale);

    // The object's own name.
    std::string GetName() const override;
    // Renames the object and every copy of its name: the transform's, the references of its components and the
    // parent references of its children. (Asset::SetName, reached through the base, renames the Asset part only.)
    void SetName(std::string name);
    // Gives the object a new uid and re-registers it in the map it was in. The references that name the object
    // (its transform's owner, its children's parents, watching references) follow it to the new uid.
    void SetUid(std::uint64_t uid);
    // With self set, the object's own switch becomes active. The object is active when its switch is on and
    // active is true; its children follow with the result.
    void SetActive(bool active, bool self);
    void SetTag(const std::string &name);
    // True when the name's tag id is the object's; a name never seen before is registered as a tag.
    bool CompareTag(const std::string &name);

    // Destroys the object and its subtree at once (now), or queues it for the end of the frame.
    static void Destroy(GameObject *object, bool now);
    // Destroys the object and its subtree at once and clears the caller's pointer.
    static void Destroy(GameObject *&object);
    // The end of the frame: every queued object found in the scene root's tree is taken out and destroyed with its
    // subtree; objects elsewhere stay alive. The queue is empty afterwards.
    static void DestroyDeferredObjects(Transform *sceneRoot);

    // The object's component of exactly class T when it has one (nothing else happens then); otherwise a new T made
    // from the arguments in a pool block, attached, appended to the list, told OnAttach and given its property
    // records. No life-cycle operation runs on it.
    template <class T, class... Args> T *AddComponent(Args &&...args);
    // The first component in list order whose class is T or derived from T; null when there is none.
    template <class T> T *GetComponent() const;
    // Destroys the first component of exactly class T at once and takes it out of the list; false when there is
    // none. No life-cycle operation runs on it.
    template <class T> bool RemoveComponent();

    // The first component in list order whose type name is exactly the name.
    ComponentList::iterator FindComponentByTypeName(const char *typeName);
    // Takes the component at the position out of the list and destroys it, returning its block to the pool.
    void EraseComponent(ComponentList::iterator position);
    // Asks the cache for the first node of the component list, ahead of a walk over many objects that will read it.
    void PrefetchFirstComponent() const {
        if (!components_.empty()) {
            __builtin_prefetch(&components_.front());
        }
    }

    // Broadcasts over the object's subtree: its components in list order, then its children in child order. The
    // per-frame ones (update, fixed update, late update) skip an inactive object with its whole subtree and disabled
    // components, and the late update brings each visited transform's matrices up to date after its children; the
    // others reach every object and component. Components may add or remove components and create, move or destroy
    // objects while a broadcast runs: no remaining component or child is skipped.
    void BroadcastOnUpdate();
    void BroadcastOnFixedUpdate();
    void BroadcastOnLateUpdate();
    void BroadcastOnLoad();
    void BroadcastOnInit();
    void BroadcastOnUnload();
    void BroadcastOnInstantiate();

    // Links the object and its subtree to the prefab: each object's instance root, its prefab and the uid of the
    // template object at the same place in the template's tree (instance and template have the same shape).
    void LinkToPrefab(Prefab *prefab, GameObject *instanceRoot, GameObject *templateObject);

    // Installed by start-up from the collision code (EngineHooks): run before and after SetTag changes the tag, so
    // that the object's colliders leave the old tag's lists and join the new tag's.
    inline static void (*BeforeTagChange)(GameObject *object) = nullptr;
    inline static void (*AfterTagChange)(GameObject *object) = nullptr;

private:
    void DestroyNow();

    // The copies of the source's descendants below this copy of it, then the components of each: every object's
    // children are copied before its components, and a child joins its parent once its own subtree is complete.
    // The tree is walked on a list, not on the stack: a file chooses how deep a prefab's objects nest.
    void CopyTreeFrom(const GameObject &source, bool standalone);
    // What a copy, a destruction, a rename and a change of uid do to the object's components.
    void CloneComponentsFrom(const GameObject &source, bool attach);
    void DestroyComponents();
    void RenameComponentReferences();
    void RetargetComponentReferences();
};

template <class T, class... Args> T *GameObject::AddComponent(Args &&...args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent: T must derive from Component");
    static_assert(std::is_same_v<typename T::ComponentSelf, T>,
                  "AddComponent: the class declares no type name of its own (COMPONENT_TYPE)");
    for (Component *component : components_) {
        // Only a T carries T's name; a component labelled with it by hand that is not a T is passed over.
        if (component->typeName_ == T::kTypeName) {
            if (T *existing = dynamic_cast<T *>(component)) {
                return existing;
            }
        }
    }
    T *created = MemoryPool::New<T>(std::forward<Args>(args)...);
    if (!created) {
        return nullptr;
    }
    created->Attach(this, T::kTypeName);
    components_.push_back(created);
    created->OnAttach();
    created->RebuildPropertyRecords();
    return created;
}

template <class T> T *GameObject::GetComponent() const {
    static_assert(std::is_base_of_v<Component, T>, "GetComponent: T must derive from Component");
    for (Component *component : components_) {
        if (T *found = dynamic_cast<T *>(component)) {
            return found;
        }
    }
    return nullptr;
}

template <class T> bool GameObject::RemoveComponent() {
    static_assert(std::is_base_of_v<Component, T>, "RemoveComponent: T must derive from Component");
    auto it = FindComponentByTypeName(T::kTypeName);
    if (it == components_.end()) {
        return false;
    }
    EraseComponent(it);
    return true;
}
