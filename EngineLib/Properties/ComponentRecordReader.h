#pragma once
#include "EngineLib/Properties/ScopeType.h"

#include <istream>
#include <string>

class Component;
class GameObject;

namespace Serializer {

// The component records of the object being read, for the scene and prefab readers alike: "$2Component{" records
// add a component and make it current, its Variables are set on it and its records are set again when it ends. A
// reader that takes changes to prefab instances also follows "$2UpdateComponent{" records (found by name, the values
// set marked as differing from the prefab), "$2RemoveComponent{" records and the value lines ("path : {value}",
// sizes and elements of lists) of the current component's records; otherwise it passes those over.
class ComponentRecordReader {
public:
    explicit ComponentRecordReader(bool takesChanges) : takesChanges_(takesChanges) {}

    // A header of the type was read; the object is the one the record belongs to (null: none). True when the header
    // is a component or Variable record, which this reader then read.
    bool OnHeader(ScopeType type, std::istream &in, GameObject *object);
    // A "}" closed a record of the type.
    void OnScopeEnd(ScopeType type);
    // A key line read while a record of the type is innermost. True when it was the current component's.
    bool OnKeyLine(ScopeType top, const std::string &line);
    // No component is current any more.
    void Clear() { component_ = nullptr; }

private:
    const bool takesChanges_;
    Component *component_ = nullptr;
    bool updating_ = false; // the current component came from an update record
};

} // namespace Serializer
