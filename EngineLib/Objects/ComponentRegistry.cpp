/*
 * Finds component types by their exact type name and adds, gets or removes components through the
 * matching table entry. The table is built once from the type list, with a placeholder for every
 * class that is not built. The overloads without a type list pass this table on to those that take
 * one. Adding, getting and removing each first make sure that the companions a type needs are on
 * the object. RegisterTypeNames fills the global name lists from the same table.
 */
#include "EngineLib/Objects/ComponentRegistry.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/ComponentTypeList.h"

#include <array>
#include <cstddef>
#include <cstring>

// Filled by RegisterTypeNames in table order, so an index means the same type here and in
// ComponentShortNames.
std::vector<const char *> ComponentTypeNames;
std::vector<const char *> ComponentShortNames;
std::unordered_map<std::string, std::string> ComponentSourceFiles;

// The entry of every built class, defined in the class's own file. Most built classes live in the layers above
// this one (renderer, physics, sound, game), so the entries are weak references: a program linked without a layer
// (the object model's own tests) finds the entries of its classes missing and treats those names as unbuilt, while
// the game, which links every layer, finds them all.
#define COMPONENT_DECLARE_BUILT(Class) __attribute__((weak)) const ComponentType &ComponentTypeOf_##Class();
// Expands to nothing, because an unbuilt class has no entry function to declare.
#define COMPONENT_DECLARE_MISSING(Class)
COMPONENT_TYPE_LIST(COMPONENT_DECLARE_BUILT, COMPONENT_DECLARE_MISSING)

