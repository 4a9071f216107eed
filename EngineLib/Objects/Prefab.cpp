#include "EngineLib/Objects/Prefab.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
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
    Prefab *prefab = Serializer::ReadPrefab(in);
    if (prefab == nullptr) {
        if (!ReadContext::Damaged()) {
            ReadContext::ReportNothingUsable("it holds no prefab: nothing is loaded from it");
        }
        UnreadFiles().push_back(ReadContext::File());
    }
    return prefab;
}

std::vector<std::string> &Prefab::UnreadFiles() {
    static std::vector<std::string> files;
    return files;
}

namespace {
const StateReset kUnreadFilesReset(ResetStage::Scenes, "Prefab::UnreadFiles", [] { Prefab::UnreadFiles().clear(); });
} // namespace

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
    // The objects below first, each child's subtree in order, then the object itself: the order of a walk that
    // recursed over the children, kept on a list instead (a file chooses how deep a prefab nests).
    struct Place {
        GameObject *object;
        std::size_t nextChild;
    };
    std::vector<Place> open{{object, 0}};
    while (!open.empty()) {
        Place &place = open.back();
        const auto &children = place.object->transform_.children_;
        if (place.nextChild < children.size()) {
            if (GameObject *child = children[place.nextChild++]->GetGameObject()) {
                open.push_back(Place{child, 0});
            }
            continue;
        }
        GameObject *done = place.object;
        open.pop_back();
        done->prefabRoot_.Reset();
        done->prefab_.Reset();
        done->prefabChildId_ = 0;
        // The object itself, not one with its uid: two instances may share a uid (a damaged file, a uid given
        // twice), and taking the other one off would leave this one listed after it is destroyed.
        auto found = std::find(instances_.begin(), instances_.end(), done);
        if (found != instances_.end()) {
            instances_.erase(found);
        }
    }
}

namespace {

// Whether the template below the prefab, or the template of a prefab instantiated in it (at any depth), holds an
// instance of the target. Each prefab is looked at once; the prefabs still to look at are kept on a list.
bool TemplateHolds(const Prefab *first, const Prefab *target, std::vector<const Prefab *> &seen) {
    std::vector<const Prefab *> prefabs{first};
    while (!prefabs.empty()) {
        const Prefab *prefab = prefabs.back();
        prefabs.pop_back();
        if (!prefab || std::find(seen.begin(), seen.end(), prefab) != seen.end()) {
            continue;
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
                if (instanced == target) {
                    return true;
                }
                prefabs.push_back(instanced);
            }
            for (const Transform *child : object->transform_.children_) {
                if (const GameObject *childObject = child->GetGameObject()) {
                    pending.push_back(childObject);
                }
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
