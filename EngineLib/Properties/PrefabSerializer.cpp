#include "EngineLib/Properties/PrefabSerializer.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/PrefabMeta.h"
#include "EngineLib/Properties/ComponentRecordReader.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/TextFile.h"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace Serializer {

namespace {

using Output::Print;

const Prefab *BeingRead = nullptr;

// Forgets the prefab being read when ReadPrefab ends, whichever way.
struct BeingReadScope {
    BeingReadScope() = default;
    BeingReadScope(const BeingReadScope &) = delete;
    BeingReadScope &operator=(const BeingReadScope &) = delete;
    ~BeingReadScope() { BeingRead = nullptr; }
};

// The actions of the prefab reader on the lines of the generic reading loop. Key lines are ignored.
class PrefabReader : public RecordHandler {
public:
    Prefab *prefab = nullptr;
    std::vector<std::uint64_t> uids; // of the objects read, in file order

    void OnHeader(ScopeType type, const std::string &, std::istream &in) override {
        switch (type) {
        case ScopeType::Prefab:
            // One prefab per file: a second Prefab record is read as no record at all.
            if (!prefab) {
                prefab = ReadPrefabHeader(in);
                BeingRead = prefab;
            }
            break;
        case ScopeType::GameObject:
            ReadObject(in);
            break;
        default:
            components_.OnHeader(type, in, object_);
            break;
        }
    }

    void OnScopeEnd(ScopeType type) override { components_.OnScopeEnd(type); }

    // An object left outside the template tree stays where its uid finds it. One that its uid does not find (a uid
    // of another class, or one an earlier object holds) could never be reached again: it is destroyed, with the
    // objects that hang from it.
    void DestroyUnreachableObjects() {
        std::unordered_set<const GameObject *> attached; // the objects that hang from another object read
        for (const GameObject *object : objects_) {
            if (object) {
                for (const Transform *child : object->transform_.children_) {
                    attached.insert(child->GetGameObject());
                }
            }
        }
        std::vector<GameObject *> unreachable;
        for (GameObject *object : objects_) {
            if (object && object != prefab->root_ && attached.count(object) == 0 &&
                ObjectRegistry::FindByUid(object->uid_) != object) {
                unreachable.push_back(object);
            }
        }
        for (GameObject *object : unreachable) {
            GameObject::Destroy(object);
        }
        objects_.clear();
        object_ = nullptr;
        components_.Clear();
    }

private:
    std::vector<GameObject *> objects_; // in file order; null for a record that failed
    GameObject *object_ = nullptr;
    // A template holds whole components: its records of changes to an instance and value lines are passed over.
    ComponentRecordReader components_{false};

    void ReadObject(std::istream &in) {
        // Objects before the Prefab record have no prefab to join: they are not made.
        if (!prefab) {
            object_ = nullptr;
            return;
        }
        GameObject *object = ReadGameObject(in, true, false);
        if (object) {
            uids.push_back(object->uid_);
        }
        bool attached = false;
        if (objects_.empty()) {
            prefab->root_ = object;
        } else if (object) {
            const std::uint64_t parentUid = object->transform_.parent_.uid;
            for (GameObject *candidate : objects_) {
                if (candidate && candidate->uid_ == parentUid && candidate != object) {
                    candidate->transform_.AddChild(&object->transform_);
                    attached = true;
                    break;
                }
            }
        }
        // The root and the objects left outside the tree have no parent: a "Parent" uid kept on them could later
        // resolve to the object itself or to one of its own descendants, a loop in the tree.
        if (object && !attached) {
            object->transform_.parent_.Reset();
        }
        objects_.push_back(object);
        object_ = object;
    }
};

} // namespace

const Prefab *PrefabBeingRead() {
    return BeingRead;
}

Prefab *ReadPrefab(std::istream &in) {
    PrefabReader reader;
    const BeingReadScope scope;
    ReadRules rules;
    rules.afterHeaderFailure = "the prefab keeps the objects read before, and nothing more is read";
    rules.afterCut = "the prefab keeps the objects read before";
    const ReadResult result = ReadRecords(in, reader, rules);
    Prefab *prefab = reader.prefab;
    if (!prefab) {
        return nullptr;
    }
    reader.DestroyUnreachableObjects();
    if (result == ReadResult::EndOfText) {
        prefab->objects_ = reader.uids;
    }
    // A prefab that the map does not hold (its uid was taken by an earlier one) would belong to no one.
    const auto found = AssetManager::PrefabMap.find(prefab->uid_);
    if (found == AssetManager::PrefabMap.end() || found->second != prefab) {
        MemoryPool::Delete(prefab);
        return nullptr;
    }
    return prefab;
}