namespace {

// Each list entry adds one term, so three entries would give 0 +1 +1 +1 = 3. Built and missing
// classes both count, which keeps the array size independent of the layers linked.
#define COMPONENT_COUNT(Class) +1
constexpr std::size_t kTypeCount = 0 COMPONENT_TYPE_LIST(COMPONENT_COUNT, COMPONENT_COUNT);
static_assert(kTypeCount == 116, "the registry lists the game's 116 component types");

const std::array<ComponentType, kTypeCount> &Types() {
// The address is tested before the call because an undefined weak function has a null address and
// calling it would crash.
#define COMPONENT_ENTRY_BUILT(Class)                                                                                   \
    (&ComponentTypeOf_##Class != nullptr ? ComponentTypeOf_##Class() : ComponentType::Missing("class " #Class)),
#define COMPONENT_ENTRY_MISSING(Class) ComponentType::Missing("class " #Class),
    // Built on the first call; later calls return the same array, so pointers and spans into it
    // stay valid.
    static const std::array<ComponentType, kTypeCount> types{
        {COMPONENT_TYPE_LIST(COMPONENT_ENTRY_BUILT, COMPONENT_ENTRY_MISSING)}};
    return types;
}

// Static storage, because RequiredComponents returns spans over these arrays.
constexpr const char *kCharacterCompanions[] = {"class VulkanRenderer", "class RigidBody"};
constexpr const char *kCameraControllerCompanions[] = {"class VulkanCamera"};

// The first entry with exactly the name, or null.
const ComponentType *Select(ComponentRegistry::TypeList types, const std::string &typeName) {
    for (const ComponentType &type : types) {
        if (typeName == type.typeName) {
            return &type;
        }
    }
    return nullptr;
}

// Steps past the "class " or "struct " prefix, judged by the first letter alone: "class RigidBody"
// gives "RigidBody" after 6 characters. The result points into the given text and lives as long as
// it does. A name too short for the prefix comes back whole.
const char *ShortName(const char *typeName) {
    if (typeName[0] == 'c') {
        return std::strlen(typeName) >= 6 ? typeName + 6 : typeName;
    }
    if (typeName[0] == 's') {
        return std::strlen(typeName) >= 7 ? typeName + 7 : typeName;
    }
    return typeName;
}

} // namespace

namespace ComponentRegistry {

TypeList ComponentTypeList() {
    return Types();
}

std::vector<const char *> MissingTypeNames() {
    std::vector<const char *> missing;
    for (const ComponentType &type : Types()) {
        if (!type.IsBuilt()) {
            missing.push_back(type.typeName);
        }
    }
    return missing;
}

Component *AddComponent(const std::string &typeName, GameObject *object) {
    return AddComponent(ComponentTypeList(), typeName, object);
}

Component *GetComponent(const std::string &typeName, GameObject *object) {
    return GetComponent(ComponentTypeList(), typeName, object);
}

bool RemoveComponent(const std::string &typeName, GameObject *object) {
    return RemoveComponent(ComponentTypeList(), typeName, object);
}

Component *AddComponent(TypeList types, const std::string &typeName, GameObject *object) {
    const ComponentType *type = Select(types, typeName);
    if (!type || !type->IsBuilt()) {
        return nullptr;
    }
    // Companions come first, so they are already on the object when the component is added and its
    // OnAddedByName runs.
    EnsureRequiredComponents(types, typeName, object);
    Component *component = type->add(object);
    if (component) {
        component->OnAddedByName();
    }
    return component;
}

Component *GetComponent(TypeList types, const std::string &typeName, GameObject *object) {
    const ComponentType *type = Select(types, typeName);
    if (!type || !type->IsBuilt()) {
        return nullptr;
    }
    // A lookup can therefore change the object: asking for "class PlayerCharacter" adds a missing
    // renderer or rigid body even when the result is null.
    EnsureRequiredComponents(types, typeName, object);
    return type->get(object);
}

bool RemoveComponent(TypeList types, const std::string &typeName, GameObject *object) {
    const ComponentType *type = Select(types, typeName);
    if (!type || !type->IsBuilt()) {
        return false;
    }
    EnsureRequiredComponents(types, typeName, object);
    return type->remove(object);
}

std::span<const char *const> RequiredComponents(const std::string &typeName) {
    if (typeName == "class PlayerCharacter" || typeName == "class GameCharacter") {
        return kCharacterCompanions;
    }
    if (typeName == "class GameCameraController") {
        return kCameraControllerCompanions;
    }
    return {};
}

// Calls back into AddComponent, which looks up the companions of the companion. The recursion ends
// there, since no companion type has companions of its own. An unbuilt companion is passed over
// without an error.
void EnsureComponent(TypeList types, const char *typeName, GameObject *object) {
    const ComponentType *type = Select(types, typeName);
    if (type && type->IsBuilt() && type->get(object)) {
        return;
    }
    AddComponent(types, typeName, object);
}

void EnsureRequiredComponents(TypeList types, const std::string &typeName, GameObject *object) {
    for (const char *companion : RequiredComponents(typeName)) {
        EnsureComponent(types, companion, object);
    }
}

void RegisterTypeNames() {
    CallTrace::Note("ComponentRegistry::RegisterTypeNames");
    // Cleared first, so a repeated call rebuilds the lists without doubling their entries.
    ComponentTypeNames.clear();
    ComponentShortNames.clear();
    ComponentSourceFiles.clear();
    for (const ComponentType &type : Types()) {
        const char *shortName = ShortName(type.typeName);
        ComponentTypeNames.push_back(type.typeName);
        ComponentShortNames.push_back(shortName);
        // Maps "RigidBody.cpp" to "class RigidBody"; if two types shared a short name, the first
        // in the table would keep the entry.
        ComponentSourceFiles.try_emplace(std::string(shortName) + ".cpp", type.typeName);
    }
}

// A strict order by byte value, fit for sorting: equal names give false both ways, and a prefix
// sorts first, as "Light" before "LightMap", because its terminating zero is the smaller byte.
bool NameLess(const char *a, const char *b) {
    for (;; ++a, ++b) {
        // Unsigned, so bytes above 127 sort after ASCII whether or not plain char is signed.
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        if (x != y) {
            return x < y;
        }
        if (x == 0) {
            return false;
        }
    }
}

} // namespace ComponentRegistry
