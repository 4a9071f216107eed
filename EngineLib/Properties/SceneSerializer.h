#pragma once
// Scene files: the scene writer and reader, and the object, component and Variable rules that prefab files share.
//
// A scene file is one "$0Scene{" record holding every object record of the scene, flat, in pre-order of the tree;
// nesting is carried by each object's "Parent" key alone, so a record must come after its parent's. Plain objects
// and the roots of prefab instances are "$1GameObject{" records; the other objects of an instance are
// "$1UpdateGameObject{" records whose second line, the "Parent" key, is skipped unread. Components are "$2Component{"
// records (written in full), "$2UpdateComponent{" records (only the values that differ from the prefab) and
// "$2RemoveComponent{" records (a template component the instance lacks).
//
//     Scene *scene = Serializer::ReadScene(in);   // null when the file holds no usable Scene record
//     Serializer::WriteScene(scene, path);

#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Properties/PropertyRecord.h"

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>

class Component;
class GameObject;
class Scene;
class Transform;

namespace Serializer {

// Kinds of object records the writer emits.
inline constexpr int kObjectRecord = 0; // "$1GameObject{"
inline constexpr int kUpdateRecord = 1; // "$1UpdateGameObject{"

// Kinds of component records, for the writer and the reader alike.
inline constexpr int kComponentRecord = 0;       // "$2Component{": added by type name
inline constexpr int kUpdateComponentRecord = 1; // "$2UpdateComponent{": found by type name, values marked 0x10
inline constexpr int kRemoveComponentRecord = 2; // "$2RemoveComponent{": removed by type name

// ---------------------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------------------

// Writes the scene to the path. A null scene prints "scene is empty!" and gives false; false also when the file
// cannot be written.
bool WriteScene(Scene *scene, const std::string &path);
// The records of every descendant of the parent, in pre-order.
std::string WriteObjects(GameObject *parent);
// One object record (kObjectRecord or kUpdateRecord) with its component records.
std::string WriteGameObject(GameObject *object, int kind);
// The keys "Parent", "Local Position", "Local Rotation" and "Local Scale".
std::string WriteTransformKeys(Transform *transform);
// One "Instance" key (uid, template uid) per object of the tree that has a prefab, in pre-order; the trees of the
// instances nested in it are left to their own records.
std::string WriteInstance(Transform *transform);
// One component record of the kind; empty for another kind, and for an update record with no value marked 0x10.
std::string WriteComponent(Component *component, int kind);

// ---------------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------------

// Reads a whole scene file and returns the scene built, also when a record failed (the read then ends with
// "Undefined scope type!"). Null when the file holds no usable Scene record. The scene manager learns the Scene
// record's "Name" (SceneManager::PendingSceneName) and whether an object was made in place of a missing prefab's
// instance (SceneManager::HasCorruptedObjects).
Scene *ReadScene(std::istream &in);
// Reads the "Name" of a Scene record and creates the scene.
Scene *ReadSceneHeader(std::istream &in);
// Reads the keys of a "GameObject" record (update false) or an "UpdateGameObject" record (update true) and returns
// the object created or found, or null. Standalone is true in prefab files. A key the record lacks is named once;
// a line out of order is passed over; a header or "}" before the last key ends the record there and is left for
// the reading loop, so that the next record is read whole. Messages name the file being read (ReadContext).
GameObject *ReadGameObject(std::istream &in, bool standalone, bool update);
// Reads the "Name" of a component record and adds, gets or removes that component on the object by type name.
// The component for the add and get kinds; null for the remove kind and on failure.
Component *ReadComponent(std::istream &in, GameObject *object, int kind);
// Reads the queued "Instance" lines of an instance root and gives the objects of its tree their recorded uids.
void ReadInstance(std::istream &queue, GameObject *object);
// Moves each object of the tree that has a prefab to the uid the map holds for its template uid (when not 0).
void ApplyInstanceUids(Transform *transform, const std::unordered_map<std::uint64_t, std::uint64_t> &map);
// The loose path test: every non-empty "/"-separated segment of the path occurs in the record's path, and there is
// at least one.
bool MatchesPathSegments(const PropertyRecord &record, const std::string &path);
// Applies a Variable read from a file to the component: to the first record with exactly the Variable's path and
// alternative, else to the first record that matches loosely with that alternative. The records are rebuilt after a
// path ending in "]"; with markDiffers the record set is marked 0x10. False (nothing set) when no record is taken.
bool ApplyVariable(Component *component, const PropertyRecord &variable, bool markDiffers);
// Sets every property record of the component again, in list order, then rebuilds its records from the live values.
void ResetFromRecords(Component *component);

// The component types that the scene and prefab readers add, get and remove by name: the game's registry list
// unless a caller put another list here.
ComponentRegistry::TypeList &ReaderComponentTypes();

} // namespace Serializer