Prefab *ReadPrefabHeader(std::istream &in) {
    std::string name;
    std::string line;
    bool haveName = false;
    while (platform::GetLine(in, line)) {
        TrimLeadingSpaces(line);
        const std::string key = GetLineKey(line);
        if (!haveName) {
            if (key == "Name") {
                name = GetLineValue(line);
                haveName = true;
            }
            continue;
        }
        if (key != "UID") {
            continue;
        }
        try {
            const std::uint64_t uid = ParseUInt64(GetLineValue(line));
            Prefab *prefab = MemoryPool::New<Prefab>(name, nullptr, uid);
            if (!prefab) {
                Print("Failed to create scene : " + name);
                ReadContext::ReportDamage("the pool has no room for the prefab: it is not loaded");
                return nullptr;
            }
            AssetManager::PrefabMap.emplace(prefab->uid_, prefab);
            return prefab;
        } catch (...) {
            Print("Failed to create scene : " + name);
            ReadContext::ReportDamage("the prefab's \"UID\" is no uid: the prefab is not loaded");
            return nullptr;
        }
    }
    Print("Scene : An error occured!");
    ReadContext::ReportDamage(std::string("the file ends inside the Prefab record, before its ") +
                              (haveName ? "\"UID\"" : "\"Name\"") +
                              " line (it is cut short): the prefab is not loaded");
    return nullptr;
}

namespace {

// The object keys of a metadata record, in the order the metadata file has them.
void WriteObjectKeys(const ObjectRecord &object) {
    WriteKey<std::string>("Name", object.name);
    WriteKey<std::string>("Tag", object.tag.name);
    WriteKey<std::uint64_t>("UID", object.uid);
    WriteKey<std::uint64_t>("Parent", object.parentUid);
    WriteKey<bool>("isActive", object.isActive);
    WriteKey<bool>("isActiveSelf", object.isActiveSelf);
    WriteKey<Vector3D>("Local Position", object.localPosition);
    WriteKey<Vector3D>("Local Rotation", object.localRotation);
    WriteKey<Vector3D>("Local Scale", object.localScale);
}

ScopeType ObjectChangeScope(int kind) {
    switch (kind) {
    case PrefabMeta::ObjectChange::kRootGameObject:
        return ScopeType::RootGameObject;
    case PrefabMeta::ObjectChange::kGameObject:
        return ScopeType::GameObject;
    case PrefabMeta::ObjectChange::kUpdateGameObject:
        return ScopeType::UpdateGameObject;
    default:
        return ScopeType::RemoveGameObject;
    }
}

ScopeType ComponentChangeScope(int kind) {
    switch (kind) {
    case PrefabMeta::ComponentChange::kRemoveComponent:
        return ScopeType::RemoveComponent;
    case PrefabMeta::ComponentChange::kUpdateComponent:
        return ScopeType::UpdateComponent;
    default:
        return ScopeType::Component;
    }
}

void OpenRecord(ScopeType type) {
    SetScope(type);
    OpenScope(ScopeHeader(type));
}

} // namespace

bool WritePrefabMeta(const PrefabMeta &meta) {
    BeginFile(ScopeType::PrefabMeta);
    WriteKeyValue("$Version", "2");
    OpenScope(ScopeHeader(ScopeType::PrefabMeta));
    WriteKey<std::string>("Name", meta.GetName());
    WriteKey<std::string>("UID", std::to_string(meta.uid_));
    for (const auto &[sceneName, instances] : meta.sceneInstances_) {
        OpenRecord(ScopeType::Scene);
        WriteKey<std::string>("Name", sceneName);
        for (const PrefabMeta::InstanceRecord &instance : instances) {
            OpenRecord(ScopeType::RootGameObject);
            WriteObjectKeys(instance);
            if (!instance.uidMap.empty()) {
                OpenRecord(ScopeType::PrefabInstance);
                for (const auto &[uid, templateUid] : instance.uidMap) {
                    WriteKey<UidPair>("Instance Map", UidPair{uid, templateUid});
                }
                CloseScope();
            }
            CloseScope();
            for (const PrefabMeta::ObjectChange &change : instance.changes) {
                OpenRecord(ObjectChangeScope(change.kind));
                if (change.kind == PrefabMeta::ObjectChange::kRemoveGameObject) {
                    WriteKey<std::uint64_t>("Prefab Child ID", change.prefabChildId);
                } else {
                    WriteObjectKeys(change);
                }
                for (const PrefabMeta::ComponentChange &component : change.components) {
                    OpenRecord(ComponentChangeScope(component.kind));
                    WriteKey<std::string>("Name", component.typeName);
                    for (const PropertyRecord &record : component.records) {
                        Append(WriteVariable(record));
                    }
                    CloseScope();
                }
                CloseScope();
            }
        }
        CloseScope();
    }
    CloseScope();
    return WriteFile(meta.fullPath_);
}

} // namespace Serializer
