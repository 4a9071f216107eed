#include "EngineLib/Objects/Prefab.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"

#include <algorithm>
#include <limits>
#include <utility>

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
        Output::Stream() << "Failed to open prefab : " << path << '\n';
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
    // The object itself, not one with its uid: two instances may share a uid (a damaged file, a uid given twice),
    // and taking the other one off would leave this one listed after it is destroyed.
    auto found = std::find(instances_.begin(), instances_.end(), object);
    if (found != instances_.end()) {
        instances_.erase(found);
    }
}

namespace {

// Whether the template below the prefab, or the template of a prefab instantiated in it (at any depth), holds an
// instance of the target. Each prefab is looked at once.
bool TemplateHolds(const Prefab *prefab, const Prefab *target, std::vector<const Prefab *> &seen) {
    if (!prefab || std::find(seen.begin(), seen.end(), prefab) != seen.end()) {
        return false;
    }
    seen.push_back(prefab);
    std::vector<const GameObject *> pending;
    if (prefab->root_) {
        pending.push_back(prefab->root_);
    }
    while (!pending.empty()) {
        const GameObject *object = pending.back();
        pending.pop_back();
        if (object->prefab_.IsSet()) {
            const auto named = AssetManager::PrefabMap.find(object->prefab_.uid);
            const Prefab *instanced = named == AssetManager::PrefabMap.end() ? nullptr : named->second;
            if (instanced == target || TemplateHolds(instanced, target, seen)) {
                return true;
            }
        }
        for (const Transform *child : object->transform_.children_) {
            if (const GameObject *childObject = child->GetGameObject()) {
                pending.push_back(childObject);
            }
        }
    }
    return false;
}

} // namespace

bool Prefab::HoldsInstanceOf(const Prefab *prefab) const {
    std::vector<const Prefab *> seen;
    return prefab && TemplateHolds(this, prefab, seen);
}
