#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <string>

class GameObject;
class Transform;

// A level, cutscene or menu: one root object (uid 0, tag "Scene") below which everything in the scene hangs. The
// scene owns the whole tree. Scenes live in MemoryPool blocks.
class Scene : public StaticAsset {
public:
    std::string sceneName_;
    GameObject *root_ = nullptr;         // owned
    Transform *rootTransform_ = nullptr; // the root's embedded transform

    // A scene of the scene uid class with a fresh root named after it; its full path is the raw asset root +
    // "Scenes\" + name + ".scn", which also gives the Asset name.
    explicit Scene(const std::string &name);
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;
    // Destroys the root with its whole tree and forgets every watched object reference.
    ~Scene() override;
};
