#pragma once
#include "EngineLib/Objects/GameObject.h"

#include <string_view>

// One entry of the component registry's type list: a type name and, for a class that exists, the per-type work on
// an object (GameObject::AddComponent<T>, GetComponent<T> and RemoveComponent<T>). An entry for a class that is
// not built yet has the name only, and every by-name operation on it fails.
struct ComponentType {
    const char *typeName = nullptr;
    Component *(*add)(GameObject *object) = nullptr;
    Component *(*get)(GameObject *object) = nullptr;
    bool (*remove)(GameObject *object) = nullptr;

    bool IsBuilt() const { return add != nullptr; }

    template <class T> static ComponentType Of() {
        return ComponentType{
            T::kTypeName,
            [](GameObject *object) -> Component * { return object->AddComponent<T>(); },
            [](GameObject *object) -> Component * { return object->GetComponent<T>(); },
            [](GameObject *object) { return object->RemoveComponent<T>(); },
        };
    }

    static ComponentType Missing(const char *typeName) { return ComponentType{typeName, nullptr, nullptr, nullptr}; }
};

// The registry entry of a built component class, written once in the class's own .cpp file (the registry's type
// list then names the class with COMPONENT_BUILT):
//
//     COMPONENT_REGISTRY_ENTRY(PointLight)
#define COMPONENT_REGISTRY_ENTRY(Class)                                                                                \
    static_assert(std::string_view(Class::kTypeName) == std::string_view("class " #Class),                             \
                  "the class's type name must be \"class " #Class "\"");                                               \
    const ComponentType &ComponentTypeOf_##Class() {                                                                   \
        static const ComponentType type = ComponentType::Of<Class>();                                                  \
        return type;                                                                                                   \
    }
