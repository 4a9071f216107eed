#include "EngineLib/Objects/Component.h"

#include "EngineLib/Core/UidGenerator.h"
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
    // The records are written over in place and the surplus dropped: the list is rebuilt several times while a
    // component is read, and its paths keep their room that way. The result is the same as clearing and refilling.
    if (propertyRecords_.empty()) {
        // At least one record per entry of the class's own table, as a rule: the list is not grown step by step.
        propertyRecords_.reserve(GetPropertyTable().m_Count);
    }
    std::size_t filled = 0;
    ForEachProperty([this, &filled](std::string_view path, property::value &&v, const property::table &t,
                                    std::uint64_t entryIndex, property::flags::type entryFlags) {
        if (filled < propertyRecords_.size()) {
            PropertyRecord &record = propertyRecords_[filled];
            record.path.assign(path.data(), path.size());
            record.value = std::move(v);
            record.info = &t.InfoOf(entryIndex);
            record.flags = entryFlags;
        } else {
            propertyRecords_.push_back(
                PropertyRecord{std::string(path), std::move(v), &t.InfoOf(entryIndex), entryFlags});
        }
        ++filled;
    });
    propertyRecords_.erase(propertyRecords_.begin() + static_cast<std::ptrdiff_t>(filled), propertyRecords_.end());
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
