/*
 * Fills a pool with prefab copies ahead of time and hands them out by switching their active
 * flags. The pool keeps references and resolves them on use, so an instance that is gone is passed
 * over. Nothing is handed back explicitly: an instance becomes available again once its isActive
 * is false. Repeated Instantiate calls add to the pool.
 */
#include "EngineLib/Objects/PrefabInstancer.h"

#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"

// The first owner stays for as long as its reference resolves; after that the next parent given
// replaces it.
void PrefabInstancer::SetOwner(GameObject *parent) {
    if (!parent || owner_.Get()) {
        return;
    }
    owner_.Reset();
    owner_.Set(parent->uid_, parent->GetName());
}

void PrefabInstancer::Instantiate(int count, const std::string &prefabName, GameObject *parent,
                                  const std::string &namePrefix) {
    // Done before the lookup, so the owner is recorded even when no prefab has the name.
    SetOwner(parent);
    // A prefab that does not exist makes no instance; the owners carry on without them.
    if (Prefab *prefab = AssetManager::FindPrefab(prefabName)) {
        Instantiate(count, prefab, parent, namePrefix);
    }
}

void PrefabInstancer::Instantiate(int count, Prefab *prefab, GameObject *parent, const std::string &namePrefix) {
    SetOwner(parent);
    nextIndex_ = 0;
    if (count <= 0 || !prefab) {
        return;
    }
    if (instances_.capacity() < static_cast<std::size_t>(count)) {
        instances_.reserve(static_cast<std::size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        GameObject *object = prefab->Instantiate(0);
        if (!object) {
            // The instances made so far stay in the pool.
            return;
        }
        object->SetName(namePrefix + " " + std::to_string(i));
        if (SceneManager::CurrentScene && SceneManager::CurrentScene->rootTransform_) {
            SceneManager::CurrentScene->rootTransform_->AddChild(&object->transform_);
        }
        if (parent) {
            parent->transform_.AddChild(&object->transform_);
            object->transform_.RebuildLocalMatrices();
        }
        // The broadcast comes before the flags below are cleared, so OnInstantiate runs ahead of
        // the deactivation.
        object->BroadcastOnInstantiate();
        instances_.emplace_back(object->uid_, namePrefix);
        object->isActive = false;
        object->isActiveSelf = false;
        for (Transform *child : object->transform_.children_) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(false, false);
            }
        }
    }
}

ObjectRef<GameObject> PrefabInstancer::GetNextInstance() {
    ObjectRef<GameObject> result;
    // The search starts at the front each time: with the first instance active and the next two
    // inactive, the second is returned.
    for (ObjectRef<GameObject> &instance : instances_) {
        GameObject *object = instance.Get();
        if (!object || object->isActive) {
            continue;
        }
        result = instance;
        object->isActive = true;
        object->isActiveSelf = true;
        for (Transform *child : object->transform_.children_) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(true, false);
            }
        }
        break;
    }
    ++nextIndex_;
    // With three instances the index runs 0, 1, 2, 0, also on calls that find none free; an empty
    // pool keeps it at 0.
    if (nextIndex_ >= instances_.size()) {
        nextIndex_ = 0;
    }
    return result;
}
