#include "EngineLib/GameSystems/Camera/RigPlaceholders.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"

RigPlaceholders::~RigPlaceholders() {
    FreeKept();
}

GameObject *RigPlaceholders::New(const std::string &name) {
    return MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                       Vector3D(1.0f, 1.0f, 1.0f));
}

void RigPlaceholders::Place(GameObject *object) {
    if (object != nullptr) {
        object->SetActive(false, true);
    }
    const bool inScene = SceneManager::CurrentScene != nullptr && SceneManager::CurrentScene->rootTransform_ != nullptr;
    // The scene manager prints the warning for a missing object or scene.
    SceneManager::AddToScene(object);
    // Only objects without a scene are recorded; one under a scene root is freed with that scene.
    if (object != nullptr && !inScene) {
        kept_.push_back(object->uid_);
    }
}

void RigPlaceholders::FreeKept() {
    for (std::uint64_t uid : kept_) {
        if (GameObject *object = ObjectRegistry::FindByUid(uid)) {
            GameObject::Destroy(object, true);
        }
    }
    kept_.clear();
}
