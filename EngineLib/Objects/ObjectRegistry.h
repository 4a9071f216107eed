#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// Every live game object by uid, one map per uid class: scene objects grouped by tag id (buckets walked in
// ascending id order), standalone objects and editor objects. The registry also remembers which map holds each
// object, so that removing an object always takes out its own entry, whatever its uid has become since.
class ObjectRegistry {
public:
    enum class Map { None, Scene, Standalone, Editor };

    // Registers the object under the uid in the chosen map; the uid's class bits are not inspected. A uid that is
    // present keeps its earlier object. Returns the object now stored under the uid, or null (with a message) when
    // storage ran out.
    static GameObject *AddSceneObject(GameObject *object, std::uint64_t uid);
    static GameObject *AddStandaloneObject(GameObject *object, std::uint64_t uid);
    static GameObject *AddEditorObject(GameObject *object, std::uint64_t uid);

    // Takes the object's own entry out of the map that holds it; nothing when it is not registered.
    static void Remove(const GameObject *object);

    // The object with the uid in the map of the uid's class (class 2 has none); uid 0 finds the scene root.
    static GameObject *FindByUid(std::uint64_t uid);

    // The first scene object with exactly this name: buckets in ascending tag id, then in order of registration.
    // Standalone and editor objects are never found by name.
    static GameObject *FindByName(const std::string &name);

    // The map that holds the object, None when it is not registered.
    static Map MapOf(const GameObject *object);

    // The uids of one map (Standalone or Editor), in the order they were registered; empty for the others.
    static std::vector<std::uint64_t> UidsOf(Map map);
    // The object under the uid in one map (Standalone or Editor), whatever the uid's class; null when none is.
    static GameObject *FindInMap(Map map, std::uint64_t uid);
    // Forgets every entry of one map (for Scene: of every tag bucket). The objects themselves are not touched.
    static void Clear(Map map);

    // Entries in all maps together.
    static std::size_t Count();
};
