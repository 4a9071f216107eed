#include "EngineLib/Objects/Prefab.h"

#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/RawFolderLoader.h"
#include "EngineLib/Misc/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <utility>

namespace {

// Objects unlink themselves from their prefab when they are destroyed.
const bool kRemoveHookInstalled = [] {
    GameObject::RemovePrefabInstance = [](Prefab *prefab, GameObject *instance) {
        if (prefab) {
            prefab->RemoveInstance(instance);
        }
    };
    return true;
}();

} // namespace

Prefab::Prefab(std::string name, GameObject *root, std::uint64_t uid)
    : StaticAsset(uid == std::numeric_limits<std::uint64_t>::max() ? GenerateUID() : uid, AssetType::Prefab, name),
      prefabName_(std::move(name)) {
    if (root) {
        root_ = MemoryPool::New<GameObject>(*root, true);
    }
    SetFilePath(AssetRoot + "Prefabs\\" + prefabName_ + ".pfb");
}

Prefab::~Prefab() {
    // The instances outlive the prefab: they must not keep a link to it.
    while (!instances_.empty()) {
        const std::size_t before = instances_.size();
        RemoveInstance(instances_.front());
        if (instances_.size() == before) {
            instances_.erase(instances_.begin());
        }
    }
    if (root_) {
        GameObject::Destroy(root_);
    }
    auto found = AssetManager::PrefabMap.find(uid_);
    if (found != AssetManager::PrefabMap.end() && found->second == this) {
        AssetManager::PrefabMap.erase(found);
    }
}

std::string Prefab::GetName() const {
    return prefabName_;
}

Prefab *Prefab::LoadFromFile(const std::string &path) {
    std::ifstream in = Serializer::OpenFile(path);
    if (!in.is_open()) {
        std::cout << "Failed to open prefab : " << path << '\n';
        return nullptr;
    }
    const ReadContext::FileScope reading(path, in);
    return Serializer::ReadPrefab(in);
}

GameObject *Prefab::Instantiate(std::uint64_t uid) {
    if (!root_) {
        return nullptr;
    }
    GameObject *copy = MemoryPool::New<GameObject>(static_cast<const GameObject &>(*root_), uid);
    if (!copy) {
        return nullptr;
    }
    instances_.push_back(copy);
    copy->LinkToPrefab(this, copy, root_);
    return copy;
}

void Prefab::RemoveInstance(GameObject *object) {
    if (!object) {
        return;
    }
    for (Transform *child : object->transform_.children_) {
        RemoveInstance(child->GetGameObject());
    }
    object->prefabRoot_.Reset();
    object->prefab_.Reset();
    object->prefabChildId_ = 0;
    const std::uint64_t uid = object->uid_;
    auto found = std::find_if(instances_.begin(), instances_.end(),
                              [uid](const GameObject *instance) { return instance && instance->uid_ == uid; });
    if (found != instances_.end()) {
        instances_.erase(found);
    }
}
