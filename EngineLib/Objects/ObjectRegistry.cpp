/*
 * Keeps objects findable by uid in separate maps, with the scene map split into buckets by tag id,
 * and a reverse table from object address to its place. The Add functions all go through Register,
 * which picks the map, drops an earlier entry and records the new place; Remove and MapOf start
 * from that record. Maps and table have to change together, or a removal would miss its entry. The
 * state is shared without a lock and holds plain pointers, so an object must be removed before it
 * is destroyed.
 */
#include "EngineLib/Objects/ObjectRegistry.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Objects/UidMap.h"

#include <exception>
#include <map>
#include <unordered_map>

namespace {

// Where an object was put when it was registered. The uid and bucket stay as they were then, so
// the entry can still be found after the object's own uid or tag has changed.
struct Location {
    ObjectRegistry::Map map = ObjectRegistry::Map::None;
    std::uint64_t uid = 0;
    std::uint64_t bucketId = 0;
};

struct Registry {
    std::map<Tag, UidMap> scene; // ordered by tag id
    UidMap standalone;
    UidMap editor;
    std::unordered_map<const GameObject *, Location> locations;
};

Registry &State() {
    static Registry registry;
    return registry;
}

// Turns a recorded place back into its map; null for None and for a scene bucket that does not
// exist.
UidMap *MapFor(const Location &location) {
    Registry &registry = State();
    switch (location.map) {
    case ObjectRegistry::Map::Scene: {
        auto bucket = registry.scene.find(Tag{std::string(), location.bucketId});
        return bucket == registry.scene.end() ? nullptr : &bucket->second;
    }
    case ObjectRegistry::Map::Standalone:
        return &registry.standalone;
    case ObjectRegistry::Map::Editor:
        return &registry.editor;
    case ObjectRegistry::Map::None:
        break;
    }
    return nullptr;
}

// Stores the object and, when the stored entry is this object, where it now lives. An object that was registered
// elsewhere before loses that entry first, so no map keeps a second entry for it.
GameObject *Register(GameObject *object, std::uint64_t uid, ObjectRegistry::Map map, const char *what) {
    try {
        Registry &registry = State();
        UidMap *target = nullptr;
        std::uint64_t bucketId = 0;
        if (map == ObjectRegistry::Map::Scene) {
            // The bucket follows the tag the object has now. A later tag change leaves it there
            // until it is registered again.
            bucketId = TagRegistry::GetTagId(object->tag_.name);
            auto bucket = registry.scene.find(Tag{std::string(), bucketId});
            if (bucket == registry.scene.end()) {
                bucket = registry.scene.emplace(Tag{object->tag_.name, bucketId}, UidMap()).first;
            }
            target = &bucket->second;
        } else {
            target = map == ObjectRegistry::Map::Standalone ? &registry.standalone : &registry.editor;
        }
        // The earlier entry goes only when the new uid is free. If an object stored under 5 asks
        // for 9 and another object holds 9, it stays under 5 and the caller gets the other object
        // back.
        if (target->Find(uid) == nullptr) {
            ObjectRegistry::Remove(object);
        }
        GameObject *stored = target->Insert(uid, object);
        if (stored == object) {
            registry.locations[object] = Location{map, uid, bucketId};
        }
        return stored;
    } catch (const std::exception &) {
        // The texts passed as what end in an open parenthesis, closed here: "failed to add object
        // (Door)".
        Output::Stream() << what << object->GetName() << ")" << std::endl;
        return nullptr;
    }
}

GameObject *FindIn(const UidMap &map, std::uint64_t uid) {
    return map.Find(uid);
}

} // namespace

GameObject *ObjectRegistry::AddSceneObject(GameObject *object, std::uint64_t uid) {
    return Register(object, uid, Map::Scene, "failed to add object (");
}

GameObject *ObjectRegistry::AddStandaloneObject(GameObject *object, std::uint64_t uid) {
    return Register(object, uid, Map::Standalone, "failed to add standalone object (");
}

