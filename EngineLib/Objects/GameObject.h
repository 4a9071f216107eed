#pragma once
#include "EngineLib/Misc/Vector3D.h"
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Objects/Transform.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class Component;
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
    std::list<Component *> components_; // in the order they were added; owned
    bool isActive = true;               // takes part in the per-frame broadcasts
    bool isActiveSelf = true;           // the object's own switch
    bool isEditorObject = false;
    bool isCorrupted = false; // set by the scene reader when the object's record failed to rebuild

    // A fresh object: scene class, or editor class when editor is set. It has no parent yet.
    GameObject(const std::string &name, const Vector3D &position, const Vector3D &rotation, const Vector3D &scale,
               bool editor = false);
    // An object rebuilt from a saved record: the uid as stored. A scene object goes under the registered object
    // with the parent uid (0: the scene root); a standalone object only remembers the parent uid.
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

    // Installed by the prefab code: unlinks an instance object from its prefab.
    inline static void (*RemovePrefabInstance)(Prefab *prefab, GameObject *instance) = nullptr;

private:
    void DestroyNow();

    // The component half of the object model: what a copy, a destruction, a rename and a change of uid do to the
    // object's components. Nothing can put a component into components_ until that half exists.
    void CloneComponentsFrom(const GameObject &source, bool attach);
    void DestroyComponents();
    void RenameComponentReferences();
    void RetargetComponentReferences();
};
