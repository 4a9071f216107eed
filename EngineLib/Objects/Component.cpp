#include "EngineLib/Objects/Component.h"

#include "EngineLib/Misc/UidGenerator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"

#include <utility>

// clang-format off
PROPERTY_TABLE(Component,
    PROPERTY(isEnabled));
// clang-format on

Component::Component() : Asset(GenerateUID(), AssetType::Component, std::string()) {}

Component::Component(const Component &source)
    : property::base(source), Asset(GenerateUID(), AssetType::Component, std::string()), isEnabled(source.isEnabled),
      propertyRecords_(source.propertyRecords_), typeName_(source.typeName_) {}

Component::~Component() {
    typeName_.clear();
    propertyRecords_.clear();
    transform_.Reset();
    owner_.Reset();
}

Component *Component::Clone() const {
    return MemoryPool::New<Component>(*this);
}

void Component::OnAddedByName() {}
void Component::OnLoad() {}
void Component::OnInit() {}
void Component::OnUnload() {}
void Component::OnDeinit() {}
void Component::OnAttach() {}
void Component::OnUpdate() {}
void Component::OnFixedUpdate() {}
void Component::OnLateUpdate() {}
void Component::OnInstantiate() {}
void Component::OnEditorUpdate() {}
void Component::DrawGizmo() {}
void Component::OnCollision(CollisionInfo &) {}
void Component::OnTrigger(CollisionInfo &) {}
void Component::OnPropertiesChanged() {}

std::string Component::GetName() const {
    return typeName_;
}

void Component::Attach(GameObject *object, const std::string &typeName) {
    if (!object || owner_.Get()) {
        return;
    }
    owner_.SetResolved(object->uid_, object->GetName(), object);
    typeName_ = typeName;
    transform_.SetResolved(object->uid_, object->name_, &object->transform_);
}

Transform *Component::GetTransform() {
    return transform_.Get();
}

void Component::RebuildPropertyRecords() {
    propertyRecords_.clear();
    ForEachProperty(PropertyRecord::Collector(propertyRecords_));
}

void Component::AddPropertyRecord(PropertyRecord record) {
    propertyRecords_.push_back(std::move(record));
}

Component *FindComponentByUid(std::uint64_t ownerUid, std::uint64_t uid) {
    GameObject *owner = ObjectRegistry::FindByUid(ownerUid);
    if (!owner) {
        return nullptr;
    }
    for (Component *component : owner->components_) {
        if (component->uid_ == uid) {
            return component;
        }
    }
    return nullptr;
}
