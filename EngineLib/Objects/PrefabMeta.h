#pragma once
#include "EngineLib/Objects/ObjectRecord.h"
#include "EngineLib/Objects/StaticAsset.h"
#include "EngineLib/Properties/PropertyRecord.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Describes, per scene, the instances of one prefab and what each instance changed. It is written to a
// ".pfb.meta" file by Save; nothing reads such files.
class PrefabMeta : public StaticAsset {
    PROPERTY_CLASS(PrefabMeta);

public:
    // One component change of an object change.
    struct ComponentChange {
        enum Kind : int { kComponent = 0, kRemoveComponent = 1, kUpdateComponent = 2 };

        std::vector<PropertyRecord> records;
        int kind = kComponent;
        std::string typeName; // "class X"
    };

    // One changed object of an instance; a removed one is named by its prefab child id alone.
    struct ObjectChange : ObjectRecord {
        enum Kind : int { kRootGameObject = 0, kGameObject = 1, kUpdateGameObject = 2, kRemoveGameObject = 3 };

        std::uint64_t prefabChildId = 0;
        std::vector<ComponentChange> components;
        int kind = kRootGameObject;
    };

    // One instance of the prefab in a scene: its root object's fields, its changes and its uids.
    struct InstanceRecord : ObjectRecord {
        std::vector<ObjectChange> changes;
        std::unordered_map<std::uint64_t, std::uint64_t> uidMap; // instance object uid -> template object uid
    };

    // Scene name -> the prefab's instances in that scene; the file lists the scenes in the map's order.
    std::unordered_map<std::string, std::vector<InstanceRecord>> sceneInstances_;

    // The metadata of the named prefab: its full path is the raw asset root + "Prefabs\" + name + ".pfb.meta".
    PrefabMeta(const std::string &name, std::uint64_t uid);

    // Writes the metadata file; false when it cannot be written.
    bool Save() override;
};
