#pragma once
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class Component;
class GameObject;
struct ComponentType;

// Component types by name for the scene and prefab readers: add, get and remove a component on an object by its
// type name ("class SoundPlayer"), over the fixed list of the game's component types. A name is matched as a whole,
// byte for byte: "SoundPlayer", "class soundplayer" and "class SoundPlayer " name nothing. A few types pull in
// companions whenever they are touched by name (a PlayerCharacter or GameCharacter its VulkanRenderer and RigidBody,
// a GameCameraController its VulkanCamera). Nothing here prints or catches.
namespace ComponentRegistry {

using TypeList = std::span<const ComponentType>;

// The game's component types in registry order (116 entries, built or not).
TypeList ComponentTypeList();
// The type names of the listed classes that do not exist yet, in registry order.
std::vector<const char *> MissingTypeNames();

// The component of the named type on the object, created (after its companions) when it was not there; the
// registry then calls its OnAddedByName, also when it was there already. Null for a name that names no built type;
// the object is then untouched.
Component *AddComponent(const std::string &typeName, GameObject *object);
// The object's first component of the named type or of a type derived from it, after the type's companions were
// ensured; null when there is none or the name names no built type.
Component *GetComponent(const std::string &typeName, GameObject *object);
// Destroys the object's first component with exactly the type name (after the type's companions were ensured);
// false when there is none or the name names no built type. The companions stay.
bool RemoveComponent(const std::string &typeName, GameObject *object);

// The same three over another type list (the one above is the game's).
Component *AddComponent(TypeList types, const std::string &typeName, GameObject *object);
Component *GetComponent(TypeList types, const std::string &typeName, GameObject *object);
bool RemoveComponent(TypeList types, const std::string &typeName, GameObject *object);

// The type names a type pulls in, in the order they are ensured; empty for most types.
std::span<const char *const> RequiredComponents(const std::string &typeName);
// Unless the object has a component of the named type (or derived from it), adds one by name.
void EnsureComponent(TypeList types, const char *typeName, GameObject *object);
// Ensures each companion of the named type in order.
void EnsureRequiredComponents(TypeList types, const std::string &typeName, GameObject *object);

// Fills the three name tables from the type list (emptying them first). The caller sorts the two sequences.
void RegisterTypeNames();
// Byte order of zero-terminated names, bytes taken as unsigned.
bool NameLess(const char *a, const char *b);

} // namespace ComponentRegistry

extern std::vector<const char *> ComponentTypeNames;  // "class X", one per listed type
extern std::vector<const char *> ComponentShortNames; // "X": the same strings after their keyword
// The source file of each listed class ("X.cpp") to its type name.
extern std::unordered_map<std::string, std::string> ComponentSourceFiles;