GameObject *ObjectRegistry::AddEditorObject(GameObject *object, std::uint64_t uid) {
    return Register(object, uid, Map::Editor, "failed to add editor object (");
}

void ObjectRegistry::Remove(const GameObject *object) {
    Registry &registry = State();
    auto found = registry.locations.find(object);
    if (found == registry.locations.end()) {
        return;
    }
    if (UidMap *map = MapFor(found->second)) {
        // A scene bucket emptied by this stays in the map; only clearing the scene drops buckets.
        map->Erase(found->second.uid, object);
    }
    // This comes last because the recorded place is read through found above.
    registry.locations.erase(found);
}

GameObject *ObjectRegistry::FindByUid(std::uint64_t uid) {
    Registry &registry = State();
    switch (UidClassOf(uid)) {
    case UidClass::Standalone:
        return FindIn(registry.standalone, uid);
    case UidClass::Editor:
        return FindIn(registry.editor, uid);
    case UidClass::Unused:
        return nullptr;
    case UidClass::Scene:
        break;
    }
    // The uid does not tell the tag, so the buckets are asked in turn and the lowest tag id wins
    // if two hold the same uid.
    for (const auto &[tag, bucket] : registry.scene) {
        if (GameObject *object = bucket.Find(uid)) {
            return object;
        }
    }
    return nullptr;
}

GameObject *ObjectRegistry::FindByName(const std::string &name) {
    for (const auto &[tag, bucket] : State().scene) {
        for (const auto &[uid, object] : bucket.Entries()) {
            if (object->GetName() == name) {
                return object;
            }
        }
    }
    return nullptr;
}

ObjectRegistry::Map ObjectRegistry::MapOf(const GameObject *object) {
    const Registry &registry = State();
    auto found = registry.locations.find(object);
    return found == registry.locations.end() ? Map::None : found->second.map;
}

namespace {

// The single map behind a kind. Scene gives null because it is many buckets, so callers must treat
// it separately or return nothing.
UidMap *OwnMap(ObjectRegistry::Map map) {
    Registry &registry = State();
    switch (map) {
    case ObjectRegistry::Map::Standalone:
        return &registry.standalone;
    case ObjectRegistry::Map::Editor:
        return &registry.editor;
    case ObjectRegistry::Map::Scene:
    case ObjectRegistry::Map::None:
        break;
    }
    return nullptr;
}

} // namespace

// The uids are copied out, so the caller can remove objects while walking the result.
std::vector<std::uint64_t> ObjectRegistry::UidsOf(Map map) {
    std::vector<std::uint64_t> uids;
    if (const UidMap *own = OwnMap(map)) {
        for (const auto &[uid, object] : own->Entries()) {
            uids.push_back(uid);
        }
    }
    return uids;
}

GameObject *ObjectRegistry::FindInMap(Map map, std::uint64_t uid) {
    const UidMap *own = OwnMap(map);
    return own ? own->Find(uid) : nullptr;
}

void ObjectRegistry::Clear(Map map) {
    Registry &registry = State();
    if (map == Map::Scene) {
        // The table entries go first, while the buckets can still name their objects.
        for (const auto &[tag, bucket] : registry.scene) {
            for (const auto &[uid, object] : bucket.Entries()) {
                registry.locations.erase(object);
            }
        }
        registry.scene.clear();
        return;
    }
    UidMap *own = OwnMap(map);
    if (!own) {
        return;
    }
    // The walk runs over a copy because Erase changes the list being walked.
    for (const auto &[uid, object] : std::list<UidMap::Entry>(own->Entries())) {
        registry.locations.erase(object);
        own->Erase(uid, object);
    }
}

std::size_t ObjectRegistry::Count() {
    const Registry &registry = State();
    std::size_t count = registry.standalone.Size() + registry.editor.Size();
    for (const auto &[tag, bucket] : registry.scene) {
        count += bucket.Size();
    }
    return count;
}
