#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/Properties.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class Transform;
struct CollisionInfo;

// Declares a component class's type name and its copy, in the body of every component class (after
// PROPERTY_CLASS when the class has one):
//
//     class PointLight : public Light {
//         PROPERTY_CLASS(PointLight);
//         COMPONENT_TYPE(PointLight);
//     public:
//         ...
//     };
//
// The type name is the literal text "class " followed by the class name as written: scene and prefab files name
// components by it, so it must never come from the compiler's spelling of types. Clone copies the component into a
// pool block of the class's own size. GameObject::AddComponent<T> refuses, at compile time, a class that inherits
// its type name instead of declaring its own.
#define COMPONENT_TYPE(Class)                                                                                          \
public:                                                                                                                \
    static constexpr const char *kTypeName = "class " #Class;                                                          \
    using ComponentSelf = Class;                                                                                       \
    ::Component *Clone() const override {                                                                              \
        return ::MemoryPool::New<Class>(*this);                                                                        \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    static_assert(true, "")

// The base of every behaviour attached to a game object. The object drives its components through the virtual
// operations below: copying, the life-cycle hooks of loading and unloading a scene, the per-frame updates and the
// collision callbacks. A component lives in a MemoryPool block and is owned by the object whose list holds it.
class Component : public property::base, public Asset {
    PROPERTY_CLASS(Component);

public:
    static constexpr const char *kTypeName = "class Component";
    using ComponentSelf = Component;

    ObjectRef<GameObject> owner_;    // the object the component is attached to
    ObjectRef<Transform> transform_; // that object's transform
    bool isEnabled = true;           // the per-frame broadcasts and the collision callbacks skip a disabled component
    std::vector<PropertyRecord> propertyRecords_; // the property values in enumeration order, taken when attached
    std::string typeName_;                        // "class " and the class name; set when attached

    // A fresh uid, no owner, enabled, no records, no type name.
    Component();
    // A fresh uid; the enable switch, the records and the type name copied. The copy is attached to nothing: its
    // references name its own uid, which no object has, until an object takes it.
    Component(const Component &source);
    Component &operator=(const Component &) = delete;
    ~Component() override;

    // An unattached copy in a pool block of the component's own class.
    virtual Component *Clone() const;
    // Right after the component registry created or found the component by its type name.
    virtual void OnAddedByName();
    // The scene arrived: renderers take their slots.
    virtual void OnLoad();
    // After OnLoad or OnInstantiate: components find their collaborators and register with the systems.
    virtual void OnInit();
    // The scene is being unloaded.
    virtual void OnUnload();
    // Not called by the object model.
    virtual void OnDeinit();
    // Right after the component joined its object's list.
    virtual void OnAttach();
    // Once per frame while the object is active and the component enabled.
    virtual void OnUpdate();
    // In frames in which a fixed step was counted.
    virtual void OnFixedUpdate();
    // Once per frame after physics.
    virtual void OnLateUpdate();
    // For objects created while the game runs, in place of OnLoad.
    virtual void OnInstantiate();
    // Not called by the object model; some classes call it from their own update.
    virtual void OnEditorUpdate();
    // Debug shapes; not called by the object model.
    virtual void DrawGizmo();
    // Solid contacts of the object or of one of its descendants.
    virtual void OnCollision(CollisionInfo &info);
    // Contacts in which a trigger collider took part.
    virtual void OnTrigger(CollisionInfo &info);
    // The properties were changed from outside and should be applied again.
    virtual void OnPropertiesChanged();

    // The component's name as an asset: its type name.
    std::string GetName() const override;

    // Takes the object as owner, with the type name. A component whose owner still resolves stays as it is, type
    // name included.
    void Attach(GameObject *object, const std::string &typeName);

    // The owning object's transform; null while unattached.
    Transform *GetTransform();

    // Empties the property records and refills them from the table of the component's own class.
    void RebuildPropertyRecords();
    // Appends one property record (the enumeration's callback).
    void AddPropertyRecord(PropertyRecord record);
};

// The first component in the owner's list with the uid, whatever its class; null when the owner or the component is
// not there. The lookup of references to components.
Component *FindComponentByUid(std::uint64_t ownerUid, std::uint64_t uid);

// The lookup of references to components of class T: the owner's first component with the uid, when it is a T.
// A component class whose components are referenced names it in its header:
//
//     template <> struct ObjectRefLookup<PointLight> : ComponentRefLookup<PointLight> {};
template <class T> struct ComponentRefLookup {
    static T *Find(std::uint64_t uid, std::uint64_t ownerId) {
        return dynamic_cast<T *>(FindComponentByUid(ownerId, uid));
    }
};
template <> struct ObjectRefLookup<Component> : ComponentRefLookup<Component> {};
