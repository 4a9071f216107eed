#include "EngineLib/Properties/ComponentRecordReader.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/KeptBuffer.h"
#include "EngineLib/Properties/RecordLookup.h"
#include "EngineLib/Properties/RecordWork.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

namespace Serializer {

namespace {

// Sets one property of the component by the record at the index and keeps the records consistent afterwards: a
// path ending in "]" leaves the records as a rebuild from the live values gives them, which setting one element of
// a list that is as rebuilt already does without rebuilding it.
void SetRecordOnComponent(Component *component, std::size_t index, bool markDiffers) {
    auto &records = component->propertyRecords_;
    // Copies: setting the property may rebuild the records.
    KeptBuffer<std::string, struct SetPath> pathCopy;
    std::string &path = pathCopy.Get();
    path = records[index].path;
    const property::value value = records[index].value;
    bool set = false;
    try {
        if (const int *count = std::get_if<int>(&value)) {
            RecordWork::ChargeResize(path, *count);
        }
        set = static_cast<property::base *>(component)->SetByPath(path, value);
    } catch (...) {
        RecordLookup::Forget();
        throw;
    }
    if (RecordLookup::For(records).NeedsRebuildAfterSet(index, set)) {
        component->RebuildPropertyRecords();
        // The rebuild made every record of the component anew: that is work of the read.
        RecordWork::Charge(records.size());
        RecordLookup::For(records).Rebuilt();
    }
    if (markDiffers && index < records.size()) {
        RecordLookup::For(records).MarkDiffers(index);
    }
}

// A container of the component that is empty has no records at all, so the size and elements written for it match
// nothing: such a path is set on the component directly, and the records are rebuilt so that the elements that
// follow find theirs.
bool SetContainerPath(Component *component, const PropertyRecord &variable, bool markDiffers) {
    if (variable.path.find('[') == std::string::npos) {
        return false;
    }
    if (const int *count = std::get_if<int>(&variable.value)) {
        RecordWork::ChargeResize(variable.path, *count);
    }
    try {
        if (!static_cast<property::base *>(component)->SetByPath(variable.path, variable.value)) {
            return false;
        }
    } catch (const std::bad_variant_access &) {
        return false; // a Variable of another alternative than the container's
    }
    auto &records = component->propertyRecords_;
    component->RebuildPropertyRecords();
    RecordWork::Charge(records.size());
    RecordLookup::For(records).Rebuilt();
    if (markDiffers) {
        const std::size_t marked = RecordLookup::For(records).FindPath(variable.path);
        if (marked != RecordLookup::kNone) {
            RecordLookup::For(records).MarkDiffers(marked);
        }
    }
    return true;
}

bool HoldsComponent(GameObject *object, const Component *component) {
    return component &&
           std::find(object->components_.begin(), object->components_.end(), component) != object->components_.end();
}

} // namespace

bool MatchesPathSegments(const PropertyRecord &record, const std::string &path) {
    bool any = false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view segment = std::string_view(path).substr(start, end - start);
        if (!segment.empty()) {
            if (record.path.find(segment) == std::string::npos) {
                return false;
            }
            any = true;
        }
        start = end + 1;
    }
    return any;
}

bool ApplyVariable(Component *component, const PropertyRecord &variable, bool markDiffers) {
    if (!component) {
        return false;
    }
    auto &records = component->propertyRecords_;
    const std::size_t alternative = variable.value.index();
    std::size_t taken = RecordLookup::For(records).FindExact(variable.path, alternative);
    if (taken == RecordLookup::kNone) {
        RecordWork::Charge(records.size());
        const auto loose = std::find_if(records.begin(), records.end(), [&](const PropertyRecord &record) {
            return record.value.index() == alternative && MatchesPathSegments(record, variable.path);
        });
        if (loose == records.end()) {
            return SetContainerPath(component, variable, markDiffers);
        }
        taken = static_cast<std::size_t>(loose - records.begin());
    }
    records[taken].value = variable.value;
    SetRecordOnComponent(component, taken, markDiffers);
    return true;
}

void ResetFromRecords(Component *component) {
    if (!component) {
        return;
    }
    // The records are copied first: setting a container's size may change the component's own list.
    // The kept list only grows: its first records are written over, so that their paths keep their room from one
    // component to the next, whatever the sizes of their lists.
    KeptBuffer<std::vector<PropertyRecord>, struct ResetRecords> kept;
    std::vector<PropertyRecord> &copy = kept.Get();
    const std::vector<PropertyRecord> &live = component->propertyRecords_;
    const std::size_t count = live.size();
    if (copy.size() < count) {
        copy.resize(count);
    }
    std::copy(live.begin(), live.end(), copy.begin());
    RecordWork::Charge(count);
    try {
        for (std::size_t i = 0; i < count; ++i) {
            static_cast<property::base *>(component)->SetByPath(copy[i].path, copy[i].value);
        }
    } catch (...) {
        RecordLookup::Forget();
        throw;
    }
    component->RebuildPropertyRecords();
    RecordLookup::For(component->propertyRecords_).Rebuilt();
}

bool ComponentRecordReader::OnHeader(ScopeType type, std::istream &in, GameObject *object) {
    switch (type) {
    case ScopeType::Component:
        component_ = ReadComponent(in, object, kComponentRecord);
        updating_ = false;
        return true;
    case ScopeType::UpdateComponent:
        if (!takesChanges_) {
            return false;
        }
        component_ = ReadComponent(in, object, kUpdateComponentRecord);
        updating_ = true;
        return true;
    case ScopeType::RemoveComponent: {
        if (!takesChanges_) {
            return false;
        }
        // The current component stays current, unless the record removed that very component.
        const bool held = object && HoldsComponent(object, component_);
        ReadComponent(in, object, kRemoveComponentRecord);
        if (held && !HoldsComponent(object, component_)) {
            component_ = nullptr;
        }
        updating_ = false;
        return true;
    }
    case ScopeType::Variable: {
        const PropertyRecord variable = ReadVariable(in);
        if (component_) {
            ApplyVariable(component_, variable, updating_);
        }
        return true;
    }
    default:
        return false;
    }
}

void ComponentRecordReader::OnScopeEnd(ScopeType type) {
    if (type == ScopeType::Component && component_) {
        ResetFromRecords(component_);
    }
}

bool ComponentRecordReader::OnKeyLine(ScopeType top, const std::string &line) {
    if (!takesChanges_ || (top != ScopeType::Component && top != ScopeType::UpdateComponent) || !component_) {
        return false;
    }
    auto &records = component_->propertyRecords_;
    if (PropertyRecord *record = SetRecordFromLine(line, records)) {
        SetRecordOnComponent(component_, static_cast<std::size_t>(record - records.data()), updating_);
    }
    return true;
}

} // namespace Serializer
