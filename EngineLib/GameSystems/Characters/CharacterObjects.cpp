#include "EngineLib/GameSystems/Characters/CharacterObjects.h"

#include "EngineLib/Core/Window.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"

#include <cstddef>
#include <deque>

namespace characters {

ObjectRef<GameObject> WatchedRef(GameObject *object) {
    return ObjectRef<GameObject>(object->uid_, object->GetName());
}

std::vector<GameObject *> BreadthFirst(GameObject *root) {
    std::vector<GameObject *> order;
    std::deque<GameObject *> queue{root};
    while (!queue.empty()) {
        GameObject *object = queue.front();
        queue.pop_front();
        order.push_back(object);
        for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
            if (Transform *child = object->transform_.GetChild(i)) {
                if (GameObject *childObject = child->GetGameObject()) {
                    queue.push_back(childObject);
                }
            }
        }
    }
    return order;
}

void Deactivate(GameObject *object) {
    object->isActive = false;
    object->isActiveSelf = false;
    for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
        if (Transform *child = object->transform_.GetChild(i)) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(false, false);
            }
        }
    }
}

void Activate(GameObject *object) {
    object->isActive = true;
    object->isActiveSelf = true;
    for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
        if (Transform *child = object->transform_.GetChild(i)) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(true, false);
            }
        }
    }
}

GameObject *NewInstance(const std::string &prefabName, const Vector3D *position) {
    Prefab *prefab = AssetManager::FindPrefab(prefabName);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject *instance = prefab->Instantiate(0);
    if (instance == nullptr) {
        return nullptr;
    }
    if (position != nullptr) {
        instance->transform_.SetPosition(*position);
    }
    instance->BroadcastOnLoad();
    instance->BroadcastOnInit();
    return instance;
}

GameObject *Spawn(const std::string &prefabName, const Vector3D *position, bool hidden) {
    GameObject *instance = NewInstance(prefabName, position);
    if (instance == nullptr) {
        return nullptr;
    }
    if (hidden) {
        Deactivate(instance);
    }
    SceneManager::AddToScene(instance);
    return instance;
}

bool InMenu() {
    return SceneManager::CurrentScene != nullptr && SceneManager::CurrentScene->sceneName_ == "MainMenu";
}

bool WindowFocused() {
    return Window::Token != nullptr && GetFocus() == Window::Handle;
}

} // namespace characters
