#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// A template object tree read from a ".pfb" file. Game code makes live copies of it (instances); the prefab owns
// its template tree, never its instances, which belong to the scene they were put in. Prefabs live in MemoryPool
// blocks owned by the asset manager's prefab map.
class Prefab : public StaticAsset {
public:
    std::string prefabName_;              // the name GetName returns
    GameObject *root_ = nullptr;          // root of the template tree (standalone objects), owned; null until read
    std::vector<GameObject *> instances_; // root objects of the live instances, in the order they were made
    std::vector<std::uint64_t> objects_;  // uids of the template objects, in file order

    // The uid as given, or a fresh one when it is all ones. With a root, the template tree is a standalone copy
    // of it. The full path is the raw asset root + "Prefabs\" + name + ".pfb".
    Prefab(std::string name, GameObject *root, std::uint64_t uid);
    Prefab(const Prefab &) = delete;
    Prefab &operator=(const Prefab &) = delete;
    // Destroys the template tree. Live instances stay where they are and lose their link to the prefab.
    ~Prefab() override;

    // The prefab's own name (which can differ from the Asset name taken from the path).
    std::string GetName() const override;

    // Reads a prefab file; the reader enters the prefab in the prefab map. Null when the file holds no usable
    // prefab.
    static Prefab *LoadFromFile(const std::string &path);
    // The prefab files LoadFromFile could make no prefab of, as OS paths, in the order they were read: a scene that
    // misses a prefab names them.
    static std::vector<std::string> &UnreadFiles();

    // A live scene-object copy of the template tree whose root has the uid (0: a fresh one), linked to the prefab
    // and listed as an instance. It has no parent and has received no life-cycle broadcast. Null when the prefab
    // has no template tree or the pool cannot supply the objects.
    GameObject *Instantiate(std::uint64_t uid);

    // Unlinks an object and its subtree from the prefab (prefab, instance root and template id cleared) and takes
    // the object out of the instance list when it is listed there.
    void RemoveInstance(GameObject *object);

    // True when the template tree holds an instance of the prefab: one of its objects was instantiated from it, or
    // from a prefab whose template holds one (at any depth). Prefabs are found by uid in the prefab map.
    bool HoldsInstanceOf(const Prefab *prefab) const;
};
